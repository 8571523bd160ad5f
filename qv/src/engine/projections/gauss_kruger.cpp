// Gauss_Kruger (code 43005): the transverse Mercator. On the sphere the
// closed form. On the ellipsoid Krueger's series in the third flattening n
// to n^6, both ways in closed form: the latitude goes to the conformal
// sphere by its series in sin 2k phi, the point on that sphere has its
// Gauss-Schreiber coordinates (xi', eta') in closed form, and a complex
// sum of sin 2k (xi' + i eta') makes them the ellipsoid's
// (xi, eta); the inverse runs the reverted series the same way. Within 35
// degrees of arc of the central meridian on the conformal sphere the series
// hold to a few nanometres; beyond, the point is handed to the exact
// projection (transverse_mercator_complex.cpp), which holds everywhere.
// Transverse_Mercator runs these routines through this vector.
#include <algorithm>
#include <cmath>
#include <optional>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/reduced_sin_cos.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv/src/engine/projections/transverse_mercator_exact.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;

constexpr int kSlotScale = 5;
constexpr int kSlotOrigin = 6;

// The sphere's block: a k0 and a k0 / 2.
constexpr int kRadius = 0;
constexpr int kHalfRadius = 1;
constexpr int kSphereCount = 2;

// The ellipsoid's block: k0 A (A the rectifying radius), the northing of
// the latitude of origin, the four series' six coefficients each, and the
// exact projection's block.
constexpr int kOrder = 6;
constexpr int kScaledRectifying = 0;
constexpr int kOriginNorthing = 1;
constexpr int kAlpha = 2;        // conformal sphere to ellipsoid, projected
constexpr int kBeta = 8;         // ellipsoid to conformal sphere, projected
constexpr int kToConformal = 14;  // geodetic to conformal latitude
constexpr int kToGeodetic = 20;   // conformal to geodetic latitude
constexpr int kExact = 26;
constexpr int kEllipsoidCount = kExact + prj::tm_exact::kBlockCount;

// The series' coefficients as polynomials in n: row k - 1 holds the
// coefficients of n^1 to n^6 of the k-th term (Krueger's alpha and beta,
// and the conformal latitude's series both ways).
using coefficient_rows = double[kOrder][kOrder];
constexpr coefficient_rows kAlphaRows = {
    {1.0 / 2, -2.0 / 3, 5.0 / 16, 41.0 / 180, -127.0 / 288, 7891.0 / 37800},
    {0, 13.0 / 48, -3.0 / 5, 557.0 / 1440, 281.0 / 630, -1983433.0 / 1935360},
    {0, 0, 61.0 / 240, -103.0 / 140, 15061.0 / 26880, 167603.0 / 181440},
    {0, 0, 0, 49561.0 / 161280, -179.0 / 168, 6601661.0 / 7257600},
    {0, 0, 0, 0, 34729.0 / 80640, -3418889.0 / 1995840},
    {0, 0, 0, 0, 0, 212378941.0 / 319334400}};
constexpr coefficient_rows kBetaRows = {
    {1.0 / 2, -2.0 / 3, 37.0 / 96, -1.0 / 360, -81.0 / 512, 96199.0 / 604800},
    {0, 1.0 / 48, 1.0 / 15, -437.0 / 1440, 46.0 / 105, -1118711.0 / 3870720},
    {0, 0, 17.0 / 480, -37.0 / 840, -209.0 / 4480, 5569.0 / 90720},
    {0, 0, 0, 4397.0 / 161280, -11.0 / 504, -830251.0 / 7257600},
    {0, 0, 0, 0, 4583.0 / 161280, -108847.0 / 3991680},
    {0, 0, 0, 0, 0, 20648693.0 / 638668800}};
