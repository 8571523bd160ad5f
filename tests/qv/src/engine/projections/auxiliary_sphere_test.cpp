// The auxiliary-sphere variants against their bases and against the
// closed forms of the authalic radius and latitude written out here:
// slot 12's decoding, the radius of each type, the block each constants
// routine builds, type 3's conversions of the points and of the latitude
// parameter, and the calls that cannot build their own block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "projection_test_support.h"
#include "qv/src/engine/projections/auxiliary_sphere_latitude.h"
#include "qv_constants.h"
#include "qv_memory_count.hpp"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::kDegree;
using hxtest::kWgs84Pair;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kSlotType = 12;

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;
using parm_array = std::array<double, QV_PARM_SLOTS>;

// The authalic latitude and radius by their closed forms.
double q_of(double e2, double phi) {
  const double e = std::sqrt(e2), s = std::sin(phi);
  return (1 - e2) * (s / (1 - e2 * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e));
}
double authalic_latitude(double e2, double phi) {
  // A pole is its own authalic latitude; the quotient's rounding would move
  // the south pole's by 1.5e-8 rad through the arcsine.
  if (std::fabs(phi) == M_PI / 2) return phi;
  return std::asin(q_of(e2, phi) / q_of(e2, M_PI / 2));
}
double authalic_radius(double a, double e2) { return a * std::sqrt(q_of(e2, M_PI / 2) / 2); }

parm_array parms_with(std::initializer_list<std::pair<int, double>> slots) {
  parm_array p{};
  p[5] = 1.0;
  for (const auto &[slot, value] : slots) p[slot] = value;
  return p;
}

struct block {
  constants_ptr k;
  int count;
  const double *d() const { return qv_constants_dvals(k.get()); }
  const int *i() const { return qv_constants_ivals(k.get()); }
};
block build(const qv_prj_vector &v, const qv_spheroid_pair &pair, parm_array p) {
  block b{constants_ptr(qv_constants_new()), 0};
  b.count = v.constants(b.k.get(), &pair, p.data());
  return b;
}

// The radius of the Mercator variant's sphere, read from its block (R cos 0).
double mercator_radius(const qv_spheroid_pair &pair, double type) {
  const block b = build(qv_prj_mercator_auxs_vector, pair, parms_with({{kSlotType, type}}));
  EXPECT_GT(b.count, 1);
  return b.count > 1 ? b.d()[1] : kNaN;
}

TEST(AuxiliarySphere, RadiusOfEachTypeOnWgs84) {
  const double a = kWgs84Pair.a, e2 = kWgs84Pair.e2;
  // The figures the closed forms give in double precision.
  EXPECT_NEAR(6356752.314245179, a * std::sqrt(1 - e2), 1e-8);
  EXPECT_NEAR(6371007.180918476, authalic_radius(a, e2), 1e-8);
  EXPECT_EQ(mercator_radius(kWgs84Pair, 0), a);
  EXPECT_NEAR(mercator_radius(kWgs84Pair, 1), 6356752.314245179, 1e-8);
  EXPECT_NEAR(mercator_radius(kWgs84Pair, 2), 6371007.180918476, 1e-8);
  EXPECT_NEAR(mercator_radius(kWgs84Pair, 3), 6371007.180918476, 1e-8);
}

TEST(AuxiliarySphere, TypeIsValuePlusAThousandthTruncated) {
  const double rq = mercator_radius(kWgs84Pair, 3), a = kWgs84Pair.a;
  struct decoded {
    double value, radius;
    int count;  // the Mercator variant's block: 20 with the authalic series
  };
  const decoded cases[] = {{2.9995, rq, 20}, {3.5, rq, 20},     {0.9989, a, 2},  {-0.5, a, 2},
                           {4, a, 2},        {-2, a, 2},        {kNaN, a, 2},    {1e300, a, 2},
                           {-1e300, a, 2},   {2147483650.0, a, 2}, {2.0, rq, 2}, {1.0, mercator_radius(kWgs84Pair, 1), 2}};
  for (const decoded &c : cases) {
    const block b = build(qv_prj_mercator_auxs_vector, kWgs84Pair, parms_with({{kSlotType, c.value}}));
    EXPECT_EQ(b.count, c.count) << c.value;
    EXPECT_EQ(b.d()[1], c.radius) << c.value;
  }
}

