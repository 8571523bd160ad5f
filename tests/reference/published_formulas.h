// Projection forwards evaluated directly, in long double and in closed form,
// from the method texts of EPSG Guidance Note 7-2, for the reference tests
// in which the published formulas decide where ours and PROJ part; and the
// inverse of any of them by Newton's method on the forward itself, so that
// an inverse series the note or a peer truncates is not taken as the truth.
// Angles in degrees, (E, N) in metres without the false origin.
#ifndef HX_TESTS_REFERENCE_PUBLISHED_FORMULAS_H
#define HX_TESTS_REFERENCE_PUBLISHED_FORMULAS_H

#include <cmath>
#include <complex>

namespace hxref::published {

using ld = long double;
constexpr ld kPiL = 3.141592653589793238462643383279502884L;
constexpr ld kDegreeL = kPiL / 180;

// tan(pi/4 + phi/2) ((1 - e sin phi) / (1 + e sin phi))^(e/2).
inline ld gauss_g(ld e, ld phi) {
  const ld es = e * std::sin(phi);
  return std::tan(kPiL / 4 + phi / 2) * std::pow((1 - es) / (1 + es), e / 2);
}

// The note's Laborde oblique Mercator forward.
struct laborde_formulas {
  ld e, lambdac, b, c, r, phis;
  std::complex<ld> g;
  laborde_formulas(ld a, ld e2, ld lambdac_deg, ld phic_deg, ld alphac_deg, ld kc)
      : e(std::sqrt(e2)), lambdac(lambdac_deg * kDegreeL) {
    const ld phic = phic_deg * kDegreeL, alphac = alphac_deg * kDegreeL;
    const ld s = std::sin(phic), co = std::cos(phic);
    b = std::sqrt(1 + e2 * co * co * co * co / (1 - e2));
    phis = std::asin(s / b);
    r = a * kc * std::sqrt(1 - e2) / (1 - e2 * s * s);
    c = std::log(std::tan(kPiL / 4 + phis / 2)) - b * std::log(gauss_g(e, phic));
    g = {(1 - std::cos(2 * alphac)) / 12, std::sin(2 * alphac) / 12};
  }
  void forward(ld lon_deg, ld lat_deg, ld *east, ld *north) const {
    const ld l = b * (lon_deg * kDegreeL - lambdac);
    const ld q = c + b * std::log(gauss_g(e, lat_deg * kDegreeL));
    const ld p = 2 * std::atan(std::exp(q)) - kPiL / 2;
    const ld u = std::cos(p) * std::cos(l) * std::cos(phis) + std::sin(p) * std::sin(phis);
    const ld v = std::cos(p) * std::cos(l) * std::sin(phis) - std::sin(p) * std::cos(phis);
    const ld w = std::cos(p) * std::sin(l);
    const ld d = std::sqrt(u * u + v * v);
    const ld l1 = 2 * std::atan(v / (u + d)), p1 = std::atan(w / d);
    const std::complex<ld> h(-l1, std::log(std::tan(kPiL / 4 + p1 / 2)));
    const std::complex<ld> z = h + g * h * h * h;
    *east = r * z.imag();
    *north = r * z.real();
  }
};

// q of the equal-area methods, (1 - e2) (sin phi / (1 - e2 sin^2 phi)
// - ln((1 - e sin phi) / (1 + e sin phi)) / (2e)).
inline ld authalic_q(ld e2, ld phi) {
  const ld e = std::sqrt(e2), s = std::sin(phi);
  return (1 - e2) * (s / (1 - e2 * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e));
}

// The note's Lambert azimuthal equal area on the ellipsoid: the polar
// aspects by rho = a sqrt(qP -+ q), the others by the oblique formulas
// (which hold on the equator too).
struct lambert_azimuthal_formulas {
  ld a, e2, lambda0, qp, rq, d = 0, sin_b0 = 0, cos_b0 = 1;
  int pole = 0;
  lambert_azimuthal_formulas(ld a_, ld e2_, ld lambda0_deg, ld phi0_deg)
      : a(a_), e2(e2_), lambda0(lambda0_deg * kDegreeL), qp(authalic_q(e2_, kPiL / 2)),
        rq(a_ * std::sqrt(qp / 2)) {
    // A pole read through another unit may miss 90 by a rounding.
    if (std::fabs(std::fabs(phi0_deg) - 90) <= 1e-12L) {
      pole = phi0_deg > 0 ? 1 : -1;
      return;
    }
    const ld phi0 = phi0_deg * kDegreeL, s = std::sin(phi0);
    const ld beta0 = std::asin(authalic_q(e2, phi0) / qp);
    sin_b0 = std::sin(beta0);
    cos_b0 = std::cos(beta0);
    d = a * std::cos(phi0) / (std::sqrt(1 - e2 * s * s) * rq * cos_b0);
  }
  void forward(ld lon_deg, ld lat_deg, ld *east, ld *north) const {
    const ld dl = lon_deg * kDegreeL - lambda0, q = authalic_q(e2, lat_deg * kDegreeL);
    if (pole != 0) {
      const ld rho = a * std::sqrt(qp - pole * q);
      *east = rho * std::sin(dl);
      *north = -pole * rho * std::cos(dl);
      return;
    }
    const ld beta = std::asin(q / qp), sb = std::sin(beta), cb = std::cos(beta);
    const ld big_b = rq * std::sqrt(2 / (1 + sin_b0 * sb + cos_b0 * cb * std::cos(dl)));
    *east = big_b * d * cb * std::sin(dl);
    *north = big_b / d * (cos_b0 * sb - sin_b0 * cb * std::cos(dl));
  }
};

// The note's Lambert cylindrical equal area on the ellipsoid.
struct lambert_cylindrical_formulas {
  ld a, e2, lambda0, k0;
  lambert_cylindrical_formulas(ld a_, ld e2_, ld lambda0_deg, ld phi1_deg)
      : a(a_), e2(e2_), lambda0(lambda0_deg * kDegreeL) {
    const ld phi1 = phi1_deg * kDegreeL, s = std::sin(phi1);
    k0 = std::cos(phi1) / std::sqrt(1 - e2 * s * s);
  }
  void forward(ld lon_deg, ld lat_deg, ld *east, ld *north) const {
    *east = a * k0 * (lon_deg * kDegreeL - lambda0);
    *north = a * authalic_q(e2, lat_deg * kDegreeL) / (2 * k0);
  }
};

// The (lon, lat) whose forward is (east, north), by Newton's method from
// (lon, lat) near it, the Jacobian by central differences (a step of 1e-7
// degree leaves it good to 1e-12, which slows Newton's closing in only a
// little). It stops where the steps stop shrinking: the forward's own
// rounding, which near a pole, where q is flat, is far above the long
// double's. False when it does not settle within 1e-9 degree.
template <typename Formulas>
bool invert(const Formulas &f, ld east, ld north, ld *lon, ld *lat) {
  constexpr ld kStep = 1e-7L, kSettled = 1e-9L;
  ld last = INFINITY;
  for (int round = 0; round < 40; ++round) {
    ld e0, n0, ea, na, eb, nb;
    f.forward(*lon, *lat, &e0, &n0);
    f.forward(*lon + kStep, *lat, &ea, &na);
    f.forward(*lon - kStep, *lat, &eb, &nb);
    const ld de_dl = (ea - eb) / (2 * kStep), dn_dl = (na - nb) / (2 * kStep);
    f.forward(*lon, *lat + kStep, &ea, &na);
    f.forward(*lon, *lat - kStep, &eb, &nb);
    const ld de_dp = (ea - eb) / (2 * kStep), dn_dp = (na - nb) / (2 * kStep);
    const ld det = de_dl * dn_dp - de_dp * dn_dl, re = east - e0, rn = north - n0;
    const ld step_l = (re * dn_dp - rn * de_dp) / det, step_p = (de_dl * rn - dn_dl * re) / det;
    const ld size = std::fabs(step_l) + std::fabs(step_p);
    if (!std::isfinite(size)) return false;
    if (size >= last && size <= kSettled) return true;
    *lon += step_l;
    *lat += step_p;
    if (size == 0) return true;
    last = size;
  }
  return false;
}

}  // namespace hxref::published

#endif
