// Lambert_Conformal_Conic: the cone's constants (tangent cone, swapped
// parallels, southern cone), the two delegated settings and the refused one,
// the apex, the antimeridian kept on its side, and Texas South Central and
// Jamaica end to end through the drivers (values from PROJ's cs2cs 9.1.1),
// the latter with only a latitude of origin, as the parameter hook reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_memory_count.hpp"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;
const qv_prj_vector &kLcc = qv_prj_lambert_conformal_conic_vector;

// The false origin is the drivers': it must not move a point.
hxtest::parms::array parms_of(double lambda0, double phi1, double phi2, double phi0,
                              double k0 = 1.0) {
  return hxtest::parms{.false_easting = 1000.0, .false_northing = -2000.0, .lambda0 = lambda0,
                       .phi1 = phi1, .phi2 = phi2, .k0 = k0, .phi0 = phi0}
      .slots();
}

struct block {
  qv_constants *k = qv_constants_new();
  int count;
  block(const qv_spheroid_pair &pair, hxtest::parms::array p) { count = kLcc.constants(k, &pair, p.values); }
  ~block() { qv_constants_del(k); }
  const double *d() const { return qv_constants_dvals(k); }
};

TEST(LambertConformalConic, ConeConstants) {
  const double phi1 = radians(33), phi2 = radians(45), phi0 = radians(23);
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    const int count = pair.e2 == 0 ? 3 : 21;
    block tangent(pair, parms_of(0, phi1, phi1, phi0));
    ASSERT_EQ(tangent.count, count);
    EXPECT_EQ(tangent.d()[0], std::sin(phi1));
    block a(pair, parms_of(0, phi1, phi2, phi0)), b(pair, parms_of(0, phi2, phi1, phi0));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.d()[i], b.d()[i], 1e-14 * std::fabs(a.d()[i])) << i;
    block south(pair, parms_of(0, -phi1, -phi2, -phi0));
    EXPECT_NEAR(south.d()[0], -a.d()[0], 1e-15);
  }
  // n by hand on the sphere: ln(cos 33 / cos 45) / ln(tan(28.5) / tan(22.5)).
  block sphere(kSphere, parms_of(0, phi1, phi2, phi0));
  EXPECT_NEAR(sphere.d()[0],
              std::log(std::cos(phi1) / std::cos(phi2)) /
                  std::log(std::tan(radians(28.5)) / std::tan(radians(22.5))),
              1e-15);
}

// Parallels symmetric about the equator: Mercator true on phi1, scaled by
// k0, less the northing of the latitude of origin.
TEST(LambertConformalConic, SymmetricParallelsAreMercator) {
  const double lambda0 = radians(10), phi0 = radians(12), k0 = 0.98;
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (double phi1 : {0.0, radians(30)}) {
      double xy[2][2] = {{radians(40), radians(50)}, {radians(-100), radians(-70)}};
      double merc[3][2] = {{radians(40), radians(50)}, {radians(-100), radians(-70)}, {lambda0, phi0}};
      auto p = parms_of(lambda0, phi1, -phi1, phi0, k0);
      ASSERT_EQ(kLcc.fwd(&pair, p.values, 2, xy, nullptr, nullptr), 2);
      ASSERT_EQ(qv_prj_mercator_vector.fwd(&pair, p.values, 3, merc, nullptr, nullptr), 3);
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(xy[i][0], k0 * merc[i][0], 1e-8);
        EXPECT_NEAR(xy[i][1], k0 * (merc[i][1] - merc[2][1]), 1e-8);
      }
      ASSERT_EQ(kLcc.inv(&pair, p.values, 2, xy, nullptr, nullptr), 2);
      EXPECT_NEAR(xy[0][1], radians(50), 1e-14);
      EXPECT_NEAR(xy[1][0], radians(-100), 1e-14);
    }
  }
}