// Every variant with a setting of its base's parameters.
struct variant_case {
  const qv_prj_vector &variant, &base;
  parm_array parms;
  int base_doubles;
};
const variant_case kVariants[] = {
    {qv_prj_equidistant_cylindrical_auxs_vector, qv_prj_equidistant_cylindrical_vector,
     parms_with({{2, 10 * kDegree}, {3, 30 * kDegree}}), 0},
    {qv_prj_miller_cylindrical_auxs_vector, qv_prj_miller_cylindrical_vector,
     parms_with({{2, 10 * kDegree}}), 0},
    {qv_prj_mercator_auxs_vector, qv_prj_mercator_vector,
     parms_with({{2, 10 * kDegree}, {3, 30 * kDegree}}), 2},
    {qv_prj_mollweide_auxs_vector, qv_prj_mollweide_vector, parms_with({{2, 10 * kDegree}}), 2},
    {qv_prj_eckert_vi_auxs_vector, qv_prj_eckert_vi_vector, parms_with({{2, 10 * kDegree}}), 0},
    {qv_prj_eckert_iv_auxs_vector, qv_prj_eckert_iv_vector, parms_with({{2, 10 * kDegree}}), 0},
    {qv_prj_stereographic_auxs_vector, qv_prj_stereographic_vector,
     parms_with({{2, 10 * kDegree}, {5, 0.9999}, {6, 40 * kDegree}}), 3},
    {qv_prj_van_der_grinten_i_auxs_vector, qv_prj_van_der_grinten_i_vector,
     parms_with({{2, 10 * kDegree}}), 0},
    {qv_prj_azimuthal_equidistant_auxs_vector, qv_prj_azimuthal_equidistant_vector,
     parms_with({{2, 10 * kDegree}, {6, 40 * kDegree}}), 2},
    {qv_prj_lambert_azimuthal_eqarea_auxs_vector, qv_prj_lambert_azimuthal_eqarea_vector,
     parms_with({{2, 10 * kDegree}, {6, 40 * kDegree}}), 3},
    {qv_prj_orthographic_auxs_vector, qv_prj_orthographic_vector,
     parms_with({{10, 10 * kDegree}, {11, 40 * kDegree}}), 2},
    {qv_prj_gnomonic_auxs_vector, qv_prj_gnomonic_vector,
     parms_with({{10, 10 * kDegree}, {11, 40 * kDegree}}), 2},
    // The polar aspects of the bases whose type-3 forward converts the
    // points itself.
    {qv_prj_stereographic_auxs_vector, qv_prj_stereographic_vector,
     parms_with({{2, 10 * kDegree}, {5, 0.9999}, {6, 90 * kDegree}}), 3},
    {qv_prj_stereographic_auxs_vector, qv_prj_stereographic_vector,
     parms_with({{2, 10 * kDegree}, {5, 0.9999}, {6, -90 * kDegree}}), 3},
    {qv_prj_lambert_azimuthal_eqarea_auxs_vector, qv_prj_lambert_azimuthal_eqarea_vector,
     parms_with({{2, 10 * kDegree}, {6, 90 * kDegree}}), 3},
};

std::vector<std::array<double, 2>> near_centre() {
  std::vector<std::array<double, 2>> xy;
  for (double dlon : {-30.0, 0.0, 25.0})
    for (double lat : {10.0, 40.0, 65.0}) xy.push_back({(10 + dlon) * kDegree, lat * kDegree});
  return xy;
}
auto *as_xy(std::vector<std::array<double, 2>> &p) {
  return reinterpret_cast<double(*)[2]>(p.data());
}

