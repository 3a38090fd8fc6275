// Outlines from the map data files of the installation directory: coasts
// and borders by continent (polyline files), continents, lakes and European
// countries (polygon files), and whole-map coastlines from the library's own
// files or from GSHHS files. Every routine repeats its drawing shifted by
// +-360 degrees and mirrored beyond the poles where the axis ranges reach
// past them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "core/install_files.h"
#include "core/internal.h"
#include "core/numerics.h"
#include "maps/maps.h"
#include "pipeline/area_fill.h"
#include "pipeline/colour.h"
#include "pipeline/pipeline.h"
#include "plot2d/axes.h"
#include "plot2d/curves.h"
#include "tavrin.h"

namespace tav {
namespace {

constexpr KeywordList kContinentKeywords{"ALL +ASIA+AUST+EURO+NORT+SOUT+AFRI+ANTA"};
constexpr KeywordList kOutlineKeywords{"COAS+POLI+ALL "};
constexpr KeywordList kShadedPartKeywords{"ALL +ANTA+AFRI+EURA+AUST+EURO+NORT+SOUT+LAKE"};
// mapbas stores position minus one. Base 0 makes world draw the outlines of polygon file 1, and
// bases 1 to 4 select files 21 to 24.
constexpr KeywordList kCoastlineBaseKeywords{"TAVR+GSHL+GSHI+GSHH+GSHF"};
constexpr KeywordList kCoastlineLevelKeywords{"ALL +LAND+LAKE"};

// Data file words.
constexpr int32_t kEnd = -9000, kDraw = -2000, kMove = -3000, kIgnored = -1000;
// Polygon selections of shdmap by keyword position.
constexpr int kShadedSelection[] = {0, 1, 2, 5, 4, 5, 6, 7, 8};
// The GSHHS files are numbers 21..24.
constexpr int kFirstGshhsFile = 20;
// Antarctica's polygon is outlined without its pole closure.
constexpr int kAntarcticaCode = 1;
// finish leaves out the last two points of a longer Antarctica outline and draws it as an open
// line.
constexpr int kAntarcticaClosurePoints = 500;

// Any malformed data file reports a read error and warning 101. The caller then stops reading that
// file.
void read_error() {
  qqserr("read error");
  warnin(101);
}

// One pass over a data file: a longitude offset, and a latitude drawn at
// f * lat + d.
struct WrapPass {
  // Each point is drawn at longitude + dlon and latitude f * lat + d. With f = -1 and d = 180,
  // latitude 60 is drawn at 120, which mirrors it beyond the north pole.
  double dlon, f, d;
};

// Only projection codes up to 9 get the shifted and mirrored copies. The unshifted copy is made
// only when the axis range meets -180..180 (or -90..90). The passes are the cross product of both
// lists, so x from -270 to 90 with y from -90 to 90 gives two passes. Axes wholly outside the
// world give none, and nothing is drawn.
std::vector<WrapPass> wrap_passes() {
  const float *x = &g_xvray[xv::x_axis_params];
  const float *y = &g_xvray[xv::y_axis_params];
  const bool flat = g_ivray[iv::projection_code] <= 9;
  std::vector<double> lon;
  if (flat && x[0] < -180.1f) lon.push_back(-360.0);
  if (flat && x[1] > 180.1f) lon.push_back(360.0);
  if (x[0] <= 179.9f && x[1] >= -179.9f) lon.push_back(0.0);
  std::vector<std::pair<double, double>> lat;
  if (flat && y[0] < -90.1f) lat.push_back({-1.0, -180.0});
  if (flat && y[1] > 90.1f) lat.push_back({-1.0, 180.0});
  if (y[0] <= 89.9f && y[1] >= -89.9f) lat.push_back({1.0, 0.0});
  std::vector<WrapPass> passes;
  for (const double l : lon) {
    for (const auto &p : lat) passes.push_back({l, p.first, p.second});
  }
  return passes;
}

// The words of an open data file in order, read in blocks; only the words
// actually read are delivered.
class WordStream {
 public:
  explicit WordStream(std::FILE *f) : f_(f) {}
  ~WordStream() {
    if (f_ != nullptr) std::fclose(f_);
  }
  WordStream(const WordStream &) = delete;
  WordStream &operator=(const WordStream &) = delete;
  // The buffer is refilled only when it is exhausted. A nonzero return from qqgmap ends the
  // stream, but the words it delivered in that last block are still handed out. The count is
  // clamped so a bad count cannot run past the buffer.
  bool next(int32_t *w) {
    if (pos_ == count_) {
      if (ended_) return false;
      int got = 0;
      if (qqgmap(buffer_, kBlock, f_, &got) != 0) ended_ = true;
      count_ = std::clamp(got, 0, kBlock);
      pos_ = 0;
      if (count_ == 0) return false;
    }
    *w = buffer_[pos_++];
    return true;
  }

