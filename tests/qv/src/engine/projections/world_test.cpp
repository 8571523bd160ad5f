// The world projections: their worked values (the closed forms by hand,
// Van der Grinten I from 50-digit evaluations of its formulas), the pole,
// equator and outline rules, the points the Times and Winkel Tripel
// inverses refuse, and Winkel Tripel's grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr double kA = 6378137.0;
constexpr double kPi = M_PI;
const qv_spheroid_pair kSphere{kA, 0.0};
const qv_spheroid_pair kWgs84 = hxtest::kWgs84Pair;

struct parms_of {
  double values[QV_PARM_SLOTS] = {};
  parms_of(std::initializer_list<std::pair<int, double>> slots = {}) {
    values[5] = 1.0;
    for (const auto &[slot, value] : slots) values[slot] = value;
  }
};

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;

int run(const qv_prj_vector &v, bool forward, const qv_spheroid_pair &pair, parms_of p,
        double (*xy)[2], int n = 1, const int *ivals = nullptr, const double *dvals = nullptr) {
  return (forward ? v.fwd : v.inv)(&pair, p.values, n, xy, ivals, dvals);
}

struct point_case {
  const char *what;
  const qv_prj_vector &v;
  bool forward;
  qv_spheroid_pair pair;
  parms_of parms;
  double in[2], out[2], tolerance;
};

// The Eckert constants as their definitions give them.
const double kC1 = 2 * std::sqrt(2 / (3 * kPi)), kR6 = std::sqrt(6 * kPi),
             kR23 = std::sqrt(2 * kPi / 3), kQ4 = std::sqrt(4 + kPi), kQP = std::sqrt(kPi),
             kS = std::sqrt(2 + kPi);
const double kSY = 0.8487 * 0.5072 * kPi;  // Robinson's y scale over R
const double kTimesD3 = kA * (1 + std::sqrt(2.0) / 2);

