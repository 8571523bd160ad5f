// Mercator horizons: the band's envelopes on the sphere and the ellipsoid
// (against the projection's own forward), the auxiliary spheres, the
// information record and defaults, the extent on a clone, and round trips
// through the forward and inverse inside the horizons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
const qv_hzn_vector &kMerc = qv_hzn_mercator_vector;
const qv_hzn_vector &kAuxs = qv_hzn_mercator_auxs_vector;
constexpr double kA = 6378137.0;
constexpr double kL = 89 * kDegree;

struct parms_of {
  double v[16] = {};
  parms_of(double cm, double sp, double aux = 0) {
    v[2] = cm;
    v[3] = sp;
    v[4] = sp;
    v[5] = 1;
    v[12] = aux;
  }
};

TEST(MercatorHorizon, GeographicBandAboutTheCentralMeridian) {
  struct Case {
    double cm, xmin, xmax;
    int replicate;
  };
  const Case cases[] = {
      {0, -M_PI + 2e-7, M_PI - 2e-7, 3},
      {M_PI, 2e-7, 2 * M_PI - 2e-7, 1},
      {30 * kDegree, -150 * kDegree + 2e-7, 210 * kDegree - 2e-7, 3},
  };
  for (const qv_hzn_vector *v : {&kMerc, &kAuxs}) {
    for (const Case &c : cases) {
      for (double aux : {0.0, 3.0}) {
        parms_of p(c.cm, 0, aux);
        horizon_ptr h(v->horizon_gcs(&hxtest::kWgs84Pair, p.v));
        hxtest::check_horizon(h.get(), true, 1, "mercator gcs");
        EXPECT_EQ(h->replicate, c.replicate);
        EXPECT_NEAR(h->points[0][0], c.xmin, 1e-15);
        EXPECT_NEAR(h->points[1][0], c.xmax, 1e-15);
        EXPECT_NEAR(h->points[0][1], -kL, 1e-16);
        EXPECT_NEAR(h->points[1][1], kL, 1e-16);
      }
    }
  }
}

TEST(MercatorHorizon, ProjectedEnvelopeOnTheSphere) {
  const qv_spheroid_pair sphere{kA, 0};
  struct Case {
    double sp, scale;  // the scale halves at 60 degrees
  };
  for (const Case c : {Case{0, 1}, Case{60 * kDegree, 0.5}, Case{-60 * kDegree, 0.5}}) {
    for (const qv_hzn_vector *v : {&kMerc, &kAuxs}) {
      parms_of p(0.3, c.sp);
      horizon_ptr h(v->horizon_pcs(&sphere, p.v));
      hxtest::check_horizon(h.get(), false, 1, "mercator pcs");
      EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
      EXPECT_EQ(h->replicate, 0);
      EXPECT_NEAR(h->points[1][0], kA * M_PI * c.scale - 1e-6, 1e-7);
      EXPECT_NEAR(h->points[0][0], -kA * M_PI * c.scale + 1e-6, 1e-7);
      EXPECT_NEAR(h->points[1][1], 4.741348760364697 * kA * c.scale, 1e-6);
      EXPECT_NEAR(h->points[0][1], -4.741348760364697 * kA * c.scale, 1e-6);
    }
  }
}

