// Azimuthal horizons of the base members: the radius and step of each cap
// (against the builders' own cap of that radius), the polar aspects of the
// equidistant and Lambert projections, the Lambert cap on the authalic
// sphere, the pole rule of the information records, the defaults, the
// extents on a clone, and round trips just inside the caps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cap_checks.h"
#include "qv_generic.h"
#include "qv_geodesic.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::slot_array;
constexpr double kA = 6378137.0;
const qv_spheroid_pair kSphere{kA, 0};
const qv_spheroid_pair &kWgs = hxtest::kWgs84Pair;

struct member {
  const char *name;
  const qv_hzn_vector &hzn;
  const qv_prj_vector &prj;
  int lon_slot, lat_slot;
};
const member kOrtho{"orthographic", qv_hzn_orthographic_vector, qv_prj_orthographic_vector, 10, 11};
const member kGnom{"gnomonic", qv_hzn_gnomonic_vector, qv_prj_gnomonic_vector, 10, 11};
const member kStereo{"stereographic", qv_hzn_stereographic_vector, qv_prj_stereographic_vector, 2, 6};
const member kAeqd{"equidistant", qv_hzn_azimuthal_equidistant_vector,
                   qv_prj_azimuthal_equidistant_vector, 2, 6};
const member kLaea{"lambert", qv_hzn_lambert_azimuthal_eqarea_vector,
                   qv_prj_lambert_azimuthal_eqarea_vector, 2, 6};

slot_array centred(const member &m, double lon, double lat, double k0 = 1) {
  slot_array p{{5, k0}};
  p.values[m.lon_slot] = lon;
  p.values[m.lat_slot] = lat;
  return p;
}

// The radii as given for each member (the values under test).
TEST(AzimuthalHorizon, RadiusAndStepOfEachCap) {
  struct Case {
    const member &m;
    const qv_spheroid_pair &pair;
    double lon, lat, k0, gcs_radius, pcs_radius, step;
  };
  const double d = kDegree;
  const Case cases[] = {
      {kOrtho, kSphere, 0, 0, 1, 1.5707363267948966, 1.5707763267948966, 0.1},
      {kOrtho, kSphere, 0, 0.25 * d, 1, 1.5663730036649108, 1.5707763267948966, 0.1},
      {kOrtho, kWgs, 20 * d, -0.25 * d, 1, 1.5663730036649108, 1.5707763267948966, 0.1},
      {kOrtho, kSphere, 0, 0.5 * d, 1, 1.5707363267948966, 1.5707763267948966, 0.1},
      {kOrtho, kWgs, 0, -0.5 * d, 1, 1.5707363267948966, 1.5707763267948966, 0.1},
      {kOrtho, kWgs, 10 * d, 30 * d, 1, 1.5707363267948966, 1.5707763267948966, 0.1},
      {kGnom, kSphere, 0, 0, 1, 1.3089969389957472, 1.3089969389957472, 0.25},
      {kGnom, kWgs, 30 * d, 45 * d, 1, 1.3089969389957472, 1.3089969389957472, 0.25},
      {kStereo, kSphere, 0, 0, 1, 2.356194490192345, 2.356194490192345, 0.25},
      {kStereo, kWgs, -60 * d, -60 * d, 1, 2.356194490192345, 2.356194490192345, 0.25},
      {kStereo, kSphere, 0, 10 * d, 2, M_PI / 2, M_PI / 2, 0.25},
      {kStereo, kSphere, 0, 30 * d, 3, M_PI / 4, M_PI / 4, 0.25},
      {kStereo, kSphere, 0, 45 * d, 4, kDegree, kDegree, 0.25},
      {kStereo, kSphere, 0, 45 * d, 9, kDegree, kDegree, 0.25},
      {kStereo, kSphere, 0, 10 * d, 0, 3.12413936106985, 3.12413936106985, 0.25},
      {kStereo, kSphere, 0, 10 * d, -2, 3.12413936106985, 3.12413936106985, 0.25},
      {kAeqd, kSphere, 0, 0, 1, 3.137229330459807, 3.137229330459807, 0.25},
      {kAeqd, kSphere, 1, 45 * d, 1, 3.137229330459807, 3.137229330459807, 0.25},
      {kAeqd, kWgs, 0, 0, 1, 3.126696165106559, 3.126696165106559, 0.25},
      {kLaea, kSphere, 0.5, 10 * d, 1, 3.1372293304598076, 3.1372293304598076, 0.25},
  };
  for (const Case &c : cases) {
    const std::string what = std::string(c.m.name) + " lat " + std::to_string(c.lat / kDegree) +
                             " k " + std::to_string(c.k0);
    slot_array p = centred(c.m, c.lon, c.lat, c.k0);
    horizon_ptr g(c.m.hzn.horizon_gcs(&c.pair, p.values));
    hxtest::expect_cap(g.get(), c.pair.a, c.lon, c.lat, c.gcs_radius, c.step, what);
    horizon_ptr h(c.m.hzn.horizon_pcs(&c.pair, p.values));
    hxtest::expect_projected_cap(h.get(), c.m.prj, c.pair, p.values, c.pair.a, c.lon, c.lat,
                                 c.pcs_radius, c.step, what);
  }
}

