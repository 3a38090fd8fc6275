// Text mode: the widgets ask on the terminal. A creator that asks something
// prints its question when it is called and reads the answer at once; the
// answer lands in the table where a window would have put the user's choice.
//
// Answers are read a whole line at a time: what does not fit is dropped, so
// the rest of a long line never becomes the next answer. At the end of the
// input the default or the preselection is taken, so a program whose input
// has run out runs on instead of asking forever.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "widgets/backend.h"
#include "widgets/widgets.h"

namespace tav::wg {
namespace {

// Characters kept of an answer line: a line buffer of 80 bytes, 100 for file
// names.
constexpr std::size_t kLineKeep = 79;
constexpr std::size_t kFileLineKeep = 99;

// Reads one line into line, keeping at most keep characters of it; false at
// the end of the input with nothing read.
bool read_line(std::string &line, std::size_t keep) {
  std::fflush(stdout);
  line.clear();
  bool any = false;
  int c;
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < keep) line.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void end_of_input() { std::printf("<<<< End of input, default taken!\n"); }

bool only_blanks(const char *p) {
  for (; *p != '\0'; ++p) {
    if (*p != ' ' && *p != '\t') return false;
  }
  return true;
}

// A whole line read as a decimal integer, blanks around it allowed.
bool parse_int(const std::string &line, long *value) {
  const char *start = line.c_str();
  char *end = nullptr;
  errno = 0;
  const long v = std::strtol(start, &end, 10);
  if (end == start || errno == ERANGE || !only_blanks(end)) return false;
  *value = v;
  return true;
}

bool parse_float(const std::string &line, float *value) {
  const char *start = line.c_str();
  char *end = nullptr;
  errno = 0;
  const float v = std::strtof(start, &end);
  if (end == start || errno == ERANGE || !only_blanks(end) || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Yes or no: Y/y gives 1, N/n 0, only the first character counts.
int ask_yes_no(const char *question, int fallback) {
  std::string line;
  for (;;) {
    std::printf("\n%s (Y/N): ", question);
    if (!read_line(line, kLineKeep)) {
      end_of_input();
      return fallback;
    }
    const char c = line.empty() ? '\0' : line[0];
    if (c == 'Y' || c == 'y' || c == 'N' || c == 'n') {
      std::printf("\n");
      return c == 'Y' || c == 'y' ? 1 : 0;
    }
    std::printf("<<<< Not allowed Option!\n");
  }
}

// A numbered list; the answer is the item's number. label, when not null,
// heads the list.
int ask_option(const char *label, const std::string &items, int fallback) {
  const std::vector<std::string> list = split_items(items.c_str());
  const long n = static_cast<long>(list.size());
  std::string line;
  for (;;) {
    std::printf("\n");
    if (label != nullptr) std::printf("%s\n\n", label);
    for (long i = 0; i < n; ++i) std::printf("%4ld: %s\n", i + 1, list[static_cast<std::size_t>(i)].c_str());
    std::printf("\nOption: ");
    if (!read_line(line, kLineKeep)) {
      end_of_input();
      return fallback;
    }
    long choice = 0;
    if (parse_int(line, &choice) && choice >= 1 && choice <= n) {
      std::printf("\n");
      return static_cast<int>(choice);
    }
    std::printf("<<<< Not allowed Option!\n");
  }
}

// How a text question is put.
enum class TextPrompt { kPlain, kLabelled };

// A text with a default; Return alone keeps the default.
std::string ask_text(TextPrompt style, const char *label, const std::string &fallback, std::size_t keep) {
  if (fallback.empty()) {
    if (style == TextPrompt::kLabelled) {
      std::printf(" %s> ", label);
    } else {
      std::printf("> ");
    }
  } else {
    if (style == TextPrompt::kLabelled) std::printf(" %s\n", label);
    std::printf(" The default is     : %s\n", fallback.c_str());
    std::printf(" Give text or Return: ");
  }
  std::string line;
  if (!read_line(line, keep)) {
    end_of_input();
    return fallback;
  }
  std::printf("\n");
  return line.empty() ? fallback : line;
}

float ask_scale(const Entry &e) {
  std::string line;
  for (;;) {
    std::printf("%s (Range: %f - %f, Default: %f)\n", e.label.c_str(), static_cast<double>(e.minimum),
                static_cast<double>(e.maximum), static_cast<double>(e.value));
    std::printf(" Give value or Return: ");
    if (!read_line(line, kLineKeep)) {
      end_of_input();
      return e.value;
    }
    if (only_blanks(line.c_str())) {
      std::printf("\n");
      return e.value;
    }
    float v = 0.0f;
    if (!parse_float(line, &v)) {
      std::printf("<<<< Not a number!\n");
      continue;
    }
    if (v < e.minimum || v > e.maximum) {
      std::printf("<<<< Value is out of range!\n");
      continue;
    }
    std::printf("\n");
    return v;
  }
}

class TextBackend final : public Backend {
 public:
  bool open_display() override { return false; }
  void load_font(const std::string &, Metrics &) override {}
  void create_window(int, int) override {}

  void create_widget(int index, const std::string &items) override {
    State &s = state();
    Entry &e = s.table[static_cast<std::size_t>(index)];
    switch (e.kind) {
      case kLabel:
        std::printf("\n%s\n", e.label.c_str());
        break;
      case kToggle:
        e.selection = ask_yes_no(e.label.c_str(), e.selection);
        break;
      case kList:
      case kDropList:
      case kBox:
        e.selection = ask_option(nullptr, items, e.selection);
        break;
      case kTextField:
      case kFileField:
        e.text = ask_text(TextPrompt::kPlain, "", e.text, kLineKeep);
        break;
      case kLabelledText: {
        const Entry &label = s.table[static_cast<std::size_t>(index - 1)];
        e.text = ask_text(TextPrompt::kLabelled, label.label.c_str(), e.text, kLineKeep);
        break;
      }
      case kScale:
        e.value = ask_scale(e);
        break;
      default:
        break;  // nothing to ask
    }
  }

  void realize(int) override {}
  void run_loop(int) override {}
  void destroy_window(int) override {}
  void read_text(int) override {}
  void apply(int, Change, const std::string &) override {}
  int window_id(int) override { return -1; }

  void message_box(const std::string &text) override { std::printf("%s\n", text.c_str()); }
  void dialog_message(const std::string &text) override { std::printf("%s\n", text.c_str()); }
  int dialog_yes_no(const std::string &text) override { return ask_yes_no(text.c_str(), 0); }

  std::string dialog_file(const std::string &label, const std::string &file, const std::string &) override {
    // A name the user gives is never cut to another name.
    for (;;) {
      std::printf("\n%s\n", label.c_str());
      std::string answer = ask_text(TextPrompt::kPlain, "", file, kFileLineKeep);
      if (answer.size() <= kFileNameMax) return answer;
      std::printf(">>>> File name too long!\n");
    }
  }

  int dialog_list(const std::string &label, const std::string &items, int preselected) override {
    return ask_option(label.c_str(), items, preselected);
  }

  std::string dialog_text(const std::string &label, const std::string &text) override {
    std::printf("\n%s\n", label.c_str());
    return ask_text(TextPrompt::kPlain, "", text, kLineKeep);
  }
};

}  // namespace

Backend &text_backend() {
  static TextBackend backend;
  return backend;
}

}  // namespace tav::wg
