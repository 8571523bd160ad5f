// Berghaus star horizons: the polar and oblique cut strips, the pole strip
// and the antipode disc with their counts, places and copies, the star
// outlines, the information record, defaults and extent.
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
const qv_hzn_vector &kStar = qv_hzn_berghaus_star_vector;

struct slots {
  double v[16] = {};
  slots(double lat0, double cm) {
    v[2] = cm;
    v[5] = 1;
    v[6] = lat0;
  }
};

// The longitude range of a part.
std::pair<double, double> longitudes(const qv_horizon_part &p) {
  double lo = 1e9, hi = -1e9;
  for (int j = 0; j < p.npts; ++j) {
    lo = std::fmin(lo, p.points[j][0]);
    hi = std::fmax(hi, p.points[j][0]);
  }
  return {lo, hi};
}

TEST(BerghausStarHorizon, PolarCuts) {
  struct Case {
    double lat0, cm;
    double cuts[5];
    int replicate[5];
  };
  const Case cases[] = {
      {90, 10, {46, -26, 118, -98, -170}, {1, 2, 1, 2, 2}},
      {-90, 0, {0, 72, -72, 144, -144}, {3, 1, 2, 1, 2}},
  };
  for (const Case &c : cases) {
    slots p(c.lat0 * kDegree, c.cm * kDegree);
    horizon_ptr h(kStar.horizon_gcs(&hxtest::kWgs84Pair, p.v));
    hxtest::check_horizon(h.get(), true, 1, "berghaus polar");
    ASSERT_EQ(h->nparts, 5);
    for (int k = 0; k < 5; ++k) {
      const qv_horizon_part &part = h.get()[k];
      EXPECT_EQ(part.npts, 722);
      EXPECT_EQ(part.inclusive, 0);
      EXPECT_EQ(part.replicate, c.replicate[k]) << k;
      EXPECT_EQ(part.points[0][1], 0.0);
      EXPECT_NEAR(part.points[0][0], c.cuts[k] * kDegree, 1e-12) << k;
      // To the pole opposite the centre.
      EXPECT_EQ(part.points[360][1], c.lat0 > 0 ? -M_PI / 2 : M_PI / 2);
    }
  }
}

TEST(BerghausStarHorizon, ObliqueCutsDiscAndPoleStrip) {
  // Counts from the rectifying latitude of 40 degrees, 39.8579 degrees.
  {
    slots p(40 * kDegree, 10 * kDegree);
    horizon_ptr h(kStar.horizon_gcs(&hxtest::kWgs84Pair, p.v));
    hxtest::check_horizon(h.get(), true, 1, "berghaus 40");
    ASSERT_EQ(h->nparts, 6);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(h.get()[k].npts, 1802) << k;
    EXPECT_NEAR(h.get()[0].points[0][0], -170 * kDegree, 1e-9);
    const qv_horizon_part &disc = h.get()[5];
    EXPECT_EQ(disc.npts, 361);
    double x = 0, y = 0;
    for (int j = 0; j < 360; ++j) x += disc.points[j][0], y += disc.points[j][1];
    EXPECT_NEAR(x / 360, -170 * kDegree, 1e-6);
    EXPECT_NEAR(y / 360, -40 * kDegree, 1e-6);
    // Every copy of cut part 0 is cut away: the one shifted east covers 190
    // degrees, where an unwrapped shape would meet the cut.
    const auto [lo, hi] = longitudes(h.get()[0]);
    EXPECT_EQ(h.get()[0].replicate, QV_HORIZON_REPLICATE_BOTH);
    EXPECT_LE(lo + 2 * M_PI, 190 * kDegree);
    EXPECT_GE(hi + 2 * M_PI, 190 * kDegree);
  }
  {
    slots p(-40 * kDegree, 10 * kDegree);
    horizon_ptr h(kStar.horizon_gcs(&hxtest::kWgs84Pair, p.v));
    hxtest::check_horizon(h.get(), true, 1, "berghaus -40");
    ASSERT_EQ(h->nparts, 8);
    EXPECT_EQ(h.get()[0].npts, 1004);
    EXPECT_EQ(h.get()[5].npts, 799);
    EXPECT_EQ(h.get()[6].npts, 724);
    EXPECT_EQ(h.get()[6].replicate, 0);
    EXPECT_EQ(h.get()[7].npts, 361);
    // Part 0 runs from the north pole down meridian 180 + c.
    EXPECT_NEAR(h.get()[0].points[0][1], M_PI / 2, 1e-12);
    EXPECT_NEAR(h.get()[0].points[0][0], -170 * kDegree, 1e-9);
    EXPECT_EQ(h.get()[5].replicate, QV_HORIZON_REPLICATE_BOTH);
  }
  {
    slots p(86 * kDegree, 0);
    horizon_ptr h(kStar.horizon_gcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), true, 1, "berghaus 86");
    EXPECT_EQ(h.get()[1].npts, 7202);
  }
  {
    slots p(0, 0);
    horizon_ptr h(kStar.horizon_gcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), true, 1, "berghaus 0");
    EXPECT_EQ(h->nparts, 6);
    EXPECT_NEAR(h.get()[0].points[0][1], M_PI / 2, 1e-12);
  }
}

