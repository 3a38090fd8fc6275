// Map projections and map axis systems: pos2pt against PROJ's forward
// projections on the unit sphere, placed as the scaling of grafmp places
// them; the formulas without a PROJ counterpart against plain arithmetic;
// the range checks and set-up routines.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "axis_support.h"
#include "maps/maps.h"
#include "tavrin.h"

using namespace tav;
using namespace tavtest;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// The default axis system: lower-left corner (494, 1799), 1980 x 1400.
constexpr double kLeft = 494, kBottom = 1799, kW = 1980, kH = 1400;

class MapProjection : public AxisTest {
 protected:
  // PROJ's forward projection of the points (lon, lat) with the options
  // given; an empty result when proj is missing.
  std::vector<std::pair<double, double>> proj(const std::string &options,
                                              const std::vector<std::pair<double, double>> &points) {
    const std::string tool = find_tool("proj");
    if (tool.empty()) return {};
    {
      std::ofstream in(dir_ + "/proj_in.txt");
      in.precision(17);
      for (const auto &p : points) in << p.first << " " << p.second << "\n";
    }
    const ProcessResult r =
        run_program({"/bin/sh", "-c", tool + " -f %.12f +R=1 " + options + " < proj_in.txt"}, dir_);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::istringstream out(r.out);
    std::vector<std::pair<double, double>> xy;
    double x = 0, y = 0;
    while (out >> x >> y) xy.push_back({x, y});
    EXPECT_EQ(xy.size(), points.size()) << options << "\n" << r.out;
    return xy;
  }
};

struct ProjCase {
  const char *keyword;
  float xa, xe, ya, ye;
  float ref1, ref2;     // standard parallels (mapref) when ref1 <= 90
  float plon, plat;     // centre of wide azimuthal maps
  const char *options;  // PROJ options (+lon_0 of the centre added)
};

