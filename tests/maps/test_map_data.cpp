// The readers of the map outline files on fixtures written here into the
// "map" folder of a private installation directory: polyline markers and
// end marks, polygon codes and selections, Antarctica's pole closure, GSHHS
// records and levels, wrap passes, and missing or damaged files. Drawing is
// read back through the draw recorder on plain (CYLI) maps, where plot
// coordinates are linear in longitude and latitude.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "fresh.h"
#include "fuzz/map_files_input.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

using GeoPoint = std::pair<double, double>;
using Line = std::vector<GeoPoint>;

void put_words(std::ofstream &out, const std::vector<int32_t> &words) {
  for (const int32_t w : words) {
    const uint32_t u = static_cast<uint32_t>(w);
    const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                       static_cast<char>(u)};
    out.write(b, 4);
  }
}

// The two words of a point of the library's own files.
std::vector<int32_t> pt(double lon, double lat) {
  return {static_cast<int32_t>(std::lround((lon + 180) * 1000)), static_cast<int32_t>(std::lround((lat + 90) * 1000))};
}

std::vector<int32_t> join(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class MapData : public AxisTest {
 protected:
  void SetUp() override {
    AxisTest::SetUp();
    std::filesystem::create_directories(tavrin_dir_ + "/map");
    open_map(-180, 180, -90, 90);
  }
  // A plain map of 5 plot units to the degree, lower left corner (100, 1000).
  void open_map(float xa, float xe, float ya, float ye) {
    if (getlev() == 2) endgrf();
    nograf();
    axspos(100, 1000);
    axslen(static_cast<int>(5 * (xe - xa)) + 1, static_cast<int>(5 * (ye - ya)) + 1);
    projct("CYLI");
    grafmp(xa, xe, xa, 30, ya, ye, ya, 30);
    ASSERT_EQ(getlev(), 2);
    xa_ = xa;
    ya_ = ya;
    drawn_segments();
  }
  void write(const std::string &name, const std::vector<int32_t> &words) {
    std::ofstream out(tavrin_dir_ + "/map/" + name, std::ios::binary);
    put_words(out, words);
  }
  // The polylines drawn since the last call, in degrees.
  std::vector<Line> lines() {
    qqstrk();
    std::vector<Line> out;
    for (const auto &p : points_) {
      const GeoPoint q{xa_ + (p.x - 100) / 5.0, ya_ + (1000 - p.y) / 5.0};
      // A move to where the line stands continues it (the pipeline
      // hands long polylines over in parts).
      const bool same = !out.empty() && std::fabs(out.back().back().first - q.first) < 1e-4 &&
                        std::fabs(out.back().back().second - q.second) < 1e-4;
      if ((p.pen == 3 && !same) || out.empty()) {
        out.push_back({q});
      } else if (p.pen != 3) {
        out.back().push_back(q);
      }
    }
    points_.clear();
    std::vector<Line> drawn;
    for (auto &l : out) {
      if (l.size() >= 2) drawn.push_back(l);
    }
    return drawn;
  }
  float xa_ = 0, ya_ = 0;
};

// tol: degrees (a line cut at the axis clipping window ends up to one plot
// unit, 0.2 degrees, inside the axis).
bool same_line(const Line &got, const Line &expected, double tol = 0.01) {
  if (got.size() != expected.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (std::fabs(got[i].first - expected[i].first) > tol || std::fabs(got[i].second - expected[i].second) > tol)
      return false;
  }
  return true;
}

std::string describe(const std::vector<Line> &ls) {
  std::string s;
  for (const Line &l : ls) {
    s += "[";
    for (const GeoPoint &p : l) s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    s += "]\n";
  }
  return s;
}

// Markers apply to the pair before them; a plain pair after a pair is drawn
// in the current mode; the file need not be padded.
TEST_F(MapData, PolylineMarkers) {
  write("bdta5.dat", join({pt(10, 20), {-3000}, pt(11, 21), {-2000}, pt(12, 20), pt(20, 30), {-3000}, pt(21, 31),
                           {-2000}, {-9000}}));
  map("EURO", "COAS");
  const auto got = lines();
  ASSERT_EQ(got.size(), 2u) << describe(got);
  EXPECT_TRUE(same_line(got[0], Line{{10, 20}, {11, 21}, {12, 20}})) << describe({got[0]});
  EXPECT_TRUE(same_line(got[1], Line{{20, 30}, {21, 31}})) << describe({got[1]});
}

// -9000 in place of a longitude ends the data; a file of 23 words without
// an end mark is read to its last word (unknown negative words skipped).
TEST_F(MapData, PolylineEnds) {
  write("bdta4.dat", join({pt(0, 0), {-3000}, pt(1, 1), {-2000}, {-9000}, pt(5, 5), {-2000}, pt(6, 6)}));
  map("AUST", "COAS");
  auto got = lines();
  ASSERT_EQ(got.size(), 1u) << describe(got);
  EXPECT_TRUE(same_line(got[0], Line{{0, 0}, {1, 1}})) << describe({got[0]});

  std::vector<int32_t> words = join({pt(0, 0), {-3000}, pt(1, 0), {-2000}, {-5}});
  for (int i = 2; i <= 9; ++i) words = join({words, pt(i, i % 2)});
  ASSERT_EQ(words.size(), 23u);
  write("bdta4.dat", words);
  map("AUST", "COAS");
  got = lines();
  ASSERT_EQ(got.size(), 1u) << describe(got);
  ASSERT_EQ(got[0].size(), 10u) << describe(got);
  EXPECT_NEAR(got[0].back().first, 9, 0.01);
  EXPECT_NEAR(got[0].back().second, 1, 0.01);
}

// map: which files each continent and keyword reads.
TEST_F(MapData, MapReadsTheFilesOfItsContinent) {
  for (int n = 3; n <= 15; ++n) write("bdta" + std::to_string(n) + ".dat", join({pt(n, 0), {-3000}, pt(n, 1), {-2000}, {-9000}}));
  write("bdta2.dat", join({pt(2, 0), {-3000}, pt(2, 1), {-2000}, {-9000}}));
  const auto files = [&](const char *c, const char *w) {
    map(c, w);
    std::vector<int> out;
    for (const Line &l : lines()) out.push_back(static_cast<int>(std::lround(l[0].first)));
    return out;
  };
  EXPECT_EQ(files("ALL", "ALL"), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(files("ALL", "COAS"), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(files("ASIA", "ALL"), (std::vector<int>{3}));
  EXPECT_EQ(files("ASIA", "POLI"), (std::vector<int>{15}));
  EXPECT_EQ(files("AUST", "ALL"), (std::vector<int>{4, 10}));
  EXPECT_EQ(files("EURO", "POLI"), (std::vector<int>{11}));
  EXPECT_EQ(files("NORT", "ALL"), (std::vector<int>{6, 12}));
  EXPECT_EQ(files("SOUT", "ALL"), (std::vector<int>{7, 14}));
  EXPECT_EQ(files("AFRI", "ALL"), (std::vector<int>{8, 13}));
  EXPECT_EQ(files("ANTA", "ALL"), (std::vector<int>{9}));
  const std::string out = capture_stdout([&] { EXPECT_TRUE(files("EURA", "ALL").empty()); });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
}

// Wrap passes: a range reaching past -180 draws every line twice, and one
// reaching below the south pole adds a mirrored pass.
TEST_F(MapData, WrapPasses) {
  // A line across 90 E: both passes show part of it.
  write("bdta6.dat", join({pt(80, 20), {-3000}, pt(100, 20), {-2000}, {-9000}}));
  open_map(-270, 90, -90, 90);
  map("NORT", "COAS");
  auto got = lines();
  ASSERT_EQ(got.size(), 2u) << describe(got);
  EXPECT_TRUE(same_line(got[0], Line{{-270, 20}, {-260, 20}}, 0.21)) << describe({got[0]});
  EXPECT_TRUE(same_line(got[1], Line{{80, 20}, {90, 20}}, 0.21)) << describe({got[1]});

  write("bdta6.dat", join({pt(10, -80), {-3000}, pt(30, -70), {-2000}, {-9000}}));
  open_map(-180, 180, -150, 30);
  map("NORT", "COAS");
  got = lines();
  ASSERT_EQ(got.size(), 2u) << describe(got);
  EXPECT_TRUE(same_line(got[0], Line{{10, -100}, {30, -110}})) << describe({got[0]});
  EXPECT_TRUE(same_line(got[1], Line{{10, -80}, {30, -70}})) << describe({got[1]});
}

// Polygon files: codes, separators of any negative value, -1000 ignored,
// selections and the early stop at a code above the selection.
TEST_F(MapData, PolygonSelections) {
  write("bdta1.dat",
        join({{1000, -1}, pt(0, 0), pt(1, 0), pt(1, 1), {3000, -5}, pt(10, 0), {-1000}, pt(11, 0), pt(11, 1),
              {5000, -1}, pt(20, 0), pt(21, 0), pt(21, 1), {8000, -1}, pt(30, 0), pt(31, 0), pt(31, 1),
              // A damaged tail: a separator without a code.
              {-1}, pt(40, 0), pt(41, 0), pt(41, 1), {-9000}}));
  g_ivray[iv::area_outline_on] = 1;
  const auto firsts = [&](const char *part) {
    std::string out = capture_stdout([&] { shdmap(part); });
    std::vector<int> xs;
    for (const Line &l : lines()) {
      EXPECT_EQ(l.size(), 4u) << part << describe({l});
      EXPECT_NEAR(l.back().first, l[0].first, 0.01) << part;
      EXPECT_NEAR(l.back().second, l[0].second, 0.01) << part;
      xs.push_back(static_cast<int>(std::lround(l[0].first)));
    }
    return std::make_pair(xs, out.find("read error") != std::string::npos);
  };
  EXPECT_EQ(firsts("ALL"), std::make_pair(std::vector<int>{0, 10, 20, 30}, true));
  EXPECT_EQ(firsts("EURA"), std::make_pair(std::vector<int>{10, 20}, false));
  EXPECT_EQ(firsts("EURO"), std::make_pair(std::vector<int>{10, 20}, false));
  EXPECT_EQ(firsts("LAKE"), std::make_pair(std::vector<int>{30}, true));
  EXPECT_EQ(firsts("ANTA"), std::make_pair(std::vector<int>{0}, false));
}

// Antarctica (code 1) of more than 500 points is outlined without its last
// two points (the closure along the pole) and not closed; a smaller one is.
TEST_F(MapData, AntarcticaClosure) {
  for (const int n : {2501, 501, 500}) {
    std::vector<int32_t> words = {1000, -1};
    for (int i = 0; i < n - 2; ++i) words = join({words, pt(-170 + 340.0 * i / (n - 3), -70 - (i % 7))});
    words = join({words, pt(170, -90), pt(-170, -90), {-9000}});
    write("bdta1.dat", words);
    open_map(-180, 180, -90, 0);
    g_ivray[iv::area_outline_on] = 1;
    shdmap("ANTA");
    const auto got = lines();
    // A closed outline runs along the pole on the bottom edge, where the
    // clipping cuts it into two lines.
    ASSERT_EQ(got.size(), n > 500 ? 1u : 2u) << n;
    const Line &l = got[0];
    EXPECT_NEAR(l[0].first, -170, 0.01) << n;
    if (n > 500) {
      EXPECT_EQ(l.size(), static_cast<std::size_t>(n - 2)) << n;
      EXPECT_NEAR(l.back().first, 170, 0.01) << n;
      for (const GeoPoint &p : l) EXPECT_GT(p.second, -80) << n;
    } else {
      EXPECT_EQ(l.size(), static_cast<std::size_t>(n - 1)) << n;
      EXPECT_LT(l.back().second, -89) << n;
      EXPECT_NEAR(got[1].back().first, -170, 0.01) << n;
      EXPECT_NEAR(got[1].back().second, -70, 0.01) << n;
    }
  }
}

// The GSHHS reader: levels, n = 0, the 15 degree break, a truncated last
// record, and a record of an unknown level (a foreign header).
TEST_F(MapData, GshhsRecords) {
  const auto record = [](int id, int level, const std::vector<std::pair<double, double>> &p) {
    std::vector<int32_t> w = {id, static_cast<int32_t>(p.size()), level, 0, 0, 0, 0, 0, 0};
    for (const auto &q : p) {
      w.push_back(static_cast<int32_t>(std::lround(q.first * 1e6)));
      w.push_back(static_cast<int32_t>(std::lround(q.second * 1e6)));
    }
    return w;
  };
  const std::vector<int32_t> square = record(0, 1, {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}});
  const std::vector<int32_t> lake = record(1, 2, {{12, 12}, {14, 12}, {14, 14}, {12, 12}});
  const std::vector<int32_t> empty = {2, 0, 1, 0, 0, 0, 0, 0, 0};
  // 179 -> 181 (that is -179): broken there.
  const std::vector<int32_t> dateline = record(3, 1, {{170, 50}, {179, 50}, {181, 50}, {190, 50}});
  std::vector<int32_t> truncated = record(4, 1, {{0, 0}, {5, 5}, {6, 6}});
  truncated.resize(truncated.size() - 1);
  write("gshhs_l.b", join({square, lake, empty, dateline, truncated}));
  mapbas("GSHL");
  const auto run = [&](const char *level) {
    maplev(level);
    std::string out = capture_stdout([] { world(); });
    return std::make_pair(lines(), out);
  };
  auto [all, out] = run("ALL");
  ASSERT_EQ(all.size(), 5u) << describe(all);
  EXPECT_TRUE(same_line(all[0], Line{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}})) << describe({all[0]});
  EXPECT_TRUE(same_line(all[1], Line{{12, 12}, {14, 12}, {14, 14}, {12, 12}})) << describe({all[1]});
  EXPECT_TRUE(same_line(all[2], Line{{170, 50}, {179, 50}})) << describe({all[2]});
  EXPECT_TRUE(same_line(all[3], Line{{-179, 50}, {-170, 50}})) << describe({all[3]});
  EXPECT_TRUE(same_line(all[4], Line{{0, 0}, {5, 5}})) << describe({all[4]});
  EXPECT_NE(out.find("Warning 101: read error"), std::string::npos) << out;
  auto [land, out1] = run("LAND");
  EXPECT_EQ(land.size(), 4u) << describe(land);
  auto [lakes, out2] = run("LAKE");
  ASSERT_EQ(lakes.size(), 1u) << describe(lakes);
  EXPECT_TRUE(same_line(lakes[0], Line{{12, 12}, {14, 12}, {14, 14}, {12, 12}})) << describe({lakes[0]});

  // A current 44-byte header puts other words where the level stands.
  std::vector<int32_t> foreign = {0, 3, 0x01020304, 0, 0, 0, 0, 0, 0, 0, 0};
  foreign = join({foreign, {0, 0, 1000000, 0, 1000000, 1000000}});
  write("gshhs_l.b", foreign);
  auto [none, out3] = run("ALL");
  EXPECT_TRUE(none.empty()) << describe(none);
  EXPECT_NE(out3.find("read error"), std::string::npos) << out3;
  // A record claiming a huge n is streamed to the end of the file.
  write("gshhs_l.b", join({{0, 2000000000, 1, 0, 0, 0, 0, 0, 0}, pt(1, 1), pt(2, 2)}));
  auto [huge, out4] = run("ALL");
  EXPECT_EQ(huge.size(), 1u);
  EXPECT_NE(out4.find("read error"), std::string::npos) << out4;
}

// world from GSHHS on polar azimuthal maps: a parallel just inside the
// disc is drawn whole, one just outside it not at all (long lines do not
// project the points far outside the disc).
TEST_F(MapData, GshhsOnPolarDiscs) {
  const auto parallel = [](int id, double lat) {
    std::vector<int32_t> w = {id, 37, 1, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k <= 36; ++k) {
      const double lon = -180 + 10 * k;
      w.push_back(static_cast<int32_t>(std::lround((lon < 0 ? lon + 360 : lon) * 1e6)));
      w.push_back(static_cast<int32_t>(std::lround(lat * 1e6)));
    }
    return w;
  };
  write("gshhs_l.b", join({parallel(0, 2), parallel(1, -2), parallel(2, 60), parallel(3, -60)}));
  mapbas("GSHL");
  for (const float pole : {90.0f, -90.0f}) {
    SCOPED_TRACE(pole);
    endgrf();
    nograf();
    projct("STER");
    mappol(0, pole);
    grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
    qqstrk();
    points_.clear();
    world();
    qqstrk();
    const double cx = g_xvray[xv::clip_circle], cy = g_xvray[xv::clip_circle + 1];
    int segments = 0;
    double nearest = 1e9, farthest = 0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
      if (points_[i].pen != 2) continue;
      ++segments;
      const double d = std::hypot(points_[i].x - cx, points_[i].y - cy);
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
    }
    // Two parallels of 36 steps each, 2 and 60 degrees from the equator on
    // the side of the pole.
    EXPECT_GE(segments, 70);  // -180 is stored as 180: a break after the first point
    EXPECT_LE(segments, 80);
    EXPECT_LT(farthest, g_xvray[xv::clip_circle + 2]);
    EXPECT_GT(farthest, 0.9 * g_xvray[xv::clip_circle + 2]);
    EXPECT_LT(nearest, 0.3 * g_xvray[xv::clip_circle + 2]);
  }
}