TEST(WorldProjections, WorkedValues) {
  const double h = kPi / 2;
  const point_case cases[] = {
      {"sinusoidal antimeridian",
       qv_prj_sinusoidal_vector,
       true,
       kSphere,
       {},
       {kPi, 0},
       {kA * kPi, 0},
       1e-8},
      {"sinusoidal antimeridian west",
       qv_prj_sinusoidal_vector,
       true,
       kSphere,
       {{2, 1.0}},
       {1.0 - kPi, 0},
       {-kA * kPi, 0},
       1e-8},
      {"sinusoidal pole line",
       qv_prj_sinusoidal_vector,
       false,
       kSphere,
       {{2, 0.5}},
       {3e6, kA * h},
       {0.5, h},
       1e-15},
      {"sinusoidal beyond the edge",
       qv_prj_sinusoidal_vector,
       false,
       kSphere,
       {},
       {kA * kPi * (1 + 0x1p-50), 0},
       {kPi, 0},
       0},
      {"mollweide pole",
       qv_prj_mollweide_vector,
       true,
       kSphere,
       {},
       {0.3, h},
       {0, 9020047.848073655},
       1e-6},
      {"mollweide pole, WGS 84",
       qv_prj_mollweide_vector,
       true,
       kWgs84,
       {},
       {0.3, -h},
       {0, -9020047.848073655},
       1e-6},
      {"mollweide equator",
       qv_prj_mollweide_vector,
       true,
       kWgs84,
       {},
       {1.0, 0},
       {2 * std::sqrt(2.0) * kA / kPi, 0},
       1e-8},
      {"mollweide pole line",
       qv_prj_mollweide_vector,
       false,
       kSphere,
       {{2, -1.0}},
       {1e6, 1e7},
       {-1.0, h},
       1e-15},
      {"eckert I pole",
       qv_prj_eckert_i_vector,
       true,
       kWgs84,
       {},
       {1.0, h},
       {kA * kC1 / 2, kA * kC1 * h},
       1e-8},
      {"eckert II equator",
       qv_prj_eckert_ii_vector,
       true,
       kSphere,
       {},
       {1.0, 0},
       {4 * kA / kR6, 0},
       1e-8},
      {"eckert II pole",
       qv_prj_eckert_ii_vector,
       true,
       kSphere,
       {},
       {1.0, -h},
       {2 * kA / kR6, -kA * kR23},
       1e-8},
      {"eckert IV pole",
       qv_prj_eckert_iv_vector,
       true,
       kSphere,
       {},
       {1.0, h},
       {2 * kA / (kQ4 * kQP), 2 * kA * kQP / kQ4},
       1e-6},
      {"eckert VI pole",
       qv_prj_eckert_vi_vector,
       true,
       kSphere,
       {},
       {1.0, h},
       {kA / kS, 2 * kA * h / kS},
       1e-8},
      {"robinson equator",
       qv_prj_robinson_vector,
       true,
       kSphere,
       {},
       {1.0, 0},
       {0.8487 * kA, 0},
       1e-8},
      {"robinson pole",
       qv_prj_robinson_vector,
       true,
       kSphere,
       {},
       {1.0, -h},
       {0.8487 * kA * 0.5322, -kSY * kA},
       1e-8},
      // g = 0.5 on the rows -5, 0 and 5 degrees: X = 0.75 + 0.25 0.9986, Y = 0.031.
      {"robinson 2.5 degrees",
       qv_prj_robinson_vector,
       true,
       kSphere,
       {},
       {1.0, radians(2.5)},
       {0.8487 * kA * 0.99965, kSY * kA * 0.031},
       1e-8},
      {"robinson_orbex equator",
       qv_prj_robinson_orbex_vector,
       true,
       kWgs84,
       {},
       {1.0, 0},
       {kA * 0.9858, 0},
       1e-8},
      {"robinson_orbex pole",
       qv_prj_robinson_orbex_vector,
       true,
       kWgs84,
       {},
       {1.0, h},
       {kA * 0.5246, kA * h},
       1e-8},
      {"times pole",
       qv_prj_times_vector,
       true,
       kSphere,
       {},
       {1.0, h},
       {kA / kPi * (2.33246 - 1.086778 / 2), kTimesD3},
       1e-8},
      {"times pole line",
       qv_prj_times_vector,
       false,
       kSphere,
       {},
       {0, kTimesD3 * (1 + 0x1p-50)},
       {0, h},
       1e-15},
      {"craster pole",
       qv_prj_craster_parabolic_vector,
       true,
       kSphere,
       {},
       {2.0, h},
       {0, kA * 3.0699801238394655 / 2},
       1e-6},
      {"flat polar quartic pole",
       qv_prj_flat_polar_quartic_vector,
       true,
       kSphere,
       {},
       {2.0, h},
       {2 * kA / std::sqrt(6 + 3 * std::sqrt(2.0)),
        kA * 2 * std::sqrt(3.0) / std::sqrt(2 + std::sqrt(2.0)) * std::sqrt(0.5)},
       1e-8},
      {"quartic authalic pole line",
       qv_prj_quartic_authalic_vector,
       false,
       kSphere,
       {{2, 0.2}},
       {1e6, 2 * kA * std::sqrt(0.5)},
       {0.2, h},
       1e-15},
      {"loximuthal equator",
       qv_prj_loximuthal_vector,
       true,
       kSphere,
       {},
       {1.5, 0},
       {1.5 * kA, 0},
       1e-8},
      {"loximuthal y = 0",
       qv_prj_loximuthal_vector,
       false,
       kSphere,
       {{2, 0.1}},
       {kA, 0},
       {1.1, 0},
       1e-15},
      {"winkel I pole",
       qv_prj_winkel_i_vector,
       true,
       kSphere,
       {},
       {1.0, h},
       {kA / 2, kA * h},
       1e-8},
      {"winkel II pole",
       qv_prj_winkel_ii_vector,
       true,
       kSphere,
       {{3, 0.5}},
       {1.0, h},
       {kA * std::cos(0.5) / 2, kA * h},
       1e-8},
      {"aitoff centre", qv_prj_aitoff_vector, false, kSphere, {{2, 0.7}}, {0, 0}, {0.7, 0}, 0},
      {"hammer-aitoff east edge",
       qv_prj_hammer_aitoff_vector,
       false,
       kSphere,
       {},
       {2 * kA * std::sqrt(2.0), 0},
       {kPi, 0},
       1e-15},
      {"hammer-aitoff west edge",
       qv_prj_hammer_aitoff_vector,
       false,
       kSphere,
       {{2, 0.5}},
       {-2 * kA * std::sqrt(2.0), 0},
       {0.5 - kPi, 0},
       1e-15},
      {"van der grinten equator",
       qv_prj_van_der_grinten_i_vector,
       true,
       kSphere,
       {},
       {2.0, 0},
       {2 * kA, 0},
       1e-8},
      {"van der grinten pole",
       qv_prj_van_der_grinten_i_vector,
       true,
       kWgs84,
       {},
       {2.0, -h},
       {0, -kPi * kA},
       1e-8},
      {"van der grinten (3.1a, 0)",
       qv_prj_van_der_grinten_i_vector,
       false,
       kSphere,
       {},
       {3.1 * kA, 0},
       {3.1, 0},
       1e-8},
      {"van der grinten centre",
       qv_prj_van_der_grinten_i_vector,
       false,
       kSphere,
       {{2, 0.3}},
       {0, 0},
       {0.3, 0},
       0},
  };
  for (const point_case &c : cases) {
    double xy[1][2] = {{c.in[0], c.in[1]}};
    ASSERT_EQ(run(c.v, c.forward, c.pair, c.parms, xy), 1) << c.what;
    EXPECT_NEAR(xy[0][0], c.out[0], c.tolerance) << c.what;
    EXPECT_NEAR(xy[0][1], c.out[1], c.tolerance) << c.what;
  }
}

