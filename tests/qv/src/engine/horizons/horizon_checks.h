// What every horizon must be, whoever made it: the part count repeated in
// every part, known kinds, closed finite rings within the latitude range in
// geographic horizons, and one inclusive flag over its envelope and polygon
// parts. Also the owner tests hold horizons in.
#ifndef HX_TESTS_HORIZONS_HORIZON_CHECKS_H
#define HX_TESTS_HORIZONS_HORIZON_CHECKS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "qv_horizon.h"
#include "qv_vectors.h"

namespace hxtest {

struct horizon_deleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};
using horizon_ptr = std::unique_ptr<qv_horizon, horizon_deleter>;

// geographic: points are (longitude, latitude) in the given radians per unit.
inline void check_horizon(const qv_horizon *h, bool geographic, double factor,
                          const char *what) {
  ASSERT_NE(h, nullptr) << what;
  const int nparts = h->nparts;
  ASSERT_GE(nparts, 1) << what;
  int inclusive = -1;
  for (int i = 0; i < nparts; ++i) {
    const qv_horizon_part &p = h[i];
    EXPECT_EQ(p.nparts, nparts) << what << " part " << i;
    ASSERT_TRUE(p.kind >= 0 && p.kind <= 2) << what << " part " << i;
    EXPECT_TRUE(p.replicate >= 0 && p.replicate <= 3) << what;
    ASSERT_NE(p.points, nullptr) << what;
    if (p.kind == QV_HORIZON_ENVELOPE || p.kind == QV_HORIZON_SEAM) {
      EXPECT_EQ(p.npts, 2) << what;
    }
    if (p.kind == QV_HORIZON_ENVELOPE) {
      EXPECT_LE(p.points[0][0], p.points[1][0]) << what;
      EXPECT_LE(p.points[0][1], p.points[1][1]) << what;
    }
    if (p.kind == QV_HORIZON_POLYGON) {
      ASSERT_GE(p.npts, 4) << what;
      EXPECT_EQ(p.points[0][0], p.points[p.npts - 1][0]) << what << ": ring not closed";
      EXPECT_EQ(p.points[0][1], p.points[p.npts - 1][1]) << what << ": ring not closed";
    }
    if (p.kind != QV_HORIZON_SEAM) {
      if (inclusive < 0) inclusive = p.inclusive;
      EXPECT_EQ(p.inclusive, inclusive) << what << ": mixed inclusive flags";
    }
    for (int j = 0; j < p.npts; ++j) {
      ASSERT_TRUE(std::isfinite(p.points[j][0]) && std::isfinite(p.points[j][1]))
          << what << " part " << i << " point " << j;
      if (geographic) {
        EXPECT_LE(std::fabs(p.points[j][1] * factor), M_PI / 2 + 1e-15) << what;
      }
    }
  }
}

// How far the point (x, y) in radians comes back from fwd then inv, in
// radians of arc (the longitude's difference scaled by cos y); NaN when
// either routine does not count it.
inline double round_trip_arc(qv_prj_point_fn fwd, qv_prj_point_fn inv,
                             const qv_spheroid_pair &pair, double *parms, double x, double y) {
  double xy[1][2] = {{x, y}};
  if (fwd(&pair, parms, 1, xy, nullptr, nullptr) != 1 ||
      inv(&pair, parms, 1, xy, nullptr, nullptr) != 1)
    return NAN;
  return std::max(std::fabs(std::remainder(xy[0][0] - x, 2 * M_PI)) * std::cos(y),
                  std::fabs(xy[0][1] - y));
}

}  // namespace hxtest

#endif
