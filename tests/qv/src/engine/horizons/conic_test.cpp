// Conic horizons: the geographic envelopes of every form of standard
// parallels, the projected outlines (counted, closed and drawn where the
// projections' own forwards put them), the information records and
// defaults, the extents on a clone against the projected horizon's extent,
// and round trips through the forward and inverse inside the horizons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_point_drivers.h"
#include "qv_projcs.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
const qv_hzn_vector &kLcc = qv_hzn_lambert_conformal_conic_vector;
const qv_hzn_vector &kAlbers = qv_hzn_albers_vector;
const qv_hzn_vector &kEqdc = qv_hzn_equidistant_conic_vector;
constexpr double kHalf = M_PI / 2;

struct parms_of {
  double v[16] = {};
  parms_of(double sp1, double sp2, double cm = 0, double k = 1) {
    v[2] = cm * kDegree;
    v[3] = sp1 * kDegree;
    v[4] = sp2 * kDegree;
    v[5] = k;
  }
};

// The envelope's latitudes in degrees, and its longitudes in radians.
struct envelope_case {
  const qv_hzn_vector *v;
  const char *what;
  double sp1, sp2, cm, k;
  bool made;
  double ymin = 0, ymax = 0, xmin = 0, xmax = 0;
  int replicate = 0;
};

TEST(ConicHorizon, GeographicEnvelopeOfEachForm) {
  const double w = M_PI - 2e-7, p = 2 * M_PI + 2e-7;
  const envelope_case cases[] = {
      // Lambert: the far side cut at m - F, F = 89 + 46 |m| / 90 degrees.
      {&kLcc, "33/45", 33, 45, 0, 1, true, 39 - (89 + 46 * 39.0 / 90), 90, -w, w, 3},
      {&kLcc, "-20/-60 at 180", -20, -60, 180, 1, true, -90, -40 + 89 + 46 * 40.0 / 90, 2e-7,
       2 * M_PI - 2e-7, 1},
      {&kLcc, "polar, k 1", 90, 90, 30, 1, true, -45, 90, -p, p, 0},
      {&kLcc, "south polar, k 1", -90, -90, 0, 1, true, -90, 45, -p, p, 0},
      {&kLcc, "polar, k 4 (1 degree)", 90, 90, 0, 4, true, 89, 90, -p, p, 0},
      {&kLcc, "opposite: Mercator", 30, -30, 0, 1, true, -89, 89, -w, w, 3},
      {&kLcc, "one polar", 90, 45, 0, 1, false},
      {&kAlbers, "polar", 90, 90, 10, 1, true, -90, 90, -p, p, 0},
      {&kAlbers, "general", 20, 60, 10, 1, true, -90, 90, -170 * kDegree + 2e-7,
       190 * kDegree - 2e-7, 3},
      {&kEqdc, "polar", -90, -90, 0, 1, true, -90, 90, -(2 * M_PI + 2e-9), 2 * M_PI + 2e-9, 0},
      {&kEqdc, "opposite", 60, -60, 0, 1, true, -90, 90, -M_PI + 2e-9, M_PI - 2e-9, 3},
  };
  for (const envelope_case &c : cases) {
    parms_of p(c.sp1, c.sp2, c.cm, c.k);
    horizon_ptr h(c.v->horizon_gcs(&hxtest::kWgs84Pair, p.v));
    if (!c.made) {
      EXPECT_EQ(h, nullptr) << c.what;
      continue;
    }
    hxtest::check_horizon(h.get(), true, 1, c.what);
    EXPECT_EQ(h->nparts, 1);
    EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE) << c.what;
    EXPECT_EQ(h->replicate, c.replicate) << c.what;
    EXPECT_NEAR(h->points[0][1] / kDegree, c.ymin, 1e-12) << c.what;
    EXPECT_NEAR(h->points[1][1] / kDegree, c.ymax, 1e-12) << c.what;
    EXPECT_NEAR(h->points[0][0], c.xmin, 1e-15) << c.what;
    EXPECT_NEAR(h->points[1][0], c.xmax, 1e-15) << c.what;
  }
}

