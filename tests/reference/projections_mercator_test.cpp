// Mercator against PROJ's merc (+lat_ts, +lon_0; +R on the sphere) on four
// figures and three standard parallels, |latitude| <= 85 degrees: the same
// formulas, so forward within 2e-9 m (or 4e-15 of the coordinate), inverse
// within 1e-12 rad and round trip within 2e-9 m (or the ground distance of
// 4e-15 of the image coordinate at the scale cos phi1 of the equator: a
// 2e7 m coordinate is only held to 4e-9 m).
//
// 2e-9 m rather than 1e-9 m: y = a k ln tan(pi/4 + chi/2) and its inverse
// pi/2 - 2 atan(exp(-y / a k)) hold y only to about 2e-16 a k near the
// equator, where PROJ's asinh(tan chi) keeps its relative precision. The
// logarithmic form stays: it is the one that gives the pole guard's value.
#include <gtest/gtest.h>

#include <cmath>

#include "projection_oracle.h"

namespace {

using hxref::figure;

std::string peer_merc(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=merc +lat_ts=" + hxref::peer_angle(parms[3]) +
         " +lon_0=" + hxref::peer_angle(parms[2]) + hxref::peer_figure(pair);
}

hxref::oracle_case mercator(const figure &f, double phi1, double lon0, double false_easting) {
  const hxref::area world{-180.0, 180.0, -85.0, 85.0};
  char label[96];
  std::snprintf(label, sizeof label, "Mercator %s phi1 %g lon0 %g", f.label, phi1, lon0);
  return {label,
          hxref::projcs_text("Mercator", f,
                             {{"False_Easting", false_easting},
                              {"False_Northing", -false_easting / 2},
                              {"Central_Meridian", lon0},
                              {"Standard_Parallel_1", phi1}}),
          peer_merc,
          world,
          {.forward_m = 2e-9, .round_trip_m = 2e-9, .scale = std::cos(phi1 * M_PI / 180)}};
}

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 4000;

TEST(ProjectionsMercatorReference, FourFiguresThreeParallelsAgainstPeer4000PointsEach) {
  const figure figures[] = {hxref::kSphere, hxref::kWgs84, hxref::kKrassowsky, hxref::kClarke1866};
  struct setting {
    double phi1, lon0, false_easting;
  };
  const setting settings[] = {{0.0, 0.0, 0.0}, {42.0, 51.0, 500000.0}, {-60.0, -100.0, 1e6}};
  for (const figure &f : figures)
    for (const setting &s : settings)
      hxref::run_oracle(mercator(f, s.phi1, s.lon0, s.false_easting), kPoints, kSeed);
}

}  // namespace
