// Berghaus_Star: the disc's and the arms' points computed by hand, the arm
// each longitude falls in (the apex of its far pole), the level meridian of
// the +-72 degree arms (continuity either side), the plane rotation, the
// centre's inverse and the round trip in the three aspects on the sphere
// and the ellipsoid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "projection_test_support.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

// Runs the projection's forward and inverse routines straight from their table, without a
// coordinate system around them. Points go in as longitude and latitude in radians and are
// overwritten with metres, or the reverse. Most tests build a parameter block and compare images
// from the shared forward helper with plane geometry; the last two call the inverse as well.
const qv_prj_vector &kStar = qv_prj_berghaus_star_vector;
constexpr qv_spheroid_pair kSphere = hxtest::kSpherePair;
constexpr double kR = 6378137.0;

// Slots not set here stay zero. All three angles are in radians.
struct star_parms {
  double values[QV_PARM_SLOTS] = {};
  star_parms(double lambda_c, double phi0, double theta_r) {
    values[2] = lambda_c;
    values[6] = phi0;
    values[14] = theta_r;
  }
};

// The longitude is an offset from the central meridian, so expected values don't depend on it. The
// block is copied because the routine takes a writable array.
std::array<double, 2> fwd(const star_parms &p, double dlon, double lat,
                          const qv_spheroid_pair &pair = kSphere) {
  star_parms copy = p;
  double xy[1][2] = {{p.values[2] + dlon, lat}};
  EXPECT_EQ(kStar.fwd(&pair, copy.values, 1, xy, nullptr, nullptr), 1);
  return {xy[0][0], xy[0][1]};
}

TEST(BerghausStar, DiscAndApexes) {
  const star_parms north(radians(10), M_PI / 2, 0);
  struct row {
    // With the pole at the centre, the radius is R times the angle from that pole: latitude 45
    // gives R pi/4. The far pole splits into apexes at radius R pi, 72 degrees apart. A longitude
    // midway between two goes to the one nearer the central meridian, so 36 lands on apex 0 and
    // 108 on apex 72.
    double dlon, lat, x, y;
  } rows[] = {
      {0, 0, 0, -kR * M_PI / 2},
      {90, 45, kR * M_PI / 4, 0},
      {72, -90, kR * M_PI * std::sin(radians(72)), -kR * M_PI * std::cos(radians(72))},
      {36, -90, 0, -kR * M_PI},
      {-36, -90, 0, -kR * M_PI},
      {108, -90, kR * M_PI * std::sin(radians(72)), -kR * M_PI * std::cos(radians(72))},
      {180, -90, kR * M_PI * std::sin(radians(144)), -kR * M_PI * std::cos(radians(144))},
      {-180, -90, -kR * M_PI * std::sin(radians(144)), -kR * M_PI * std::cos(radians(144))},
  };
  for (const row &r : rows) {
    const auto xy = fwd(north, radians(r.dlon), radians(r.lat));
    EXPECT_NEAR(xy[0], r.x, 1e-6) << r.dlon << " " << r.lat;
    EXPECT_NEAR(xy[1], r.y, 1e-6) << r.dlon << " " << r.lat;
  }
  // Each southern meridian is straight from its equator point to its apex.
  for (double dlon : {10.0, 40.0, 100.0, 130.0, -170.0}) {
    const auto e = fwd(north, radians(dlon), 0), a = fwd(north, radians(dlon), -M_PI / 2),
               m = fwd(north, radians(dlon), radians(-40));
    // Zero when the three points are collinear; dividing by R squared makes the tolerance
    // unitless.
    const double cross = (a[0] - e[0]) * (m[1] - e[1]) - (a[1] - e[1]) * (m[0] - e[0]);
    EXPECT_NEAR(cross / (kR * kR), 0, 1e-12) << dlon;
    EXPECT_NEAR(std::hypot(m[0], m[1]), kR * radians(130), 1e-6) << dlon;
  }
}

