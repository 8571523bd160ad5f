// Lambert_Azimuthal_Equal_Area, Azimuthal_Equidistant and
// Two_Point_Equidistant: the aspect the latitude of origin picks, the
// antipode and the bounding circle, the polar radii, the geodesic path, the
// hand-over of coincident control points, and EPSG:3035 end to end (values
// from PROJ's cs2cs 9.1.1; the AEQD point from GeodSolve).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "projection_test_support.h"
#include "qv_memory_count.hpp"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr double kA = 6378137.0;
constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;
// WGS 84's authalic radius and meridian quadrant (GeographicLib's
// Ellipsoid::AuthalicRadius and QuarterMeridian).
constexpr double kWgs84Rq = 6371007.180918475;
constexpr double kWgs84Quadrant = 10001965.729312733;

using slots = hxtest::slot_array;
constexpr auto run = hxtest::run_slots;

slots centred(double lambda0, double phi0) { return {{2, lambda0}, {6, phi0}}; }

const qv_prj_vector &kLaea = qv_prj_lambert_azimuthal_eqarea_vector;
const qv_prj_vector &kAeqd = qv_prj_azimuthal_equidistant_vector;
const qv_prj_vector &kTpeqd = qv_prj_two_point_equidistant_vector;

// The centre's antipode (the opposite pole of a polar centre) would be the
// whole bounding circle: both azimuthal projections refuse it (NaN, not
// counted) and project the points around it.
TEST(Azimuthal, AntipodeHasNoImageAndIsNotCounted) {
  struct Case {
    double lambda0, phi0;
  };
  const Case centres[] = {{radians(10), 0.0}, {radians(10), radians(52)},
                          {radians(-70), radians(-33)}, {0.0, M_PI / 2}, {radians(25), -M_PI / 2}};
  for (const qv_prj_vector *vector : {&kLaea, &kAeqd}) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      for (const Case &c : centres) {
        double xy[3][2] = {{c.lambda0, c.phi0}, {c.lambda0 + M_PI, -c.phi0}, {c.lambda0, c.phi0}};
        ASSERT_EQ(run(vector->fwd, pair, centred(c.lambda0, c.phi0), xy, 3), 2)
            << vector->name << " " << c.phi0;
        EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
        EXPECT_NEAR(xy[0][0], 0.0, 1e-9);
        EXPECT_NEAR(xy[2][1], 0.0, 1e-9);
        // A millionth of a degree from the antipode is still a point of the map.
        const double near = std::fabs(c.phi0) == M_PI / 2 ? -c.phi0 * (1 - 1e-8) : -c.phi0 + 1e-8;
        double close[1][2] = {{c.lambda0 + M_PI, near}};
        EXPECT_EQ(run(vector->fwd, pair, centred(c.lambda0, c.phi0), close, 1), 1)
            << vector->name << " " << c.phi0;
        EXPECT_TRUE(std::isfinite(close[0][0]) && std::isfinite(close[0][1]));
      }
    }
  }
}

TEST(LambertAzimuthal, BeyondTheBoundingCircleIsTheAntipode) {
  const double phi0 = radians(30), lambda0 = radians(-20);
  double xy[2][2] = {{3 * kA, 0}, {0, -2 * kA}};
  ASSERT_EQ(run(kLaea.inv, kSphere, centred(lambda0, phi0), xy, 2), 2);
  for (auto &p : xy) {
    EXPECT_NEAR(std::fabs(std::remainder(p[0] - lambda0, 2 * M_PI)), M_PI, 1e-7);
    EXPECT_NEAR(p[1], -phi0, 1e-7);
  }
}

