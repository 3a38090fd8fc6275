// The widget table: identifiers, nested levels, capacity, the fields' sizes
// and the callbacks stored in it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/internal.h"
#include "tavrin.h"
#include "widget_test.h"

using tavtest::capture_stdout;
using tavtest::kEndOfInput;
using tavtest::numbered_items;
using tavtest::repeated;
namespace wg = tav::wg;

namespace {

class WidgetTable : public tavtest::WidgetTest {};

TEST_F(WidgetTable, IdentifiersFollowTheEntriesInCreationOrder) {
  swgmod("ASCI");
  int w = 0, lab = 0, lt = 0, fil = 0, box = 0, after = 0, c = 0, inner = 0;
  capture_stdout([&] {
    w = wgini("VERT");
    lab = wglab(w, "Label");
    lt = wgltxt(w, "Name", "", 50);
    fil = wgfil(w, "Open", "a.dat", "*.dat");
    box = wgbox(w, "A|B|C", 2);
    after = wgpbut(w, "Press");
    c = wgbas(w, "HORI");
    inner = wgpbut(c, "Inner");
    wgfin();
  });
  EXPECT_EQ(w, 1);
  EXPECT_EQ(lab, 2);
  EXPECT_EQ(lt, 4);   // the label is 3
  EXPECT_EQ(fil, 6);  // the File-menu entry is 5
  EXPECT_EQ(box, 7);  // the items are 8, 9, 10
  EXPECT_EQ(after, 11);
  EXPECT_EQ(c, 12);
  EXPECT_EQ(inner, 13);

  const wg::State &s = wg::state();
  EXPECT_EQ(s.nwid, 13);
  const std::vector<int> kinds = {wg::kMainWindow, wg::kLabel,    wg::kLabel,      wg::kLabelledText, wg::kMenuEntry,
                                  wg::kFileField,  wg::kBox,      wg::kBox,        wg::kBox,          wg::kBox,
                                  wg::kPushButton, wg::kContainer, wg::kPushButton};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(s.table[i].kind, kinds[i]) << "entry " << i;
  }
  EXPECT_EQ(s.table[6].item_count, 3);
  EXPECT_EQ(s.table[6].selection, 2);  // end of input keeps the preselection
  for (int i = 7; i <= 9; ++i) {
    EXPECT_EQ(s.table[i].parent, s.table[6].parent) << "item entry " << i;
    EXPECT_EQ(s.table[i].level, 1) << "item entry " << i;
  }
  EXPECT_EQ(s.table[12].parent, 11);  // the container's index
  EXPECT_EQ(s.table[5].text, "a.dat");
  EXPECT_EQ(s.table[5].mask, "*.dat");
}

TEST_F(WidgetTable, NineLevelsAreRefusedAndTheEightEndInTurn) {
  swgmod("ASCI");
  std::vector<int> ids;
  const std::string out = capture_stdout([&] {
    for (int i = 0; i < 9; ++i) ids.push_back(wgini("VERT"));
  });
  EXPECT_EQ(out, ">>>> Too many nested widgets!\n");
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, -1}));
  EXPECT_EQ(wg::state().nlevel, 8);
  EXPECT_EQ(wg::state().nwid, 8);
  // The refusal created nothing: the next entry is 9, in level 8.
  EXPECT_EQ(wgpbut(8, "Top"), 9);
  EXPECT_EQ(wg::state().table[8].level, 8);

  for (int level = 8; level >= 1; --level) {
    EXPECT_EQ(capture_stdout([] { wgfin(); }), "");
    EXPECT_EQ(wg::state().nlevel, level - 1);
    EXPECT_EQ(wg::state().iwgini, level > 1 ? 1 : 2);
  }
  EXPECT_EQ(capture_stdout([] { wgfin(); }), ">>>> No call to WGINI before in WGFIN!\n");
  // A new dialog starts over at 1.
  EXPECT_EQ(wgini("VERT"), 1);
  EXPECT_EQ(wg::state().nwid, 1);
  EXPECT_EQ(wg::state().nlevel, 1);
}

