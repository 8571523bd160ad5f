// World map horizons: every member's geographic envelope, its projected
// outline against the outline builder it should use put through its own
// forward, the information record and defaults, and the extents (oval,
// default and the loximuthal's own, against a sampled search).
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <vector>
#include <string>

#include "horizon_checks.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;

// Selects how expected_outline makes the reference ring: the library's point-pole builder, its
// straight-line-pole builder, or seven corners written out in this file.
enum builder { kPoint, kStraight, kHexagon };

// One row of expectations, pairing a horizon vector with the projection vector whose forward must
// reproduce its outline. A row with the wrong prj fails the bitwise comparison even when the
// horizon is right.
struct member {
  const char *name;
  const qv_hzn_vector &hzn;
  const qv_prj_vector &prj;
  builder outline;
  // The inset is in radians of longitude, taken off each side at the antimeridian. Only the
  // straight-line-pole builder receives fine and limit; rows of the other kinds hold 0 there.
  double inset, fine, limit;
  // Expected from info with slot 3 at 0. Winkel Tripel answers differently when that parallel is a
  // pole, which InformationAndDefaults tests apart from the table.
  uint8_t pole, flags;
  int extra_slot;  // -1: none
  // 0 means that no count is fixed in the table, as for Loximuthal; the ring must still have as
  // many points as expected_outline gives.
  int npts;
};

// The members as the issue lists them: outline builder and inset, pole
// byte and flags, the extra default parameter's slot.
const member kMembers[] = {
    {"Aitoff", qv_hzn_aitoff_vector, qv_prj_aitoff_vector, kPoint, 2e-13, 0, 0, 0x55, 0x68, -1, 1465},
    {"Craster", qv_hzn_craster_parabolic_vector, qv_prj_craster_parabolic_vector, kPoint, 2e-9, 0, 0, 0x55, 0x68, -1, 1465},
    {"EckertI", qv_hzn_eckert_i_vector, qv_prj_eckert_i_vector, kHexagon, 2e-9, 0, 0, 0x66, 0x78, -1, 7},
    {"EckertII", qv_hzn_eckert_ii_vector, qv_prj_eckert_ii_vector, kHexagon, 2e-13, 0, 0, 0x66, 0x78, -1, 7},
    {"EckertIII", qv_hzn_eckert_iii_vector, qv_prj_eckert_iii_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"EckertIV", qv_hzn_eckert_iv_vector, qv_prj_eckert_iv_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"EckertIVAuxs", qv_hzn_eckert_iv_auxs_vector, qv_prj_eckert_iv_auxs_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, 12, 1467},
    {"EckertV", qv_hzn_eckert_v_vector, qv_prj_eckert_v_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"EckertVI", qv_hzn_eckert_vi_vector, qv_prj_eckert_vi_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"EckertVIAuxs", qv_hzn_eckert_vi_auxs_vector, qv_prj_eckert_vi_auxs_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, 12, 1467},
    {"FlatPolarQuartic", qv_hzn_flat_polar_quartic_vector, qv_prj_flat_polar_quartic_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"HammerAitoff", qv_hzn_hammer_aitoff_vector, qv_prj_hammer_aitoff_vector, kPoint, 2e-13, 0, 0, 0x55, 0x68, -1, 1465},
    {"Loximuthal", qv_hzn_loximuthal_vector, qv_prj_loximuthal_vector, kStraight, 2e-9, 0.01, 85, 0x55, 0x68, 6, 0},
    {"Mollweide", qv_hzn_mollweide_vector, qv_prj_mollweide_vector, kPoint, 2.2e-12, 0, 0, 0x55, 0x68, -1, 1465},
    {"MollweideAuxs", qv_hzn_mollweide_auxs_vector, qv_prj_mollweide_auxs_vector, kPoint, 2.2e-12, 0, 0, 0x55, 0x68, 12, 1465},
    {"Polyconic", qv_hzn_polyconic_vector, qv_prj_polyconic_vector, kPoint, 2e-13, 0, 0, 0x55, 0x68, 6, 1465},
    {"QuarticAuthalic", qv_hzn_quartic_authalic_vector, qv_prj_quartic_authalic_vector, kPoint, 2e-9, 0, 0, 0x55, 0x68, -1, 1465},
    {"Robinson", qv_hzn_robinson_vector, qv_prj_robinson_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"RobinsonOrbex", qv_hzn_robinson_orbex_vector, qv_prj_robinson_orbex_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"Sinusoidal", qv_hzn_sinusoidal_vector, qv_prj_sinusoidal_vector, kPoint, 2e-13, 0, 0, 0x55, 0x68, -1, 1465},
    {"Times", qv_hzn_times_vector, qv_prj_times_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, -1, 1467},
    {"VanDerGrintenI", qv_hzn_van_der_grinten_i_vector, qv_prj_van_der_grinten_i_vector, kPoint, 2e-13, 0, 0, 0x55, 0x68, -1, 1465},
    {"VanDerGrintenIAuxs", qv_hzn_van_der_grinten_i_auxs_vector, qv_prj_van_der_grinten_i_auxs_vector, kPoint, 2e-13, 0, 0, 0x55, 0x68, 12, 1465},
    {"WinkelI", qv_hzn_winkel_i_vector, qv_prj_winkel_i_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, 3, 1467},
    {"WinkelII", qv_hzn_winkel_ii_vector, qv_prj_winkel_ii_vector, kStraight, 2e-9, 0.1, 89, 0x66, 0x78, 3, 1467},
    {"WinkelTripel", qv_hzn_winkel_tripel_vector, qv_prj_winkel_tripel_vector, kStraight, 2e-13, 0.1, 89, 0x66, 0x78, 3, 1467},
};

