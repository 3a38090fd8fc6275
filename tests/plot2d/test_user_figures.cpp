// Figures in user coordinates against the plot-coordinate figures they hand
// over to (the recorded strokes are the same), their checks, and sectors:
// the polygon's points, the PostScript and Kyocera records, and one sector
// rendered by ghostscript from PostScript and by the raster device.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "axis_support.h"
#include "core/internal.h"
#include "plot2d/sectors.h"
#include "render_support.h"
#include "tavrin.h"

using namespace tav;
using tavtest::capture_stdout;

namespace {

class UserFigures : public tavtest::AxisTest {
 protected:
  // X: 0..100 over 1000 plot units (10 per user unit), Y: 0..1000 over 1000
  // (1 per user unit), from (200, 1300); or logarithmic axes.
  void open(bool log = false) {
    capture_stdout([&] {
      nograf();
      grace(300);
      axspos(200, 1300);
      axslen(1001, 1001);
      if (log) {
        axsscl("LOG", "XY");
        graf(0, 2, 0, 1, 0, 3, 0, 1);
      } else {
        graf(0, 100, 0, 10, 0, 1000, 0, 100);
      }
    });
    ASSERT_EQ(getlev(), 2);
    recorded();
  }
  static bool same(const std::vector<Point> &a, const std::vector<Point> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].pen != b[i].pen) return false;
    }
    return true;
  }
};