TEST_F(WidgetTable, NestedDialogBeforeTheEnclosingEndReusesItsIdentifiers) {
  swgmod("ASCI");
  EXPECT_EQ(wgini("VERT"), 1);
  EXPECT_EQ(wgcmd(1, "Outer", "outer command"), 2);
  // Nested before the enclosing wgfin: the enclosing entries are kept.
  EXPECT_EQ(wgini("HORI"), 3);
  EXPECT_EQ(wgcmd(3, "First", "first command"), 4);
  wgfin();
  EXPECT_EQ(wg::state().nlevel, 1);
  EXPECT_EQ(wg::state().iwgini, 1);
  // The same depth again: the same identifiers, the entries made anew.
  EXPECT_EQ(wgini("VERT"), 3);
  EXPECT_EQ(wgcmd(3, "Second", "second command"), 4);
  EXPECT_EQ(wg::state().table[2].layout, wg::kVertical);
  EXPECT_EQ(wg::state().table[3].text, "second command");
  EXPECT_EQ(wg::state().table[3].level, 2);
  wgfin();
  EXPECT_EQ(wg::state().table[1].kind, wg::kCommand);
  EXPECT_EQ(wg::state().table[1].text, "outer command");
  EXPECT_EQ(wg::state().table[1].level, 1);
  // Nested dialogs one after the other never fill the table.
  for (int round = 0; round < 100; ++round) {
    ASSERT_EQ(wgini("VERT"), 3);
    ASSERT_EQ(wgcmd(3, "Again", "again"), 4);
    wgfin();
  }
  // A widget of the enclosing level created after the nested dialog is
  // kept: the next nested dialog goes above it.
  EXPECT_EQ(wgpbut(1, "After"), 5);
  EXPECT_EQ(wgini("VERT"), 6);
  EXPECT_EQ(wg::state().table[4].kind, wg::kPushButton);
  EXPECT_EQ(wg::state().table[4].level, 1);
  wgfin();
  wgfin();
  EXPECT_EQ(wg::state().iwgini, 2);
  EXPECT_EQ(wg::state().nlevel, 0);
}

TEST_F(WidgetTable, EntriesOfAnEndedNestedDialogAreGoneForTheSetters) {
  swgmod("ASCI");
  ASSERT_EQ(wgini("VERT"), 1);
  ASSERT_EQ(wgpbut(1, "P"), 2);
  ASSERT_EQ(wgini("VERT"), 3);
  int t = 0;
  capture_stdout([&] { t = wgbut(3, "T", 0); });
  ASSERT_EQ(t, 4);
  wgfin();
  // The enclosing level goes on, then opens another nested dialog at the
  // same depth, above its new button: the first one's entries stay ended.
  ASSERT_EQ(wgpbut(1, "Q"), 5);
  ASSERT_EQ(wgini("VERT"), 6);
  const std::string out = capture_stdout([&] {
    swgbut(t, 1);
    swgatt(t, "INAC", "STAT");
    swgtxt(t, "x");
  });
  EXPECT_EQ(out,
            "<<<< Not allowed ID in SWGBUT!\n"
            "<<<< Not allowed ID in SWGATT!\n"
            "<<<< Not allowed ID in SWGTXT!\n");
  EXPECT_EQ(gwgbut(t), 0);  // the getter still answers
  EXPECT_EQ(wg::state().table[3].status, wg::kActive);
  // The enclosing level's own entries are alive.
  EXPECT_EQ(capture_stdout([] { swgatt(5, "INAC", "STAT"); }), "");
  wgfin();
  wgfin();
}

// A callback of the outer dialog opens a nested one, twice.
std::vector<int> g_nested;
int g_round = 0;

void open_nested(int id) {
  g_nested.push_back(id);
  const int w = wgini("VERT");
  const std::string command = "round " + std::to_string(++g_round);
  const int c = wgcmd(w, "Run", command.c_str());
  const int b = wgbut(w, "Flag", g_round == 1 ? 1 : 0);  // end of input: kept
  g_nested.push_back(w);
  g_nested.push_back(c);
  g_nested.push_back(b);
  g_nested.push_back(wg::state().nlevel);
  g_nested.push_back(gwgbut(b));
  wgfin();
  g_nested.push_back(wg::state().nlevel);
}

