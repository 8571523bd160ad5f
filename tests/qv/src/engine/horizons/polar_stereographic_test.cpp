// Polar stereographic horizons: the cap's radius from the standard
// parallel, the geographic envelope about the pole, the ring in metres
// (against PROJ's published value and the projection's own forward), the
// records and the extent on a clone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cap_checks.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::slot_array;
// These are references to the vectors themselves, so a test can tell the pole by comparing
// addresses and choose the forward and the signs from that.
const qv_hzn_vector &kNorth = qv_hzn_stereographic_north_pole_vector;
const qv_hzn_vector &kSouth = qv_hzn_stereographic_south_pole_vector;
constexpr double kR = 6371000;
// The second member is the squared eccentricity; 0 makes the pair a sphere.
const qv_spheroid_pair kSphere{kR, 0};
const qv_spheroid_pair &kWgs = hxtest::kWgs84Pair;

TEST(PolarStereographicHorizon, CapFromTheStandardParallel) {
  struct Case {
    const qv_hzn_vector &v;
    double sp, r;
  };
  // Radii are in radians from the pole. 2.356... is 135 degrees, so with standard parallel 90 the
  // northern cap ends at 90 - 135 = -45. The northern rows fit 135 + (90 - sp) / 4 degrees: 157.5
  // for sp 0, while sp -90 would give 180 and is held at 179. The southern rows mirror this with
  // the sign of sp turned.
  const Case cases[] = {
      {kNorth, 90 * kDegree, 2.356194490192345},
      {kNorth, 0, 157.5 * kDegree},
      {kNorth, -90 * kDegree, 3.12413936106985},
      {kSouth, -90 * kDegree, 2.356194490192345},
      {kSouth, 90 * kDegree, 3.12413936106985},
  };
  for (const Case &c : cases) {
    const bool north = &c.v == &kNorth;
    slot_array p{{2, 0.7}, {3, c.sp}};
    horizon_ptr g(c.v.horizon_gcs(&kSphere, p.values));
    hxtest::check_horizon(g.get(), true, 1, "polar gcs");
    EXPECT_EQ(g->kind, QV_HORIZON_ENVELOPE);
    // The longitudes span a full turn to either side of 0 plus a margin, and do not move with the
    // central meridian of 0.7 in slot 2.
    EXPECT_EQ(g->points[0][0], -(2 * M_PI + 2e-7));
    EXPECT_EQ(g->points[1][0], 2 * M_PI + 2e-7);
    // Only the edge away from the pole depends on the radius: it is the minimum latitude in the
    // north and the maximum in the south. The other edge must be exactly the pole.
    EXPECT_NEAR(north ? g->points[0][1] : g->points[1][1], north ? M_PI / 2 - c.r : c.r - M_PI / 2,
                1e-15)
        << c.sp;
    EXPECT_EQ(north ? g->points[1][1] : g->points[0][1], north ? M_PI / 2 : -M_PI / 2);

    // The ring in metres is the boundary parallel as the forward puts it.
    horizon_ptr h(c.v.horizon_pcs(&kSphere, p.values));
    hxtest::check_horizon(h.get(), false, 1, "polar pcs");
    // A vertex every quarter degree makes 1440, and one more repeats the first to close the ring.
    ASSERT_EQ(h->npts, 1441);
    const double rho = std::hypot(h->points[0][0], h->points[0][1]);
    double edge[1][2] = {{0.0, north ? M_PI / 2 - c.r : c.r - M_PI / 2}};
    const qv_prj_vector &prj = north ? qv_prj_stereographic_north_pole_vector
                                     : qv_prj_stereographic_south_pole_vector;
    // The central meridian is left out because it only turns the ring about the pole, and the
    // comparison is of distances from the pole.
    slot_array at_zero{{3, c.sp}};
    ASSERT_EQ(prj.fwd(&kSphere, at_zero.values, 1, edge, nullptr, nullptr), 1);
    // The absolute term keeps the bound above zero however small the radius gets.
    EXPECT_NEAR(rho, std::hypot(edge[0][0], edge[0][1]), 1e-6 * rho + 1e-9) << c.sp;
  }
}