// Each rl routine records the strokes of its plot-coordinate figure at the
// converted points, with sizes measured along the axes.
TEST_F(UserFigures, StrokesOfThePlotCoordinateFigures) {
  open();
  struct Case {
    const char *name;
    std::function<void()> rl, plot;
  };
  // User (x, y) is the plot point (200 + 10 x, 1300 - y).
  const float ax[3] = {10, 50, 30}, ay[3] = {100, 200, 600};
  const int px[3] = {300, 700, 500}, py[3] = {1200, 1100, 700};
  const Case cases[] = {
      {"rline", [] { rline(10, 100, 50, 600); }, [] { lineqq(300, 1200, 700, 700); }},
      {"rlcirc", [] { rlcirc(50, 500, 20); }, [] { circle(700, 800, 200); }},
      {"rlell", [] { rlell(50, 500, 20, 300); }, [] { ellips(700, 800, 200, 300); }},
      {"rlarc", [] { rlarc(50, 500, 20, 300, 10, 200, 30); }, [] { arcell(700, 800, 200, 300, 10, 200, 30); }},
      {"rlpie", [] { rlpie(50, 500, 20, 30, 120); }, [] { pie(700, 800, 200, 30, 120); }},
      {"rlrec", [] { rlrec(10, 500, 30, 250); }, [] { rectan(300, 800, 300, 250); }},
      {"rlrec up", [] { rlrec(10, 500, 30, -250); }, [] { rectan(300, 800, 300, -250); }},
      {"rlrec -9.7", [] { rlrec(10, 500, -0.97f, 250); }, [] { rectan(300, 800, -10, 250); }},
      {"rlrnd", [] { rlrnd(10, 500, 30, 250, 5); }, [] { rndrec(300, 800, 300, 250, 5); }},
      {"rlvec", [] { rlvec(10, 100, 50, 600, 1421); }, [] { vector(300, 1200, 700, 700, 1421); }},
      {"rlsymb", [] { rlsymb(3, 50, 500); }, [] { symbol(3, 700, 800); }},
      {"rlarea", [&] { rlarea(ax, ay, 3); }, [&] { areaf(px, py, 3); }},
      {"rlmess", [] { rlmess("Abc", 50, 500); }, [] { messag("Abc", 700, 800); }},
      {"rlmess continued", [] {
         rlmess("Abc", 50, 500);
         rlmess("de", 999, 999);
       },
       [] {
         messag("Abc", 700, 800);
         messag("de", 999, 999);
       }},
      {"rlnumb", [] { rlnumb(3.25f, 2, 50, 500); }, [] { number(3.25f, 2, 700, 800); }},
      {"field", [] {
         const float x1[2] = {10, 20}, y1[2] = {100, 200}, x2[2] = {50, 60}, y2[2] = {600, 700};
         field(x1, y1, x2, y2, 2, 1421);
       },
       [] {
         vector(300, 1200, 700, 700, 1421);
         vector(400, 1100, 800, 600, 1421);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = capture_stdout(c.rl);
    EXPECT_EQ(out, "");
    const auto rl = recorded();
    capture_stdout(c.plot);
    g_ivray[iv::plot_level] = 2;
    const auto plot = recorded();
    EXPECT_FALSE(rl.empty());
    EXPECT_TRUE(same(rl, plot)) << rl.size() << " against " << plot.size() << " points";
  }
}

// A circle stays a circle on unequal scalings: its radius is measured along
// X only.
TEST_F(UserFigures, CircleOnUnequalScalingsIsRound) {
  open();
  rlcirc(50, 500, 20);
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const Point &p : recorded()) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  EXPECT_NEAR(x1 - x0, 400.0f, 1.0f);
  EXPECT_NEAR(y1 - y0, 400.0f, 1.0f);
}

TEST_F(UserFigures, RefusalsDrawNothing) {
  open();
  const float x[2001] = {}, y[2001] = {};
  struct Case {
    const char *name;
    std::function<void()> call;
    const char *warning;
  };
  const Case cases[] = {
      {"rlarea 1", [&] { rlarea(x, y, 1); }, " <<<< Warning   2: Incorrect parameter in rlarea!   (   1)\n"},
      {"rlarea 2001", [&] { rlarea(x, y, 2001); }, " <<<< Warning   2: Incorrect parameter in rlarea!   (2001)\n"},
      {"rlsymb 22", [] { rlsymb(22, 50, 500); }, " <<<< Warning   2: Incorrect parameter in rlsymb!   (  22)\n"},
      {"rlsymb -1", [] { rlsymb(-1, 50, 500); }, " <<<< Warning   2: Incorrect parameter in rlsymb!   (  -1)\n"},
      {"field 0", [] { field(nullptr, nullptr, nullptr, nullptr, 0, 0); }, " <<<< Warning   2: Incorrect parameter in field!\n"},
      {"rlcirc NaN", [] { rlcirc(NAN, 500, 20); }, ""},
      {"rlcirc inf radius", [] { rlcirc(50, 500, INFINITY); }, ""},
      {"rlrec NaN", [] { rlrec(10, 500, NAN, 250); }, ""},
      {"rline NaN", [] { rline(10, 100, NAN, 600); }, ""},
      {"rlsec NaN", [] { rlsec(50, 500, 0, NAN, 0, 90, 3); }, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = capture_stdout(c.call);
    if (*c.warning != '\0') {
      EXPECT_EQ(out, c.warning);
    }
    EXPECT_TRUE(recorded().empty());
  }
}

// field on logarithmic axes: the vector at a non-positive value gives
// warning 27 under field's name, the others are drawn.
TEST_F(UserFigures, FieldSkipsAVectorRefusedOnALogAxis) {
  open(true);
  const float x1[3] = {2, -1, 3}, y1[3] = {10, 10, 20}, x2[3] = {5, 5, 6}, y2[3] = {50, 50, 60};
  const std::string out = capture_stdout([&] { field(x1, y1, x2, y2, 3, 0); });
  EXPECT_NE(out.find("Warning  27"), std::string::npos) << out;
  EXPECT_NE(out.find("in field!"), std::string::npos) << out;
  const auto drawn = drawn_segments();
  EXPECT_EQ(drawn.size(), 2u);
}

// The polygon of a sector: 361 outer and 362 inner points for a ring, a
// span over 360 degrees drawn as 360, and a start angle where a degree is
// below the float step (3e7) still ends.
TEST(SectorPolygon, PointsCountedFromTheSpan) {
  struct Case {
    int r1;
    double alpha, end;
    size_t points;
  };
  const Case cases[] = {
      {100, 0, 360, 361 + 362}, {0, 0, 360, 361 + 1}, {100, 10, 55.5, 46 + 1 + 46 + 1}, {100, 3e7, 3e7 + 360, 723},
      {0, 0, 0.25, 2 + 1},
  };
  for (const Case &c : cases) {
    std::vector<float> x, y;
    sector_polygon(1000, 1000, c.r1, 500, c.alpha, c.end, &x, &y);
    EXPECT_EQ(x.size(), c.points) << c.alpha << ".." << c.end;
    EXPECT_EQ(y.size(), x.size());
  }
}

// The records of the native sectors, byte for byte: PostScript portrait and
// landscape (centre exchanged, angles + 90), a span of 450 as 360, and
// Kyocera's MAP, FPAT and ARC; a Kyocera colour ending in 0 writes nothing.
class SectorRecords : public tavtest::TavTest {
 protected:
  std::string plot(const char *device, const char *page, const std::function<void()> &draw) {
    std::remove("tavrin.psc");
    std::remove("tavrin.kyo");
    tavtest::fresh_state();
    capture_stdout([&] {
      metafl(device);
      setpag(page);
      tavini();
      draw();
      tavfin();
    });
    return tavtest::read_file(dir_ + (std::string(device) == "POST" ? "/tavrin.psc" : "/tavrin.kyo"));
  }
};

// The PostScript record buffer writes the tokens of a record one blank
// apart.
std::string tokens(const char *record) {
  std::string out;
  for (const char *p = record; *p != '\0'; ++p) {
    if (*p == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += *p;
  }
  return out;
}

TEST_F(SectorRecords, PostScriptAndKyocera) {
  float s = 0;
  int height = 0;
  const std::string portrait = plot("POST", "DA4P", [&] {
    s = g_xvray[xv::device_scale_factor];
    height = g_ivray[iv::page_size + 1];
    sector(1000, 1400, 100, 600, 20, 250, 7);
  });
  ASSERT_GT(s, 0.0f);
  const int32_t entry = g_cycles[cy::colour_table_entries + 7];
  char want[128];
  std::snprintf(want, sizeof want, "%5d %5d %5d %5d %8.2f %8.2f %3d %3d %3d sec ",
                static_cast<int>(1000 * s + 0.5f), static_cast<int>((height - 1400) * s + 0.5f),
                static_cast<int>(100 * s + 0.5f), static_cast<int>(600 * s + 0.5f), 20.0, 250.0, (entry >> 16) & 255,
                (entry >> 8) & 255, entry & 255);
  EXPECT_EQ(std::string(want).size(), 58u);
  EXPECT_NE(portrait.find(tokens(want)), std::string::npos) << want;

  const std::string landscape = plot("POST", "DA4L", [&] {
    s = g_xvray[xv::device_scale_factor];
    sector(1000, 800, 0, 300, 10, 460, 7);
  });
  std::snprintf(want, sizeof want, "%5d %5d %5d %5d %8.2f %8.2f %3d %3d %3d sec ", static_cast<int>(800 * s + 0.5f),
                static_cast<int>(1000 * s + 0.5f), 0, static_cast<int>(300 * s + 0.5f), 100.0, 460.0,
                (entry >> 16) & 255, (entry >> 8) & 255, entry & 255);
  EXPECT_NE(landscape.find(tokens(want)), std::string::npos) << want;

  const std::string kyocera = plot("KYOC", "DA4L", [] { sector(1000, 800, 100, 300, 10, 100, 23); });
  EXPECT_NE(kyocera.find("FPAT   1,  0,  0,  4,  0,  0, 32,  0; ARC "), std::string::npos) << kyocera;
  EXPECT_NE(kyocera.find("ARC  113, 338, -10,  80;"), std::string::npos) << kyocera;
  const std::string blank = plot("KYOC", "DA4L", [] { sector(1000, 800, 100, 300, 10, 100, 30); });
  EXPECT_EQ(blank.find("ARC"), std::string::npos);
  EXPECT_EQ(blank.find("FPAT"), std::string::npos);
}

TEST_F(SectorRecords, RefusalsByTable) {
  struct Case {
    int r1, r2;
    float alpha, beta;
    int colour;
    const char *warnings;
  };
  const Case cases[] = {
      {-1, 0, 0, 90, 1, " <<<< Warning  51: Non positive parameter in sector!   (   0)\n"
                        " <<<< Warning   1: Negative parameter in sector!   (  -1)\n"},
      {-1, 10, 0, 90, 1, " <<<< Warning   1: Negative parameter in sector!   (  -1)\n"},
      {0, 10, 90, 90, 1, " <<<< Warning   8: Start angle greater/equal end angle in sector!\n"},
      {20, 10, 0, 90, 1, " <<<< Warning   7: First radius greater than second radius in sector!\n"},
      {0, 10, 0, 90, -3, " <<<< Warning   2: Incorrect parameter in sector!   (  -3)\n"},
      {0, 10, NAN, 90, 1, " <<<< Warning   2: Incorrect parameter in sector!\n"},
      {0, 0, NAN, 90, 1, " <<<< Warning  51: Non positive parameter in sector!   (   0)\n"},  // radii first
  };
  const std::string ps = plot("POST", "DA4P", [&] {
    for (const Case &c : cases) {
      EXPECT_EQ(capture_stdout([&] { sector(1000, 1000, c.r1, c.r2, c.alpha, c.beta, c.colour); }), c.warnings);
    }
  });
  EXPECT_EQ(ps.find(" sec "), std::string::npos);
}

// One sector through PostScript's native "sec" rendered by ghostscript,
// through PDF's polygon rendered by pdftoppm and through the raster
// device's polygon scan fill: each covers
// pi (r2^2 - r1^2) span / 360 within 2 %, and the two agree on 98 % of the
// samples with the raster.
TEST_F(SectorRecords, RenderedAreaAndAgreement) {
  if (!tavtest::have_ghostscript()) GTEST_SKIP() << "ghostscript is not installed";
  const int cx = 1000, cy = 1400, r1 = 250, r2 = 600;
  const double alpha = 20, beta = 250;
  float s = 0.0f;
  int page_height = 0;
  const auto draw = [&](const char *device) {
    tavtest::fresh_state();
    capture_stdout([&] {
      metafl(device);
      setpag("DA4P");
      tavini();
      s = g_xvray[xv::device_scale_factor];
      page_height = g_ivray[iv::page_size + 1];
      sector(cx, cy, r1, r2, static_cast<float>(alpha), static_cast<float>(beta), 255);
      tavfin();
    });
  };
  draw("PPM");
  const tavtest::Image raster = tavtest::read_pnm(tavtest::read_file(dir_ + "/tavrin.ppm"));
  ASSERT_FALSE(raster.empty());
  const float raster_scale = s;
  draw("POST");
  const std::string path = dir_ + "/tavrin.psc";
  ASSERT_NE(tavtest::read_file(path).find(" sec "), std::string::npos);
  const int dpi = 100;
  const tavtest::Image ps = tavtest::render_page(path, dir_, "pgmraw", dpi, dir_ + "/sector.pgm");
  ASSERT_FALSE(ps.empty());
  const tavtest::PageMap map{tavtest::header_box(tavtest::read_file(path)), 2099, 2969, dpi};
  ASSERT_TRUE(map.box.valid);
  // PDF has no native sector: the polygon, rendered by pdftoppm at dpi,
  // the page's points the plot units times the device scale, measured from
  // the bottom of the paper.
  tavtest::Image pdf;
  float pdf_scale = 0.0f;
  const std::string pdftoppm = tavtest::find_tool("pdftoppm");
  if (!pdftoppm.empty()) {
    draw("PDF");
    pdf_scale = s;
    const auto r = tavtest::run_program({pdftoppm, "-r", std::to_string(dpi), "-gray", "-singlefile", "tavrin.pdf", "sector"},
                                        dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    pdf = tavtest::read_pnm(tavtest::read_file(dir_ + "/sector.pgm"));
    EXPECT_FALSE(pdf.empty());
  }
  const int background = raster.level(0, 0);
  long samples = 0, agree = 0, in_ps = 0, in_raster = 0, in_pdf = 0, agree_pdf = 0;
  const int step = 2;
  for (int y = cy - r2 - 20; y <= cy + r2 + 20; y += step) {
    for (int x = cx - r2 - 20; x <= cx + r2 + 20; x += step) {
      const int rc = static_cast<int>(x * raster_scale), rr = static_cast<int>(y * raster_scale);
      const int pc = static_cast<int>(map.col(x + 0.5)), pr = static_cast<int>(map.row(y + 0.5));
      if (rc < 0 || rr < 0 || rc >= raster.width || rr >= raster.height) continue;
      if (pc < 0 || pr < 0 || pc >= ps.width || pr >= ps.height) continue;
      const bool r = std::abs(raster.level(rc, rr) - background) > 64;
      const bool p = ps.level(pc, pr) < 128;
      ++samples;
      agree += r == p;
      in_raster += r;
      in_ps += p;
      if (!pdf.empty()) {
        const double to_pixels = pdf_scale * dpi / 72.0;
        const int fc = static_cast<int>((x + 0.5) * to_pixels);
        const int fr = static_cast<int>(pdf.height - (page_height - y - 0.5) * to_pixels);
        const bool f = fc >= 0 && fr >= 0 && fc < pdf.width && fr < pdf.height && pdf.level(fc, fr) < 128;
        in_pdf += f;
        agree_pdf += f == r;
      }
    }
  }
  const double area = 3.14159265358979 * (double(r2) * r2 - double(r1) * r1) * (beta - alpha) / 360.0;
  const double per_sample = double(step) * step;
  EXPECT_NEAR(in_ps * per_sample, area, 0.02 * area);
  EXPECT_NEAR(in_raster * per_sample, area, 0.02 * area);
  EXPECT_GT(static_cast<double>(agree) / samples, 0.98) << agree << " of " << samples;
  if (!pdf.empty()) {
    EXPECT_NEAR(in_pdf * per_sample, area, 0.02 * area);
    EXPECT_GT(static_cast<double>(agree_pdf) / samples, 0.98) << agree_pdf << " of " << samples;
  }
}

}  // namespace
