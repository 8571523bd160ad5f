// Auxiliary-sphere azimuthal horizons: the base members' caps on a sphere
// and for types 0 to 2, the cap about the authalic centre for type 3 (and
// its forward call on the authalic sphere), the type read with its 0.001
// allowance, the polar aspects, the records handed to the base members and
// the extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cap_checks.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_parameter.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::slot_array;
constexpr double kA = 6378137.0;
// The same axis as the ellipsoid but no eccentricity, so differences between the two come from the
// flattening alone.
const qv_spheroid_pair kSphere{kA, 0};
const qv_spheroid_pair &kWgs = hxtest::kWgs84Pair;

// One auxiliary-sphere horizon with the base member it builds on and the projection whose forward
// draws its outline. lat_slot is where the centre latitude sits in the parameter array, and step
// is the spacing of the cap's points.
struct variant {
  const char *name;
  const qv_hzn_vector &hzn, &base;
  const qv_prj_vector &prj;
  int lat_slot;
  double step;
};
// The order matters: radius_of and the named references below pick a variant by its position and
// compare addresses, so a new row belongs at the end.
const variant kVariants[] = {
    {"orthographic", qv_hzn_orthographic_auxs_vector, qv_hzn_orthographic_vector,
     qv_prj_orthographic_auxs_vector, 11, 0.1},
    {"gnomonic", qv_hzn_gnomonic_auxs_vector, qv_hzn_gnomonic_vector, qv_prj_gnomonic_auxs_vector,
     11, 0.25},
    {"stereographic", qv_hzn_stereographic_auxs_vector, qv_hzn_stereographic_vector,
     qv_prj_stereographic_auxs_vector, 6, 0.25},
    {"equidistant", qv_hzn_azimuthal_equidistant_auxs_vector, qv_hzn_azimuthal_equidistant_vector,
     qv_prj_azimuthal_equidistant_auxs_vector, 6, 0.25},
    {"lambert", qv_hzn_lambert_azimuthal_eqarea_auxs_vector, qv_hzn_lambert_azimuthal_eqarea_vector,
     qv_prj_lambert_azimuthal_eqarea_auxs_vector, 6, 0.25},
};
const variant &kOrtho = kVariants[0];
const variant &kStereo = kVariants[2];
const variant &kAeqd = kVariants[3];

// The longitude goes into both slot 2 and slot 10, so that one array serves the variants that read
// either. Slot 5 is the scale factor, which sets the stereographic radius, and slot 12 the sphere
// type.
slot_array centred(const variant &v, double lat, double type) {
  slot_array p{{2, 0.3}, {10, 0.3}, {12, type}, {5, 1.5}};
  p.values[v.lat_slot] = lat;
  return p;
}

// The radius each variant's cap has about the latitude it is centred on.
double radius_of(const variant &v, double lat) {
  if (&v == &kVariants[0]) {
    const double l = std::fabs(lat);
    // Off the equator but within half a degree of it, the cap shrinks by the latitude: at 0.25
    // degrees it is pi/2 - 0.0043633 - 0.00006 = 1.5663730. On the equator itself and from half a
    // degree on it is 1.5707363.
    return l > 0 && l < 0.5 * kDegree ? M_PI / 2 - l - 6e-5 : M_PI / 2 - 6e-5;
  }
  if (&v == &kVariants[1]) return 75 * kDegree;
  // The scale factor 1.5 narrows the cap to 0.625 pi, or 112.5 degrees; a factor of 1 would give
  // 135.
  if (&v == &kVariants[2]) return M_PI - 1.5 * M_PI / 4;
  // Short of pi by 1.7453e-6, a ten-thousandth of a degree; the Lambert radius below is short by a
  // quarter of a degree.
  if (&v == &kVariants[3]) return 3.1415909082605413;
  return 3.1372293304598076;
}

