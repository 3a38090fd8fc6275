// Dialogs on the terminal: each scenario builds a dialog (or asks a
// stand-alone question) in a process of its own, with its answers as standard
// input, and prints what the getters return afterwards. The whole standard
// output is compared byte for byte.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "fresh.h"
#include "support.h"
#include "tavrin.h"

namespace {

// Printed when the input ends during a question, which then keeps its default or preselection;
// kNotAllowed follows a refused answer, after which the same question is printed again.
const std::string kEnd = "<<<< End of input, default taken!\n";
const std::string kNotAllowed = "<<<< Not allowed Option!\n";

// What a list, drop-down list or radio box question prints.
std::string list_prompt(const std::vector<std::string> &items) {
  // The list opens with a blank line. Each item is numbered from 1 in four columns, so {"A", "B"}
  // gives "\n   1: A\n   2: B\n\nOption: ".
  std::string s = "\n";
  char line[160];
  for (std::size_t i = 0; i < items.size(); ++i) {
    // snprintf cuts any item line longer than the 160-byte buffer; the items used here are all
    // short.
    std::snprintf(line, sizeof line, "%4d: %s\n", static_cast<int>(i + 1), items[i].c_str());
    s += line;
  }
  return s + "\nOption: ";
}

// What a text question with a default prints (no default: "> ").
std::string text_prompt(const std::string &def) {
  // An empty default gives only the short "> " prompt, with no line naming the default.
  if (def.empty()) return "> ";
  return " The default is     : " + def + "\n Give text or Return: ";
}

std::string yes_no(const std::string &q) { return "\n" + q + " (Y/N): "; }

std::string scale_prompt(const char *label, double lo, double hi, double def) {
  char line[300];
  // %f prints six decimals, so the bounds 0 and 10 appear as "0.000000" and "10.000000". The
  // transcripts build the same text from the same doubles, so the output matches.
  std::snprintf(line, sizeof line, "%s (Range: %f - %f, Default: %f)\n Give value or Return: ", label, lo, hi, def);
  return line;
}

void print_text(const char *name, int id) {
  // The buffer starts as "unchanged", so a getter that writes nothing into it shows up in the
  // printed line.
  char buf[200] = "unchanged";
  // The getter is chosen by the fourth character of name: "gwgtxt" has 't' there and reads a text
  // field, "gwgfil" has 'f' and reads a file field.
  if (name[3] == 't') {
    gwgtxt(id, buf);
  } else {
    gwgfil(id, buf);
  }
  std::printf("%s(%d)=[%s]\n", name, id, buf);
}

// A null result prints as NULL, so it is told apart from an empty text, which prints as [].
void print_result(const char *text) { std::printf("[%s]\n", text == nullptr ? "NULL" : text); }

// ---- Scenarios --------------------------------------------------------------

TAV_FRESH_CASE(tm_wglab) {
  // ASCI puts every question on the terminal. Each scenario below sets it first, except
  // tm_auto_without_display, which relies on the default mode.
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int a = wglab(w, "Hello there");
  const int b = wglab(w, "");
  wgfin();
  // The transcript expects 1 2 3: the dialog itself takes identifier 1, and an empty label still
  // takes an identifier and prints its own line.
  std::printf("ids %d %d %d\n", w, a, b);
}

TAV_FRESH_CASE(tm_wgbut) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int a = wgbut(w, "Grid", 0);
  const int b = wgbut(w, "Axes", 1);
  const int c = wgbut(w, "Ticks", 0);
  const int d = wgbut(w, "Frame", 1);
  const int e = wgbut(w, "Legend", 0);
  wgfin();
  // With the answers in its transcript this prints 1 0 1 0 0. Legend gets 0 from its default
  // because the input has ended by then.
  std::printf("gwgbut %d %d %d %d %d\n", gwgbut(a), gwgbut(b), gwgbut(c), gwgbut(d), gwgbut(e));
}

TAV_FRESH_CASE(tm_dwgbut) {
  swgmod("ASCI");
  const int a = dwgbut("Save the plot?", 0);
  const int b = dwgbut("Again?", 0);
  const int c = dwgbut("Quit?", 1);
  std::printf("dwgbut %d %d %d\n", a, b, c);
}