// The double stereographic cap is the stereographic one; its outline
// reaches the forward with longitudes within a half turn.
// An eccentricity the authalic conversion cannot use (found by fuzzing:
// e2 = 3e117) gives no Lambert cap rather than one of NaN latitudes.
TEST(AzimuthalHorizon, LambertCapOfAnUnusableEccentricityIsNone) {
  const qv_spheroid_pair pair{6378137.0, 3e117};
  for (const auto fn : {qv_hzn_lambert_azimuthal_eqarea_vector.horizon_gcs,
                        qv_hzn_lambert_azimuthal_eqarea_vector.horizon_pcs}) {
    slot_array p{{2, 0.3}, {6, 0.5}};
    qv_horizon *h = fn(&pair, p.values);
    EXPECT_EQ(h, nullptr);
    qv_horizon_del(h);
  }
}

// The double stereographic cap is Stereographic's; on the ellipsoid, where
// the cap passes a quarter turn (and so reaches round a pole to the far
// meridian), a band of pi (1 - 1/c) to either side of that meridian is cut
// away too (the Gauss sphere's longitude c dlambda passes a half turn
// there), and the projected outline is the circle less its points in that
// band, longitudes within a half turn.
TEST(AzimuthalHorizon, DoubleStereographicWrapsItsOutline) {
  const qv_hzn_vector &v = qv_hzn_double_stereographic_vector;
  for (const double k0 : {2.5, 1.0})
    for (const qv_spheroid_pair &pair : {kSphere, kWgs}) {
      const double lat0 = 30 * kDegree, lon0 = 170 * kDegree;
      slot_array p{{2, lon0}, {6, lat0}, {5, k0}};
      horizon_ptr g(v.horizon_gcs(&pair, p.values)), s(kStereo.hzn.horizon_gcs(&pair, p.values));
      ASSERT_TRUE(g && s);
      const double c2 = std::cos(lat0) * std::cos(lat0);
      const double c = std::sqrt(1 + pair.e2 * c2 * c2 / (1 - pair.e2));
      const double band = M_PI - M_PI / c, radius = M_PI - k0 * M_PI / 4;
      const bool banded = pair.e2 > 0 && radius > M_PI / 2;
      ASSERT_EQ(g->nparts, banded ? 2 : 1);
      ASSERT_EQ(g->npts, s->npts);
      EXPECT_TRUE(hxtest::same_bits(g->points, s->points, g->npts));
      if (banded) {
        const qv_horizon_part &cut = g.get()[1];
        EXPECT_EQ(cut.kind, QV_HORIZON_ENVELOPE);
        EXPECT_EQ(cut.inclusive, 0);
        EXPECT_NEAR(cut.points[0][0], lon0 - M_PI - band, 1e-15);
        EXPECT_NEAR(cut.points[1][0], lon0 - M_PI + band, 1e-15);
      }

      horizon_ptr want(qv_horizon_pcs_circle_setup(pair.a, 0, lon0, lat0, radius, 0.25));
      ASSERT_NE(want, nullptr);
      bool beyond = false;
      int kept = 0;
      for (int j = 0; j < want->npts; ++j) {
        beyond |= std::fabs(want->points[j][0]) > M_PI;
        const double lon = std::remainder(want->points[j][0], 2 * M_PI);
        if (banded && std::fabs(std::remainder(lon - lon0, 2 * M_PI)) > M_PI - band) continue;
        want->points[kept][0] = lon;
        want->points[kept++][1] = want->points[j][1];
      }
      if (k0 > 2) {
        EXPECT_TRUE(beyond) << "the case must wrap";
      }
      EXPECT_EQ(kept < want->npts, banded);
      if (want->points[kept - 1][0] != want->points[0][0]) {
        want->points[kept][0] = want->points[0][0];
        want->points[kept++][1] = want->points[0][1];
      }
      qv_prj_double_stereographic_vector.fwd(&pair, p.values, kept, want->points, nullptr, nullptr);
      horizon_ptr h(v.horizon_pcs(&pair, p.values));
      hxtest::check_horizon(h.get(), false, 1, "double stereographic");
      ASSERT_EQ(h->npts, kept);
      for (int j = 0; j < h->npts; ++j) {
        EXPECT_NEAR(h->points[j][0], want->points[j][0], 1e-6 * (1 + std::fabs(want->points[j][0])))
            << j;
        EXPECT_NEAR(h->points[j][1], want->points[j][1], 1e-6 * (1 + std::fabs(want->points[j][1])))
            << j;
      }
    }
}