 private:
  static constexpr int kBlock = 4000;
  std::FILE *f_;
  int32_t buffer_[kBlock];
  int count_ = 0, pos_ = 0;
  bool ended_ = false;
};

// Words store degrees plus an offset in thousandths, so word 0 is -180 and word 360000 is +180.
double word_lon(int32_t v) { return v / 1000.0 - 180.0; }
double word_lat(int32_t v) { return v / 1000.0 - 90.0; }

// Draws one polyline file with every wrap pass.
void mapdta(int number) {
  for (const WrapPass &p : wrap_passes()) {
    // The file is reopened for each pass. If it cannot be opened, the remaining passes are dropped
    // too.
    std::FILE *f = sopnfl(number);
    if (f == nullptr) return;
    WordStream words(f);
    // A point is a longitude word and a latitude word, and the word after them decides what
    // happens to the point. kDraw draws to it and kMove moves to it. A further coordinate word
    // reuses the last pen mode and starts the next point. For example, 100000 50000 -3000 110000
    // 60000 -2000 moves to (-80, -40) and then draws to (-70, -30).
    enum { kLon, kLat, kPair } state = kLon;
    bool draw = false;
    int32_t lon = 0, lat = 0;
    const auto emit = [&] {
      const double x = word_lon(lon) + p.dlon, y = p.f * word_lat(lat) + p.d;
      if (draw) {
        pjdraw(x, y);
      } else {
        movemp(x, y);
      }
    };
    int32_t v = 0;
    bool ended = false;
    while (!ended && words.next(&v)) {
      switch (state) {
        case kLon:
          if (v == kEnd) {
            ended = true;
          } else if (v >= -1) {
            lon = v;
            state = kLat;
          }
          break;
        case kLat:
          if (v == kEnd) {
            ended = true;
          } else if (v >= -1) {
            lat = v;
            state = kPair;
          }
          break;
        case kPair:
          if (v == kDraw || v == kMove) {
            draw = v == kDraw;
            emit();
            state = kLon;
          } else if (v == kEnd) {
            emit();
            ended = true;
          } else if (v >= -1) {
            emit();
            lon = v;
            state = kLat;
          }
          break;
      }
    }
    // A file that ends right after a complete point, with no marker, still has that point drawn.
    if (!ended && state == kPair) emit();
  }
}

// Collects the plot points of one polygon at a time and draws it.
class PolygonDrawer {
 public:
  // Draws the collected polygon of code (outline, fill) and forgets it.
  void finish(int code) {
    // The size is clamped so it fits the int counts that the drawing routines take.
    const int k = static_cast<int>(std::min<std::size_t>(x_.size(), INT32_MAX));
    if (k >= 2 && g_ivray[iv::area_outline_on] == flag_value::on) {
      // Long Antarctica outlines are drawn as an open line that stops before the last two points.
      // Shorter ones, and all other codes, are closed with arealx.
      if (code == kAntarcticaCode && k > kAntarcticaClosurePoints) {
        strtqq(x_[0], y_[0]);
        for (int i = 1; i < k - 2; ++i) connqq(x_[i], y_[i]);
      } else {
        arealx(x_.data(), y_.data(), k);
      }
    }
    // Filling needs at least three points and a hatch type. Polygons larger than kMaxFillPoints
    // are still outlined but never filled.
    if (k >= 3 && g_ivray[iv::hatch_type] != 0) {
      if (k <= kMaxFillPoints) dareaf(x_.data(), y_.data(), k);
    }
    x_.clear();
    y_.clear();
  }
  bool add(double lon, double lat) {
    double px = 0, py = 0;
    map_point(lon, lat, &px, &py);
    // A point that projects to a non-finite value is dropped, but reading goes on. Kept points are
    // clamped to +-1e6 plot units.
    if (!std::isfinite(px) || !std::isfinite(py)) return true;
    try {
      x_.push_back(narrow(std::clamp(px, -1e6, 1e6)));
      y_.push_back(narrow(std::clamp(py, -1e6, 1e6)));
    } catch (const std::bad_alloc &) {
      warnin(53);
      // Only a failed allocation returns false, and the caller then stops reading the file.
      return false;
    }
    return true;
  }