// Without the authalic case the cap is centred on the centre latitude,
// whatever the figure; on a sphere it is the base member's (but for the
// equidistant variant's fixed radius).
TEST(AzimuthalAuxiliaryHorizon, CapsAboutTheCentreLatitude) {
  struct Case {
    const qv_spheroid_pair &pair;
    double type;
  };
  // Type 3 on the sphere is a plain case because there is no flattening to allow for. On the
  // ellipsoid 2.998 lies outside the allowance around 3, and 7 and NaN are not refused but treated
  // like type 0.
  const Case cases[] = {{kSphere, 0}, {kSphere, 3}, {kWgs, 0}, {kWgs, 1}, {kWgs, 2},
                        {kWgs, 2.998}, {kWgs, 7}, {kWgs, std::nan("")}};
  for (const variant &v : kVariants) {
    for (const Case &c : cases) {
      // The three latitudes take the orthographic radius through the equator, the shrunken band
      // next to it and the ordinary case.
      for (const double lat : {0.0, 0.25 * kDegree, 40 * kDegree}) {
        const std::string what = std::string(v.name) + " type " + std::to_string(c.type);
        slot_array p = centred(v, lat, c.type);
        horizon_ptr g(v.hzn.horizon_gcs(&c.pair, p.values));
        hxtest::expect_cap(g.get(), kA, 0.3, lat, radius_of(v, lat), v.step, what);
        // The figure is recognised by address, which works because each case holds a reference to
        // the pair and not a copy.
        if (&c.pair == &kSphere && &v != &kAeqd) {
          horizon_ptr b(v.base.horizon_gcs(&c.pair, p.values));
          ASSERT_TRUE(b && b->npts == g->npts) << what;
          EXPECT_TRUE(hxtest::same_bits(b->points, g->points, g->npts)) << what;
        }
        // horizon_pcs may write into the array it is given, as the authalic case below shows, so
        // the expected outline is built from a copy taken before the call.
        const slot_array before = p;
        horizon_ptr h(v.hzn.horizon_pcs(&c.pair, p.values));
        hxtest::expect_projected_cap(h.get(), v.prj, c.pair, before.values, kA, 0.3, lat,
                                     radius_of(v, lat), v.step, what);
      }
    }
  }
}

// Type 3 on an ellipsoid (2.9995 reads as 3): the cap is centred on the
// authalic latitude and its points are geodetic again; the projected
// outline, drawn about the authalic centre, goes to the forward with the
// authalic centre, type 0 and the authalic sphere.
TEST(AzimuthalAuxiliaryHorizon, AuthalicCase) {
  const double e2 = kWgs.e2, ra = qv_auth_r(kA, e2);
  for (const variant &v : kVariants) {
    for (const double type : {3.0, 2.9995}) {
      const double lat0 = 45 * kDegree, beta0 = qv_phi_to_beta(e2, lat0);
      slot_array p = centred(v, lat0, type);
      horizon_ptr g(v.hzn.horizon_gcs(&kWgs, p.values));
      hxtest::check_horizon(g.get(), true, 1, v.name);
      // The expected outline is a circle on a sphere about the authalic latitude. Turning each
      // latitude back with qv_beta_to_phi must give the geodetic points.
      horizon_ptr want(qv_horizon_gcs_circle_setup(kA, 0, 0.3, beta0, radius_of(v, beta0), v.step));
      ASSERT_TRUE(want && want->npts == g->npts) << v.name;
      for (int j = 0; j < g->npts; ++j) {
        // Longitudes are not converted and so must agree to the last bit; latitudes pass through
        // the conversion and get a small tolerance.
        EXPECT_EQ(g->points[j][0], want->points[j][0]) << v.name << " " << j;
        EXPECT_NEAR(g->points[j][1], qv_beta_to_phi(e2, want->points[j][1]), 1e-14) << v.name;
      }

      // What the forward should receive: the authalic latitude in place of the geodetic one and
      // type 0, since the sphere passed with it already has the authalic radius. Type 3 left in
      // place would ask for the conversion a second time.
      slot_array seen = p;
      seen.values[v.lat_slot] = beta0;
      seen.values[12] = 0;
      const qv_spheroid_pair authalic_sphere{ra, 0};
      slot_array q = p;
      horizon_ptr h(v.hzn.horizon_pcs(&kWgs, q.values));
      hxtest::expect_projected_cap(h.get(), v.prj, authalic_sphere, seen.values, kA, 0.3, beta0,
                                   radius_of(v, beta0), v.step, v.name);
      // The changed centre and type stay in the caller's array after the call, so a caller that
      // needs the original parameters has to keep a copy.
      EXPECT_EQ(q.values[v.lat_slot], beta0) << v.name << ": the forward's centre";
      EXPECT_EQ(q.values[12], 0) << v.name;
    }
  }
}