TEST_F(WidgetTable, NestedDialogFromACallbackTakesTheSameEntriesTwice) {
  swgmod("ASCI");
  g_nested.clear();
  g_round = 0;
  std::string out = capture_stdout([] {
    const int w = wgini("VERT");
    const int p = wgpbut(w, "Open");
    swgcbk(p, open_nested);
    swgbut(p, 1);
    swgbut(p, 1);
    wgfin();
  });
  EXPECT_EQ(out, "\nFlag (Y/N): " + kEndOfInput + "\nFlag (Y/N): " + kEndOfInput);
  // id, main window, command, toggle, level inside, toggle state, level after
  EXPECT_EQ(g_nested, (std::vector<int>{2, 3, 4, 5, 2, 1, 1, 2, 3, 4, 5, 2, 0, 1}));
  EXPECT_EQ(wg::state().table[3].text, "round 2");
  EXPECT_EQ(wg::state().table[1].kind, wg::kPushButton);
  EXPECT_EQ(wg::state().iwgini, 2);
}

TEST_F(WidgetTable, NoDialogToEndSendOkOrRealize) {
  const std::string out = capture_stdout([] {
    wgfin();
    sendok();
    reawgt();
  });
  EXPECT_EQ(out,
            ">>>> No call to WGINI before in WGFIN!\n"
            ">>>> No call to WGINI before in SENDOK!\n"
            ">>>> No call to WGINI before in REAWGT!\n");
  // And after the dialog has ended.
  swgmod("ASCI");
  wgini("VERT");
  sendok();  // inside a dialog: quiet
  wgfin();
  EXPECT_EQ(capture_stdout([] {
              wgfin();
              sendok();
            }),
            ">>>> No call to WGINI before in WGFIN!\n>>>> No call to WGINI before in SENDOK!\n");
}

// Fills the dialog up to n entries in use with push buttons.
void fill_to(int n) {
  while (wg::state().nwid < n) ASSERT_GT(wgpbut(1, "p"), 0);
}

TEST_F(WidgetTable, CreatorsNeedAllTheirEntriesFree) {
  swgmod("ASCI");
  ASSERT_EQ(wgini("VERT"), 1);
  const int pop = wgpop(1, "Menu");
  ASSERT_EQ(pop, 2);
  fill_to(197);  // three free
  std::vector<int> r;
  std::string out = capture_stdout([&] {
    r.push_back(wgbox(1, "A|B|C", 1));  // needs 4
    r.push_back(wgltxt(1, "L", "", 50));  // 198, 199
  });
  EXPECT_EQ(out, ">>>> Too many widgets in WGBOX!\n L> " + kEndOfInput);
  EXPECT_EQ(r, (std::vector<int>{-1, 199}));
  EXPECT_EQ(wg::state().nwid, 199);
  r.clear();
  out = capture_stdout([&] {
    r.push_back(wgltxt(1, "L", "", 50));
    r.push_back(wgfil(1, "F", "", "*"));
    r.push_back(wgbox(1, "A", 1));
    r.push_back(wgapp(pop, "Entry"));  // the last one
  });
  EXPECT_EQ(out,
            ">>>> Too many widgets in WGLTXT!\n"
            ">>>> Too many widgets in WGFIL!\n"
            ">>>> Too many widgets in WGBOX!\n");
  EXPECT_EQ(r, (std::vector<int>{-1, -1, -1, 200}));
  r.clear();
  out = capture_stdout([&] {
    r.push_back(wgpbut(1, "p"));
    r.push_back(wglab(1, "l"));
    r.push_back(wgdlis(1, "A|B", 1));
    r.push_back(wglis(1, "A|B", 1));
    r.push_back(wgpop(1, "More"));
    r.push_back(wgapp(pop, "More"));
    r.push_back(wgbas(1, "VERT"));
    r.push_back(wgscl(1, "S", 0.0f, 1.0f, 0.5f, 1));
    r.push_back(wgtxt(1, "t"));
  });
  EXPECT_EQ(out,
            ">>>> Too many widgets in WGPBUT!\n"
            ">>>> Too many widgets in WGLAB!\n"
            ">>>> Too many widgets in WDGLIS!\n"
            ">>>> Too many widgets in WGLIS!\n"
            ">>>> Too many widgets in WGPOP!\n"
            ">>>> Too many widgets in WGAPP!\n"
            ">>>> Too many widgets in WGBAS!\n"
            ">>>> Too many widgets in WGSCL!\n"
            ">>>> Too many widgets in WGTXT!\n");
  EXPECT_EQ(r, std::vector<int>(9, -1));
  EXPECT_EQ(wg::state().nwid, 200);
  // No room for the main window of a nested dialog either: the level stays.
  int nested = 0;
  EXPECT_EQ(capture_stdout([&] { nested = wgini("VERT"); }), ">>>> Too many widgets in WGINI!\n");
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(wg::state().nlevel, 1);
  EXPECT_EQ(wg::state().nwid, 200);
  wgfin();
  EXPECT_EQ(wg::state().iwgini, 2);
}