constexpr coefficient_rows kToConformalRows = {
    {-2, 2.0 / 3, 4.0 / 3, -82.0 / 45, 32.0 / 45, 4642.0 / 4725},
    {0, 5.0 / 3, -16.0 / 15, -13.0 / 9, 904.0 / 315, -1522.0 / 945},
    {0, 0, -26.0 / 15, 34.0 / 21, 8.0 / 5, -12686.0 / 2835},
    {0, 0, 0, 1237.0 / 630, -12.0 / 5, -24832.0 / 14175},
    {0, 0, 0, 0, -734.0 / 315, 109598.0 / 31185},
    {0, 0, 0, 0, 0, 444337.0 / 155925}};
constexpr coefficient_rows kToGeodeticRows = {
    {2, -2.0 / 3, -2, 116.0 / 45, 26.0 / 45, -2854.0 / 675},
    {0, 7.0 / 3, -8.0 / 5, -227.0 / 45, 2704.0 / 315, 2323.0 / 945},
    {0, 0, 56.0 / 15, -136.0 / 35, -1262.0 / 105, 73814.0 / 2835},
    {0, 0, 0, 4279.0 / 630, -332.0 / 35, -399572.0 / 14175},
    {0, 0, 0, 0, 4174.0 / 315, -144838.0 / 6237},
    {0, 0, 0, 0, 0, 601676.0 / 22275}};

// Where the series give way to the exact projection: the sine of the arc
// from the central meridian on the conformal sphere (35 degrees), and the
// eta beyond which the inverse does not try the series at all.
constexpr double kSeriesReach = 0.573576436351046;
constexpr double kSeriesEta = 1.0;

void fill_series(double *d, const coefficient_rows &rows, double n) {
  for (int k = 0; k < kOrder; ++k) {
    double v = 0.0;
    for (int j = kOrder - 1; j >= 0; --j) v = v * n + rows[k][j];
    d[k] = v * n;
  }
}

// The series sum c_k sin 2k theta as sin 2 theta times a polynomial in
// cos 2 theta, sum c_k U_(k-1)(cos 2 theta) with U the Chebyshev
// polynomials of the second kind: its coefficients. The terms fall off as
// n^k does, so the power form loses nothing, and Estrin's scheme sums it
// in a far shorter chain of dependent operations than Clenshaw's
// recurrence on the c_k.
using power_form = double[kOrder];
void power_form_of(const double *c, power_form &p) {
  p[0] = c[0] - c[2] + c[4];
  p[1] = 2.0 * c[1] - 4.0 * c[3] + 6.0 * c[5];
  p[2] = 4.0 * c[2] - 12.0 * c[4];
  p[3] = 8.0 * c[3] - 32.0 * c[5];
  p[4] = 16.0 * c[4];
  p[5] = 32.0 * c[5];
}

// sum c_k sin 2k theta, k = 1..6, from sin 2 theta and cos 2 theta.
double sine_series(const double *p, double s2, double c2) {
  const double c4 = c2 * c2;
  return s2 * ((p[0] + p[1] * c2) + c4 * ((p[2] + p[3] * c2) + c4 * (p[4] + p[5] * c2)));
}

// sum c_k sin 2k (xi + i eta), k = 1..6, from sin 2 xi, cos 2 xi, sinh
// 2 eta and cosh 2 eta: the polynomial at the complex z = cos 2 zeta, times
// sin 2 zeta; its real and imaginary parts.
void complex_sine_series(const double *p, double s2, double c2, double sh2, double ch2,
                         double *re, double *im) {
  const double z_re = c2 * ch2, z_im = -s2 * sh2;
  const double z2_re = (z_re - z_im) * (z_re + z_im), z2_im = 2.0 * z_re * z_im;
  // The three pairs p_j + p_(j+1) z, side by side.
  const double a_re = p[0] + p[1] * z_re, a_im = p[1] * z_im;
  const double b_re = p[2] + p[3] * z_re, b_im = p[3] * z_im;
  const double c_re = p[4] + p[5] * z_re, c_im = p[5] * z_im;
  // a + z^2 (b + z^2 c)
  const double u_re = b_re + (z2_re * c_re - z2_im * c_im);
  const double u_im = b_im + (z2_re * c_im + z2_im * c_re);
  const double v_re = a_re + (z2_re * u_re - z2_im * u_im);
  const double v_im = a_im + (z2_re * u_im + z2_im * u_re);
  // times sin 2 zeta = sin 2 xi cosh 2 eta + i cos 2 xi sinh 2 eta
  const double s_re = s2 * ch2, s_im = c2 * sh2;
  *re = v_re * s_re - v_im * s_im;
  *im = v_re * s_im + v_im * s_re;
}