// Points over the globe, crowded about the meridian opposite the centre,
// and 1e-7 rad inside the cap: each the double stereographic horizon
// admits comes back within 1e-9 degrees (through the band, which the cut leaves out, the inverse
// returns the point 2 pi / c the other way).
TEST(AzimuthalHorizon, DoubleStereographicAdmitsOnlyPointsThatComeBack) {
  const qv_hzn_vector &v = qv_hzn_double_stereographic_vector;
  const double centres[][3] = {{5.38763888888889, 52.15616055555555, 0.9999079},
                               {0, 0, 1},
                               {-100, -75, 1},
                               {170, 30, 1.2}};
  std::mt19937_64 random(20261228);
  std::uniform_real_distribution<double> lon(-M_PI, M_PI), z(-1, 1), near(-0.02, 0.02);
  for (const auto &c : centres) {
    slot_array p{{2, c[0] * kDegree}, {6, c[1] * kDegree}, {5, c[2]}};
    horizon_ptr g(v.horizon_gcs(&kWgs, p.values));
    ASSERT_NE(g, nullptr);
    // True when the horizon admits (x, y); then it must come back.
    int failed = 0;
    auto admitted_comes_back = [&](double x, double y) {
      if (qv_point_to_horizon_relation(nullptr, g.get(), QV_COORD_GEOGRAPHIC, x, y) !=
          QV_POINT_INSIDE)
        return false;
      const double e =
          hxtest::round_trip_arc(qv_prj_double_stereographic_vector.fwd,
                                 qv_prj_double_stereographic_vector.inv, kWgs, p.values, x, y);
      if (!(e <= 1e-9 * kDegree) && failed++ < 5)
        ADD_FAILURE() << "centre (" << c[0] << ", " << c[1] << "): (" << x / kDegree << ", "
                      << y / kDegree << ") comes back " << e / kDegree << " degrees off";
      return true;
    };
    int admitted = 0;
    for (int i = 0; i < 20000; ++i) {
      const double x = i % 2 ? lon(random) : qv_delta(c[0] * kDegree + M_PI + near(random));
      admitted += admitted_comes_back(x, std::asin(z(random)));
    }
    EXPECT_GT(admitted, 2000) << c[0];
    // And 1e-7 rad inside the cap's circle (drawn on the sphere of radius a).
    const double r = M_PI - c[2] * M_PI / 4;
    for (int az = 0; az < 360; az += 5) {
      double x, y;
      qv_geodesic_coordinate(1.0, 0, c[0] * kDegree, c[1] * kDegree, r - 1e-7, az * kDegree, &x, &y);
      admitted_comes_back(x, y);
    }
  }
}