// Both parallels at the north pole: Stereographic about it with k0; the
// latitude of origin lies on y = 0, with the block given or not.
TEST(LambertConformalConic, BothParallelsAtAPoleAreStereographic) {
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    auto p = parms_of(radians(-30), M_PI / 2, M_PI / 2, radians(60), 0.97);
    block given(pair, p);
    ASSERT_EQ(given.count, pair.e2 == 0 ? 3 : 25);
    for (const double *dvals : {given.d(), static_cast<const double *>(nullptr)}) {
      double xy[1][2] = {{radians(-30), radians(60)}};
      ASSERT_EQ(kLcc.fwd(&pair, p.values, 1, xy, nullptr, dvals), 1);
      EXPECT_NEAR(xy[0][0], 0.0, 1e-9);
      EXPECT_NEAR(xy[0][1], 0.0, 1e-8);
      ASSERT_EQ(kLcc.inv(&pair, p.values, 1, xy, nullptr, dvals), 1);
      EXPECT_NEAR(xy[0][1], radians(60), 1e-14);
    }
    // With the origin at the pole nothing is shifted: Stereographic itself.
    auto at_pole = parms_of(radians(-30), M_PI / 2, M_PI / 2, M_PI / 2, 0.97);
    double a[1][2] = {{radians(20), radians(70)}}, b[1][2] = {{radians(20), radians(70)}};
    double stereographic[QV_PARM_SLOTS] = {};
    stereographic[2] = radians(-30);
    stereographic[5] = 0.97;
    stereographic[6] = M_PI / 2;
    kLcc.fwd(&pair, at_pole.values, 1, a, nullptr, nullptr);
    qv_prj_stereographic_vector.fwd(&pair, stereographic, 1, b, nullptr, nullptr);
    EXPECT_TRUE(hxtest::same_bits(a, b, 1));
  }
}

TEST(LambertConformalConic, OneParallelAtAPoleIsRefused) {
  auto p = parms_of(0, M_PI / 2, radians(45), radians(60));
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    block refused(pair, p);
    EXPECT_EQ(refused.count, -1);
    EXPECT_EQ(qv_constants_dvals(refused.k), nullptr);
    for (qv_prj_point_fn fn : {kLcc.fwd, kLcc.inv}) {
      double xy[1][2] = {{0.5, 0.5}};
      EXPECT_EQ(fn(&pair, p.values, 1, xy, nullptr, nullptr), 0);
      EXPECT_EQ(xy[0][0], 0.5);
      EXPECT_EQ(xy[0][1], 0.5);
    }
  }
}

// The radius of every parallel from 80 S to 85 N (each 0.001 degree) on
// the central meridian, on WGS 84 and on a figure at the series switch,
// against Snyder's t = tan(pi/4 - phi/2) / ((1 - e sin phi) / (1 + e sin
// phi))^(e/2) and a F t^n in long double on the block's own a F and n:
// within 5 units in the last place of the larger of rho and rho0 (y =
// rho0 - rho and back round twice on it, and exp(-n psi) carries psi's
// rounding times n psi, up to 2 here).
TEST(LambertConformalConic, EllipsoidalRadiiToTheLastDigits) {
  const qv_spheroid_pair switch_figure{6378137.0, 0.0068846};
  for (const qv_spheroid_pair &pair : {kWgs84, switch_figure}) {
    for (double phi1 : {33.0, -20.0}) {
      const double phi2 = phi1 > 0 ? 45.0 : -40.0, phi0 = phi1 > 0 ? 23.0 : -30.0;
      auto p = parms_of(0, radians(phi1), radians(phi2), radians(phi0));
      block k(pair, p);
      const double n = k.d()[0], af = k.d()[1], rho0 = k.d()[2];
      const long double e = std::sqrt(static_cast<long double>(pair.e2));
      double worst = 0;
      for (int i = -80000; i <= 85000; ++i) {
        const double phi_in = radians(i * 1e-3);
        const long double phi = phi_in;
        const long double es = e * std::sin(phi);
        const long double t =
            std::tan(M_PIl / 4 - phi / 2) / std::pow((1 - es) / (1 + es), e / 2);
        const long double rho = af * std::pow(t, static_cast<long double>(n));
        double xy[1][2] = {{0.0, phi_in}};
        ASSERT_EQ(kLcc.fwd(&pair, p.values, 1, xy, nullptr, k.d()), 1);
        const double got = rho0 - xy[0][1];
        // y = rho0 - rho and back: the larger of the two sets the unit.
        const double big = std::max(std::fabs(static_cast<double>(rho)), std::fabs(rho0));
        const double ulp = std::nextafter(big, HUGE_VAL) - big;
        worst = std::max(worst, static_cast<double>(std::fabs(got - rho) / ulp));
      }
      EXPECT_LE(worst, 5.0) << pair.e2 << " " << phi1;
    }
  }
}