// The conformal latitude of phi, from its sine and cosine.
double conformal_of(const power_form &to_conformal, double phi, double sin_phi, double cos_phi) {
  return phi + sine_series(to_conformal, 2.0 * sin_phi * cos_phi,
                           (cos_phi - sin_phi) * (cos_phi + sin_phi));
}

// The series' corrections are below 0.004 rad (2n and its kin): the sine
// and cosine of one come from their Taylor series to the working
// precision, and those of an angle so corrected from the angle's own by
// the sum formulas, which saves a sine and cosine per point.
struct sine_cosine {
  double s, c;
};
// Below kSmallAngle the next terms, d^7 / 5040 and d^8 / 40320, are under
// 2e-18: past the working precision of the sums they enter.
sine_cosine small_angle(double d) {
  const double d2 = d * d;
  constexpr double k6 = 1.0 / 6, k20 = 1.0 / 20, k12 = 1.0 / 12, k30 = 1.0 / 30;
  return {d * (1.0 - d2 * k6 * (1.0 - d2 * k20)), 1.0 - d2 * 0.5 * (1.0 - d2 * k12 * (1.0 - d2 * k30))};
}
sine_cosine rotated(sine_cosine a, double d) {
  const sine_cosine r = small_angle(d);
  return {a.s * r.c + a.c * r.s, a.c * r.c - a.s * r.s};
}
// exp(d) for |d| < 0.004, to the working precision.
double small_exp(double d) {
  constexpr double k2 = 1.0 / 2, k3 = 1.0 / 3, k4 = 1.0 / 4, k5 = 1.0 / 5, k6 = 1.0 / 6;
  return 1.0 + d * (1.0 + d * k2 * (1.0 + d * k3 * (1.0 + d * k4 * (1.0 + d * k5 * (1.0 + d * k6)))));
}
// atan2(y, x) through the one-argument arc tangent, which the C library
// computes in about half the time; the quadrant from the signs.
double arc_tangent(double y, double x) {
  if (x > 0.0) return std::atan(y / x);
  if (x == 0.0 && y == 0.0) return std::atan2(y, x);
  if (x == 0.0) return std::copysign(prj::kHalfPi, y);
  return std::atan(y / x) + std::copysign(prj::kPi, y);
}

// Beyond this the small-angle forms are not used (a figure far flatter
// than the Earth's).
constexpr double kSmallAngle = 0.01;

// atan t for |t| <= kSmallTangent by its Taylor series to t^13: the next
// term is below 1.5e-17 t. Past it the C library's.
constexpr double kSmallTangent = 0.0625;
double small_arc_tangent(double t) {
  const double t2 = t * t;
  constexpr double k3 = 1.0 / 3, k5 = 1.0 / 5, k7 = 1.0 / 7, k9 = 1.0 / 9, k11 = 1.0 / 11,
                   k13 = 1.0 / 13;
  return t * (1.0 - t2 * (k3 - t2 * (k5 - t2 * (k7 - t2 * (k9 - t2 * (k11 - t2 * k13))))));
}
double arc_tangent_of(double t) {
  return std::fabs(t) <= kSmallTangent ? small_arc_tangent(t) : std::atan(t);
}
// atanh t = 1/2 ln((1 + t) / (1 - t)), the same way: the series' terms
// are those of atan t, all added.
double area_tangent_of(double t) {
  if (!(std::fabs(t) <= kSmallTangent)) return 0.5 * std::log1p(2.0 * t / (1.0 - t));
  const double t2 = t * t;
  constexpr double k3 = 1.0 / 3, k5 = 1.0 / 5, k7 = 1.0 / 7, k9 = 1.0 / 9, k11 = 1.0 / 11,
                   k13 = 1.0 / 13;
  return t * (1.0 + t2 * (k3 + t2 * (k5 + t2 * (k7 + t2 * (k9 + t2 * (k11 + t2 * k13))))));
}