TEST(LambertAzimuthal, OriginWithinTheToleranceTakesTheAspectsFormulas) {
  struct Case {
    double near, exact;
  };
  const Case cases[] = {{1e-15, 0.0}, {M_PI / 2 - 1e-15, M_PI / 2}, {-M_PI / 2 + 1e-15, -M_PI / 2}};
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (const Case &c : cases) {
      double a[3][2] = {{radians(40), radians(30)}, {radians(-100), radians(-50)}, {1, 1}};
      double b[3][2];
      std::memcpy(b, a, sizeof a);
      ASSERT_EQ(run(kLaea.fwd, pair, centred(0, c.near), a, 3), 3);
      ASSERT_EQ(run(kLaea.fwd, pair, centred(0, c.exact), b, 3), 3);
      EXPECT_TRUE(hxtest::same_bits(a, b, 3)) << c.near;
    }
  }
}

TEST(LambertAzimuthal, NearTheOppositePoleApproachesTheBoundingCircle) {
  struct Case {
    const qv_spheroid_pair *pair;
    double radius;
  };
  for (const Case &c : {Case{&kSphere, 2 * kA}, Case{&kWgs84, 2 * kWgs84Rq}}) {
    for (double pole : {1.0, -1.0}) {
      double xy[1][2] = {{radians(30), -pole * (M_PI / 2 - 1e-9)}};
      ASSERT_EQ(run(kLaea.fwd, *c.pair, centred(0, pole * M_PI / 2), xy, 1), 1);
      EXPECT_NEAR(std::hypot(xy[0][0], xy[0][1]), c.radius, 1e-6);
      EXPECT_NEAR(std::atan2(xy[0][0], -pole * xy[0][1]), radians(30), 1e-12);
    }
  }
}

TEST(LambertAzimuthal, CentreOfThePlaneAndLongitudeReduction) {
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (double phi0 : {0.0, radians(52), M_PI / 2, -M_PI / 2}) {
      double xy[2][2] = {{0, 0}, {-1e5, 1e5}};
      ASSERT_EQ(run(kLaea.inv, pair, centred(radians(179.99), phi0), xy, 2), 2);
      EXPECT_EQ(xy[0][0], radians(179.99));
      EXPECT_EQ(xy[0][1], phi0);
      EXPECT_LE(std::fabs(xy[1][0]), M_PI) << phi0;
    }
  }
}

TEST(LambertAzimuthal, Etrs89LaeaThroughTheDrivers) {
  hxtest::expect_through_drivers(
      "PROJCS[\"ETRS_1989_LAEA\",GEOGCS[\"GCS_ETRS_1989\",DATUM[\"D_ETRS_1989\",SPHEROID["
      "\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
      "0.0174532925199433]],PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER["
      "\"False_Easting\",4321000.0],PARAMETER[\"False_Northing\",3210000.0],PARAMETER["
      "\"Central_Meridian\",10.0],PARAMETER[\"Latitude_Of_Origin\",52.0],UNIT[\"Meter\",1.0]]",
      5, 50, 3962799.451, 2999718.853, 5e-4);
}

TEST(AzimuthalEquidistant, NorthPolarSphereRadii) {
  double xy[3][2] = {{radians(30), -(M_PI / 2 - 1e-12)}, {radians(-60), 0}, {0, M_PI / 2}};
  ASSERT_EQ(run(kAeqd.fwd, kSphere, centred(0, M_PI / 2), xy, 3), 3);
  EXPECT_NEAR(std::hypot(xy[0][0], xy[0][1]), M_PI * kA, 1e-4);
  EXPECT_NEAR(std::hypot(xy[1][0], xy[1][1]), M_PI * kA / 2, 1e-6);
  EXPECT_NEAR(xy[1][0], -M_PI * kA / 2 * std::sqrt(3) / 2, 1e-6);  // rho sin(dl)
  EXPECT_EQ(xy[2][0], 0.0);
  EXPECT_EQ(xy[2][1], 0.0);
}