TEST(AuxiliarySphere, OnASphereEveryTypeIsTheBase) {
  const qv_spheroid_pair below{6378137.0, 0x1p-49};
  for (const variant_case &c : kVariants) {
    for (double type : {0.0, 1.0, 2.0, 3.0}) {
      parm_array p = c.parms, q = c.parms;
      p[kSlotType] = q[kSlotType] = type;
      auto ours = near_centre(), theirs = near_centre();
      const int n = static_cast<int>(ours.size());
      EXPECT_EQ(c.variant.fwd(&below, p.data(), n, as_xy(ours), nullptr, nullptr),
                c.base.fwd(&below, q.data(), n, as_xy(theirs), nullptr, nullptr));
      EXPECT_TRUE(hxtest::same_bits(as_xy(ours), as_xy(theirs), n)) << c.variant.name << type;
      c.variant.inv(&below, p.data(), n, as_xy(ours), nullptr, nullptr);
      c.base.inv(&below, q.data(), n, as_xy(theirs), nullptr, nullptr);
      EXPECT_TRUE(hxtest::same_bits(as_xy(ours), as_xy(theirs), n)) << c.variant.name << type;
      EXPECT_EQ(p, q) << c.variant.name;

      // Group A keeps no block; B and C keep the base's own sphere block.
      const block ours_block = build(c.variant, below, p);
      if (c.base_doubles == 0) {
        EXPECT_EQ(ours_block.count, 0) << c.variant.name;
        continue;
      }
      const block base_block = build(c.base, {below.a, 0.0}, q);
      ASSERT_EQ(ours_block.count, c.base_doubles) << c.variant.name;
      ASSERT_EQ(base_block.count, c.base_doubles) << c.variant.name;
      for (int i = 0; i < c.base_doubles; ++i) EXPECT_EQ(ours_block.d()[i], base_block.d()[i]);
      EXPECT_EQ(ours_block.i()[0], 2);
      EXPECT_EQ(ours_block.i()[1], c.base_doubles);
    }
  }
}

// Types 0 to 2 are the base on {R, 0} bit for bit; type 3 is the base on
// {Rq, 0} fed authalic latitudes (here by the closed form) and its
// latitude parameter's authalic latitude.
TEST(AuxiliarySphere, EachTypeIsItsBaseOnItsSphere) {
  const double a = kWgs84Pair.a, e2 = kWgs84Pair.e2;
  const double radii[] = {a, a * std::sqrt(1 - e2), authalic_radius(a, e2),
                          authalic_radius(a, e2)};
  const int latitude_slots[] = {3, -1, 3, -1, -1, -1, 6, -1, 6, 6, 11, 11, 6, 6, 6};
  int row = 0;
  for (const variant_case &c : kVariants) {
    const int slot = latitude_slots[row++];
    for (int type = 0; type <= 3; ++type) {
      parm_array p = c.parms, q = c.parms;
      p[kSlotType] = type;
      auto ours = near_centre(), theirs = near_centre();
      const int n = static_cast<int>(ours.size());
      if (type == 3) {
        for (auto &point : theirs) point[1] = authalic_latitude(e2, point[1]);
        if (slot >= 0) q[slot] = authalic_latitude(e2, q[slot]);
      }
      // The radius up to its last bits: the base runs on the variant's own.
      const qv_spheroid_pair sphere{type == 0 ? a : radii[type], 0.0};
      EXPECT_EQ(c.variant.fwd(&kWgs84Pair, p.data(), n, as_xy(ours), nullptr, nullptr), n);
      EXPECT_EQ(c.base.fwd(&sphere, q.data(), n, as_xy(theirs), nullptr, nullptr), n);
      // Or a few units in the last place of the far images of a polar
      // aspect's opposite hemisphere.
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k)
          EXPECT_NEAR(ours[i][k], theirs[i][k], std::max(1e-8, 4e-15 * std::fabs(theirs[i][k])))
              << c.variant.name << " type " << type << " origin " << c.parms[6];
      if (slot >= 0) {
        EXPECT_NEAR(p[slot], q[slot], 1e-15) << c.variant.name;
      }
      // And back to the geodetic latitudes, on a fresh parameter array: the
      // one a type-3 call used holds an authalic latitude now.
      parm_array fresh = c.parms;
      fresh[kSlotType] = type;
      EXPECT_EQ(c.variant.inv(&kWgs84Pair, fresh.data(), n, as_xy(ours), nullptr, nullptr), n);
      const auto start = near_centre();
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(ours[i][0], start[i][0], 1e-13) << c.variant.name << " type " << type;
        EXPECT_NEAR(ours[i][1], start[i][1], 1e-13) << c.variant.name << " type " << type;
      }
    }
  }
}

