// New_Zealand_Map_Grid (code 43040): the conformal grid of complex
// polynomials. The latitude difference becomes an isometric-latitude
// difference by a real series, and that with the longitude difference is
// mapped by a complex polynomial; the inverse takes a second polynomial as
// its first estimate and then exactly two Newton steps on the forward one.
// The coefficients hold the ellipsoid's shape, so only a is read and there
// is no constants block.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_complex_math.h"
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
constexpr qv_dcomplex kB[] = {{0.7557853228, 0.0},       {0.249204646, 0.003371507},
                              {-0.001541739, 0.041058560}, {-0.10162907, 0.01727609},
                              {-0.26623489, -0.36249218},  {-0.6870983, -1.1651967}};
constexpr qv_dcomplex kC[] = {{1.3231270439, 0.0},       {-0.577245789, -0.007809598},
                              {0.508307513, -0.112208952}, {-0.15094762, 0.18200602},
                              {1.01418179, 1.64497696},    {1.9660549, 2.5127645}};
constexpr double kD[] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                         0.007317,     0.01220,      0.00394,     -0.0013};

template <std::size_t N>
double real_series(const double (&c)[N], double t) {
  double sum = 0.0;
  for (std::size_t n = 1; n <= N; ++n) sum += c[n - 1] * std::pow(t, static_cast<double>(n));
  return sum;
}

qv_dcomplex scaled(qv_dcomplex z, double s) { return {z.re * s, z.im * s}; }

// Sum of c[n-1] z^n, the powers by repeated products from 1.
qv_dcomplex polynomial(const qv_dcomplex (&c)[6], qv_dcomplex z) {
  qv_dcomplex sum{0.0, 0.0}, power{1.0, 0.0};
  for (const qv_dcomplex &cn : c) {
    power = qv_dcomp_mult(power, z);
    sum = qv_dcomp_add(sum, qv_dcomp_mult(cn, power));
  }
  return sum;
}

// One Newton step on B(zeta) = z:
// zeta = (z + sum_{n>=2} (n-1) Bn zeta^n) / (sum_{n>=1} n Bn zeta^(n-1)).
qv_dcomplex newton_step(qv_dcomplex z, qv_dcomplex zeta) {
  qv_dcomplex num = z, den{0.0, 0.0}, power{1.0, 0.0};  // power = zeta^(n-1)
  for (int n = 1; n <= 6; ++n) {
    den = qv_dcomp_add(den, scaled(qv_dcomp_mult(kB[n - 1], power), n));
    power = qv_dcomp_mult(power, zeta);
    if (n >= 2) num = qv_dcomp_add(num, scaled(qv_dcomp_mult(kB[n - 1], power), n - 1));
  }
  return qv_dcomp_div(num, den);
}

int qv_prj_new_zealand_map_grid_fwd(const qv_spheroid_pair *pair, double *parms, int n,
                                    double (*xy)[2], const int *, const double *) {
  const double a = pair->a, lambda0 = parms[prj::kSlotCentralMeridian],
               phi0 = parms[kSlotOrigin];
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const double dlam = qv_delta(p[0] - lambda0);
    const double dpsi = real_series(kA, (p[1] - phi0) * kRadiansToSeconds5);
    const qv_dcomplex z = polynomial(kB, {dpsi, dlam});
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
    const qv_dcomplex z{p[1] / a, p[0] / a};
    qv_dcomplex zeta = polynomial(kC, z);
    // Two steps bring the estimate to rounding within the grid's area; no
    // convergence test is made.
    zeta = newton_step(z, zeta);
    zeta = newton_step(z, zeta);
    p[1] = real_series(kD, zeta.re) * kSeconds5ToRadians + phi0;
    p[0] = qv_delta(zeta.im + lambda0);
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
