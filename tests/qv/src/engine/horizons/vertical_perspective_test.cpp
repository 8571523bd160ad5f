// Vertical near-side perspective horizon: the visible cap's radius from
// the height, no horizon for a height that is not positive, the
// ellipsoidal viewpoint distance, the bounded geocentric-latitude
// iteration under arbitrary heights and latitudes, and the records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "cap_checks.h"
#include "qv_geodesic.h"
#include "qv_pcsinfo.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::slot_array;
const qv_hzn_vector &kV = qv_hzn_vertical_near_side_perspective_vector;
const qv_prj_vector &kPrj = qv_prj_vertical_near_side_perspective_vector;
constexpr double kR = 6371000;
const qv_spheroid_pair kSphere{kR, 0};
const qv_spheroid_pair &kWgs = hxtest::kWgs84Pair;

slot_array at(double lon, double lat, double h) { return slot_array{{10, lon}, {11, lat}, {15, h}}; }

TEST(VerticalPerspectiveHorizon, VisibleCapFromTheHeight) {
  struct Case {
    double h, lat, r;
  };
  const Case cases[] = {
      {kR, 0, 1.0471875511965978},
      {kR, 45 * kDegree, 1.0471875511965978},
      {35786000, -30 * kDegree, 1.4190725432221911},
  };
  for (const Case &c : cases) {
    slot_array p = at(0.2, c.lat, c.h);
    horizon_ptr g(kV.horizon_gcs(&kSphere, p.values));
    hxtest::expect_cap(g.get(), kR, 0.2, c.lat, c.r, 0.1, "perspective");
    horizon_ptr h(kV.horizon_pcs(&kSphere, p.values));
    hxtest::expect_projected_cap(h.get(), kPrj, kSphere, p.values, kR, 0.2, c.lat, c.r, 0.1,
                                 "perspective pcs");
  }
  for (const double h : {0.0, -1.0, -kR, 1e-20, std::nan(""), -HUGE_VAL}) {
    slot_array p = at(0, 0, h);
    EXPECT_EQ(kV.horizon_gcs(&kSphere, p.values), nullptr) << h;
    EXPECT_EQ(kV.horizon_pcs(&kWgs, p.values), nullptr) << h;
  }
}

// On the ellipsoid the silhouette is no circle about the centre: the cap
// is the largest one within it, less the sphere's margin (1 - a / q) 2e-5,
// q the viewpoint's distance from the centre of the figure. Every outline
// point is seen (the forward projects it, by the exact test of its
// tangent plane) and comes back, and at some azimuth the silhouette lies
// within 1e-6 rad beyond the margin.
TEST(VerticalPerspectiveHorizon, EllipsoidCapWithinTheSilhouette) {
  const double a = kWgs.a, e2 = kWgs.e2;
  for (const double H : {1e6, 35786000.0}) {
    for (const double phi0 : {0.0, 50 * kDegree, M_PI / 2, -30 * kDegree}) {
      const double s0 = std::sin(phi0), n = a / std::sqrt(1 - e2 * s0 * s0);
      const double q = std::hypot((n + H) * std::cos(phi0), (n * (1 - e2) + H) * s0) / a;
      const double margin = (1 - 1 / q) * 100 * 2e-7;
      slot_array p = at(0.1, phi0, H);
      horizon_ptr g(kV.horizon_gcs(&kWgs, p.values));
      ASSERT_NE(g, nullptr);
      hxtest::check_horizon(g.get(), true, 1, "ellipsoid cap");
      bool near_silhouette = false;
      for (int j = 0; j < g->npts; ++j) {
        const double lon = g->points[j][0], lat = g->points[j][1];
        double xy[1][2] = {{lon, lat}};
        ASSERT_EQ(kPrj.fwd(&kWgs, p.values, 1, xy, nullptr, nullptr), 1) << phi0 << " " << j;
        ASSERT_EQ(kPrj.inv(&kWgs, p.values, 1, xy, nullptr, nullptr), 1) << phi0 << " " << j;
        // The map is most compressed here: 2e-10 rad (1.3 mm).
        EXPECT_NEAR(std::remainder(xy[0][0] - lon, 2 * M_PI) * std::cos(lat), 0, 2e-10);
        EXPECT_NEAR(xy[0][1], lat, 2e-10);
        // Beyond the outline by the margin and 1e-6 rad, away from the centre.
        double r = 0, az = 0, out_lon = 0, out_lat = 0;
        qv_great_circle_distance(1.0, 0.1, phi0, lon, lat, &r, &az, nullptr);
        qv_great_circle_coordinate(1.0, 0.1, phi0, r + margin + 1e-6, az, &out_lon, &out_lat);
        double beyond[1][2] = {{out_lon, out_lat}};
        if (kPrj.fwd(&kWgs, p.values, 1, beyond, nullptr, nullptr) == 0) near_silhouette = true;
      }
      EXPECT_TRUE(near_silhouette) << H << " " << phi0;
    }
  }
}

// The iteration ends for any height and latitude; a horizon, when one
// comes for a latitude that is one, is well formed.
TEST(VerticalPerspectiveHorizon, IterationEndsForArbitraryInput) {
  const unsigned seed = 70;
  std::printf("seed %u, 3000 draws\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double specials[] = {0, 1e-300, 1e300, HUGE_VAL, -HUGE_VAL, std::nan(""), M_PI / 2, -M_PI / 2};
  for (int i = 0; i < 3000; ++i) {
    double lat = (unit(rng) * 2 - 1) * M_PI, h = std::pow(10.0, unit(rng) * 16 - 4);
    if (i % 10 == 0) lat = specials[i / 10 % 8];
    if (i % 7 == 0) h = specials[i / 7 % 8];
    slot_array p = at(0, lat, h);
    horizon_ptr g(kV.horizon_gcs(&kWgs, p.values));
    if (g && std::fabs(lat) <= M_PI / 2) hxtest::check_horizon(g.get(), true, 1, "fuzzed");
    qv_pcsinfo info{};
    EXPECT_EQ(kV.info(&info, nullptr, &kWgs, 1, p.values), 0);
  }
}

TEST(VerticalPerspectiveHorizon, RecordsAndDefaults) {
  struct Case {
    double lat, h;
    int pole;
  };
  const Case cases[] = {{0, kR, 0x00}, {45 * kDegree, kR, 0x90}, {-45 * kDegree, kR, 0x09},
                        {29 * kDegree, kR, 0x00}, {31 * kDegree, kR, 0x90}};
  for (const Case &c : cases) {
    qv_pcsinfo info{};
    slot_array p = at(15 * kDegree, c.lat, c.h);
    p.values[2] = 99;
    EXPECT_EQ(kV.info(&info, nullptr, &kSphere, kDegree, p.values), 0);
    EXPECT_EQ(info.pole_byte, c.pole) << c.lat;
    EXPECT_EQ(info.flags1, 0x48);
    EXPECT_NEAR(info.central_meridian, 15, 1e-12);
  }
  qv_parameter *slots[16] = {};
  EXPECT_EQ(kV.dflts(slots), 5);
  for (int k : {0, 1, 10, 11, 15}) EXPECT_NE(slots[k], nullptr) << k;
  for (qv_parameter *s : slots) qv_parameter_del(s);
}

}  // namespace