TAV_FRESH_CASE(tm_wglis) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int l = wglis(w, "Red|Green|Blue", 1);
  const int m = wglis(w, "One|Two", 2);
  wgfin();
  std::printf("gwglis %d %d\n", gwglis(l), gwglis(m));
}

TAV_FRESH_CASE(tm_wgdlis) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int l = wgdlis(w, "One|Two", 5);
  const int m = wgdlis(w, "Alpha|Beta|Gamma", 3);
  wgfin();
  // A preselection of 5 for two items is reported as out of range and the list falls back to 1.
  // Gamma's preselection 3 is kept, so the transcript expects gwglis 1 3.
  std::printf("gwglis %d %d\n", gwglis(l), gwglis(m));
}

TAV_FRESH_CASE(tm_wgbox) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int b = wgbox(w, "Low|Mid|High", 2);
  const int c = wgbox(w, "On|Off", 0);
  const int p = wgpbut(w, "after");
  wgfin();
  // The transcript expects ids 2 6 9: the three-item box uses identifiers 2 to 5 and the two-item
  // box 6 to 8, one more than its items each time. The preselection 0 is refused and read back as
  // 1.
  std::printf("ids %d %d %d gwgbox %d %d\n", b, c, p, gwgbox(b), gwgbox(c));
}

TAV_FRESH_CASE(tm_dwglis) {
  swgmod("ASCI");
  const int a = dwglis("Pick a colour", "Red|Green|Blue", 1);
  const int b = dwglis("Pick a side", "Left|Right", 0);
  // The first answer is 2. The second list's preselection 0 is reported as out of range, and at
  // end of input the call returns 1.
  std::printf("dwglis %d %d\n", a, b);
}

TAV_FRESH_CASE(tm_wgtxt) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int a = wgtxt(w, "abc");
  const int b = wgtxt(w, "abc");
  const int c = wgtxt(w, "");
  const int d = wgtxt(w, "");
  const int e = wgtxt(w, "keep");
  wgfin();
  // The texts take identifiers 2 to 6. An empty answer keeps the default "abc", "xyz" replaces it,
  // and "  spaced  " is kept with its spaces.
  for (int id : {a, b, c, d, e}) print_text("gwgtxt", id);
}

TAV_FRESH_CASE(tm_wgtxt_long_lines) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int a = wgtxt(w, "");
  const int b = wgtxt(w, "");
  const int c = wgtxt(w, "");
  const int d = wgtxt(w, "");
  const int e = wgbut(w, "Next", 0);
  wgfin();
  for (int id : {a, b, c, d}) print_text("gwgtxt", id);
  std::printf("gwgbut %d\n", gwgbut(e));
}

TAV_FRESH_CASE(tm_wgfil) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int a = wgfil(w, "Open", "data.txt", "*.txt");
  const int b = wgfil(w, "Save", "", "*");
  const int c = wgfil(w, "Log", "run.log", "*.log");
  wgfin();
  // The transcript expects ids 3 5 7, so each file field takes two identifiers. The same spacing
  // holds for wgltxt below.
  std::printf("ids %d %d %d\n", a, b, c);
  for (int id : {a, b, c}) print_text("gwgfil", id);
}

TAV_FRESH_CASE(tm_wgltxt) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int a = wgltxt(w, "Name", "", 50);
  const int b = wgltxt(w, "Town", "Oslo", 50);
  const int c = wgltxt(w, "Street", "Main", 60);
  wgfin();
  std::printf("ids %d %d %d\n", a, b, c);
  // "Name" has no default and prints " Name> ". Town's empty answer keeps "Oslo", and Street's
  // answer replaces "Main".
  for (int id : {a, b, c}) print_text("gwgtxt", id);
}

TAV_FRESH_CASE(tm_dwgfil) {
  swgmod("ASCI");
  // The transcript refuses 120 and 81 characters with "File name too long!" and accepts exactly
  // 80.
  print_result(dwgfil("Choose a file", "in.dat", "*.dat"));
  print_result(dwgfil("Output", "", "*"));
  print_result(dwgfil("Last", "keep.dat", "*"));
}