TEST(LambertConformalConic, ApexAndPoles) {
  // A flat cone (n about 0.02) as well: there the pole guard alone would
  // leave the pole half way out to the origin's radius.
  struct Parallels {
    double phi1, phi2;
  };
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84})
    for (const Parallels &pp : {Parallels{33, 45}, Parallels{0.5, 2}})
    for (double sign : {1.0, -1.0}) {
      auto p = parms_of(0, sign * radians(pp.phi1), sign * radians(pp.phi2), sign * radians(23),
                        0.9996);
      block b(pair, p);
      const double rho0 = b.d()[2];
      double apex[1][2] = {{0, 0.9996 * rho0}};
      ASSERT_EQ(kLcc.inv(&pair, p.values, 1, apex, nullptr, b.d()), 1);
      EXPECT_EQ(apex[0][1], sign * M_PI / 2);
      // The pole the cone opens towards is the apex itself.
      double pole[1][2] = {{radians(50), sign * M_PI / 2}};
      ASSERT_EQ(kLcc.fwd(&pair, p.values, 1, pole, nullptr, b.d()), 1);
      EXPECT_EQ(pole[0][0], 0.0);
      EXPECT_EQ(pole[0][1], 0.9996 * rho0);
    }
}

// With lambda0 = 0 a point whose theta / n lies beyond pi by less than
// 1e-15 comes back as +pi, not wrapped to the west.
TEST(LambertConformalConic, AntimeridianKeepsItsSide) {
  auto p = parms_of(0, radians(33), radians(45), radians(23));
  block b(kSphere, p);
  const double n = b.d()[0], rho0 = b.d()[2], rho = 0.8 * rho0;
  int tried = 0;
  for (int k = 1; k < 40; ++k) {
    const double theta = n * (M_PI + k * 2e-17);
    double xy[1][2] = {{rho * std::sin(theta), rho0 - rho * std::cos(theta)}};
    const double dl = std::atan2(xy[0][0], rho0 - xy[0][1]) / n;
    if (!(dl > M_PI && dl < M_PI + 1e-15)) continue;
    ++tried;
    ASSERT_EQ(kLcc.inv(&kSphere, p.values, 1, xy, nullptr, b.d()), 1);
    EXPECT_EQ(xy[0][0], M_PI) << k;
  }
  EXPECT_GT(tried, 0);
}