// Within 2e-7 of a pole the equidistant and Lambert horizons are the world
// less a strip at the antipodal pole, and its ring projected.
TEST(AzimuthalHorizon, PolarAspects) {
  struct Case {
    const member &m;
    double lat, ylo, yhi, ring_lat, first_lon, lon_step;
  };
  const double q = M_PI / 180 * 0.25;
  const Case cases[] = {
      {kAeqd, M_PI / 2, -1.5707961267948967, M_PI / 2, -1.5707961267948964, M_PI, -q},
      {kAeqd, M_PI / 2 - 1e-7, -1.5707961267948967, M_PI / 2, -1.5707961267948964, M_PI, -q},
      {kLaea, -M_PI / 2, -M_PI / 2, 1.5707961267948967, 1.5707961267948964, -M_PI, q},
      {kLaea, M_PI / 2, -1.5707961267948967, M_PI / 2, -1.5707961267948964, M_PI, -q},
      {kAeqd, -M_PI / 2, -M_PI / 2, 1.5707961267948967, 1.5707961267948964, -M_PI, q},
  };
  for (const Case &c : cases) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs}) {
      slot_array p = centred(c.m, 0.4, c.lat);
      horizon_ptr g(c.m.hzn.horizon_gcs(&pair, p.values));
      hxtest::check_horizon(g.get(), true, 1, c.m.name);
      EXPECT_EQ(g->kind, QV_HORIZON_ENVELOPE);
      EXPECT_EQ(g->replicate, 0);
      EXPECT_EQ(g->points[0][0], -6.283185507179586);
      EXPECT_EQ(g->points[1][0], 6.283185507179586);
      EXPECT_EQ(g->points[0][1], c.ylo) << c.m.name << " " << c.lat;
      EXPECT_EQ(g->points[1][1], c.yhi) << c.m.name << " " << c.lat;

      double ring[1441][2];
      double x = c.first_lon;
      for (int j = 0; j < 1440; ++j, x += c.lon_step) ring[j][0] = x, ring[j][1] = c.ring_lat;
      ring[1440][0] = ring[0][0], ring[1440][1] = ring[0][1];
      c.m.prj.fwd(&pair, p.values, 1441, ring, nullptr, nullptr);
      horizon_ptr h(c.m.hzn.horizon_pcs(&pair, p.values));
      hxtest::check_horizon(h.get(), false, 1, c.m.name);
      ASSERT_EQ(h->npts, 1441);
      EXPECT_TRUE(hxtest::same_bits(h->points, ring, 1441)) << c.m.name << " " << c.lat;
    }
  }
}

// Angular distance on the unit sphere.
double arc(double lon1, double lat1, double lon2, double lat2) {
  const double s = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1);
  return std::acos(std::clamp(s, -1.0, 1.0));
}