// The equidistant cone's near limit: on the sphere with parallels 20 and
// 60, n = 0.6298, the apex at G = 105.486 degrees and the limit 1.46e-5
// degrees short of the pole; on the ellipsoid also just short of it.
// A standard parallel the forward cannot use (found by fuzzing: -2.3e77)
// gives no projected outline rather than one of NaN points.
TEST(ConicHorizon, ProjectedOutlineOfAnUnusableParallelIsNone) {
  double p[16] = {};
  p[3] = -2.3158417847463244e+77;
  p[5] = 1;
  horizon_ptr h(qv_hzn_lambert_conformal_conic_vector.horizon_pcs(&hxtest::kWgs84Pair, p));
  EXPECT_EQ(h, nullptr);
}

TEST(ConicHorizon, EquidistantNearLimitJustShortOfThePole) {
  parms_of p(20, 60);
  horizon_ptr s(kEqdc.horizon_gcs(&hxtest::kSpherePair, p.v));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->points[0][1], -kHalf);
  EXPECT_NEAR(90 - s->points[1][1] / kDegree, 1.46e-5, 0.01e-5);
  horizon_ptr e(kEqdc.horizon_gcs(&hxtest::kWgs84Pair, p.v));
  ASSERT_NE(e, nullptr);
  EXPECT_GT(90 - e->points[1][1] / kDegree, 0.5e-5);
  EXPECT_LT(90 - e->points[1][1] / kDegree, 5e-5);
  // A southern apex puts the limit at the bottom.
  parms_of q(-20, -60);
  horizon_ptr n(kEqdc.horizon_gcs(&hxtest::kSpherePair, q.v));
  ASSERT_NE(n, nullptr);
  EXPECT_NEAR(n->points[0][1], -s->points[1][1], 1e-15);
  EXPECT_EQ(n->points[1][1], kHalf);
}

// The outline's geographic point i of each routine, projected by the
// routine's own forward, against the horizon's point i.
struct outline_case {
  const qv_hzn_vector *v;
  const qv_prj_vector *prj;
  double sp1, sp2;
  int npts;
};

TEST(ConicHorizon, ProjectedOutlinesWhereTheForwardsPutThem) {
  const double s = 0.25 * kDegree;
  const outline_case cases[] = {
      {&kLcc, &qv_prj_lambert_conformal_conic_vector, 33, 45, 1443},
      {&kLcc, &qv_prj_lambert_conformal_conic_vector, -20, -60, 1443},
      {&kAlbers, &qv_prj_albers_vector, 20, 60, 2883},
      {&kEqdc, &qv_prj_equidistant_conic_vector, 20, 60, 2883},
  };
  for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
    for (const outline_case &c : cases) {
      parms_of p(c.sp1, c.sp2, 25);
      horizon_ptr g(c.v->horizon_gcs(&pair, p.v));
      horizon_ptr h(c.v->horizon_pcs(&pair, p.v));
      EXPECT_EQ(p.v[2], 0.0) << "drawn about meridian 0";
      hxtest::check_horizon(h.get(), false, 1, "conic outline");
      EXPECT_EQ(h->kind, QV_HORIZON_POLYGON);
      ASSERT_EQ(h->npts, c.npts);
      const double u = std::fabs(c.sp2) > std::fabs(c.sp1) ? (c.sp2 > 0 ? 1 : -1) : (c.sp1 > 0 ? 1 : -1);
      // Far side: the geographic horizon's cut (Lambert) or the far pole.
      const double far = c.v == &kLcc ? (u > 0 ? g->points[0][1] : g->points[1][1]) : -u * kHalf;
      std::vector<std::pair<int, std::array<double, 2>>> expect = {
          {1, {(M_PI - s) * u, far}}, {720, {0, far}}, {1439, {(M_PI - 1439 * s) * u, far}}};
      if (c.v == &kLcc) {
        expect.push_back({1441, {0, u * kHalf}});  // the apex
        expect.push_back({0, {(M_PI - 2e-13) * u, far}});
      } else {
        // The near side: the pole's parallel for Albers, the limit for eqdc.
        const double near = c.v == &kEqdc ? (u > 0 ? g->points[1][1] : g->points[0][1])
                                          : u * kHalf - u * 2e-6;
        expect.push_back({1441 + 720, {0, near}});
        expect.push_back({2881, {(M_PI - (c.v == &kEqdc ? 2e-9 : 2e-13)) * u, near}});
      }
      for (const auto &[i, lonlat] : expect) {
        double pt[1][2] = {{lonlat[0], lonlat[1]}};
        ASSERT_EQ(c.prj->fwd(&pair, p.v, 1, pt, nullptr, nullptr), 1);
        EXPECT_NEAR(h->points[i][0], pt[0][0], 1e-6) << c.sp1 << "/" << c.sp2 << " point " << i;
        EXPECT_NEAR(h->points[i][1], pt[0][1], 1e-6) << c.sp1 << "/" << c.sp2 << " point " << i;
      }
    }
  }
}