constexpr const char kTexasSouthCentral[] =
    "PROJCS[\"NAD_1927_StatePlane_Texas_South_Central_FIPS_4204\",GEOGCS[\"GCS_North_American_"
    "1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Lambert_"
    "Conformal_Conic\"],PARAMETER[\"False_Easting\",2000000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",-99.0],PARAMETER[\"Standard_Parallel_1\",28.38333333333333],"
    "PARAMETER[\"Standard_Parallel_2\",30.28333333333333],PARAMETER[\"Latitude_Of_Origin\","
    "27.83333333333333],UNIT[\"Foot_US\",0.3048006096012192]]";
constexpr const char kJamaicaNationalGrid[] =
    "PROJCS[\"JAD_1969_Jamaica_National_Grid\",GEOGCS[\"GCS_Jamaica_1969\",DATUM[\"D_Jamaica_"
    "1969\",SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT["
    "\"Degree\",0.0174532925199433]],PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER["
    "\"False_Easting\",250000.0],PARAMETER[\"False_Northing\",150000.0],PARAMETER["
    "\"Central_Meridian\",-77.0],PARAMETER[\"Scale_Factor\",1.0],PARAMETER["
    "\"Latitude_Of_Origin\",18.0],UNIT[\"Meter\",1.0]]";

TEST(LambertConformalConic, StatePlaneAndOneParallelGridsThroughTheDrivers) {
  struct Case {
    const char *text;
    double lon, lat, x, y;
  };
  const double jamaica_lon = -(76 + 56 / 60.0 + 37.26 / 3600), jamaica_lat = 17 + 55 / 60.0 + 55.8 / 3600;
  const Case cases[] = {{kTexasSouthCentral, -96, 28.5, 2963503.913, 254759.801},
                        {kJamaicaNationalGrid, jamaica_lon, jamaica_lat, 255966.582, 142493.511}};
  for (const Case &c : cases) hxtest::expect_through_drivers(c.text, c.lon, c.lat, c.x, c.y, 1e-3);
}

}  // namespace

namespace {

// Needs its own process: the hooks go in before the first allocation. The
// delegated settings run their delegate on a block that the call builds
// once: each allocation failed in turn gives 0 with the points untouched
// and nothing left, and a call given the block allocates nothing.
TEST(ConformalConicsMemory, DelegatedSettingsLeakNothingOnAnyFailure) {
  using hxtest::QvMemoryCount;
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  struct Case {
    const char *what;
    const qv_prj_vector *v;
    hxtest::parms::array p;
  };
  const Case cases[] = {
      {"as Mercator", &kLcc, parms_of(radians(10), radians(30), radians(-30), radians(12), 0.98)},
      {"as Stereographic", &kLcc, parms_of(0, M_PI / 2, M_PI / 2, radians(60), 0.97)},
      {"Ney as Stereographic", &qv_prj_ney_vector,
       parms_of(0, -M_PI / 2, -M_PI / 2, radians(-70), 0.97)}};
  for (const Case &c : cases) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      for (qv_prj_point_fn fn : {c.v->fwd, c.v->inv}) {
        int failures = 0;
        for (long long nth = 1; nth < 100; ++nth) {
          const long long live = QvMemoryCount::live();
          auto p = c.p;
          double xy[2][2] = {{0.1, 0.2}, {-0.3, 0.4}}, before[2][2];
          std::memcpy(before, xy, sizeof xy);
          QvMemoryCount::failNth(nth);
          const int r = fn(&pair, p.values, 2, xy, nullptr, nullptr);
          QvMemoryCount::failNth(0);
          EXPECT_EQ(QvMemoryCount::live(), live) << c.what << ", allocation " << nth;
          if (r > 0) break;
          ++failures;
          EXPECT_EQ(r, 0) << c.what;
          EXPECT_TRUE(hxtest::same_bits(xy, before, 2)) << c.what << ", allocation " << nth;
        }
        EXPECT_GT(failures, 0) << c.what;
      }
      auto p = c.p;
      qv_constants *k = qv_constants_new();
      ASSERT_GT(c.v->constants(k, &pair, p.values), 0) << c.what;
      const long long allocations = QvMemoryCount::allocations();
      double xy[1][2] = {{0.1, 0.2}};
      c.v->fwd(&pair, p.values, 1, xy, nullptr, qv_constants_dvals(k));
      c.v->inv(&pair, p.values, 1, xy, nullptr, qv_constants_dvals(k));
      EXPECT_EQ(QvMemoryCount::allocations(), allocations) << c.what;
      qv_constants_del(k);
    }
  }
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