// Van der Grinten I's closed forms evaluated in 50 digits: near its central
// meridian and the equator the forms as written lose everything to
// cancellation (1e-7 degrees off the meridian at 60 degrees, y came out
// 65000 km off).
TEST(WorldProjections, VanDerGrintenNearItsMeridianAndEquator) {
  struct reference {
    double lon, lat, x, y;
  };
  const reference cases[] = {
      {1e-07, 60, 0.0095078195968448610038, 7653647.137085911858},
      {0.01, 60, 950.78195981678856363, 7653647.1440565175701},
      {0.0001, 10, 11.097377475459068226, 1116652.0683195847197},
      {35.68722687418902, 0.03173525295137836, 3972683.8046400706226, 3532.7767914766307761},
      {-150, -75, -11815738.465514916121, -13231735.101878251784},
  };
  for (const reference &c : cases) {
    double xy[1][2] = {{radians(c.lon), radians(c.lat)}};
    ASSERT_EQ(run(qv_prj_van_der_grinten_i_vector, true, kSphere, {}, xy), 1);
    EXPECT_NEAR(xy[0][0], c.x, 1e-8 + 4e-16 * std::fabs(c.x)) << c.lon << ", " << c.lat;
    EXPECT_NEAR(xy[0][1], c.y, 1e-8 + 4e-16 * std::fabs(c.y)) << c.lon << ", " << c.lat;
  }
}

// Hammer-Aitoff's inverse against its own formulas in long double at the
// same plane points, every degree of the map inside the outline (which
// snaps to it) out to the poles: the latitude to rounding, the longitude
// to rounding of its parallel's arc (the pole is a point).
TEST(WorldProjections, HammerAitoffInverseToTheLastDigits) {
  using L = long double;
  double worst_lambda = 0.0, worst_phi = 0.0;
  for (int lon = -179; lon <= 179; ++lon)
    for (int lat = -90; lat <= 90; ++lat) {
      double xy[1][2] = {{radians(lon), radians(lat)}};
      ASSERT_EQ(run(qv_prj_hammer_aitoff_vector, true, kSphere, {}, xy), 1);
      const L u = xy[0][0] / 2.0L, y = xy[0][1], q = (u * u + y * y) / (4 * L{kA} * kA);
      const L z = std::sqrt(1 - q), east = u * z / kA, north = 1 - 2 * q, up = y * z / kA;
      const L lambda = 2 * std::atan2(east, north);
      const L phi = std::atan2(up, std::sqrt(east * east + north * north));
      ASSERT_EQ(run(qv_prj_hammer_aitoff_vector, false, kSphere, {}, xy), 1);
      worst_phi = std::fmax(worst_phi, static_cast<double>(std::fabs(xy[0][1] - phi)));
      worst_lambda = std::fmax(worst_lambda, static_cast<double>(std::fabs(xy[0][0] - lambda)) *
                                                 std::cos(radians(lat)));
    }
  EXPECT_LE(worst_phi, 4.5e-16);
  EXPECT_LE(worst_lambda, 1e-15);
}