TEST(AzimuthalEquidistant, EllipsoidPolarEquatorOnTheQuadrant) {
  for (double pole : {1.0, -1.0}) {
    double xy[1][2] = {{radians(45), 0}};
    ASSERT_EQ(run(kAeqd.fwd, kWgs84, centred(0, pole * M_PI / 2), xy, 1), 1);
    EXPECT_NEAR(std::hypot(xy[0][0], xy[0][1]), kWgs84Quadrant, 1e-6);
    double back[1][2] = {{kWgs84Quadrant, 0}};
    ASSERT_EQ(run(kAeqd.inv, kWgs84, centred(0, pole * M_PI / 2), back, 1), 1);
    EXPECT_NEAR(back[0][1], 0.0, 1e-14);  // 6e-8 m: the two quadrants agree to 1e-8 m
    EXPECT_NEAR(back[0][0], M_PI / 2, 1e-15);
  }
}

TEST(AzimuthalEquidistant, GeneralAspectIsTheGeodesic) {
  // Along the equator the geodesic is the arc a dl.
  double xy[1][2] = {{radians(10), 0}};
  ASSERT_EQ(run(kAeqd.fwd, kWgs84, centred(0, 0), xy, 1), 1);
  EXPECT_NEAR(xy[0][0], kA * radians(10), 1e-8);
  EXPECT_NEAR(xy[0][1], 0.0, 1e-8);
  // WGS 84, centre (0, 52N): GeodSolve -i 52 0 52 10 gives s12
  // 686238.377821 and azi1 86.05614473483, so (s sin azi1, s cos azi1).
  double p[1][2] = {{radians(10), radians(52)}};
  ASSERT_EQ(run(kAeqd.fwd, kWgs84, centred(0, radians(52)), p, 1), 1);
  EXPECT_NEAR(p[0][0], 684613.315, 1e-3);
  EXPECT_NEAR(p[0][1], 47198.732, 1e-3);
  ASSERT_EQ(run(kAeqd.inv, kWgs84, centred(0, radians(52)), p, 1), 1);
  EXPECT_NEAR(p[0][0], radians(10), 1e-14);
  EXPECT_NEAR(p[0][1], radians(52), 1e-14);
}

TEST(AzimuthalEquidistant, CentreBothWays) {
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (double phi0 : {0.0, radians(-35), M_PI / 2, -M_PI / 2}) {
      double xy[1][2] = {{radians(100), phi0}};
      ASSERT_EQ(run(kAeqd.fwd, pair, centred(radians(100), phi0), xy, 1), 1);
      EXPECT_NEAR(xy[0][0], 0.0, 1e-9);
      EXPECT_NEAR(xy[0][1], 0.0, 1e-9);
      double zero[1][2] = {{0, 0}};
      ASSERT_EQ(run(kAeqd.inv, pair, centred(radians(100), phi0), zero, 1), 1);
      EXPECT_EQ(zero[0][0], radians(100));
      EXPECT_EQ(zero[0][1], phi0);
    }
  }
}

slots control(double lambda1, double phi1, double lambda2, double phi2) {
  return {{3, phi1}, {4, phi2}, {8, lambda1}, {9, lambda2}};
}

TEST(TwoPointEquidistant, ControlPointsOnTheAxis) {
  const double l1 = radians(-10), p1 = radians(40), l2 = radians(30), p2 = radians(45);
  // z0 by the spherical law of haversines.
  const double hav = std::pow(std::sin((p2 - p1) / 2), 2) +
                     std::cos(p1) * std::cos(p2) * std::pow(std::sin((l2 - l1) / 2), 2);
  const double z0 = 2 * std::asin(std::sqrt(hav));
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double xy[2][2] = {{l1, p1}, {l2, p2}};
    ASSERT_EQ(run(kTpeqd.fwd, pair, control(l1, p1, l2, p2), xy, 2), 2);
    EXPECT_NEAR(xy[0][0], -z0 * kA / 2, 1e-7);
    EXPECT_NEAR(xy[1][0], z0 * kA / 2, 1e-7);
    EXPECT_NEAR(xy[0][1], 0.0, 1e-3);
    EXPECT_NEAR(xy[1][1], 0.0, 1e-3);
  }
}