TEST(ConicHorizon, ProjectedHorizonsOfTheOtherForms) {
  const qv_spheroid_pair &wgs = hxtest::kWgs84Pair;
  struct Case {
    const qv_hzn_vector *v;
    double sp1, sp2, k;
    int kind, npts;  // npts 0: no horizon
  };
  const Case cases[] = {
      {&kLcc, 90, 90, 1, QV_HORIZON_POLYGON, 1441},   // the circle at -45 degrees
      {&kLcc, 30, -30, 1, QV_HORIZON_ENVELOPE, 2},    // the Mercator band
      {&kLcc, 90, -90, 1, 0, 0},
      {&kLcc, 90, 45, 1, 0, 0},
      {&kAlbers, 90, -90, 1, 0, 0},
      {&kAlbers, 90, 90, 1, QV_HORIZON_POLYGON, 1441},
      {&kAlbers, 30, -30, 1, QV_HORIZON_ENVELOPE, 2},
      {&kAlbers, 90, 45, 1, QV_HORIZON_POLYGON, 1443},
      {&kEqdc, 60, -60, 1, QV_HORIZON_ENVELOPE, 2},
      {&kEqdc, -90, 30, 1, QV_HORIZON_POLYGON, 1443},
  };
  for (const Case &c : cases) {
    parms_of p(c.sp1, c.sp2, 0, c.k);
    horizon_ptr h(c.v->horizon_pcs(&wgs, p.v));
    if (c.npts == 0) {
      EXPECT_EQ(h, nullptr) << c.sp1 << "/" << c.sp2;
      continue;
    }
    hxtest::check_horizon(h.get(), false, 1, "conic form");
    EXPECT_EQ(h->kind, c.kind) << c.sp1 << "/" << c.sp2;
    EXPECT_EQ(h->npts, c.npts) << c.sp1 << "/" << c.sp2;
  }
  // Lambert's cylinder: the Mercator band's corners at 89 degrees.
  parms_of p(30, -30);
  horizon_ptr band(kLcc.horizon_pcs(&wgs, p.v));
  double corner[1][2] = {{M_PI - 2e-13, 89 * kDegree}};
  ASSERT_EQ(qv_prj_lambert_conformal_conic_vector.fwd(&wgs, p.v, 1, corner, nullptr, nullptr), 1);
  EXPECT_NEAR(band->points[1][0], corner[0][0], 1e-6);
  EXPECT_NEAR(band->points[1][1], corner[0][1], 1e-6);
}

TEST(ConicHorizon, InformationRecords) {
  struct Case {
    const qv_hzn_vector *v;
    double sp1, sp2;
    int result;
    int pole = 0, flags1 = 0;
  };
  const Case cases[] = {
      {&kLcc, 33, 45, 0, 0x50, 0x18},  // n 0.63: 0x40 cleared
      {&kLcc, 10, 20, 0, 0x50, 0x58},  // n 0.26
      {&kLcc, -20, -60, 0, 0x05, 0x18},
      {&kLcc, 0, 0, 0, 0, 0x48},          // the Mercator form
      {&kLcc, 90, 90, 0, 0x90, 0x48},
      {&kLcc, -90, -90, 0, 0x09, 0x48},
      {&kLcc, 90, 45, -1},
      {&kAlbers, 20, 60, 0, 0x77, 0x38},
      {&kAlbers, 90, 90, 0, 0x97, 0x68},
      {&kAlbers, -90, -90, 0, 0x79, 0x68},
      {&kAlbers, 30, -30, 0, 0x66, 0x68},
      {&kAlbers, 90, -90, -1},
      {&kAlbers, 90, 45, 0, 0x57, 0x38},  // n 0.85
      {&kAlbers, -90, -10, 0, 0x75, 0x38},  // n -0.59: 0x40 cleared
      {&kAlbers, -90, 10, 0, 0x75, 0x78},   // n -0.41
      {&kEqdc, 20, 60, 0, 0x77, 0x38},
      {&kEqdc, 90, 90, 0, 0x97, 0x68},
      {&kEqdc, 60, -60, 0, 0x66, 0x68},
      {&kEqdc, -90, 90, -1},
      {&kEqdc, 30, 90, 0, 0x57, 0x38},  // n 0.83 on the sphere
      {&kEqdc, -90, 30, 0, 0x75, 0x78},  // n -0.41
  };
  for (const Case &c : cases) {
    qv_pcsinfo info{};
    parms_of p(c.sp1, c.sp2, 15);
    EXPECT_EQ(c.v->info(&info, nullptr, &hxtest::kSpherePair, kDegree, p.v), c.result)
        << c.sp1 << "/" << c.sp2;
    if (c.result != 0) continue;
    EXPECT_EQ(info.pole_byte, c.pole) << c.sp1 << "/" << c.sp2;
    EXPECT_EQ(info.flags1, c.flags1) << c.sp1 << "/" << c.sp2;
    EXPECT_EQ(info.flags2, 0);
    EXPECT_NEAR(info.central_meridian, 15, 1e-12);
  }
}