TEST(WorldProjections, RobinsonInverseOfTheEquatorAndThePoleLine) {
  for (const qv_prj_vector *v : {&qv_prj_robinson_vector, &qv_prj_robinson_orbex_vector}) {
    double xy[3][2] = {{1e6, 0}, {1e6, kSY * kA}, {1e6, -2 * kSY * kA}};
    ASSERT_EQ(run(*v, false, kSphere, {}, xy, 3), 3);
    // The root of the interpolating quadratic: the equator itself.
    EXPECT_EQ(xy[0][1], 0.0) << v->name;
    EXPECT_NEAR(xy[2][1], -kPi / 2, 1e-13) << v->name;
  }
  double xy[1][2] = {{1e6, kSY * kA}};
  ASSERT_EQ(run(qv_prj_robinson_vector, false, kSphere, {}, xy), 1);
  EXPECT_NEAR(xy[0][1], kPi / 2, 1e-13);
  // Just past the edge: snapped with lambda0 = 0, wrapped otherwise.
  const double edge = 0.8487 * kA * kPi * (1 + 1e-16 * 2);
  double at_zero[1][2] = {{edge, 0}}, elsewhere[1][2] = {{edge, 0}};
  run(qv_prj_robinson_vector, false, kSphere, {}, at_zero);
  EXPECT_EQ(at_zero[0][0], kPi);
  run(qv_prj_robinson_vector, false, kSphere, {{2, 1.0}}, elsewhere);
  EXPECT_LT(elsewhere[0][0], 0.0);
}

TEST(WorldProjections, TimesRefusesBeyondItsOutline) {
  const double d1 = kA / kPi * 2.33246;
  double xy[4][2] = {
      {0, kTimesD3 * 1.01}, {1e5, kTimesD3 * 0.5}, {kPi * d1 * 1.01, 0}, {-kPi * d1, 0}};
  ASSERT_EQ(run(qv_prj_times_vector, false, kSphere, {}, xy, 4), 2);
  EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
  EXPECT_TRUE(std::isnan(xy[2][0]) && std::isnan(xy[2][1]));
  EXPECT_NEAR(xy[3][0], -kPi, 1e-15);
  // The radius (a + b) / 2 on a spheroid.
  qv_constants *k = qv_constants_new();
  constants_ptr owned(k);
  parms_of p;
  ASSERT_EQ(qv_prj_times_vector.constants(k, &kWgs84, p.values), 4);
  EXPECT_DOUBLE_EQ(qv_constants_dvals(k)[0], (kA + kA * std::sqrt(1 - kWgs84.e2)) / 2);
}

TEST(WorldProjections, BonneOnTheEquatorIsSinusoidal) {
  std::vector<double> bonne, sinusoidal;
  for (double lon = -179; lon <= 179; lon += 17)
    for (double lat = -89; lat <= 89; lat += 11) {
      bonne.push_back(radians(lon));
      bonne.push_back(radians(lat));
    }
  sinusoidal = bonne;
  const int n = static_cast<int>(bonne.size() / 2);
  auto *b = reinterpret_cast<double(*)[2]>(bonne.data());
  auto *s = reinterpret_cast<double(*)[2]>(sinusoidal.data());
  ASSERT_EQ(run(qv_prj_bonne_vector, true, kSphere, {{2, 0.2}}, b, n), n);
  ASSERT_EQ(run(qv_prj_sinusoidal_vector, true, kSphere, {{2, 0.2}}, s, n), n);
  EXPECT_TRUE(hxtest::same_bits(b, s, n));
  // Blocks of 1 and 22 doubles.
  for (const auto &[pair, count] : {std::pair{kSphere, 1}, std::pair{kWgs84, 22}}) {
    constants_ptr k(qv_constants_new());
    parms_of p{{3, 0.7}};
    EXPECT_EQ(qv_prj_bonne_vector.constants(k.get(), &pair, p.values), count);
  }
  // The origin of y is (lambda0, phi1): y = a (phi - phi1) on the meridian.
  double xy[1][2] = {{0.2, 0.9}};
  ASSERT_EQ(run(qv_prj_bonne_vector, true, kSphere, {{2, 0.2}, {3, 0.7}}, xy), 1);
  EXPECT_NEAR(xy[0][0], 0, 1e-9);
  EXPECT_NEAR(xy[0][1], kA * 0.2, 1e-8);
}

