// Ney modified conic horizons: the envelope of the polar and general
// forms, the refused parallels, the far-latitude outline where the Ney
// forward puts it, the information record, defaults and the extent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
const qv_hzn_vector &kNey = qv_hzn_ney_vector;

// Arguments are in degrees, while the slots hold radians. Slots the constructor does not set stay
// zero, among them the false origin in 0 and 1 and the latitude of origin in 6.
struct parms_of {
  double v[16] = {};
  parms_of(double sp1, double sp2, double k = 1, double cm = 0) {
    v[2] = cm * kDegree;
    v[3] = sp1 * kDegree;
    v[4] = sp2 * kDegree;
    v[5] = k;
  }
};

TEST(NeyHorizon, FormsEnvelopesAndRecords) {
  struct Case {
    double sp1, sp2, k;
    // False marks a refused pair: both horizon routines must give null and info must return -1, so
    // such a row leaves the remaining fields at their defaults.
    bool made;
    double ymin = 0, ymax = 0;  // degrees
    // In the rows below 0x90 goes with a band reaching the north pole and 0x09 with the south. The
    // general form has bit 0x10 set in flags1, 0x58 against 0x48 for two parallels at one pole.
    int pole = 0, flags1 = 0;
  };
  const Case cases[] = {
      // u = +1, m = 80, F = 129.889, f = -49.889.
      {71, 89, 1, true, 80 - (89 + 46 * 80.0 / 90), 90, 0x90, 0x58},
      // u = -1, f = m + F = -40 + 109.444 = 69.444.
      {-20, -60, 1, true, -90, -40 + 89 + 46 * 40.0 / 90, 0x09, 0x58},
      {0, 10, 1, true, 5 - (89 + 46 * 5.0 / 90), 90, 0x90, 0x58},  // 0 counts as north
      {-90, -90, 1, true, -90, 45, 0x09, 0x48},                    // r = 135
      {90, 90, 0.5, true, 90 - 157.5, 90, 0x90, 0x48},
      {30, -30, 1, false},
      {90, 45, 1, false},
      {45, -90, 1, false},
  };
  for (const Case &c : cases) {
    parms_of p(c.sp1, c.sp2, c.k, 20);
    horizon_ptr g(kNey.horizon_gcs(&hxtest::kWgs84Pair, p.v));
    qv_pcsinfo info{};
    // Passing kDegree as the unit makes the record's central meridian come back in degrees, 20
    // here. This also relies on horizon_gcs having left slot 2 alone.
    const int r = kNey.info(&info, nullptr, &hxtest::kWgs84Pair, kDegree, p.v);
    if (!c.made) {
      EXPECT_EQ(g, nullptr) << c.sp1 << "/" << c.sp2;
      EXPECT_EQ(kNey.horizon_pcs(&hxtest::kWgs84Pair, p.v), nullptr);
      EXPECT_EQ(r, -1);
      // A refused row has no horizon, and the checks below would dereference null.
      continue;
    }
    hxtest::check_horizon(g.get(), true, 1, "ney");
    EXPECT_EQ(g->replicate, 0);
    // The x bounds are a little over a full turn either side of zero and do not shift with the
    // central meridian of 20 degrees. The comparison is exact, so the routine must arrive at the
    // same double.
    EXPECT_EQ(g->points[0][0], -(2 * M_PI + 2e-7));
    EXPECT_EQ(g->points[1][0], 2 * M_PI + 2e-7);
    EXPECT_NEAR(g->points[0][1] / kDegree, c.ymin, 1e-12) << c.sp1 << "/" << c.sp2;
    EXPECT_NEAR(g->points[1][1] / kDegree, c.ymax, 1e-12) << c.sp1 << "/" << c.sp2;
    EXPECT_EQ(r, 0);
    EXPECT_EQ(info.pole_byte, c.pole) << c.sp1 << "/" << c.sp2;
    EXPECT_EQ(info.flags1, c.flags1) << c.sp1 << "/" << c.sp2;
    EXPECT_NEAR(info.central_meridian, 20, 1e-12);
  }
}