TEST(ConicHorizon, Defaults) {
  const char *names[16] = {"False_Easting",       "False_Northing",      "Central_Meridian",
                           "Standard_Parallel_1", "Standard_Parallel_2", "Scale_Factor",
                           "Latitude_Of_Origin"};
  for (const qv_hzn_vector *v : {&kAlbers, &kEqdc, &kLcc}) {
    qv_parameter *slots[16] = {};
    const int expected = v == &kLcc ? 7 : 6;
    EXPECT_EQ(v->dflts(slots), expected);
    for (int k = 0; k < 16; ++k) {
      EXPECT_EQ(slots[k] != nullptr, k <= 6 && (k != 5 || v == &kLcc)) << k;
      if (!slots[k]) continue;
      char name[80];
      EXPECT_STREQ(qv_object_name(slots[k], name), names[k]);
      qv_parameter_del(slots[k]);
    }
  }
}

std::string conic_text(const char *projection, double sp1, double sp2, double cm, double fe) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "PROJCS[\"C\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"%s\"],"
                "PARAMETER[\"False_Easting\",%.17g],PARAMETER[\"False_Northing\",0.0],"
                "PARAMETER[\"Central_Meridian\",%.17g],PARAMETER[\"Standard_Parallel_1\",%.17g],"
                "PARAMETER[\"Standard_Parallel_2\",%.17g],PARAMETER[\"Scale_Factor\",1.0],"
                "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]",
                projection, fe, cm, sp1, sp2);
  return text;
}

// The extents on a clone about meridian 0, false easting included, against
// the extent of the projected horizon (whose outline passes through the
// extreme points on the same quarter-degree grid); the caller's CS keeps its
// central meridian. Lambert's one-polar form has none.
TEST(ConicHorizon, ExtentsOnAClone) {
  struct Case {
    const char *projection;
    const qv_hzn_vector *v;
    double sp1, sp2;
    // Metres against the default extent (< 0: no extent): the equidistant
    // extent takes the true meridian of widest reach and the pole where the
    // outline takes its quarter-degree samples and its near limit.
    double tol;
  };
  const Case cases[] = {
      {"Lambert_Conformal_Conic", &kLcc, 33, 45, 1e-3},
      {"Lambert_Conformal_Conic", &kLcc, -40, -50, 1e-3},
      {"Lambert_Conformal_Conic", &kLcc, 30, -30, 1e-3},
      {"Lambert_Conformal_Conic", &kLcc, 90, 90, 1e-3},
      {"Lambert_Conformal_Conic", &kLcc, 90, 45, -1},
      {"Equidistant_Conic", &kEqdc, 20, 60, 20},
      {"Equidistant_Conic", &kEqdc, 60, -60, 0.05},
      {"Equidistant_Conic", &kEqdc, 5, 15, 5},
  };
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(conic_text(c.projection, c.sp1, c.sp2, 40, 1000));
    ASSERT_NE(cs, nullptr) << c.projection;
    qv_projcs *pcs = hxtest::as_projcs(cs);
    double before[16], after[16];
    qv_projcs_parm_array(pcs, before);
    double min[2], max[2], dmin[2], dmax[2];
    const int made = c.v->pcsminmax(pcs, min, max);
    qv_projcs_parm_array(pcs, after);
    EXPECT_EQ(before[2], after[2]);
    if (c.tol < 0) {
      EXPECT_EQ(made, 0) << c.sp1 << "/" << c.sp2;
      continue;
    }
    ASSERT_EQ(made, 1) << c.sp1 << "/" << c.sp2;
    ASSERT_EQ(qv_horizon_default_pcsminmax(pcs, dmin, dmax), 1);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(min[k], dmin[k], c.tol)
          << c.projection << " " << c.sp1 << "/" << c.sp2 << " axis " << k;
      EXPECT_NEAR(max[k], dmax[k], c.tol)
          << c.projection << " " << c.sp1 << "/" << c.sp2 << " axis " << k;
    }
  }
}

