// Orthographic, Gnomonic and Vertical_Near_Side_Perspective: which points
// each can show (the horizon circle, the far side, the count of what was
// shown), the polar centre of the orthographic inverse, and the heights that
// show nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr double kA = 6378137.0;
constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;

// The perspective family's parameters: the centre and the height.
hxtest::slot_array slots(double lambdac, double phi1, double height = 0) {
  return {{10, lambdac}, {11, phi1}, {15, height}};
}
constexpr auto run = hxtest::run_slots;

bool is_nan_point(const double *p) { return std::isnan(p[0]) && std::isnan(p[1]); }

const qv_prj_vector &kOrtho = qv_prj_orthographic_vector;
const qv_prj_vector &kGnom = qv_prj_gnomonic_vector;
const qv_prj_vector &kPersp = qv_prj_vertical_near_side_perspective_vector;

TEST(Orthographic, HorizonIsProjectedAndGnomonicRejectsIt) {
  // 90 degrees from a centre on the equator.
  const hxtest::slot_array p = slots(radians(20), 0);
  double ortho[2][2] = {{radians(110), 0}, {radians(20), 0}}, gnom[2][2];
  std::memcpy(gnom, ortho, sizeof ortho);
  ASSERT_EQ(run(kOrtho.fwd, kSphere, p, ortho, 2), 2);
  EXPECT_NEAR(std::hypot(ortho[0][0], ortho[0][1]), kA, 1e-6);
  ASSERT_EQ(run(kGnom.fwd, kSphere, p, gnom, 2), 1);
  EXPECT_TRUE(is_nan_point(gnom[0]));
  EXPECT_EQ(gnom[1][0], 0.0);
}

TEST(Orthographic, InverseBeyondTheRadiusIsRejected) {
  const hxtest::slot_array p = slots(radians(20), radians(40));
  double xy[3][2] = {{0, kA}, {kA + 1, 0}, {1e5, 2e5}};
  ASSERT_EQ(run(kOrtho.inv, kSphere, p, xy, 3), 2);
  EXPECT_FALSE(is_nan_point(xy[0]));
  EXPECT_TRUE(is_nan_point(xy[1]));
  // On the horizon: 90 degrees from the centre.
  const double cos_c =
      std::sin(radians(40)) * std::sin(xy[0][1]) +
      std::cos(radians(40)) * std::cos(xy[0][1]) * std::cos(xy[0][0] - radians(20));
  EXPECT_NEAR(cos_c, 0.0, 1e-12);
}

TEST(Orthographic, PolarCentreInverse) {
  const double lambdac = radians(-30);
  double xy[2][2] = {{0, -kA / 2}, {kA / 2, 0}};
  ASSERT_EQ(run(kOrtho.inv, kWgs84, slots(lambdac, M_PI / 2), xy, 2), 2);
  EXPECT_NEAR(xy[0][0], lambdac, 1e-15);
  EXPECT_NEAR(xy[0][1], std::acos(0.5), 1e-15);
  EXPECT_NEAR(xy[1][0], lambdac + M_PI / 2, 1e-15);
}

TEST(Orthographic, FarSideOnlyTransformsNothing) {
  for (const qv_prj_vector *v : {&kOrtho, &kGnom, &kPersp}) {
    double xy[2][2] = {{radians(200), radians(-40)}, {radians(170), radians(-10)}}, before[2][2];
    std::memcpy(before, xy, sizeof xy);
    EXPECT_EQ(run(v->fwd, kSphere, slots(radians(20), radians(40), 1e6), xy, 2), 0) << v->name;
    EXPECT_TRUE(hxtest::same_bits(xy, before, 2)) << v->name;
  }
}

TEST(Gnomonic, InverseOfAnInfiniteDistanceIsRejected) {
  double xy[2][2] = {{INFINITY, 0}, {1e9, -1e9}};
  ASSERT_EQ(run(kGnom.inv, kSphere, slots(0, radians(40)), xy, 2), 1);
  EXPECT_TRUE(is_nan_point(xy[0]));
  EXPECT_FALSE(is_nan_point(xy[1]));
}