void fill_ellipsoid(double *d, const qv_spheroid_pair &pair, double k0, double phi0) {
  const double f = 1.0 - std::sqrt(1.0 - pair.e2);
  const double n = f / (2.0 - f), n2 = n * n;
  const double rectifying = pair.a / (1.0 + n) * (1.0 + n2 * (1.0 / 4 + n2 * (1.0 / 64 + n2 / 256)));
  d[kScaledRectifying] = k0 * rectifying;
  fill_series(d + kAlpha, kAlphaRows, n);
  fill_series(d + kBeta, kBetaRows, n);
  fill_series(d + kToConformal, kToConformalRows, n);
  fill_series(d + kToGeodetic, kToGeodeticRows, n);
  // On the central meridian xi' is the conformal latitude and eta' is 0.
  power_form to_conformal, alpha;
  power_form_of(d + kToConformal, to_conformal);
  power_form_of(d + kAlpha, alpha);
  const double phi = prj::pole_guard(phi0);
  const double chi = conformal_of(to_conformal, phi, std::sin(phi), std::cos(phi));
  const double xi = chi + sine_series(alpha, std::sin(2.0 * chi), std::cos(2.0 * chi));
  d[kOriginNorthing] = d[kScaledRectifying] * xi;
  prj::tm_exact::fill_block(d + kExact, pair, k0, d[kOriginNorthing]);
}

int qv_prj_gauss_kruger_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                  const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double k0 = parms[kSlotScale];
  if (sphere) {
    d[kRadius] = pair->a * k0;
    d[kHalfRadius] = pair->a * k0 / 2.0;
  } else {
    fill_ellipsoid(d, *pair, k0, parms[kSlotOrigin]);
  }
  return count;
}

// What every point of a call reads. The exact projection's tables are
// built only when a point of the call needs them.
struct gauss_values {
  const qv_spheroid_pair *pair;
  bool sphere;
  double lambda0, phi0;
  const double *d;
  // The block's four series in power form (ellipsoid).
  power_form alpha, beta, to_conformal, to_geodetic;
  mutable std::optional<prj::tm_exact::values> exact;

  const prj::tm_exact::values &exact_values() const {
    if (!exact) exact.emplace(prj::tm_exact::values_of(*pair, lambda0, d + kExact));
    return *exact;
  }
};

auto values_of(const qv_spheroid_pair *pair, const double *parms) {
  return [pair, parms](const double *d) {
    gauss_values v{pair, prj::is_sphere(*pair), parms[prj::kSlotCentralMeridian],
                   parms[kSlotOrigin], d, {}, {}, {}, {}, std::nullopt};
    if (!v.sphere) {
      power_form_of(d + kAlpha, v.alpha);
      power_form_of(d + kBeta, v.beta);
      power_form_of(d + kToConformal, v.to_conformal);
      power_form_of(d + kToGeodetic, v.to_geodetic);
    }
    return v;
  };
}

// The closed form on the sphere; B at +-1 is moved inside by 2^-48 to keep
// the logarithm finite.
constexpr double kLargestB = 1.0 - 0x1p-48;

