// Hotine oblique Mercator and rectified skew orthomorphic horizons: the
// envelopes of a central line along the equator, the capsule about the seam
// of an oblique one (its radius against GeodSolve, its points on the far
// side of the cut from the singular seam, the clamp of a polar centre and
// the folding of the azimuth), the two-point conversion and its NULL cases,
// the projected outline, the information record, the defaults and the
// exported constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "horizon_checks.h"
#include "qv_constants.h"
#include "qv_geodesic.h"
#include "qv_generic.h"
#include "qv_hotine.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_math.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::kSpherePair;
using hxtest::kWgs84Pair;

// Centre (lon, lat) and azimuth in degrees; scale 1.
struct azimuth_parms {
  double v[16] = {};
  azimuth_parms(double lonc, double latc, double az, double rot = 0) {
    v[5] = 1;
    v[7] = az * kDegree;
    v[10] = lonc * kDegree;
    v[11] = latc * kDegree;
    v[14] = rot * kDegree;
  }
};

struct two_point_parms {
  double v[16] = {};
  two_point_parms(double lon1, double lat1, double lon2, double lat2, double latc) {
    v[5] = 1;
    v[3] = lat1 * kDegree;
    v[4] = lat2 * kDegree;
    v[8] = lon1 * kDegree;
    v[9] = lon2 * kDegree;
    v[11] = latc * kDegree;
  }
};

const qv_hzn_vector &kCenter = qv_hzn_hotine_azimuth_center_vector;

TEST(HotineHorizon, EquatorialCentralLineGivesMercatorLikeBand) {
  struct Case {
    double lonc, xmin, xmax;
    int rep;
  } cases[] = {{0, -179, 179, QV_HORIZON_REPLICATE_BOTH},
               {179.5, 0.5, 358.5, QV_HORIZON_REPLICATE_WEST},
               {-179.5, -358.5, -0.5, QV_HORIZON_REPLICATE_EAST}};
  for (const qv_spheroid_pair &pair : {kSpherePair, kWgs84Pair}) {
    for (const Case &c : cases) {
      for (double az : {90.0, -90.0}) {
        azimuth_parms p(c.lonc, 0, az);
        horizon_ptr h(kCenter.horizon_gcs(&pair, p.v));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
        EXPECT_EQ(h->inclusive, 1);
        EXPECT_EQ(h->replicate, c.rep) << c.lonc;
        EXPECT_NEAR(h->points[0][0] / kDegree, c.xmin, 1e-9);
        EXPECT_NEAR(h->points[1][0] / kDegree, c.xmax, 1e-9);
        EXPECT_NEAR(h->points[0][1] / kDegree, -89, 1e-12);
        EXPECT_NEAR(h->points[1][1] / kDegree, 89, 1e-12);
      }
    }
  }
}

// Minimum distance (m, on the spheroid) from a point to the ring's points.
double nearest(const qv_spheroid_pair &pair, const qv_horizon &h, double lon, double lat) {
  double best = INFINITY;
  for (int i = 0; i < h.npts; ++i) {
    double d = 0;
    qv_geodesic_distance(pair.a, pair.e2, lon, lat, h.points[i][0], h.points[i][1], &d, nullptr,
                         nullptr);
    best = std::fmin(best, d);
  }
  return best;
}

