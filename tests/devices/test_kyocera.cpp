// Kyocera printer files: golden bytes composed from the command formats, and
// a decoder that rebuilds moves, draws and pattern blocks and checks them
// against the plot coordinates.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

// Two numbers for MAP, DAP and BLK, eight for FPAT and none for PAGE, RES and EXIT.
struct Command {
  std::string name;  // MAP, DAP, FPAT, BLK, PAGE, ...
  std::vector<int> values;
};

// The commands of a file (line breaks removed), each checked against its
// grammar; the set-up commands before "UNIT D;" are left out.
std::vector<Command> decode(const std::string &text) {
  // Lines are broken between commands, and the grammar below has no newline, so the breaks are
  // dropped first.
  std::string all;
  for (char c : text)
    if (c != '\n') all += c;
  const std::size_t start = all.find("UNIT D;");
  EXPECT_NE(start, std::string::npos);
  std::vector<Command> out;
  // Each number is four characters wide as %4d writes it, three spaces, digits or minus signs and
  // then a digit, so -999 and 9999 are the extremes; BLK sizes allow no minus, FPAT carries eight
  // numbers and its own trailing space, and a lone space matches as a separator.
  const std::regex command("(MAP|DAP) ([ \\d-]{3}\\d),([ \\d-]{3}\\d);|FPAT((?: *\\d+,){7} *\\d+); "
                           "|BLK ([ \\d]{3}\\d),([ \\d]{3}\\d);|(PAGE);|(RES);|(EXIT);| ");
  // Decoding begins after the seven characters of UNIT D;.
  std::size_t pos = start + 7;
  while (pos < all.size()) {
    std::smatch m;
    const std::string rest = all.substr(pos);
    // match_continuous anchors the match at pos, so any text outside the grammar stops decoding
    // with a failure rather than being skipped.
    if (!std::regex_search(rest, m, command, std::regex_constants::match_continuous)) {
      ADD_FAILURE() << "bad command at " << pos << ": " << rest.substr(0, 40);
      break;
    }
    Command c;
    if (m[1].matched) {
      c.name = m[1];
      c.values = {std::stoi(m[2]), std::stoi(m[3])};
    } else if (m[4].matched) {
      c.name = "FPAT";
      std::string list = m[4];
      for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = list.find(',', at);
        // For the last number comma is npos and substr runs to the end of the list; stoi skips the
        // leading spaces.
        c.values.push_back(std::stoi(list.substr(at, comma - at)));
        at = comma == std::string::npos ? list.size() : comma + 1;
      }
    } else if (m[5].matched) {
      c.name = "BLK";
      c.values = {std::stoi(m[5]), std::stoi(m[6])};
    } else {
      // Groups 7 to 9 are PAGE, RES and EXIT; a separator space matches none of them and leaves
      // the name empty, so it is not kept.
      for (int g = 7; g <= 9; ++g)
        if (m[g].matched) c.name = m[g];
    }
    if (!c.name.empty()) out.push_back(c);
    pos += static_cast<std::size_t>(m.length(0));
  }
  return out;
}

class Kyocera : public tavtest::TavTest {
 protected:
  // Plots with the KYOC device, the hook running before tavini, and removes tavrin.kyo after
  // reading it, so no file stays behind for a later plot.
  std::string plot(const std::function<void()> &draw, const std::function<void()> &before = nullptr) {
    capture_stdout([&] {
      metafl("KYOC");
      if (before) before();
      tavini();
      draw();
      tavfin();
    });
    const std::string text = read_file(dir_ + "/tavrin.kyo");
    std::remove((dir_ + "/tavrin.kyo").c_str());
    return text;
  }
};

TEST_F(Kyocera, GoldenPageSetUpPointsBoxAndEnd) {
  const std::string text = plot([] {
    qqsclr(5);  // colours write nothing
    xjdraw(0, 0, 3);
    xjdraw(2969, 2099, 2);
    dbox(100, 200, 300, 400, 9);
    newpag();
  });
  // DA4L: min(3390 / 2969, 2362 / 2099) dots per plot unit.
  const float s = std::min(3390.0f / 2969.0f, 2362.0f / 2099.0f);
  char box[128];
  // A box is a move to its corner, a fill pattern and a block of its width and height in dots,
  // each end dot included; colour 9 gives the solid pattern of eight 255s.
  std::snprintf(box, sizeof box, "MAP %4d,%4d; FPAT 255,255,255,255,255,255,255,255; BLK %4d,%4d;",
                round_device(100 * s), round_device(200 * s), round_device(300 * s) - round_device(100 * s) + 1,
                round_device(400 * s) - round_device(200 * s) + 1);
  char far[32];
  std::snprintf(far, sizeof far, "DAP %4d,%4d;", round_device(2969 * s), round_device(2099 * s));
  // The header and the first move and draw fill exactly 80 characters, so the box begins the
  // second line.
  const std::string line1 = std::string("!R! UNIT C;SPO L;SLM 0;SRM 28.7;STM 0;SBM 20;UNIT D;MAP    0,   0;") + far;
  ASSERT_EQ(line1.size(), 80u);
  // A line holds whole items of at most 80 characters.
  EXPECT_EQ(text, line1 + "\n" + box + "PAGE;\nRES;EXIT;\n");
}

