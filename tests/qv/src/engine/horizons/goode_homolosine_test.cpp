// Goode homolosine horizons: the cut slivers of the interrupted forms, the
// lobe walk and the uninterrupted outline before projection (read back
// through the inverse), the option reading, the information record,
// defaults and extent.
#include <gtest/gtest.h>

#include <cmath>

#include "horizon_checks.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
// Calls the Goode horizon routines through their vector with a sixteen-slot parameter array and
// compares the results with the projection's own forward and inverse. The projected routine writes
// to that array, setting slot 2 to zero, so each case builds its own array, and later projection
// calls on it work about meridian 0. Parts of a horizon lie in one contiguous array: the arrow
// reads part 0, indexing from the raw pointer reaches the others.
const qv_hzn_vector &kGoode = qv_hzn_goode_homolosine_vector;

// Angles are in radians. Slots not set here stay zero; slot 5 holds a factor of 1, as in the other
// horizon tests.
struct slots {
  double v[16] = {};
  slots(double cm, double option) {
    v[2] = cm;
    v[5] = 1;
    v[15] = option;
  }
};

TEST(GoodeHorizon, InterruptedFormsCutSlivers) {
  struct Case {
    double option, cm;
    double cuts[5];  // degrees
    int replicate[5], npts[5];
  };
  // Cuts are listed after adding the central meridian and wrapping: 170 + 180 = 350 gives -10.
  // Replicate is 1 where the wrapped cut is positive and 2 where it is negative. Option 1.9995
  // must read as 2. A whole sliver has 2 * 721 + 1 = 1443 points, 720 steps from pole to pole
  // being a quarter degree on average.
  const Case cases[] = {
      {1, 0, {180, -40, -100, -20, 80}, {1, 2, 2, 2, 1}, {1443, 722, 722, 722, 722}},
      {2, 170, {-10, 70, -130, 110, -90}, {2, 1, 2, 1, 2}, {1443, 722, 722, 722, 722}},
      {1.9995, 170, {-10, 70, -130, 110, -90}, {2, 1, 2, 1, 2}, {1443, 722, 722, 722, 722}},
  };
  for (const Case &c : cases) {
    slots p(c.cm * kDegree, c.option);
    horizon_ptr h(kGoode.horizon_gcs(&hxtest::kWgs84Pair, p.v));
    hxtest::check_horizon(h.get(), true, 1, "goode gcs");
    ASSERT_EQ(h->nparts, 5);
    for (int k = 0; k < 5; ++k) {
      const qv_horizon_part &part = h.get()[k];
      EXPECT_EQ(part.inclusive, 0);
      EXPECT_EQ(part.npts, c.npts[k]) << k;
      EXPECT_EQ(part.replicate, c.replicate[k]) << c.option << " cut " << k;
      // The sliver lies within 2e-7 of its meridian (pi may come out as -pi).
      double lo = 1e9, hi = -1e9;
      for (int j = 0; j < part.npts; ++j) {
        lo = std::fmin(lo, part.points[j][0]);
        hi = std::fmax(hi, part.points[j][0]);
      }
      const double mid = (lo + hi) / 2;
      // Compared modulo a full turn, because 350 and -10 degrees are the same cut.
      EXPECT_NEAR(std::remainder(mid - c.cuts[k] * kDegree, 2 * M_PI), 0, 1e-12) << k;
      // The width is twice the 2e-7 half-width; a sliver split across the antimeridian would
      // measure nearly 2 pi instead.
      EXPECT_NEAR(hi - lo, 4e-7, 1e-13) << k;
    }
  }
  // Whole slivers run pole to pole, the others from the equator.
  slots p(0, 1);
  horizon_ptr h(kGoode.horizon_gcs(&hxtest::kSpherePair, p.v));
  EXPECT_EQ(h.get()[0].points[0][1], -M_PI / 2);
  EXPECT_EQ(h.get()[0].points[720][1], M_PI / 2);
  EXPECT_EQ(h.get()[1].points[0][1], 0.0);
  EXPECT_EQ(h.get()[1].points[360][1], M_PI / 2);
  EXPECT_EQ(h.get()[2].points[360][1], -M_PI / 2);
}