// Every 1/perDegree degree from pole to pole, then each gap off either pole.
std::vector<double> poleToPole(int perDegree, std::initializer_list<double> gaps) {
  std::vector<double> latitudes;
  for (int i = -90 * perDegree; i <= 90 * perDegree; ++i) latitudes.push_back(i * kDegree / perDegree);
  for (double gap : gaps) {
    latitudes.push_back(M_PI / 2 - gap);
    latitudes.push_back(-M_PI / 2 + gap);
  }
  return latitudes;
}

// Type 3's latitudes are the library's authalic conversions to rounding,
// both ways, at every 0.01 degree and next to the poles: the equidistant
// cylindrical base on the equator makes y = Rq beta.
TEST(AuxiliarySphere, TypeThreeLatitudesAreTheLibrarys) {
  const double e2 = kWgs84Pair.e2;
  double series[18];
  qv_beta_authalic_constants(e2, series, 0);
  const std::vector<double> latitudes = poleToPole(100, {1e-9, 1e-12, 1e-15});
  const int n = static_cast<int>(latitudes.size());
  std::vector<std::array<double, 2>> xy(n);
  for (int i = 0; i < n; ++i) xy[i] = {0.0, latitudes[i]};
  const parm_array p = parms_with({{kSlotType, 3}});
  const block b = build(qv_prj_equidistant_cylindrical_auxs_vector, kWgs84Pair, p);
  parm_array q = p;
  ASSERT_EQ(qv_prj_equidistant_cylindrical_auxs_vector.fwd(&kWgs84Pair, q.data(), n, as_xy(xy),
                                                           b.i(), b.d()),
            n);
  const double rq = qv_auth_r(kWgs84Pair.a, e2);
  int misses = 0;
  for (int i = 0; i < n; ++i) {
    const double beta = qv_phi_to_beta_wconst(e2, latitudes[i], series);
    misses += !(std::fabs(xy[i][1] / rq - beta) <= 4.5e-16 * std::fabs(beta));
    xy[i] = {0.0, rq * beta};
  }
  EXPECT_EQ(misses, 0);
  q = p;
  ASSERT_EQ(qv_prj_equidistant_cylindrical_auxs_vector.inv(&kWgs84Pair, q.data(), n, as_xy(xy),
                                                           b.i(), b.d()),
            n);
  misses = 0;
  for (int i = 0; i < n; ++i) {
    const double beta = qv_phi_to_beta_wconst(e2, latitudes[i], series);
    const double phi = qv_beta_to_phi_wconst(e2, rq * beta / rq, series);
    misses += !(std::fabs(xy[i][1] - phi) <= 4.5e-16 * std::fabs(phi));
  }
  EXPECT_EQ(misses, 0);
}

