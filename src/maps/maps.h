// Internal routines of map axis systems: the projections from longitude and
// latitude to plot coordinates, the map pen that draws projected lines, and
// the range checks shared by the map axes.
#pragma once

#include <cstdint>

#include "core/blocks.h"

namespace tav {

// Projection classes (projection_code / 10).
inline constexpr int kMapCylindrical = 0;  // codes 0..9, 0 the plain linear scaling
inline constexpr int kMapElliptical = 1;
inline constexpr int kMapConical = 2;
inline constexpr int kMapAzimuthal = 3;

// Projection codes with their own formulas.
namespace map_code {
inline constexpr int32_t cyli = 0, merc = 1, exac = 2, corr = 3, utm = 4, obli = 5, equa = 6;
inline constexpr int32_t moll = 10, aito = 11, hamm = 12, wink = 13, sans = 14, elli = 15;
inline constexpr int32_t conf = 20, albe = 21, poly = 22, coni = 23;
inline constexpr int32_t gnom = 30, orth = 31, ster = 32, azim = 33, lamb = 34;
}  // namespace map_code

// The class of the current projection.
int map_class();

// The projection plane of the current projection: (X, Y) for cylindrical and
// elliptical codes, (theta, rho) of the cone for conical codes, (azimuth,
// projected radius) for azimuthal codes; x is the longitude as given (the
// callers subtract the central meridian), y the latitude, both in degrees.
void pktprj(double *x, double *y);

// Azimuth (radians, counter-clockwise from east, north up) and angular
// distance c (radians) of a point from azimuthal_centre.
struct AzimuthalPoint {
  double alpha, c;
};
AzimuthalPoint azipxy(double lon, double lat);
// The projected radius of angular distance c on the unit sphere.
double aziprj(double c);
// The cosine of the angular distance of a point from azimuthal_centre
// (cheaper than azipxy).
double azimuthal_cos(double lon, double lat);
// The angular distance whose projected radius is rho on the unit sphere, or
// a value of pi or more when no distance projects that far.
double azimuthal_distance_of_radius(double rho);
// The angular radius of the visible part of an azimuthal map: the extent,
// and at most 85 degrees for the gnomonic projection.
double azimuthal_clip_extent();
// Clips the angular distances of two points at the visible extent: 0 when
// both lie within it (or the clipping is off), -1 when both lie beyond it,
// else 1 with the one beyond set to the extent.
int aziclp(double *c1, double *c2);
// The polar distance of a latitude in degrees: from the north pole, or from
// the south pole on southern conical maps.
double poldis(double lat);
// Computes the constants of the conical projections from conical_parallels
// (polar distances in radians) when conic_reference_mode is 0; false when
// they are not usable (not finite, or a cone exponent below 1e-6).
bool conic_constants();

// The plot position of a geographic point in the current map system (double
// precision; may be NaN or far outside the page).
void map_point(double lon, double lat, double *xp, double *yp);
// The plot position of an azimuthal point of azimuth alpha at angular
// distance c.
void azimuthal_plot(double alpha, double c, double *xp, double *yp);

// On a wide azimuthal map under circular clipping, where the clipper drops
// every segment with both ends outside the circle: the cosine of the
// angular distance (azimuthal_cos) below which a point projects outside the
// clipping circle (with a margin of two plot units), so that long lines need
// not project the points between which nothing is drawn. -2 (no point is
// far) on other maps, with dashed lines (whose phase walks along invisible
// parts too), and under the affine plot transform or a 3-D plane. Read
// while the axis clipping (sclpax) is in force.
double far_cos_limit();

// ---- the map pen ----------------------------------------------------------------

// Starts a map line at a geographic point.
void movemp(double lon, double lat);
// Continues the map line to a point: subdivided at about one degree on
// projected maps in INTE mode, else one step.
void drawmp(double lon, double lat);
// One projected step of a map line, clipped at the extent of azimuthal maps.
void pjdraw(double lon, double lat);

// The range check of a map system: 1 after warning 2, else 0.
int errmap(float xa, float xe, float ya, float ye);

// One map axis (axis 1 X at the bottom or top edge, 2 Y at the left or right
// edge) from (nx, ny): line, ticks and labels where the meridians or
// parallels cross the edge, and the name; side as for daxis.
void daxmap(float a, float e, float or_, float step, int length, const char *name, int side, int nx, int ny,
            int axis);

}  // namespace tav
