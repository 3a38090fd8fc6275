// Options, item strings, callback registration, getters and value setters:
// one table of calls, what they print and the values they leave.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/internal.h"
#include "tavrin.h"
#include "widget_test.h"

using tavtest::capture_stdout;
using tavtest::kEndOfInput;
using tavtest::repeated;
namespace wg = tav::wg;

namespace {

// Runs f with what it prints thrown away (the questions of creators that
// ask, answered by the end of input).
void quiet(const std::function<void()> &f) { capture_stdout(f); }

// Formats a value with three decimals so floating results compare as text, for example a scale
// value of 2.3 reads "2.300" and a refusal's -1 reads "-1.000".
std::string f3(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", x);
  return buf;
}

// The buffer starts as "junk" so a getter that writes nothing would show "[junk]". The
// expectations show "[]" for refused IDs, which means a refusing getter leaves the text empty. The
// brackets keep an empty text visible in the joined values.
std::string text_of(void (*getter)(int, char *), int id) {
  char buf[200];
  std::strcpy(buf, "junk");
  getter(id, buf);
  return "[" + std::string(buf) + "]";
}

// A null answer from itmstr becomes "[NULL]", so it cannot be mistaken for an empty item, which
// reads "[]".
std::string item(const char *items, int n) {
  const char *s = itmstr(items, n);
  return "[" + std::string(s != nullptr ? s : "NULL") + "]";
}

// Values joined by blanks.
struct Values {
  // Collects the joined text; each row builds one Values and returns str() as its values string.
  std::ostringstream s;
  // Suppresses the blank before the first value, so "1 3 1 2 3" has no leading space.
  bool first = true;
  template <typename T>
  Values &operator<<(const T &v) {
    if (!first) s << ' ';
    first = false;
    s << v;
    return *this;
  }
  std::string str() const { return s.str(); }
};

// What the user callbacks were called with.
std::string g_log;
// Both callbacks append to the shared log in call order, so a row can check which callback ran,
// with what arguments and in what sequence. Rows that read g_log clear it first.
void one_arg(int id) { g_log += "one(" + std::to_string(id) + ")"; }
void two_args(int id, int data) { g_log += "two(" + std::to_string(id) + "," + std::to_string(data) + ")"; }

// Short read-only access to the widget state, so a row can inspect stored settings right after the
// calls that set them.
const wg::State &st() { return wg::state(); }

// One test case. The name becomes the test's suffix, so it must be unique and made only of
// letters, digits and underscores. Each row expects to start from the default state; swgpop, for
// example, reads 1 1 1 before changing anything.
struct Row {
  std::string name;
  std::function<std::string()> calls;  // returns the values it looked at
  std::string out;                     // what the calls printed
  std::string values;
};

// Named in the test's report.
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

// Builds the whole table. The lambdas capture nothing and run only later, inside the test, with
// stdout captured.
std::vector<Row> rows() {
  std::vector<Row> r;

  // ---- Item strings ----------------------------------------------------------
  r.push_back({"item_count",
               [] {
                 Values v;
                 // An empty string still counts as one item. A trailing separator adds an empty
                 // last item, so "A|B|" counts 3 and "|" counts 2.
                 v << itmcnt("") << itmcnt("A|B|") << itmcnt("A") << itmcnt("|") << itmcnt("A|B|C");
                 return v.str();
               },
               "", "1 3 1 2 3"});
  r.push_back({"item_text",
               [] {
                 Values v;
                 // Indices 3 and 0 of "A|B" are out of range: each prints the index message and
                 // comes back as "[B]". An empty middle or last item reads "[]", and item 1 of ""
                 // is empty too.
                 v << item("A|B", 3) << item("A|B", 0) << item("A|B|", 3) << item("A||C", 2) << item("A|B", 1)
                   << item("", 1);
                 return v.str();
               },
               "<<<< Not allowed index in ITMSTR!\n<<<< Not allowed index in ITMSTR!\n", "[B] [B] [] [] [A] []"});
  r.push_back({"item_text_keeps_80",
               [] {
                 // Item 2 is 150 characters long, but the text that comes back is 80 characters
                 // long.
                 const std::string items = "x|" + repeated('i', 150);
                 Values v;
                 v << std::strlen(itmstr(items.c_str(), 2));
                 return v.str();
               },
               "", "80"});
  r.push_back({"item_cat",
               [] {
                 // Twenty blanks count as an empty list. Appending "RED  " gives "RED" with no
                 // separator and no trailing blanks. A second append adds "|GREEN".
                 char buf[64];
                 std::memset(buf, ' ', 20);
                 buf[20] = '\0';
                 Values v;
                 itmcat(buf, "RED  ");
                 v << "[" + std::string(buf) + "]";
                 itmcat(buf, "GREEN");
                 v << "[" + std::string(buf) + "]";
                 char empty[16] = "";
                 itmcat(empty, "X");
                 v << "[" + std::string(empty) + "]";
                 char one[16] = "A  ";
                 // An all-blank item still adds the separator: "A  " plus "  " gives "A|".
                 itmcat(one, "  ");
                 v << "[" + std::string(one) + "]";
                 return v.str();
               },
               "", "[RED] [RED|GREEN] [X] [A|]"});
  r.push_back({"separator",
               [] {
                 // After "#" becomes the separator, "|" is an ordinary character. So "A#B|C"
                 // counts 2 items, item 2 is "B|C", and itmcat joins with "#". "XSEP" is refused
                 // with a warning, while lowercase "sep" is accepted and sets "%".
                 swgmix("#", "SEP");
                 Values v;
                 v << st().separator << itmcnt("A#B|C") << item("A#B|C", 2);
                 char buf[16] = "X";
                 itmcat(buf, "Y");
                 v << buf;
                 swgmix("%", "XSEP");
                 swgmix("%", "sep");
                 v << st().separator << itmcnt("A%B#C");
                 return v.str();
               },
               ">>>> Warning: Not allowed parameter in SWGMIX! (XSEP)\n", "# 2 [B|C] X#Y % 2"});
  r.push_back({"separator_in_lists",
               [] {
                 // With ";" as the separator, "P;Q|R" gives a list of 2 items, and "Q|R" is one
                 // item. In text mode the list prints a menu and asks; at the end of input the
                 // preselection 2 stays.
                 swgmix(";", "SEP");
                 swgmod("ASCI");
                 wgini("VERT");
                 const int l = wglis(1, "P;Q|R", 2);
                 Values v;
                 // table[1] holds widget 2. Across these rows the table index is the widget ID
                 // minus one.
                 v << l << st().table[1].item_count << gwglis(l);
                 return v.str();
               },
               "\n   1: P\n   2: Q|R\n\nOption: " + kEndOfInput, "2 2 2"});

  // ---- Keywords ----------------------------------------------------------------
  r.push_back({"wgini_keywords",
               [] {
                 swgmod("ASCI");
                 Values v;
                 // An unknown keyword returns -1, prints a warning and creates nothing, so nwid
                 // stays 0. Lowercase "form" is accepted, returns parent ID 1 and stores layout 2
                 // in that parent's entry.
                 v << wgini("ABC") << st().nwid << wgini("form") << static_cast<int>(st().table[0].layout);
                 return v.str();
               },
               ">>>> Warning: Not allowed parameter in WGINI! (ABC)\n", "-1 0 1 2"});
  r.push_back({"creator_checks",
               [] {
                 Values v;
                 // Before wgini, every creator refuses with -1 and prints the "No call to WGINI"
                 // message.
                 v << wglab(1, "x") << wgpop(1, "P") << wgapp(1, "A");
                 swgmod("ASCI");
                 wgini("VERT");
                 int lab = 0;
                 // The label's own printing is dropped here, so the row's output holds only the
                 // refusal messages.
                 quiet([&] { lab = wglab(1, "x"); });
                 v << wgbas(1, "DIAG") << wgbas(1, "hori") << static_cast<int>(st().table[2].layout);
                 // Refused in turn: an unknown parent 9, a negative parent, a label used as a
                 // parent, a popup on base 3, and an entry whose parent is not a popup. Each gives
                 // -1.
                 v << wgbas(9, "VERT") << wgpbut(-3, "p") << wgpbut(lab, "p") << wgpop(3, "P") << wgapp(1, "A");
                 const int pop = wgpop(1, "Menu");
                 // The popup gets ID 4 and its entry ID 5. Entry 5 is not a popup, so it cannot
                 // take an entry.
                 v << pop << wgapp(pop, "Entry") << wgapp(pop + 1, "No");
                 wgfin();
                 // After wgfin the dialog is over, and creators again report that wgini was not
                 // called.
                 v << wgpbut(1, "late");
                 return v.str();
               },
               ">>>> No call to WGINI before in WGLAB!\n"
               ">>>> No call to WGINI before in WGPOP!\n"
               ">>>> No call to WGINI before in WGAPP!\n"
               ">>>> Warning: Not allowed parameter in WGBAS! (DIAG)\n"
               ">>>> Not allowed parent ID in WGBAS!\n"
               ">>>> Not allowed parent ID in WGPBUT!\n"
               ">>>> Not allowed parent ID in WGPBUT!\n"
               ">>>> Not allowed ID in WGPOP!\n"
               ">>>> Parent must be in Popup widget WGAPP!\n"
               ">>>> Parent must be in Popup widget WGAPP!\n"
               ">>>> No call to WGINI before in WGPBUT!\n",
               "-1 -1 -1 -1 3 0 -1 -1 -1 -1 -1 4 5 -1 -1"});
  r.push_back({"swgmod",
               [] {
                 Values v;
                 // An unknown mode warns and leaves mode 0. Keywords are matched without regard to
                 // case: asci gives 2, XWIN gives 1 and auto gives 0 again.
                 swgmod("XXX");
                 v << st().mode;
                 swgmod("asci");
                 v << st().mode;
                 swgmod("XWIN");
                 v << st().mode;
                 swgmod("auto");
                 v << st().mode;
                 return v.str();
               },
               ">>>> Warning: Not allowed parameter in SWGMOD! (XXX)\n", "0 2 1 0"});
  r.push_back({"swgpop",
               [] {
                 Values v;
                 // All three entries start at 1. Each NO keyword clears one of them. OK, quit and
                 // HELP set only their own entry, and an unknown keyword warns and changes
                 // nothing.
                 v << st().ok_entry << st().quit_entry << st().help_entry;
                 swgpop("NOOK");
                 swgpop("noqu");
                 swgpop("NOHE");
                 v << st().ok_entry << st().quit_entry << st().help_entry;
                 swgpop("OK");
                 swgpop("BAD");
                 v << st().ok_entry << st().quit_entry << st().help_entry;
                 swgpop("quit");
                 swgpop("HELP");
                 v << st().ok_entry << st().quit_entry << st().help_entry;
                 return v.str();
               },
               ">>>> Warning: Not allowed parameter in SWGPOP! (BAD)\n", "1 1 1 0 0 0 1 0 0 1 1 1"});
  r.push_back({"title_font_help",
               [] {
                 Values v;
                 v << st().title_set << "[" + st().title + "]";
                 swgtit("My title");
                 // Before any call the title is unset and empty. "fixed" is stored as the font,
                 // and "STANDARD" later stores an empty font.
                 swgfnt("fixed");
                 v << st().title_set << "[" + st().title + "]" << "[" + st().font + "]";
                 swgfnt("STANDARD");
                 swghlp("a|b|c");
                 v << "[" + st().font + "]" << st().help_set << (st().help == "a\nb\nc");
                 swgmix("#", "SEP");
                 // Help text is split on the current separator: "a|b|c" becomes three lines, but
                 // after "#" is set, "x#y|z" becomes "x" and "y|z".
                 swghlp("x#y|z");
                 v << (st().help == "x\ny|z");
                 return v.str();
               },
               "", "0 [] 1 [My title] [fixed] [] 1 1 1"});
  r.push_back({"swgtyp",
               [] {
                 Values v;
                 // SCRO stores list type 1, nosc stores 2, auto stores 0. HORI sets
                 // box_horizontal, VERT sets scale_vertical, and abbreviations such as "sca" and
                 // "LIS" are accepted.
                 swgtyp("SCRO", "LIS");
                 v << st().list_type;
                 swgtyp("nosc", "list");
                 v << st().list_type;
                 swgtyp("HORI", "BOX");
                 swgtyp("VERT", "sca");
                 v << st().box_horizontal << st().scale_vertical;
                 // An unknown widget kind, an unknown option, and VERT used for a list each warn
                 // and change nothing, so the values stay 2 1 1.
                 swgtyp("VERT", "XYZ");
                 swgtyp("DIAG", "BOX");
                 swgtyp("VERT", "LIS");
                 v << st().list_type << st().box_horizontal << st().scale_vertical;
                 swgtyp("HORI", "SCALE");
                 swgtyp("auto", "LIS");
                 v << st().scale_vertical << st().list_type;
                 return v.str();
               },
               ">>>> Warning: Not allowed parameter in SWGTYP! (XYZ)\n"
               ">>>> Warning: Not allowed parameter in SWGTYP! (DIAG)\n"
               ">>>> Warning: Not allowed parameter in SWGTYP! (VERT)\n",
               "1 2 1 1 2 1 1 0 0"});
  r.push_back({"swgjus",
               [] {
                 Values v;
                 // CENT stores 1, righ stores 2 and LEFT stores 0. The short kind "but" is
                 // accepted. An unknown kind or option warns and leaves both alignments as they
                 // were.
                 swgjus("CENT", "LAB");
                 swgjus("righ", "button");
                 v << st().label_align << st().button_align;
                 swgjus("LEFT", "XYZ");
                 swgjus("MIDD", "LAB");
                 v << st().label_align << st().button_align;
                 swgjus("LEFT", "but");
                 v << st().button_align;
                 return v.str();
               },
               ">>>> Warning: Not allowed parameter in SWGJUS! (XYZ)\n"
               ">>>> Warning: Not allowed parameter in SWGJUS! (MIDD)\n",
               "1 2 1 2 0"});
  r.push_back({"swgopt_and_positions",
               [] {
                 Values v;
                 swgopt("CENT", "POSI");
                 v << st().centred;
                 // Setting a position clears centring, stores the pending x and y, and raises
                 // position_pending.
                 swgpos(10, 20);
                 v << st().centred << st().layout.pending_x << st().layout.pending_y << st().layout.position_pending;
                 swgopt("CENT", "posi");
                 // "POS" is refused as a keyword here, and so is "MIDD". Centring stays 1 after
                 // both warnings.
                 swgopt("STAN", "POS");
                 swgopt("MIDD", "POSI");
                 v << st().centred;
                 swgsiz(300, 200);
                 v << st().layout.pending_w << st().layout.pending_h << st().layout.size_pending;
                 // swgwin stores all four pending values at once and clears centring.
                 // swgopt("stan", ...) then keeps it at 0.
                 swgwin(1, 2, 3, 4);
                 v << st().layout.pending_x << st().layout.pending_y << st().layout.pending_w << st().layout.pending_h
                   << st().centred;
                 swgopt("stan", "POSITION");
                 v << st().centred;
                 return v.str();
               },
               ">>>> Warning: Not allowed parameter in SWGOPT! (POS)\n"
               ">>>> Warning: Not allowed parameter in SWGOPT! (MIDD)\n",
               "1 0 10 20 1 1 300 200 1 1 2 3 4 0 0"});

  // ---- Layout setters ------------------------------------------------------------
  r.push_back({"swgwth",
               [] {
                 Values v;
                 // 0 and -101 are refused and the default 20 stays. -100 and 1 are both accepted.
                 swgwth(0);
                 swgwth(-101);
                 v << st().layout.width_option;
                 swgwth(-100);
                 v << st().layout.width_option;
                 swgwth(1);
                 v << st().layout.width_option;
                 return v.str();
               },
               ">>>> Bad value in SWGWTH!\n>>>> Bad value in SWGWTH!\n", "20 -100 1"});
  r.push_back({"swgspc",
               [] {
                 Values v;
                 // A call with one bad value stores neither value, so the first call leaves
                 // space_v at its default 0.5 even though 1.0 alone was in range. 2 and -0.5 are
                 // accepted together.
                 swgspc(-101.0f, 1.0f);
                 swgspc(1.0f, -200.0f);
                 v << st().layout.space_h << st().layout.space_v;
                 swgspc(2.0f, -0.5f);
                 v << st().layout.space_h << st().layout.space_v;
                 return v.str();
               },
               ">>>> Bad value in SWGSPC!\n>>>> Bad value in SWGSPC!\n", "4 0.5 2 -0.5"});
  r.push_back({"swgdrw_swgstp",
               [] {
                 Values v;
                 // Zero and negative values are refused for both, and the defaults 1 and -1 stay.
                 // 0.5 and 0.25 are accepted.
                 swgdrw(0.0f);
                 swgdrw(-1.0f);
                 swgstp(0.0f);
                 swgstp(-1.0f);
                 v << st().layout.draw_factor << st().step;
                 swgdrw(0.5f);
                 swgstp(0.25f);
                 v << st().layout.draw_factor << st().step;
                 return v.str();
               },
               ">>>> Bad value in SWGDRW!\n>>>> Bad value in SWGDRW!\n"
               ">>>> Bad value in SWGSTP!\n>>>> Bad value in SWGSTP!\n",
               "1 -1 0.5 0.25"});
  r.push_back({"margins",
               [] {
                 Values v;
                 // The calls with 4, -1 and 1000000 as second argument are refused; (7, 3) is
                 // taken. The four margins, read in order, then give 5 6 8 7, and MIDD warns
                 // without changing any margin.
                 swgoff(7, 4);
                 swgoff(7, -1);
                 swgoff(7, 1000000);
                 swgoff(7, 3);
                 swgmrg(5, "LEFT");
                 swgmrg(6, "top");
                 swgmrg(8, "RIGHT");
                 swgmrg(1, "MIDD");
                 for (int m : st().layout.margin) v << m;
                 return v.str();
               },
               ">>>> Bad value in SWGOFF!\n>>>> Bad value in SWGOFF!\n>>>> Bad value in SWGOFF!\n"
               ">>>> Warning: Not allowed parameter in SWGMRG! (MIDD)\n",
               "5 6 8 7"});

  // ---- Getters ----------------------------------------------------------------------
  r.push_back({"getters_before_any_dialog",
               [] {
                 Values v;
                 // Before any dialog, each getter prints its message and answers -1, -1.000 or an
                 // empty text. gwgatt prints a different message.
                 v << gwgbut(1) << gwglis(1) << gwgbox(1) << f3(gwgscl(1)) << text_of(gwgtxt, 1)
                   << text_of(gwgfil, 1) << gwgxid(1) << gwgatt(2, "STAT");
                 return v.str();
               },
               "<<<< Not call to WGINI before GWGBUT!\n"
               "<<<< Not call to WGINI before GWGLIS!\n"
               "<<<< Not call to WGINI before GWGBOX!\n"
               "<<<< Not call to WGINI before GWGSCL!\n"
               "<<<< Not call to WGINI before GWGTXT!\n"
               "<<<< Not call to WGINI before GWGFIL!\n"
               "<<<< Not call to WGINI before GWGXID!\n"
               "<<<< GWGATT must be used between WGINI and WGFIN!\n",
               "-1 -1 -1 -1.000 [] [] -1 -1"});
  r.push_back({"getters_after_the_dialog",
               [] {
                 // IDs are counted in the trailing comments. A box uses one more ID per item; a
                 // labelled text and a file field each use two. With input exhausted, every widget
                 // keeps its initial value.
                 swgmod("ASCI");
                 quiet([] {
                   wgini("VERT");
                   wgbut(1, "T", 1);               // 2
                   wglis(1, "A|B", 2);             // 3
                   wgdlis(1, "A|B|C", 3);          // 4
                   wgbox(1, "X|Y", 2);             // 5, items 6 and 7
                   wgscl(1, "S", 0, 1, 0.5f, 1);   // 8
                   wgtxt(1, "tx");                 // 9
                   wgltxt(1, "L", "lt", 50);       // 11
                   wgfil(1, "F", "f.dat", "*");    // 13
                   wgfin();
                 });
                 Values v;
                 // Values are still readable after wgfin. Each getter refuses IDs of other widget
                 // kinds and out-of-range IDs with -1 and a message: a list for gwgbut, a toggle
                 // for gwglis.
                 v << gwgbut(2) << gwgbut(3) << gwgbut(0) << gwgbut(14);
                 v << gwglis(3) << gwglis(4) << gwglis(2);
                 v << gwgbox(5) << gwgbox(3);
                 v << f3(gwgscl(8)) << f3(gwgscl(2));
                 // gwgtxt reads both plain and labelled text fields (9 and 11). It refuses the
                 // file field 13 and the label 10 of the labelled field, and gwgfil refuses
                 // everything except 13.
                 v << text_of(gwgtxt, 9) << text_of(gwgtxt, 11) << text_of(gwgtxt, 13) << text_of(gwgtxt, 10);
                 v << text_of(gwgfil, 13) << text_of(gwgfil, 9) << text_of(gwgfil, 12);
                 return v.str();
               },
               "<<<< Not allowed ID in GWGBUT!\n"
               "<<<< Not allowed ID in GWGBUT!\n"
               "<<<< Not allowed ID in GWGBUT!\n"
               "<<<< Not allowed ID in GWGLIS!\n"
               "<<<< Not allowed ID in GWGBOX!\n"
               "<<<< Not allowed ID in GWGSCL!\n"
               "<<<< Not allowed ID in GWGTXT!\n"
               "<<<< Not allowed ID in GWGTXT!\n"
               "<<<< Not allowed ID in GWGFIL!\n"
               "<<<< Not allowed ID in GWGFIL!\n",
               "1 -1 -1 -1 2 3 -1 2 -1 0.500 -1.000 [tx] [lt] [] [] [f.dat] [] []"});
  r.push_back({"window_id_in_text_mode",
               [] {
                 swgmod("ASCI");
                 wgini("VERT");
                 // The draw widget gets ID 2. In text mode gwgxid reports it as not realized and
                 // answers -1, while ID 9 is refused as unknown.
                 const int d = wgdraw(1);
                 reawgt();
                 Values v;
                 v << d << gwgxid(d) << gwgxid(9);
                 // The drawing mode is saved first, so the comparison below proves setxid left it
                 // unchanged.
                 const int mode = g_ivray[tav::iv::x11_drawing_mode];
                 setxid(d, "WIDG");  // the lookup answers -1: nothing changes, nothing printed
                 v << (g_ivray[tav::iv::x11_drawing_mode] == mode);
                 wgfin();
                 return v.str();
               },
               "<<<< Widget is not realized in GWGXID!\n<<<< Not allowed ID in GWGXID!\n", "2 -1 -1 1"});

  // ---- Attributes --------------------------------------------------------------------
  r.push_back({"attributes",
               [] {
                 swgmod("ASCI");
                 quiet([] {
                   wgini("VERT");
                   wglab(1, "L");               // 2
                   wgbut(1, "T", 0);            // 3
                   wgltxt(1, "N", "v", 50);     // 5
                   wglis(1, "A|B|C", 3);        // 6
                 });
                 Values v;
                 // The parent 1 and the unknown ID 7 are refused, and COLR is an unknown
                 // attribute. Lowercase "stat" reads the toggle's status 0, and the label 2 also
                 // reads 0.
                 v << gwgatt(1, "STAT") << gwgatt(7, "STAT") << gwgatt(3, "COLR") << gwgatt(3, "stat")
                   << gwgatt(2, "STAT");
                 // INAC reads back as 1 and invi as 2. ACTI restores 0; the unknown value, the
                 // unknown attribute and the parent ID are all refused without a change.
                 swgatt(3, "INAC", "STAT");
                 v << gwgatt(3, "STAT");
                 swgatt(3, "invi", "STAT");
                 v << gwgatt(3, "STAT");
                 swgatt(3, "ACTI", "STAT");
                 swgatt(3, "XXXX", "STAT");
                 swgatt(3, "INAC", "COLR");
                 swgatt(1, "INAC", "STAT");
                 v << gwgatt(3, "STAT");
                 // Setting the text field 5 inactive also sets its label 4. Both entries then read
                 // 1.
                 swgatt(5, "INAC", "STAT");  // the label goes with its field
                 v << static_cast<int>(st().table[4].status) << static_cast<int>(st().table[3].status);
                 // The list now has 2 items. Its old selection 3 no longer exists, so it reads 1.
                 swgatt(6, "X|Y", "LIST");  // selection 3 no longer exists: 1
                 v << st().table[5].item_count << gwglis(6);
                 // LIST applies only to lists, so the toggle 3 is refused by ID.
                 swgatt(3, "X|Y", "LIST");
                 quiet([] { wgfin(); });
                 // After wgfin, both the getter and the setter refuse with the "between WGINI and
                 // WGFIN" message, and the getter answers -1.
                 v << gwgatt(3, "STAT");
                 swgatt(3, "ACTI", "STAT");
                 return v.str();
               },
               "<<<< Not allowed ID in GWGATT!\n"
               "<<<< Not allowed ID in GWGATT!\n"
               ">>>> Warning: Not allowed parameter in GWGATT! (COLR)\n"
               ">>>> Warning: Not allowed parameter in SWGATT! (XXXX)\n"
               ">>>> Warning: Not allowed parameter in SWGATT! (COLR)\n"
               "<<<< Not allowed ID in SWGATT!\n"
               "<<<< Not allowed ID in SWGATT!\n"
               "<<<< GWGATT must be used between WGINI and WGFIN!\n"
               "<<<< SWGATT must be used between WGINI and WGFIN!\n",
               "-1 -1 -1 0 0 1 2 0 1 1 2 1 -1"});

  // ---- Value setters -------------------------------------------------------------------
  r.push_back({"swgbut",
               [] {
                 swgmod("ASCI");
                 g_log.clear();
                 quiet([] {
                   wgini("VERT");
                   wgbut(1, "T", 0);       // 2
                   wgpbut(1, "P");         // 3
                   wglis(1, "A|B", 1);     // 4
                 });
                 Values v;
                 swgcbk(2, one_arg);
                 // Any nonzero value sets the toggle to 1, so 5 reads 1. Setting it by program
                 // never calls its callback, and the log stays empty.
                 swgbut(2, 1);
                 v << gwgbut(2);
                 swgbut(2, 0);
                 v << gwgbut(2);
                 swgbut(2, 5);
                 v << gwgbut(2);
                 swgatt(2, "INAC", "STAT");
                 // An inactive toggle ignores swgbut without a message, and so does an invisible
                 // one. Both reads stay 1.
                 swgbut(2, 0);
                 v << gwgbut(2);
                 swgatt(2, "INVI", "STAT");
                 swgbut(2, 0);
                 v << gwgbut(2);
                 v << "[" + g_log + "]";  // a toggle set by the program calls nothing
                 swgbut(4, 1);
                 swgbut(0, 1);
                 swgcbk(3, one_arg);
                 // Only swgbut(3, 1) on an active push button calls its callback, so the log shows
                 // one(3) once. The values 2 and 0 call nothing, and after INAC even 1 calls
                 // nothing.
                 swgbut(3, 1);
                 swgbut(3, 2);
                 swgbut(3, 0);
                 swgatt(3, "INAC", "STAT");
                 swgbut(3, 1);
                 v << "[" + g_log + "]";
                 wgfin();
                 // After wgfin the toggle is refused, and its last value 1 stays readable.
                 swgbut(2, 1);
                 v << gwgbut(2);
                 return v.str();
               },
               "<<<< Not allowed ID in SWGBUT!\n<<<< Not allowed ID in SWGBUT!\n"
               "<<<< SWGBUT must be used between WGINI and WGFIN!\n",
               "1 0 1 1 1 [] [one(3)] 1"});
  r.push_back({"swglis_swgbox",
               [] {
                 swgmod("ASCI");
                 quiet([] {
                   wgini("VERT");
                   wglis(1, "A|B|C", 1);   // 2
                   wgdlis(1, "A|B", 1);    // 3
                   wgbox(1, "X|Y|Z", 1);   // 4, items 5 to 7
                 });
                 Values v;
                 // List positions run from 1 to the item count. 0 and 4 are refused and the
                 // selection stays 1.
                 swglis(2, 0);
                 swglis(2, 4);
                 v << gwglis(2);
                 swglis(2, 3);
                 swglis(3, 2);
                 v << gwglis(2) << gwglis(3);
                 // swglis refuses the box and swgbox refuses the list, by ID. Box positions also
                 // run from 1 to its item count.
                 swglis(4, 1);
                 swgbox(4, 0);
                 swgbox(4, 4);
                 v << gwgbox(4);
                 swgbox(4, 3);
                 v << gwgbox(4);
                 swgbox(2, 1);
                 wgfin();
                 swglis(2, 1);
                 swgbox(4, 1);
                 v << gwglis(2) << gwgbox(4);
                 return v.str();
               },
               "<<<< Not allowed value in SWGLIS!\n<<<< Not allowed value in SWGLIS!\n"
               "<<<< Not allowed ID in SWGLIS!\n"
               "<<<< Not allowed value in SWGBOX!\n<<<< Not allowed value in SWGBOX!\n"
               "<<<< Not allowed ID in SWGBOX!\n"
               "<<<< SWGLIS must be used between WGINI and WGFIN!\n"
               "<<<< SWGBOX must be used between WGINI and WGFIN!\n",
               "1 3 2 1 3 3 3"});
  r.push_back({"swgscl",
               [] {
                 swgmod("ASCI");
                 quiet([] {
                   wgini("VERT");
                   wgscl(1, "S", 0.0f, 10.0f, 5.0f, 1);   // 2
                   wgscl(1, "T", -5.0f, 5.0f, 0.0f, 0);   // 3
                   wglab(1, "L");                          // 4
                 });
                 Values v;
                 // Values outside 0 to 10 are clamped: 12 gives 10 and -3 gives 0. With 1 decimal,
                 // 2.36 gives 2.4 and 2.25 gives 2.3.
                 const float xs[] = {12.0f, -3.0f, 2.36f, 2.25f};
                 for (float x : xs) {
                   swgscl(2, x);
                   v << f3(gwgscl(2));
                 }
                 // With 0 decimals, halves round away from zero: 2.5 gives 3 and -2.5 gives -3. 7
                 // is clamped to 5 and -1.4 gives -1.
                 const float ys[] = {2.5f, -2.5f, 7.0f, -1.4f};
                 for (float y : ys) {
                   swgscl(3, y);
                   v << f3(gwgscl(3));
                 }
                 // A label is not a scale and is refused. After wgfin the scale is refused too and
                 // keeps 2.3.
                 swgscl(4, 1.0f);
                 wgfin();
                 swgscl(2, 1.0f);
                 v << f3(gwgscl(2));
                 return v.str();
               },
               "<<<< Not allowed ID in SWGSCL!\n<<<< SWGSCL must be used between WGINI and WGFIN!\n",
               "10.000 0.000 2.400 2.300 3.000 -3.000 5.000 -1.000 2.300"});
  r.push_back({"swgtxt_swgfil",
               [] {
                 swgmod("ASCI");
                 quiet([] {
                   wgini("VERT");
                   wgtxt(1, "");               // 2
                   wgfil(1, "F", "", "*");     // 4
                   wgltxt(1, "L", "", 50);     // 6
                 });
                 Values v;
                 // swgtxt accepts the plain field 2 and the labelled field 6 but refuses the file
                 // field 4. swgfil accepts only 4. After wgfin, swgtxt is refused and "hello"
                 // stays.
                 swgtxt(2, "hello");
                 swgtxt(6, "there");
                 swgtxt(4, "x");
                 swgfil(4, "a.b");
                 swgfil(2, "x");
                 v << text_of(gwgtxt, 2) << text_of(gwgtxt, 6) << text_of(gwgfil, 4);
                 wgfin();
                 swgtxt(2, "late");
                 v << text_of(gwgtxt, 2);
                 return v.str();
               },
               "<<<< Not allowed ID in SWGTXT!\n<<<< Not allowed ID in SWGFIL!\n"
               "<<<< SWGTXT must be used between WGINI and WGFIN!\n",
               "[hello] [there] [a.b] [hello]"});

  // ---- Scale refusals ---------------------------------------------------------------------
  r.push_back({"wgscl_refusals",
               [] {
                 swgmod("ASCI");
                 wgini("VERT");
                 Values v;
                 // Refused in order: a default above the maximum, a default below the minimum, an
                 // equal minimum and maximum, a minimum above the maximum, a maximum of 1e6 with 6
                 // decimals, and 20 decimals. Each gives -1, so nwid stays 1.
                 v << wgscl(1, "S", 0.0f, 10.0f, 11.0f, 1) << wgscl(1, "S", 0.0f, 10.0f, -0.001f, 1)
                   << wgscl(1, "S", 5.0f, 5.0f, 5.0f, 0) << wgscl(1, "S", 10.0f, 0.0f, 5.0f, 1)
                   << wgscl(1, "S", 0.0f, 1.0e6f, 1.0f, 6) << wgscl(1, "S", 0.0f, 10.0f, 5.0f, 20) << st().nwid;
                 swgstp(0.5f);
                 // A default equal to the minimum is accepted. Negative decimals are stored as 0,
                 // and the step comes from the earlier swgstp(0.5).
                 const int s = wgscl(1, "Edge", 2.0f, 4.0f, 2.0f, -3);
                 v << s << st().table[1].decimals << f3(st().table[1].step) << f3(gwgscl(s));
                 return v.str();
               },
               "<<<< Value is out of range in WGSCL!\n<<<< Value is out of range in WGSCL!\n"
               "<<<< Value is out of range in WGSCL!\n<<<< Value is out of range in WGSCL!\n"
               "<<<< Value is out of range in WGSCL!\n<<<< Value is out of range in WGSCL!\n"
               "Edge (Range: 2.000000 - 4.000000, Default: 2.000000)\n Give value or Return: " +
                   kEndOfInput,
               "-1 -1 -1 -1 -1 -1 1 2 0 0.500 2.000"});
  r.push_back({"list_preselection_out_of_range",
               [] {
                 swgmod("ASCI");
                 wgini("VERT");
                 // A preselection past the 2 items prints a message. The list is still created,
                 // with ID 2, and its selection falls back to 1.
                 const int l = wglis(1, "A|B", 3);
                 Values v;
                 v << l << gwglis(l);
                 return v.str();
               },
               "<<<< Selected list element out of range in WGLIS!\n\n   1: A\n   2: B\n\nOption: " + kEndOfInput,
               "2 1"});

  // Values that are not numbers never reach a setting.
  r.push_back({"not_a_number",
               [] {
                 // NaN and infinity are refused by every setter here, so the defaults 4, 0.5, 1
                 // and -1 are read back unchanged at the end.
                 swgspc(NAN, 1.0f);
                 swgspc(1.0f, INFINITY);
                 swgdrw(NAN);
                 swgstp(INFINITY);
                 swgstp(NAN);
                 swgmod("ASCI");
                 wgini("VERT");
                 Values v;
                 v << wgscl(1, "S", NAN, 1.0f, 0.5f, 1) << wgscl(1, "S", 0.0f, INFINITY, 0.5f, 1)
                   << wgscl(1, "S", 0.0f, 1.0f, NAN, 1);
                 int s = 0;
                 quiet([&] { s = wgscl(1, "S", 0.0f, 1.0f, 0.5f, 1); });
                 // A NaN value for an existing scale is refused as a value, and the scale keeps
                 // its 0.5.
                 swgscl(s, NAN);
                 v << s << f3(gwgscl(s)) << st().layout.space_h << st().layout.space_v << st().layout.draw_factor
                   << st().step;
                 return v.str();
               },
               ">>>> Bad value in SWGSPC!\n>>>> Bad value in SWGSPC!\n>>>> Bad value in SWGDRW!\n"
               ">>>> Bad value in SWGSTP!\n>>>> Bad value in SWGSTP!\n"
               "<<<< Value is out of range in WGSCL!\n<<<< Value is out of range in WGSCL!\n"
               "<<<< Value is out of range in WGSCL!\n"
               "<<<< Not allowed value in SWGSCL!\n",
               "-1 -1 -1 2 0.500 4 0.5 1 -1"});

  // ---- Callback registration ------------------------------------------------------------
  r.push_back({"callback_registration",
               [] {
                 g_log.clear();
                 // A registration before wgini is refused, so it cannot take effect later.
                 swgcb(1, two_args, 5);
                 swgmod("ASCI");
                 quiet([] {
                   wgini("VERT");
                   wgbas(1, "VERT");    // 2
                   wglab(1, "L");       // 3
                   wgpbut(1, "P");      // 4
                   wgpbut(1, "Q");      // 5
                 });
                 // Unknown IDs 6 and 0 are refused. Parents and labels cannot take callbacks, and
                 // the same parent message also comes from swgcbk.
                 swgcb(6, two_args, 1);
                 swgcb(0, two_args, 1);
                 swgcb(1, two_args, 1);
                 swgcb(2, two_args, 1);
                 swgcb(3, two_args, 1);
                 swgcbk(1, one_arg);
                 swgcb(4, two_args, 77);
                 swgcbk(5, one_arg);
                 Values v;
                 // After swgcb, the flag reads 0 and the data 77 is stored. After swgcbk the flag
                 // reads 1.
                 v << static_cast<int>(st().table[3].flag) << st().table[3].user_data
                   << static_cast<int>(st().table[4].flag);
                 swgbut(4, 1);
                 swgbut(5, 1);
                 // Re-registering with swgcbk sets the flag to 1 but leaves user_data at 77. The
                 // latest registration decides which form is called: one(4) after two(4,77), and
                 // two(5,-7) with its negative data after one(5).
                 swgcbk(4, one_arg);
                 v << static_cast<int>(st().table[3].flag) << st().table[3].user_data;
                 swgcb(5, two_args, -7);
                 swgbut(4, 1);
                 swgbut(5, 1);
                 v << "[" + g_log + "]";
                 return v.str();
               },
               ">>>> No call to WGINI before in SWGCB!\n"
               "<<<< Not allowed widget ID in SWGCB!\n"
               "<<<< Not allowed widget ID in SWGCB!\n"
               ">>>> Callbacks cannot be defined for Parent widgets\n"
               ">>>> Callbacks cannot be defined for Parent widgets\n"
               ">>>> Callbacks cannot be defined for Label widgets\n"
               ">>>> Callbacks cannot be defined for Parent widgets\n",
               "0 77 1 1 0 [two(4,77)one(5)one(4)two(5,-7)]"});
  return r;
}

class WidgetOptions : public tavtest::WidgetTest, public ::testing::WithParamInterface<Row> {};

// Captures everything the row prints and the values it returns. Both must match, so an extra
// message fails a row even when its values are right.
TEST_P(WidgetOptions, PrintsAndStores) {
  const Row &row = GetParam();
  std::string values;
  const std::string out = capture_stdout([&] { values = row.calls(); });
  EXPECT_EQ(out, row.out);
  EXPECT_EQ(values, row.values);
}

// Each row becomes its own test, named Table/WidgetOptions.PrintsAndStores/ followed by the row's
// name.
INSTANTIATE_TEST_SUITE_P(Table, WidgetOptions, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

}  // namespace