// The forwards that take the authalic latitude with its sine and cosine get
// the library's latitude, and a sine and cosine within 1.5 units of the
// last place of those of phi + delta (the C library's of the rounded beta
// are within 1.5 and, next to the poles, 8), at every 0.001 degree and
// next to the poles, in and beyond the series' reach.
TEST(AuxiliarySphere, TypeThreeSineAndCosineOfTheLatitude) {
  const double e2 = kWgs84Pair.e2;
  double series[18];
  qv_beta_authalic_constants(e2, series, 0);
  const std::vector<double> latitudes = poleToPole(1000, {1e-6, 1e-9, 1e-12, 1e-15});
  const auto ulp = [](long double x) {
    const double d = std::fabs(static_cast<double>(x));
    return static_cast<long double>(d == 0.0 ? 0x1p-1074 : std::nextafter(d, 2.0 * d) - d);
  };
  int misses = 0;
  for (double phi : latitudes) {
    const qv::prj::auxs::authalic_latitude b = qv::prj::auxs::authalic_of(e2, series, phi);
    const double beta = qv_phi_to_beta_wconst(e2, phi, series);
    // Beyond the series' reach the library's beta itself.
    const long double exact = std::fabs(phi) < qv::prj::kInsidePoles
                                  ? phi + static_cast<long double>(qv::prj::harmonic_series(
                                              std::sin(phi), std::cos(phi), series))
                                  : beta;
    const long double sin_exact = std::sin(exact), cos_exact = std::cos(exact);
    // 2e-19 is long double's rounding of exact next to the poles.
    const bool ok = std::fabs(b.beta - beta) <= 4.5e-16 * std::fabs(beta) &&
                    std::fabs(b.sin - sin_exact) <= 1.5L * ulp(sin_exact) + 2e-19L &&
                    std::fabs(b.cos - cos_exact) <= 1.5L * ulp(cos_exact) + 2e-19L;
    if (!ok && misses++ < 5)
      ADD_FAILURE() << "phi " << phi << ": beta " << b.beta - beta << " sin "
                    << static_cast<double>((b.sin - sin_exact) / ulp(sin_exact)) << " ulp, cos "
                    << static_cast<double>((b.cos - cos_exact) / ulp(cos_exact)) << " ulp";
  }
  EXPECT_EQ(misses, 0);
}

TEST(AuxiliarySphere, MercatorTypeThreeBlockAndImage) {
  const double e2 = kWgs84Pair.e2, rq = authalic_radius(kWgs84Pair.a, e2);
  const parm_array p = parms_with({{kSlotType, 3}});
  const block b = build(qv_prj_mercator_auxs_vector, kWgs84Pair, p);
  ASSERT_EQ(b.count, 20);
  EXPECT_EQ(b.i()[0], 2);
  EXPECT_EQ(b.i()[1], 20);
  EXPECT_EQ(b.d()[0], 1.0);
  EXPECT_NEAR(b.d()[1], rq, 1e-8);
  double series[18];
  qv_beta_authalic_constants(e2, series, 0);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(b.d()[2 + i], series[i]) << i;

  for (double lat : {-80.0, -33.0, 0.0, 12.5, 60.0, 85.0}) {
    parm_array q = p;
    double xy[1][2] = {{0.0, lat * kDegree}};
    ASSERT_EQ(qv_prj_mercator_auxs_vector.fwd(&kWgs84Pair, q.data(), 1, xy, b.i(), b.d()), 1);
    const double beta = authalic_latitude(e2, lat * kDegree);
    // The series holds beta to 2e-15 rad, which the stretch 1 / cos beta
    // of the poles makes 1e-14 of y.
    const double y = rq * std::log(std::tan(M_PI / 4 + beta / 2));
    EXPECT_NEAR(xy[0][1], y, std::max(2e-8, 1e-14 * std::fabs(y))) << lat;
  }
}

// The base answers 0 and, as every routine answering 0, leaves the points
// as it got them: the authalic latitudes, which go back to the caller's to
// the conversions' accuracy.
TEST(AuxiliarySphere, GnomonicTypeThreeWithNoPointInSight) {
  parm_array p = parms_with({{10, 0.0}, {11, 40 * kDegree}, {kSlotType, 3}});
  const double start[3][2] = {
      {M_PI, 0.0}, {170 * kDegree, -30 * kDegree}, {-100 * kDegree, -20 * kDegree}};
  double xy[3][2];
  std::memcpy(xy, start, sizeof xy);
  EXPECT_EQ(qv_prj_gnomonic_auxs_vector.fwd(&kWgs84Pair, p.data(), 3, xy, nullptr, nullptr), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(xy[i][0], start[i][0]);
    EXPECT_NEAR(xy[i][1], start[i][1], 1e-15);
  }
}