// The class placement of grafmp applied to PROJ's coordinates: t and u are
// PROJ's values of the central meridian at the lower and upper latitude.
TEST_F(MapProjection, Pos2ptMatchesProjPlacedAsTheScalingPlacesIt) {
  if (find_tool("proj").empty()) GTEST_SKIP() << "proj (Debian proj-bin) is not installed";
  const ProjCase cases[] = {
      {"MERC", -180, 180, -80, 84, 99, 99, 0, 0, "+proj=merc +over"},
      {"MERC", 20, 120, -30, 60, 99, 99, 0, 0, "+proj=merc +over"},
      {"EQUA", -180, 180, -90, 90, 99, 99, 0, 0, "+proj=cea"},
      {"AITO", -180, 180, -90, 90, 99, 99, 0, 0, "+proj=aitoff"},
      {"HAMM", -180, 180, -90, 90, 99, 99, 0, 0, "+proj=hammer"},
      {"WINK", -180, 180, -90, 90, 99, 99, 0, 0, "+proj=wintri +lat_1=40"},
      {"SANS", -180, 180, -90, 90, 99, 99, 0, 0, "+proj=sinu"},
      {"MOLL", -180, 180, -90, 90, 99, 99, 0, 0, "+proj=moll"},
      {"MOLL", -90, 90, -60, 60, 99, 99, 0, 0, "+proj=moll"},
      {"CONF", -20, 40, 30, 70, 99, 99, 0, 0, "+proj=lcc +lat_1=40 +lat_2=60"},
      {"CONF", -20, 40, 30, 70, 45, 45, 0, 0, "+proj=lcc +lat_1=45 +lat_2=45"},
      {"CONF", 100, 160, -50, -10, 99, 99, 0, 0, "+proj=lcc +lat_1=-40 +lat_2=-20"},
      {"ALBE", -130, -60, 20, 60, 99, 99, 0, 0, "+proj=aea +lat_1=30 +lat_2=50"},
      {"ALBE", -130, -60, 20, 60, 40, 40, 0, 0, "+proj=aea +lat_1=40 +lat_2=90"},
      {"ALBE", 100, 160, -50, -10, -30, -30, 0, 0, "+proj=aea +lat_1=-30 +lat_2=-90"},
      {"CONI", -20, 40, 30, 70, 99, 99, 0, 0, "+proj=eqdc +lat_1=40 +lat_2=60"},
      {"CONI", -20, 40, 30, 70, 50, 50, 0, 0, "+proj=eqdc +lat_1=50 +lat_2=50"},
      {"CONI", 100, 160, -50, -10, 99, 99, 0, 0, "+proj=eqdc +lat_1=-40 +lat_2=-20"},
      {"POLY", -20, 40, 30, 70, 99, 99, 0, 0, "+proj=aeqd +lat_0=90"},
      {"POLY", 100, 160, -50, -10, 99, 99, 0, 0, "+proj=aeqd +lat_0=-90"},
      {"GNOM", -20, 40, 20, 70, 99, 99, 0, 0, "+proj=gnom"},
      {"ORTH", -20, 40, 20, 70, 99, 99, 0, 0, "+proj=ortho"},
      {"STER", -20, 40, 20, 70, 99, 99, 0, 0, "+proj=stere"},
      {"AZIM", -20, 40, -70, -20, 99, 99, 0, 0, "+proj=aeqd"},
      {"LAMB", -20, 40, 20, 70, 99, 99, 0, 0, "+proj=laea"},
      {"STER", -180, 180, -90, 90, 99, 99, 0, 90, "+proj=stere"},
      {"STER", -180, 180, -90, 90, 99, 99, 30, -90, "+proj=stere"},
      {"GNOM", -180, 180, -90, 90, 99, 99, 10, 50, "+proj=gnom"},
      {"ORTH", -180, 180, -90, 90, 99, 99, -60, 35, "+proj=ortho"},
      {"AZIM", -180, 180, -90, 90, 99, 99, 100, 20, "+proj=aeqd"},
      {"LAMB", -180, 180, -90, 90, 99, 99, -150, 90, "+proj=laea"},
  };
  for (const ProjCase &c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.options + " " + std::to_string(c.xa) + ".." +
                 std::to_string(c.xe) + " / " + std::to_string(c.ya) + ".." + std::to_string(c.ye));
    fresh_plot_state();
    nograf();
    projct(c.keyword);
    if (c.ref1 <= 90) mapref(c.ref1, c.ref2);
    const bool wide = std::string(c.keyword).size() == 4 && c.ye - c.ya > 90 && g_ivray[iv::projection_code] >= 30;
    if (wide) mappol(c.plon, c.plat);
    grafmp(c.xa, c.xe, c.xa, (c.xe - c.xa) / 4, c.ya, c.ye, c.ya, (c.ye - c.ya) / 4);
    ASSERT_EQ(getlev(), 2);
    const int code = g_ivray[iv::projection_code];
    const int cls = code / 10;
    const double xm = (c.xa + c.xe) / 2.0, ym = (c.ya + c.ye) / 2.0;
    std::string options = c.options;
    if (cls == kMapAzimuthal) {
      const double lon0 = wide ? c.plon : xm, lat0 = wide ? c.plat : ym;
      options += " +lon_0=" + std::to_string(lon0) + " +lat_0=" + std::to_string(lat0);
    } else {
      options += " +lon_0=" + std::to_string(xm);
    }
    if (cls == kMapConical && c.ref1 > 90) {
      // The default parallels at a quarter and three quarters of the range.
      const double d = c.ye - c.ya;
      const std::string p1 = std::to_string(c.ya + d / 4), p2 = std::to_string(c.ya + 3 * d / 4);
      if (std::string(c.keyword) != "POLY") options += " +lat_1=" + p1 + " +lat_2=" + p2;
    }
    // Sample points inside the map; on azimuthal maps the near side only
    // (and within 85 degrees of a gnomonic centre).
    // (The limits only scale the narrower maps; wide azimuthal maps have
    // their centre there.)
    std::vector<std::pair<double, double>> pts = {{xm, c.ya}, {xm, c.ye}};
    if (wide) pts = {{c.plon, c.plat}, {c.plon, c.plat}};
    for (int i = 0; i <= 6; ++i) {
      for (int j = 0; j <= 6; ++j) {
        const double lon = c.xa + (c.xe - c.xa) * i / 6.0, lat = c.ya + (c.ye - c.ya) * j / 6.0;
        if (cls == kMapAzimuthal) {
          const AzimuthalPoint a = azipxy(lon, lat);
          if (a.c >= 80 * kRad) continue;
        }
        if (code == 1 && std::fabs(lat) > 85) continue;
        pts.push_back({lon, lat});
      }
    }
    const auto xy = proj(options, pts);
    ASSERT_EQ(xy.size(), pts.size());
    const double t = xy[0].second, u = xy[1].second;
    double s = 0, x0 = kLeft + kW / 2, y0 = kBottom - kH / 2, yshift = 0;
    if (wide) {
      const double m1 = std::min(kW, kH) - 1, e = kPi / 2;
      switch (code) {
        case 30: s = m1 / (2 * std::tan(85 * kRad)); break;
        case 31: s = m1 / (2 * std::sin(e)); break;
        case 32: s = m1 / (4 * std::tan(e / 2)); break;
        case 34: s = m1 / (4 * std::sin(e / 2)); break;
        default: s = m1 / (2 * e); break;
      }
    } else if (cls == kMapCylindrical) {
      s = (kH - 1) / (u - t);
      y0 = kBottom + t * s;
    } else if (cls == kMapElliptical) {
      s = (kH - 1) / (u - t);
    } else if (cls == kMapConical) {
      s = (kH - 1) / std::fabs(u - t);
      yshift = (t + u) / 2;
    } else {
      s = (kH - 1) / (std::fabs(u) + std::fabs(t));
    }
    const double tol = 1e-5 * (kH - 1);
    for (std::size_t k = 0; k < pts.size(); ++k) {
      float px = 0, py = 0;
      pos2pt(narrow(pts[k].first), narrow(pts[k].second), &px, &py);
      EXPECT_NEAR(px, xy[k].first * s + x0, tol) << "at " << pts[k].first << ", " << pts[k].second;
      EXPECT_NEAR(py, y0 - (xy[k].second - yshift) * s, tol) << "at " << pts[k].first << ", " << pts[k].second;
    }
    endgrf();
  }
}

