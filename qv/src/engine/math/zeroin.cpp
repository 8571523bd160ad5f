// Brent's root finder (the zeroin form) on the fixed bracket [0, pi/2].
#include "math_internal.h"
#include "qv_spheroid_geometry.h"

using namespace qv::math;

namespace {

// Brent's method converges in a few dozen steps on any sign change; the
// cap ends searches on a bad bracket or NaN values.
constexpr int kMaxSteps = 200;

}  // namespace

double qv_zeroin(void *data, double (*f)(double x, void *data)) {
  if (!f) return nan_value();
  const double tol = kHalfPi * kTol;
  double a = 0.0, b = kHalfPi;
  double fa = f(a, data), fb = f(b, data);
  if (std::isnan(fa) || std::isnan(fb)) return nan_value();
  // Without a sign change (or a vanishing end) there is no root to bracket.
  bool vanishes = std::fabs(fa) <= kTol || std::fabs(fb) <= kTol;
  if (!vanishes && ((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0))) return nan_value();
  double c = a, fc = fa, e = b - a;  // e: the last step
  for (int step = 0; step < kMaxSteps; ++step) {
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    double xm = (c - b) / 2.0;
    if (std::fabs(xm) <= tol || fb == 0.0 || std::fabs(fb) <= kTol) return b;
    double d = xm;  // bisection unless interpolation is safe
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      double s = fb / fa, p, q;
      if (lib_eq(a, c)) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        double qq = fa / fc, r = fb / fc;
        p = s * (2.0 * xm * qq * (qq - r) - (b - a) * (r - 1.0));
        q = (qq - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) {
        q = -q;
      } else {
        p = -p;
      }
      d = (2.0 * p < 3.0 * xm * q - std::fabs(tol * q) && 2.0 * p < std::fabs(e * q)) ? p / q : xm;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) >= tol ? d : (d >= 0.0 ? tol : -tol);
    fb = f(b, data);
    if (std::isnan(fb)) return nan_value();
    if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
      c = a;
      fc = fa;
    }
    e = b - a;
  }
  return nan_value();
}
