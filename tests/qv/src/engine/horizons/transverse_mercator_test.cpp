// Gauss-Kruger, Transverse Mercator and complex Transverse Mercator
// horizons: the sphere less the singular points' circles and the strip
// between them, the ellipsoidal bands and their projected outlines, the
// extents, and Transverse Mercator as
// Gauss-Kruger under another code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_measures.h"
#include "transverse_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::transverse_parms;
const qv_hzn_vector &kGauss = qv_hzn_gauss_kruger_vector;
const qv_hzn_vector &kTm = qv_hzn_transverse_mercator_vector;
const qv_hzn_vector &kComplex = qv_hzn_transverse_mercator_complex_vector;
constexpr double kA = 6378137.0;
constexpr double kStrip = 2e-7;

// Great-circle arc (radians) between two points on the sphere.
double arc(double lon1, double lat1, double lon2, double lat2) {
  const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                   std::cos(lat1) * std::cos(lat2) * std::pow(std::sin((lon2 - lon1) / 2), 2);
  return 2 * std::asin(std::sqrt(h));
}

// The point at arc d and azimuth az from (lon1, 0) on the sphere.
void at_arc(double lon1, double d, double az, double *lon, double *lat) {
  *lat = std::asin(std::sin(d) * std::cos(az));
  *lon = lon1 + std::atan2(std::sin(az) * std::sin(d), std::cos(d));
}

// The cut: 1439 points of each 1-degree circle (the one inside the strip
// dropped), joined along the strip at +-2e-7 from 1 degree past the one
// singular point to 1 degree short of the other, clockwise.
TEST(GaussKrugerHorizon, SphereCutsCirclesAboutTheSingularPointsAndTheStrip) {
  struct Case {
    double cm, west, east;
    int replicate;
  };
  const Case cases[] = {
      {0, -1.5 * M_PI, -0.5 * M_PI, 2},
      {-10 * kDegree, 80 * kDegree, 260 * kDegree, 1},
      {89.5 * kDegree, -180.5 * kDegree, -0.5 * kDegree, 3},
      {-89.5 * kDegree, 0.5 * kDegree, 180.5 * kDegree, 3},
      {88 * kDegree, -182 * kDegree, -2 * kDegree, 2},
      {M_PI, -0.5 * M_PI, 0.5 * M_PI, 3},
  };
  for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, qv_spheroid_pair{1.0, 0.0}}) {
    for (const Case &c : cases) {
      transverse_parms p(c.cm);
      horizon_ptr h(kGauss.horizon_gcs(&pair, p.v));
      hxtest::check_horizon(h.get(), true, 1, "gauss-kruger sphere");
      EXPECT_EQ(h->kind, QV_HORIZON_POLYGON);
      EXPECT_EQ(h->inclusive, 0);
      EXPECT_EQ(h->replicate, c.replicate) << c.cm;
      ASSERT_EQ(h->npts, 1439 + 1439 + 5);
      const double(*q)[2] = h->points;
      const struct {
        int at;
        double x, y;
      } strip[] = {{1439, c.west + kDegree, kStrip},
                   {1440, c.east - kDegree, kStrip},
                   {2880, c.east - kDegree, -kStrip},
                   {2881, c.west + kDegree, -kStrip}};
      for (const auto &s : strip) {
        EXPECT_NEAR(q[s.at][0], s.x, 1e-15) << c.cm << " " << s.at;
        EXPECT_EQ(q[s.at][1], s.y) << c.cm << " " << s.at;
      }
      for (int i = 0; i < 2883; ++i) {
        if (i >= 1439 && i <= 1440) continue;
        if (i >= 2880 && i <= 2881) continue;
        const double centre = i < 1439 || i == 2882 ? c.west : c.east;
        EXPECT_NEAR(arc(q[i][0], q[i][1], centre, 0), kDegree, 1e-12) << c.cm << " " << i;
        EXPECT_LT(std::fabs(q[i][0] - centre), 1.001 * kDegree) << "in the centre's frame";
      }
      // W's circle starts just south of its eastern point and ends just
      // north of it; E's runs from its western point round the same way.
      EXPECT_LT(q[0][1], 0);
      EXPECT_GT(q[1438][1], 0);
      EXPECT_GT(q[1441][1], 0);
      EXPECT_LT(q[2879][1], 0);
      EXPECT_LT(hxtest::signed_area2(*h), 0) << "clockwise";
    }
  }
}