TEST_F(Kyocera, PortraitPageAndPatternsByColour) {
  const std::string text = plot(
      [] {
        xjdraw(2099, 0, 3);
        dbox(0, 0, 10, 10, 10);  // pattern 0: nothing
        dbox(0, 0, 10, 10, 0);
        dbox(0, 0, 10, 10, 13);  // pattern 3
      },
      [] { setpag("DA4P"); });
  // The portrait page sets orientation P and swaps the right and bottom margins of the landscape
  // header.
  EXPECT_EQ(text.substr(0, 52), "!R! UNIT C;SPO P;SLM 0;SRM 20;STM 0;SBM 28.7;UNIT D;");
  const auto commands = decode(text);
  // Colours 10 and 0 add no command, so the six are the first move, the MAP, FPAT and BLK of
  // colour 13's box, then RES and EXIT.
  ASSERT_EQ(commands.size(), 6u);
  // 2362 dots across the portrait A4 page.
  EXPECT_EQ(commands[0].name, "MAP");
  // For DA4P the scale is min(2362 / 2099, 3390 / 2969), which is 2362 / 2099, so x = 2099 lands
  // on dot 2362.
  EXPECT_EQ(commands[0].values, (std::vector<int>{2362, 0}));
  EXPECT_EQ(commands[2].name, "FPAT");
  EXPECT_EQ(commands[2].values, (std::vector<int>{128, 0, 0, 32, 0, 0, 4, 0}));
}

TEST_F(Kyocera, DecoderRebuildsThePlot) {
  struct Step {
    float x, y;
    int pen;
  };
  std::vector<Step> steps;
  for (int i = 0; i < 200; ++i)
    steps.push_back({static_cast<float>((i * 37) % 2969), static_cast<float>((i * 53) % 2099), i % 4 == 0 ? 3 : 2});
  float s = 0.0f;
  const std::string text = plot([&] {
    // The scale is read inside the drawing, after tavini, and kept as a float so the expected dots
    // are rounded like the device's.
    s = g_xvray[xv::device_scale_factor];
    for (const Step &p : steps) xjdraw(p.x, p.y, p.pen);
    dbox(10, 20, 30, 40, 7);
    xjdraw(-5000, 50000, 3);  // off the page: clamped, separators kept
  });
  const auto commands = decode(text);
  // One command per step, MAP, FPAT and BLK for the box, one MAP for the clamped move, then RES
  // and EXIT.
  ASSERT_EQ(commands.size(), steps.size() + 3 + 1 + 2);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(commands[i].name, steps[i].pen == 3 ? "MAP" : "DAP");
    EXPECT_EQ(commands[i].values, (std::vector<int>{round_device(steps[i].x * s), round_device(steps[i].y * s)}));
  }
  const std::size_t b = steps.size();
  EXPECT_EQ(commands[b].name, "MAP");
  EXPECT_EQ(commands[b + 1].values, (std::vector<int>{170, 0, 85, 0, 170, 0, 85, 0}));
  EXPECT_EQ(commands[b + 2].name, "BLK");
  EXPECT_EQ(commands[b + 2].values[0], round_device(30 * s) - round_device(10 * s) + 1);
  // The move far off the page is clamped to the widest values the four-character fields hold.
  EXPECT_EQ(commands[b + 3].values, (std::vector<int>{-999, 9999}));
  EXPECT_EQ(commands[b + 4].name, "RES");
}

TEST_F(Kyocera, BoxFlushesTheLinesDrawnBeforeIt) {
  const std::string text = plot([] {
    line(0, 0, 100, 0);
    dbox(0, 0, 10, 10, 9);
  });
  const auto commands = decode(text);
  ASSERT_GE(commands.size(), 3u);
  // The line's MAP and DAP come before the box's MAP: the line is written out before the box.
  EXPECT_EQ(commands[0].name, "MAP");
  EXPECT_EQ(commands[1].name, "DAP");
  EXPECT_EQ(commands[2].name, "MAP");
  EXPECT_EQ(commands[3].name, "FPAT");
}

}  // namespace