TEST(GoodeHorizon, UninterruptedFormsAreTheWorld) {
  // 0.9985 is 0.0015 away from 1 and must not be read as 1, while 1.9995, only 0.0005 away from 2,
  // counts as 2.
  for (const double option : {0.0, 3.0, 0.9985, -1.0}) {
    slots p(10 * kDegree, option);
    horizon_ptr h(kGoode.horizon_gcs(&hxtest::kWgs84Pair, p.v));
    // Both geographic horizons must be made before the projected call below, which zeroes the
    // central meridian they read.
    horizon_ptr want(qv_horizon_gcs_normal_cylindrical(&hxtest::kWgs84Pair, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
    EXPECT_TRUE(hxtest::same_bits(h->points, want->points, 2));

    horizon_ptr pcs(kGoode.horizon_pcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(pcs.get(), false, 1, "goode pcs");
    EXPECT_EQ(pcs->npts, 1465);
    EXPECT_EQ(p.v[2], 0.0);
    double back[1][2] = {{pcs->points[20][0], pcs->points[20][1]}};
    qv_prj_goode_homolosine_vector.inv(&hxtest::kSpherePair, p.v, 1, back, nullptr, nullptr);
    // With slot 2 now zero, the western edge comes back near -180 degrees, not shifted by the 10
    // degrees given. The tolerance is far below the inset, so a missing inset would show.
    EXPECT_NEAR(back[0][0], -M_PI + 2e-7, 1e-9) << "inset 2e-7";
  }
}

TEST(GoodeHorizon, InterruptedOutlineWalksTheLobes) {
  struct Case {
    double option, start;
  };
  for (const Case c : {Case{1, -160}, Case{2, -110}}) {
    slots p(30 * kDegree, c.option);
    horizon_ptr h(kGoode.horizon_pcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), false, 1, "goode lobes");
    // For option 1, two outer edges of 720 steps and four half cuts walked along both sides, 4 * 2
    // * 360, make 4320 steps; one more point closes the ring.
    EXPECT_EQ(h->npts, 4321);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(p.v[2], 0.0);
    // The walk starts and ends at the south pole of the first lobe.
    double start[1][2] = {{c.start * kDegree, -M_PI / 2}};
    qv_prj_goode_homolosine_vector.fwd(&hxtest::kSpherePair, p.v, 1, start, nullptr, nullptr);
    EXPECT_NEAR(h->points[0][0], start[0][0], 1e-6);
    EXPECT_NEAR(h->points[0][1], start[0][1], 1e-6);
  }
}

TEST(GoodeHorizon, InformationDefaultsAndExtent) {
  struct Case {
    double option;
    uint8_t flags;
  };
  // Bit 0x80 is set for the interrupted options alone.
  for (const Case c : {Case{1, 0xA0}, Case{2, 0xA0}, Case{0, 0x20}, Case{0.9985, 0x20}}) {
    slots p(-45 * kDegree, c.option);
    qv_pcsinfo info{};
    info.flags1 = 0x08;  // cleared by the routine
    ASSERT_EQ(kGoode.info(&info, nullptr, &hxtest::kWgs84Pair, kDegree, p.v), 0);
    EXPECT_EQ(info.flags1, c.flags) << c.option;
    EXPECT_EQ(info.pole_byte, 0x55);
    EXPECT_NEAR(info.central_meridian, -45, 1e-12);
  }
  qv_parameter *made[16] = {};
  EXPECT_EQ(kGoode.dflts(made), 4);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(made[k] != nullptr, k == 0 || k == 1 || k == 2 || k == 15) << k;
    // The defaults belong to the caller, which frees them here; empty slots are passed as null.
    qv_parameter_del(made[k]);
  }
  const auto cs = hxtest::read_cs(
      "PROJCS[\"T\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,0.0]],PRIMEM[\"Greenwich\","
      "0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Goode_Homolosine\"],PARAMETER["
      "\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\","
      "120.0],PARAMETER[\"Option\",1.0],UNIT[\"Meter\",1.0]]");
  ASSERT_NE(cs, nullptr);
  double min[2], max[2];
  ASSERT_EQ(kGoode.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
  // The equator's ends at +-180 degrees about meridian 0, the poles.
  double pts[2][2] = {{M_PI, 0}, {0, M_PI / 2}};
  // Meridian 0 stands in place of the 120 in the text, because the extent must not depend on the
  // central meridian.
  slots p(0, 1);
  qv_prj_goode_homolosine_vector.fwd(&hxtest::kSpherePair, p.v, 2, pts, nullptr, nullptr);
  EXPECT_NEAR(max[0], pts[0][0], 1e-6);
  EXPECT_NEAR(min[0], -pts[0][0], 1e-6);
  EXPECT_NEAR(max[1], pts[1][1], 1e-6);
}

}  // namespace