// A parameter array that fits every member: the central meridian in slot 2, standard parallel 1 in
// slot 3, a factor of 1 in slot 5 and 40 degrees in slot 6. Members that don't use a slot are
// simply handed it too. Angles are in radians.
struct slots {
  double v[16] = {};
  explicit slots(double cm, double sp1 = 0.0) {
    v[2] = cm;
    v[3] = sp1;
    v[5] = 1;
    v[6] = 40 * kDegree;
  }
};

// The member's geographic outline as the issue gives it, before projection.
std::vector<std::array<double, 2>> expected_outline(const member &m) {
  std::vector<std::array<double, 2>> out;
  if (m.outline == kHexagon) {
    const double e = m.inset, p = M_PI, h = M_PI / 2;
    return {{-p + e, -h}, {-p + e, 0}, {-p + e, h}, {p - e, h}, {p - e, 0}, {p - e, -h}, {-p + e, -h}};
  }
  horizon_ptr g(m.outline == kPoint
                    ? qv_horizon_pcs_world_point_poles_setup(0.25, m.inset)
                    : qv_horizon_pcs_world_straight_line_poles_setup(0.25, m.fine, m.limit, m.inset));
  // The points are copied out because g frees its horizon on return, and the caller projects the
  // copy in place.
  for (int j = 0; j < g->npts; ++j) out.push_back({g->points[j][0], g->points[j][1]});
  return out;
}

TEST(WorldHorizons, GeographicEnvelopeAboutTheCentralMeridian) {
  // The last two meridians put the envelope's centre on the antimeridian and just east of it,
  // where the longitudes have to run past 180 degrees on one side.
  const double cms[] = {0, 10 * kDegree, 180 * kDegree, -179.9999 * kDegree};
  for (const member &m : kMembers) {
    for (const double cm : cms) {
      slots p(cm);
      horizon_ptr h(m.hzn.horizon_gcs(&hxtest::kWgs84Pair, p.v));
      horizon_ptr want(qv_horizon_gcs_normal_cylindrical(&hxtest::kWgs84Pair, p.v));
      hxtest::check_horizon(h.get(), true, 1, m.name);
      ASSERT_EQ(h->kind, QV_HORIZON_ENVELOPE) << m.name;
      // An envelope is two corner points, the minimum and then the maximum. They are compared bit
      // for bit, so a member has to arrive at the same arithmetic as the normal cylindrical
      // routine, not merely a close result.
      EXPECT_TRUE(hxtest::same_bits(h->points, want->points, 2)) << m.name;
      EXPECT_EQ(h->replicate, want->replicate) << m.name;
      // About the central meridian, 2e-7 inside its antimeridian.
      EXPECT_NEAR(h->points[1][0] - h->points[0][0], 2 * M_PI - 4e-7, 1e-12) << m.name;
      // World members offer no separate raster horizons, so code that uses these two entries has
      // to expect null.
      EXPECT_EQ(m.hzn.horizon_gcs_raster, nullptr) << m.name;
      EXPECT_EQ(m.hzn.horizon_pcs_raster, nullptr) << m.name;
    }
  }
}

