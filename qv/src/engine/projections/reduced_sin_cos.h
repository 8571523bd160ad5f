// The sine and cosine of an angle for the projections' per-point loops,
// inline and without a call: the C library's sincos is a call with its
// own range checks that keeps a loop's points from overlapping, and a
// projection's forward takes two of them per point.
//
// The angle is reduced by the nearest multiple q of pi/2 (Cody and Waite:
// pi/2 in three parts, the first two with at most 32 significant bits so
// that their products with q are exact), which leaves |r| <= pi/4 to
// within a rounding, and r's tail. On it the Taylor polynomials of sin r to r^17 and of
// cos r to r^16 leave out less than 1e-19 and 4e-18 of the result, and
// are summed by Estrin's scheme in powers of r^2: the result is within an
// ulp of the exact one (0.85 at worst over the test's sweep; the C
// library's within 0.52), at well under the C library's time.
// Past |x| = 64 (no latitude or longitude in radians), and for NaN and
// the infinities, the C library's sincos itself.
#ifndef QV_PROJECTIONS_REDUCED_SIN_COS_H
#define QV_PROJECTIONS_REDUCED_SIN_COS_H

#include <bit>
#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"

namespace qv::prj {

inline constexpr double kReducedReach = 64.0;

// Inlined where it is used: a call would keep the points of a loop from
// overlapping, which is the point of it.
[[gnu::always_inline]] inline sin_cos reduced_sin_cos(double x) {
  if (!(std::fabs(x) <= kReducedReach)) return sincos_of(x);
  if (x == 0.0) return {x, 1.0};  // the sign of a zero, which the sums drop
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kHalfPi1 = 1.57079632673412561417e+00;   // 0x3ff921fb54400000
  constexpr double kHalfPi2 = 6.07710050630396597660e-11;   // 0x3dd0b4611a600000
  constexpr double kHalfPi3 = 2.02226624879595063154e-21;   // the rest, to 1e-37
  // Round to the nearest integer by the 1.5 * 2^52 shift: exact for
  // |x| < 2^51, and no call (nearbyint is one without SSE4.1).
  constexpr double kShift = 0x1.8p52;
  const double q = (x * kTwoOverPi + kShift) - kShift;
  // x - q kHalfPi1 is exact (Sterbenz), and so is q kHalfPi2: the one
  // rounding, of their difference, is taken back by Knuth's two-sum into
  // the tail r_low with the third part, which the sums below carry to
  // first order (its square is far below the last digit).
  const double head = x - q * kHalfPi1, second = -q * kHalfPi2;
  const double r = head + second, back = r - head;
  const double r_low = ((head - (r - back)) + (second - back)) - q * kHalfPi3;
  const double s = r * r, s2 = s * s, s4 = s2 * s2;
  // sin r = r + r s (S0 + S1 s + ... + S7 s^7), S_k = (-1)^(k+1) / (2k + 3)!
  constexpr double S0 = -1.0 / 6, S1 = 1.0 / 120, S2 = -1.0 / 5040, S3 = 1.0 / 362880,
                   S4 = -1.0 / 39916800, S5 = 1.0 / 6227020800, S6 = -1.0 / 1307674368000,
                   S7 = 1.0 / 355687428096000;
  // cos r = 1 - s / 2 + s^2 (C0 + C1 s + ... + C6 s^6), C_k = (-1)^k / (2k + 4)!
  constexpr double C0 = 1.0 / 24, C1 = -1.0 / 720, C2 = 1.0 / 40320, C3 = -1.0 / 3628800,
                   C4 = 1.0 / 479001600, C5 = -1.0 / 87178291200, C6 = 1.0 / 20922789888000;
  const double sin_poly =
      ((S0 + S1 * s) + s2 * (S2 + S3 * s)) + s4 * ((S4 + S5 * s) + s2 * (S6 + S7 * s));
  const double cos_poly = ((C0 + C1 * s) + s2 * (C2 + C3 * s)) + s4 * ((C4 + C5 * s) + s2 * C6);
  // cos r as w + ((1 - w) - s/2 + s^2 (...)), w = 1 - s/2 rounded: the
  // rounding of the leading difference is put back.
  const double half = 0.5 * s, w = 1.0 - half;
  const double sin_r = r + (r * s * sin_poly + r_low * w);
  const double cos_r = w + ((((1.0 - w) - half) + s2 * cos_poly) - r * r_low);
  // The quadrant q mod 4 turns (sin r, cos r) by quarter turns: a swap
  // and two signs, taken on the bits by selections (points fall in every
  // quadrant at random, where branches would be mispredicted).
  const auto quadrant = static_cast<unsigned long long>(static_cast<long long>(q));
  const auto sin_bits = std::bit_cast<unsigned long long>(sin_r),
             cos_bits = std::bit_cast<unsigned long long>(cos_r);
  const bool odd = quadrant & 1;
  constexpr unsigned long long kSign = 1ull << 63;
  const unsigned long long sin_sign = (quadrant & 2) ? kSign : 0,
                           cos_sign = ((quadrant + 1) & 2) ? kSign : 0;
  return {std::bit_cast<double>((odd ? cos_bits : sin_bits) ^ sin_sign),
          std::bit_cast<double>((odd ? sin_bits : cos_bits) ^ cos_sign)};
}

// A leaner sine and cosine for |x| < 3 pi/4, where the result feeds a
// series that scales it by coefficients under 0.01 (the auxiliary
// latitudes' corrections): the same reduction (pi/2 in three parts, for
// the quarter turns q = -1, 0, 1), without the tail of the reduction's
// rounding and with cos r summed plainly; sin r to r^15, cos r to r^16.
// Within 1.6 units in the last place (20 million points against long
// double), against reduced_sin_cos's 0.85, for about ten fewer operations
// on the chain a point waits for.
[[gnu::always_inline]] inline sin_cos lean_sin_cos(double x) {
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kHalfPi1 = 1.57079632673412561417e+00, kHalfPi2 = 6.07710050630396597660e-11,
                   kHalfPi3 = 2.02226624879595063154e-21;
  constexpr double kShift = 0x1.8p52;
  const double q = (x * kTwoOverPi + kShift) - kShift;
  const double r = ((x - q * kHalfPi1) - q * kHalfPi2) - q * kHalfPi3;
  const double s = r * r, s2 = s * s, s4 = s2 * s2;
  // (-1)^(k+1) / (2k + 3)! and (-1)^k / (2k + 4)!, k = 0..6.
  constexpr double kSin[] = {-1.0 / 6,      1.0 / 120,        -1.0 / 5040,          1.0 / 362880,
                             -1.0 / 39916800, 1.0 / 6227020800, -1.0 / 1307674368000};
  constexpr double kCos[] = {1.0 / 24,        -1.0 / 720,        1.0 / 40320,
                             -1.0 / 3628800,  1.0 / 479001600,   -1.0 / 87178291200,
                             1.0 / 20922789888000};
  auto estrin = [&](const double (&k)[7]) {
    return ((k[0] + k[1] * s) + s2 * (k[2] + k[3] * s)) + s4 * ((k[4] + k[5] * s) + s2 * k[6]);
  };
  const double sin_r = r + r * s * estrin(kSin), cos_r = (1.0 - 0.5 * s) + s2 * estrin(kCos);
  // A quarter turn either way: (sin, cos) = (q cos r, -q sin r).
  const bool turned = q != 0.0;
  return {turned ? q * cos_r : sin_r, turned ? -q * sin_r : cos_r};
}

}  // namespace qv::prj

#endif