// On the ellipsoid the band's top is where the projection's forward puts 89
// degrees; the auxiliary sphere of type 0 is the sphere of radius a instead.
TEST(MercatorHorizon, ProjectedEnvelopeOnTheEllipsoidAndAuxiliarySpheres) {
  const qv_spheroid_pair &wgs = hxtest::kWgs84Pair;
  for (double sp : {0.0, 42 * kDegree}) {
    parms_of p(0, sp);
    double top[2][2] = {{M_PI - 1e-12, kL}, {0, -kL}};
    ASSERT_EQ(qv_prj_mercator_vector.fwd(&wgs, p.v, 2, top, nullptr, nullptr), 2);
    horizon_ptr h(kMerc.horizon_pcs(&wgs, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->points[1][1], top[0][1], 1e-6) << sp;
    EXPECT_NEAR(h->points[0][1], top[1][1], 1e-6) << sp;
    EXPECT_NEAR(h->points[1][0], top[0][0] - 1e-6, 1e-5) << sp;
  }
  const double e2 = wgs.e2;
  const double ra = qv_auth_r(kA, e2);
  struct Case {
    double type, k;
  };
  const double sp = 30 * kDegree;
  // Type 3 uses the authalic latitude of the standard parallel; a type that
  // is not one of 0 to 3 (or not a number at all) is type 0.
  const Case cases[] = {
      {0, kA * std::cos(sp)},
      {1, kA * std::sqrt(1 - e2) * std::cos(sp)},
      {2, ra * std::cos(sp)},
      {3, ra * std::cos(qv_phi_to_beta(e2, sp))},
      {2.9995, ra * std::cos(qv_phi_to_beta(e2, sp))},
      {9, kA * std::cos(sp)},
      {std::nan(""), kA * std::cos(sp)},
      {1e300, kA * std::cos(sp)},
  };
  for (const Case &c : cases) {
    parms_of p(0, sp, c.type);
    horizon_ptr h(kAuxs.horizon_pcs(&wgs, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->points[1][0], c.k * M_PI - 1e-6, 1e-6) << c.type;
    EXPECT_NEAR(h->points[1][1], c.k * std::log(std::tan(M_PI / 4 + kL / 2)), 1e-6) << c.type;
  }
  parms_of p(0, 0, 0);
  horizon_ptr aux0(kAuxs.horizon_pcs(&wgs, p.v)), merc(kMerc.horizon_pcs(&wgs, p.v));
  EXPECT_GT(std::fabs(aux0->points[1][1] - merc->points[1][1]), 1000.0);
}

TEST(MercatorHorizon, InformationRecordAndDefaults) {
  for (const qv_hzn_vector *v : {&kMerc, &kAuxs}) {
    qv_pcsinfo info{};
    parms_of p(51 * kDegree, 0);
    EXPECT_EQ(v->info(&info, nullptr, &hxtest::kWgs84Pair, kDegree, p.v), 0);
    EXPECT_NEAR(info.central_meridian, 51, 1e-13);
    EXPECT_EQ(info.pole_byte, 0);
    EXPECT_EQ(info.flags1, 0x48);
    EXPECT_EQ(info.flags2, 0x80);
  }
  struct Case {
    const qv_hzn_vector *v;
    int count;
    std::vector<int> slots;
  };
  const Case cases[] = {{&kMerc, 4, {0, 1, 2, 3}}, {&kAuxs, 5, {0, 1, 2, 3, 12}}};
  const char *names[16] = {"False_Easting", "False_Northing", "Central_Meridian",
                           "Standard_Parallel_1"};
  names[12] = "Auxiliary_Sphere_Type";
  for (const Case &c : cases) {
    qv_parameter *slots[16] = {};
    EXPECT_EQ(c.v->dflts(slots), c.count);
    for (int k = 0; k < 16; ++k) {
      const bool expected = std::find(c.slots.begin(), c.slots.end(), k) != c.slots.end();
      EXPECT_EQ(slots[k] != nullptr, expected) << k;
      if (slots[k]) {
        char name[80];
        EXPECT_STREQ(qv_object_name(slots[k], name), names[k]);
        qv_parameter_del(slots[k]);
      }
    }
  }
}

// The extent of the band projected about meridian 0 on a clone, the false
// origin included; the caller's CS keeps its own central meridian.
TEST(MercatorHorizon, ExtentOnAClone) {
  const auto cs = hxtest::read_cs(
      hxtest::mercator_text("Degree", 0.017453292519943295, "Meter", 1, 1000, 51));
  ASSERT_NE(cs, nullptr);
  qv_projcs *pcs = hxtest::as_projcs(cs);
  double before[16], after[16];
  qv_projcs_parm_array(pcs, before);
  double min[2], max[2];
  ASSERT_EQ(kMerc.pcsminmax(pcs, min, max), 1);
  qv_projcs_parm_array(pcs, after);
  EXPECT_EQ(before[2], after[2]);
  parms_of p(0, 0);
  double top[1][2] = {{0, kL}};
  qv_prj_mercator_vector.fwd(&hxtest::kWgs84Pair, p.v, 1, top, nullptr, nullptr);
  EXPECT_NEAR(min[0], -kA * M_PI + 1000, 1e-6);
  EXPECT_NEAR(max[0], kA * M_PI + 1000, 1e-6);
  EXPECT_NEAR(max[1], top[0][1], 1e-6);
  EXPECT_NEAR(min[1], -top[0][1], 1e-6);

  // The default extent is that of the projected horizon.
  double dmin[2], dmax[2];
  ASSERT_EQ(qv_horizon_default_pcsminmax(pcs, dmin, dmax), 1);
  EXPECT_NEAR(dmin[0], -kA * M_PI + 1e-6 + 1000, 1e-6);
  EXPECT_NEAR(dmax[1], top[0][1], 1e-6);
  // So are the box and oval ones of the world about meridian 0.
  double bmin[2], bmax[2];
  ASSERT_EQ(qv_horizon_world_box_pcsminmax(pcs, bmin, bmax), 1);
  EXPECT_NEAR(bmax[0], kA * M_PI + 1000, 1e-6);
  EXPECT_GT(bmax[1], 1e7);  // 90 degrees goes to the projection's pole guard
  ASSERT_EQ(qv_horizon_world_oval_pcsminmax(pcs, bmin, bmax), 1);
  EXPECT_NEAR(bmin[0], -kA * M_PI + 1000, 1e-6);
  qv_projcs_parm_array(pcs, after);
  EXPECT_EQ(before[2], after[2]);

  // Through the information record, exactly as the routine gives it.
  qv_pcsinfo *info = qv_pcsinfo_generate_extended(pcs, QV_PCSINFO_EXACT_EXTENT);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->flags1, 0x48 | QV_PCSINFO_EXTENT_VALID);
  EXPECT_NEAR(info->xmax, kA * M_PI + 1000, 1e-6);
  qv_pcsinfo_del(info);

  EXPECT_EQ(qv_horizon_default_pcsminmax(nullptr, dmin, dmax), 0);
  EXPECT_TRUE(std::isnan(dmin[0]) && std::isnan(dmax[1]));
  EXPECT_EQ(qv_horizon_world_box_pcsminmax(nullptr, bmin, bmax), 0);
}

// Inside the geographic band a point goes forward and back to 1e-9 rad;
// inside the projected envelope back and forward to 1 mm. Points just
// inside the edges project to finite values.
TEST(MercatorHorizon, RoundTripsInsideTheHorizons) {
  const unsigned seed = 20261226;
  std::printf("seed %u, 10000 points per set\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const qv_prj_vector &prj = qv_prj_mercator_vector;
  for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
    for (double cm : {0.0, 2.0, M_PI}) {
      parms_of p(cm, 20 * kDegree);
      horizon_ptr g(kMerc.horizon_gcs(&pair, p.v)), h(kMerc.horizon_pcs(&pair, p.v));
      ASSERT_TRUE(g && h);
      const double(*ge)[2] = g->points;
      const double(*pe)[2] = h->points;
      for (int i = 0; i < 10000; ++i) {
        double xy[1][2] = {{ge[0][0] + unit(rng) * (ge[1][0] - ge[0][0]),
                            ge[0][1] + unit(rng) * (ge[1][1] - ge[0][1])}};
        const double lon = xy[0][0], lat = xy[0][1];
        ASSERT_EQ(prj.fwd(&pair, p.v, 1, xy, nullptr, nullptr), 1);
        ASSERT_EQ(prj.inv(&pair, p.v, 1, xy, nullptr, nullptr), 1);
        EXPECT_NEAR(std::remainder(xy[0][0] - lon, 2 * M_PI), 0, 1e-9);
        EXPECT_NEAR(xy[0][1], lat, 1e-9);

        double en[1][2] = {{pe[0][0] + unit(rng) * (pe[1][0] - pe[0][0]),
                            pe[0][1] + unit(rng) * (pe[1][1] - pe[0][1])}};
        const double x = en[0][0], y = en[0][1];
        ASSERT_EQ(prj.inv(&pair, p.v, 1, en, nullptr, nullptr), 1);
        ASSERT_EQ(prj.fwd(&pair, p.v, 1, en, nullptr, nullptr), 1);
        EXPECT_NEAR(en[0][0], x, 1e-3);
        EXPECT_NEAR(en[0][1], y, 1e-3);
      }
      // Edge midpoints moved 1e-7 rad inside.
      const double mx = (ge[0][0] + ge[1][0]) / 2, my = 0;
      double edges[4][2] = {{ge[0][0] + 1e-7, my}, {ge[1][0] - 1e-7, my},
                            {mx, ge[0][1] + 1e-7}, {mx, ge[1][1] - 1e-7}};
      ASSERT_EQ(prj.fwd(&pair, p.v, 4, edges, nullptr, nullptr), 4);
      for (auto &e : edges) {
        EXPECT_TRUE(std::isfinite(e[0]) && std::isfinite(e[1]));
        EXPECT_LE(std::fabs(e[0]), pe[1][0] + 1e-6);
        EXPECT_LE(std::fabs(e[1]), pe[1][1] + 1e-6);
      }
    }
  }
}

}  // namespace