// On the ellipsoid the Lambert cap lies 179.75 degrees from the centre on
// the authalic sphere: every point, taken to its authalic latitude, is
// that far from the centre's; on the sphere the latitude is unchanged.
TEST(AzimuthalHorizon, LambertCapOnTheAuthalicSphere) {
  const double lat0 = 40 * kDegree, lon0 = 0.3;
  const double e2 = kWgs.e2, beta0 = qv_phi_to_beta(e2, lat0);
  slot_array p{{2, lon0}, {6, lat0}};
  horizon_ptr g(kLaea.hzn.horizon_gcs(&kWgs, p.values));
  hxtest::check_horizon(g.get(), true, 1, "lambert");
  EXPECT_EQ(g->inclusive, 0) << "the world less the circle about the antipode";
  for (int j = 0; j < g->npts; ++j) {
    const double beta = qv_phi_to_beta(e2, g->points[j][1]);
    EXPECT_NEAR(arc(lon0, beta0, g->points[j][0], beta), 3.1372293304598076, 1e-9) << j;
  }
  horizon_ptr on_sphere(kLaea.hzn.horizon_gcs(&kSphere, p.values));
  hxtest::expect_cap(on_sphere.get(), kA, lon0, lat0, 3.1372293304598076, 0.25, "sphere");

  // The projected outline is the authalic one with geodetic latitudes.
  horizon_ptr want(qv_horizon_pcs_circle_setup(kA, 0, lon0, beta0, 3.1372293304598076, 0.25));
  ASSERT_NE(want, nullptr);
  for (int j = 0; j < want->npts; ++j) want->points[j][1] = qv_beta_to_phi(e2, want->points[j][1]);
  qv_prj_lambert_azimuthal_eqarea_vector.fwd(&kWgs, p.values, want->npts, want->points, nullptr,
                                             nullptr);
  horizon_ptr h(kLaea.hzn.horizon_pcs(&kWgs, p.values));
  hxtest::check_horizon(h.get(), false, 1, "lambert pcs");
  ASSERT_EQ(h->npts, want->npts);
  for (int j = 0; j < h->npts; ++j) {
    EXPECT_NEAR(h->points[j][0], want->points[j][0], 1e-6) << j;
    EXPECT_NEAR(h->points[j][1], want->points[j][1], 1e-6) << j;
  }
}

struct info_case {
  const qv_hzn_vector &v;
  const qv_spheroid_pair &pair;
  int lat_slot;
  double lat, k0;
  int pole, flags1;
};

void expect_info(const info_case &c, double cm_degrees_expected, const char *what) {
  slot_array p{{2, -40 * kDegree}, {10, 20 * kDegree}, {5, c.k0}};
  p.values[c.lat_slot] = c.lat;
  qv_pcsinfo info{};
  EXPECT_EQ(c.v.info(&info, nullptr, &c.pair, kDegree, p.values), 0);
  EXPECT_EQ(info.pole_byte, c.pole) << what << " lat " << c.lat / kDegree << " k " << c.k0;
  EXPECT_EQ(info.flags1, c.flags1) << what << " lat " << c.lat / kDegree;
  EXPECT_EQ(info.flags2, 0) << what;
  EXPECT_NEAR(info.central_meridian, cm_degrees_expected, 1e-12) << what;
}

