// Cube: the band's edge, the faces each Option attaches (clamped and
// whole-globe values), a point and the pole computed by hand, the sectors
// at their bounds, the inverse refusing points beside a face or the
// square, and the round trip in all 16 layouts and 901/902.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "layout_test_support.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

const qv_prj_vector &kCube = qv_prj_cube_vector;
constexpr qv_spheroid_pair kSphere = hxtest::kSpherePair;
constexpr double kA = 6378137.0;

using cube_parms = hxtest::layout_parms;

std::array<double, 2> fwd(const cube_parms &p, double dlon, double lat) {
  return hxtest::forward_one(kCube, p, p.values[2] + dlon, lat);
}

// The band face (0 to 3) an x lies in.
int face_of(double x) { return static_cast<int>(std::floor((x / kA + M_PI) / (M_PI / 2))); }

TEST(Cube, BandEdgeAndHandPoints) {
  const cube_parms p(0, radians(30));
  EXPECT_EQ(fwd(p, radians(10), M_PI / 4)[1], kA * M_PI / 4);
  const auto above = fwd(p, radians(10), radians(45.000001));
  EXPECT_GT(above[1], kA * M_PI / 4);
  EXPECT_EQ(face_of(above[0]), 0);
  // Sector 1 turned by pi: straight above the face centre.
  const auto hand = fwd(p, radians(45), radians(50));
  EXPECT_NEAR(hand[0], kA * -3 * M_PI / 4, 1e-9);
  EXPECT_NEAR(hand[1], kA * (M_PI / 2 + radians(40)), 1e-9);
  for (double dlon : {-180.0, -60.0, 0.0, 135.0}) {
    const auto pole = fwd(p, radians(dlon), M_PI / 2);
    EXPECT_NEAR(pole[0], kA * -3 * M_PI / 4, 1e-9);
    EXPECT_NEAR(pole[1], kA * M_PI / 2, 1e-9);
  }
  cube_parms copy = p;
  double back[1][2] = {{kA * -3 * M_PI / 4, kA * M_PI / 2}};
  ASSERT_EQ(kCube.inv(&kSphere, copy.values, 1, back, nullptr, nullptr), 1);
  EXPECT_NEAR(back[0][1], M_PI / 2, 1e-15);
  EXPECT_NEAR(std::fabs(back[0][0]), M_PI, 1e-15);
}

TEST(Cube, OptionsAttachTheFaces) {
  struct row {
    double option;
    int north, south;
  } rows[] = {{0, 0, 0}, {6, 1, 2}, {20, 3, 3}, {-3, 0, 0}, {1e300, 3, 3}, {9.9995, 2, 2}};
  for (const row &r : rows) {
    const cube_parms p(r.option);
    EXPECT_EQ(face_of(fwd(p, radians(100), radians(60))[0]), r.north) << r.option;
    EXPECT_EQ(face_of(fwd(p, radians(100), radians(-60))[0]), r.south) << r.option;
  }
  // The whole globe on one square about a pole.
  const auto north = fwd(cube_parms(901), 0.3, radians(-30));
  const auto south = fwd(cube_parms(902), 0.3, radians(30));
  EXPECT_LE(std::fabs(north[0] / kA + 3 * M_PI / 4), M_PI);
  EXPECT_GT(north[1], 0);
  EXPECT_LE(std::fabs(south[0] / kA + M_PI / 4), M_PI);
  EXPECT_LT(south[1], 0);
}

TEST(Cube, SectorsAtTheirBounds) {
  // On a north face in position 0 the corners run counter-clockwise with
  // the longitude; +-180 degrees meet in one corner.
  const cube_parms p(0);
  const double lat = radians(60);
  struct row {
    double dlon, x, y;  // units of a, relative to the face centre
  } rows[] = {{0, radians(30), radians(30)},    {90, -radians(30), radians(30)},
              {-90, radians(30), -radians(30)},  {180, -radians(30), -radians(30)},
              {-180, -radians(30), -radians(30)}};
  for (const row &r : rows) {
    const auto xy = fwd(p, radians(r.dlon), lat);
    EXPECT_NEAR(xy[0] / kA + 3 * M_PI / 4, r.x, 1e-12) << r.dlon;
    EXPECT_NEAR(xy[1] / kA - M_PI / 2, r.y, 1e-12) << r.dlon;
  }
}

TEST(Cube, InverseRefusesPointsBesideTheFace) {
  cube_parms p(0), globe(901);
  double xy[3][2] = {{0, 0.6 * M_PI * kA}, {-0.7 * M_PI * kA, 0.6 * M_PI * kA}, {0, 0.1 * kA}};
  EXPECT_EQ(kCube.inv(&kSphere, p.values, 3, xy, nullptr, nullptr), 2);
  EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
  const double left = (-3 * M_PI / 4 - M_PI + 1e-7) * kA, right = (-3 * M_PI / 4 + M_PI - 1e-7) * kA;
  double g[3][2] = {{left, 0}, {right, 0}, {-3 * M_PI / 4 * kA, 0}};
  EXPECT_EQ(kCube.inv(&kSphere, globe.values, 3, g, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isnan(g[0][0]) && std::isnan(g[1][1]));
}

TEST(Cube, RoundTripInEveryLayout) {
  std::vector<double> options;
  for (int k = 0; k < 16; ++k) options.push_back(k);
  options.push_back(901);
  options.push_back(902);
  for (double option : options) {
    cube_parms p(option, radians(-70));
    double worst = 0;
    for (int i = -35; i <= 35; ++i)
      for (int j = -17; j <= 17; ++j) {
        const double lam = radians(-70 + i * 5.1), phi = radians(j * 5.2);
        // 901/902 spread the far pole along the square's border.
        if ((option == 901 && j == -17) || (option == 902 && j == 17)) continue;
        double xy[1][2] = {{lam, phi}};
        kCube.fwd(&kSphere, p.values, 1, xy, nullptr, nullptr);
        ASSERT_EQ(kCube.inv(&kSphere, p.values, 1, xy, nullptr, nullptr), 1) << option << " " << i << " " << j;
        const double e = kA * std::hypot(xy[0][1] - phi,
                                         std::cos(phi) * std::remainder(xy[0][0] - lam, 2 * M_PI));
        worst = std::max(worst, e);
      }
    // Images reach a pi: their rounding moves the point by a few 1e-9 m.
    EXPECT_LE(worst, 4e-15 * kA * M_PI) << option;
  }
}

}  // namespace
