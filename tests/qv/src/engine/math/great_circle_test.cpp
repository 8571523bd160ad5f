/*
 * Checks the great circle routines on a sphere of radius 1, where distances equal central angles
 * in radians. The helper gc solves the inverse problem, and its results also serve as reference
 * for the direct routine and the two crossing routines. Poles, coincident and antipodal points
 * have no unique direction, so their expected azimuths are fixed conventions that callers can rely
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDeg = kPi / 180;

struct Inverse {
  double dist, az12, az21;
};
Inverse gc(double lon1, double lat1, double lon2, double lat2) {
  Inverse r{-1, -1, -1};
  qv_great_circle_distance(1, lon1, lat1, lon2, lat2, &r.dist, &r.az12, &r.az21);
  return r;
}

TEST(GreatCircle, InverseSpecialCases) {
  Inverse r = gc(0.3, 0.2, 0.3, 0.2);
  EXPECT_EQ(r.dist, 0.0);
  EXPECT_EQ(r.az12, 0.0);
  r = gc(0.3, kHalfPi, -2.0, kHalfPi);
  EXPECT_EQ(r.dist, 0.0);
  r = gc(0.3, kHalfPi, 1.2, -kHalfPi);
  EXPECT_EQ(r.dist, kPi);
  EXPECT_DOUBLE_EQ(r.az12, qv_delta(kPi - 1.2));
  EXPECT_EQ(r.az21, 1.2);
  // Infinitely many great circles join antipodal points; due north is the expected choice, with a
  // distance of exactly pi.
  r = gc(0.5, 0.4, 0.5 + kPi, -0.4);
  EXPECT_EQ(r.dist, kPi);
  EXPECT_EQ(r.az12, 0.0);
  EXPECT_EQ(r.az21, 0.0);
  // A latitude of 100 degrees is 80 degrees on the opposite meridian.
  Inverse a = gc(0.1, 100 * kDeg, 1.0, 0.3), b = gc(0.1 + kPi, 80 * kDeg, 1.0, 0.3);
  EXPECT_NEAR(a.dist, b.dist, 1e-15);
  EXPECT_NEAR(a.az12, b.az12, 1e-14);
  // Longitudes -pi and pi are the same meridian, so the two points coincide.
  r = gc(-kPi, 0.5, kPi, 0.5);
  EXPECT_NEAR(r.dist, 0.0, 1e-15);
  // Nearly antipodal pairs stay finite (the haversine argument is clamped).
  for (double d = 1e-9; d < 1e-6; d *= 1.7) {
    // Both ordinates miss the antipode by d, at most 1e-6, so the distance stays within 1e-5 of
    // pi.
    r = gc(0.2, 0.3, 0.2 + kPi - d, -0.3 + d);
    EXPECT_TRUE(std::isfinite(r.dist));
    EXPECT_NEAR(r.dist, kPi, 1e-5);
  }
  qv_great_circle_distance(1, 0, 0, 1, 1, nullptr, nullptr, nullptr);  // nothing to do
}

TEST(GreatCircle, DirectProblemPoleRules) {
  double lon, lat;
  // The arguments are radius, longitude, latitude, distance and azimuth. At the pole the start
  // longitude 2.0 is ignored and the azimuth selects the meridian, pi - 0.7 from the north and 0.7
  // from the south.
  qv_great_circle_coordinate(1, 2.0, kHalfPi, 0.5, 0.7, &lon, &lat);
  EXPECT_DOUBLE_EQ(lon, qv_delta(kPi - 0.7));
  EXPECT_DOUBLE_EQ(lat, kHalfPi - 0.5);
  qv_great_circle_coordinate(1, 2.0, -kHalfPi, 0.5, 0.7, &lon, &lat);
  EXPECT_DOUBLE_EQ(lon, 0.7);
  // A half turn ends on the other pole, where the longitude reported is the azimuth 0.7, not the
  // meridian travelled.
  qv_great_circle_coordinate(1, 2.0, kHalfPi, kPi, 0.7, &lon, &lat);
  EXPECT_EQ(lat, -kHalfPi);
  EXPECT_DOUBLE_EQ(lon, 0.7);
  // Due north from the equator to the pole stays finite.
  qv_great_circle_coordinate(1, 0.4, 0.0, kHalfPi, 0.0, &lon, &lat);
  EXPECT_DOUBLE_EQ(lat, kHalfPi);
  EXPECT_EQ(lon, 0.4);
  // Inverse then direct reproduces the end point.
  Inverse r = gc(0.3, -0.6, 2.2, 0.9);
  qv_great_circle_coordinate(1, 0.3, -0.6, r.dist, r.az12, &lon, &lat);
  EXPECT_NEAR(lon, 2.2, 1e-14);
  EXPECT_NEAR(lat, 0.9, 1e-14);
}

TEST(GreatCircle, Crossings) {
  double lat, dist, az1, az2, lon;
  qv_great_circle_longitude_intersect(1, 0.7, 0.3, 1.0, 0.7, &lat, &dist, &az1, &az2);
  EXPECT_EQ(lat, 0.3);
  EXPECT_EQ(dist, 0.0);
  // Azimuth pi/2 from the equator follows the equator itself, so reaching longitude 1.0 takes a
  // distance of exactly 1 and the way back points due west.
  qv_great_circle_longitude_intersect(1, 0.0, 0.0, kHalfPi, 1.0, &lat, &dist, &az1, &az2);
  EXPECT_EQ(lat, 0.0);
  EXPECT_EQ(dist, 1.0);
  EXPECT_EQ(az1, kHalfPi);
  EXPECT_EQ(az2, -kHalfPi);
  // A general crossing lies on the circle: the inverse problem agrees.
  qv_great_circle_longitude_intersect(1, 0.1, 0.4, 0.8, 1.3, &lat, &dist, &az1, &az2);
  // The crossing has longitude 1.3 by request and the latitude just found; solving the inverse to
  // it must return the same length and both azimuths.
  Inverse r = gc(0.1, 0.4, 1.3, lat);
  EXPECT_NEAR(r.dist, dist, 1e-14);
  EXPECT_NEAR(r.az12, az1, 1e-13);
  EXPECT_NEAR(r.az21, az2, 1e-13);
  // Due north from 30 degrees the equator is reached heading south.
  qv_great_circle_equator_intersect(1, 0.2, 30 * kDeg, 0.0, &lon, &dist, &az1, &az2);
  EXPECT_EQ(az1, kPi);
  EXPECT_DOUBLE_EQ(dist, kPi / 6);
  EXPECT_EQ(az2, 0.0);
  // Azimuth 2.5 exceeds pi/2, so the path heads south and the equator lies ahead, with no reversal
  // of direction.
  qv_great_circle_equator_intersect(1, 0.2, 0.5, 2.5, &lon, &dist, &az1, &az2);
  r = gc(0.2, 0.5, lon, 0.0);
  EXPECT_NEAR(r.dist, dist, 1e-14);
  EXPECT_NEAR(r.az12, az1, 1e-13);
  EXPECT_NEAR(r.az21, az2, 1e-13);
}

}  // namespace