TEST(AzimuthalHorizon, PoleRuleOfTheInformationRecords) {
  const double d = kDegree;
  // A flattening of 1/100 brings the equidistant cap under 179 degrees.
  const qv_spheroid_pair flat{kA, 0.01 * (2 - 0.01)};
  const info_case ortho_like[] = {
      {kOrtho.hzn, kSphere, 11, 0, 1, 0x00, 0x48},
      {kOrtho.hzn, kWgs, 11, 30 * d, 1, 0x90, 0x48},
      {kOrtho.hzn, kSphere, 11, -30 * d, 1, 0x09, 0x48},
      {kOrtho.hzn, kSphere, 11, 2e-5, 1, 0x50, 0x48},
      {kOrtho.hzn, kSphere, 11, -2e-5, 1, 0x05, 0x48},
      {kOrtho.hzn, kSphere, 11, 1e-5, 1, 0x00, 0x48},
      // Kept as the rule gives it: the north pole lies outside the 75-degree cap.
      {kGnom.hzn, kSphere, 11, 10 * d, 1, 0x90, 0x48},
      {kGnom.hzn, kSphere, 11, 0, 1, 0x00, 0x48},
  };
  for (const info_case &c : ortho_like) expect_info(c, 20, "orthographic or gnomonic");
  const info_case others[] = {
      {kStereo.hzn, kSphere, 6, 0, 1, 0x99, 0x48},
      {kStereo.hzn, kSphere, 6, 45 * d, 1, 0x95, 0x48},
      {kStereo.hzn, kSphere, 6, -45 * d, 1, 0x59, 0x48},
      {kStereo.hzn, kSphere, 6, 60 * d, 1, 0x90, 0x48},
      {kStereo.hzn, kSphere, 6, -60 * d, 1, 0x09, 0x48},
      {kStereo.hzn, kSphere, 6, 0, 2, 0x55, 0x48},
      {kStereo.hzn, kSphere, 6, 10 * d, 2, 0x90, 0x48},
      {kStereo.hzn, kSphere, 6, 0, 3, 0x00, 0x48},
      {kStereo.hzn, kSphere, 6, 45 * d, 3, 0x50, 0x48},
      {kStereo.hzn, kSphere, 6, 60 * d, 3, 0x90, 0x48},
      {qv_hzn_double_stereographic_vector, kSphere, 6, 45 * d, 1, 0x95, 0x48},
      {kAeqd.hzn, kSphere, 6, 0, 1, 0x99, 0x68},
      {kAeqd.hzn, kSphere, 6, 89.9 * d, 1, 0x90, 0x68},
      {kAeqd.hzn, kSphere, 6, 90 * d, 1, 0x90, 0x68},
      {kAeqd.hzn, kSphere, 6, -90 * d, 1, 0x09, 0x68},
      {kAeqd.hzn, kWgs, 6, 0, 1, 0x99, 0x68},
      {kAeqd.hzn, flat, 6, 0, 1, 0x99, 0x48},
      {kAeqd.hzn, flat, 6, 90 * d, 1, 0x90, 0x68},
      {kLaea.hzn, kSphere, 6, 0, 1, 0x99, 0x68},
      {kLaea.hzn, kWgs, 6, -30 * d, 1, 0x99, 0x68},
      {kLaea.hzn, kWgs, 6, 90 * d, 1, 0x90, 0x68},
  };
  for (const info_case &c : others) expect_info(c, -40, "stereographic, equidistant or lambert");
}

TEST(AzimuthalHorizon, Defaults) {
  struct Case {
    const qv_hzn_vector &v;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {kStereo.hzn, {0, 1, 5, 2, 6}},
      {qv_hzn_double_stereographic_vector, {0, 1, 5, 2, 6}},
      {kAeqd.hzn, {0, 1, 2, 6}},
      {kLaea.hzn, {0, 1, 2, 6}},
      {kOrtho.hzn, {0, 1, 10, 11}},
      {kGnom.hzn, {0, 1, 10, 11}},
  };
  const char *names[16] = {"False_Easting", "False_Northing", "Central_Meridian", nullptr, nullptr,
                           "Scale_Factor", "Latitude_Of_Origin"};
  names[10] = "Longitude_Of_Center";
  names[11] = "Latitude_Of_Center";
  for (const Case &c : cases) {
    qv_parameter *slots[16] = {};
    EXPECT_EQ(c.v.dflts(slots), static_cast<int>(c.slots.size())) << c.v.code;
    for (int k = 0; k < 16; ++k) {
      const bool expected = std::find(c.slots.begin(), c.slots.end(), k) != c.slots.end();
      EXPECT_EQ(slots[k] != nullptr, expected) << c.v.code << " slot " << k;
      if (slots[k]) {
        char name[80];
        EXPECT_STREQ(qv_object_name(slots[k], name), names[k]) << c.v.code;
        qv_parameter_del(slots[k]);
      }
    }
  }
}