TEST_F(WidgetTable, RadioBoxFillingTheTableExactly) {
  swgmod("ASCI");
  ASSERT_EQ(wgini("VERT"), 1);
  fill_to(197);
  int box = 0;
  const std::string out = capture_stdout([&] { box = wgbox(1, "A|B", 2); });
  EXPECT_EQ(out, "\n   1: A\n   2: B\n\nOption: " + kEndOfInput);
  EXPECT_EQ(box, 198);
  EXPECT_EQ(wg::state().nwid, 200);
  EXPECT_EQ(gwgbox(198), 2);
  // 150 items with 100 entries in use: the box would need 151.
  wg::reset_state();
  swgmod("ASCI");
  ASSERT_EQ(wgini("VERT"), 1);
  fill_to(100);
  EXPECT_EQ(capture_stdout([&] { box = wgbox(1, numbered_items(150).c_str(), 1); }),
            ">>>> Too many widgets in WGBOX!\n");
  EXPECT_EQ(box, -1);
  EXPECT_EQ(wg::state().nwid, 100);
}

TEST_F(WidgetTable, ListsHoldAtMost200Items) {
  swgmod("ASCI");
  ASSERT_EQ(wgini("VERT"), 1);
  std::vector<int> r;
  const std::string many = numbered_items(201);
  std::string out = capture_stdout([&] {
    r.push_back(wglis(1, many.c_str(), 1));
    r.push_back(wgdlis(1, many.c_str(), 1));
    r.push_back(wgbox(1, many.c_str(), 1));
  });
  EXPECT_EQ(out,
            ">>>> Too many items in WGLIS!\n"
            ">>>> Too many items in WGDLIS!\n"
            ">>>> Too many items in WGBOX!\n");
  EXPECT_EQ(r, std::vector<int>(3, -1));
  EXPECT_EQ(wg::state().nwid, 1);
  // 200 items are taken.
  int list = 0;
  out = capture_stdout([&] { list = wglis(1, numbered_items(200).c_str(), 200); });
  EXPECT_EQ(list, 2);
  EXPECT_EQ(wg::state().table[1].item_count, 200);
  EXPECT_EQ(gwglis(list), 200);
  EXPECT_NE(out.find(" 200: I200\n\nOption: " + kEndOfInput), std::string::npos);
  // A new item string of more than 200 changes nothing.
  EXPECT_EQ(capture_stdout([&] { swgatt(list, many.c_str(), "LIST"); }), ">>>> Too many items in SWGATT!\n");
  EXPECT_EQ(wg::state().table[1].item_count, 200);
  EXPECT_EQ(gwglis(list), 200);
}