// The orthographic variant's projected cap takes the near-equator rule too.
TEST(AzimuthalAuxiliaryHorizon, OrthographicProjectedRadius) {
  // The latitude lies inside the half-degree band, so the expected radius is pi/2 less 0.25
  // degrees less 6e-5. The value is written out here and does not depend on radius_of.
  slot_array p = centred(kOrtho, 0.25 * kDegree, 0);
  horizon_ptr h(kOrtho.hzn.horizon_pcs(&kSphere, p.values));
  hxtest::expect_projected_cap(h.get(), kOrtho.prj, kSphere, p.values, kA, 0.3, 0.25 * kDegree,
                               1.5663730036649108, 0.1, "orthographic");
}

// Within 2e-7 of a pole (on the authalic sphere in the authalic case).
TEST(AzimuthalAuxiliaryHorizon, PolarAspects) {
  const double e2 = kWgs.e2;
  // Only the equidistant and Lambert variants are taken through the polar aspects here.
  for (const variant *v : {&kVariants[3], &kVariants[4]}) {
    for (const double type : {0.0, 3.0}) {
      slot_array p = centred(*v, M_PI / 2, type);
      horizon_ptr g(v->hzn.horizon_gcs(&kWgs, p.values));
      hxtest::check_horizon(g.get(), true, 1, v->name);
      // At a pole the horizon is an envelope given by two corners. Longitude runs over two full
      // turns, from -2 pi to 2 pi, and latitude from 2e-7 short of the opposite pole up to the
      // pole itself.
      EXPECT_EQ(g->kind, QV_HORIZON_ENVELOPE);
      EXPECT_EQ(g->points[0][0], -6.283185507179586);
      EXPECT_EQ(g->points[1][0], 6.283185507179586);
      if (type == 0) {
        EXPECT_EQ(g->points[0][1], -1.5707961267948967);
        EXPECT_EQ(g->points[1][1], M_PI / 2);
      } else {
        // The authalic latitude of pi/2 - 2e-7 and back.
        const double back = qv_beta_to_phi(e2, qv_phi_to_beta(e2, M_PI / 2 - 2e-7));
        EXPECT_NEAR(g->points[0][1], -back, 1e-13);
        EXPECT_NEAR(g->points[1][1], M_PI / 2, 1e-13);
      }
      // The southern aspect mirrors the northern one: the full pole is now the lower corner and
      // the 2e-7 gap is at the top. The looser tolerance there covers both types, though the
      // authalic gap is not exactly 2e-7 after the conversion.
      slot_array south = centred(*v, -M_PI / 2, type);
      horizon_ptr s(v->hzn.horizon_gcs(&kWgs, south.values));
      ASSERT_NE(s, nullptr);
      EXPECT_NEAR(s->points[0][1], -M_PI / 2, 1e-13);
      EXPECT_NEAR(s->points[1][1], M_PI / 2 - 2e-7, 1e-12);

      horizon_ptr h(v->hzn.horizon_pcs(&kWgs, p.values));
      hxtest::check_horizon(h.get(), false, 1, v->name);
      // The projected outline is still a ring of points: 360 divided by the step of 0.25 is 1440,
      // and one more point makes 1441.
      EXPECT_EQ(h->npts, 1441);
    }
  }
}