// The extents of the equatorial aspect about (0, 0) on a clone, the false
// origin added, against the projections' closed forms on a sphere of
// radius R: orthographic R, gnomonic R tan 75, Lambert 2R sin(c / 2).
TEST(AzimuthalHorizon, ExtentsOnAClone) {
  const double R = 6371000;
  struct Case {
    const char *projection;
    std::initializer_list<std::pair<const char *, double>> parameters;
    const qv_hzn_vector &v;
    double half_width, half_height;
  };
  const double wide = 2 * R * std::sin(3.1372293304598076 / 2);
  const double polar = 2 * R * std::sin((M_PI - 2e-7) / 2);
  const Case cases[] = {
      {"Orthographic",
       {{"False_Easting", 1000}, {"False_Northing", -500}, {"Longitude_Of_Center", 30},
        {"Latitude_Of_Center", 40}},
       kOrtho.hzn, R, R},
      {"Gnomonic",
       {{"False_Easting", 1000}, {"False_Northing", -500}, {"Longitude_Of_Center", -30},
        {"Latitude_Of_Center", -80}},
       kGnom.hzn, R * std::tan(75 * kDegree), R * std::tan(75 * kDegree)},
      {"Lambert_Azimuthal_Equal_Area",
       {{"False_Easting", 1000}, {"False_Northing", -500}, {"Central_Meridian", 100},
        {"Latitude_Of_Origin", 0}},
       kLaea.hzn, wide, wide},
      {"Lambert_Azimuthal_Equal_Area",
       {{"False_Easting", 1000}, {"False_Northing", -500}, {"Central_Meridian", 100},
        {"Latitude_Of_Origin", 90}},
       kLaea.hzn, polar, polar},
  };
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(hxtest::pcs_text(c.projection, R, 0, c.parameters));
    ASSERT_NE(cs, nullptr) << c.projection;
    qv_projcs *pcs = hxtest::as_projcs(cs);
    double before[16], after[16];
    qv_projcs_parm_array(pcs, before);
    double min[2], max[2];
    ASSERT_EQ(c.v.pcsminmax(pcs, min, max), 1) << c.projection;
    qv_projcs_parm_array(pcs, after);
    EXPECT_TRUE(std::equal(before, before + 16, after)) << "the caller's CS is kept";
    EXPECT_NEAR(min[0], 1000 - c.half_width, 1e-3) << c.projection;
    EXPECT_NEAR(max[0], 1000 + c.half_width, 1e-3) << c.projection;
    EXPECT_NEAR(min[1], -500 - c.half_height, 1e-3) << c.projection;
    EXPECT_NEAR(max[1], -500 + c.half_height, 1e-3) << c.projection;
    // The information record takes the extent as the routine gives it.
    qv_pcsinfo *info = qv_pcsinfo_generate_extended(pcs, QV_PCSINFO_EXACT_EXTENT);
    ASSERT_NE(info, nullptr) << c.projection;
    EXPECT_EQ(info->flags1 & QV_PCSINFO_EXTENT_VALID, QV_PCSINFO_EXTENT_VALID);
    EXPECT_EQ(info->xmax, max[0]) << c.projection;
    EXPECT_EQ(info->ymin, min[1]) << c.projection;
    qv_pcsinfo_del(info);
  }
  // The Lambert points on the ellipsoid come back to geodetic latitudes:
  // the north and south points of the cap lie beyond the poles.
  const auto cs = hxtest::read_cs(hxtest::pcs_text(
      "Lambert_Azimuthal_Equal_Area", kA, 298.257223563,
      {{"False_Easting", 0}, {"False_Northing", 0}, {"Central_Meridian", 0}, {"Latitude_Of_Origin", 52}}));
  ASSERT_NE(cs, nullptr);
  double min[2], max[2];
  ASSERT_EQ(kLaea.hzn.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
  EXPECT_GT(max[1] - min[1], 2 * 12.7e6);
  EXPECT_LT(max[1] - min[1], 2 * 12.8e6);
  EXPECT_EQ(kOrtho.hzn.pcsminmax(nullptr, min, max), 0);
}