// shdeur: each listed country in its own pattern and colour with a legend
// entry; colour and pattern restored afterwards.
TEST_F(MapData, EuropeanCountries) {
  write("bdta2.dat", join({{1000, -1}, pt(10, 50), pt(11, 50), pt(11, 51), {2000, -1}, pt(12, 50), pt(13, 50),
                           pt(13, 51), {32000, -1}, pt(0, 52), pt(1, 52), pt(1, 53), {-9000}}));
  g_ivray[iv::area_outline_on] = 1;
  const int colour = g_ivray[iv::current_colour];
  const int codes[] = {32, 1}, patterns[] = {0, 0}, colours[] = {50, 60};
  shdeur(codes, patterns, colours, 2);
  qqstrk();
  std::vector<int> seen;
  for (const auto &p : points_) {
    if (p.pen == 2 && (seen.empty() || seen.back() != p.colour)) seen.push_back(p.colour);
  }
  EXPECT_EQ(seen, (std::vector<int>{60, 50}));
  const auto got = lines();
  ASSERT_EQ(got.size(), 2u) << describe(got);
  EXPECT_NEAR(got[0][0].first, 10, 0.01);
  EXPECT_NEAR(got[1][0].first, 0, 0.01);
  EXPECT_EQ(g_ivray[iv::current_colour], colour);
  EXPECT_EQ(g_ivray[iv::legend_curve_count], 2);
  EXPECT_EQ(g_legend.legend_colours[0], 50);
  EXPECT_EQ(g_legend.legend_colours[1], 60);
  const std::string out = capture_stdout([&] {
    const int bad[] = {33};
    shdeur(bad, patterns, colours, 1);
  });
  EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
}