// The general outline runs once round the far latitude from (pi u, f); the
// polar one is the circle builder's ring. Both through the Ney forward.
TEST(NeyHorizon, OutlinesWhereTheForwardPutsThem) {
  struct Case {
    double sp1, sp2;
    int npts;
  };
  for (const Case c : {Case{71, 89, 1441}, Case{-20, -60, 1441}, Case{-90, -90, 1441}}) {
    for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
      parms_of p(c.sp1, c.sp2, 1, 33);
      horizon_ptr g(kNey.horizon_gcs(&pair, p.v));
      horizon_ptr h(kNey.horizon_pcs(&pair, p.v));
      // The projected horizon is built about meridian 0, and slot 2 of the caller's array is left
      // cleared from 33 degrees. The forward calls below reuse p.v, so their longitudes count from
      // that zero meridian.
      EXPECT_EQ(p.v[2], 0.0);
      hxtest::check_horizon(h.get(), false, 1, "ney outline");
      ASSERT_EQ(h->npts, c.npts);
      // The pole side of the band is exactly a quarter turn, which tells the hemisphere; the
      // opposite bound is then the far latitude f.
      const bool north = g->points[1][1] == M_PI / 2;
      const double u = north ? 1 : -1, f = north ? g->points[0][1] : g->points[1][1];
      // Quarter-degree steps make 1440 points to the turn, and the closing point brings the count
      // to 1441.
      const double s = 0.25 * kDegree;
      for (int i : {0, 1, 360, 720, 1439, 1440}) {
        // The modulo sends index 1440 back to the starting longitude. The polar ring runs east
        // from -pi; the general one runs west from pi in the north and east from -pi in the south.
        // Index 360 is thus 90 degrees for 71/89 and -90 for -20/-60.
        const double lon = c.sp1 == -90 ? -M_PI + (i % 1440) * s : (M_PI - (i % 1440) * s) * u;
        double pt[1][2] = {{lon, f}};
        ASSERT_EQ(qv_prj_ney_vector.fwd(&pair, p.v, 1, pt, nullptr, nullptr), 1);
        // 1e-5 m: the circle builder steps its longitudes by addition.
        EXPECT_NEAR(h->points[i][0], pt[0][0], 1e-5) << c.sp1 << " point " << i;
        EXPECT_NEAR(h->points[i][1], pt[0][1], 1e-5) << c.sp1 << " point " << i;
      }
    }
  }
}

TEST(NeyHorizon, DefaultsAndExtent) {
  qv_parameter *slots[16] = {};
  EXPECT_EQ(kNey.dflts(slots), 7);
  const char *names[16] = {"False_Easting",       "False_Northing",      "Central_Meridian",
                           "Standard_Parallel_1", "Standard_Parallel_2", "Scale_Factor",
                           "Latitude_Of_Origin"};
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(slots[k] != nullptr, k <= 6) << k;
    if (!slots[k]) continue;
    char name[80];
    EXPECT_STREQ(qv_object_name(slots[k], name), names[k]);
    // The parameters that dflts puts in the slots belong to the caller, so each is deleted once
    // its name has been checked.
    qv_parameter_del(slots[k]);
  }

  // The far latitude at meridians 0, 90, -90 and 180 about meridian 0, the
  // false easting added: every one a point of the outline.
  auto text = [](double sp1, double sp2) {
    char t[1024];
    // Seventeen significant digits carry each parallel through the text without changing the
    // double.
    std::snprintf(t, sizeof t,
                  "PROJCS[\"N\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
                  "PROJECTION[\"Ney_Modified_Conic\"],PARAMETER[\"False_Easting\",700.0],"
                  "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-30.0],"
                  "PARAMETER[\"Standard_Parallel_1\",%.17g],PARAMETER[\"Standard_Parallel_2\",%.17g],"
                  "PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],"
                  "UNIT[\"Meter\",1.0]]",
                  sp1, sp2);
    return std::string(t);
  };
  const auto cs = hxtest::read_cs(text(-20, -60));
  ASSERT_NE(cs, nullptr);
  qv_projcs *pcs = hxtest::as_projcs(cs);
  double min[2], max[2];
  ASSERT_EQ(kNey.pcsminmax(pcs, min, max), 1);
  double parms[16];
  qv_projcs_parm_array(pcs, parms);
  EXPECT_NEAR(parms[2], -30 * kDegree, 1e-15) << "the caller's CS is unchanged";
  horizon_ptr h(qv_horizon_pcs_generate(cs.get()));
  ASSERT_NE(h, nullptr);
  // Each bound is a coordinate of one of the outline's points.
  auto on_outline = [&](int axis, double v) {
    for (int j = 0; j < h->npts; ++j)
      if (std::fabs(h->points[j][axis] - v) < 1e-6) return true;
    return false;
  };
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(on_outline(k, min[k])) << k;
    EXPECT_TRUE(on_outline(k, max[k])) << k;
  }
  EXPECT_LT(min[0], 700.0);
  EXPECT_GT(max[0], 700.0);
  // A refused pair still reads as a valid CS; it is the extent routine that returns 0.
  for (const auto &[sp1, sp2] : {std::pair{30.0, -30.0}, std::pair{90.0, 45.0}}) {
    const auto refused = hxtest::read_cs(text(sp1, sp2));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(kNey.pcsminmax(hxtest::as_projcs(refused), min, max), 0) << sp1 << "/" << sp2;
  }
}

}  // namespace