TEST(HotineHorizon, ObliqueLineCutsAwayCapsuleAboutTheSeam) {
  // The capsule's radius: one degree of meridian at the pole (GeodSolve).
  double r = 0;
  qv_geodesic_distance(kWgs84Pair.a, kWgs84Pair.e2, 0, M_PI / 2, 0, M_PI / 2 - kDegree, &r,
                       nullptr, nullptr);
  EXPECT_NEAR(r, 111693.864914, 1e-4);

  azimuth_parms p(0, 45, 45);
  horizon_ptr h(kCenter.horizon_gcs(&kWgs84Pair, p.v));
  ASSERT_NE(h, nullptr);
  hxtest::check_horizon(h.get(), true, 1, "capsule");
  EXPECT_EQ(h->kind, QV_HORIZON_POLYGON);
  EXPECT_EQ(h->inclusive, 0);
  EXPECT_NEAR(h->npts, 2881, 60);
  // The natural origin's antimeridian lies within the capsule, at one
  // capsule radius from its ring; every longitude within 2 pi of it.
  qv_constants *k = qv_constants_new();
  ASSERT_EQ(qv_prj_hotine_azimuth_constants(k, &kWgs84Pair, p.v), 29);
  const double lambda0 = qv_constants_dvals(k)[2];
  qv_constants_del(k);
  const double anti = qv_delta(lambda0 + M_PI);
  for (int i = 0; i < h->npts; ++i) EXPECT_LE(std::fabs(h->points[i][0] - anti), 2 * M_PI);

  // A point on the seam (the antipode of the natural origin) is well inside
  // the cut; its distance to the ring is the capsule's radius.
  qv_parm_array no = {};
  no[5] = 1;
  no[7] = p.v[7];
  no[10] = p.v[10];
  no[11] = p.v[11];
  double xy[1][2] = {{0, 0}};
  ASSERT_EQ(qv_prj_hotine_azimuth_inv(&kWgs84Pair, no, 1, xy, nullptr, nullptr), 1);
  // The natural origin itself, then its antipode on the seam.
  qv_constants *k2 = qv_constants_new();
  qv_prj_hotine_azimuth_constants(k2, &kWgs84Pair, p.v);
  qv_constants_del(k2);
  EXPECT_NEAR(nearest(kWgs84Pair, *h, qv_delta(xy[0][0] + M_PI), -xy[0][1]), r, 0.02 * r);
}

TEST(HotineHorizon, PolarCentreAndFoldedAzimuthsGiveTheSameHorizon) {
  struct Same {
    azimuth_parms a, b;
  } cases[] = {
      {{10, 90, 30}, {-150, 90 - 2e-7 / kDegree, 0}},
      {{20, 40, 120}, {20, 40, -60}},
      {{20, 40, -90}, {20, 40, 90}},
  };
  for (const qv_spheroid_pair &pair : {kSpherePair, kWgs84Pair}) {
    for (Same &c : cases) {
      horizon_ptr x(kCenter.horizon_gcs(&pair, c.a.v)), y(kCenter.horizon_gcs(&pair, c.b.v));
      ASSERT_NE(x, nullptr);
      ASSERT_NE(y, nullptr);
      ASSERT_EQ(x->npts, y->npts);
      EXPECT_EQ(x->replicate, y->replicate);
      for (int i = 0; i < x->npts; ++i) {
        EXPECT_NEAR(x->points[i][0], y->points[i][0], 1e-9) << i;
        EXPECT_NEAR(x->points[i][1], y->points[i][1], 1e-9) << i;
      }
    }
  }
}

// Every capsule keeps the 2881 points of its ring but for a few spikes,
// plus up to eight pole-detour points: the centres and azimuths of the
// conformance rows on both figures, with the centres next to the equator
// where the ellipsoid's forward runs the projected ring back over itself
// (once half the ring was taken for one spike), and the pole detours of a
// central line just off the equator.
TEST(HotineHorizon, CapsulesKeepTheirRings) {
  const double centres[][2] = {{0, 0},  {179.5, 0}, {10, 45},  {45, 45}, {120, -45},
                               {0, 90}, {115, 4},   {-20, -1}, {0, 0.5}, {60, -0.2}};
  const double azimuths[] = {0, 30, 53.3158204722222, 90, 120, -90, 180, 89.9};
  int capsules = 0;
  for (const qv_spheroid_pair &pair : {kSpherePair, kWgs84Pair}) {
    for (const auto &c : centres) {
      for (const double az : azimuths) {
        azimuth_parms p(c[0], c[1], az);
        horizon_ptr h(kCenter.horizon_gcs(&pair, p.v));
        ASSERT_NE(h, nullptr);
        if (h->kind != QV_HORIZON_POLYGON) continue;
        ++capsules;
        EXPECT_GE(h->npts, 2881 - 16) << "(" << c[0] << ", " << c[1] << ") azimuth " << az
                                      << (pair.e2 == 0 ? " sphere" : " WGS 84");
        EXPECT_LE(h->npts, 2881 + 8);
      }
    }
  }
  EXPECT_GT(capsules, 100);
}

