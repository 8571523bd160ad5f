// Small-circle horizons of the local, New Zealand map grid and IGAC plano
// cartesiano projections: radii and steps, the IGAC cap that shrinks near
// the poles and vanishes, the records (the local one's meridian from its
// azimuth at a pole) and the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cap_checks.h"
#include "qv_pcsinfo.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::slot_array;
const qv_hzn_vector &kLocal = qv_hzn_local_vector;
const qv_hzn_vector &kNzmg = qv_hzn_new_zealand_map_grid_vector;
const qv_hzn_vector &kIgac = qv_hzn_igac_plano_cartesiano_vector;
constexpr double kA = 6378388.0;
// Semi-major axis and squared eccentricity of the International ellipsoid.
const qv_spheroid_pair kIntl{kA, 0.0067226700223332915};

TEST(SmallCircleHorizon, RadiiAndSteps) {
  // Radii are in radians and the step in degrees. The geographic and projected radii are separate
  // fields because the local projection uses a slightly smaller cap for the geographic horizon.
  struct Case {
    const qv_hzn_vector &v;
    const qv_prj_vector &prj;
    int lon_slot, lat_slot;
    double lon, lat, gcs_r, pcs_r, step;
    bool on_ellipsoid;  // NZMG draws its cap on the ellipsoid
  };
  const double d = kDegree;
  // The local cap stops short of a hemisphere by 6e-5 rad in degrees of longitude and latitude and
  // by 2e-5 in the plane. At latitude 0.25 degrees the geographic radius also loses those 0.25
  // degrees (0.004363 rad), yet at -0.5 it loses nothing. The New Zealand cap is 20 degrees. The
  // IGAC cap is 5 degrees, less whatever the centre lies beyond 84.9: at -87 it is 5 - 2.1 = 2.9.
  const Case cases[] = {
      {kLocal, qv_prj_local_vector, 10, 11, 0, 0, 1.5707363267948966, 1.5707763267948966, 0.1, false},
      {kLocal, qv_prj_local_vector, 10, 11, 0.3, 0.25 * d, 1.5663730036649108, 1.5707763267948966, 0.1, false},
      {kLocal, qv_prj_local_vector, 10, 11, 0.3, -0.5 * d, 1.5707363267948966, 1.5707763267948966, 0.1, false},
      {kNzmg, qv_prj_new_zealand_map_grid_vector, 2, 6, 173 * d, -41 * d, 0.3490658503988659,
       0.3490658503988659, 0.25, true},
      {kIgac, qv_prj_igac_plano_cartesiano_vector, 10, 11, -74 * d, 4.6 * d, 0.08726646259971647,
       0.08726646259971647, 0.25, false},
      {kIgac, qv_prj_igac_plano_cartesiano_vector, 10, 11, -74 * d, -87 * d, 5 * d - (87 * d - M_PI / 180 * 84.9),
       5 * d - (87 * d - M_PI / 180 * 84.9), 0.25, false},
  };
  for (const Case &c : cases) {
    slot_array p{{15, 2600}};
    p.values[c.lon_slot] = c.lon;
    p.values[c.lat_slot] = c.lat;
    const std::string what = std::to_string(c.v.code) + " lat " + std::to_string(c.lat / d);
    horizon_ptr g(c.v.horizon_gcs(&kIntl, p.values));
    if (c.on_ellipsoid) {
      horizon_ptr want(qv_horizon_gcs_circle_setup(kA, kIntl.e2, c.lon, c.lat, c.gcs_r, c.step));
      // The point counts must agree first, because the bitwise comparison reads g->npts points
      // from both rings.
      ASSERT_TRUE(g && want && g->npts == want->npts) << what;
      EXPECT_TRUE(hxtest::same_bits(g->points, want->points, g->npts)) << what;
    } else {
      hxtest::expect_cap(g.get(), kA, c.lon, c.lat, c.gcs_r, c.step, what);
    }
    horizon_ptr h(c.v.horizon_pcs(&kIntl, p.values));
    // The plane ring is checked against the cap of radius pcs_r put through the projection's own
    // forward.
    hxtest::expect_projected_cap(h.get(), c.prj, kIntl, p.values, kA, c.lon, c.lat, c.pcs_r, c.step,
                                 what);
  }
}

// The IGAC cap shrinks past 84.9 degrees and is gone at 0.1 degree; a
// forward that projects nothing leaves no horizon.
TEST(SmallCircleHorizon, IgacCapVanishesNearThePoles) {
  // At 89.95 the radius would be 5 - 5.05 = -0.05 degrees, and at 89.9 it comes to 0 but for
  // rounding. Both signs of latitude are tried because the shrinking goes by distance from the
  // equator.
  for (const double lat : {89.95 * kDegree, -89.95 * kDegree, 89.9 * kDegree, M_PI / 2}) {
    slot_array p{{10, 0}, {11, lat}, {15, 2600}};
    EXPECT_EQ(kIgac.horizon_gcs(&kIntl, p.values), nullptr) << lat;
    EXPECT_EQ(kIgac.horizon_pcs(&kIntl, p.values), nullptr) << lat;
  }
  // Just short of vanishing: 5 - (89.7 - 84.9) leaves a cap of 0.2 degrees.
  slot_array near{{10, 0}, {11, 89.7 * kDegree}, {15, 2600}};
  horizon_ptr g(kIgac.horizon_gcs(&kIntl, near.values));
  hxtest::expect_cap(g.get(), kA, 0, 89.7 * kDegree, 5 * kDegree - (89.7 * kDegree - M_PI / 180 * 84.9),
                     0.25, "igac 89.7");
  // A height the projection refuses: the forward projects nothing.
  slot_array refused{{10, 0}, {11, 4.6 * kDegree}, {15, -1e12}};
  double probe[1][2] = {{0, 4.6 * kDegree}};
  // The forward returns how many points it projected. It is asked first, so that if it ever came
  // to accept this height the test would fail instead of passing without having tried a refusal.
  if (qv_prj_igac_plano_cartesiano_vector.fwd(&kIntl, refused.values, 1, probe, nullptr, nullptr) == 0) {
    EXPECT_EQ(kIgac.horizon_pcs(&kIntl, refused.values), nullptr);
  } else {
    ADD_FAILURE() << "the IGAC forward accepts any height; no refusing case";
  }
}