// The projections without a PROJ counterpart against their arithmetic:
// CYLI is graf's linear scaling, ELLI keeps the degrees, EXAC..OBLI keep
// both longitude and latitude in degrees under one scale.
TEST_F(MapProjection, PlainProjectionsFollowTheirArithmetic) {
  for (const char *k : {"CYLI", "ELLI", "EXAC", "CORR", "UTM", "OBLI"}) {
    SCOPED_TRACE(k);
    fresh_plot_state();
    nograf();
    projct(k);
    grafmp(-60, 60, -60, 30, -40, 40, -40, 20);
    ASSERT_EQ(getlev(), 2);
    for (const auto &p : std::vector<std::pair<float, float>>{{-60, -40}, {0, 0}, {60, 40}, {25, -15}}) {
      float x = 0, y = 0;
      pos2pt(p.first, p.second, &x, &y);
      double ex = 0, ey = 0;
      const std::string key = k;
      if (key == "CYLI") {
        ex = kLeft + (p.first + 60) * (kW - 1) / 120;
        ey = kBottom - (p.second + 40) * (kH - 1) / 80;
      } else if (key == "ELLI") {
        const double s = (kH - 1) / 80;
        ex = kLeft + kW / 2 + p.first * s;
        ey = kBottom - kH / 2 - p.second * s;
      } else {
        const double s = (kH - 1) / 80;
        ex = kLeft + kW / 2 + p.first * s;
        ey = kBottom - (p.second + 40) * s;
      }
      EXPECT_NEAR(x, ex, 1e-3);
      EXPECT_NEAR(y, ey, 1e-3);
      EXPECT_FLOAT_EQ(x2dpos(p.first, p.second), x);
      EXPECT_FLOAT_EQ(y2dpos(p.first, p.second), y);
    }
    endgrf();
  }
}

// Edge cases of the formulas: Mercator at the poles, a conical point 200
// degrees east, the far side of ORTH, the central meridian of a polar map,
// gnomonic points beyond a quarter circle.
TEST_F(MapProjection, FormulaEdges) {
  nograf();
  projct("MERC");
  grafmp(-180, 180, -180, 90, -80, 80, -80, 40);
  float x = 0, y90 = 0, y8999 = 0;
  pos2pt(0, 90, &x, &y90);
  const double s = g_xvray[xv::y_plot_factor];
  EXPECT_NEAR(y90, g_xvray[xv::y_plot_origin] - std::log(std::tan((89.99 / 2 + 45) * kRad)) * s, 0.05);
  pos2pt(0, -90, &x, &y8999);
  EXPECT_GT(y8999, kBottom);
  endgrf();

  fresh_plot_state();
  nograf();
  projct("CONF");
  grafmp(-20, 40, -20, 20, 30, 70, 30, 10);
  EXPECT_FLOAT_EQ(x2dpos(10 + 200, 50), x2dpos(10 - 160, 50));
  EXPECT_FLOAT_EQ(y2dpos(10 + 200, 50), y2dpos(10 - 160, 50));
  endgrf();

  fresh_plot_state();
  nograf();
  projct("ORTH");
  mappol(0, 0);
  grafmp(-180, 180, -180, 90, -90, 90, -90, 45);
  const double so = g_xvray[xv::y_plot_factor];
  const double cx = g_xvray[xv::x_plot_origin];
  // 120 degrees east of the centre on the equator: 2 - sin 120.
  EXPECT_NEAR(x2dpos(120, 0), cx + (2 - std::sin(120 * kRad)) * so, 1e-2);
  endgrf();

  fresh_plot_state();
  nograf();
  projct("STER");
  mappol(30, 90);
  grafmp(-180, 180, -180, 90, -90, 90, -90, 45);
  // The central meridian runs straight down from the centre.
  EXPECT_NEAR(x2dpos(30, 40), g_xvray[xv::x_plot_origin], 1e-3);
  EXPECT_GT(y2dpos(30, 40), g_xvray[xv::y_plot_origin]);
  endgrf();

  fresh_plot_state();
  nograf();
  projct("GNOM");
  mappol(0, 0);
  grafmp(-180, 180, -180, 90, -90, 90, -90, 45);
  // A point 120 degrees east lies as at 89.9 degrees on its azimuth: east
  // of the centre, far outside the disc, never mirrored inside it.
  const double sg = g_xvray[xv::y_plot_factor];
  EXPECT_NEAR(x2dpos(120, 0), g_xvray[xv::x_plot_origin] + std::tan(89.9 * kRad) * sg, 1.0);
  endgrf();

  // Mollweide at and beyond the poles: the pole itself, however far beyond.
  fresh_plot_state();
  nograf();
  projct("MOLL");
  grafmp(-180, 180, -180, 90, -90, 90, -90, 45);
  for (const float lat : {90.0f, 90.5f, 1e6f, 3.4e38f}) {
    SCOPED_TRACE(lat);
    EXPECT_EQ(x2dpos(30, lat), x2dpos(30, 90));
    EXPECT_EQ(y2dpos(30, lat), y2dpos(30, 90));
    EXPECT_EQ(y2dpos(30, -lat), y2dpos(30, -90));
  }
  EXPECT_EQ(x2dpos(30, 90), g_xvray[xv::x_plot_origin]);
  endgrf();
}