TEST(VerticalPerspective, SphereHorizon) {
  const double height = 3.5e7, p = 1 + height / kA, c = std::acos(1 / p);
  const hxtest::slot_array s = slots(0, 0, height);
  // On the horizon (cos c = 1/P, up to rounding of the angle) and just
  // beyond it.
  double xy[2][2] = {{c * (1 - 1e-15), 0}, {c + 1e-9, 0}};
  ASSERT_EQ(run(kPersp.fwd, kSphere, s, xy, 2), 1);
  EXPECT_NEAR(xy[0][0], kA * std::sqrt((p - 1) / (p + 1)), 1e-3);
  EXPECT_TRUE(is_nan_point(xy[1]));
  const double horizon = kA * std::sqrt((p - 1) / (p + 1));
  // The horizon circle unprojects onto the horizon (the radius is flat in
  // c there, so c comes back to the root of the rounding), 1 m beyond it
  // is rejected.
  double back[3][2] = {{0, horizon}, {horizon + 1, 0}, {0, horizon / 2}};
  ASSERT_EQ(run(kPersp.inv, kSphere, s, back, 3), 2);
  EXPECT_NEAR(back[0][1], c, 1e-6);
  EXPECT_TRUE(is_nan_point(back[1]));
  ASSERT_EQ(run(kPersp.fwd, kSphere, s, back + 2, 1), 1);
  EXPECT_NEAR(back[2][0], 0.0, 1e-9);
  EXPECT_NEAR(back[2][1], horizon / 2, 1e-8);
}

TEST(VerticalPerspective, HeightNotPositiveShowsNothingAndTouchesNothing) {
  for (double height : {0.0, -100.0, 0x1p-49, static_cast<double>(NAN)}) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      for (qv_prj_point_fn fn : {kPersp.fwd, kPersp.inv}) {
        double xy[2][2] = {{0, 0}, {0.1, 0.2}}, before[2][2];
        std::memcpy(before, xy, sizeof xy);
        EXPECT_EQ(run(fn, pair, slots(0, 0.1, height), xy, 2), 0) << height;
        EXPECT_TRUE(hxtest::same_bits(xy, before, 2)) << height;
      }
      qv_constants *k = qv_constants_new();
      hxtest::slot_array p = slots(0, 0.1, height);
      EXPECT_EQ(kPersp.constants(k, &pair, p.values), 0);
      EXPECT_EQ(qv_constants_dvals(k), nullptr);
      qv_constants_del(k);
    }
  }
}

TEST(VerticalPerspective, EllipsoidInverseBeyondTheHorizonIsNotCounted) {
  const hxtest::slot_array s = slots(radians(10), radians(50), 1e6);
  double xy[3][2] = {{0, 0}, {1e5, -2e5}, {5e6, 0}};
  ASSERT_EQ(run(kPersp.inv, kWgs84, s, xy, 3), 2);
  EXPECT_NEAR(xy[0][0], radians(10), 1e-14);
  EXPECT_NEAR(xy[0][1], radians(50), 1e-14);
  EXPECT_TRUE(is_nan_point(xy[2]));
  // And back.
  ASSERT_EQ(run(kPersp.fwd, kWgs84, s, xy, 2), 2);
  EXPECT_NEAR(xy[1][0], 1e5, 1e-6);
  EXPECT_NEAR(xy[1][1], -2e5, 1e-6);
}

TEST(VerticalPerspective, HugeHeightStaysFiniteOrIsRejected) {
  for (double height : {1e300, static_cast<double>(INFINITY)}) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      for (qv_prj_point_fn fn : {kPersp.fwd, kPersp.inv}) {
        double xy[2][2] = {{0.1, 0.2}, {1e3, 2e3}};
        const int r = run(fn, pair, slots(0, 0.1, height), xy, 2);
        // What is counted has coordinates; what is not is NaN.
        if (r > 0) {
          int shown = 0;
          for (auto &p : xy) {
            EXPECT_EQ(std::isnan(p[0]), std::isnan(p[1])) << height;
            shown += !std::isnan(p[0]);
          }
          EXPECT_EQ(shown, r) << height;
        }
      }
    }
  }
}

TEST(VerticalPerspective, ViewpointIterationThatDoesNotSettleBuildsNothing) {
  // On a very flat figure near the pole the viewpoint's fixed-point
  // iteration creeps (each step keeps most of the error): past its step
  // limit the constants fail and both directions leave every point alone.
  const qv_spheroid_pair flat{kA, 0.9};
  hxtest::slot_array p = slots(0, radians(89), 1000);
  qv_constants *k = qv_constants_new();
  EXPECT_EQ(kPersp.constants(k, &flat, p.values), -1);
  qv_constants_del(k);
  for (qv_prj_point_fn fn : {kPersp.fwd, kPersp.inv}) {
    double xy[1][2] = {{0.01, radians(88)}}, before[1][2] = {{0.01, radians(88)}};
    EXPECT_EQ(run(fn, flat, p, xy, 1), 0);
    EXPECT_TRUE(hxtest::same_bits(xy, before, 1));
  }
  // WGS 84 settles at any latitude.
  qv_constants *w = qv_constants_new();
  EXPECT_EQ(kPersp.constants(w, &kWgs84, p.values), 11);
  qv_constants_del(w);
}

}  // namespace