// The auxiliary angles of Mollweide, Goode's polar zones and Eckert IV next
// to the pole, against their equations solved in long double by bisection
// on the distance delta from the pole (each side by its own series there):
//   Mollweide: 2 delta - sin 2 delta = pi (1 - sin phi),
//   Eckert IV: (2 delta - sin 2 delta) / 2 + 2 (1 - cos delta) = (2 + pi/2) (1 - sin phi).
// The images are held to 1e-8 m from 1e-2 degrees to 1e-12 degrees off the pole.
long double x_minus_sin_l(long double x) {
  long double term = x * x * x / 6, sum = 0;
  for (int k = 1; k < 30 && term != 0; ++k) {
    sum += term;
    term *= -x * x / ((2 * k + 2) * (2 * k + 3));
  }
  return x < 1 ? sum : x - std::sin(x);
}
long double solve_delta(bool mollweide, long double eps) {
  const long double pil = 3.141592653589793238462643383279502884L;
  const long double h = std::sin(eps / 2), one_less = 2 * h * h;
  auto g = [&](long double d) {
    if (mollweide) return x_minus_sin_l(2 * d) - pil * one_less;
    const long double s = std::sin(d / 2);
    return x_minus_sin_l(2 * d) / 2 + 4 * s * s - (2 + pil / 2) * one_less;
  };
  long double lo = 0, hi = pil / 2;
  for (int i = 0; i < 200; ++i) {
    const long double mid = (lo + hi) / 2;
    (g(mid) > 0 ? hi : lo) = mid;
  }
  return (lo + hi) / 2;
}

TEST(WorldProjections, AuxiliaryAnglesNextToThePole) {
  for (double degrees_off : {1e-2, 1e-4, 1e-5, 1e-6, 1e-8, 1e-12}) {
    for (double sign : {1.0, -1.0}) {
      const long double eps = degrees_off * 3.141592653589793238462643383279502884L / 180;
      const double phi = sign * (kPi / 2 - static_cast<double>(eps));
      // The latitude the projections get, and the eps it stands for.
      const long double eps_in =
          1.5707963267948966192313216916397514L - std::fabs((long double)phi);
      {
        const long double d = solve_delta(true, eps_in);
        double xy[1][2] = {{1.0, phi}};
        ASSERT_EQ(run(qv_prj_mollweide_vector, true, kSphere, {}, xy), 1);
        const long double d0 = kA * std::sqrt(2.0L),
                          d1 = d0 * 2 / 3.141592653589793238462643383279502884L;
        EXPECT_NEAR(xy[0][0], static_cast<double>(d1 * std::sin(d)), 1e-8) << degrees_off;
        EXPECT_NEAR(xy[0][1], static_cast<double>(sign * d0 * std::cos(d)), 1e-8) << degrees_off;
      }
      {
        const long double d = solve_delta(false, eps_in);
        double xy[1][2] = {{1.0, phi}};
        ASSERT_EQ(run(qv_prj_eckert_iv_vector, true, kSphere, {}, xy), 1);
        const long double q4 = std::sqrt(4 + 3.141592653589793238462643383279502884L),
                          qp = std::sqrt(3.141592653589793238462643383279502884L);
        EXPECT_NEAR(xy[0][0], static_cast<double>(2 * kA * (1 + std::sin(d)) / (q4 * qp)), 1e-8)
            << degrees_off;
        EXPECT_NEAR(xy[0][1], static_cast<double>(sign * 2 * kA * std::cos(d) * qp / q4), 1e-8)
            << degrees_off;
      }
    }
  }
}

// Eckert VI's auxiliary angle over the whole range of latitudes and next
// to the poles, against the root solved in long double: both coordinates
// within the rounding of the equation's residual (some 5e-16 rad of theta)
// and of their own arithmetic.
TEST(WorldProjections, EckertViAngleToTheLastDigits) {
  const long double p6 = 1 + 3.141592653589793238462643383279502884L / 2,
                    s = std::sqrt(2 + 3.141592653589793238462643383279502884L);
  auto check = [&](double phi) {
    const long double k = p6 * std::sin(static_cast<long double>(phi));
    long double theta = phi;
    for (int i = 0; i < 60; ++i) theta -= (theta + std::sin(theta) - k) / (1 + std::cos(theta));
    double xy[1][2] = {{1.0, phi}};
    ASSERT_EQ(run(qv_prj_eckert_vi_vector, true, kSphere, {}, xy), 1);
    const long double x = kA * (1 + std::cos(theta)) / s, y = 2 * kA * theta / s;
    EXPECT_NEAR(xy[0][0], static_cast<double>(x), 1e-15 * std::fabs(x) + 1e-9) << phi;
    EXPECT_NEAR(xy[0][1], static_cast<double>(y), 1e-15 * std::fabs(y) + 1e-9) << phi;
  };
  for (int i = -9000; i <= 9000; ++i) check(radians(i / 100.0));
  for (double degrees_off : {1e-3, 1e-6, 1e-9, 1e-12})
    for (double sign : {1.0, -1.0}) check(sign * radians(90.0 - degrees_off));
}

