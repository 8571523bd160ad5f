// What the transverse cylindrical horizon tests share: the figures, the
// parameter array of a transverse projection, a ring's signed area and
// projected CS texts of these projections.
#ifndef HX_TESTS_HORIZONS_TRANSVERSE_SUPPORT_H
#define HX_TESTS_HORIZONS_TRANSVERSE_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qv_horizon.h"
#include "qv_projcs.h"
#include "qv_vectors.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace hxtest {

// Clarke 1866: a = 6378206.4 m, 1/f = 294.9786982.
inline const qv_spheroid_pair kClarke1866Pair{6378206.4, (2.0 - 1.0 / 294.9786982) / 294.9786982};

// Central meridian, scale factor and latitude of origin in radians.
struct transverse_parms {
  double v[QV_PARM_SLOTS] = {};
  explicit transverse_parms(double cm, double k0 = 1.0, double phi0 = 0.0) {
    v[2] = cm;
    v[5] = k0;
    v[6] = phi0;
  }
};

// Twice the signed area of a closed ring (shoelace): negative clockwise.
inline double signed_area2(const qv_horizon_part &p) {
  double s = 0.0;
  for (int i = 0; i + 1 < p.npts; ++i)
    s += p.points[i][0] * p.points[i + 1][1] - p.points[i + 1][0] * p.points[i][1];
  return s;
}

// A projected CS of the projection on a figure (1/f = 0 for a sphere), in
// degrees and metres.
inline std::string transverse_text(const char *projection, double a, double rf, double cm,
                                   double false_easting = 0.0, double k0 = 1.0, double phi0 = 0.0) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "PROJCS[\"T\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",%.17g,%.17g]],PRIMEM["
                "\"Greenwich\",0.0],UNIT[\"Degree\",0.017453292519943295]],PROJECTION[\"%s\"],"
                "PARAMETER[\"False_Easting\",%.17g],PARAMETER[\"False_Northing\",0.0],PARAMETER["
                "\"Central_Meridian\",%.17g],PARAMETER[\"Scale_Factor\",%.17g],PARAMETER["
                "\"Latitude_Of_Origin\",%.17g],UNIT[\"Meter\",1.0]]",
                a, rf, projection, false_easting, cm, k0, phi0);
  return text;
}

// The geographic outlines (radians, about meridian 0) the ellipsoidal
// projected horizons are drawn from, built here from their descriptions.
using outline = std::vector<std::array<double, 2>>;

// Cassini: down the band's eastern edge at 45 degrees from the north pole
// in 0.1-degree steps, the south pole, up the western edge.
inline outline cassini_outline() {
  outline o;
  o.push_back({0, M_PI / 2});
  for (int i = 1; i < 1800; ++i) o.push_back({M_PI / 4, M_PI / 2 - i * 0.1 * kDegree});
  o.push_back({0, -M_PI / 2});
  for (int j = 1; j < 1800; ++j) o.push_back({-M_PI / 4, -M_PI / 2 + j * 0.1 * kDegree});
  o.push_back(o[0]);
  return o;
}

// Gauss-Kruger: the band of 45 degrees either side in quarter degrees,
// one quarter and its three mirror images.
inline outline gauss_kruger_outline() {
  outline o;
  auto put = [&o](double lon, double lat) { o.push_back({lon * kDegree, lat * kDegree}); };
  put(0, 90);
  for (int i = 1; i <= 359; ++i) put(45, 90 - i * 0.25);
  put(45, 0);
  const outline q = o;  // points 0 to 360
  for (int i = 359; i >= 1; --i) o.push_back({q[i][0], -q[i][1]});
  for (int i = 0; i <= 360; ++i) o.push_back({-q[i][0], -q[i][1]});
  for (int i = 359; i >= 0; --i) o.push_back({-q[i][0], q[i][1]});
  return o;
}

// The complex form: the rectangle of +-80 by +-89 degrees in 0.1-degree
// steps, clockwise from its north-eastern corner.
inline outline complex_outline() {
  outline o;
  auto put = [&o](double lon, double lat) { o.push_back({lon * kDegree, lat * kDegree}); };
  // Steps of 0.1 degrees as the nearest doubles to the decimals (tenths
  // over 10).
  put(80, 89);
  for (int j = 1; j <= 1779; ++j) put(80, (890 - j) / 10.0);
  put(80, -89);
  for (int l = 1; l <= 1599; ++l) put((800 - l) / 10.0, -89);
  put(-80, -89);
  for (int m = 1; m <= 1779; ++m) put(-80, (m - 890) / 10.0);
  put(-80, 89);
  for (int g = 1; g <= 1599; ++g) put((g - 800) / 10.0, 89);
  put(80, 89);
  return o;
}

inline double (*points_of(outline &o))[2] { return reinterpret_cast<double(*)[2]>(o.data()); }

// The extent routine of a CS with central meridian 33 degrees equals
// qv_geog_to_proj of the given points (degrees) on the same CS with its
// central meridian at 0, and leaves the caller's CS as it was.
inline void expect_extent_of(qv_hzn_pcsminmax_fn extent, const char *projection, double rf,
                             const double (&points)[4][2]) {
  const double a = 6378137.0;
  const auto cs = read_cs(transverse_text(projection, a, rf, 33, 500000, 0.9996, 10));
  const auto zero = read_cs(transverse_text(projection, a, rf, 0, 500000, 0.9996, 10));
  ASSERT_TRUE(cs && zero) << projection;
  double min[2], max[2];
  ASSERT_EQ(extent(as_projcs(cs), min, max), 1) << projection;
  double xy[4][2];
  std::memcpy(xy, points, sizeof xy);
  ASSERT_EQ(qv_geog_to_proj(zero.get(), 4, xy), 4) << projection;
  for (int k = 0; k < 2; ++k) {
    const double lo = std::fmin(std::fmin(xy[0][k], xy[1][k]), std::fmin(xy[2][k], xy[3][k]));
    const double hi = std::fmax(std::fmax(xy[0][k], xy[1][k]), std::fmax(xy[2][k], xy[3][k]));
    EXPECT_EQ(min[k], lo) << projection << " " << rf;
    EXPECT_EQ(max[k], hi) << projection << " " << rf;
  }
  double after[QV_PARM_SLOTS];
  qv_projcs_parm_array(as_projcs(cs), after);
  EXPECT_NEAR(after[2], 33 * kDegree, 1e-15) << "the caller's CS keeps its meridian";
}

}  // namespace hxtest

#endif