TEST(TwoPointEquidistant, LeftOfTheLineIsPositive) {
  // A west of B on the equator: north of the line is left of it.
  const slots p = control(0, 0, radians(40), 0);
  double xy[2][2] = {{radians(20), radians(10)}, {radians(20), radians(-10)}};
  ASSERT_EQ(run(kTpeqd.fwd, kSphere, p, xy, 2), 2);
  EXPECT_GT(xy[0][1], 0.0);
  EXPECT_LT(xy[1][1], 0.0);
  ASSERT_EQ(run(kTpeqd.inv, kSphere, p, xy, 2), 2);
  EXPECT_NEAR(xy[0][1], radians(10), 1e-12);
  EXPECT_NEAR(xy[1][1], radians(-10), 1e-12);
  EXPECT_NEAR(xy[0][0], radians(20), 1e-12);
}

// Next to the great circle through A and B, on the segment and on both
// extensions, y keeps its digits: against the factors of Heron's formula in
// long double, with A = (-20, 0) and B = (20, 0) on the equator and each
// distance from the point as its run along the equator plus the excess
// 2 asin(cos L sin^2(phi/2) / sin((z + L)/2)) of the right triangle. The
// map within 3e-9 m (half an ulp of a at 1e-16), back within 5e-16 rad.
TEST(TwoPointEquidistant, NextToTheLineThroughThePoints) {
  const long double h = 20.0L * M_PI / 180, z0 = 2 * h;
  const slots p = control(-static_cast<double>(h), 0, static_cast<double>(h), 0);
  auto excess = [](long double run, long double phi) {
    // z by the haversine, which keeps its digits next to the control point.
    const long double s = std::sin(phi / 2), r = std::sin(run / 2);
    const long double z = 2 * std::asin(std::sqrt(s * s + std::cos(phi) * r * r));
    return 2 * std::asin(std::cos(run) * s * s / std::sin((z + run) / 2));
  };
  for (const double lon : {-100.0, -25.0, -20.0 + 1e-6, -10.0, 0.0, 15.0, 20.5, 60.0, 150.0}) {
    for (const double phi : {1e-9, -1e-7, 3e-6, -1e-4, 3e-3}) {
      const long double lambda = lon * M_PI / 180;
      const long double l1 = std::fabs(lambda + h), l2 = std::fabs(lambda - h);
      const long double e1 = excess(l1, phi), e2 = excess(l2, phi);
      const long double along = std::fmin(std::fmax(lambda, -h), h);
      const long double f1 = 2 * std::fmax(0.0L, std::fabs(lambda) - h) + e1 + e2;
      const long double f3 = 2 * (h - along) - e1 + e2, f4 = 2 * (h + along) + e1 - e2;
      const long double y = kA * std::sqrt(f1 * (f1 + 2 * z0) * f3 * f4) / (2 * z0);
      const long double x = kA * (f4 - f3) * (f1 + z0) / (4 * z0);
      double xy[1][2] = {{static_cast<double>(lambda), phi}};
      ASSERT_EQ(run(kTpeqd.fwd, kSphere, p, xy, 1), 1);
      EXPECT_NEAR(xy[0][0], static_cast<double>(x), 3e-9) << lon << " " << phi;
      EXPECT_NEAR(xy[0][1], static_cast<double>(phi < 0 ? -y : y), 3e-9) << lon << " " << phi;
      ASSERT_EQ(run(kTpeqd.inv, kSphere, p, xy, 1), 1);
      EXPECT_NEAR(xy[0][0], static_cast<double>(lambda), 5e-16) << lon << " " << phi;
      EXPECT_NEAR(xy[0][1], phi, 5e-16) << lon << " " << phi;
    }
  }
}

