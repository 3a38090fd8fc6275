// Windows Metafiles: header and records byte by byte, object handles, the
// 16-bit scale cap, the open failure, and wmf2gd (libwmf) rendering boxes
// and lines where the plot put them.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "core/internal.h"
#include "devices/device.h"
#include "fresh.h"
#include "render_support.h"
#include "support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;
using tavtest::read_file;

namespace {

// A record of the file: size in words, function, parameter words.
struct Record {
  uint32_t words = 0;
  unsigned function = 0;
  std::vector<unsigned> params;
};

unsigned le16(const std::string &b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t le32(const std::string &b, std::size_t at) { return le16(b, at) | static_cast<uint32_t>(le16(b, at + 2)) << 16; }

// The records after the 18-byte header; fails the test on a record that
// runs past the end.
std::vector<Record> records(const std::string &b) {
  std::vector<Record> out;
  for (std::size_t at = 18; at + 6 <= b.size();) {
    Record r;
    r.words = le32(b, at);
    r.function = le16(b, at + 4);
    if (r.words < 3 || at + 2 * r.words > b.size()) {
      ADD_FAILURE() << "bad record at " << at;
      break;
    }
    for (std::size_t i = 6; i < 2 * r.words; i += 2) r.params.push_back(le16(b, at + i));
    out.push_back(r);
    at += 2 * r.words;
  }
  return out;
}

class Wmf : public tavtest::TavTest {
 protected:
  std::string plot(const std::function<void()> &draw, const std::function<void()> &before = nullptr) {
    capture_stdout([&] {
      metafl("WMF");
      if (before) before();
      tavini();
      draw();
      tavfin();
    });
    const std::string b = read_file(dir_ + "/tavrin.wmf");
    std::remove((dir_ + "/tavrin.wmf").c_str());
    return b;
  }
};

TEST_F(Wmf, HeaderWindowAndSizesAfterClosing) {
  const std::string b = plot([] { xjdraw(10, 20, 3); });
  ASSERT_GE(b.size(), 18u);
  // Type 1, 9 header words, version 0x0300, size, objects, largest record.
  EXPECT_EQ(le16(b, 0), 1u);
  EXPECT_EQ(le16(b, 2), 9u);
  EXPECT_EQ(le16(b, 4), 0x0300u);
  EXPECT_EQ(le32(b, 6), b.size() / 2);
  EXPECT_EQ(le32(b, 12), 9u);
  EXPECT_EQ(le16(b, 16), 0u);
  const auto r = records(b);
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0].function, 0x0103u);
  EXPECT_EQ(r[0].params, (std::vector<unsigned>{8}));
  EXPECT_EQ(r[1].function, 0x020Bu);
  EXPECT_EQ(r[1].params, (std::vector<unsigned>{0, 0}));
  // DA4L: a frame of 16832 x 11900 twips, the extent 20 more, y first.
  EXPECT_EQ(r[2].function, 0x020Cu);
  EXPECT_EQ(r[2].params, (std::vector<unsigned>{11920, 16852}));
  // The move, then the pen's return to the origin, then the end record.
  EXPECT_EQ(r[r.size() - 3].function, 0x0214u);
  EXPECT_EQ(r[r.size() - 3].params, (std::vector<unsigned>{113, 57}));
  EXPECT_EQ(r[r.size() - 2].params, (std::vector<unsigned>{0, 0}));
  EXPECT_EQ(r.back().function, 0u);
  EXPECT_EQ(r.back().words, 3u);
  EXPECT_EQ(le16(b, 10), 1u);  // the pen of tavini's colour
}