// PROJ: stere +lat_0=90 +R=6371000 puts -45 degrees at 30761909.211757977 m.
TEST(PolarStereographicHorizon, RingInMetres) {
  slot_array p{{2, 0.7}, {3, 90 * kDegree}};
  horizon_ptr h(kNorth.horizon_pcs(&kSphere, p.values));
  ASSERT_NE(h, nullptr);
  // On the sphere this is 2 R tan(c / 2) with c = 135 degrees: 12742000 * tan(67.5 degrees).
  const double rho = 30761909.211757977;
  EXPECT_NEAR(h->points[0][0], rho, 1e-6);
  // The ring starts on the positive x axis although the central meridian is 0.7, so its vertices
  // are laid out by angle in the plane, not by longitude.
  EXPECT_EQ(h->points[0][1], 0.0);
  const double q = M_PI / 180 * 0.25;
  EXPECT_NEAR(h->points[1][0], rho * std::cos(-q), 1e-6);
  EXPECT_NEAR(h->points[1][1], rho * std::sin(-q), 1e-6);
  EXPECT_LT(h->points[1][1], 0) << "clockwise";
  EXPECT_EQ(h->points[1440][0], h->points[0][0]);
  for (int j = 0; j < 1441; ++j) EXPECT_NEAR(std::hypot(h->points[j][0], h->points[j][1]), rho, 1e-6);

  // On the ellipsoid the ring passes where the forward puts the parallel.
  for (const qv_hzn_vector *v : {&kNorth, &kSouth}) {
    const bool north = v == &kNorth;
    for (const double sp : {70 * kDegree, -71 * kDegree, 0.0}) {
      slot_array q2{{3, sp}};
      horizon_ptr e(v->horizon_pcs(&kWgs, q2.values));
      horizon_ptr g(v->horizon_gcs(&kWgs, q2.values));
      ASSERT_TRUE(e && g);
      // The boundary latitude is taken from the geographic horizon, so this ties the two horizons
      // to the same parallel. Longitude 0.3 and vertex 7 are arbitrary, since only distances from
      // the pole are compared.
      double edge[1][2] = {{0.3, north ? g->points[0][1] : g->points[1][1]}};
      const qv_prj_vector &prj = north ? qv_prj_stereographic_north_pole_vector
                                       : qv_prj_stereographic_south_pole_vector;
      ASSERT_EQ(prj.fwd(&kWgs, q2.values, 1, edge, nullptr, nullptr), 1);
      EXPECT_NEAR(std::hypot(e->points[7][0], e->points[7][1]), std::hypot(edge[0][0], edge[0][1]),
                  1e-6)
          << sp;
    }
  }
}

TEST(PolarStereographicHorizon, RecordsDefaultsAndExtent) {
  for (const qv_hzn_vector *v : {&kNorth, &kSouth}) {
    qv_pcsinfo info{};
    slot_array p{{2, 30 * kDegree}, {3, 70 * kDegree}};
    EXPECT_EQ(v->info(&info, nullptr, &kWgs, kDegree, p.values), 0);
    // North shows in the high hex digit and south in the low one.
    EXPECT_EQ(info.pole_byte, v == &kNorth ? 0x90 : 0x09);
    EXPECT_EQ(info.flags1, 0x48);
    EXPECT_NEAR(info.central_meridian, 30, 1e-12);
    qv_parameter *slots[16] = {};
    EXPECT_EQ(v->dflts(slots), 4);
    for (int k : {0, 1, 2, 3}) EXPECT_NE(slots[k], nullptr) << k;
    // The loop covers all 16 slots, not just the four expected, so a default put elsewhere is
    // released too.
    for (qv_parameter *s : slots) qv_parameter_del(s);
  }
  // Standard parallel 90 on a sphere: the parallel of -45 degrees at four
  // longitudes about meridian 0, false origin added.
  const auto cs = hxtest::read_cs(hxtest::pcs_text(
      "Stereographic_North_Pole", kR, 0,
      {{"False_Easting", 100}, {"False_Northing", 200}, {"Central_Meridian", 45},
       {"Standard_Parallel_1", 90}}));
  ASSERT_NE(cs, nullptr);
  double min[2], max[2];
  ASSERT_EQ(kNorth.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
  const double rho = 30761909.211757977;
  // The full radius is reached only if the sampled points lie on the axes. With the system's own
  // meridian of 45 they would sit on the diagonals and reach only rho * cos 45, about 21.75
  // million metres.
  EXPECT_NEAR(min[0], 100 - rho, 1e-5);
  EXPECT_NEAR(max[0], 100 + rho, 1e-5);
  EXPECT_NEAR(min[1], 200 - rho, 1e-5);
  EXPECT_NEAR(max[1], 200 + rho, 1e-5);
  EXPECT_EQ(kNorth.pcsminmax(nullptr, min, max), 0);
}

}  // namespace
