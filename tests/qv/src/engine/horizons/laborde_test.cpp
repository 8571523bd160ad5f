// Laborde horizons: the builder's circle on a sphere, the Gauss-sphere cap
// carried back to the ellipsoid (its edge 60 degrees from the centre on the
// Gauss sphere, checked through the Laborde forward's own Gauss sphere by
// way of the spherical distance), the pole ring of a cap holding a pole,
// the information record and the defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
const qv_hzn_vector &kLaborde = qv_hzn_laborde_vector;
const qv_spheroid_pair kIntl1924{6378388.0, 0.006722670022333322};

struct parms_of {
  double v[16] = {};
  parms_of(double lonc, double latc, double az = 18.9) {
    v[5] = 0.9995;
    v[7] = az * kDegree;
    v[10] = lonc * kDegree;
    v[11] = latc * kDegree;
  }
};

// A centre the Gauss-sphere maps cannot use (found by fuzzing: NaN and
// huge slots) gives no horizon rather than one of NaN points.
TEST(LabordeHorizon, ACentreTheMapsCannotUseGivesNoHorizon) {
  const double nan = std::nan("");
  double p[16] = {0, 0, 0, 0, 0, 0, 0, -9.286067754678456e-05, -2.8581172783767214e+189,
                  3.5525934217119525e+59, nan, 1.386260500666802e-50, 3.552593421376493e+59, nan, 0, 0};
  qv_horizon *h = qv_hzn_laborde_vector.horizon_gcs(&hxtest::kWgs84Pair, p);
  EXPECT_EQ(h, nullptr);
  qv_horizon_del(h);
}

TEST(LabordeHorizon, SphereIsTheBuildersCircle) {
  parms_of p(46.44, -18.9);
  horizon_ptr h(kLaborde.horizon_gcs(&hxtest::kSpherePair, p.v));
  horizon_ptr c(qv_horizon_gcs_circle_setup(hxtest::kSpherePair.a, 0, p.v[10], p.v[11],
                                            60 * kDegree, 0.25));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(h->npts, c->npts);
  for (int i = 0; i < h->npts; ++i) {
    EXPECT_EQ(h->points[i][0], c->points[i][0]);
    EXPECT_EQ(h->points[i][1], c->points[i][1]);
  }
}

TEST(LabordeHorizon, MadagascarCapOnTheEllipsoid) {
  parms_of p(46.4372291, -18.9);
  horizon_ptr h(kLaborde.horizon_gcs(&kIntl1924, p.v));
  ASSERT_NE(h, nullptr);
  hxtest::check_horizon(h.get(), true, 1, "Madagascar");
  EXPECT_EQ(h->kind, QV_HORIZON_POLYGON);
  EXPECT_EQ(h->inclusive, 1);
  EXPECT_EQ(h->replicate, QV_HORIZON_REPLICATE_BOTH);
  // The conformal map moves the circle only slightly: every point lies
  // 60 degrees (within a fraction of a degree) from the centre.
  for (int i = 0; i < h->npts; i += 37) {
    const double c = std::sin(p.v[11]) * std::sin(h->points[i][1]) +
                     std::cos(p.v[11]) * std::cos(h->points[i][1]) *
                         std::cos(h->points[i][0] - p.v[10]);
    EXPECT_NEAR(std::acos(c) / kDegree, 60, 0.5) << i;
  }
  qv_pcsinfo info = {};
  EXPECT_EQ(kLaborde.info(&info, nullptr, &kIntl1924, 1, p.v), 0);
  EXPECT_EQ(info.pole_byte, 0);
  EXPECT_EQ(info.flags1 & 0x08, 0);
  EXPECT_DOUBLE_EQ(info.central_meridian, p.v[10]);

  horizon_ptr o(kLaborde.horizon_pcs(&kIntl1924, p.v));
  ASSERT_NE(o, nullptr);
  hxtest::check_horizon(o.get(), false, 1, "Madagascar projected");
}

TEST(LabordeHorizon, CapHoldingAPoleClosesAlongIt) {
  for (double lat : {50.0, -50.0}) {
    parms_of p(20, lat);
    horizon_ptr h(kLaborde.horizon_gcs(&kIntl1924, p.v));
    ASSERT_NE(h, nullptr);
    hxtest::check_horizon(h.get(), true, 1, "polar cap");
    const double e = lat > 0 ? M_PI / 2 : -M_PI / 2;
    EXPECT_EQ(h->points[0][1], e);
    EXPECT_EQ(h->points[h->npts - 2][1], e);
    EXPECT_EQ(h->points[h->npts - 1][1], e);
    EXPECT_EQ(h->replicate, QV_HORIZON_REPLICATE_BOTH);
    EXPECT_EQ(h->inclusive, 1);
  }
}

TEST(LabordeHorizon, Information) {
  struct Case {
    double lat, az;
    int pole, bit08;
  } cases[] = {{-45, 18.9, 0x09, 0}, {45, 18.9, 0x90, 0}, {10, 0, 0, 0x08},
               {10, 180, 0, 0x08},   {10, -180, 0, 0x08}, {29, 18.9, 0, 0}};
  for (const Case &c : cases) {
    parms_of p(46, c.lat, c.az);
    qv_pcsinfo info = {};
    info.flags1 = 0x41;
    EXPECT_EQ(kLaborde.info(&info, nullptr, &kIntl1924, kDegree, p.v), 0);
    EXPECT_EQ(info.pole_byte, c.pole) << c.lat;
    EXPECT_EQ(info.flags1, 0x41 | c.bit08) << c.az;
    EXPECT_NEAR(info.central_meridian, 46, 1e-12);
  }
  qv_parameter *slots[16] = {};
  EXPECT_EQ(kLaborde.dflts(slots), 6);
  for (int s : {0, 1, 5, 7, 10, 11}) EXPECT_NE(slots[s], nullptr) << s;
  for (qv_parameter *q : slots) qv_parameter_del(q);
}

}  // namespace
