// Azimuthal and small-circle horizons against GeographicLib: every point of
// each member's geographic cap is GeographicLib's direct problem from the
// cap's centre (or, for a cap past a quarter turn, from its antipode) at
// the point's azimuth and the cap's radius, on the sphere of radius a with
// f = 0 (the New Zealand map grid on its ellipsoid), within 1e-9 degrees;
// one cap per member.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "qv_horizon.h"
#include "qv_vectors.h"

namespace {

constexpr double kDeg = M_PI / 180;

struct horizon_deleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};
using horizon_ptr = std::unique_ptr<qv_horizon, horizon_deleter>;

TEST(HorizonsAzimuthalReference, CapPointsAreGeographicLibDirect1e9Degrees) {
  struct Case {
    const char *what;
    const qv_hzn_vector &v;
    int lon_slot, lat_slot;
    double lon, lat, extra_slot, extra, radius, step, inverse_flattening;
  };
  const double a = 6378137.0;
  const Case cases[] = {
      {"orthographic", qv_hzn_orthographic_vector, 10, 11, 20 * kDeg, 0, 5, 1, M_PI / 2 - 6e-5, 0.1, 0},
      {"gnomonic", qv_hzn_gnomonic_vector, 10, 11, 20 * kDeg, 10 * kDeg, 5, 1, 75 * kDeg, 0.25, 0},
      {"stereographic k 3", qv_hzn_stereographic_vector, 2, 6, -30 * kDeg, 30 * kDeg, 5, 3,
       M_PI / 4, 0.25, 0},
      {"stereographic k 1", qv_hzn_stereographic_vector, 2, 6, -30 * kDeg, 30 * kDeg, 5, 1,
       3 * M_PI / 4, 0.25, 0},
      {"equidistant", qv_hzn_azimuthal_equidistant_vector, 2, 6, 100 * kDeg, -50 * kDeg, 5, 1,
       179.75 * kDeg, 0.25, 0},
      {"lambert", qv_hzn_lambert_azimuthal_eqarea_vector, 2, 6, 100 * kDeg, 50 * kDeg, 5, 1,
       179.75 * kDeg, 0.25, 0},
      {"perspective", qv_hzn_vertical_near_side_perspective_vector, 10, 11, 5 * kDeg, 20 * kDeg, 15,
       a, std::acos(0.5) - 1e-5, 0.1, 0},
      {"local", qv_hzn_local_vector, 10, 11, 5 * kDeg, 0, 7, 0, M_PI / 2 - 6e-5, 0.1, 0},
      {"new zealand", qv_hzn_new_zealand_map_grid_vector, 2, 6, 173 * kDeg, -41 * kDeg, 5, 1,
       20 * kDeg, 0.25, 298.257223563},
      {"igac", qv_hzn_igac_plano_cartesiano_vector, 10, 11, -74 * kDeg, 4.6 * kDeg, 15, 2600,
       5 * kDeg, 0.25, 0},
  };
  for (const Case &c : cases) {
    const double f = c.inverse_flattening > 0 ? 1 / c.inverse_flattening : 0;
    const qv_spheroid_pair pair{a, f * (2 - f)};
    double parms[16] = {};
    parms[5] = 1;
    parms[c.lon_slot] = c.lon;
    parms[c.lat_slot] = c.lat;
    parms[static_cast<int>(c.extra_slot)] = c.extra;
    horizon_ptr h(c.v.horizon_gcs(&pair, parms));
    ASSERT_NE(h, nullptr) << c.what;
    ASSERT_EQ(h->kind, QV_HORIZON_POLYGON) << c.what;
    // Past a quarter turn the area is the world less the circle about the
    // antipode, drawn from there.
    const bool flipped = c.radius > M_PI / 2;
    EXPECT_EQ(h->inclusive, flipped ? 0 : 1) << c.what;
    const double lat1 = (flipped ? -c.lat : c.lat) / kDeg;
    const double lon1 = std::remainder(flipped ? c.lon + M_PI : c.lon, 2 * M_PI) / kDeg;
    double s12 = (flipped ? M_PI - c.radius : c.radius) * a;
    const GeographicLib::Geodesic geod(a, f);
    if (f > 0) {
      // On the ellipsoid the cap's radius is the meridian arc that spans
      // the angular radius at a pole.
      double azi1, azi2;
      geod.Inverse(90 - c.radius / kDeg, 0, 90, 0, s12, azi1, azi2);
    }
    const int n = static_cast<int>(360 / c.step + 0.5);
    ASSERT_EQ(h->npts, n + 1) << c.what;
    double worst = 0;
    for (int j = 0; j < n; ++j) {
      double lat2, lon2;
      geod.Direct(lat1, lon1, j * c.step, s12, lat2, lon2);
      const double dlon = std::remainder(h->points[j][0] / kDeg - lon2, 360.0);
      worst = std::fmax(worst, std::fmax(std::fabs(dlon), std::fabs(h->points[j][1] / kDeg - lat2)));
    }
    EXPECT_LT(worst, 1e-9) << c.what << ": " << n << " points";
    std::printf("%s: %d points, worst %.3g degrees\n", c.what, n, worst);
  }
}

}  // namespace