TEST(BerghausStar, LevelMeridianOfTheSideArms) {
  const star_parms north(0, M_PI / 2, 0);
  // About 51.83 degrees. Its equator point has y = -(R pi/2) * 2 cos 72 = -R pi cos 72, the same y
  // as the apex at 72, so the line between them has no slope.
  const double level = std::acos(2 * std::cos(radians(72)));
  for (double sign : {1.0, -1.0})
    for (double lat : {-1.0, -30.0, -89.0}) {
      const auto at = fwd(north, sign * level, radians(lat));
      EXPECT_TRUE(std::isfinite(at[0]) && std::isfinite(at[1]));
      EXPECT_NEAR(std::hypot(at[0], at[1]), kR * radians(90 - lat), 1e-6);
      // This step shifts the image by only some micrometres, so a jump between neighbouring
      // meridians would exceed the millimetre allowed.
      for (double step : {-1e-12, 1e-12}) {
        const auto near = fwd(north, sign * level + step, radians(lat));
        EXPECT_NEAR(near[0], at[0], 1e-3) << lat << " " << step;
        EXPECT_NEAR(near[1], at[1], 1e-3) << lat << " " << step;
      }
    }
}

TEST(BerghausStar, RotationTurnsThePlane) {
  const star_parms plain(0, M_PI / 2, 0), quarter(0, M_PI / 2, M_PI / 2);
  // One latitude falls in the disc and one in an arm, so both branches are turned.
  for (double lat : {30.0, -30.0}) {
    const auto a = fwd(plain, radians(50), radians(lat)), b = fwd(quarter, radians(50), radians(lat));
    EXPECT_NEAR(b[0], -a[1], 1e-6);
    EXPECT_NEAR(b[1], a[0], 1e-6);
  }
}

TEST(BerghausStar, CentreInverse) {
  const double lambda_c = radians(40);
  for (double phi0 : {M_PI / 2, -M_PI / 2, M_PI / 2 - 1e-15}) {
    star_parms p(lambda_c, phi0, radians(20));
    double xy[1][2] = {{0, 0}};
    ASSERT_EQ(kStar.inv(&kSphere, p.values, 1, xy, nullptr, nullptr), 1);
    // Exact equality: a centre 1e-15 short of the pole must still return the pole itself.
    EXPECT_EQ(xy[0][1], phi0 > 0 ? M_PI / 2 : -M_PI / 2);
    EXPECT_NEAR(xy[0][0], phi0 > 0 ? lambda_c : lambda_c - M_PI, 1e-15);
  }
}

TEST(BerghausStar, RoundTripInEveryAspect) {
  for (const qv_spheroid_pair &pair : {kSphere, hxtest::kWgs84Pair})
    for (double phi0 : {90.0, -90.0, 50.0, -20.0}) {
      star_parms p(radians(-30), radians(phi0), radians(25));
      double worst = 0;
      for (int i = -17; i <= 17; ++i)
        for (int j = -8; j <= 8; ++j) {
          // The grid stops at 175.1 degrees from the centre and at latitude 85.6, clear of the
          // poles and the 180 degree meridian.
          const double lam = radians(-30 + i * 10.3), phi = radians(j * 10.7);
          double xy[1][2] = {{lam, phi}};
          kStar.fwd(&pair, p.values, 1, xy, nullptr, nullptr);
          kStar.inv(&pair, p.values, 1, xy, nullptr, nullptr);
          // The cosine turns the longitude error into ground distance, and the remainder ignores
          // whole turns.
          const double e = kR * std::hypot(xy[0][1] - phi,
                                           std::cos(phi) * std::remainder(xy[0][0] - lam, 2 * M_PI));
          worst = std::max(worst, e);
        }
      // Images reach R pi: their rounding moves the point by a few 1e-8 m.
      EXPECT_LE(worst, 4e-15 * kR * M_PI) << pair.e2 << " " << phi0;
    }
}

}  // namespace
