// The geographic methods by equations through their vectors: published
// examples, the identities between the methods, and the edge cases of the
// point contract (n < 1, NaN, poles, heights absent).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "qv_registry.h"
#include "qv_spheroid_geometry.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;
constexpr double kArcSecond = 4.84813681109536e-06;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

qv_spheroid_pair spheroid(double a, double rf) {
  const double f = 1 / rf;
  return {a, f * (2 - f)};
}
const qv_spheroid_pair kWgs84 = spheroid(6378137, 298.257223563);
const qv_spheroid_pair kWgs72 = spheroid(6378135, 298.26);
const qv_spheroid_pair kIntl = spheroid(6378388, 297);

using Parms = std::array<double, 16>;

// Points (longitude, latitude in radians) with their heights.
struct Points {
  std::vector<std::array<double, 2>> xy;
  std::vector<double> h;
  double (*data())[2] { return reinterpret_cast<double(*)[2]>(xy.data()); }
  int size() const { return static_cast<int>(xy.size()); }
};

// Runs a method's routine on the points, with or without their heights.
int run(int code, bool forward, const qv_spheroid_pair &sph1, const qv_spheroid_pair &sph2,
        const Parms &p, Points &pts, bool heights = true) {
  const qv_mth_vector *v = qv_methlist_from_code(code);
  const qv_mth_point_fn fn = forward ? v->fwd : v->inv;
  return fn(nullptr, &sph1, &sph2, p.data(), pts.size(), pts.data(),
            heights ? pts.h.data() : nullptr);
}

// A spread of points, one near each pole, one past the antimeridian.
Points spread() {
  Points p;
  for (double lat : {-89.5, -45.0, 0.0, 30.0, 60.0, 89.5})
    for (double lon : {-179.0, -60.0, 0.0, 45.0, 120.0}) {
      p.xy.push_back({lon * kDeg, lat * kDeg});
      p.h.push_back(250 + lat * 10);
    }
  return p;
}

double ground(const std::array<double, 2> &a, const std::array<double, 2> &b) {
  const double dn = 6.4e6 * (a[1] - b[1]);
  const double de = 6.4e6 * std::cos(b[1]) * std::remainder(a[0] - b[0], 2 * kPi);
  return std::hypot(dn, de);
}

const int kGeocentric[] = {9603, 109607, 9607, 9606, 9636};
const int kAllMethods[] = {109600, 109601, 9601, 9619, 9603, 109607, 9607, 9606, 9636, 9604, 9605};

// ---- Published examples ----------------------------------------------