 private:
  std::vector<float> x_, y_;
};

// Reads one pass of a polygon file. use(code) says whether a polygon is
// drawn, stop(code) whether the pass ends at it; draw(code, polygon) draws a
// collected polygon.
template <class Use, class Stop, class Draw>
void read_polygons(std::FILE *f, const WrapPass &p, Use use, Stop stop, Draw draw) {
  WordStream words(f);
  PolygonDrawer polygon;
  // Coordinate words come in (lon, lat) pairs. A negative separator closes the current polygon.
  // The one unpaired word left before it holds the next polygon's code times 1000, so 5000 gives
  // code 5.
  bool pending = false;
  int32_t held = 0;
  int code = -1;
  bool used = false;
  int32_t v = 0;
  while (words.next(&v)) {
    if (v == kIgnored) continue;
    if (v == kEnd) break;
    if (v >= 0) {
      if (!pending) {
        held = v;
        pending = true;
      } else {
        pending = false;
        // Points of unused polygons are read and paired but never collected. Points before the
        // first code are also dropped, since used starts false.
        if (used && !polygon.add(word_lon(held) + p.dlon, p.f * word_lat(v) + p.d)) return;
      }
      continue;
    }
    // A separator: the unpaired word before it is the next code.
    if (!pending) {
      // A separator with no code word before it is malformed. The polygon collected so far is
      // still drawn, and the read stops.
      if (used) draw(code, &polygon);
      read_error();
      return;
    }
    pending = false;
    if (used) draw(code, &polygon);
    code = held / 1000;
    // Stopping here ends only this pass, without drawing the polygon that carries the stopping
    // code.
    if (stop(code)) return;
    used = use(code);
  }
  // The last polygon has no separator after it, so it is drawn when the stream ends or kEnd is
  // read.
  if (used) draw(code, &polygon);
}

void shaded_map(int selection) {
  sclpax(0);
  for (const WrapPass &p : wrap_passes()) {
    std::FILE *f = sopnfl(1);
    if (f == nullptr) break;
    read_polygons(
        f, p, [&](int c) { return selection == 0 || selection == c || (selection == 5 && c == 3); },
        [&](int c) { return selection != 0 && c > selection; },
        [](int c, PolygonDrawer *polygon) { polygon->finish(c); });
  }
  sclpax(1);
}

// One GSHHS file with every wrap pass.
void gshhs_world(int base) {
  // Level 0 keeps every polygon. Any other level keeps only the polygons whose header level equals
  // it.
  const int filter = g_ivray[iv::coastline_level];
  sclpax(0);
  const double far_limit = far_cos_limit();
  // About a pole, cos c is the sine of the latitude (negated about the
  // south pole): a latitude limit, no trigonometry per point.
  const float lat0 = g_xvray[xv::azimuthal_centre + 1];
  const double polar = lat0 == 90.0f ? 1.0 : lat0 == -90.0f ? -1.0 : 0.0;
  // Plain maps: the linear mappings of the axes, made once.
  const bool plain = g_ivray[iv::projection_code] == map_code::cyli;
  const AxisMapping map_x(kAxisX), map_y(kAxisY);
  const auto project = [&](double lon, double lat, double *px, double *py) {
    if (plain) {
      *px = map_x(lon);
      *py = map_y(lat);
    } else {
      map_point(lon, lat, px, py);
    }
  };
  // A limit of -2 turns the culling off. Otherwise asin gives the far latitude about a pole, so a
  // limit of 0 marks everything beyond the equator as far from a north-pole centre.
  const double far_lat_limit = far_limit > -2.0 ? std::asin(far_limit) * 180.0 / 3.14159265358979323846 : 0.0;
  for (const WrapPass &p : wrap_passes()) {
    std::FILE *f = sopnfl(kFirstGshhsFile + base);
    if (f == nullptr) break;
    WordStream words(f);
    bool failed = false;
    while (!failed) {
      int32_t h[9];
      int got = 0;
      while (got < 9 && words.next(&h[got])) ++got;
      if (got < 9) break;
      // Each polygon has a 9-word header in which word 1 is the point count and word 2 the level.
      // A level outside 1..4 is taken as a read error.
      const int32_t n = h[1], level = h[2];
      if (level < 1 || level > 4) {
        read_error();
        break;
      }
      if (n <= 0) continue;
      const bool used = filter == 0 || filter == level;
      double previous = 0.0;
      bool first = true;
      // The pen stands at a far point (outside the clipping circle), not
      // yet projected when unprojected is set.
      bool pen_far = false, unprojected = false;
      double far_lon = 0.0, far_lat = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        int32_t x = 0, y = 0;
        if (!words.next(&x) || !words.next(&y)) {
          read_error();
          failed = true;
          break;
        }
        // Skipped polygons still consume their point words, so the stream stays aligned on the
        // next header.
        if (!used) continue;
        // Coordinates are in millionths of a degree. Longitudes past 180 are brought to the
        // negative side, so 270 becomes -90.
        double lon = x * 1e-6;
        if (lon > 180.0) lon -= 360.0;
        const double lat = y * 1e-6;
        const double gl = lon + p.dlon, gf = p.f * lat + p.d;
        // A longitude jump of more than 15 degrees starts a new line, so no stroke is drawn across
        // the whole map at the date line.
        const bool start = first || std::fabs(lon - previous) > 15.0;
        first = false;
        previous = lon;
        const bool far =
            far_limit > -2.0 && (polar != 0.0 ? polar * gf < far_lat_limit : azimuthal_cos(gl, gf) < far_limit);
        // Runs of far points are not projected, and only the latest one is held. When a near point
        // follows, that held point is projected and becomes the line's start, so the line enters
        // from outside and the clipping cuts it at the circle.
        if (far && (start || pen_far)) {
          pen_far = unprojected = true;
          far_lon = gl;
          far_lat = gf;
          continue;
        }
        double px = 0, py = 0;
        if (!start && unprojected) {
          project(far_lon, far_lat, &px, &py);
          strtqq(narrow(px), narrow(py));
        }
        project(gl, gf, &px, &py);
        if (start) {
          strtqq(narrow(px), narrow(py));
        } else {
          connqq(narrow(px), narrow(py));
        }
        pen_far = far;
        unprojected = false;
      }
    }
  }
  sclpax(1);
}

}  // namespace