TAV_FRESH_CASE(tm_dwgtxt) {
  swgmod("ASCI");
  print_result(dwgtxt("Your name", "Bob"));
  // An empty answer returns the default "Bob"; at end of input Note's empty default comes back as
  // an empty text, not NULL.
  print_result(dwgtxt("Title", "Bob"));
  print_result(dwgtxt("Note", ""));
}

TAV_FRESH_CASE(tm_wgscl) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int a = wgscl(w, "Volume", 0.0f, 10.0f, 5.0f, 1);
  const int b = wgscl(w, "Gain", -1.0f, 1.0f, 0.5f, 2);
  const int c = wgscl(w, "Level", 0.0f, 100.0f, 20.0f, 0);
  wgfin();
  // Volume refuses 12 and -0.5 as out of range and "abc" as not a number, then takes 2.5. Gain's
  // empty answer keeps 0.5 and Level keeps 20 at end of input.
  std::printf("gwgscl %.3f %.3f %.3f\n", gwgscl(a), gwgscl(b), gwgscl(c));
}

TAV_FRESH_CASE(tm_dwgmsg_msgbox) {
  swgmod("ASCI");
  // dwgmsg prints each '|'-separated part on its own line.
  dwgmsg("Line one|Line two");
  const char text[] = "Kept|as it is";
  msgbox(text);  // refused outside a dialog
  const int w = wgini("VERT");
  // Inside a dialog msgbox prints the text with its '|' kept, whereas outside one it only prints
  // the WGINI error.
  msgbox(text);
  wgfin();
  char caller[] = "Done|now";
  dwgmsg(caller);  // the caller's text is left as it is
  std::printf("%d %s %s\n", w, text, caller);
}

TAV_FRESH_CASE(tm_dialogs_inside_a_dialog) {
  swgmod("ASCI");
  wgini("VERT");
  dwgmsg("no");
  const int b = dwgbut("no", 1);
  const char *f = dwgfil("no", "file", "*");
  const int l = dwglis("no", "A|B", 2);
  const char *t = dwgtxt("no", "text");
  wgfin();
  // Each stand-alone dialog is refused with a message. The transcript expects 0 for both numbers
  // and empty texts, not NULL, for both strings.
  std::printf("%d %d [%s] [%s]\n", b, l, f == nullptr ? "NULL" : f, t == nullptr ? "NULL" : t);
}

TAV_FRESH_CASE(tm_silent_creators) {
  swgmod("ASCI");
  const int w = wgini("HORI");
  const int c = wgbas(w, "VERT");
  const int ids[] = {wgpbut(c, "Press"), wgcmd(c, "Run", "true"), wgok(w), wgquit(w), wgdraw(c)};
  const int p = wgpop(w, "Menu");
  const int a = wgapp(p, "Entry");
  wgfin();
  // These creators print no question, so the only output is the identifiers 1 to 9 in order of
  // creation.
  std::printf("%d %d %d %d %d %d %d %d %d\n", w, c, ids[0], ids[1], ids[2], ids[3], ids[4], p, a);
}

// AUTO (the default mode) with no display: the same questions on the terminal.
TAV_FRESH_CASE(tm_auto_without_display) {
  const int w = wgini("VERT");
  const int a = wgbut(w, "Grid", 0);
  const int l = wglis(w, "A|B", 1);
  wgfin();
  // Without a display the questions still come out on the terminal, and the answers y and 2 give
  // gwgbut 1 gwglis 2.
  std::printf("gwgbut %d gwglis %d\n", gwgbut(a), gwglis(l));
  // The next dialog starts again at identifier 1, still on the terminal.
  const int again = wgini("VERT");
  const int t = wgtxt(again, "x");
  wgfin();
  std::printf("ids %d %d\n", again, t);
  print_text("gwgtxt", t);
}