// With phi1 at a pole the apex is that pole: it is drawn at the origin,
// both ways, and the other pole is a point of the meridian.
// The ellipsoid's inverse sums the rectifying series in place and takes
// the angle as a quotient's arctangent: with the standard parallel north
// and south, a grid over the whole map comes back within 2e-13 rad (the
// longitude half a degree from a pole, where the parallel is short, is
// the worst).
TEST(WorldProjections, BonneEllipsoidRoundTripsOverTheMap) {
  for (double phi1 : {0.7, -0.4}) {
    std::vector<double> pts;
    for (double lon = -179.5; lon <= 179.5; lon += 3.5)
      for (double lat = -89.5; lat <= 89.5; lat += 1.5) {
        pts.push_back(radians(lon) + 0.2 > M_PI ? radians(lon) : radians(lon) + 0.2);
        pts.push_back(radians(lat));
      }
    std::vector<double> back = pts;
    const int n = static_cast<int>(pts.size() / 2);
    auto *b = reinterpret_cast<double(*)[2]>(back.data());
    ASSERT_EQ(run(qv_prj_bonne_vector, true, kWgs84, {{2, 0.2}, {3, phi1}}, b, n), n);
    ASSERT_EQ(run(qv_prj_bonne_vector, false, kWgs84, {{2, 0.2}, {3, phi1}}, b, n), n);
    double worst = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) worst = std::fmax(worst, std::fabs(back[i] - pts[i]));
    EXPECT_LT(worst, 2e-13) << phi1;
  }
}

TEST(WorldProjections, BonneWithItsParallelAtAPole) {
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (double pole : {1.0, -1.0}) {
      const parms_of p{{2, 0.3}, {3, pole * kPi / 2}};
      double xy[3][2] = {{0.3, pole * kPi / 2}, {2.0, pole * kPi / 2}, {1.0, -pole * kPi / 2}};
      ASSERT_EQ(run(qv_prj_bonne_vector, true, pair, p, xy, 3), 3);
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(xy[i][0], 0.0) << pole;
        EXPECT_NEAR(xy[i][1], 0.0, 1e-6) << pole;
      }
      EXPECT_EQ(xy[2][0], 0.0);
      // Pole to pole along the meridian: pi a, or twice the quadrant.
      const double quadrant = pair.e2 == 0 ? kA * kPi / 2 : 10001965.7293127;
      EXPECT_NEAR(xy[2][1], -pole * 2 * quadrant, 1e-3) << pole;
      double back[1][2] = {{0.0, 0.0}};
      ASSERT_EQ(run(qv_prj_bonne_vector, false, pair, p, back), 1);
      EXPECT_NEAR(back[0][1], pole * kPi / 2, 1e-12);
      EXPECT_TRUE(std::isfinite(back[0][0]));
    }
  }
}

TEST(WorldProjections, SphereBlocksAndGuards) {
  // Sinusoidal below e2 = 2^-48 makes no block.
  constants_ptr k(qv_constants_new());
  parms_of p;
  const qv_spheroid_pair nearly{kA, 0x1p-49};
  EXPECT_EQ(qv_prj_sinusoidal_vector.constants(k.get(), &nearly, p.values), 0);
  EXPECT_EQ(qv_constants_dvals(k.get()), nullptr);
  // The loximuthal's pole is moved just inside it, so x stays finite.
  double pole[1][2] = {{1.0, kPi / 2}};
  ASSERT_EQ(run(qv_prj_loximuthal_vector, true, kSphere, {}, pole), 1);
  EXPECT_TRUE(std::isfinite(pole[0][0]));
  EXPECT_GT(pole[0][0], 0.0);
  // Latitudes far beyond the poles (which the drivers never pass) end the
  // flat-polar quartic's and Eckert VI's Newton steps all the same.
  for (const qv_prj_vector *v : {&qv_prj_flat_polar_quartic_vector, &qv_prj_eckert_vi_vector}) {
    double beyond[4][2] = {{1.0, 3.0}, {1.0, -7.5}, {1.0, 1e8}, {1.0, 1e300}};
    EXPECT_EQ(run(*v, true, kSphere, {}, beyond, 4), 4) << v->name;
  }
}