void sphere_forward(const gauss_values &v, double dl, double phi, double *p) {
  double b = std::cos(phi) * std::sin(dl);
  if (prj::lib_eq(std::fabs(b), 1.0)) b = std::copysign(kLargestB, b);
  p[0] = v.d[kHalfRadius] * std::log((1.0 + b) / (1.0 - b));
  p[1] = v.d[kRadius] * (std::atan2(std::tan(phi), std::cos(dl)) - v.phi0);
}

bool forward_point(const gauss_values &v, const double *in, double *out) {
  const double dl = prj::delta(in[0] - v.lambda0);
  const double phi = prj::pole_guard(in[1]);
  if (std::isnan(dl) || std::isnan(phi)) return false;
  if (v.sphere) {
    sphere_forward(v, dl, phi, out);
    return true;
  }
  const double *d = v.d;
  const prj::sin_cos of_phi = prj::reduced_sin_cos(phi);
  const double sin_phi = of_phi.sin, cos_phi = of_phi.cos;
  const double chi = conformal_of(v.to_conformal, phi, sin_phi, cos_phi);
  sine_cosine t;
  if (std::fabs(chi - phi) < kSmallAngle)
    t = rotated({sin_phi, cos_phi}, chi - phi);
  else
    t = {std::sin(chi), std::cos(chi)};
  const double s_chi = t.s, c_chi = t.c;
  const prj::sin_cos of_dl = prj::reduced_sin_cos(dl);
  const double s_dl = of_dl.sin, c_dl = of_dl.cos;
  // B = cos chi sin dlambda = tanh eta': the sine of the arc from the
  // central meridian.
  const double b = c_chi * s_dl;
  if (std::fabs(b) > kSeriesReach) return prj::tm_exact::forward(v.exact_values(), in, out);
  const double c_chi_dl = c_chi * c_dl;
  const double r2 = s_chi * s_chi + c_chi_dl * c_chi_dl;
  // eta' = atanh B; xi' = atan(tan chi / cos dlambda) is chi and e, tan e
  // = sin chi cos chi sin^2 dlambda / ((1 + cos dlambda) (cos^2 chi cos
  // dlambda + sin^2 chi)). B and tan e are small as dlambda is, where
  // their series replace the library's functions.
  const double eta = area_tangent_of(b);
  double xi;
  if (c_dl > 0.0) {
    const double te = s_chi * c_chi * s_dl * s_dl /
                      ((1.0 + c_dl) * (c_chi * c_chi_dl + s_chi * s_chi));
    xi = chi + arc_tangent_of(te);
  } else {
    xi = arc_tangent(s_chi, c_chi_dl);
  }
  // cosh eta' = 1 / r, so the double angles need no further function.
  const double over_r2 = 1.0 / r2;
  const double s2 = 2.0 * s_chi * c_chi_dl * over_r2;
  const double c2 = (c_chi_dl - s_chi) * (c_chi_dl + s_chi) * over_r2;
  const double sh2 = 2.0 * b * over_r2, ch2 = (1.0 + b * b) * over_r2;
  double dxi, deta;
  complex_sine_series(v.alpha, s2, c2, sh2, ch2, &dxi, &deta);
  out[0] = d[kScaledRectifying] * (eta + deta);
  out[1] = d[kScaledRectifying] * (xi + dxi) - d[kOriginNorthing];
  return true;
}

int qv_prj_gauss_kruger_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                            const int *, const double *dvals) {
  return prj::transform_counted(dvals, qv_prj_gauss_kruger_constants, pair, parms, n, xy,
                                values_of(pair, parms), forward_point);
}

// The largest x / (a k0) the spherical forward makes, at B = 1 - 2^-48: a
// greater one is the image of no point.
const double kSphereLargestX = 0.5 * std::log((1.0 + kLargestB) / (1.0 - kLargestB));