TAV_FRESH_CASE(tm_xwin_without_display) {
  swgmod("XWIN");
  const int w = wgini("VERT");
  // The transcript expects the display error and exit status 1, so the printf after wgini never
  // runs; the same holds for the two scenarios below.
  std::printf("not reached %d\n", w);
}

TAV_FRESH_CASE(tm_xwin_dialog_without_display) {
  swgmod("XWIN");
  dwgmsg("Hello");
  std::printf("not reached\n");
}

TAV_FRESH_CASE(tm_xwin_yes_no_without_display) {
  swgmod("XWIN");
  const int r = dwgbut("Sure?", 1);
  std::printf("not reached %d\n", r);
}

// A wrong answer and then the end of input: the question ends, the default
// or preselection is taken.
TAV_FRESH_CASE(tm_wrong_answer_then_end) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int l = wglis(w, "A|B", 2);
  const int s = wgscl(w, "S", 0.0f, 1.0f, 0.25f, 2);
  const int b = wgbut(w, "B", 1);
  wgfin();
  const int d = dwgbut("D", 1);
  const int e = dwglis("E", "X|Y", 2);
  // The answer 3 is refused for a two-item list, and then the input ends. The list keeps 2, the
  // scale 0.25 and the button 1, and the transcript expects "2 0.25 1 0 2".
  std::printf("%d %.2f %d %d %d\n", gwglis(l), gwgscl(s), gwgbut(b), d, e);
}

// The prompt is out before the answer is awaited (the test waits for it).
TAV_FRESH_CASE(tm_interactive) {
  swgmod("ASCI");
  const int w = wgini("VERT");
  const int l = wglis(w, "A|B", 1);
  const int t = wgtxt(w, "d");
  wgfin();
  // This scenario is driven through pipes by TextModeDriven. The list gets identifier 2 and the
  // text 3, as the expected output gwgtxt(3) shows.
  std::printf("%d\n", gwglis(l));
  print_text("gwgtxt", t);
}

// The last answer without its line end, and a file name default longer
// than a file name may be.
TAV_FRESH_CASE(tm_last_line_without_end) {
  swgmod("ASCI");
  // The 100-character default comes back cut to 80 characters in the transcript.
  const std::string long_default = std::string(100, 'L');
  print_result(dwgfil("File", long_default.c_str(), "*"));
  const int w = wgini("VERT");
  const int t = wgtxt(w, "");
  // The final input "last" has no line end and is still taken as the text. More then meets end of
  // input and keeps 1.
  const int b = wgbut(w, "More", 1);
  wgfin();
  print_text("gwgtxt", t);
  std::printf("gwgbut %d\n", gwgbut(b));
}