// Type 3 is passed on purpose: the records must match the base member's byte for byte even in the
// authalic case. Both structures start zeroed, so that fields neither call sets compare equal.
TEST(AzimuthalAuxiliaryHorizon, RecordsAreTheBaseMembers) {
  for (const variant &v : kVariants) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs}) {
      for (const double lat : {0.0, 45 * kDegree, -60 * kDegree, M_PI / 2}) {
        slot_array p = centred(v, lat, 3);
        qv_pcsinfo mine{}, base{};
        EXPECT_EQ(v.hzn.info(&mine, nullptr, &pair, kDegree, p.values), 0);
        EXPECT_EQ(v.base.info(&base, nullptr, &pair, kDegree, p.values), 0);
        EXPECT_EQ(std::memcmp(&mine, &base, sizeof mine), 0) << v.name;
      }
    }
    qv_parameter *slots[16] = {};
    qv_parameter *base_slots[16] = {};
    const int n = v.hzn.dflts(slots), nb = v.base.dflts(base_slots);
    // The sphere type in slot 12 is the single addition to the base defaults; every other slot
    // must be filled or empty in both.
    EXPECT_EQ(n, nb + 1) << v.name;
    EXPECT_NE(slots[12], nullptr) << v.name;
    for (int k = 0; k < 16; ++k) {
      if (k != 12) {
        EXPECT_EQ(slots[k] != nullptr, base_slots[k] != nullptr) << v.name << k;
      }
      // The parameter objects belong to the caller once dflts returns. Empty slots are passed to
      // the release as well.
      qv_parameter_del(slots[k]);
      qv_parameter_del(base_slots[k]);
    }
  }
}

