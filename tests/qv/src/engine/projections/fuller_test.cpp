// Fuller: face centres onto their pieces' centres (the net's own grid), the
// cut face 6 and face 17, edges kept on the face an option names, points off the net or on a part the option leaves
// empty (T24 and T25 under every face option, under ASan too), and the
// round trip over the globe in the layouts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "layout_test_support.h"
#include "qv_vectors.h"

namespace {

const qv_prj_vector &kFuller = qv_prj_fuller_vector;
constexpr qv_spheroid_pair kSphere = hxtest::kSpherePair;
constexpr double kA = 6378137.0;
constexpr double kS = 1.1071487177940904;  // atan 2

using fuller_parms = hxtest::layout_parms;

// A point of the net's grid (i s/4, j s sqrt 3/12) in metres.
std::array<double, 2> grid(double i, double j) {
  return {i * kS / 4 * kA, j * kS * std::sqrt(3.0) / 12 * kA};
}

std::array<double, 2> fwd(double option, double lon, double lat) {
  return hxtest::forward_one(kFuller, fuller_parms(option), lon, lat);
}

TEST(Fuller, FaceCentresOntoTheirPieces) {
  struct row {
    double option, lon, lat, i, j;
  } rows[] = {
      {0, 0.5064955821866585, -0.2309616470581348, -5, 7},  // face 1
      {0, 1.794075293757429, -1.054751254964798, -9, -5},   // face 6: the cut half
      {106, 1.794075293757429, -1.054751254964798, 11, -1}, // face 6 in place
      {6, 1.794075293757429, -1.054751254964798, -9, -1},   // face 6 whole at the left
      {0, 2.408163135023824, 0.07906611869194431, -5, -5},  // face 17
      {0, -2.739604455108165, -0.4917154256877436, 5, -7},  // face 20
  };
  for (const row &r : rows) {
    const auto xy = fwd(r.option, r.lon, r.lat);
    const auto want = grid(r.i, r.j);
    EXPECT_NEAR(xy[0], want[0], 1e-6) << r.option << " " << r.lon;
    EXPECT_NEAR(xy[1], want[1], 1e-6) << r.option << " " << r.lon;
  }
}

// Along a face edge Fuller's method keeps arc length: the point a fraction
// t of the way from one vertex to the other lands the same fraction along
// the edge of the face's triangle. The edges V1-V2 (faces 1 and 5) and
// V2-V3 (faces 1 and 7) are cut in the net, so each face draws them apart;
// a face option must keep the edge on its own face.
TEST(Fuller, FaceOptionKeepsItsEdges) {
  // The globe's vertices V1, V2, V3 and the net corners (grid units) each
  // face draws them at.
  constexpr double v1[2] = {-0.09154933611831, 0.04015796681551356};
  constexpr double v2[2] = {0.6374205915920295, -0.8744658343327059};
  constexpr double v3[2] = {1.015043447221943, 0.1823405689792388};
  struct row {
    double option;
    const double *from, *to;
    double t;
    std::array<double, 2> corner_from, corner_to;
  } rows[] = {
      {1, v1, v2, 0.5, {-3, 9}, {-7, 9}},  {5, v1, v2, 0.5, {9, 9}, {11, 3}},
      {1, v1, v2, 0.2, {-3, 9}, {-7, 9}},  {5, v1, v2, 0.2, {9, 9}, {11, 3}},
      {1, v1, v2, 0.85, {-3, 9}, {-7, 9}}, {5, v1, v2, 0.85, {9, 9}, {11, 3}},
      {1, v2, v3, 0.3, {-7, 9}, {-5, 3}},  {7, v2, v3, 0.3, {-9, 3}, {-5, 3}},
      {1, v2, v3, 0.6, {-7, 9}, {-5, 3}},  {7, v2, v3, 0.6, {-9, 3}, {-5, 3}},
  };
  auto unit = [](const double *p) {
    return std::array<double, 3>{std::cos(p[1]) * std::cos(p[0]),
                                 std::cos(p[1]) * std::sin(p[0]), std::sin(p[1])};
  };
  for (const row &r : rows) {
    const auto a = unit(r.from), b = unit(r.to);
    const double w = std::acos(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    const double ka = std::sin((1 - r.t) * w) / std::sin(w), kb = std::sin(r.t * w) / std::sin(w);
    const double x = ka * a[0] + kb * b[0], y = ka * a[1] + kb * b[1], z = ka * a[2] + kb * b[2];
    const auto xy = fwd(r.option, std::atan2(y, x), std::atan2(z, std::hypot(x, y)));
    const auto p = grid(r.corner_from[0], r.corner_from[1]), q = grid(r.corner_to[0], r.corner_to[1]);
    EXPECT_NEAR(xy[0], p[0] + r.t * (q[0] - p[0]), 1e-6) << r.option << " " << r.t;
    EXPECT_NEAR(xy[1], p[1] + r.t * (q[1] - p[1]), 1e-6) << r.option << " " << r.t;
  }
  // Points off the named face keep their nearest face: face 3's centre
  // under option 1, face 1's under option 5.
  const auto c3 = fwd(1, -0.4506039126914772, 0.6001915946468012), p3 = grid(-1, 7);
  EXPECT_NEAR(c3[0], p3[0], 1e-6);
  EXPECT_NEAR(c3[1], p3[1], 1e-6);
  const auto c1 = fwd(5, 0.5064955821866585, -0.2309616470581348), p1 = grid(-5, 7);
  EXPECT_NEAR(c1[0], p1[0], 1e-6);
  EXPECT_NEAR(c1[1], p1[1], 1e-6);
}

TEST(Fuller, PointsOffTheNetOrOnAnEmptyPart) {
  // The centroid of T24 (face 6 whole at the left end) and a point of T25
  // that no other triangle holds (the third of face 17 drawn elsewhere).
  const auto t24 = grid(-9, -1), t25 = grid(-13.0 / 3, -17.0 / 3);
  std::vector<double> empty_options = {0, 106};
  for (int k = 1; k <= 20; ++k)
    if (k != 6 && k != 17) empty_options.push_back(k);
  for (double option : empty_options) {
    fuller_parms p(option);
    double xy[3][2] = {{t24[0], t24[1]}, {t25[0], t25[1]}, {10 * kA, 0}};
    EXPECT_EQ(kFuller.inv(&kSphere, p.values, 3, xy, nullptr, nullptr), 0) << option;
    EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1])) << option;
    EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1])) << option;
    EXPECT_TRUE(std::isnan(xy[2][0]) && std::isnan(xy[2][1])) << option;
  }
  // Where the option draws the face, the same points come back to it.
  fuller_parms six(6), seventeen(17);
  double a[1][2] = {{t24[0], t24[1]}}, b[1][2] = {{t25[0], t25[1]}};
  EXPECT_EQ(kFuller.inv(&kSphere, six.values, 1, a, nullptr, nullptr), 1);
  EXPECT_NEAR(a[0][0], 1.794075293757429, 1e-12);
  EXPECT_NEAR(a[0][1], -1.054751254964798, 1e-12);
  EXPECT_EQ(kFuller.inv(&kSphere, seventeen.values, 1, b, nullptr, nullptr), 1);
}

TEST(Fuller, RoundTripInTheLayouts) {
  // 106, 206 and 217 draw a whole face where the net has triangles for
  // one piece of it only, and 117's inverse looks for face 17's far third
  // in T17 and T23 only, so theirs leave part of a face out.
  for (double option : {0.0, 3.0, 6.0, 17.0}) {
    fuller_parms p(option);
    double worst = 0;
    for (int i = -36; i <= 36; ++i)
      for (int j = -18; j <= 18; ++j) {
        const double lam = i * 5.01 * M_PI / 180, phi = j * 4.99 * M_PI / 180;
        double xy[1][2] = {{lam, phi}};
        kFuller.fwd(&kSphere, p.values, 1, xy, nullptr, nullptr);
        ASSERT_EQ(kFuller.inv(&kSphere, p.values, 1, xy, nullptr, nullptr), 1)
            << option << " " << i << " " << j;
        const double e = kA * std::hypot(xy[0][1] - phi,
                                         std::cos(phi) * std::remainder(xy[0][0] - lam, 2 * M_PI));
        worst = std::max(worst, e);
      }
    EXPECT_LE(worst, 1e-7) << option;
  }
}

}  // namespace