// A sphere of radius a in degrees: 1e-7 rad inside a circle is outside the
// valid area, 1e-7 rad outside it inside; the strip is cut, 2e-7 beyond it
// is not.
TEST(GaussKrugerHorizon, PointsAboutTheSingularPointsThroughTheRelation) {
  const double cm = -10;
  const auto cs = hxtest::read_cs(hxtest::transverse_text("Gauss_Kruger", kA, 0, cm));
  ASSERT_NE(cs, nullptr);
  for (double singular : {cm + 90, cm - 90, cm + 270}) {
    for (double az = 10; az < 360; az += 20) {
      if (std::fabs(std::remainder(az - (singular == cm + 90 ? 90 : 270), 360)) < 15)
        continue;  // strip
      for (const auto &[radius, expected] : {std::pair{kDegree - 1e-7, 0}, {kDegree + 1e-7, 4}}) {
        double lon = 0, lat = 0;
        at_arc(singular * kDegree, radius, az * kDegree, &lon, &lat);
        EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), nullptr, QV_COORD_GEOGRAPHIC,
                                               lon / kDegree, lat / kDegree),
                  expected)
            << singular << " az " << az << " r " << radius;
      }
    }
  }
  for (const auto &[lon, lat, expected] : {std::tuple{170.0, 0.0, 0},
                                           {-145.0, 1e-7 / kDegree, 0},
                                           {170.0, 3e-7 / kDegree, 4},
                                           {-145.0, -3e-7 / kDegree, 4},
                                           {10.0, 0.0, 4},
                                           {0.0, 90.0, 4}}) {
    EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), nullptr, QV_COORD_GEOGRAPHIC, lon, lat),
              expected)
        << lon << ", " << lat;
  }
}

TEST(GaussKrugerHorizon, ProjectedOutlines) {
  // Sphere: the cut reversed and projected about the true meridian.
  for (double cm : {0.0, -10 * kDegree, 89.5 * kDegree}) {
    transverse_parms p(cm, 0.9996), again(cm, 0.9996);
    horizon_ptr g(kGauss.horizon_gcs(&hxtest::kSpherePair, again.v));
    horizon_ptr h(kGauss.horizon_pcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), false, 1, "gauss-kruger sphere pcs");
    EXPECT_EQ(p.v[2], cm) << "the central meridian is kept";
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, 0);
    ASSERT_EQ(h->npts, g->npts);
    const int n = g->npts;
    for (int i = 0; i < n / 2; ++i) std::swap(g->points[i], g->points[n - 1 - i]);
    ASSERT_EQ(
        qv_prj_gauss_kruger_vector.fwd(&hxtest::kSpherePair, p.v, n, g->points, nullptr, nullptr),
        n);
    EXPECT_TRUE(hxtest::same_bits(h->points, g->points, n));
    EXPECT_LT(hxtest::signed_area2(*h), 0) << "clockwise";
    // The map's width: ln cot(0.5 degree) a k0 on either side.
    double xmax = 0;
    for (int i = 0; i < n; ++i) xmax = std::fmax(xmax, std::fabs(h->points[i][0]));
    EXPECT_NEAR(xmax, kA * 0.9996 * std::log(1 / std::tan(0.5 * kDegree)), 1.0);
  }

  // Ellipsoid: the band about meridian 0, clockwise from the pole.
  hxtest::outline outline = hxtest::gauss_kruger_outline();
  ASSERT_EQ(outline.size(), 1441u);
  EXPECT_EQ(outline[360][0], M_PI / 4);
  transverse_parms zero(0, 0.9996, 20 * kDegree);
  ASSERT_EQ(qv_prj_gauss_kruger_vector.fwd(&hxtest::kWgs84Pair, zero.v, 1441,
                                           hxtest::points_of(outline), nullptr, nullptr),
            1441);
  transverse_parms p(9 * kDegree, 0.9996, 20 * kDegree);
  horizon_ptr h(kGauss.horizon_pcs(&hxtest::kWgs84Pair, p.v));
  hxtest::check_horizon(h.get(), false, 1, "gauss-kruger ellipsoid pcs");
  EXPECT_EQ(p.v[2], 0.0) << "drawn about meridian 0";
  ASSERT_EQ(h->npts, 1441);
  for (int i = 0; i < 1441; ++i) {
    EXPECT_NEAR(h->points[i][0], outline[i][0], 1e-6) << i;
    EXPECT_NEAR(h->points[i][1], outline[i][1], 1e-6) << i;
  }
  EXPECT_LT(hxtest::signed_area2(*h), 0) << "clockwise";
}