TEST(AzimuthalAuxiliaryHorizon, Extents) {
  const double R = 6371000;
  struct Case {
    const char *projection;
    double axis, inverse_flattening, fe, fn, type, half;
  };
  const double a = kA, f = 1 / 298.257223563;
  const double ra = qv_auth_r(a, f * (2 - f));
  // Each extent is a square of half-width half about the false origin. On the sphere that is pi R
  // for the equidistant variant and 2 R, or 12742000, for Lambert. On the ellipsoid type 0.9999
  // keeps the major axis, while type 1 takes the minor axis a (1 - f). Lambert uses twice the
  // authalic radius for types 2 and 3 alike.
  const Case cases[] = {
      {"Azimuthal_Equidistant_Auxiliary_Sphere", R, 0, 0, 0, 0, 20015086.79602057},
      {"Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", R, 0, 0, 0, 0, 12742000},
      {"Azimuthal_Equidistant_Auxiliary_Sphere", a, 298.257223563, 500, -200, 0.9999, a * M_PI},
      {"Azimuthal_Equidistant_Auxiliary_Sphere", a, 298.257223563, 0, 0, 1, a * (1 - f) * M_PI},
      {"Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", a, 298.257223563, 0, 0, 2, ra * 2},
      {"Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", a, 298.257223563, 0, 0, 3, ra * 2},
  };
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(hxtest::pcs_text(
        c.projection, c.axis, c.inverse_flattening,
        {{"False_Easting", c.fe}, {"False_Northing", c.fn}, {"Central_Meridian", 10},
         {"Latitude_Of_Origin", 30}, {"Auxiliary_Sphere_Type", c.type}}));
    ASSERT_NE(cs, nullptr) << c.projection;
    // A match at position 0 is a prefix test, which separates the two projections of the table.
    const qv_hzn_vector &v = std::string(c.projection).find("Lambert") == 0
                                 ? qv_hzn_lambert_azimuthal_eqarea_auxs_vector
                                 : qv_hzn_azimuthal_equidistant_auxs_vector;
    double min[2], max[2];
    ASSERT_EQ(v.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
    EXPECT_NEAR(min[0], c.fe - c.half, 1e-6) << c.projection << " " << c.type;
    EXPECT_NEAR(max[0], c.fe + c.half, 1e-6) << c.projection;
    EXPECT_NEAR(min[1], c.fn - c.half, 1e-6) << c.projection;
    EXPECT_NEAR(max[1], c.fn + c.half, 1e-6) << c.projection;
  }
  double min[2], max[2];
  // Without a projected system there is no extent, and the answer is 0.
  EXPECT_EQ(qv_hzn_azimuthal_equidistant_auxs_vector.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(qv_hzn_lambert_azimuthal_eqarea_auxs_vector.pcsminmax(nullptr, min, max), 0);

  // Stereographic, scale factor 1: the cap's points 135 degrees west and
  // east and beyond the poles at 45 degrees, about (0, 0).
  {
    const auto cs = hxtest::read_cs(hxtest::pcs_text(
        "Stereographic_Auxiliary_Sphere", R, 0,
        {{"False_Easting", 100}, {"False_Northing", 0}, {"Central_Meridian", 50},
         {"Scale_Factor", 1}, {"Latitude_Of_Origin", 20}, {"Auxiliary_Sphere_Type", 0}}));
    ASSERT_NE(cs, nullptr);
    ASSERT_EQ(qv_hzn_stereographic_auxs_vector.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
    // Going 135 degrees north from (0, 0) crosses the pole after 90 and comes down 45 degrees on
    // the far side, at longitude pi and latitude 45; the southern point mirrors it.
    double pts[4][2] = {{-135 * kDegree, 0}, {M_PI, 45 * kDegree}, {135 * kDegree, 0},
                        {M_PI, -45 * kDegree}};
    slot_array p{{5, 1}};
    const qv_spheroid_pair sphere{R, 0};
    // The forward replaces the points in place and gets no false easting, so the 100 is added in
    // the comparison. The latitude of origin 20 does not enter, since the extent is that of a cap
    // about the equator.
    ASSERT_EQ(qv_prj_stereographic_auxs_vector.fwd(&sphere, p.values, 4, pts, nullptr, nullptr), 4);
    double wmin[2], wmax[2];
    qv_xyminmax_from_coordarray(pts, 4, wmin, wmax);
    EXPECT_NEAR(min[0], wmin[0] + 100, 1e-6);
    EXPECT_NEAR(max[0], wmax[0] + 100, 1e-6);
    EXPECT_NEAR(min[1], wmin[1], 1e-6);
    EXPECT_NEAR(max[1], wmax[1], 1e-6);
  }
  // Gnomonic, type 3 on the ellipsoid: north and south to the latitude
  // whose authalic latitude is 75 degrees; orthographic: the base extent.
  {
    const auto cs = hxtest::read_cs(hxtest::pcs_text(
        "Gnomonic_Auxiliary_Sphere", a, 298.257223563,
        {{"False_Easting", 0}, {"False_Northing", 0}, {"Longitude_Of_Center", 50},
         {"Latitude_Of_Center", 20}, {"Auxiliary_Sphere_Type", 3}}));
    ASSERT_NE(cs, nullptr);
    ASSERT_EQ(qv_hzn_gnomonic_auxs_vector.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
    const double e2 = f * (2 - f);
    // Only the northern point needs its latitude converted; the eastern one lies on the equator,
    // where geodetic and authalic latitude are both 0. After the forward call the same array holds
    // x and y.
    double pts[2][2] = {{0, qv_beta_to_phi(e2, 75 * kDegree)}, {75 * kDegree, 0}};
    slot_array p{{12, 3}};
    ASSERT_EQ(qv_prj_gnomonic_auxs_vector.fwd(&kWgs, p.values, 2, pts, nullptr, nullptr), 2);
    EXPECT_NEAR(max[1], pts[0][1], 1e-6);
    EXPECT_NEAR(max[0], pts[1][0], 1e-6);
  }
  {
    const auto cs = hxtest::read_cs(hxtest::pcs_text(
        "Orthographic_Auxiliary_Sphere", R, 0,
        {{"False_Easting", 0}, {"False_Northing", 0}, {"Longitude_Of_Center", 50},
         {"Latitude_Of_Center", 20}, {"Auxiliary_Sphere_Type", 0}}));
    ASSERT_NE(cs, nullptr);
    ASSERT_EQ(qv_hzn_orthographic_auxs_vector.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
    // The extent is the full radius and not that of the cap: an edge 6e-5 short of a right angle
    // would fall about 0.011 below R, far outside the tolerance.
    EXPECT_NEAR(max[0], R, 1e-6);
    EXPECT_NEAR(min[1], -R, 1e-6);
  }
}

}  // namespace