TEST(TwoPointEquidistant, AntipodalControlPointsTransformNothing) {
  for (qv_prj_point_fn fn : {kTpeqd.fwd, kTpeqd.inv}) {
    double xy[2][2] = {{0.1, 0.2}, {3e5, -4e5}}, before[2][2];
    std::memcpy(before, xy, sizeof xy);
    EXPECT_EQ(run(fn, kWgs84, control(0, 0, M_PI, 0), xy, 2), 0);
    EXPECT_TRUE(hxtest::same_bits(xy, before, 2));
  }
}

TEST(TwoPointEquidistant, CoincidentControlPointsAreAzimuthalEquidistantOnA) {
  const double l1 = radians(15), p1 = radians(-35);
  double a[2][2] = {{radians(40), radians(-10)}, {radians(-20), radians(-60)}}, b[2][2];
  std::memcpy(b, a, sizeof a);
  ASSERT_EQ(run(kTpeqd.fwd, kWgs84, control(l1, p1, l1, p1), a, 2), 2);
  ASSERT_EQ(run(kAeqd.fwd, kSphere, centred(l1, p1), b, 2), 2);
  EXPECT_TRUE(hxtest::same_bits(a, b, 2));
  ASSERT_EQ(run(kTpeqd.inv, kWgs84, control(l1, p1, l1, p1), a, 2), 2);
  ASSERT_EQ(run(kAeqd.inv, kSphere, centred(l1, p1), b, 2), 2);
  EXPECT_TRUE(hxtest::same_bits(a, b, 2));
  // 1 m apart the two-point formulas hold: A at -z0 a / 2.
  double c[1][2] = {{l1, p1}};
  ASSERT_EQ(run(kTpeqd.fwd, kSphere, control(l1, p1, l1, p1 + 1 / kA), c, 1), 1);
  EXPECT_NEAR(c[0][0], -0.5, 1e-6);
}

TEST(TwoPointEquidistant, IndependentOfTheEccentricity) {
  const slots p = control(radians(-70), radians(10), radians(20), radians(50));
  for (qv_prj_point_fn fn : {kTpeqd.fwd, kTpeqd.inv}) {
    double a[2][2] = {{radians(-30), radians(20)}, {radians(5), radians(-15)}}, b[2][2];
    if (fn == kTpeqd.inv) a[0][0] = 1e6, a[0][1] = -2e6, a[1][0] = -3e6, a[1][1] = 4e5;
    std::memcpy(b, a, sizeof a);
    ASSERT_EQ(run(fn, kSphere, p, a, 2), 2);
    ASSERT_EQ(run(fn, kWgs84, p, b, 2), 2);
    EXPECT_TRUE(hxtest::same_bits(a, b, 2));
  }
}

// Needs its own process: the hooks go in before the first allocation.
// Coincident control points run Azimuthal_Equidistant, which builds its own
// block: each of its allocations failed in turn answers 0 with the points
// untouched and nothing left.
TEST(TwoPointEquidistantMemory, DelegationLeavesNothingOnAnyFailure) {
  using hxtest::QvMemoryCount;
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  const slots p = control(radians(15), radians(-35), radians(15), radians(-35));
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (qv_prj_point_fn fn : {kTpeqd.fwd, kTpeqd.inv}) {
      int failures = 0;
      for (long long nth = 1; nth < 100; ++nth) {
        const long long live = QvMemoryCount::live();
        double xy[1][2] = {{0.3, -0.5}}, before[1][2] = {{0.3, -0.5}};
        QvMemoryCount::failNth(nth);
        const int r = run(fn, pair, p, xy, 1);
        QvMemoryCount::failNth(0);
        EXPECT_EQ(QvMemoryCount::live(), live) << nth;
        if (r > 0) break;
        ++failures;
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(hxtest::same_bits(xy, before, 1));
      }
      EXPECT_GT(failures, 0);
    }
  }
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
