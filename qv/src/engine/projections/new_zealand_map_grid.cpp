// New_Zealand_Map_Grid (code 43040): the conformal grid of complex
// polynomials. The latitude difference becomes an isometric-latitude
// difference by a real series, and that with the longitude difference is
// mapped by a complex polynomial. The inverse takes the published second
// polynomial and latitude series as first estimates and refines each by
// Newton's method on the forward's own polynomial and series, so that it
// is the forward's inverse wherever the horizon reaches (the estimates
// alone, with two Newton steps on the polynomial, drift from it past 7
// degrees: 2.4e-3 degrees at 18). The coefficients hold the ellipsoid's
// shape, so only a is read and there is no constants block.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;

constexpr int kSlotOrigin = 6;

// Latitude differences are taken in units of 1e5 seconds of arc.
constexpr double kRadiansToSeconds5 = 6.48 / prj::kPi;
constexpr double kSeconds5ToRadians = prj::kPi / 6.48;

// The published coefficients: A of the forward latitude series, B of the
// forward polynomial, C of the inverse first estimate, D of the inverse
// latitude series.
constexpr double kA[] = {0.6399175073,  -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                         -0.0055161,    0.0026906,     -0.001333,   0.00067,     -0.00034};
struct complex {
  double re, im;
};
constexpr complex kB[] = {{0.7557853228, 0.0},         {0.249204646, 0.003371507},
                          {-0.001541739, 0.041058560}, {-0.10162907, 0.01727609},
                          {-0.26623489, -0.36249218},  {-0.6870983, -1.1651967}};
constexpr complex kC[] = {{1.3231270439, 0.0},         {-0.577245789, -0.007809598},
                          {0.508307513, -0.112208952}, {-0.15094762, 0.18200602},
                          {1.01418179, 1.64497696},    {1.9660549, 2.5127645}};
constexpr double kD[] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                         0.007317,     0.01220,      0.00394,     -0.0013};

inline complex operator*(complex a, complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline complex operator+(complex a, complex b) { return {a.re + b.re, a.im + b.im}; }
inline complex operator-(complex a, complex b) { return {a.re - b.re, a.im - b.im}; }
inline complex scaled(complex a, double s) { return {a.re * s, a.im * s}; }
inline complex quotient(complex a, complex b) {
  const double r = 1.0 / (b.re * b.re + b.im * b.im);
  return {(a.re * b.re + a.im * b.im) * r, (a.im * b.re - a.re * b.im) * r};
}

// Sum of c[n-1] t^n by Horner's rule, and its derivative with it.
template <std::size_t N>
double real_series(const double (&c)[N], double t) {
  double sum = c[N - 1];
  for (std::size_t n = N - 1; n-- > 0;) sum = c[n] + t * sum;
  return t * sum;
}
struct value_slope {
  double value, slope;
};
template <std::size_t N>
value_slope real_series_slope(const double (&c)[N], double t) {
  double sum = c[N - 1], slope = static_cast<double>(N) * c[N - 1];
  for (std::size_t k = N - 1; k-- > 0;) {
    sum = c[k] + t * sum;
    slope = static_cast<double>(k + 1) * c[k] + t * slope;
  }
  return {t * sum, slope};
}

// Sum of c[n-1] z^n by Horner's rule, and with it its derivative.
complex polynomial(const complex (&c)[6], complex z) {
  complex sum = c[5];
  for (int k = 4; k >= 0; --k) sum = c[k] + z * sum;
  return z * sum;
}
struct complex_value_slope {
  complex value, slope;
};
complex_value_slope polynomial_slope(const complex (&c)[6], complex z) {
  complex sum = c[5], slope = scaled(c[5], 6.0);
  for (int k = 4; k >= 0; --k) {
    sum = c[k] + z * sum;
    slope = scaled(c[k], k + 1) + z * slope;
  }
  return {z * sum, slope};
}

// Newton's steps stop after one within this (units of the series'
// arguments, below 1), since the next would be of the order of its square,
// below rounding; or after the step limit. From the published estimates
// one or two steps settle within 7 degrees, three or four at 20.
constexpr double kSettled = 1e-10;
constexpr int kNewtonSteps = 8;

// zeta with B(zeta) = z, from C(z).
complex grid_to_isometric(complex z) {
  complex zeta = polynomial(kC, z);
  for (int i = 0; i < kNewtonSteps; ++i) {
    const complex_value_slope b = polynomial_slope(kB, zeta);
    const complex step = quotient(b.value - z, b.slope);
    zeta = zeta - step;
    if (std::fabs(step.re) <= kSettled && std::fabs(step.im) <= kSettled) break;
  }
  return zeta;
}

// The latitude difference (1e5 seconds) with A(t) = dpsi, from D(dpsi).
double isometric_to_latitude(double dpsi) {
  double t = real_series(kD, dpsi);
  for (int i = 0; i < kNewtonSteps; ++i) {
    const value_slope a = real_series_slope(kA, t);
    const double step = (a.value - dpsi) / a.slope;
    t -= step;
    if (std::fabs(step) <= kSettled) break;
  }
  return t;
}

int qv_prj_new_zealand_map_grid_fwd(const qv_spheroid_pair *pair, double *parms, int n,
                                    double (*xy)[2], const int *, const double *) {
  const double a = pair->a, lambda0 = parms[prj::kSlotCentralMeridian],
               phi0 = parms[kSlotOrigin];
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const double dlam = prj::delta(p[0] - lambda0);
    const double dpsi = real_series(kA, (p[1] - phi0) * kRadiansToSeconds5);
    const complex z = polynomial(kB, {dpsi, dlam});
    p[0] = a * z.im;
    p[1] = a * z.re;
  }
  return prj::all_of(n);
}

int qv_prj_new_zealand_map_grid_inv(const qv_spheroid_pair *pair, double *parms, int n,
                                    double (*xy)[2], const int *, const double *) {
  const double a = pair->a, lambda0 = parms[prj::kSlotCentralMeridian],
               phi0 = parms[kSlotOrigin];
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const complex zeta = grid_to_isometric({p[1] / a, p[0] / a});
    p[1] = isometric_to_latitude(zeta.re) * kSeconds5ToRadians + phi0;
    p[0] = prj::delta(zeta.im + lambda0);
  }
  return prj::all_of(n);
}

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfOrigin),
                                       warn(parm::kLatitudeOfOrigin)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_new_zealand_map_grid_vector = {
    .code = 43040,
    .reserved = 0,
    QV_MAKER_IDENTITY("New_Zealand_Map_Grid"),
    .fwd = qv_prj_new_zealand_map_grid_fwd,
    .inv = qv_prj_new_zealand_map_grid_inv,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
