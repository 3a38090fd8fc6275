// The dialog example as the README shows it: its transcript with the README's
// answers, and the picture it draws from them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

class WidgetsExample : public tavtest::TavTest {};

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(WidgetsExample, TranscriptIsTheReadmes) {
  const std::string readme = tavtest::read_file(std::string(TAV_SOURCE_DIR) + "/README.md");
  const std::string command = "$ printf '";
  const std::size_t start = readme.find(command + "Damped wave");
  ASSERT_NE(start, std::string::npos);
  const std::size_t input_end = readme.find("' | ./build/examples/widgets_text\n", start);
  ASSERT_NE(input_end, std::string::npos);
  // The answers as printf gives them.
  std::string input = readme.substr(start + command.size(), input_end - start - command.size());
  for (std::size_t at; (at = input.find("\\n")) != std::string::npos;) input.replace(at, 2, "\n");
  const std::vector<std::string> answers = lines_of(input);

  const std::size_t body = readme.find('\n', input_end) + 1;
  const std::size_t protocol = readme.find(" <<<<<<<<", body);
  ASSERT_NE(protocol, std::string::npos);
  // The README shows each answer after its question, where a terminal
  // echoes it; the program's own output has the questions only.
  std::string expected;
  std::size_t next = 0;
  for (std::string line : lines_of(readme.substr(body, protocol - body))) {
    const bool prompt = line.find(": ") != std::string::npos || line.find("> ") != std::string::npos;
    if (prompt && next < answers.size()) {
      const std::string &a = answers[next];
      const std::size_t cut = line.size() - a.size();
      if (line.size() >= a.size() && line.compare(cut, a.size(), a) == 0 &&
          (line.compare(cut - 2, 2, ": ") == 0 || line.compare(cut - 2, 2, "> ") == 0)) {
        line.erase(cut);
        ++next;
      }
    }
    expected += line + "\n";
  }
  EXPECT_EQ(next, answers.size());

  const auto r = tavtest::run_program({std::string(TAV_EXAMPLES_DIR) + "/widgets_text"}, dir_, input);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  EXPECT_EQ(r.out.compare(expected.size(), 10, " <<<<<<<<<"), 0) << r.out;

  // The picture: a PNG that an independent reader accepts.
  const std::string png = dir_ + "/curve.png";
  ASSERT_FALSE(tavtest::read_file(png).empty());
  const std::string pngcheck = tavtest::find_tool("pngcheck");
  if (!pngcheck.empty()) {
    const auto check = tavtest::run_program({pngcheck, png}, dir_);
    EXPECT_EQ(check.exit_status, 0) << check.out;
  }
}

}  // namespace