// The range checks of grafmp and the set-up routines.
TEST_F(MapProjection, RangeChecksAndSetUp) {
  struct Case {
    const char *keyword;
    float xa, xe, ya, ye;
    bool opens;
  };
  const Case cases[] = {
      {"MERC", -180, 180, -85, 85, true},   {"MERC", -180, 180, -85, 86, false},
      {"CYLI", -540, 540, -180, 180, true}, {"CYLI", -541, 0, 0, 10, false},
      {"AITO", -181, 180, -90, 90, false},  {"CONF", -20, 40, -10, 30, false},
      {"CONF", -20, 40, -50, -10, true},    {"STER", -180, 180, -90, 90, true},
      {"STER", -100, 100, 0, 60, false},    {"STER", -60, 60, 0, 60, true},
      {"CONF", 10, 0, 30, 60, false},       {"MERC", 0, 10, 20, 20, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + std::to_string(c.xa) + " " + std::to_string(c.ye));
    fresh_plot_state();
    nograf();
    projct(c.keyword);
    const std::string out = capture_stdout([&] { grafmp(c.xa, c.xe, c.xa, 10, c.ya, c.ye, c.ya, 10); });
    EXPECT_EQ(getlev(), c.opens ? 2 : 1);
    if (!c.opens) {
      EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
    }
    endgrf();
  }
  // Conical maps whose cones do not open are refused: parallels at the
  // equator, or a conformal tangent at the pole.
  for (const auto &r : std::vector<std::pair<float, float>>{{0, 0}, {90, 90}}) {
    fresh_plot_state();
    nograf();
    projct("CONF");
    mapref(r.first, r.second);
    const std::string out = capture_stdout([] { grafmp(-20, 40, -20, 20, 30, 70, 30, 10); });
    EXPECT_EQ(getlev(), 1) << r.first;
    EXPECT_NE(out.find("Warning   2"), std::string::npos) << out;
  }
  fresh_plot_state();
  capture_stdout([] {
    projct("XXXX");
    mappol(181, 0);
    mapref(-10, 10);
    mapsph(0);
    mapsph(91);
  });
  EXPECT_EQ(g_ivray[iv::projection_code], 0);
  EXPECT_EQ(g_xvray[xv::azimuthal_centre], 0.0f);
  EXPECT_EQ(g_ivray[iv::conic_reference_mode], 0);
  EXPECT_FLOAT_EQ(g_xvray[xv::azimuthal_extent], static_cast<float>(kPi / 2));
  projct("lamb");
  EXPECT_EQ(g_ivray[iv::projection_code], 34);
  mapsph(45);
  EXPECT_FLOAT_EQ(g_xvray[xv::azimuthal_extent], static_cast<float>(kPi / 4));
  nograf();
  grafmp(-180, 180, -180, 90, -90, 90, -90, 45);
  const std::string out = capture_stdout([] { projct("MERC"); });
  EXPECT_NE(out.find("Warning   3"), std::string::npos) << out;
  EXPECT_EQ(g_ivray[iv::projection_code], 34);
}

}  // namespace