bool sphere_inverse(const gauss_values &v, const double *in, double *p) {
  const double radius = v.d[kRadius];
  const double xp = in[0] / radius, D = in[1] / radius + v.phi0;
  // Nor does the forward reach past the meridian circle's far end.
  if (!(std::fabs(xp) <= kSphereLargestX * (1.0 + 0x1p-40)) ||
      !(std::fabs(D) <= prj::kPi * (1.0 + 0x1p-40)))
    return false;
  const double ep = std::exp(xp), em = std::exp(-xp);
  double g = 2.0 * std::sin(D) / (ep + em);
  if (std::fabs(g) > 1.0 || std::isnan(g)) g = g > 0.0 ? 1.0 : -1.0;
  p[1] = std::asin(g);
  p[0] = qv_delta(v.lambda0 + std::atan2(ep - em, 2.0 * std::cos(D)));
  return true;
}

// The ellipsoid's inverse of a point by the series, in three stages that
// the block runs each over all its points, so that the library calls of
// one stage (exp and sincos; the two arc tangents) overlap from point to
// point: the functions of xi and eta, the reverted series, the angles.
struct inverse_stage {
  double xi, e1, s_xi, c_xi;  // after the first stage
  double sh, ch, xi1, s_xi1, c_xi1;  // after the second
};
enum class road : unsigned char { series, exact, none };

road inverse_first(const double *d, double over_rect, const double *in, inverse_stage &st) {
  const double xi = (in[1] + d[kOriginNorthing]) * over_rect, eta = in[0] * over_rect;
  if (!std::isfinite(xi) || !std::isfinite(eta)) return road::none;
  // The whole meridian ellipse lies within |xi| <= pi: farther north or
  // south is the image of no point.
  if (std::fabs(xi) > prj::kPi * (1.0 + 0x1p-40)) return road::none;
  if (std::fabs(eta) > kSeriesEta) return road::exact;
  st.xi = xi;
  st.e1 = std::exp(eta);
  const prj::sin_cos t = prj::sincos_of(xi);
  st.s_xi = t.sin;
  st.c_xi = t.cos;
  return road::series;
}

road inverse_second(const gauss_values &v, double over_rect, const double *in, inverse_stage &st) {
  const double *d = v.d;
  const double e1 = st.e1, over_e1 = 1.0 / e1, s_xi = st.s_xi, c_xi = st.c_xi;
  const double sh1 = 0.5 * (e1 - over_e1), ch1 = 0.5 * (e1 + over_e1);
  double dxi, deta;
  complex_sine_series(v.beta, 2.0 * s_xi * c_xi, (c_xi - s_xi) * (c_xi + s_xi),
                      2.0 * sh1 * ch1, sh1 * sh1 + ch1 * ch1, &dxi, &deta);
  // xi' = xi - dxi, eta' = eta - deta, their functions by the sum forms.
  sine_cosine t;
  if (std::fabs(dxi) < kSmallAngle && std::fabs(deta) < kSmallAngle) {
    const double e = e1 * small_exp(-deta), over_e = over_e1 * small_exp(deta);
    st.sh = 0.5 * (e - over_e);
    st.ch = 0.5 * (e + over_e);
    t = rotated({s_xi, c_xi}, -dxi);
  } else {
    const double xi = (in[1] + d[kOriginNorthing]) * over_rect, eta = in[0] * over_rect;
    st.sh = std::sinh(eta - deta);
    st.ch = std::cosh(eta - deta);
    t = {std::sin(xi - dxi), std::cos(xi - dxi)};
  }
  st.xi1 = st.xi - dxi;
  st.s_xi1 = t.s;
  st.c_xi1 = t.c;
  return std::fabs(st.sh) > kSeriesReach * st.ch ? road::exact : road::series;
}

