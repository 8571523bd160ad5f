// Projection forwards evaluated directly, in long double and in closed form,
// from the method texts of EPSG Guidance Note 7-2, for the reference tests
// in which the published formulas decide where ours and PROJ part.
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

}  // namespace hxref::published

#endif