// Null texts from a C caller are taken as empty texts: nothing crashes.
TAV_FRESH_CASE(tm_null_texts) {
  // swgmod(nullptr) comes before ASCI is set, so the null mode text is passed while the default
  // mode is still in place.
  swgmod(nullptr);
  swgmod("ASCI");
  swgpop(nullptr);
  swgtit(nullptr);
  swgfnt(nullptr);
  swgtyp(nullptr, nullptr);
  swgjus(nullptr, nullptr);
  swgopt(nullptr, nullptr);
  swgmix(nullptr, nullptr);
  swgmix(nullptr, "SEP");
  swghlp(nullptr);
  swgmrg(1, nullptr);
  // The test expects 1 here: a null item list counts as one empty item.
  std::printf("itmcnt %d\n", itmcnt(nullptr));
  print_result(itmstr(nullptr, 1));
  itmcat(nullptr, "x");
  char buf[200] = "A";
  // A null item is appended as an empty item, so "A" becomes "A|".
  itmcat(buf, nullptr);
  std::printf("itmcat [%s]\n", buf);
  // A null layout is refused with -1, and the next wgini still opens the dialog that the calls
  // below use.
  std::printf("wgini %d\n", wgini(nullptr));
  const int w = wgini("VERT");
  wglab(w, nullptr);
  const int b = wgbut(w, nullptr, 1);
  const int p = wgpbut(w, nullptr);
  wgcmd(w, nullptr, nullptr);
  const int t = wgtxt(w, nullptr);
  const int lt = wgltxt(w, nullptr, nullptr, 50);
  const int f = wgfil(w, nullptr, nullptr, nullptr);
  const int l = wglis(w, nullptr, 1);
  wgdlis(w, nullptr, 1);
  wgbox(w, nullptr, 1);
  wgscl(w, nullptr, 0.0f, 1.0f, 0.5f, 1);
  const int pop = wgpop(w, nullptr);
  wgapp(pop, nullptr);
  wgbas(w, nullptr);
  swgtxt(t, nullptr);
  swgtxt(lt, nullptr);
  swgfil(f, nullptr);
  swgatt(b, nullptr, "STAT");
  swgatt(b, "ACTI", nullptr);
  swgatt(l, nullptr, "LIST");
  gwgtxt(t, nullptr);
  gwgfil(f, nullptr);
  // A null attribute name reads back as -1.
  std::printf("gwgatt %d\n", gwgatt(b, nullptr));
  swgcb(p, nullptr, 0);
  swgcbk(b, nullptr);
  swgbut(p, 1);
  msgbox(nullptr);
  wgfin();
  dwgmsg(nullptr);
  // After wgfin the stand-alone dialogs are allowed again. With no input left, the yes/no question
  // returns 0 and the list returns 1, as the test checks.
  std::printf("dwgbut %d\n", dwgbut(nullptr, 0));
  print_result(dwgfil(nullptr, nullptr, nullptr));
  std::printf("dwglis %d\n", dwglis(nullptr, nullptr, 1));
  print_result(dwgtxt(nullptr, nullptr));
  std::printf("survived\n");
}

// ---- Expected transcripts ---------------------------------------------------

struct Transcript {
  // Name of the TAV_FRESH_CASE to run in a process of its own.
  std::string scenario;
  // Fed as the whole standard input; it may end without a line end.
  std::string input;
  // Expected standard output, compared byte for byte.
  std::string out;
  // Expected exit status of the scenario's process.
  int status;
};

// Named by its scenario in the test's report.
void PrintTo(const Transcript &t, std::ostream *os) { *os << t.scenario; }