// Geocentric examples: the point read on the source spheroid, moved by the
// method, and written back as geocentric coordinates on the target.
TEST(EquationMethods, GeocentricExamples) {
  struct Case {
    const char *name;
    int code;
    qv_spheroid_pair from, to;
    Parms parms;
    std::array<double, 3> in, out;
    double tolerance;
  };
  const double rz = 0.554 * kArcSecond, ppm = 1e-6;
  const std::array<double, 3> wgs72 = {3657660.66, 255768.55, 5201382.11};
  const std::array<double, 3> rotated = {3657660.774, 255778.430, 5201387.749};
  const Parms vector = {0, 0, 4.5, 0, 0, rz, 0.219 * ppm};
  const Parms frame = {0, 0, 4.5, 0, 0, -rz, 0.219 * ppm};
  const Parms canoa = {
      -270.933,           115.599,      -360.226,   -5.266 * kArcSecond, -1.238 * kArcSecond,
      2.381 * kArcSecond, -5.109 * ppm, 2464351.59, -5783466.61,         974809.81};
  const Case cases[] = {
      {"translation",
       9603,
       kWgs72,
       kWgs84,
       {0, 0, 4.5},
       wgs72,
       {3657660.66, 255768.55, 5201386.61},
       1e-6},
      {"position vector", 9606, kWgs72, kWgs84, vector, wgs72, rotated, 6e-4},
      {"coordinate frame", 9607, kWgs72, kWgs84, frame, wgs72, rotated, 6e-4},
      {"Molodensky_Badekas",
       9636,
       kIntl,
       kWgs84,
       canoa,
       {2550408.96, -5749912.26, 1054891.11},
       {2550138.4553, -5749799.8703, 1054530.8150},
       6e-5},
  };
  for (const Case &c : cases) {
    Points p;
    double lat, lon, h;
    qv_cart_to_curv(c.from.a, c.from.e2, c.in[0], c.in[1], c.in[2], &lat, &lon, &h);
    p.xy = {{lon, lat}};
    p.h = {h};
    ASSERT_EQ(run(c.code, true, c.from, c.to, c.parms, p), 1) << c.name;
    std::array<double, 3> out;
    qv_curv_to_cart(c.to.a, c.to.e2, p.xy[0][1], p.xy[0][0], p.h[0], &out[0], &out[1], &out[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.out[k], c.tolerance) << c.name << " " << k;
    // And back to where it started.
    ASSERT_EQ(run(c.code, false, c.from, c.to, c.parms, p), 1) << c.name;
    qv_curv_to_cart(c.from.a, c.from.e2, p.xy[0][1], p.xy[0][0], p.h[0], &out[0], &out[1], &out[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.in[k], 1e-4) << c.name << " back " << k;
  }
}

TEST(EquationMethods, GeodeticExamples) {
  struct Case {
    const char *name;
    int code;
    qv_spheroid_pair from, to;
    Parms parms;
    double lon, lat, h;              // degrees, metres
    double out_lon, out_lat, out_h;  // degrees, metres
    double tolerance_deg;
  };
  const double arc = 1.0 / 3600;
  const Parms intl = {84.87, 96.49, 116.95};
  const double lon = 2 + 7.0 / 60 + 46.38 * arc, lat = 53 + 48.0 / 60 + 33.82 * arc;
  const Case cases[] = {
      {"Molodensky", 9604, kWgs84, kIntl, intl, lon, lat, 73, 2 + 7.0 / 60 + 51.477 * arc,
       53 + 48.0 / 60 + 36.565 * arc, 28.021, 6e-4 * arc},
      {"Molodensky_Abridged", 9605, kWgs84, kIntl, intl, lon, lat, 73, 2 + 7.0 / 60 + 51.477 * arc,
       53 + 48.0 / 60 + 36.563 * arc, 28.091, 6e-4 * arc},
      {"ED50 translation",
       9603,
       kIntl,
       kWgs84,
       {-87, -98, -121},
       10,
       50,
       0,
       9.998864620,
       49.999198592,
       38.755,
       6e-10},
  };
  for (const Case &c : cases) {
    Points p;
    p.xy = {{c.lon * kDeg, c.lat * kDeg}};
    p.h = {c.h};
    ASSERT_EQ(run(c.code, true, c.from, c.to, c.parms, p), 1) << c.name;
    EXPECT_NEAR(p.xy[0][0] / kDeg, c.out_lon, c.tolerance_deg) << c.name;
    EXPECT_NEAR(p.xy[0][1] / kDeg, c.out_lat, c.tolerance_deg) << c.name;
    EXPECT_NEAR(p.h[0], c.out_h, 6e-4) << c.name;
  }
}

// ---- Identities between the methods ----------------------------------

TEST(EquationMethods, ZeroParametersOnOneSpheroidGiveTheInputBack) {
  const Parms zero{};
  for (int code : kAllMethods) {
    for (bool forward : {true, false}) {
      Points p = spread();
      p.xy.push_back({200 * kDeg, 10 * kDeg});  // reduced into [-pi, pi]
      p.h.push_back(0);
      const Points in = p;
      ASSERT_EQ(run(code, forward, kWgs84, kWgs84, zero, p), in.size()) << code;
      for (int i = 0; i < p.size(); ++i) {
        const bool reduced = code != 109600 && code != 109601;  // they touch nothing
        const double lon = reduced ? std::remainder(in.xy[i][0], 2 * kPi) : in.xy[i][0];
        EXPECT_NEAR(p.xy[i][0], lon, 1e-12) << code << " point " << i;
        EXPECT_NEAR(p.xy[i][1], in.xy[i][1], 1e-12) << code << " point " << i;
        EXPECT_NEAR(p.h[i], in.h[i], 1e-6) << code << " point " << i;
      }
    }
  }
}

// Bursa_Wolf, Coordinate_Frame, Position_Vector with the rotations negated
// and Molodensky_Badekas about the geocentre are one computation.
TEST(EquationMethods, SevenParameterConventionsAreOneComputation) {
  const Parms frame = {
      598.1, 73.7, 418.2, -0.202 * kArcSecond, -0.045 * kArcSecond, 2.455 * kArcSecond, 6.7e-6};
  Parms vector = frame;
  for (int k = 3; k <= 5; ++k) vector[k] = -frame[k];
  struct Same {
    int code;
    const Parms &parms;
  };
  for (bool forward : {true, false}) {
    Points bw = spread();
    run(109607, forward, kIntl, kWgs84, frame, bw);
    for (const Same &s : {Same{9607, frame}, Same{9606, vector}, Same{9636, frame}}) {
      Points p = spread();
      run(s.code, forward, kIntl, kWgs84, s.parms, p);
      EXPECT_EQ(p.xy, bw.xy) << s.code;
      EXPECT_EQ(p.h, bw.h) << s.code;
    }
  }
}

TEST(EquationMethods, MolodenskyBadekasWithoutRotationIsATranslation) {
  const Parms t = {-87, -98, -121};
  Parms mb = t;
  mb[7] = 2464351.59, mb[8] = -5783466.61, mb[9] = 974809.81;
  for (bool forward : {true, false}) {
    Points a = spread(), b = spread();
    run(9603, forward, kIntl, kWgs84, t, a);
    run(9636, forward, kIntl, kWgs84, mb, b);
    for (int i = 0; i < a.size(); ++i) {
      EXPECT_LE(ground(a.xy[i], b.xy[i]), 1e-8) << i;
      EXPECT_NEAR(a.h[i], b.h[i], 1e-8) << i;
    }
  }
}

// The way back is EPSG's reverse of the first-order rotation matrix, its
// transpose: forward then inverse returns a point to within the matrix's
// second-order term, |r|^2 times the distance from the rotation origin
// (Earth radii here, 4 mm for these 5.8"), and to within the two Cartesian
// conversions when nothing rotates. (Without heights the new height is
// dropped, so only a run with heights is a round trip.)
TEST(EquationMethods, GeocentricForwardThenInverseWithinTheSecondOrderTerm) {
  const Parms turned = {
      -270.933,           115.599,   -360.226,   -5.266 * kArcSecond, -1.238 * kArcSecond,
      2.381 * kArcSecond, -5.109e-6, 2464351.59, -5783466.61,         974809.81};
  Parms still = turned;
  for (int k = 3; k <= 5; ++k) still[k] = 0.0;
  const double r2 = turned[3] * turned[3] + turned[4] * turned[4] + turned[5] * turned[5];
  struct Case {
    const Parms &parms;
    double tolerance;  // metres
  };
  for (const Case &c : {Case{still, 1e-4}, Case{turned, 2 * r2 * 6.4e6}}) {
    for (int code : kGeocentric) {
      Points pts = spread();
      const Points in = pts;
      run(code, true, kIntl, kWgs84, c.parms, pts);
      EXPECT_GT(ground(pts.xy[7], in.xy[7]), 1.0) << code;  // it did move
      run(code, false, kIntl, kWgs84, c.parms, pts);
      for (int i = 0; i < pts.size(); ++i) {
        EXPECT_LE(ground(pts.xy[i], in.xy[i]), c.tolerance) << code << " point " << i;
        EXPECT_NEAR(pts.h[i], in.h[i], c.tolerance) << code << " point " << i;
      }
    }
  }
}

// The way back is the first-order shift from the other side: close, not
// exact (the second-order terms grow toward the poles, where the longitude
// shift divides by cos phi).
TEST(EquationMethods, MolodenskyForwardThenInverseIsCloseButNotExact) {
  const Parms p = {84.87, 96.49, 116.95};
  for (int code : {9604, 9605}) {
    Points pts = spread();
    const Points in = pts;
    run(code, true, kWgs84, kIntl, p, pts);
    run(code, false, kWgs84, kIntl, p, pts);
    double worst = 0;
    for (int i = 0; i < pts.size(); ++i) worst = std::fmax(worst, ground(pts.xy[i], in.xy[i]));
    EXPECT_LT(worst, 1.0) << code;
    EXPECT_GT(worst, 0.0) << code;
  }
}

// The standard formulas divide by radii raised by the height; the abridged
// ones do not see it.
TEST(EquationMethods, MolodenskyShiftsAtHeight) {
  const Parms p = {84.87, 96.49, 116.95};
  auto shifted = [&](int code, double h) {
    Points pts;
    pts.xy = {{30 * kDeg, 45 * kDeg}};
    pts.h = {h};
    run(code, true, kWgs84, kIntl, p, pts);
    return std::array<double, 2>{pts.xy[0][0] - 30 * kDeg, pts.xy[0][1] - 45 * kDeg};
  };
  EXPECT_EQ(shifted(9605, 0), shifted(9605, 10000));
  const auto low = shifted(9604, 0), high = shifted(9604, 10000);
  for (int k = 0; k < 2; ++k) {
    EXPECT_LT(std::fabs(high[k]), std::fabs(low[k])) << k;
    EXPECT_NEAR(high[k] / low[k], 6.39e6 / 6.40e6, 1e-3) << k;
  }
}

// ---- Edge cases of the point contract --------------------------------

TEST(EquationMethods, NoPointsTouchNothing) {
  const Parms p = {1, 2, 3, 1e-5, 1e-5, 1e-5, 1e-6, 4, 5, 6, 1e-5, 1e-5};
  for (int code : kAllMethods) {
    for (bool forward : {true, false}) {
      for (int n : {0, -1}) {
        double xy[1][2] = {{0.5, 0.5}}, z[1] = {7};
        const qv_mth_vector *v = qv_methlist_from_code(code);
        EXPECT_EQ((forward ? v->fwd : v->inv)(nullptr, &kWgs84, &kIntl, p.data(), n, xy, z), n)
            << code;
        EXPECT_EQ(xy[0][0], 0.5) << code;
        EXPECT_EQ(xy[0][1], 0.5) << code;
        EXPECT_EQ(z[0], 7) << code;
      }
    }
  }
}

TEST(EquationMethods, NotANumberComesOutAsNotANumberAndIsCounted) {
  const Parms p = {-87, -98, -121, 0, 0, 0, 0, 0, 0, 0, 1e-5, 1e-5};
  for (int code : kAllMethods) {
    Points pts;
    pts.xy = {{kNaN, 0.5}, {0.5, kNaN}, {0.2, 0.3}};
    pts.h = {0, 0, 0};
    ASSERT_EQ(run(code, true, kIntl, kWgs84, p, pts), 3) << code;
    if (code == 9601 || code == 109600 || code == 109601) continue;  // latitude alone not read
    EXPECT_TRUE(std::isnan(pts.xy[1][1])) << code;
    EXPECT_FALSE(std::isnan(pts.xy[2][1])) << code;
  }
}

TEST(EquationMethods, PolesStopAtHalfPi) {
  // A translation along the axis keeps a pole at the pole exactly.
  Points pole;
  pole.xy = {{0.3, kPi / 2}, {-0.3, -kPi / 2}};
  pole.h = {0, 0};
  run(9603, true, kWgs84, kWgs84, {0, 0, 4.5}, pole);
  EXPECT_EQ(pole.xy[0][1], kPi / 2);
  EXPECT_EQ(pole.xy[1][1], -kPi / 2);
  EXPECT_NEAR(pole.h[0], 4.5, 1e-6);
  // Molodensky at a pole: the longitude does not move, the latitude is
  // clamped when the shift overshoots.
  Points m;
  m.xy = {{4.0, kPi / 2}};
  m.h = {0};
  run(9604, true, kWgs84, kIntl, {84.87, 96.49, 116.95}, m);
  EXPECT_EQ(m.xy[0][0], 4.0 - 2 * kPi);
  EXPECT_LE(m.xy[0][1], kPi / 2);
  // A latitude offset past the pole stops there exactly.
  Points o;
  o.xy = {{0.1, 89.99 * kDeg}, {0.1, -89.99 * kDeg}};
  o.h = {0, 0};
  Points back = o;
  const Parms minute = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60 * kArcSecond};
  run(9619, true, kWgs84, kWgs84, minute, o);
  EXPECT_EQ(o.xy[0][1], kPi / 2);
  run(9619, false, kWgs84, kWgs84, minute, back);
  EXPECT_EQ(back.xy[1][1], -kPi / 2);
}

TEST(EquationMethods, OffsetsAndRotationOfLongitude) {
  struct Case {
    int code;
    bool forward;
    Parms parms;
    double lon, lat, out_lon, out_lat;
  };
  const double dlon = 10 * kDeg, dlat = 1 * kDeg;
  Parms offset{}, rotation{};
  offset[10] = dlon, offset[11] = dlat;
  rotation[5] = dlon;
  const Case cases[] = {
      {9619, true, offset, 0.5, 0.2, 0.5 + dlon, 0.2 + dlat},
      {9619, false, offset, 0.5, 0.2, 0.5 - dlon, 0.2 - dlat},
      {9619, true, offset, 175 * kDeg, 0.2, -175 * kDeg, 0.2 + dlat},
      // Both directions run one routine: the driver hands the inverse the
      // opposite difference.
      {9601, true, rotation, 175 * kDeg, 0.2, -175 * kDeg, 0.2},
      {9601, false, rotation, 175 * kDeg, 0.2, -175 * kDeg, 0.2},
  };
  for (const Case &c : cases) {
    Points p;
    p.xy = {{c.lon, c.lat}};
    p.h = {12};
    EXPECT_EQ(run(c.code, c.forward, kWgs84, kIntl, c.parms, p), 1);
    EXPECT_NEAR(p.xy[0][0], c.out_lon, 1e-15) << c.code;
    EXPECT_NEAR(p.xy[0][1], c.out_lat, 1e-15) << c.code;
    EXPECT_EQ(p.h[0], 12) << c.code;
  }
  EXPECT_EQ(qv_methlist_from_code(9601)->fwd, qv_methlist_from_code(9601)->inv);
}

// Without heights the point starts at 0 and nothing is written; with them
// the new heights come back.
TEST(EquationMethods, HeightsAbsentMeanZero) {
  for (int code : {9603, 109607, 9636, 9604, 9605}) {
    const Parms p = {-87, -98, -121, 1e-6, 0, 0, 0};
    Points without = spread(), with_zero = spread();
    std::fill(with_zero.h.begin(), with_zero.h.end(), 0.0);
    run(code, true, kIntl, kWgs84, p, without, false);
    run(code, true, kIntl, kWgs84, p, with_zero, true);
    EXPECT_EQ(without.xy, with_zero.xy) << code;
    EXPECT_EQ(without.h, spread().h) << code;
    EXPECT_GT(std::fabs(with_zero.h[0]), 1.0) << code;
  }
}

}  // namespace
