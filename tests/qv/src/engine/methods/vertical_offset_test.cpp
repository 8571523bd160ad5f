// Vertical_Offset and Vertical_Offset_and_Slope through their vectors: the
// factors, the evaluation point, the wrapped longitude difference and the
// arguments that transform nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "qv_vectors.h"
#include "qv_vtm.h"

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kArcSecond = kRad / 3600;

const qv_vtm_vector &offset = qv_vtm_vertical_offset_vector;
const qv_vtm_vector &slope = qv_vtm_vertical_offset_slope_vector;

// Bessel 1841.
qv_spheroid_pair bessel() {
  const double f = 1 / 299.1528128;
  return {6377397.155, f * (2 - f)};
}

TEST(VerticalOffset, AddsForwardAndRemovesInverseWithoutPositions) {
  double parms[16] = {0.5};
  double z[3] = {0, 10, -4};
  EXPECT_EQ(offset.fwd(nullptr, nullptr, kRad, 0, 1, 1, parms, 3, nullptr, z), 3);
  EXPECT_EQ(z[0], 0.5);
  EXPECT_EQ(z[1], 10.5);
  EXPECT_EQ(z[2], -3.5);
  EXPECT_EQ(offset.inv(nullptr, nullptr, kRad, 0, 1, 1, parms, 3, nullptr, z), 3);
  EXPECT_EQ(z[1], 10);
  // (h A + o) B forward, (h B - o) A inverse.
  double y = 10;
  EXPECT_EQ(offset.fwd(nullptr, nullptr, kRad, 0, 2, 3, parms, 1, nullptr, &y), 1);
  EXPECT_EQ(y, (10 * 2 + 0.5) * 3);
  EXPECT_EQ(offset.inv(nullptr, nullptr, kRad, 0, 2, 3, parms, 1, nullptr, &y), 1);
  EXPECT_EQ(y, ((10 * 2 + 0.5) * 3 * 3 - 0.5) * 2);
  EXPECT_EQ(offset.fwd(nullptr, nullptr, kRad, 0, 1, 1, nullptr, 1, nullptr, &y), 0);
  EXPECT_EQ(offset.fwd(nullptr, nullptr, kRad, 0, 1, 1, parms, 0, nullptr, &y), 0);
  EXPECT_EQ(offset.fwd(nullptr, nullptr, kRad, 0, 1, 1, parms, 1, nullptr, nullptr), 0);
  EXPECT_EQ(
      qv_vtm_vertical_offset_transform(nullptr, nullptr, kRad, 0, 1, 1, parms, 2, 1, nullptr, &y),
      0);
}

struct SlopeParms {
  double v[16] = {};
  SlopeParms(double o, double lon0, double lat0, double xi, double eta) {
    v[0] = o, v[2] = lon0 * kRad, v[6] = lat0 * kRad, v[13] = xi * kArcSecond,
    v[14] = eta * kArcSecond;
  }
};

double slope_fwd(const SlopeParms &p, double lon, double lat, double h, double a = 1,
                 double b = 1) {
  const qv_spheroid_pair s = bessel();
  const double xy[1][2] = {{lon, lat}};
  EXPECT_EQ(slope.fwd(nullptr, &s, kRad, 0, a, b, p.v, 1, xy, &h), 1);
  return h;
}

TEST(VerticalOffsetAndSlope, TiltsThePlaneAboutTheEvaluationPoint) {
  const SlopeParms p(-0.245, 8.1833333, 46.9166667, 0.210, 0.032);
  EXPECT_NEAR(slope_fwd(p, 8, 47, 0), -0.2377, 5e-5);
  const qv_spheroid_pair s = bessel();
  const double xy[1][2] = {{8, 47}};
  double z = slope_fwd(p, 8, 47, 100);
  EXPECT_EQ(slope.inv(nullptr, &s, kRad, 0, 1, 1, p.v, 1, xy, &z), 1);
  EXPECT_NEAR(z, 100, 1e-9);
  // At the evaluation point only the offset applies.
  EXPECT_NEAR(slope_fwd(p, 8.1833333, 46.9166667, 5), 5 - 0.245, 1e-12);
  // Without inclinations: the offset, added after B and removed before A.
  const SlopeParms flat(0.75, 8, 47, 0, 0);
  EXPECT_NEAR(slope_fwd(flat, 3, -20, 10, 2, 3), 10 * 2 * 3 + 0.75, 1e-12);
  z = 10;
  EXPECT_EQ(slope.inv(nullptr, &s, kRad, 0, 2, 3, flat.v, 1, xy, &z), 1);
  EXPECT_NEAR(z, (10 * 3 - 0.75) * 2, 1e-12);
  // A longitude difference past 180 degrees is wrapped.
  const SlopeParms east(0, 179, 10, 0, 1);
  EXPECT_NEAR(slope_fwd(east, -179, 10, 0), slope_fwd(east, 181, 10, 0), 1e-9);
  // 1" x N x 2 degrees x cos 10 degrees, not -358 degrees.
  EXPECT_NEAR(slope_fwd(east, -179, 10, 0), 1.063, 0.005);
}

TEST(VerticalOffsetAndSlope, MissingArgumentsTransformNothing) {
  const SlopeParms p(-0.245, 8, 47, 0.2, 0.03);
  const qv_spheroid_pair s = bessel();
  const double xy[1][2] = {{8, 47}};
  double z = 1;
  EXPECT_EQ(slope.fwd(nullptr, nullptr, kRad, 0, 1, 1, p.v, 1, xy, &z),
            0);  // no spheroid, no radii
  EXPECT_EQ(slope.fwd(nullptr, &s, kRad, 0, 1, 1, p.v, 1, nullptr, &z), 0);
  EXPECT_EQ(slope.fwd(nullptr, &s, kRad, 0, 1, 1, nullptr, 1, xy, &z), 0);
  EXPECT_EQ(slope.fwd(nullptr, &s, kRad, 0, 1, 1, p.v, 0, xy, &z), 0);
  EXPECT_EQ(
      qv_vtm_vertical_offset_and_slope_transform(nullptr, &s, kRad, 0, 1, 1, p.v, 3, 1, xy, &z), 0);
  EXPECT_EQ(z, 1);
}

}  // namespace