// n is cast to size_t, so a negative count would become a huge length; every call here passes a
// positive count.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::vector<Transcript> transcripts() {
  std::vector<Transcript> t;
  t.push_back({"tm_wglab", "", "\nHello there\n\n\nids 1 2 3\n", 0});

  // Only the first character counts; empty, other letters and a rest past
  // the line's end are never taken as the next answer.
  t.push_back({"tm_wgbut", "yes please\nq\n\nN\ny" + repeat('x', 150) + "\nn\n",
               yes_no("Grid") + "\n" +                                                      //
                   yes_no("Axes") + kNotAllowed + yes_no("Axes") + kNotAllowed + yes_no("Axes") + "\n" +  //
                   yes_no("Ticks") + "\n" +                                                 //
                   yes_no("Frame") + "\n" +                                                 //
                   yes_no("Legend") + kEnd +                                                //
                   "gwgbut 1 0 1 0 0\n",
               0});
  t.push_back({"tm_dwgbut", "Y\nmaybe\nn\n",
               yes_no("Save the plot?") + "\n" + yes_no("Again?") + kNotAllowed + yes_no("Again?") + "\n" +
                   yes_no("Quit?") + kEnd + "dwgbut 1 0 0\n",
               0});

  const std::string rgb = list_prompt({"Red", "Green", "Blue"});
  // "4", "abc", "2x", "0" and the empty line are each refused, and " 3 " is taken as 3. A 1
  // followed by a hundred 9s is refused as well, and the final 1 answers the second list.
  t.push_back({"tm_wglis", "4\nabc\n2x\n0\n\n 3 \n" + std::string("1") + repeat('9', 100) + "\n1\n",
               rgb + kNotAllowed + rgb + kNotAllowed + rgb + kNotAllowed + rgb + kNotAllowed + rgb + kNotAllowed + rgb +
                   "\n" + list_prompt({"One", "Two"}) + kNotAllowed + list_prompt({"One", "Two"}) + "\n" +
                   "gwglis 3 1\n",
               0});
  t.push_back({"tm_wgdlis", "",
               "<<<< Selected list element out of range in WGDLIS!\n" + list_prompt({"One", "Two"}) + kEnd +
                   list_prompt({"Alpha", "Beta", "Gamma"}) + kEnd + "gwglis 1 3\n",
               0});
  t.push_back({"tm_wgbox", "3\n",
               list_prompt({"Low", "Mid", "High"}) + "\n" + "<<<< Selected element out of range in WGBOX!\n" +
                   list_prompt({"On", "Off"}) + kEnd + "ids 2 6 9 gwgbox 3 1\n",
               0});
  // substr(1) drops the list's leading blank line because the title already ends with one.
  t.push_back({"tm_dwglis", "2\n",
               "\nPick a colour\n\n" + list_prompt({"Red", "Green", "Blue"}).substr(1) + "\n" +
                   "<<<< Selected list element out of range in DWGLIS!\n" + "\nPick a side\n\n" +
                   list_prompt({"Left", "Right"}).substr(1) + kEnd + "dwglis 2 1\n",
               0});

  t.push_back({"tm_wgtxt", "\nxyz\nnew text\n  spaced  \n",
               text_prompt("abc") + "\n" + text_prompt("abc") + "\n" + text_prompt("") + "\n" + text_prompt("") + "\n" +
                   text_prompt("keep") + kEnd +
                   "gwgtxt(2)=[abc]\ngwgtxt(3)=[xyz]\ngwgtxt(4)=[new text]\ngwgtxt(5)=[  spaced  ]\n"
                   "gwgtxt(6)=[keep]\n",
               0});
  // 100 characters, exactly 79, 80: at most 79 are taken and the rest of the
  // line is dropped.
  t.push_back({"tm_wgtxt_long_lines",
               repeat('a', 100) + "\n" + repeat('b', 79) + "\n" + repeat('c', 80) + "\nshort\ny\n",
               text_prompt("") + "\n" + text_prompt("") + "\n" + text_prompt("") + "\n" + text_prompt("") + "\n" +
                   yes_no("Next") + "\n" + "gwgtxt(2)=[" + repeat('a', 79) + "]\n" + "gwgtxt(3)=[" + repeat('b', 79) +
                   "]\n" + "gwgtxt(4)=[" + repeat('c', 79) + "]\n" + "gwgtxt(5)=[short]\n" + "gwgbut 1\n",
               0});
  t.push_back({"tm_wgfil", "other.dat\n\n",
               text_prompt("data.txt") + "\n" + text_prompt("") + "\n" + text_prompt("run.log") + kEnd +
                   "ids 3 5 7\ngwgfil(3)=[other.dat]\ngwgfil(5)=[]\ngwgfil(7)=[run.log]\n",
               0});
  t.push_back({"tm_wgltxt", "Ann\n\nHigh Street\n",
               " Name> \n Town\n" + text_prompt("Oslo") + "\n Street\n" + text_prompt("Main") + "\n" +
                   "ids 3 5 7\ngwgtxt(3)=[Ann]\ngwgtxt(5)=[Oslo]\ngwgtxt(7)=[High Street]\n",
               0});
  // A file name is never cut: over 80 characters it is asked again.
  t.push_back({"tm_dwgfil", repeat('f', 120) + "\n" + repeat('g', 81) + "\n" + repeat('h', 80) + "\n\n",
               "\nChoose a file\n" + text_prompt("in.dat") + "\n>>>> File name too long!\n" + "\nChoose a file\n" +
                   text_prompt("in.dat") + "\n>>>> File name too long!\n" + "\nChoose a file\n" + text_prompt("in.dat") +
                   "\n" + "[" + repeat('h', 80) + "]\n" +
                   "\nOutput\n" + text_prompt("") + "\n" + "[]\n" + "\nLast\n" + text_prompt("keep.dat") + kEnd +
                   "[keep.dat]\n",
               0});
  t.push_back({"tm_dwgtxt", "Alice\n\n",
               "\nYour name\n" + text_prompt("Bob") + "\n[Alice]\n" + "\nTitle\n" + text_prompt("Bob") + "\n[Bob]\n" +
                   "\nNote\n" + text_prompt("") + kEnd + "[]\n",
               0});
  t.push_back({"tm_wgscl", "12\nabc\n-0.5\n2.5\n\n",
               scale_prompt("Volume", 0, 10, 5) + "<<<< Value is out of range!\n" + scale_prompt("Volume", 0, 10, 5) +
                   "<<<< Not a number!\n" + scale_prompt("Volume", 0, 10, 5) + "<<<< Value is out of range!\n" +
                   scale_prompt("Volume", 0, 10, 5) + "\n" + scale_prompt("Gain", -1, 1, 0.5) + "\n" +
                   scale_prompt("Level", 0, 100, 20) + kEnd + "gwgscl 2.500 0.500 20.000\n",
               0});
  t.push_back({"tm_dwgmsg_msgbox", "",
               "Line one\nLine two\n>>>> No call to WGINI before in MSGBOX!\nKept|as it is\nDone\nnow\n1 Kept|as it is Done|now\n", 0});
  t.push_back({"tm_dialogs_inside_a_dialog", "",
               ">>>> DWGMSG cannot be used between WGINI and WGFIN!\n"
               ">>>> DWGBUT cannot be used between WGINI and WGFIN!\n"
               ">>>> DWGFIL cannot be used between WGINI and WGFIN!\n"
               ">>>> DWGLIS cannot be used between WGINI and WGFIN!\n"
               ">>>> DWGTXT cannot be used between WGINI and WGFIN!\n"
               "0 0 [] []\n",
               0});
  t.push_back({"tm_silent_creators", "y\n", "1 2 3 4 5 6 7 8 9\n", 0});
  t.push_back({"tm_auto_without_display", "y\n2\nzz\n",
               yes_no("Grid") + "\n" + list_prompt({"A", "B"}) + "\n" + "gwgbut 1 gwglis 2\n" + text_prompt("x") +
                   "\n" + "ids 1 2\ngwgtxt(2)=[zz]\n",
               0});
  t.push_back({"tm_wrong_answer_then_end", "3\n",
               list_prompt({"A", "B"}) + kNotAllowed + list_prompt({"A", "B"}) + kEnd + scale_prompt("S", 0, 1, 0.25) +
                   kEnd + yes_no("B") + kEnd + yes_no("D") + kEnd + "\nE\n\n" + list_prompt({"X", "Y"}).substr(1) +
                   kEnd + "2 0.25 1 0 2\n",
               0});
  // The cut default appears both in the prompt and in the returned name.
  t.push_back({"tm_last_line_without_end", "\nlast",
               "\nFile\n" + text_prompt(repeat('L', 80)) + "\n[" + repeat('L', 80) + "]\n" + text_prompt("") + "\n" +
                   yes_no("More") + kEnd + "gwgtxt(2)=[last]\ngwgbut 1\n",
               0});
  // The process ends with status 1 before its printf, so only the display message is written.
  t.push_back({"tm_xwin_without_display", "", "<<<< Can't open X Window display!\n", 1});
  t.push_back({"tm_xwin_dialog_without_display", "", "<<<< Can't open X Window display!\n", 1});
  t.push_back({"tm_xwin_yes_no_without_display", "y\n", "<<<< Can't open X Window display!\n", 1});
  return t;
}

