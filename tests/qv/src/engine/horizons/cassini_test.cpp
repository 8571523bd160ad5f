// Cassini horizons: the strip cut from the sphere and the band on the
// ellipsoid, the rectangle and the projected band outline, the information
// record and defaults (with the family's, in its properties test) and the
// four-point extent on a clone.
#include <gtest/gtest.h>

#include <cmath>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "transverse_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::transverse_parms;
const qv_hzn_vector &kCassini = qv_hzn_cassini_vector;
constexpr double kA = 6378137.0;
constexpr double kStrip = 2e-7;

TEST(CassiniHorizon, SphereCutsTheFarHalfOfTheEquator) {
  struct Case {
    double cm, west, east;
    int replicate;
  };
  // The strip from one singular point to the other, 2e-7 past each.
  const Case cases[] = {
      {0, -1.5 * M_PI - kStrip, -0.5 * M_PI + kStrip, 2},
      {-30 * kDegree, 60 * kDegree - kStrip, 240 * kDegree + kStrip, 1},
      {120 * kDegree, -150 * kDegree - kStrip, 30 * kDegree + kStrip, 3},
      {-120 * kDegree, -30 * kDegree - kStrip, 150 * kDegree + kStrip, 3},
      {400 * kDegree, -230 * kDegree - kStrip, -50 * kDegree + kStrip, 2},  // 40 degrees
  };
  for (const Case &c : cases) {
    transverse_parms p(c.cm);
    horizon_ptr h(kCassini.horizon_gcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), true, 1, "cassini sphere");
    EXPECT_EQ(h->kind, QV_HORIZON_POLYGON);
    EXPECT_EQ(h->inclusive, 0);
    EXPECT_EQ(h->replicate, c.replicate) << c.cm;
    ASSERT_EQ(h->npts, 5);
    const double expected[5][2] = {{c.west, -kStrip},
                                   {c.west, kStrip},
                                   {c.east, kStrip},
                                   {c.east, -kStrip},
                                   {c.west, -kStrip}};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(h->points[i][0], expected[i][0], 1e-15) << c.cm << " point " << i;
      EXPECT_EQ(h->points[i][1], expected[i][1]) << c.cm << " point " << i;
    }
    EXPECT_LT(hxtest::signed_area2(*h), 0) << "clockwise";
  }
}

// The sphere's map is the rectangle of the formulas (no inset, nothing
// projected, the parameters kept); the ellipsoid's the band's outline
// through the forward about meridian 0.
TEST(CassiniHorizon, ProjectedRectangleAndBandOutline) {
  struct Case {
    double k0, phi0;
  };
  for (const Case c : {Case{1, 0}, Case{0.5, 30 * kDegree}}) {
    transverse_parms p(0.7, c.k0, c.phi0);
    horizon_ptr h(kCassini.horizon_pcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), false, 1, "cassini sphere pcs");
    EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
    EXPECT_EQ(h->replicate, 0);
    EXPECT_NEAR(h->points[0][0], -kA * M_PI / 2 * c.k0, 1e-8);
    EXPECT_NEAR(h->points[1][0], kA * M_PI / 2 * c.k0, 1e-8);
    EXPECT_NEAR(h->points[0][1], -kA * (M_PI + c.phi0) * c.k0, 1e-8);
    EXPECT_NEAR(h->points[1][1], kA * (M_PI - c.phi0) * c.k0, 1e-8);
    EXPECT_EQ(p.v[2], 0.7);
  }

  transverse_parms p(0.7, 0.9996, 10 * kDegree);
  horizon_ptr h(kCassini.horizon_pcs(&hxtest::kWgs84Pair, p.v));
  hxtest::check_horizon(h.get(), false, 1, "cassini ellipsoid pcs");
  EXPECT_EQ(p.v[2], 0.0) << "drawn about meridian 0";
  EXPECT_EQ(h->kind, QV_HORIZON_POLYGON);
  EXPECT_EQ(h->inclusive, 1);
  ASSERT_EQ(h->npts, 3601);
  // The outline as described: down the eastern edge at 45 degrees from the
  // north pole, the south pole at point 1800, up the western edge.
  hxtest::outline outline = hxtest::cassini_outline();
  ASSERT_EQ(outline.size(), 3601u);
  transverse_parms zero(0, 0.9996, 10 * kDegree);
  ASSERT_EQ(qv_prj_cassini_vector.fwd(&hxtest::kWgs84Pair, zero.v, 3601, hxtest::points_of(outline),
                                      nullptr, nullptr),
            3601);
  for (int i = 0; i < 3601; ++i) {
    EXPECT_NEAR(h->points[i][0], outline[i][0], 1e-6) << i;
    EXPECT_NEAR(h->points[i][1], outline[i][1], 1e-6) << i;
  }
  EXPECT_NEAR(h->points[0][0], 0, 1e-9);
  EXPECT_NEAR(h->points[1800][0], 0, 1e-9);
  EXPECT_LT(hxtest::signed_area2(*h), 0) << "clockwise";
}

// Every point of the band goes forward and back to 1e-9 degrees (the
// series' inverse alone missed that beyond 1.5 degrees from the meridian,
// and by 0.026 rad at the band's edge): at distances out to 1e-7 rad inside
// the edge, over latitudes, on two figures.
TEST(CassiniHorizon, EllipsoidalBandRoundTripsEverywhere) {
  const double dlons[] = {1.5, 5, 10, 20, 45 - 1e-7 / kDegree};
  for (const qv_spheroid_pair &pair : {hxtest::kWgs84Pair, hxtest::kClarke1866Pair})
    for (double dlon : dlons) {
      transverse_parms p(0);
      double worst = 0;
      for (double lat = -89.5; lat <= 89.5; lat += 0.5) {
        double xy[1][2] = {{dlon * kDegree, lat * kDegree}};
        ASSERT_EQ(qv_prj_cassini_vector.fwd(&pair, p.v, 1, xy, nullptr, nullptr), 1);
        ASSERT_EQ(qv_prj_cassini_vector.inv(&pair, p.v, 1, xy, nullptr, nullptr), 1);
        worst = std::fmax(worst, std::hypot((xy[0][0] - dlon * kDegree) * std::cos(lat * kDegree),
                                            xy[0][1] - lat * kDegree));
      }
      EXPECT_LE(worst, 1e-9 * kDegree) << pair.e2 << " " << dlon;
    }
}

// The extent is the projection of the extreme points on the CS with its
// central meridian at 0: on the sphere both ends of the near half of the
// equator and both sides of its far end, on the ellipsoid the band's
// corners on the equator and the poles.
TEST(CassiniHorizon, FourPointExtentOnAClone) {
  hxtest::expect_extent_of(kCassini.pcsminmax, "Cassini", 0,
                           {{90, 0}, {180, 0}, {-90, 0}, {180, -2e-10 / kDegree}});
  hxtest::expect_extent_of(kCassini.pcsminmax, "Cassini", 298.257223563,
                           {{45, 0}, {0, 90}, {-45, 0}, {0, -90}});
  // On the sphere the far end of the equator lies on both edges.
  const auto sphere = hxtest::read_cs(hxtest::transverse_text("Cassini", kA, 0, 0));
  double min[2], max[2];
  ASSERT_EQ(kCassini.pcsminmax(hxtest::as_projcs(sphere), min, max), 1);
  EXPECT_NEAR(max[0], kA * M_PI / 2, 1e-6);
  EXPECT_NEAR(min[1], -kA * (M_PI - 2e-10), 1e-6);
  EXPECT_NEAR(max[1], kA * M_PI, 1e-6);
}

}  // namespace