// A missing file: one open-error line with the full path; the clipping
// window, colour and pattern are restored.
TEST_F(MapData, MissingFiles) {
  const std::vector<int32_t> before(&g_ivray[iv::clip_window], &g_ivray[iv::clip_window] + 4);
  const int colour = g_ivray[iv::current_colour];
  std::string out = capture_stdout([] { map("AFRI", "COAS"); });
  EXPECT_NE(out.find("Open error in " + tavrin_dir_ + "/map/bdta8.dat"), std::string::npos) << out;
  out = capture_stdout([] { shdmap("ALL"); });
  EXPECT_NE(out.find(tavrin_dir_ + "/map/bdta1.dat"), std::string::npos) << out;
  const int c[] = {1}, p[] = {16}, k[] = {70};
  out = capture_stdout([&] { shdeur(c, p, k, 1); });
  EXPECT_NE(out.find(tavrin_dir_ + "/map/bdta2.dat"), std::string::npos) << out;
  mapbas("GSHI");
  out = capture_stdout([] { world(); });
  EXPECT_NE(out.find(tavrin_dir_ + "/map/gshhs_i.b"), std::string::npos) << out;
  EXPECT_EQ(std::vector<int32_t>(&g_ivray[iv::clip_window], &g_ivray[iv::clip_window] + 4), before);
  EXPECT_EQ(g_ivray[iv::circular_clipping], 0);
  EXPECT_EQ(g_ivray[iv::current_colour], colour);
  EXPECT_TRUE(lines().empty());
}