TEST(WorldHorizons, ProjectedOutlineIsTheMembersBuilderThroughItsForward) {
  for (const member &m : kMembers) {
    for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
      // Made afresh for each figure, since horizon_pcs changes the array it is given.
      slots p(10 * kDegree, 40 * kDegree);
      horizon_ptr h(m.hzn.horizon_pcs(&pair, p.v));
      hxtest::check_horizon(h.get(), false, 1, m.name);
      // The outline is drawn about meridian 0, and the routine leaves that 0 in the caller's
      // array. A caller that still needs its meridian, 10 degrees here, has to keep a copy.
      EXPECT_EQ(p.v[2], 0.0) << m.name << ": slot 2 after";
      EXPECT_EQ(h->nparts, 1);
      EXPECT_EQ(h->kind, QV_HORIZON_POLYGON);
      EXPECT_EQ(h->inclusive, 1);
      EXPECT_EQ(h->replicate, 0);
      if (m.npts) {
        EXPECT_EQ(h->npts, m.npts) << m.name;
      }
      auto want = expected_outline(m);
      ASSERT_EQ(h->npts, static_cast<int>(want.size())) << m.name;
      // The meridian is 0 to match what horizon_pcs projected with; the parallel stays at 40
      // degrees, because the Winkel members' shape depends on it.
      slots q(0, 40 * kDegree);
      // An array of two doubles has the layout of double[2], so the vector's storage can be handed
      // to the forward, which overwrites the radians with projected coordinates.
      auto *xy = reinterpret_cast<double(*)[2]>(want.data());
      m.prj.fwd(&pair, q.v, h->npts, xy, nullptr, nullptr);
      // Equality to the last bit shows that the member uses this builder with this inset and these
      // steps. An inset of 2e-13 in place of 2e-9 would pass a tolerance in metres but not this.
      EXPECT_TRUE(hxtest::same_bits(h->points, xy, h->npts)) << m.name;
      // Centred on x = 0: the outline is symmetric about the central meridian.
      double xmin = 1e300, xmax = -1e300;
      for (int j = 0; j < h->npts; ++j) {
        xmin = std::fmin(xmin, h->points[j][0]);
        xmax = std::fmax(xmax, h->points[j][0]);
      }
      EXPECT_NEAR(xmin, -xmax, 1e-6 * xmax) << m.name;
    }
  }
}

// A figure the forwards cannot use (found by fuzzing: NaN axis and
// eccentricity) gives no outline rather than one of NaN points.
TEST(WorldHorizons, AFigureTheForwardCannotUseGivesNoOutline) {
  const double nan = std::nan("");
  for (const member &m : kMembers) {
    // The second figure has a NaN axis with an eccentricity of 0, so a figure that counts as a
    // sphere is tried as well.
    for (const qv_spheroid_pair pair : {qv_spheroid_pair{nan, nan}, qv_spheroid_pair{nan, 0.0}}) {
      slots p(10 * kDegree, 40 * kDegree);
      // The temporary horizon_ptr frees a horizon that is returned against expectation.
      EXPECT_EQ(horizon_ptr(m.hzn.horizon_pcs(&pair, p.v)), nullptr) << m.name;
    }
  }
}