TEST_F(Wmf, HandlesFollowTheObjectTable) {
  const std::string b = plot([] {
    qqsclr(2);
    qqsclr(2);  // an unchanged colour makes a new pen as well
    dbox(0, 0, 10, 10, 3);
    dbox(0, 0, 10, 10, 4);
    qqsclr(5);
  });
  std::vector<std::string> seen;
  for (const Record &r : records(b)) {
    if (r.function == 0x012D) seen.push_back("select " + std::to_string(r.params[0]));
    if (r.function == 0x01F0) seen.push_back("delete " + std::to_string(r.params[0]));
    if (r.function == 0x02FA) seen.push_back("pen");
    if (r.function == 0x02FC) seen.push_back("brush");
    if (r.function == 0x061D) seen.push_back("patblt");
  }
  // tavini's pen takes handle 0; each new object the lowest free one.
  const std::vector<std::string> expected = {
      "pen",   "select 0", "pen",   "select 1", "delete 0", "pen",      "select 0", "delete 1",
      "brush", "select 1", "patblt", "brush",   "select 2", "patblt",   "delete 1", "pen",
      "select 1", "delete 0"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(le16(b, 10), 3u);  // three handles in use at most
}

TEST_F(Wmf, RecordsOfBoxesPensAndLines) {
  const std::string b = plot([] {
    qqsclr(1);
    xjdraw(100, 200, 3);
    xjdraw(100, 200, 3);  // every move writes its record
    xjdraw(300, 400, 2);
    dbox(10, 20, 30, 40, 1);
  });
  const auto r = records(b);
  const float s = 1440.0f / 254.0f;
  const int32_t e = g_cycles[cy::colour_table_entries + 1];
  const unsigned rg = static_cast<unsigned>(((e >> 16) & 255) | ((e >> 8) & 255) << 8), bl = static_cast<unsigned>(e & 255);
  std::size_t i = 0;
  while (i < r.size() && !(r[i].function == 0x0209 && r[i].params == std::vector<unsigned>{rg, bl})) ++i;
  ASSERT_LT(i + 8, r.size());
  EXPECT_EQ(r[i + 1].function, 0x02FAu);
  EXPECT_EQ(r[i + 1].params, (std::vector<unsigned>{0, 1, 0, rg, bl, 0x22}));
  const unsigned y = static_cast<unsigned>(round_device(200 * s)), x = static_cast<unsigned>(round_device(100 * s));
  int moves = 0;
  for (std::size_t k = i; k < r.size(); ++k)
    if (r[k].function == 0x0214 && r[k].params == std::vector<unsigned>{y, x}) ++moves;
  EXPECT_EQ(moves, 2);
  std::size_t blt = i;
  while (blt < r.size() && r[blt].function != 0x061D) ++blt;
  ASSERT_LT(blt, r.size());
  EXPECT_EQ(r[blt - 2].function, 0x02FCu);
  EXPECT_EQ(r[blt - 2].params, (std::vector<unsigned>{0, rg, bl, 0}));
  const int x1 = round_device(10 * s), y1 = round_device(20 * s), x2 = round_device(30 * s), y2 = round_device(40 * s);
  EXPECT_EQ(r[blt].params, (std::vector<unsigned>{0x21, 0xF0, static_cast<unsigned>(y2 - y1 + 1),
                                                  static_cast<unsigned>(x2 - x1 + 1), static_cast<unsigned>(y1),
                                                  static_cast<unsigned>(x1)}));
}

TEST_F(Wmf, LargePagesStayWithinSixteenBits) {
  const std::string b = plot([] { xjdraw(1e6f, -1e6f, 3); }, [] { setpag("DA2L"); });
  const auto r = records(b);
  ASSERT_GE(r.size(), 3u);
  // The longer side at most 32747 twips, its extent 32767.
  EXPECT_EQ(r[2].params[1], 32767u);
  EXPECT_LE(r[2].params[0], 32767u);
  bool clamped = false;
  for (const Record &k : r)
    if (k.function == 0x0214 && k.params == std::vector<unsigned>{0x8000, 0x7FFF}) clamped = true;
  EXPECT_TRUE(clamped);
}

TAV_FRESH_CASE(wmf_file_cannot_be_made) {
  metafl("WMF");
  setfil("no/such/dir/x.wmf");
  tavini();
  std::puts("not reached");
}

TEST_F(Wmf, OpenFailureEndsTheProcessWithStatusOne) {
  const tavtest::ProcessResult r = tavtest::run_fresh("wmf_file_cannot_be_made", dir_);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.out.find("Open error in no/such/dir/x.wmf\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

// wmf2gd draws the boxes and lines in their colours, each corner where one
// linear map per axis puts it.
TEST_F(Wmf, Wmf2gdRendersBoxesAndColours) {
  const std::string wmf2gd = tavtest::find_tool("wmf2gd");
  const std::string pngtopnm = tavtest::find_tool("pngtopnm");
  if (wmf2gd.empty() || pngtopnm.empty()) GTEST_SKIP() << "wmf2gd or pngtopnm is not installed";
  struct Box {
    int x1, y1, x2, y2, colour;
  };
  const std::vector<Box> boxes = {{0, 0, 2969, 2099, 1}, {300, 200, 900, 700, 2}, {1500, 900, 2500, 1900, 4},
                                  {2000, 300, 2800, 600, 3}};
  std::map<int, int32_t> rgb;
  std::string b = plot([&] {
    setvlt("SMAL");
    for (const Box &k : boxes) {
      qqsclr(k.colour == 2 ? 3 : 2);  // pens and brushes interleaved
      dbox(k.x1, k.y1, k.x2, k.y2, k.colour);
      rgb[k.colour] = g_cycles[cy::colour_table_entries + k.colour];
    }
  });
  const std::string path = dir_ + "/p.wmf";
  std::FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
  tavtest::ProcessResult r =
      tavtest::run_program({wmf2gd, "-t", "png", "--maxwidth=900", "--maxheight=900", "--maxpect", "-o", "p.png", path}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  r = tavtest::run_program({"/bin/sh", "-c", pngtopnm + " p.png > p.ppm"}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const tavtest::Image img = tavtest::read_pnm(read_file(dir_ + "/p.ppm"));
  ASSERT_FALSE(img.empty());
  // The pixel box of each box's colour (the later boxes lie on the first).
  struct Found {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  std::vector<Found> found(boxes.size());
  for (int row = 0; row < img.height; ++row) {
    for (int col = 0; col < img.width; ++col) {
      const unsigned char *p = img.at(col, row);
      for (std::size_t k = 1; k < boxes.size(); ++k) {
        const int32_t e = rgb[boxes[k].colour];
        if (p[0] == ((e >> 16) & 255) && p[1] == ((e >> 8) & 255) && p[2] == (e & 255)) {
          Found &q = found[k];
          q.x0 = std::min(q.x0, col), q.y0 = std::min(q.y0, row), q.x1 = std::max(q.x1, col), q.y1 = std::max(q.y1, row);
        }
      }
    }
  }
  for (std::size_t k = 1; k < boxes.size(); ++k) ASSERT_GE(found[k].x1, 0) << "colour of box " << k << " not drawn";
  // One map per axis from boxes 1 and 2, checked on box 3.
  const double ax = (found[2].x1 - found[1].x0) / double(boxes[2].x2 - boxes[1].x1);
  const double bx = found[1].x0 - ax * boxes[1].x1;
  const double ay = (found[2].y1 - found[1].y0) / double(boxes[2].y2 - boxes[1].y1);
  const double by = found[1].y0 - ay * boxes[1].y1;
  // An anisotropic mapping without a viewport: libwmf stretches each axis
  // to its picture on its own.
  EXPECT_GT(ax, 0.0);
  EXPECT_GT(ay, 0.0);
  EXPECT_NEAR(found[3].x0, ax * boxes[3].x1 + bx, 1.5);
  EXPECT_NEAR(found[3].x1, ax * boxes[3].x2 + bx, 1.5);
  EXPECT_NEAR(found[3].y0, ay * boxes[3].y1 + by, 1.5);
  EXPECT_NEAR(found[3].y1, ay * boxes[3].y2 + by, 1.5);
}

// LibreOffice draws the file at one scale on both axes: the boxes (filled
// paths) and the lines (strokes) of its PDF lie on one uniform map of the
// plot coordinates within 0.5 pt, in their colours.
TEST_F(Wmf, LibreOfficeDrawsAtOneScale) {
  const std::string soffice = tavtest::find_tool("soffice");
  const std::string qpdf = tavtest::find_tool("qpdf");
  if (soffice.empty() || qpdf.empty()) GTEST_SKIP() << "LibreOffice or qpdf is not installed";
  struct Box {
    int x1, y1, x2, y2, colour;
  };
  const std::vector<Box> boxes = {{100, 100, 1099, 599, 2}, {1500, 800, 2499, 1899, 3}, {200, 1200, 699, 1999, 4}};
  std::map<int, std::vector<int>> rgb;
  const std::string b = plot([&] {
    setvlt("SMAL");
    for (const Box &k : boxes) {
      qqsclr(k.colour);
      dbox(k.x1, k.y1, k.x2, k.y2, k.colour);
      xjdraw(static_cast<float>(k.x1), static_cast<float>(k.y2), 3);
      xjdraw(static_cast<float>(k.x2), static_cast<float>(k.y1), 2);
      const int32_t e = g_cycles[cy::colour_table_entries + k.colour];
      rgb[k.colour] = {(e >> 16) & 255, (e >> 8) & 255, e & 255};
    }
  });
  {
    std::FILE *f = std::fopen((dir_ + "/lo.wmf").c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  tavtest::ProcessResult r = tavtest::run_program({soffice, "--headless", "-env:UserInstallation=file://" + dir_ + "/office",
                                                   "--convert-to", "pdf", "--outdir", dir_, dir_ + "/lo.wmf"},
                                                  dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  r = tavtest::run_program({qpdf, "--qdf", "--object-streams=disable", dir_ + "/lo.pdf", dir_ + "/q.pdf"}, dir_);
  ASSERT_TRUE(r.exit_status == 0 || r.exit_status == 3) << r.err;
  // Filled paths and stroked segments of the page with their colours.
  struct Shape {
    std::vector<double> xs, ys;
    std::vector<int> colour;
    bool filled;
  };
  std::vector<Shape> shapes;
  {
    std::istringstream in(read_file(dir_ + "/q.pdf"));
    std::vector<double> nums;
    std::vector<int> fill(3, 0), stroke(3, 0);
    Shape path;
    for (std::string t; in >> t;) {
      char *end = nullptr;
      const double v = std::strtod(t.c_str(), &end);
      if (end != t.c_str() && *end == '\0') {
        nums.push_back(v);
        continue;
      }
      if ((t == "rg" || t == "RG") && nums.size() >= 3) {
        std::vector<int> &c = t == "rg" ? fill : stroke;
        for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(std::lround(255 * nums[nums.size() - 3 + i]));
      } else if ((t == "m" || t == "l") && nums.size() >= 2) {
        path.xs.push_back(nums[nums.size() - 2]);
        path.ys.push_back(nums[nums.size() - 1]);
      } else if (t == "f*" || t == "f" || t == "S") {
        path.filled = t != "S";
        path.colour = path.filled ? fill : stroke;
        if (!path.xs.empty()) shapes.push_back(path);
        path = Shape();
      } else if (t == "n") {
        path = Shape();
      }
      nums.clear();
    }
  }
  // The map from the first box: x' = a x + bx, y' = cy - a y.
  const auto find = [&](const std::vector<int> &colour, bool filled) -> const Shape * {
    for (const Shape &s : shapes)
      if (s.filled == filled && s.colour == colour) return &s;
    return nullptr;
  };
  const Shape *first = find(rgb[boxes[0].colour], true);
  ASSERT_NE(first, nullptr);
  const auto [x0, x1] = std::minmax_element(first->xs.begin(), first->xs.end());
  const auto [y0, y1] = std::minmax_element(first->ys.begin(), first->ys.end());
  const double a = (*x1 - *x0) / (boxes[0].x2 - boxes[0].x1 + 1);
  const double bx = *x0 - a * boxes[0].x1, cy = *y1 + a * boxes[0].y1;
  EXPECT_NEAR(*y1 - *y0, a * (boxes[0].y2 - boxes[0].y1 + 1), 0.5);
  for (const Box &k : boxes) {
    SCOPED_TRACE(k.colour);
    const Shape *fillpath = find(rgb[k.colour], true);
    const Shape *line = find(rgb[k.colour], false);
    ASSERT_NE(fillpath, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(*std::min_element(fillpath->xs.begin(), fillpath->xs.end()), a * k.x1 + bx, 0.5);
    EXPECT_NEAR(*std::max_element(fillpath->xs.begin(), fillpath->xs.end()), a * (k.x2 + 1) + bx, 0.5);
    EXPECT_NEAR(*std::max_element(fillpath->ys.begin(), fillpath->ys.end()), cy - a * k.y1, 0.5);
    EXPECT_NEAR(*std::min_element(fillpath->ys.begin(), fillpath->ys.end()), cy - a * (k.y2 + 1), 0.5);
    ASSERT_EQ(line->xs.size(), 2u);
    EXPECT_NEAR(line->xs[0], a * k.x1 + bx, 0.5);
    EXPECT_NEAR(line->ys[0], cy - a * k.y2, 0.5);
    EXPECT_NEAR(line->xs[1], a * k.x2 + bx, 0.5);
    EXPECT_NEAR(line->ys[1], cy - a * k.y1, 0.5);
  }
}

}  // namespace