TEST(GaussKrugerHorizon, FourPointExtentOnAClone) {
  // On the sphere the points at +-90 degrees are the singular points,
  // which the forward draws as far out as it can.
  hxtest::expect_extent_of(kGauss.pcsminmax, "Gauss_Kruger", 0,
                           {{-90, 0}, {180, 0}, {90, 0}, {180, -2e-10 / kDegree}});
  hxtest::expect_extent_of(kGauss.pcsminmax, "Gauss_Kruger", 298.257223563,
                           {{-45, 0}, {0, 90}, {45, 0}, {0, -90}});
  hxtest::expect_extent_of(kTm.pcsminmax, "Transverse_Mercator", 294.9786982,
                           {{-45, 0}, {0, 90}, {45, 0}, {0, -90}});
}

// Every slot of Transverse Mercator gives Gauss-Kruger's result for the
// same arguments, field by field and bit by bit.
TEST(GaussKrugerHorizon, TransverseMercatorIsGaussKruger) {
  const qv_spheroid_pair figures[] = {hxtest::kSpherePair, hxtest::kWgs84Pair,
                                      hxtest::kClarke1866Pair};
  for (const qv_spheroid_pair &pair : figures) {
    for (double cm : {0.0, 9 * kDegree, -10 * kDegree, 89.5 * kDegree, 100 * kDegree, M_PI}) {
      for (auto slot : {&qv_hzn_vector::horizon_gcs, &qv_hzn_vector::horizon_pcs}) {
        transverse_parms p1(cm, 0.9996, 0.1), p2(cm, 0.9996, 0.1);
        horizon_ptr a((kGauss.*slot)(&pair, p1.v)), b((kTm.*slot)(&pair, p2.v));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(std::memcmp(p1.v, p2.v, sizeof p1.v), 0);
        ASSERT_EQ(a->nparts, b->nparts);
        EXPECT_EQ(a->kind, b->kind);
        EXPECT_EQ(a->inclusive, b->inclusive);
        EXPECT_EQ(a->replicate, b->replicate);
        ASSERT_EQ(a->npts, b->npts);
        EXPECT_TRUE(hxtest::same_bits(a->points, b->points, a->npts)) << cm;
      }
      qv_pcsinfo i1{}, i2{};
      transverse_parms p(cm);
      EXPECT_EQ(kGauss.info(&i1, nullptr, &pair, kDegree, p.v),
                kTm.info(&i2, nullptr, &pair, kDegree, p.v));
      EXPECT_EQ(std::memcmp(&i1, &i2, sizeof i1), 0);
    }
  }
  const auto gk = hxtest::read_cs(
      hxtest::transverse_text("Gauss_Kruger", kA, 298.257223563, 9, 500000, 0.9996));
  const auto tm = hxtest::read_cs(
      hxtest::transverse_text("Transverse_Mercator", kA, 298.257223563, 9, 500000, 0.9996));
  double min1[2], max1[2], min2[2], max2[2];
  ASSERT_EQ(kGauss.pcsminmax(hxtest::as_projcs(gk), min1, max1), 1);
  ASSERT_EQ(kTm.pcsminmax(hxtest::as_projcs(tm), min2, max2), 1);
  EXPECT_TRUE(min1[0] == min2[0] && min1[1] == min2[1] && max1[0] == max2[0] && max1[1] == max2[1]);
}