// The Winkel Tripel inverse over its grid, with and without blocks.
class WinkelTripel : public ::testing::Test {
 protected:
  parms_of parms{{3, std::acos(2 / kPi)}};
  constants_ptr block{qv_constants_new()};
  void SetUp() override {
    ASSERT_EQ(qv_prj_winkel_tripel_vector.constants(block.get(), &kSphere, parms.values), 2);
  }
  const int *ivals() const { return qv_constants_ivals(block.get()); }
  const double *dvals() const { return qv_constants_dvals(block.get()); }
  int inverse(double (*xy)[2], int n, bool with_blocks) {
    return run(qv_prj_winkel_tripel_vector, false, kSphere, parms, xy, n,
               with_blocks ? ivals() : nullptr, with_blocks ? dvals() : nullptr);
  }
};

TEST_F(WinkelTripel, GridIsTheForwardAtItsNodesAndItsSentinels) {
  EXPECT_EQ(ivals()[0], 244);
  EXPECT_EQ(ivals()[1], 2);
  EXPECT_EQ(dvals()[1], kA / 2);
  auto x = [this](int r, int c) { return ivals()[2 + 2 * (11 * r + c)]; };
  auto y = [this](int r, int c) { return ivals()[3 + 2 * (11 * r + c)]; };
  const double c1 = 2 / kPi;  // cos(acos(2/pi))
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      // Aitoff's half and the equirectangular's, by hand.
      const double lam = radians(20.0 * c), phi = radians(10.0 * r);
      const double alpha = std::acos(std::cos(phi) * std::cos(lam / 2));
      const double k = alpha == 0 ? 1 : alpha / std::sin(alpha);
      const double px = (2 * k * std::cos(phi) * std::sin(lam / 2) + lam * c1) / 2;
      const double py = (k * std::sin(phi) + phi) / 2;
      EXPECT_EQ(x(r, c), static_cast<int>(px * 2 * 100000 + 0.5)) << r << " " << c;
      EXPECT_EQ(y(r, c), static_cast<int>(py * 2 * 100000 + 0.5)) << r << " " << c;
    }
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(x(10, c), x(9, c));
    EXPECT_EQ(y(10, c), y(9, c) + 1);
  }
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(x(r, 10), x(r, 9) + x(r, 9) / 36);
    EXPECT_EQ(y(r, 10), y(r, 9));
  }
  EXPECT_EQ(y(10, 10), y(10, 9));
  EXPECT_EQ(x(10, 10), x(9, 10));
}

TEST_F(WinkelTripel, WorldRoundTripTheSameWithOrWithoutBlocks) {
  std::vector<double> points;
  for (double lon = -180; lon <= 180; lon += 7.5)
    for (double lat = -90; lat <= 90; lat += 4.5) {
      points.push_back(radians(lon));
      points.push_back(radians(lat));
    }
  const std::vector<double> start = points;
  const int n = static_cast<int>(points.size() / 2);
  auto *xy = reinterpret_cast<double(*)[2]>(points.data());
  ASSERT_EQ(run(qv_prj_winkel_tripel_vector, true, kSphere, parms, xy, n), n);
  std::vector<double> again = points;
  ASSERT_EQ(inverse(xy, n, true), n);
  ASSERT_EQ(inverse(reinterpret_cast<double(*)[2]>(again.data()), n, false), n);
  EXPECT_TRUE(hxtest::same_bits(xy, reinterpret_cast<double(*)[2]>(again.data()), n));
  for (int i = 0; i < n; ++i) {
    const double lat = start[2 * i + 1];
    EXPECT_NEAR(xy[i][1], lat, 1e-14) << start[2 * i] << " " << lat;
    if (std::fabs(lat) < kPi / 2 - 1e-9) {
      EXPECT_NEAR(std::remainder(xy[i][0] - start[2 * i], 2 * kPi), 0.0, 1e-14)
          << start[2 * i] << " " << lat;
    }
  }
  // The edge comes back exactly on the Greenwich meridian.
  double edge[2][2] = {{kPi, 0}, {-kPi, 0}};
  run(qv_prj_winkel_tripel_vector, true, kSphere, parms, edge, 2);
  ASSERT_EQ(inverse(edge, 2, true), 2);
  EXPECT_EQ(edge[0][0], kPi);
  EXPECT_EQ(edge[1][0], -kPi);
}

