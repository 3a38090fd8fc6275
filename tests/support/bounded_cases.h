// Drawings that must return at once whatever their values (axis values far
// from their range, huge ranges), each with the warnings it gives and, when
// it has a twin, the drawing whose first labels lie a whole number of steps
// nearer, which must draw the same lines.
//
// The cases of a test run one after another in a process of their own (a
// scenario of the test executable): should one never return, the alarm ends
// that process, the test names the case, and the suite goes on. The test
// suites of these checks are named Bounded...; CTest gives them a short
// timeout of their own (tests/CMakeLists.txt).
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "support.h"

namespace tavtest {

struct BoundedCase {
  std::string name;
  std::function<void()> draw;
  std::function<void()> twin;  // empty: none
  std::string warnings;        // the distinct warning numbers, ascending, e.g. "2 12"
  int texts = -1;              // the texts drawn; -1: not checked
};

// What a drawing did: its distinct warnings, its lines and texts.
struct BoundedDrawing {
  std::string warnings;
  std::vector<Segment> lines;
  std::size_t texts = 0;
};

inline BoundedDrawing bounded_drawing(const std::function<void()> &draw) {
  fresh_plot_state();
  std::vector<Segment> lines;
  float px = NAN, py = NAN;
  tav::set_draw_recorder([&](float x, float y, int pen) {
    if (pen == 2 && !std::isnan(px) && (x != px || y != py)) {
      lines.push_back(segment(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)),
                              static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
    }
    px = x;
    py = y;
  });
  std::size_t texts = 0;
  tav::set_text_observer([&](const char *, int, int) { ++texts; });
  const std::string out = capture_stdout([&] {
    draw();
    tav::qqstrk();
  });
  tav::set_draw_recorder(nullptr);
  tav::set_text_observer({});
  std::set<int> numbers;
  const std::regex warning("Warning +([0-9]+):");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), warning); it != std::sregex_iterator(); ++it) {
    numbers.insert(std::stoi((*it)[1]));
  }
  BoundedDrawing d;
  for (const int n : numbers) d.warnings += (d.warnings.empty() ? "" : " ") + std::to_string(n);
  d.lines = std::move(lines);
  d.texts = texts;
  return d;
}

// The scenario: one line per case, "name | warnings | lines | texts | same",
// flushed as it goes; "same" is "-" without a twin.
inline void run_bounded_cases(const std::vector<BoundedCase> &cases) {
  ::alarm(50);
  for (const BoundedCase &c : cases) {
    const BoundedDrawing d = bounded_drawing(c.draw);
    std::string same = "-";
    if (c.twin) same = bounded_drawing(c.twin).lines == d.lines ? "same" : "differs";
    std::printf("%s | %s | %zu | %zu | %s\n", c.name.c_str(), d.warnings.c_str(), d.lines.size(), d.texts,
                same.c_str());
    std::fflush(stdout);
  }
}

// The test: runs the scenario and checks every case's line: it returned,
// gave its warnings, drew something (its texts), and drew its twin's lines.
inline void check_bounded_cases(const std::string &scenario, const std::vector<BoundedCase> &cases,
                                const std::string &dir) {
  const ProcessResult r = run_fresh(scenario, dir);
  EXPECT_EQ(r.exit_status, 0) << "the cases after the last line below did not return\n" << r.out << r.err;
  std::istringstream lines(r.out);
  std::string line;
  for (const BoundedCase &c : cases) {
    SCOPED_TRACE(c.name);
    if (!std::getline(lines, line)) {
      ADD_FAILURE() << "did not return";
      return;
    }
    std::vector<std::string> parts;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '|');) {
      f.erase(0, f.find_first_not_of(' '));
      f.erase(f.find_last_not_of(' ') + 1);
      parts.push_back(f);
    }
    ASSERT_EQ(parts.size(), 5u) << line;
    EXPECT_EQ(parts[0], c.name);
    EXPECT_EQ(parts[1], c.warnings);
    EXPECT_GT(std::stoul(parts[2]), 0u) << "nothing drawn";
    if (c.texts >= 0) {
      EXPECT_EQ(parts[3], std::to_string(c.texts));
    }
    EXPECT_EQ(parts[4], c.twin ? "same" : "-");
  }
}

}  // namespace tavtest