// The two Eckert hexagons are picked by their position in kMembers, so inserting or moving rows
// above them means changing the indices here.
TEST(WorldHorizons, EckertHexagonsBeforeProjection) {
  // The hexagon's first point before projection, read back through the inverse.
  for (const member *m : {&kMembers[2], &kMembers[3]}) {
    slots p(0);
    horizon_ptr h(m->hzn.horizon_pcs(&hxtest::kSpherePair, p.v));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->npts, 7);
    // The inverse works in place, so the projected corner is copied and the horizon stays as it
    // was. The corner can be read back although it lies on a pole, because these projections draw
    // the pole as a line along which longitude still varies.
    double back[1][2] = {{h->points[0][0], h->points[0][1]}};
    slots q(0);
    ASSERT_EQ(m->prj.inv(&hxtest::kSpherePair, q.v, 1, back, nullptr, nullptr), 1);
    EXPECT_NEAR(back[0][0], -M_PI + m->inset, 1e-12) << m->name;
    EXPECT_NEAR(back[0][1], -M_PI / 2, 1e-12) << m->name;
  }
}

TEST(WorldHorizons, InformationAndDefaults) {
  for (const member &m : kMembers) {
    slots p(30 * kDegree, 40 * kDegree);
    qv_pcsinfo info{};
    // The fourth argument is the size of the angular unit in radians. With kDegree the meridian
    // comes back as 30, while the slot holds 30 * kDegree.
    ASSERT_EQ(m.hzn.info(&info, nullptr, &hxtest::kWgs84Pair, kDegree, p.v), 0);
    EXPECT_NEAR(info.central_meridian, 30, 1e-12) << m.name;
    EXPECT_EQ(info.pole_byte, m.pole) << m.name;
    EXPECT_EQ(info.flags1, m.flags) << m.name;
    EXPECT_EQ(info.flags2, 0) << m.name;

    qv_parameter *made[16] = {};
    const int count = m.hzn.dflts(made);
    EXPECT_EQ(count, m.extra_slot < 0 ? 3 : 4) << m.name;
    for (int k = 0; k < 16; ++k) {
      // Slots 0, 1 and 2 are filled for every member. An extra_slot of -1 equals no k, so those
      // members must leave the other thirteen slots empty.
      const bool want = k == 0 || k == 1 || k == 2 || k == m.extra_slot;
      EXPECT_EQ(made[k] != nullptr, want) << m.name << " slot " << k;
      qv_parameter_del(made[k]);
    }
  }
  // Winkel Tripel: point poles when standard parallel 1 is a pole.
  struct Case {
    double sp1;
    uint8_t pole, flags;
  };
  // The third value lies a few units in the last place below pi / 2 and must still count as a
  // pole, so an exact comparison with M_PI / 2 in the library would fail here. The sign makes no
  // difference: -pi / 2 gives the same bytes.
  const Case cases[] = {{90 * kDegree, 0x55, 0x68},
                        {-M_PI / 2, 0x55, 0x68},
                        {1.5707963267948961, 0x55, 0x68},
                        {40 * kDegree, 0x66, 0x78}};
  for (const Case &c : cases) {
    slots p(0, c.sp1);
    qv_pcsinfo info{};
    qv_hzn_winkel_tripel_vector.info(&info, nullptr, &hxtest::kSpherePair, 1, p.v);
    EXPECT_EQ(info.pole_byte, c.pole) << c.sp1;
    EXPECT_EQ(info.flags1, c.flags) << c.sp1;
    qv_pcsinfo one{};
    qv_hzn_winkel_i_vector.info(&one, nullptr, &hxtest::kSpherePair, 1, p.v);
    EXPECT_EQ(one.pole_byte, 0x66);
  }
  // The auxiliary members answer as their base.
  const std::pair<const qv_hzn_vector *, const qv_hzn_vector *> pairs[] = {
      {&qv_hzn_mollweide_auxs_vector, &qv_hzn_mollweide_vector},
      {&qv_hzn_eckert_iv_auxs_vector, &qv_hzn_eckert_iv_vector},
      {&qv_hzn_eckert_vi_auxs_vector, &qv_hzn_eckert_vi_vector},
      {&qv_hzn_van_der_grinten_i_auxs_vector, &qv_hzn_van_der_grinten_i_vector}};
  for (const auto &[aux, base] : pairs) {
    slots p(-20 * kDegree);
    qv_pcsinfo a{}, b{};
    aux->info(&a, nullptr, &hxtest::kWgs84Pair, kDegree, p.v);
    base->info(&b, nullptr, &hxtest::kWgs84Pair, kDegree, p.v);
    // Both records start out zeroed, so comparing whole structs also covers the fields that info
    // leaves untouched.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  }
}

// Builds a WGS 1984 projected CS in degrees and metres. The extra text is inserted as it stands
// after the central meridian, so it has to bring its own leading comma, or be empty. The false
// easting of 1000 shows whether an extent includes the offset; Extents subtracts it again.
std::string world_text(const char *projection, double cm, const char *extra) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "PROJCS[\"T\",GEOGCS[\"G\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
                "PROJECTION[\"%s\"],PARAMETER[\"False_Easting\",1000.0],PARAMETER[\"False_"
                "Northing\",0.0],PARAMETER[\"Central_Meridian\",%.17g]%s,UNIT[\"Meter\",1.0]]",
                projection, cm, extra);
  return text;
}