// A latitude of origin beyond a pole gives no outline, rather than a cut
// of a point per 0.1 degree of its radians (1 GB at -1e5).
TEST(BerghausStarHorizon, CentreBeyondAPoleGivesNoHorizon) {
  for (double lat0 : {-1e5, -M_PI / 2 - 1e-6, M_PI / 2 + 1e-6, 1e5}) {
    slots p(lat0, 0);
    EXPECT_EQ(kStar.horizon_gcs(&hxtest::kWgs84Pair, p.v), nullptr) << lat0;
  }
}

TEST(BerghausStarHorizon, StarOutlines) {
  struct Case {
    double lat0;
    int npts;
  };
  for (const Case c : {Case{90, 3601}, Case{-90, 3601}, Case{40, 9001}, Case{86, 36001}}) {
    slots p(c.lat0 * kDegree, 20 * kDegree);
    horizon_ptr h(kStar.horizon_pcs(&hxtest::kWgs84Pair, p.v));
    hxtest::check_horizon(h.get(), false, 1, "berghaus pcs");
    EXPECT_EQ(h->npts, c.npts) << c.lat0;
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(p.v[2], 0.0);
    EXPECT_EQ(p.v[6], M_PI / 2);
    // The first point is a tip: the south pole on meridian 0 (polar) or
    // -144 (oblique) of the north-polar aspect.
    double tip[1][2] = {{c.npts == 3601 ? 0.0 : -144 * kDegree, -M_PI / 2}};
    qv_prj_berghaus_star_vector.fwd(&hxtest::kWgs84Pair, p.v, 1, tip, nullptr, nullptr);
    EXPECT_NEAR(h->points[0][0], tip[0][0], 1e-6) << c.lat0;
    EXPECT_NEAR(h->points[0][1], tip[0][1], 1e-6) << c.lat0;
  }
}

TEST(BerghausStarHorizon, InformationDefaultsAndExtent) {
  struct Case {
    double lat0;
    uint8_t pole;
  };
  // North placement and shape, south placement, south shape a point.
  for (const Case c : {Case{90, 0x95}, Case{40, 0x99}, Case{0, 0x59}, Case{-40, 0x09},
                       Case{-90, 0x09}}) {
    slots p(c.lat0 * kDegree, 0);
    qv_pcsinfo info{};
    ASSERT_EQ(kStar.info(&info, nullptr, &hxtest::kWgs84Pair, kDegree, p.v), 0);
    EXPECT_EQ(info.pole_byte, c.pole) << c.lat0;
    EXPECT_EQ(info.flags1, 0xA8);
  }
  qv_parameter *made[16] = {};
  EXPECT_EQ(kStar.dflts(made), 5);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(made[k] != nullptr, k == 0 || k == 1 || k == 2 || k == 6 || k == 14) << k;
    qv_parameter_del(made[k]);
  }
  const auto cs = hxtest::read_cs(
      "PROJCS[\"T\",GEOGCS[\"G\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "PROJECTION[\"Berghaus_Star\"],PARAMETER[\"False_Easting\",0.0],PARAMETER["
      "\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",45.0],PARAMETER["
      "\"Latitude_Of_Origin\",10.0],PARAMETER[\"XY_Plane_Rotation\",0.0],UNIT[\"Meter\",1.0]]");
  ASSERT_NE(cs, nullptr);
  double min[2], max[2];
  ASSERT_EQ(kStar.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
  double tips[5][2];
  for (int i = 0; i < 5; ++i) tips[i][0] = (-144 + 72 * i) * kDegree, tips[i][1] = -M_PI / 2;
  slots p(M_PI / 2, 0);
  qv_prj_berghaus_star_vector.fwd(&hxtest::kWgs84Pair, p.v, 5, tips, nullptr, nullptr);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (auto &t : tips)
    for (int k = 0; k < 2; ++k) lo[k] = std::fmin(lo[k], t[k]), hi[k] = std::fmax(hi[k], t[k]);
  EXPECT_NEAR(min[0], lo[0], 1e-3);
  EXPECT_NEAR(max[1], hi[1], 1e-3);
}

}  // namespace