TEST(ComplexTransverseMercatorHorizon, SphereIsGaussKrugers) {
  // The sphere's horizons are Gauss-Kruger's, bit by bit.
  for (auto slot : {&qv_hzn_vector::horizon_gcs, &qv_hzn_vector::horizon_pcs}) {
    transverse_parms p1(0.3), p2(0.3);
    horizon_ptr a((kGauss.*slot)(&hxtest::kSpherePair, p1.v));
    horizon_ptr b((kComplex.*slot)(&hxtest::kSpherePair, p2.v));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->inclusive, b->inclusive);
    ASSERT_EQ(a->npts, b->npts);
    EXPECT_TRUE(hxtest::same_bits(a->points, b->points, a->npts));
  }
}

TEST(ComplexTransverseMercatorHorizon, ProjectedOutlineAndDefaultExtent) {
  const hxtest::outline outline = hxtest::complex_outline();
  ASSERT_EQ(outline.size(), 6761u);
  EXPECT_EQ(outline[1780][1], -89 * kDegree);
  EXPECT_EQ(outline[3380][0], -80 * kDegree);
  EXPECT_EQ(outline[5160][1], 89 * kDegree);
  // The routine projects one quadrant (one half with a latitude of origin)
  // and mirrors it: the same bits as the forward of every point.
  for (const qv_spheroid_pair &pair : {hxtest::kWgs84Pair, hxtest::kClarke1866Pair}) {
    for (double phi0 : {0.0, 0.2}) {
      hxtest::outline copy = outline;
      double(*expected)[2] = hxtest::points_of(copy);
      transverse_parms zero(0, 0.9996, phi0);
      ASSERT_EQ(qv_prj_transverse_mercator_complex_vector.fwd(&pair, zero.v, 6761, expected,
                                                              nullptr, nullptr),
                6761);
      transverse_parms p(100 * kDegree, 0.9996, phi0);
      horizon_ptr h(kComplex.horizon_pcs(&pair, p.v));
      hxtest::check_horizon(h.get(), false, 1, "complex ellipsoid pcs");
      EXPECT_EQ(p.v[2], 0.0) << "drawn about meridian 0";
      ASSERT_EQ(h->npts, 6761);
      EXPECT_TRUE(hxtest::same_bits(h->points, expected, 6761)) << phi0;
      EXPECT_LT(hxtest::signed_area2(*h), 0) << "clockwise";
    }
  }
  // No extent routine: the information record takes the projected
  // horizon's, false easting included.
  EXPECT_EQ(kComplex.pcsminmax, nullptr);
  const auto cs = hxtest::read_cs(hxtest::transverse_text("Transverse_Mercator_Complex", kA,
                                                          298.257223563, 100, 500000, 0.9996));
  ASSERT_NE(cs, nullptr);
  horizon_ptr h(qv_horizon_pcs_generate(cs.get()));
  ASSERT_NE(h, nullptr);
  double xmax = -INFINITY, ymin = INFINITY;
  for (int i = 0; i < h->npts; ++i)
    xmax = std::fmax(xmax, h->points[i][0]), ymin = std::fmin(ymin, h->points[i][1]);
  qv_pcsinfo *info = qv_pcsinfo_generate_extended(hxtest::as_projcs(cs), QV_PCSINFO_EXACT_EXTENT);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->flags1, 0x08 | QV_PCSINFO_EXTENT_VALID);
  EXPECT_EQ(info->xmax, xmax);
  EXPECT_EQ(info->ymin, ymin);
  EXPECT_GT(xmax, 500000 + 1e7) << "80 degrees off the meridian";
  qv_pcsinfo_del(info);
}

}  // namespace
