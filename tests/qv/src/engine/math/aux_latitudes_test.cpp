/*
 * Checks the conversions between geodetic latitude and the chi, beta and mu latitudes, together
 * with the meridian arc. The library evaluates them by series for small e2 and by closed forms
 * from kSwitch upward, so many tests pick e2 on both sides of that value. The conversions are
 * checked by round trips, by comparing the two methods where they meet, and for beta against a
 * long double reference computed here. Later tests cover the precomputed constant arrays, whose
 * results must equal those of the plain calls exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kGrs80E2 = 0.0066943800229007876;  // f = 1/298.257222101
// The e2 at which evaluation changes method; the value itself already belongs to the closed forms.
// GRS 80 (0.00669) and 0.0068035111 fall below it, 0.01 and more above.
constexpr double kSwitch = 0.006884661117170036;

using Conversion = double (*)(double, double);
// One latitude and its two directions. Both functions take e2 first and the angle second, which
// lets the tests loop over the three latitudes with the same code.
struct Pair {
  const char *name;
  Conversion forward, inverse;
};
const Pair kPairs[] = {{"chi", qv_phi_to_chi, qv_chi_to_phi},
                       {"beta", qv_phi_to_beta, qv_beta_to_phi},
                       {"mu", qv_phi_to_mu, qv_mu_to_phi}};

// Compares representations instead of values, so unlike == it tells 0.0 from -0.0 and accepts a
// NaN with identical bits.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(AuxLatitudes, PassThroughCases) {
  for (const Pair &p : kPairs) {
    // The angle 2.5 lies past the pole, so on a sphere the input has to come back before any
    // folding into the latitude range. An e2 of 1e-15 must count as a sphere too.
    for (double x : {0.3, -1.2, 1.0e-3, 2.5}) {
      for (double e2 : {0.0, 1e-15}) {
        EXPECT_TRUE(same_bits(p.forward(e2, x), x)) << p.name;
        EXPECT_TRUE(same_bits(p.inverse(e2, x), x)) << p.name;
      }
    }
    EXPECT_EQ(p.forward(kGrs80E2, kHalfPi), kHalfPi) << p.name;
    EXPECT_EQ(p.forward(kGrs80E2, kHalfPi - 1e-16), kHalfPi - 1e-16) << p.name;
    EXPECT_EQ(p.forward(0.01, -kHalfPi), -kHalfPi) << p.name;
    EXPECT_EQ(p.inverse(0.01, 0.0), 0.0) << p.name;
  }
}

TEST(AuxLatitudes, RoundTripsOnBothSidesOfTheSwitch) {
  for (double e2 : {kGrs80E2, 0.01, 0.1}) {
    for (const Pair &p : kPairs) {
      // Half a degree is exact in binary, so the loop meets both ends and runs over 359 latitudes
      // without drift.
      for (double deg = -89.5; deg <= 89.5; deg += 0.5) {
        double phi = deg * kPi / 180;
        // The closed forms stop their iterations at the library tolerance.
        double tol = e2 < kSwitch ? 1e-15 : 5e-14;
        EXPECT_NEAR(p.inverse(e2, p.forward(e2, phi)), phi, tol) << p.name << " " << deg;
      }
    }
  }
}

TEST(AuxLatitudes, ClosedFormsAgreeWithTheSeriesNearTheSwitch) {
  // Just above the switch the closed forms run; the series evaluated at the
  // same e2 (via e2 just below) must agree to its truncation level.
  const double above = kSwitch, below = std::nextafter(kSwitch, 0.0);
  for (const Pair &p : kPairs) {
    for (double deg = -89; deg <= 89; deg += 1) {
      double phi = deg * kPi / 180;
      EXPECT_NEAR(p.forward(above, phi), p.forward(below, phi), 1e-13) << p.name << deg;
      EXPECT_NEAR(p.inverse(above, phi), p.inverse(below, phi), 1e-13) << p.name << deg;
    }
  }
}

// beta = asin(q(phi) / q(pi/2)) evaluated in long double, and its inverse
// by Newton's method on q there: the reference a series must reach, at the
// order where a series stopping at e^6 is 2.5e-10 rad short on GRS 80.
long double authalic_q_ld(long double e2, long double phi) {
  // The usual factor (1 - e2) is left out because it cancels in the ratio q(phi) / q(pi/2). e2
  // must be above zero, since the logarithm term is divided by 2e.
  const long double e = std::sqrt(e2), s = std::sin(phi);
  return s / (1 - e2 * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e);
}

long double beta_ld(long double e2, long double phi) {
  return std::asin(authalic_q_ld(e2, phi) / authalic_q_ld(e2, 1.5707963267948966192L));
}

long double phi_ld(long double e2, long double beta) {
  // Solves sin(beta) = q(phi) / q(pi/2) for the q(phi) that the iteration must reach.
  const long double target = std::sin(beta) * authalic_q_ld(e2, 1.5707963267948966192L);
  // beta is close to phi for these small e2, which makes it a good start. The loop has a fixed
  // count and no convergence test, and its step divides by cos(phi), so callers must stay off the
  // poles.
  long double phi = beta;
  for (int i = 0; i < 20; ++i) {
    const long double s = std::sin(phi), r = 1 - e2 * s * s;
    phi -= (authalic_q_ld(e2, phi) - target) * r * r / (2 * (1 - e2) * std::cos(phi));
  }
  return phi;
}

TEST(AuxLatitudes, AuthalicLatitudeIsTheClosedFormToTheLastBits) {
  // Below the switch (GRS 80, Clarke 1880) the series runs, to the last
  // bits; above it the closed form, whose asin, and the Newton on q
  // inverting it, turn q's last bit into 1 / cos of it near the poles.
  for (double e2 : {kGrs80E2, 0.0068035111, 0.01, 0.1}) {
    for (double deg = -89.9; deg <= 89.9; deg += 0.1) {
      // x is rounded to double before either side sees it, so library and reference work on the
      // same angle and no conversion error enters the comparison.
      const double x = deg * kPi / 180;
      // At 89.9 degrees the cosine is about 0.00175, so the closed form is allowed about 5.7e-13
      // there, against 1e-15 at the equator.
      const double tol = e2 < kSwitch ? 1e-15 : 1e-15 / std::cos(x);
      EXPECT_NEAR(qv_phi_to_beta(e2, x), static_cast<double>(beta_ld(e2, x)), tol)
          << e2 << " " << deg;
      EXPECT_NEAR(qv_beta_to_phi(e2, x), static_cast<double>(phi_ld(e2, x)), tol)
          << e2 << " " << deg;
    }
  }
}

TEST(AuxLatitudes, MeridianArcAndQuadrant) {
  const double a = 6378137.0;
  EXPECT_EQ(qv_q(a, kGrs80E2, 0), 0.0);
  EXPECT_DOUBLE_EQ(qv_q(a, 0, 0.7), a * 0.7);
  EXPECT_EQ(qv_q90(a, 0), a * kHalfPi);
  EXPECT_NEAR(qv_q90(a, kGrs80E2), 10001965.729230, 1e-6);
  for (double e2 : {kGrs80E2, 0.01}) {
    // The factor a turns an angular allowance into a length: 1e-9 a is about 6.4 mm.
    EXPECT_NEAR(qv_q(a, e2, kHalfPi), qv_q90(a, e2), 1e-9 * a);
    EXPECT_NEAR(qv_q(a, e2, -0.4), -qv_q(a, e2, 0.4), 1e-9);
  }
  // Both evaluation paths agree at the switch.
  EXPECT_NEAR(qv_q90(a, kSwitch), qv_q90(a, std::nextafter(kSwitch, 0.0)), 1e-8);
  EXPECT_NEAR(qv_q(a, kSwitch, 0.9), qv_q(a, std::nextafter(kSwitch, 0.0), 0.9), 1e-8);
}

TEST(AuxLatitudes, PrecomputedConstantsMatchThePlainForms) {
  for (double e2 : {kGrs80E2, 0.02}) {
    double chi[16], beta[18], mu[17];
    qv_chi_conformal_constants(e2, chi, 0);
    qv_beta_authalic_constants(e2, beta, 0);
    qv_mu_rectifying_constants(e2, mu, 0);
    for (double x : {-1.3, -0.2, 0.5, 1.1}) {
      // Exact equality holds only if both entry points do the same arithmetic in the same order,
      // so a change to one of them must be made in the other as well.
      EXPECT_EQ(qv_phi_to_chi_wconst(e2, x, chi), qv_phi_to_chi(e2, x));
      EXPECT_EQ(qv_chi_to_phi_wconst(e2, x, chi), qv_chi_to_phi(e2, x));
      EXPECT_EQ(qv_phi_to_beta_wconst(e2, x, beta), qv_phi_to_beta(e2, x));
      EXPECT_EQ(qv_beta_to_phi_wconst(e2, x, beta), qv_beta_to_phi(e2, x));
      EXPECT_EQ(qv_phi_to_mu_wconst(e2, x, mu), qv_phi_to_mu(e2, x));
      EXPECT_EQ(qv_mu_to_phi_wconst(e2, x, mu), qv_mu_to_phi(e2, x));
    }
  }
}

TEST(AuxLatitudes, MissingConstantsAreComputedOnTheSpot) {
  for (double e2 : {kGrs80E2, 0.02}) {
    EXPECT_EQ(qv_phi_to_chi_wconst(e2, 0.4, nullptr), qv_phi_to_chi(e2, 0.4));
    EXPECT_EQ(qv_beta_to_phi_wconst(e2, 0.4, nullptr), qv_beta_to_phi(e2, 0.4));
    EXPECT_EQ(qv_mu_to_phi_wconst(e2, 0.4, nullptr), qv_mu_to_phi(e2, 0.4));
  }
  qv_mu_rectifying_constants(0.01, nullptr, 0);  // nothing to fill
  EXPECT_EQ(qv_agm(nullptr, nullptr, nullptr, 5), -1);
}

TEST(AuxLatitudes, PrecomputingFlagsSelectWhatIsStored) {
  // A value no constant here takes, so a slot still holding it was not written.
  const double marker = -12345.0;
  double c[18];
  std::fill(c, c + 18, marker);
  qv_beta_authalic_constants(kGrs80E2, c, 1);
  EXPECT_NE(c[0], marker);
  // Flag 1 stores the forward part from slot 0 and must leave slot 7 onward alone; flag 2 below
  // stores the inverse part from slot 7.
  for (int i = 7; i < 18; ++i) EXPECT_EQ(c[i], marker) << i;
  std::fill(c, c + 18, marker);
  qv_beta_authalic_constants(kGrs80E2, c, 2);
  EXPECT_EQ(c[0], marker);
  EXPECT_NE(c[7], marker);
  EXPECT_EQ(c[14], marker);
  std::fill(c, c + 18, marker);
  qv_mu_rectifying_constants(0.01, c, 3);
  // At e2 = 0.01 the closed forms apply, so the series slots 0 to 13 stay empty. The slots after
  // them hold e2 / 2 = 0.005, the complete integral E(e2) and 1 - e2 = 0.99.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(c[i], marker) << i;
  EXPECT_DOUBLE_EQ(c[14], 0.005);
  EXPECT_DOUBLE_EQ(c[15], qv_ellint2(0.01));
  EXPECT_DOUBLE_EQ(c[16], 0.99);
  std::fill(c, c + 18, marker);
  qv_chi_conformal_constants(0.01, c, 0);
  // For chi the closed form slots hold e = sqrt(0.01) = 0.1 and e / 2 = 0.05, and slot 16 lies
  // past the end of its 16 values.
  EXPECT_DOUBLE_EQ(c[14], 0.1);
  EXPECT_DOUBLE_EQ(c[15], 0.05);
  EXPECT_EQ(c[16], marker);
}

// Comparisons with NaN are false, so a loop that waits for its step to become small would not stop
// on one. A regression may therefore show up as a hang instead of a failed check.
TEST(AuxLatitudes, IterationsEndOnNaN) {
  const double nan = std::nan("");
  for (const Pair &p : kPairs) {
    EXPECT_TRUE(std::isnan(p.forward(0.01, nan))) << p.name;
    EXPECT_TRUE(std::isnan(p.inverse(0.01, nan))) << p.name;
    EXPECT_TRUE(std::isnan(p.inverse(nan, 0.5))) << p.name;
  }
}

}  // namespace