class TextMode : public tavtest::TavTest, public ::testing::WithParamInterface<Transcript> {};

TEST_P(TextMode, TranscriptMatches) {
  const Transcript &c = GetParam();
  // Runs the scenario by name in a new process, in the fixture's dir_, with input as standard
  // input.
  const tavtest::ProcessResult r = tavtest::run_fresh(c.scenario, dir_, c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.exit_status, c.status);
  // Even the error messages shown above go to standard output, so standard error must stay empty.
  EXPECT_EQ(r.err, "");
}

class TextModeNull : public tavtest::TavTest {};

TEST_F(TextModeNull, NullTextsAreEmptyTexts) {
  const tavtest::ProcessResult r = tavtest::run_fresh("tm_null_texts", dir_, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  // The rest of this scenario's output is not fixed, so only these lines are looked for, in any
  // order.
  for (const char *line : {"itmcnt 1\n", "itmcat [A|]\n", "wgini -1\n", "gwgatt -1\n", "dwgbut 0\n", "dwglis 1\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
  }
  const std::string end = "survived\n";
  // Guards the substr below against output shorter than the ending it checks.
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

// Each scenario's name becomes its test name; all of them are letters and underscores, which gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(Prompts, TextMode, ::testing::ValuesIn(transcripts()),
                         [](const ::testing::TestParamInfo<Transcript> &info) { return info.param.scenario; });

// A dialog driven as a person would: each answer is written only once its
// question has arrived, through pipes (standard output fully buffered). A
// question left in the buffer would never arrive; the wait for it is bounded
// so that the test fails instead of hanging.
class TextModeDriven : public tavtest::TavTest {};

TEST_F(TextModeDriven, EachQuestionArrivesBeforeItsAnswerIsRead) {
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const std::string self = tavtest::self_program();
  // Flushes stdio so that text still buffered in this process is not written a second time by the
  // child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child reads its answers from to_child and writes to from_child. All four original ends
    // are closed so that, once the parent closes its write end, the child sees end of input.
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    // Runs this same program again as the tm_interactive scenario. _exit(127) is reached only if
    // execl fails, and it skips the exit handlers this process inherited.
    execl(self.c_str(), self.c_str(), "--fresh", "tm_interactive", static_cast<char *>(nullptr));
    _exit(127);
  }
  // The parent keeps only to_child's write end and from_child's read end, so read returns 0 once
  // the child exits.
  close(to_child[0]);
  close(from_child[1]);
  // With SIGPIPE ignored, a write to a child that has died fails with an error instead of killing
  // the test; the old handler is restored after the wait.
  void (*old_pipe)(int) = signal(SIGPIPE, SIG_IGN);
  std::string out;
  bool open = true;
  // Reads until text has arrived (or, with an empty text, to the end).
  const auto wait_for = [&](const std::string &text) {
    // A poll that waits 60 seconds without data returns false, so a question stuck in the child's
    // buffer fails the test instead of hanging it. A read of 0 or less marks the pipe as ended.
    while (open && (text.empty() || out.find(text) == std::string::npos)) {
      pollfd p{from_child[0], POLLIN, 0};
      if (poll(&p, 1, 60000) <= 0) return false;
      char buf[512];
      const ssize_t n = read(from_child[0], buf, sizeof buf);
      if (n <= 0) {
        open = false;
        break;
      }
      out.append(buf, static_cast<std::size_t>(n));
    }
    // With an empty text this is true once the pipe has ended; a timeout has already returned
    // false inside the loop.
    return text.empty() || out.find(text) != std::string::npos;
  };
  const bool list_asked = wait_for("Option: ");
  if (list_asked) {
    EXPECT_EQ(write(to_child[1], "2\n", 2), 2);
  }
  // The text question is awaited only after the list was answered, and each answer is written only
  // once its question has arrived.
  const bool text_asked = list_asked && wait_for("Give text or Return: ");
  if (text_asked) {
    EXPECT_EQ(write(to_child[1], "typed\n", 6), 6);
  }
  // Closing the write end gives the child end of input after "typed", so it can finish.
  close(to_child[1]);
  const bool ended = text_asked && wait_for("");
  // If the child never finished, it is killed so that waitpid below cannot block.
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(from_child[0]);
  signal(SIGPIPE, old_pipe);
  EXPECT_TRUE(list_asked) << out;
  EXPECT_TRUE(text_asked) << out;
  // The answers 2 and "typed" are echoed by the scenario after both prompts, each prompt followed
  // by the line end printed after its answer.
  EXPECT_EQ(out, list_prompt({"A", "B"}) + "\n" + text_prompt("d") + "\n" + "2\ngwgtxt(3)=[typed]\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