double far_cos_limit() {
  if (map_class() != kMapAzimuthal || g_ivray[iv::projection_circle_clip] != flag_value::on ||
      g_ivray[iv::circular_clipping] != flag_value::on || g_ivray[iv::dash_element_count] != 1 ||
      g_ivray[iv::transform_initialised] == flag_value::on || g_ivray[iv::plane3d_active] == flag_value::on) {
    // -2 lies below every cosine and means no culling. Culling is used only for circle-clipped
    // azimuthal maps with solid lines, no transformation and no 3D plane.
    return -2.0;
  }
  const double s = g_xvray[xv::y_plot_factor];
  const double dx = static_cast<double>(g_xvray[xv::x_plot_origin]) + g_ivray[iv::origin_shift] - g_xvray[xv::clip_circle];
  const double dy =
      static_cast<double>(g_xvray[xv::y_plot_origin]) + g_ivray[iv::origin_shift + 1] - g_xvray[xv::clip_circle + 1];
  // The reach is the clip radius plus the offset between the projection centre and the circle
  // centre, plus 2 units of margin. Dividing by the scale turns it into an angular distance.
  const double reach = std::fabs(static_cast<double>(g_xvray[xv::clip_circle + 2])) + std::hypot(dx, dy) + 2.0;
  if (!(s > 0.0) || !std::isfinite(reach)) return -2.0;
  const double c = azimuthal_distance_of_radius(reach / s);
  // If the reach spans the whole sphere, no point can be far, so culling is turned off.
  if (!(c < 3.14159265358979323846)) return -2.0;
  return std::cos(c);
}

}  // namespace tav

using namespace tav;