TAV_FRESH_CASE(map_with_long_installation_path) {
  const std::string long_dir = std::string(200, 'd');
  setenv("TAVRIN", long_dir.c_str(), 1);
  metafl("TAVM");
  tavini();
  projct("CYLI");
  grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
  map("ALL", "COAS");
  unsetenv("TAVRIN");
  world();
  endgrf();
  tavfin();
}

// A 200-character TAVRIN and an unset TAVRIN: open-error lines with the
// full paths, no overflow.
TEST_F(MapData, LongAndUnsetInstallationDirectory) {
  const ProcessResult r = run_fresh("map_with_long_installation_path", dir_);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(std::string(200, 'd') + "/map/bdta3.dat"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/usr/local/tavrin/map/bdta1.dat"), std::string::npos) << r.out;
}

// The shipped data through the readers: every file opens and draws.
TEST_F(MapData, ShippedDataDraws) {
  install_map_data(tavrin_dir_);
  std::string out = capture_stdout([] {
    map("ALL", "ALL");
    g_ivray[iv::area_outline_on] = 1;
    shdmap("ALL");
    const int c[] = {1, 32}, p[] = {16, 16}, k[] = {50, 60};
    shdeur(c, p, k, 2);
    world();
    mapbas("GSHL");
    world();
  });
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  EXPECT_GT(lines().size(), 1000u);
}

// The independent reader of tests/tools/check_map_data.py on the shipped
// files.
TEST_F(MapData, ShippedFilesPassTheIndependentReader) {
  const ProcessResult r = run_program(
      {"/usr/bin/env", "python3", std::string(TAV_SOURCE_DIR) + "/tests/tools/check_map_data.py",
       std::string(TAV_SOURCE_DIR) + "/data/map"},
      dir_);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("0 problems"), std::string::npos) << r.out;
}

// The seed and regression inputs of fuzz_map_files: cut-down shipped files
// and damaged ones under every routine that reads them, each of which
// leaves the clipping window, colour and pattern as it found them.
class MapFuzzCorpus : public TavTest {};

TEST_F(MapFuzzCorpus, InputsRunCleanly) {
  const std::filesystem::path corpus = std::filesystem::path(TAV_SOURCE_DIR) / "tests/fuzz/map_corpus";
  int inputs = 0;
  for (const auto &entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = read_file(entry.path().string());
    std::string fault;
    capture_stdout([&] { fault = map_files_input::run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()); });
    EXPECT_EQ(fault, "") << entry.path().filename();
    ++inputs;
  }
  EXPECT_GE(inputs, 12);
}

}  // namespace