// A cone under half a turn (n 0.26) reaches its near side at the central
// meridian just short of the pole; its far side at the antimeridian.
TEST(ConicHorizon, LambertExtentOfANarrowCone) {
  const auto cs = hxtest::read_cs(conic_text("Lambert_Conformal_Conic", 10, 20, 40, 0));
  ASSERT_NE(cs, nullptr);
  qv_projcs *pcs = hxtest::as_projcs(cs);
  double min[2], max[2];
  ASSERT_EQ(kLcc.pcsminmax(pcs, min, max), 1);
  // The same points through the CS itself, about meridian 0 (in degrees).
  parms_of p(10, 20);
  horizon_ptr g(kLcc.horizon_gcs(&hxtest::kWgs84Pair, p.v));
  const double near = (1 - std::ldexp(1.0, -48)) * 90, far = g->points[0][1] / kDegree;
  double pts[3][2] = {{40, near}, {40 - 180, far}, {40 + 180, far}};
  ASSERT_EQ(qv_geog_to_proj(pcs, 3, pts), 3);
  EXPECT_NEAR(max[1], pts[0][1], 1e-6);
  EXPECT_NEAR(min[0], std::fmin(pts[1][0], pts[2][0]), 1e-6);
  EXPECT_NEAR(max[0], std::fmax(pts[1][0], pts[2][0]), 1e-6);
}

// Inside each geographic horizon a point goes forward and back to 1e-9
// rad, the sampled latitudes kept a degree off the cut.
TEST(ConicHorizon, RoundTripsInsideTheGeographicHorizons) {
  const unsigned seed = 20261227;
  std::printf("seed %u, 2000 points per set\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct Case {
    const qv_hzn_vector *v;
    const qv_prj_vector *prj;
    double sp1, sp2;
  };
  const Case cases[] = {
      {&kLcc, &qv_prj_lambert_conformal_conic_vector, 33, 45},
      {&kLcc, &qv_prj_lambert_conformal_conic_vector, -20, -60},
      {&kLcc, &qv_prj_lambert_conformal_conic_vector, 90, 90},
      {&kAlbers, &qv_prj_albers_vector, 20, 60},
      {&kEqdc, &qv_prj_equidistant_conic_vector, 20, 60},
  };
  for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
    for (const Case &c : cases) {
      parms_of p(c.sp1, c.sp2, 12);
      horizon_ptr g(c.v->horizon_gcs(&pair, p.v));
      ASSERT_NE(g, nullptr);
      const double x0 = std::max(g->points[0][0], p.v[2] - M_PI + 1e-6);
      const double x1 = std::min(g->points[1][0], p.v[2] + M_PI - 1e-6);
      const double y0 = g->points[0][1] + kDegree, y1 = g->points[1][1] - kDegree;
      for (int i = 0; i < 2000; ++i) {
        double xy[1][2] = {{x0 + unit(rng) * (x1 - x0), y0 + unit(rng) * (y1 - y0)}};
        const double lon = xy[0][0], lat = xy[0][1];
        ASSERT_EQ(c.prj->fwd(&pair, p.v, 1, xy, nullptr, nullptr), 1);
        ASSERT_EQ(c.prj->inv(&pair, p.v, 1, xy, nullptr, nullptr), 1);
        EXPECT_NEAR(std::remainder(xy[0][0] - lon, 2 * M_PI), 0, 1e-9) << c.sp1 << "/" << c.sp2;
        EXPECT_NEAR(xy[0][1], lat, 1e-9) << c.sp1 << "/" << c.sp2;
      }
    }
  }
}

}  // namespace
