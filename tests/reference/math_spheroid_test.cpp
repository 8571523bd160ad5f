// Auxiliary latitudes, meridian arc and elliptic integrals against
// GeographicLib's Ellipsoid and EllipticFunction over dense sweeps.
#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/EllipticFunction.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "qv_spheroid_math.h"

namespace {

// Draws random latitudes, amplitudes and parameters from a fixed seed, evaluates each qv_ function
// and its GeographicLib counterpart on the same input, and keeps the largest difference per
// quantity. A Maximum gathers errors inside the sampling loops and turns into a test expectation
// only when report runs after them, so a failure names the quantity rather than the sample. The
// qv_ latitude functions work in radians and GeographicLib's in degrees, so reference results are
// scaled by kDeg before subtraction. The first test covers mild flattenings, the second elliptic
// integrals and Jacobi functions, and the third inverse latitudes at strong flattening.
constexpr double kDeg = 3.141592653589793 / 180;
// Squared eccentricity below which the first test applies the series tolerances. For f =
// 1/298.257223563, e2 is about 0.00669 and falls below it; for f = 1/200, e2 = 0.005 * 1.995 =
// 0.009975 and falls above.
constexpr double kSwitch = 0.006884661117170036;
constexpr unsigned kSeed = 20240611;

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build runs a tenth of the samples; loops that use kSamples / 10 then take 200
// instead of 2000.
constexpr int kSamples = 2000;
#else
constexpr int kSamples = 20000;
#endif

// Running maximum of absolute errors. It starts at 0, so a quantity that received no samples
// reports 0 and passes.
struct Maximum {
  const char *name;
  double value = 0;
  void add(double err) { value = std::fmax(value, std::fabs(err)); }
  void report(double tolerance) const {
    std::printf("  %-34s max error %.3e (tolerance %.1e)\n", name, value, tolerance);
    EXPECT_LE(value, tolerance) << name;
  }
};

TEST(MathSpheroidReference, AuxiliaryLatitudesAndMeridianArc) {
  std::printf("seed %u, %d latitudes per spheroid\n", kSeed, kSamples);
  // Flattenings on both sides of the series switch.
  for (double f : {1 / 298.257223563, 1 / 200.0, 1 / 100.0, 1 / 30.0, 1 / 10.0}) {
    const double a = 6378137.0, e2 = f * (2 - f);
    const bool series = e2 < kSwitch;
    GeographicLib::Ellipsoid ell(a, f);
    // Reseeded for each flattening, so every spheroid sees the same latitudes and their errors can
    // be compared directly.
    std::mt19937_64 rng(kSeed);
    std::uniform_real_distribution<double> lat(-90, 90);
    Maximum chi{"conformal phi->chi (rad)"}, chi_inv{"conformal chi->phi (rad)"};
    Maximum beta{"authalic phi->beta (rad)"}, beta_inv{"authalic beta->phi (rad)"};
    Maximum mu{"rectifying phi->mu (rad)"}, mu_inv{"rectifying mu->phi (rad)"};
    Maximum arc{"meridian arc (m)"};
    Maximum beta_polar{"authalic both ways, |lat| > 89 (rad)"};
    for (int i = 0; i < kSamples; ++i) {
      // The same number serves as geodetic latitude for the forward functions and as auxiliary
      // latitude for the inverse ones. The inverses are thus checked independently and not as a
      // round trip, which could hide matching errors.
      double d = lat(rng), phi = d * kDeg;
      chi.add(qv_phi_to_chi(e2, phi) - ell.ConformalLatitude(d) * kDeg);
      chi_inv.add(qv_chi_to_phi(e2, phi) - ell.InverseConformalLatitude(d) * kDeg);
      double eb = qv_phi_to_beta(e2, phi) - ell.AuthalicLatitude(d) * kDeg;
      double ebi = qv_beta_to_phi(e2, phi) - ell.InverseAuthalicLatitude(d) * kDeg;
      // The authalic closed form takes an arcsine of a value near 1 close
      // to the poles, which loses digits there.
      bool polar = !series && std::fabs(d) > 89;
      (polar ? beta_polar : beta).add(eb);
      (polar ? beta_polar : beta_inv).add(ebi);
      mu.add(qv_phi_to_mu(e2, phi) - ell.RectifyingLatitude(d) * kDeg);
      mu_inv.add(qv_mu_to_phi(e2, phi) - ell.InverseRectifyingLatitude(d) * kDeg);
      // Signed distance from the equator in metres, so southern latitudes also check the sign.
      arc.add(qv_q(a, e2, phi) - ell.MeridianDistance(d));
    }
    std::printf("f = 1/%.9g, e2 = %.6g (%s)\n", 1 / f, e2, series ? "series" : "closed forms");
    // The series are exact to round-off; the closed forms stop their
    // iterations at the library tolerance and lose a little to cancellation
    // in the authalic logarithms.
    double tol = series ? 2e-15 : 6e-14;
    for (const Maximum *m : {&chi, &chi_inv, &beta, &beta_inv, &mu, &mu_inv}) m->report(tol);
    // Polar samples are split off only for the closed forms; with the series this maximum would
    // still be 0.
    if (!series) beta_polar.report(1e-11);
    // Metres, not radians: 2e-8 on a quarter meridian of about 1e7 m is a relative error of about
    // 2e-15.
    arc.report(series ? 2e-8 : 5e-8);
    EXPECT_NEAR(qv_q90(a, e2), ell.QuarterMeridian(), series ? 2e-9 : 2e-8);
    // The authalic radius is that of the sphere with the spheroid's surface area, hence the square
    // root of area / (4 pi).
    EXPECT_NEAR(qv_auth_r(a, e2), std::sqrt(ell.Area() / (4 * 3.141592653589793)), 1e-8);
    // The rectifying radius is that of the sphere with the same quarter meridian, hence the
    // division by pi / 2.
    EXPECT_NEAR(qv_rect_r(a, e2), ell.QuarterMeridian() / (3.141592653589793 / 2), 1e-8);
  }
}

TEST(MathSpheroidReference, EllipticIntegralsAndJacobiFunctions) {
  std::printf("seed %u, %d amplitudes per parameter\n", kSeed, kSamples / 10);
  Maximum k{"K, E, Pi complete (rel)"}, f{"F(phi|m) (abs)"}, e{"E(phi|m) (abs)"};
  Maximum pi{"Pi(n;phi|m) (abs)"}, jac{"sn, cn, dn (abs)"}, carlson{"RF RD RC RJ (rel)"};
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> unit(0, 1), amp(-10, 10);
  for (int j = 0; j < 40; ++j) {
    // m stays below 0.999 because K grows without bound as m approaches 1, and n stays within -0.9
    // to 0.9, clear of the singularity of Pi at n = 1.
    double m = unit(rng) * 0.999, n = unit(rng) * 1.8 - 0.9;
    GeographicLib::EllipticFunction ef(m, n);
    // The complete integrals are compared relative to the reference, since K and Pi grow with the
    // parameters; the incomplete ones below use absolute errors because they pass through 0 at phi
    // = 0.
    k.add((qv_ellint1(m) - ef.K()) / ef.K());
    k.add((qv_ellint2(m) - ef.E()) / ef.E());
    k.add((qv_ellint3(n, m) - ef.Pi()) / ef.Pi());
    for (int i = 0; i < kSamples / 10; ++i) {
      // Amplitudes up to 10 rad span more than six quarter periods of pi / 2, so the continuation
      // beyond the first quarter is tested in both directions.
      double phi = amp(rng);
      f.add(qv_iellint1amp(phi, m) - ef.F(phi));
      e.add(qv_iellint2amp(phi, m) - ef.E(phi));
      pi.add(qv_iellint3amp(n, phi, m) - ef.Pi(phi));
      double s, c, d;
      // Here phi is the argument u of the Jacobi functions and not an amplitude; both libraries
      // receive it in that role.
      ef.sncndn(phi, s, c, d);
      jac.add(qv_sn(phi, m) - s);
      jac.add(qv_cn(phi, m) - c);
      jac.add(qv_dn(phi, m) - d);
      // Only x may come close to 0, where these integrals remain finite. The 0.1 offset keeps y, z
      // and p away from the values at which RC, RD and RJ diverge.
      double x = unit(rng), y = unit(rng) + 0.1, z = unit(rng) + 0.1, p = unit(rng) + 0.1;
      using EF = GeographicLib::EllipticFunction;
      carlson.add((qv_rf(x, y, z) - EF::RF(x, y, z)) / EF::RF(x, y, z));
      carlson.add((qv_rd(x, y, z) - EF::RD(x, y, z)) / EF::RD(x, y, z));
      carlson.add((qv_rc(x, y) - EF::RC(x, y)) / EF::RC(x, y));
      carlson.add((qv_rj(x, y, z, p) - EF::RJ(x, y, z, p)) / EF::RJ(x, y, z, p));
    }
  }
  k.report(5e-15);
  f.report(5e-14);
  e.report(5e-14);
  pi.report(5e-14);
  jac.report(5e-14);
  carlson.report(5e-15);
  GeographicLib::EllipticFunction half(0.5, 0.5);
  // Both libraries are held to the same literal, so a failure shows which of the two moved.
  EXPECT_NEAR(qv_ellint1(0.5), 1.854074677301372, 1e-15);
  EXPECT_NEAR(half.K(), 1.854074677301372, 1e-15);
  EXPECT_NEAR(qv_iellint3amp(0.5, 1, 0.5), half.Pi(1.0), 1e-15);
  EXPECT_NEAR(qv_iellint3amp(0.5, 1, 0.5), 1.288978174244979, 1e-15);
}

// Past f = 0.6 plain Newton on the authalic and rectifying latitudes ran
// away (-6.09e32 for mu at f = 0.8); bracketed, they stay on the root.
TEST(MathSpheroidReference, InverseLatitudesOnVeryFlatSpheroids) {
  {
    // A unit axis is enough in this test, because the latitudes depend on the shape of the
    // spheroid and not on its size.
    const double f = 0.8, e2 = f * (2 - f);
    GeographicLib::Ellipsoid ell(1, f);
    EXPECT_NEAR(qv_mu_to_phi(e2, -27.256 * kDeg), ell.InverseRectifyingLatitude(-27.256) * kDeg, 1e-12);
    EXPECT_NEAR(qv_beta_to_phi(e2, -20.968 * kDeg), ell.InverseAuthalicLatitude(-20.968) * kDeg, 1e-12);
  }
  // One generator runs on through all flattenings here, so each gets different latitudes;
  // reordering the list changes which samples a flattening receives.
  std::mt19937_64 rng(kSeed + 1);
  std::uniform_real_distribution<double> lat(-90, 90);
  for (double f : {0.3, 0.5, 0.6, 0.65, 0.7, 0.8, 0.9, 0.95}) {
    const double e2 = f * (2 - f);
    GeographicLib::Ellipsoid ell(1, f);
    Maximum beta_inv{"authalic beta->phi (rad)"}, mu_inv{"rectifying mu->phi (rad)"};
    Maximum beta_polar{"authalic beta->phi, |lat| > 89 (rad)"};
    Maximum beta_back{"GeographicLib's beta of our phi (rad)"};
    for (int i = 0; i < kSamples / 10; ++i) {
      double d = lat(rng), phi = qv_beta_to_phi(e2, d * kDeg);
      // Near the poles qp sin(beta) keeps only half the digits of beta.
      (std::fabs(d) > 89 ? beta_polar : beta_inv).add(phi - ell.InverseAuthalicLatitude(d) * kDeg);
      // Feeds our phi to GeographicLib's forward function, which must return the input beta. This
      // check does not rely on its inverse, and it leaves out the polar band.
      if (std::fabs(d) <= 89) beta_back.add(ell.AuthalicLatitude(phi / kDeg) * kDeg - d * kDeg);
      mu_inv.add(qv_mu_to_phi(e2, d * kDeg) - ell.InverseRectifyingLatitude(d) * kDeg);
    }
    std::printf(" f = %.2f, seed %u, %d latitudes:\n", f, kSeed + 1, kSamples / 10);
    // From f = 0.95 GeographicLib's own inverse drifts by 1e-9, while its
    // forward of our answer returns the input.
    beta_inv.report(f < 0.95 ? 1e-11 : 1e-8);
    beta_polar.report(1e-8);
    beta_back.report(1e-11);
    mu_inv.report(1e-13);
  }
}

}  // namespace