TEST(HotineHorizon, TwoPointDefinition) {
  const qv_hzn_vector &v = qv_hzn_hotine_two_point_center_vector;
  two_point_parms same(10, 20, 10, 20, 20), north(10, 90, 50, 90, 60);
  EXPECT_EQ(v.horizon_gcs(&kWgs84Pair, same.v), nullptr);
  EXPECT_EQ(v.horizon_gcs(&kWgs84Pair, north.v), nullptr);
  // Points on the equator of a sphere: the great circle along it, so the
  // Mercator-like band.
  two_point_parms equator(0, 0, 60, 0, 0);
  horizon_ptr h(v.horizon_gcs(&kSpherePair, equator.v));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
  // An oblique pair gives the capsule of its centre and azimuth.
  two_point_parms oblique(-10, 30, 20, 50, 40);
  horizon_ptr c(v.horizon_gcs(&kWgs84Pair, oblique.v));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->inclusive, 0);
  hxtest::check_horizon(c.get(), true, 1, "two-point capsule");
}

TEST(HotineHorizon, ProjectedOutline) {
  // The band walked in 4289 points from its south-west corner up its west
  // side first, then projected: a clockwise ring in eastings and northings.
  azimuth_parms band(0, 0, 90);
  band.v[15] = 7;  // the member sets the definition slot itself
  horizon_ptr h(kCenter.horizon_pcs(&kWgs84Pair, band.v));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(band.v[15], 0);
  EXPECT_EQ(h->npts, 4289);
  EXPECT_EQ(h->inclusive, 1);
  double area = 0;
  for (int i = 0; i + 1 < h->npts; ++i)
    area += h->points[i][0] * h->points[i + 1][1] - h->points[i + 1][0] * h->points[i][1];
  EXPECT_LT(area, 0);
  EXPECT_LT(h->points[0][0], 0);
  EXPECT_NEAR(h->points[0][0], h->points[1][0], 1e-6);
  EXPECT_GT(h->points[1][1], h->points[0][1]);

  // The capsule reversed: the outline of the kept area.
  azimuth_parms oblique(10, 45, 30);
  horizon_ptr g(kCenter.horizon_gcs(&kWgs84Pair, oblique.v));
  horizon_ptr o(kCenter.horizon_pcs(&kWgs84Pair, oblique.v));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(o, nullptr);
  hxtest::check_horizon(o.get(), false, 1, "projected capsule");
  EXPECT_EQ(o->inclusive, 1);
  EXPECT_EQ(o->replicate, 0);
  EXPECT_LE(o->npts, g->npts);
  // It starts at the geographic ring's closing point, projected.
  double xy[1][2] = {{g->points[g->npts - 1][0], g->points[g->npts - 1][1]}};
  qv_prj_hotine_azimuth_center_vector.fwd(&kWgs84Pair, oblique.v, 1, xy, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(o->points[0][0], xy[0][0]);
  EXPECT_DOUBLE_EQ(o->points[0][1], xy[0][1]);

  two_point_parms tp(-10, 30, 20, 50, 40);
  horizon_ptr t(qv_hzn_hotine_two_point_natorigin_vector.horizon_pcs(&kWgs84Pair, tp.v));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tp.v[15], 1);
}

std::string hotine_text(const char *projection, double lonc, double latc, double az) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "PROJCS[\"H\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"%s\"],"
                "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
                "PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Azimuth\",%.17g],"
                "PARAMETER[\"Longitude_Of_Center\",%.17g],PARAMETER[\"Latitude_Of_Center\",%.17g],"
                "UNIT[\"Meter\",1.0]]",
                projection, az, lonc, latc);
  return text;
}