TEST(AuxiliarySphere, StereographicLatitudeSlotAfterTheCall) {
  const double phi0 = 52 * kDegree, e2 = kWgs84Pair.e2;
  for (double type : {2.0, 3.0}) {
    parm_array p = parms_with({{2, 10 * kDegree}, {5, 0.9999}, {6, phi0}, {kSlotType, type}});
    double xy[1][2] = {{11 * kDegree, 50 * kDegree}};
    ASSERT_EQ(qv_prj_stereographic_auxs_vector.fwd(&kWgs84Pair, p.data(), 1, xy, nullptr, nullptr),
              1);
    if (type == 3.0)
      EXPECT_NEAR(p[6], authalic_latitude(e2, phi0), 1e-15);
    else
      EXPECT_EQ(p[6], phi0);
  }
}

// The block a call builds for itself converts the latitude parameter on a
// copy: the centre is converted once, as with a block handed in.
TEST(AuxiliarySphere, OwnBlockConvertsTheCentreOnce) {
  for (const qv_prj_vector *v : {&qv_prj_stereographic_auxs_vector,
                                 &qv_prj_lambert_azimuthal_eqarea_auxs_vector,
                                 &qv_prj_orthographic_auxs_vector, &qv_prj_mercator_auxs_vector}) {
    const parm_array p = parms_with(
        {{2, 10 * kDegree}, {3, 45 * kDegree}, {6, 45 * kDegree}, {10, 10 * kDegree},
         {11, 45 * kDegree}, {kSlotType, 3}});
    const block b = build(*v, kWgs84Pair, p);
    parm_array with = p, without = p;
    auto given = near_centre(), own = near_centre();
    const int n = static_cast<int>(given.size());
    EXPECT_EQ(v->fwd(&kWgs84Pair, with.data(), n, as_xy(given), b.i(), b.d()), n);
    EXPECT_EQ(v->fwd(&kWgs84Pair, without.data(), n, as_xy(own), nullptr, nullptr), n);
    EXPECT_TRUE(hxtest::same_bits(as_xy(given), as_xy(own), n)) << v->name;
    EXPECT_EQ(with, without) << v->name;
  }
}

TEST(AuxiliarySphere, WebMercatorThroughTheDriver) {
  const char *text =
      "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",GEOGCS[\"GCS_WGS_1984\",DATUM["
      "\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator_Auxiliary_Sphere\"],"
      "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER["
      "\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER["
      "\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";
  hxtest::coordsys_ptr cs = hxtest::read_cs(text);
  ASSERT_NE(cs, nullptr);
  double xy[1][2] = {{-(100 + 20.0 / 60), 24 + 22.0 / 60 + 54.433 / 3600}};
  ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], -11169055.576, 1e-3);
  EXPECT_NEAR(xy[0][1], 2800000.003, 1e-3);
  ASSERT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], -(100 + 20.0 / 60), 1e-12);
  EXPECT_NEAR(xy[0][1], 24 + 22.0 / 60 + 54.433 / 3600, 1e-12);
}

// Needs its own process: the hooks go in before the first allocation. With
// no block and no allocation to be had, every type of every variant
// answers 0 and leaves the points as they came.
TEST(AuxiliarySphereMemory, NoContainerLeavesThePointsUntouched) {
  using hxtest::QvMemoryCount;
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  for (const variant_case &c : kVariants) {
    for (double type : {0.0, 1.0, 2.0, 3.0}) {
      parm_array p = c.parms;
      p[kSlotType] = type;
      const parm_array before_parms = p;
      auto xy = near_centre();
      auto before = xy;
      const int n = static_cast<int>(xy.size());
      for (qv_prj_point_fn fn : {c.variant.fwd, c.variant.inv}) {
        QvMemoryCount::failNth(1);
        const int r = fn(&kWgs84Pair, p.data(), n, as_xy(xy), nullptr, nullptr);
        QvMemoryCount::failNth(0);
        // Group A on types 0 to 2 needs no block and has nothing to fail.
        if (c.base_doubles == 0 && type != 3.0) {
          EXPECT_EQ(r, n) << c.variant.name;
          xy = before;
          continue;
        }
        EXPECT_EQ(r, 0) << c.variant.name << " type " << type;
        EXPECT_TRUE(hxtest::same_bits(as_xy(xy), as_xy(before), n))
            << c.variant.name << " type " << type;
        EXPECT_EQ(p, before_parms) << c.variant.name;
      }
    }
  }
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