TEST(WorldHorizons, Extents) {
  EXPECT_EQ(qv_hzn_polyconic_vector.pcsminmax, nullptr);
  for (const member &m : kMembers) {
    // Members are told apart by the address of their vector. These two are passed over because
    // Polyconic has no extent routine and Loximuthal has its own, searched below.
    if (&m.hzn == &qv_hzn_polyconic_vector || &m.hzn == &qv_hzn_loximuthal_vector) continue;
    EXPECT_EQ(m.hzn.pcsminmax, qv_horizon_world_oval_pcsminmax) << m.name;
  }
  // The loximuthal's outer meridians lie farthest at the latitude a fine
  // search along the meridian finds; at central parallel 0 at the equator.
  for (const double cp : {40.0, -25.0, 0.0}) {
    char extra[64];
    std::snprintf(extra, sizeof extra, ",PARAMETER[\"Central_Parallel\",%.17g]", cp);
    const auto cs = hxtest::read_cs(world_text("Loximuthal", 75, extra));
    ASSERT_NE(cs, nullptr);
    const qv_projcs *pcs = hxtest::as_projcs(cs);
    double min[2], max[2];
    ASSERT_EQ(qv_hzn_loximuthal_vector.pcsminmax(pcs, min, max), 1) << cp;
    ASSERT_TRUE(std::isfinite(min[0]) && std::isfinite(max[0]) && std::isfinite(min[1])) << cp;
    double widest = 0;
    // The search uses meridian 0 although the CS has 75: x is measured from the central meridian,
    // so the outer meridian is at pi either way. Slot 6 replaces the constructor's 40 degrees with
    // the central parallel being tried.
    slots p(0);
    p.v[6] = cp * kDegree;
    // Covers -89.99 to 89.99 degrees in steps of 0.01, leaving out the poles themselves.
    for (int i = -8999; i <= 8999; ++i) {
      double pt[1][2] = {{M_PI, i * 0.01 * kDegree}};
      qv_prj_loximuthal_vector.fwd(&hxtest::kWgs84Pair, p.v, 1, pt, nullptr, nullptr);
      widest = std::fmax(widest, pt[0][0]);
    }
    // The true maximum lies at most 0.005 degrees, about 8.7e-5 rad, from a sample. The curve is
    // flat there, so the sampled value falls short by a fraction of the order of 4e-9, well within
    // 1e-6.
    EXPECT_NEAR(max[0] - 1000.0, widest, 1e-6 * widest) << cp;
    EXPECT_NEAR(min[0] - 1000.0, -widest, 1e-6 * widest) << cp;
    // Only with the central parallel on the equator do the two halves mirror each other in y, so
    // the other parallels are not held to this.
    if (cp == 0.0) {
      EXPECT_NEAR(min[1], -max[1], 1e-6) << "symmetric in y";
    }
  }
}

}  // namespace