TEST(HotineHorizon, Information) {
  struct Case {
    double lonc, latc, az;
    int pole, bit08;
  } cases[] = {{0, 0, 90, 0, 0x08}, {10, 45, 30, 0x99, 0}, {10, 45, 0, -1, 0x08},
               {10, 45, 180, -1, 0x08}};
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(
        hotine_text("Hotine_Oblique_Mercator_Azimuth_Center", c.lonc, c.latc, c.az));
    ASSERT_NE(cs, nullptr);
    azimuth_parms p(c.lonc, c.latc, c.az);
    qv_pcsinfo info = {};
    info.flags1 = 0x41;
    ASSERT_EQ(kCenter.info(&info, hxtest::as_projcs(cs), &kWgs84Pair, kDegree, p.v), 0);
    if (c.pole >= 0) {
      EXPECT_EQ(info.pole_byte, c.pole) << c.latc << " " << c.az;
    }
    EXPECT_EQ(info.flags1, 0x41 | c.bit08) << c.az;
    qv_constants *k = qv_constants_new();
    ASSERT_EQ(qv_prj_hotine_azimuth_constants(k, &kWgs84Pair, p.v), 29);
    EXPECT_NEAR(info.central_meridian, qv_constants_dvals(k)[2] / kDegree, 1e-9);
    qv_constants_del(k);
  }
  // The rectified skew form needs the rotation on a meridian too.
  azimuth_parms rso(10, 45, 0, 30);
  const auto cs = hxtest::read_cs(hotine_text("Hotine_Oblique_Mercator_Azimuth_Center", 10, 45, 0));
  qv_pcsinfo info = {};
  ASSERT_EQ(qv_hzn_rso_center_vector.info(&info, hxtest::as_projcs(cs), &kWgs84Pair, kDegree, rso.v), 0);
  EXPECT_EQ(info.flags1 & 0x08, 0);
  // Two points on one meridian.
  two_point_parms tp(10, 20, 10, 60, 40);
  ASSERT_EQ(qv_hzn_hotine_two_point_center_vector.info(&info, hxtest::as_projcs(cs), &kWgs84Pair,
                                                       kDegree, tp.v), 0);
  EXPECT_EQ(info.flags1 & 0x08, 0x08);
}

TEST(HotineHorizon, ExportedConstantsAreTheProjections) {
  azimuth_parms p(115, 4, 53.3158, 53.1301);
  p.v[5] = 0.99984;
  qv_constants *a = qv_constants_new(), *b = qv_constants_new();
  ASSERT_EQ(qv_hzn_hotine_azimuth_constants(a, &kWgs84Pair, p.v), 29);
  ASSERT_EQ(qv_prj_hotine_azimuth_constants(b, &kWgs84Pair, p.v), 29);
  EXPECT_EQ(qv_constants_ivals(a)[0], 2);
  EXPECT_EQ(qv_constants_ivals(a)[1], 29);
  for (int i = 0; i < 29; ++i) EXPECT_EQ(qv_constants_dvals(a)[i], qv_constants_dvals(b)[i]) << i;
  qv_constants_del(a);
  qv_constants_del(b);
}

TEST(HotineHorizon, Defaults) {
  struct Case {
    const qv_hzn_vector *v;
    int count;
    std::vector<int> slots;
  } cases[] = {{&qv_hzn_hotine_azimuth_center_vector, 6, {0, 1, 5, 7, 10, 11}},
               {&qv_hzn_hotine_azimuth_natorigin_vector, 6, {0, 1, 5, 7, 10, 11}},
               {&qv_hzn_hotine_two_point_center_vector, 8, {0, 1, 3, 4, 5, 8, 9, 11}},
               {&qv_hzn_hotine_two_point_natorigin_vector, 8, {0, 1, 3, 4, 5, 8, 9, 11}},
               {&qv_hzn_rso_center_vector, 7, {0, 1, 5, 7, 10, 11, 14}},
               {&qv_hzn_rso_natorigin_vector, 7, {0, 1, 5, 7, 10, 11, 14}}};
  for (const Case &c : cases) {
    qv_parameter *parms[16] = {};
    EXPECT_EQ(c.v->dflts(parms), c.count) << c.v->code;
    int set = 0;
    for (int s = 0; s < 16; ++s) set += parms[s] != nullptr;
    EXPECT_EQ(set, c.count);
    for (int s : c.slots) EXPECT_NE(parms[s], nullptr) << c.v->code << " slot " << s;
    for (qv_parameter *q : parms) qv_parameter_del(q);
  }
}

}  // namespace