// Points 1e-7 rad inside each cap's outline go forward and back to 1e-9
// rad, on the sphere and the ellipsoid (the cap being drawn on the sphere
// of radius a either way). A quarter degree from the antipode the Lambert
// inverse magnifies rounding by 1 / cos(c / 2), about 460.
TEST(AzimuthalHorizon, RoundTripsJustInsideTheCaps) {
  struct Case {
    const member &m;
    double k0, tolerance;
  };
  const Case cases[] = {{kOrtho, 1, 1e-9}, {kGnom, 1, 1e-9},  {kStereo, 1, 1e-9},
                        {kStereo, 3, 1e-9}, {kAeqd, 1, 1e-9}, {kLaea, 1, 2e-8}};
  for (const Case &c : cases) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs}) {
      for (const double lat0 : {0.0, 10 * kDegree, 45 * kDegree, -60 * kDegree}) {
        const double lon0 = 30 * kDegree;
        slot_array p = centred(c.m, lon0, lat0, c.k0);
        horizon_ptr g(c.m.hzn.horizon_gcs(&kSphere, p.values));
        ASSERT_NE(g, nullptr);
        // Every outline point past the first two lies on the circle.
        const double r = arc(lon0, lat0, g->points[2][0], g->points[2][1]);
        for (int az = 0; az < 360; az += 15) {
          double lon, lat;
          qv_geodesic_coordinate(1.0, 0, lon0, lat0, r - 1e-7, az * kDegree, &lon, &lat);
          double xy[1][2] = {{lon, lat}};
          ASSERT_EQ(c.m.prj.fwd(&pair, p.values, 1, xy, nullptr, nullptr), 1) << c.m.name << " az " << az;
          ASSERT_EQ(c.m.prj.inv(&pair, p.values, 1, xy, nullptr, nullptr), 1) << c.m.name;
          EXPECT_NEAR(std::remainder(xy[0][0] - lon, 2 * M_PI), 0, c.tolerance) << c.m.name;
          EXPECT_NEAR(xy[0][1], lat, c.tolerance) << c.m.name << " az " << az;
        }
      }
    }
  }
}

// Through the drivers in degrees: at the outline's azimuths a point 1e-7
// rad beyond the cap is outside the valid area and one 1e-7 rad short of
// it inside, for a cap drawn about a pole it encloses, a small one and one
// past a quarter turn (the world less the circle about the antipode).
TEST(AzimuthalHorizon, PointsJustOutsideAreOutside) {
  struct Case {
    const char *projection;
    std::initializer_list<std::pair<const char *, double>> parameters;
    double lon0, lat0, radius, step;
  };
  const Case cases[] = {
      {"Orthographic",
       {{"False_Easting", 0}, {"False_Northing", 0}, {"Longitude_Of_Center", 20},
        {"Latitude_Of_Center", 40}},
       20, 40, M_PI / 2 - 6e-5, 0.1},
      {"Gnomonic",
       {{"False_Easting", 0}, {"False_Northing", 0}, {"Longitude_Of_Center", 20},
        {"Latitude_Of_Center", 10}},
       20, 10, 75 * kDegree, 0.25},
      {"Stereographic",
       {{"False_Easting", 0}, {"False_Northing", 0}, {"Central_Meridian", -30},
        {"Scale_Factor", 1}, {"Latitude_Of_Origin", -20}},
       -30, -20, 0.75 * M_PI, 0.25},
  };
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(hxtest::pcs_text(c.projection, kA, 0, c.parameters));
    ASSERT_NE(cs, nullptr) << c.projection;
    horizon_ptr h(qv_horizon_gcs_generate(cs.get()));
    ASSERT_NE(h, nullptr) << c.projection;
    EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), h.get(), QV_COORD_GEOGRAPHIC, c.lon0, c.lat0), 4);
    const int n = static_cast<int>(360 / c.step + 0.5);
    for (int j = 0; j < n; j += 7) {
      for (const double offset : {-1e-7, 1e-7}) {
        double lon, lat;
        qv_geodesic_coordinate(1.0, 0, c.lon0 * kDegree, c.lat0 * kDegree, c.radius + offset,
                               j * c.step * kDegree, &lon, &lat);
        const int relation = qv_point_to_horizon_relation(cs.get(), h.get(), QV_COORD_GEOGRAPHIC,
                                                          lon / kDegree, lat / kDegree);
        EXPECT_EQ(relation, offset < 0 ? 4 : 0) << c.projection << " azimuth " << j * c.step;
      }
    }
  }
}

}  // namespace