TEST_F(WidgetTable, TextsLongerThanTheirFieldsAreCut) {
  const std::string long_text = repeated('t', 300);
  swgtit(long_text.c_str());
  swgfnt(long_text.c_str());
  EXPECT_EQ(wg::state().title, repeated('t', 80));
  EXPECT_EQ(wg::state().font, repeated('t', 131));
  swgmod("ASCI");
  int txt = 0, lt = 0, fil = 0, cmd = 0, list = 0;
  const std::string item = repeated('i', 150);
  const std::string out = capture_stdout([&] {
    wgini("VERT");
    txt = wgtxt(1, long_text.c_str());
    lt = wgltxt(1, "L", long_text.c_str(), 50);
    fil = wgfil(1, "F", long_text.c_str(), long_text.c_str());
    cmd = wgcmd(1, "C", long_text.c_str());
    list = wglis(1, (item + "|B").c_str(), 1);
  });
  const wg::State &s = wg::state();
  EXPECT_EQ(s.table[txt - 1].text, repeated('t', 132));
  EXPECT_EQ(s.table[lt - 1].text, repeated('t', 132));
  EXPECT_EQ(s.table[fil - 1].text, repeated('t', 132));
  EXPECT_EQ(s.table[fil - 1].mask, repeated('t', 80));
  EXPECT_EQ(s.table[cmd - 1].text, repeated('t', 132));
  // The list shows its long item cut to 99 characters.
  EXPECT_NE(out.find("\n   1: " + repeated('i', 99) + "\n   2: B\n"), std::string::npos) << out;
  EXPECT_EQ(gwglis(list), 1);

  // The getters write at most 132 characters and the end.
  char buf[400];
  std::memset(buf, '#', sizeof buf);
  gwgtxt(txt, buf);
  EXPECT_EQ(std::string(buf), repeated('t', 132));
  EXPECT_EQ(buf[133], '#');
  std::memset(buf, '#', sizeof buf);
  gwgfil(fil, buf);
  EXPECT_EQ(std::string(buf), repeated('t', 132));
  EXPECT_EQ(buf[133], '#');

  // The setters cut as the creators do.
  const std::string longer = repeated('s', 500);
  swgtxt(lt, longer.c_str());
  swgfil(fil, longer.c_str());
  EXPECT_EQ(s.table[lt - 1].text, repeated('s', 132));
  EXPECT_EQ(s.table[fil - 1].text, repeated('s', 132));
  std::memset(buf, '#', sizeof buf);
  gwgtxt(lt, buf);
  EXPECT_EQ(std::string(buf), repeated('s', 132));
  EXPECT_EQ(buf[133], '#');
  wgfin();
}

TEST_F(WidgetTable, LongDefaultIsCutBeforeItIsShown) {
  // The default is stored cut, then asked for; the end of input keeps it.
  swgmod("ASCI");
  char buf[200];
  const std::string long_text = repeated('d', 200);
  const std::string out = capture_stdout([&] {
    wgini("VERT");
    const int t = wgtxt(1, long_text.c_str());
    wgfin();
    gwgtxt(t, buf);
  });
  EXPECT_EQ(out, " The default is     : " + repeated('d', 132) + "\n Give text or Return: " + kEndOfInput);
  EXPECT_EQ(std::string(buf), repeated('d', 132));
}

// A callback registered for a Fortran caller: the identifier by address and
// the data word, an address, as it was stored.
int g_called_id = 0;
void *g_called_data = nullptr;
int g_calls = 0;
void fortran_style(int *id, void *data) {
  ++g_calls;
  g_called_id = *id;
  g_called_data = data;
}
void fortran_one(int *id) {
  ++g_calls;
  g_called_id = *id;
}

TEST_F(WidgetTable, AddressAbove4GiBComesBackUnchanged) {
  swgmod("ASCI");
  g_calls = 0;
  const std::intptr_t address = static_cast<std::intptr_t>(0x7ABC12345678LL);
  const std::string out = capture_stdout([&] {
    wgini("VERT");
    wg::qqdlang(0);
    const int p = wgpbut(1, "Press");
    wg::register_callback(p, reinterpret_cast<wg::Callback>(&fortran_style), address, false);
    swgbut(p, 1);
    wgfin();
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_called_id, 2);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(g_called_data), address);
  EXPECT_EQ(wg::state().table[1].user_data, address);
  EXPECT_EQ(wg::state().table[1].flag, 0);
  // The identifier alone, by address.
  capture_stdout([] {
    wgini("VERT");
    wg::qqdlang(0);
    wgpbut(1, "One");
    const int q = wgpbut(1, "Two");
    wg::register_callback(q, reinterpret_cast<wg::Callback>(&fortran_one), 0, true);
    swgbut(q, 1);
    wgfin();
  });
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(g_called_id, 3);
}

}  // namespace