TEST_F(WinkelTripel, BeyondTheOutlineAndThePoleLine) {
  double edge[1][2] = {{kPi, 0}}, pole[1][2] = {{0, kPi / 2}};
  run(qv_prj_winkel_tripel_vector, true, kSphere, parms, edge, 1);
  run(qv_prj_winkel_tripel_vector, true, kSphere, parms, pole, 1);
  const double unit = kA / 2 / 100000;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double xy[][2] = {
      {edge[0][0] * 1.001, 0},     // solved, beyond pi
      {edge[0][0] * 1.05, 0},      // no cell
      {0, pole[0][1] + 2 * unit},  // beyond the pole line
      {1e300, 0},
      {0, -1e300},  // would overflow an int
      {nan, 0},
      {0, nan},
      {3e9 * unit, 0},
      {-edge[0][0] / 2, 1e5},
  };
  const int n = sizeof xy / sizeof xy[0];
  for (bool with_blocks : {true, false}) {
    double points[n][2];
    std::memcpy(points, xy, sizeof xy);
    ASSERT_EQ(inverse(points, n, with_blocks), 2);
    EXPECT_GT(std::fabs(points[0][0]), 0.0);
    EXPECT_LT(points[0][0], 0.0);  // wrapped across the antimeridian
    EXPECT_NEAR(points[0][0], -kPi + 0.001 * 1.9, 2e-3);
    for (int i = 1; i < n - 1; ++i)
      EXPECT_TRUE(std::isnan(points[i][0]) && std::isnan(points[i][1])) << i;
    EXPECT_FALSE(std::isnan(points[n - 1][0]));
  }
}

// The ellipsoid's inverse sums the rectifying series in place and takes
// N(phi) and the parallel from one sine and cosine: every 0.01 degree of
// latitude, next to the poles, and at either edge of the map, it agrees
// with the library's latitude and N to the last unit or two.
TEST(WorldProjections, SinusoidalInverseIsTheLibrarys) {
  parms_of p{{2, 0.2}};
  constants_ptr k(qv_constants_new());
  ASSERT_GT(qv_prj_sinusoidal_vector.constants(k.get(), &kWgs84, p.values), 0);
  const double *d = qv_constants_dvals(k.get());
  std::vector<double> lats;
  for (int i = -9000; i <= 9000; ++i) lats.push_back(radians(i * 0.01));
  for (double off : {1e-9, 1e-12, 1e-15}) {
    lats.push_back(M_PI / 2 - off);
    lats.push_back(-M_PI / 2 + off);
  }
  int bad = 0;
  for (double lat : lats) {
    for (double lon : {0.2 + 1e-3, 0.2 + 2.5, 0.2 - M_PI + 1e-9}) {
      double pt[1][2] = {{lon, lat}};
      if (qv_prj_sinusoidal_vector.fwd(&kWgs84, p.values, 1, pt, nullptr, d) != 1) continue;
      const double x = pt[0][0], y = pt[0][1];
      qv_prj_sinusoidal_vector.inv(&kWgs84, p.values, 1, pt, nullptr, d);
      const double phi = qv_mu_to_phi_wconst(kWgs84.e2, y / d[0], d + 1);
      const double dlam = x / (qv_n(kWgs84.a, kWgs84.e2, phi) * std::cos(phi));
      const bool pole = std::fabs(std::fabs(phi) - M_PI / 2) < 0x1p-48;
      if (!(std::fabs(pt[0][1] - phi) <= 4.5e-16 * std::fabs(phi)) ||
          (!pole && !(std::fabs(pt[0][0] - 0.2 - dlam) <= 1e-15 * std::fabs(dlam) + 1e-15))) {
        if (++bad <= 3) ADD_FAILURE() << "at " << lon << ", " << lat;
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace
