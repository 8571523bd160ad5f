/*
 * Checks the geodesic and great elliptic routines on one terrestrial spheroid, in metres and
 * radians. Inverse results come through solve, which gives both families the same call shape, and
 * are compared with meridian arcs from qv_q and qv_q90, with equatorial arcs, or with the sphere.
 * Distance and forward azimuth from an inverse call are then fed to the matching direct routine,
 * which must land on the second point. Great elliptic lengths are also held against
 * section_length, a numerical sum that calls none of the tested routines.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDeg = kPi / 180;
constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;
const double kE2 = kF * (2 - kF);

struct Inverse {
  // az12 is the azimuth at the first point towards the second, az21 the one at the second point
  // back to the first. Going due north therefore gives 0 and plus or minus pi.
  double dist, az12, az21;
};
using InverseFn = void (*)(double, double, double, double, double, double, double *, double *,
                           double *);
// The fields start at -1, which is no valid length, so a distance the routine leaves unwritten
// shows up in the comparisons.
Inverse solve(InverseFn fn, double lon1, double lat1, double lon2, double lat2, double e2 = kE2) {
  Inverse r{-1, -1, -1};
  fn(kA, e2, lon1, lat1, lon2, lat2, &r.dist, &r.az12, &r.az21);
  return r;
}

TEST(Geodesic, InverseSpecialCases) {
  const double q90 = qv_q90(kA, kE2);
  // Antipodal points on the equator: over the pole is 20003931 m, shorter than the 20037508 m
  // along the equator (pi a), so both azimuths point north.
  Inverse r = solve(qv_geodesic_distance, 0, 0, kPi, 0);
  EXPECT_EQ(r.dist, 2 * q90);
  EXPECT_EQ(r.az12, 0.0);
  EXPECT_EQ(r.az21, 0.0);
  EXPECT_NEAR(r.dist, 20003931.458625, 1e-6);
  r = solve(qv_geodesic_distance, 0.3, kHalfPi, -2.0, kHalfPi);
  EXPECT_EQ(r.dist, 0.0);
  // At a pole the azimuth names a meridian. Leaving the north pole along longitude 1.2 is azimuth
  // pi - 1.2, while at the south pole the azimuth equals the longitude.
  r = solve(qv_geodesic_distance, 0.3, kHalfPi, 1.2, -kHalfPi);
  EXPECT_EQ(r.dist, 2 * q90);
  EXPECT_DOUBLE_EQ(r.az12, qv_delta(kPi - 1.2));
  EXPECT_EQ(r.az21, 1.2);
  // Closer than (1 - f) pi along the equator the geodesic is the equator.
  r = solve(qv_geodesic_distance, 0, 0, 3.0, 0);
  // (1 - f) pi is about 3.1311, so a longitude difference of 3.0 is still on the equatorial side
  // of the limit.
  EXPECT_NEAR(r.dist, kA * 3.0, 1e-6);
  EXPECT_NEAR(r.az12, kHalfPi, 1e-12);
  // One meridian: the meridian arc.
  r = solve(qv_geodesic_distance, 0.35, 10 * kDeg, 0.35, 50 * kDeg);
  EXPECT_NEAR(r.dist, qv_q(kA, kE2, 50 * kDeg) - qv_q(kA, kE2, 10 * kDeg), 1e-6);
  EXPECT_NEAR(r.az12, 0.0, 1e-15);
  // South may come back as +pi or -pi, hence the absolute value.
  EXPECT_NEAR(std::fabs(r.az21), kPi, 1e-15);
  // Below 2^-48 the spheroid is exactly the sphere.
  for (double e2 : {0.0, 1e-15}) {
    // 2^-48 is about 3.6e-15, so 1e-15 counts as a sphere just as 0 does. The comparisons below
    // are exact because both calls must produce identical numbers, not merely close ones.
    Inverse g = solve(qv_geodesic_distance, 0.1, 0.2, 1.9, -0.7, e2), c{};
    qv_great_circle_distance(kA, 0.1, 0.2, 1.9, -0.7, &c.dist, &c.az12, &c.az21);
    EXPECT_EQ(g.dist, c.dist);
    EXPECT_EQ(g.az12, c.az12);
    EXPECT_EQ(g.az21, c.az21);
  }
  // A NaN coordinate must reach the distance, and null azimuth pointers are accepted when just the
  // length is wanted.
  qv_geodesic_distance(kA, kE2, std::nan(""), 0.1, 0.2, 0.3, &r.dist, nullptr, nullptr);
  EXPECT_TRUE(std::isnan(r.dist));
}

TEST(Geodesic, DirectProblem) {
  double lon, lat;
  // Inverse then direct lands on the end point.
  Inverse r = solve(qv_geodesic_distance, 0.1, 0.6, 2.5, -0.4);
  qv_geodesic_coordinate(kA, kE2, 0.1, 0.6, r.dist, r.az12, &lon, &lat);
  EXPECT_NEAR(lon, 2.5, 1e-11);
  EXPECT_NEAR(lat, -0.4, 1e-11);
  // A negative distance walks back along the same geodesic.
  double lon_b, lat_b;
  // Negating the distance and turning the azimuth by pi cancel out, so this must match the plain
  // forward call below. The turned azimuth is passed without reducing it to the usual range.
  qv_geodesic_coordinate(kA, kE2, 0.1, 0.6, -1e6, r.az12 + kPi, &lon_b, &lat_b);
  qv_geodesic_coordinate(kA, kE2, 0.1, 0.6, 1e6, r.az12, &lon, &lat);
  EXPECT_NEAR(lon, lon_b, 1e-12);
  EXPECT_NEAR(lat, lat_b, 1e-12);
  // Due north from the equator follows the meridian ellipse.
  qv_geodesic_coordinate(kA, kE2, 0.7, 0.0, qv_q(kA, kE2, 0.5), 0.0, &lon, &lat);
  EXPECT_NEAR(lat, 0.5, 1e-14);
  EXPECT_NEAR(lon, 0.7, 1e-15);
  qv_geodesic_coordinate(kA, kE2, 0.1, 0.6, std::nan(""), 1.0, &lon, &lat);
  EXPECT_TRUE(std::isnan(lon));
  EXPECT_TRUE(std::isnan(lat));
}

TEST(Geodesic, Crossings) {
  double lat, dist, az1, az2, lon;
  // The arguments after the start point are the azimuth, 1.0, and the target longitude, 0.7. The
  // start is already on that meridian, so its own latitude returns unchanged with zero length.
  qv_geodesic_longitude_intersect(kA, kE2, 0.7, 0.3, 1.0, 0.7, &lat, &dist, &az1, &az2);
  EXPECT_EQ(lat, 0.3);
  EXPECT_EQ(dist, 0.0);
  // The start lies on the equator, and its longitude comes back reduced by the full turn. Adding
  // and removing 2 pi rounds, so the check allows a few units in the last place.
  qv_geodesic_equator_intersect(kA, kE2, 0.7 + 2 * kPi, 0.0, 1.0, &lon, &dist, &az1, &az2);
  EXPECT_DOUBLE_EQ(lon, 0.7);
  EXPECT_EQ(dist, 0.0);
  // Heading north from latitude 0.4 the equator lies behind: az1 turns to pi, and az2 looks back
  // north at the start.
  qv_geodesic_equator_intersect(kA, kE2, 0.7, 0.4, 0.0, &lon, &dist, &az1, &az2);
  EXPECT_EQ(az1, kPi);
  EXPECT_DOUBLE_EQ(dist, qv_q(kA, kE2, 0.4));
  EXPECT_EQ(az2, 0.0);
}

// Length of the central section through two points, summed as a fine
// polyline on the spheroid (Richardson's extrapolation of two resolutions).
double section_length(double lon1, double lat1, double lon2, double lat2) {
  // Gives the Cartesian point on the surface, not a vector of length one; n is the radius of
  // curvature in the prime vertical.
  auto unit = [](double lon, double lat, double v[3]) {
    double n = kA / std::sqrt(1 - kE2 * std::sin(lat) * std::sin(lat));
    v[0] = n * std::cos(lat) * std::cos(lon);
    v[1] = n * std::cos(lat) * std::sin(lon);
    v[2] = n * (1 - kE2) * std::sin(lat);
  };
  double p[3], q[3];
  unit(lon1, lat1, p);
  unit(lon2, lat2, q);
  // Cuts the straight chord from p to q into equal parts and pushes the cuts out from the centre
  // onto the surface. They stay in the plane through the centre, p and q, so they lie on the
  // section. The two points must not be antipodal, or d passes through zero and the scale is
  // infinite.
  auto polyline = [&](int steps) {
    double total = 0, prev[3] = {p[0], p[1], p[2]};
    for (int i = 1; i <= steps; ++i) {
      double t = double(i) / steps, d[3], r[3];
      for (int k = 0; k < 3; ++k) d[k] = p[k] * (1 - t) + q[k] * t;
      // The point of the spheroid in direction d from the centre.
      double scale = kA / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] / (1 - kE2));
      for (int k = 0; k < 3; ++k) r[k] = d[k] * scale;
      total += std::sqrt((r[0] - prev[0]) * (r[0] - prev[0]) + (r[1] - prev[1]) * (r[1] - prev[1]) +
                         (r[2] - prev[2]) * (r[2] - prev[2]));
      for (int k = 0; k < 3; ++k) prev[k] = r[k];
    }
    return total;
  };
  // The polyline's error falls with the square of the step. Doubling the steps leaves a quarter of
  // it, so a third of the difference between the two sums removes the leading term.
  double coarse = polyline(20000), fine = polyline(40000);
  return fine + (fine - coarse) / 3;
}

TEST(GreatElliptic, LengthAgainstAPolylineOfTheSection) {
  const double pairs[][4] = {{0.1, 0.6, 1.5, -0.4}, {-2.0, -0.8, 0.4, -0.1}, {0.3, 0.2, 0.31, 1.2},
                             {1.0, 0.1, 2.5, 0.3}};
  for (const auto &p : pairs) {
    double d;
    qv_great_elliptic_distance(kA, kE2, p[0], p[1], p[2], p[3], &d, nullptr, nullptr);
    EXPECT_NEAR(d, section_length(p[0], p[1], p[2], p[3]), 1e-5) << p[1] << " " << p[3];
  }
}

TEST(GreatElliptic, SpecialCasesAndConsistency) {
  const double q90 = qv_q90(kA, kE2);
  Inverse r = solve(qv_great_elliptic_distance, 0.35, 10 * kDeg, 0.35, 50 * kDeg);
  EXPECT_NEAR(r.dist, qv_q(kA, kE2, 50 * kDeg) - qv_q(kA, kE2, 10 * kDeg), 1e-6);
  EXPECT_NEAR(r.az12, 0.0, 1e-15);
  EXPECT_NEAR(std::fabs(r.az21), kPi, 1e-15);
  r = solve(qv_great_elliptic_distance, 0.3, kHalfPi, 1.2, 0.4);
  EXPECT_NEAR(r.dist, q90 - qv_q(kA, kE2, 0.4), 1e-6);
  r = solve(qv_great_elliptic_distance, 0.3, -kHalfPi, 1.2, kHalfPi);
  EXPECT_EQ(r.dist, 2 * q90);
  EXPECT_EQ(r.az12, 1.2);
  // Antipodal points share no unique central section; the expected choice is a meridian, half of
  // which is two quadrants.
  r = solve(qv_great_elliptic_distance, 0.5, 0.4, 0.5 + kPi, -0.4);
  EXPECT_EQ(r.dist, 2 * q90);
  r = solve(qv_great_elliptic_distance, 0.2, 0, 1.4, 0);
  EXPECT_NEAR(r.dist, kA * 1.2, 1e-6);
  r = solve(qv_great_elliptic_distance, -kPi, 0.3, kPi, 0.3);
  EXPECT_EQ(r.dist, 0.0);
  // The direct problem with the inverse's distance and azimuth lands on the
  // second point, from either side of the equator.
  const double pairs[][4] = {{0.1, 0.6, 1.5, -0.4}, {-2.0, -0.8, 0.4, -0.1}, {0.3, 0.2, 0.31, 1.2}};
  for (const auto &p : pairs) {
    r = solve(qv_great_elliptic_distance, p[0], p[1], p[2], p[3]);
    double lon, lat;
    qv_great_elliptic_coordinate(kA, kE2, p[0], p[1], r.dist, r.az12, &lon, &lat);
    EXPECT_NEAR(lon, p[2], 1e-10);
    EXPECT_NEAR(lat, p[3], 1e-10);
    Inverse g = solve(qv_geodesic_distance, p[0], p[1], p[2], p[3]);
    // The slack covers rounding where the two curves nearly coincide.
    EXPECT_GE(r.dist, g.dist - 1e-6);  // the geodesic is the shortest
  }
  double lon, lat;
  // From the north pole azimuth 0.9 runs down meridian pi - 0.9. Two quadrants reach the south
  // pole and the third climbs the opposite meridian to the equator. The start longitude 0.4 has no
  // effect.
  qv_great_elliptic_coordinate(kA, kE2, 0.4, kHalfPi, 3 * q90, 0.9, &lon, &lat);
  EXPECT_NEAR(lat, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(lon, qv_delta(qv_delta(kPi - 0.9) + kPi));
  qv_great_elliptic_coordinate(kA, kE2, 0.4, 0.0, 1e6, kHalfPi, &lon, &lat);
  EXPECT_NEAR(lon, 0.4 + 1e6 / kA, 1e-15);
  EXPECT_NEAR(lat, 0.0, 1e-15);
  // A negligible distance returns the start with its longitude unreduced, although 7.0 exceeds a
  // full turn.
  qv_great_elliptic_coordinate(kA, kE2, 7.0, 0.3, 1e-16, 1.0, &lon, &lat);
  EXPECT_EQ(lon, 7.0);
}

}  // namespace