// Parameters the IGAC forward cannot use (found by fuzzing: NaN slots)
// give no projected cap rather than one of NaN points.
TEST(SmallCircleHorizon, IgacCapOfUnusableParametersIsNone) {
  const double nan = std::nan("");
  // The centre in slots 10 and 11 stays finite, at longitude 0 and about 5 degrees north; the NaNs
  // fill slots 3 to 9.
  double p[16] = {0, 0, 0, nan, nan, nan, nan, nan, nan, nan, 0, 0.0872665, 0, 0, 0, 0};
  qv_horizon *h = qv_hzn_igac_plano_cartesiano_vector.horizon_pcs(&hxtest::kWgs84Pair, p);
  EXPECT_EQ(h, nullptr);
  // A raw pointer is held here and EXPECT_EQ does not stop the test, so a horizon returned by
  // mistake is still released.
  qv_horizon_del(h);
}

TEST(SmallCircleHorizon, Records) {
  struct Case {
    const qv_hzn_vector &v;
    double lat, azimuth;
    int pole, flags1;
    double cm;  // degrees
  };
  const double d = kDegree;
  // Longitude of centre 20 (slot 10), longitude of origin -40 (slot 2).
  const Case cases[] = {
      {kLocal, 0, 0, 0x00, 0x48, 20},
      {kLocal, 0, 30 * d, 0x00, 0x40, 20},
      {kLocal, 10 * d, 180 * d, 0x90, 0x48, 20},
      {kLocal, 45 * d, 30 * d, 0x90, 0x40, 20},
      {kLocal, -45 * d, -180 * d, 0x09, 0x48, 20},
      {kLocal, 2e-5, 30 * d, 0x50, 0x40, 20},
      {kLocal, M_PI / 2, 30 * d, 0x90, 0x48, 150},
      {kLocal, -M_PI / 2, 30 * d, 0x09, 0x48, 30},
      {kNzmg, -41 * d, 0, 0x00, 0x00, -40},
      {kNzmg, 75 * d, 0, 0x90, 0x00, -40},
      {kNzmg, -70 * d, 0, 0x09, 0x00, -40},
      {kIgac, 4.6 * d, 0, 0x00, 0x08, 20},
      {kIgac, 87 * d, 0, 0x00, 0x08, 20},
  };
  for (const Case &c : cases) {
    slot_array p{{2, -40 * d}, {10, 20 * d}, {7, c.azimuth}};
    // The New Zealand grid takes its latitude from slot 6 and its longitude from slot 2, the other
    // two from slots 11 and 10. Both longitudes are set, to different values, so reading the wrong
    // one shows in the central meridian.
    p.values[&c.v == &kNzmg ? 6 : 11] = c.lat;
    qv_pcsinfo info{};
    EXPECT_EQ(c.v.info(&info, nullptr, &kIntl, d, p.values), 0);
    const std::string what = std::to_string(c.v.code) + " lat " + std::to_string(c.lat / d);
    // The byte follows whether the cap reaches a pole. The New Zealand cap of 20 degrees does so
    // from latitude 75 (95) and just touches at -70 (90). The IGAC cap centred at 87 ends at 87 +
    // 2.9 = 89.9, so its byte stays 0.
    EXPECT_EQ(info.pole_byte, c.pole) << what;
    // For the local projection 0x08 is set when the azimuth is 0 or a half turn, or when the
    // centre is a pole; azimuth 30 elsewhere leaves 0x40 alone.
    EXPECT_EQ(info.flags1, c.flags1) << what;
    // At a pole the local meridian comes from the azimuth and not from longitude 20: 180 - 30 =
    // 150 in the north, 30 in the south.
    EXPECT_NEAR(info.central_meridian, c.cm, 1e-12) << what;
  }
}

TEST(SmallCircleHorizon, Defaults) {
  struct Case {
    const qv_hzn_vector &v;
    std::vector<int> slots;
  };
  const Case cases[] = {{kLocal, {0, 1, 5, 10, 11, 7}}, {kNzmg, {0, 1, 2, 6}},
                        {kIgac, {0, 1, 5, 10, 11, 15}}};
  for (const Case &c : cases) {
    qv_parameter *slots[16] = {};
    EXPECT_EQ(c.v.dflts(slots), static_cast<int>(c.slots.size())) << c.v.code;
    int made = 0;
    // The returned count and the listed slots are checked separately, since the right number of
    // defaults could still sit in the wrong slots.
    for (int k : c.slots) made += slots[k] != nullptr;
    EXPECT_EQ(made, static_cast<int>(c.slots.size())) << c.v.code;
    for (qv_parameter *s : slots) qv_parameter_del(s);
  }
}

}  // namespace