void inverse_third(const gauss_values &v, const inverse_stage &st, double *out) {
  const double s_xi1 = st.s_xi1, c_xi1 = st.c_xi1, sh = st.sh, ch = st.ch;
  const double sh2 = sh * sh, r = std::sqrt(sh2 + c_xi1 * c_xi1);
  // sin chi = sin xi' / cosh eta', cos chi = r / cosh eta': chi is xi' less
  // e, tan e = (tan xi' - tan chi) / (1 + tan xi' tan chi), which is
  // sin xi' sinh^2 eta' / ((r + cos xi') (r cos xi' + sin^2 xi')); and
  // tan dlambda = sinh eta' / cos xi'. Both tangents are small as dlambda
  // is (sinh eta' / cos xi' is tan dlambda itself on the conformal sphere),
  // where their series replace the library's arc tangent.
  double chi, dl;
  if (c_xi1 > 0.0) {
    const double te = s_xi1 * sh2 / ((r + c_xi1) * (r * c_xi1 + s_xi1 * s_xi1));
    chi = st.xi1 - arc_tangent_of(te);
    dl = arc_tangent_of(sh / c_xi1);
  } else {
    chi = arc_tangent(s_xi1, r);
    dl = arc_tangent(sh, c_xi1);
  }
  const double over_ch2 = 1.0 / (ch * ch);
  const double s2 = 2.0 * s_xi1 * r * over_ch2, c2 = (r - s_xi1) * (r + s_xi1) * over_ch2;
  out[1] = chi + sine_series(v.to_geodetic, s2, c2);
  out[0] = prj::delta(v.lambda0 + dl);
}

// One block's points in place; a point that is the image of no point
// gets `false` in ok and keeps its values.
void inverse_block(const gauss_values &v, int count, double (*xy)[2], bool *ok) {
  inverse_stage st[prj::kPointBlock];
  road how[prj::kPointBlock];
  const double over_rect = 1.0 / v.d[kScaledRectifying];
  for (int i = 0; i < count; ++i) how[i] = inverse_first(v.d, over_rect, xy[i], st[i]);
  for (int i = 0; i < count; ++i)
    if (how[i] == road::series) how[i] = inverse_second(v, over_rect, xy[i], st[i]);
  for (int i = 0; i < count; ++i) {
    double out[2];
    ok[i] = how[i] == road::series   ? (inverse_third(v, st[i], out), true)
            : how[i] == road::exact ? prj::tm_exact::inverse(v.exact_values(), xy[i], out)
                                    : false;
    if (ok[i]) xy[i][0] = out[0], xy[i][1] = out[1];
  }
}

int qv_prj_gauss_kruger_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                            const int *, const double *dvals) {
  if (prj::is_sphere(*pair))
    return prj::transform_counted(dvals, qv_prj_gauss_kruger_constants, pair, parms, n, xy,
                                  values_of(pair, parms), sphere_inverse);
  const prj::call_constants k(dvals, qv_prj_gauss_kruger_constants, pair, parms);
  if (!k) return 0;
  const gauss_values v = values_of(pair, parms)(k.dvals());
  // As every counted transform: the points that are the image of none
  // become NaN once one point is done, and are left as they were if none is.
  int counted = 0;
  bool ok[prj::kPointBlock];
  for (int start = 0; start < n; start += prj::kPointBlock) {
    const int count = std::min(prj::kPointBlock, n - start);
    inverse_block(v, count, xy + start, ok);
    for (int i = 0; i < count; ++i) {
      if (ok[i]) {
        if (counted == 0)
          for (int j = 0; j < start + i; ++j) xy[j][0] = xy[j][1] = qv_double_nan();
        ++counted;
      } else if (counted > 0) {
        xy[start + i][0] = xy[start + i][1] = qv_double_nan();
      }
    }
  }
  return counted;
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_gauss_kruger_vector = {
    .code = 43005,
    .reserved = 0,
    QV_MAKER_IDENTITY("Gauss_Kruger"),
    .fwd = qv_prj_gauss_kruger_fwd,
    .inv = qv_prj_gauss_kruger_inv,
    .constants = qv_prj_gauss_kruger_constants,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