extern "C" {

void map(const char *continent, const char *what) {
  if (jqqlev(2, 3, "map") != 0) return;
  const int c = jqqind(kContinentKeywords, continent);
  if (c == 0) return;
  const int w = jqqind(kOutlineKeywords, what);
  if (w == 0) return;
  // COAS draws coasts only, POLI borders only, and ALL both.
  const bool coasts = w != 2, borders = w != 1;
  sclpax(0);
  if (c == 1) {
    if (coasts) {
      for (int n = 3; n <= 9; ++n) mapdta(n);
    }
    if (borders) {
      for (int n = 10; n <= 15; ++n) mapdta(n);
    }
  } else {
    // ASIA, AUST, EURO, NORT, SOUT, AFRI, ANTA.
    static constexpr int kCoast[] = {3, 4, 5, 6, 7, 8, 9};
    // A 0 means the continent has no border file. Asia's borders are drawn only with POLI, not
    // with ALL.
    static constexpr int kBorder[] = {15, 10, 11, 12, 14, 13, 0};
    const int k = c - 2;
    if (coasts) mapdta(kCoast[k]);
    const bool asia = c == 2;
    if (borders && kBorder[k] != 0 && (!asia || w == 2)) mapdta(kBorder[k]);
  }
  sclpax(1);
}

void shdmap(const char *part) {
  if (jqqlev(2, 3, "shdmap") != 0) return;
  const int k = jqqind(kShadedPartKeywords, part);
  if (k == 0) return;
  shaded_map(kShadedSelection[k - 1]);
}

void shdeur(const int *inray, const int *ipray, const int *icray, int n) {
  if (jqqlev(2, 3, "shdeur") != 0) return;
  // A count outside 1..32 warns but is still used when it is at least 1. Entries in inray outside
  // that range also only warn.
  if (n < 1 || n > 32) warni1(2, n);
  if (n < 1 || inray == nullptr || ipray == nullptr || icray == nullptr) return;
  g_ivray[iv::legend_shaded] = flag_value::on;
  // The colour and shading pattern are saved here because the legend set-up and the fills change
  // them. Both are restored at the end.
  const int colour = g_ivray[iv::current_colour];
  const int pattern = g_cycles[cy::shading_pattern];
  for (int i = 0; i < n; ++i) {
    if (inray[i] < 1 || inray[i] > 32) warni1(2, inray[i]);
    set_shading_pattern(ipray[i]);
    select_colour(icray[i]);
    slegnd(i + 1);
  }
  sclpax(0);
  std::FILE *f = sopnfl(2);
  if (f != nullptr) {
    // The country file is read once with no shifted or mirrored passes.
    const WrapPass plain{0.0, 1.0, 0.0};
    const auto entry = [&](int code) {
      // If a code appears more than once in inray, the last matching entry wins.
      int found = -1;
      for (int j = 0; j < n; ++j) {
        if (inray[j] == code) found = j;
      }
      return found;
    };
    read_polygons(
        f, plain, [&](int c) { return entry(c) >= 0; }, [](int) { return false; },
        [&](int c, PolygonDrawer *polygon) {
          const int j = entry(c);
          set_shading_pattern(ipray[j]);
          if (g_ivray[iv::current_colour] != icray[j]) select_colour(icray[j]);
          // Code 0 keeps the Antarctica special case out of country outlines.
          polygon->finish(0);
        });
  }
  if (g_ivray[iv::current_colour] != colour) select_colour(colour);
  set_shading_pattern(pattern);
  sclpax(1);
}

void world(void) {
  if (jqqlev(2, 3, "world") != 0) return;
  const int base = g_ivray[iv::coastline_base];
  // Base 0 draws only the outlines of polygon file 1. Outlining is forced on and filling off, and
  // both are restored afterwards.
  if (base == 0) {
    const int32_t outline = g_ivray[iv::area_outline_on], hatch = g_ivray[iv::hatch_type];
    g_ivray[iv::area_outline_on] = flag_value::on;
    g_ivray[iv::hatch_type] = 0;
    shaded_map(0);
    g_ivray[iv::area_outline_on] = outline;
    g_ivray[iv::hatch_type] = hatch;
    return;
  }
  gshhs_world(base);
}

void mapbas(const char *keyword) {
  chkini("mapbas");
  const int k = jqqind(kCoastlineBaseKeywords, keyword);
  // An unknown keyword leaves the setting unchanged. The stored value is the position minus one.
  if (k != 0) g_ivray[iv::coastline_base] = k - 1;
}

void maplev(const char *keyword) {
  chkini("maplev");
  const int k = jqqind(kCoastlineLevelKeywords, keyword);
  if (k != 0) g_ivray[iv::coastline_level] = k - 1;
}

}  // extern "C"
