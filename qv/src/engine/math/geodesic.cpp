// The geodesic: Vincenty's inverse with his method for nearly antipodal
// points, his direct problem, and the crossings of a meridian and of the
// equator through elliptic integrals of the third kind.
#include <utility>

#include "crossings_internal.h"
#include "gauss_internal.h"
#include "math_internal.h"
#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace {

constexpr int kLambdaSteps = 200;      // converging cases settle in far fewer rounds
constexpr int kLambdaAntipodal = 30;   // past this, |lambda| > pi means nearly antipodal
constexpr int kSigmaSteps = 100;       // the direct problem settles in a handful
constexpr int kCrossingSteps = 200;    // Newton and bisection steps of the meridian crossing

struct Reduced {
  double s1, c1, s2, c2;
};

double reduced_cos(double u) { return std::fabs(u) == kHalfPi ? 0.0 : std::cos(u); }

// Vincenty's A and B series in u^2 = e'^2 cos^2 alpha.
double series_a(double u2) {
  return 1.0 + u2 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2))) / 16384.0;
}
double series_b(double u2) {
  return u2 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2))) / 1024.0;
}
double vincenty_c(double f, double cos2a) {
  return f / 16.0 * cos2a * (4.0 + f * (4.0 - 3.0 * cos2a));
}

// One candidate start azimuth of the geodesic from reduced latitude b1 to
// the first crossing of reduced latitude b2, on Bessel's auxiliary sphere:
// the longitude it reaches and, when asked, its length and end azimuth.
struct Candidate {
  double lambda, sigma_length, sin_a2, cos_a2;
};

struct Bessel {
  double f, ep2, sb1, cb1, sb2, cb2;

  Candidate evaluate(double alpha1, bool want_length) const {
    double sa1 = std::sin(alpha1), ca1 = std::cos(alpha1);
    if (alpha1 == kPi) sa1 = 0.0;
    double sa0 = sa1 * cb1, ca0 = std::hypot(ca1, sa1 * sb1);
    double sa2 = cb2 != cb1 ? sa0 / cb2 : sa1;
    double ca2;
    if (cb2 != cb1 || std::fabs(sb2) != -sb1) {
      double t = ca1 * cb1;
      double rest = cb1 < -sb1 ? (cb2 - cb1) * (cb1 + cb2) : (sb1 - sb2) * (sb1 + sb2);
      ca2 = std::sqrt(std::fmax(0.0, t * t + rest)) / cb2;
    } else {
      ca2 = std::fabs(ca1);
    }
    auto unwrap = [](double d) { return d < -kHalfPi ? d + kTwoPi : std::fmax(d, 0.0); };
    double s1 = std::atan2(sb1, ca1 * cb1), s2 = std::atan2(sb2, ca2 * cb2);
    double w1 = std::atan2(sa0 * sb1, ca1 * cb1), w2 = std::atan2(sa0 * sb2, ca2 * cb2);
    double sigma12 = unwrap(s2 - s1), omega12 = unwrap(w2 - w1);
    // lambda = omega - f sin(alpha0) I3, length = b I1 (Bessel's integrals).
    const GaussRule &g = gauss_rule();
    double k2 = ep2 * ca0 * ca0, mid = s1 + sigma12 / 2.0, half = sigma12 / 2.0;
    double i1 = 0.0, i3 = 0.0;
    for (int i = 0; i < kGaussNodes; ++i) {
      double st = std::sin(mid + half * g.x[i]);
      double root = std::sqrt(1.0 + k2 * st * st);
      i3 += g.w[i] * (2.0 - f) / (1.0 + (1.0 - f) * root);
      if (want_length) i1 += g.w[i] * root;
    }
    return {omega12 - f * sa0 * i3 * half, i1 * half, sa2, ca2};
  }
};

// The constants of the geodesic through (lat1, alpha) in the form
// sin(latitude) = v sin(psi): k = sin(alpha) cos U1 (Clairaut's constant),
// v the sine of the highest latitude (negative on a southward course, so
// that psi grows along the course), c = 1 - v^2 and psi at the start. c and
// psi are taken without the cancelling 1 - v^2 and asin(sin(lat1) / v),
// which lose half the digits or more near the vertex, on nearly equatorial
// lines and on nearly meridional ones (where v^2 rounds to 1).
struct Amplitude {
  double k, v, c, psi;
};

Amplitude amplitude(double e2, double lat1, double alpha, bool vertex) {
  const double u1 = qv_phi_to_eta(e2, lat1), su = std::sin(u1), cu = reduced_cos(u1);
  const double ca = vertex ? 0.0 : std::cos(alpha);
  const double k = vertex ? (alpha >= 0.0 ? cu : -cu) : std::sin(alpha) * cu;
  const double low = 1.0 - e2 * k * k;
  // sin^2 of the highest reduced latitude is 1 - k^2 = sin^2 U1 + cos^2 U1 cos^2 alpha.
  double v = std::sqrt((su * su + cu * cu * ca * ca) / low);
  if (std::fabs(alpha) > kHalfPi) v = -v;
  // tan(psi) = sin U1 sqrt(1 - e2 k^2) / (sqrt(1 - e2) cos U1 |cos alpha|).
  double psi = std::atan2((v < 0.0 ? -su : su) * std::sqrt(low),
                          std::sqrt(1.0 - e2) * cu * std::fabs(ca));
  return {k, v, k * k * (1.0 - e2) / low, psi};
}

// Pi(1 - c; psi | m) for 0 < c <= 1 and m < 1 at any amplitude, with the
// complement c given rather than n, so that 1 - n sin^2 psi =
// cos^2 psi + c sin^2 psi keeps its digits where n is all but 1.
double third_kind(double c, double psi, double m) {
  const double j = std::round(psi / kPi), r = psi - j * kPi;
  const double s = std::sin(r), cr = std::cos(r), c2 = cr * cr, s2 = s * s, y = 1.0 - m * s2;
  double part = s * qv_rf(c2, y, 1.0) + (1.0 - c) / 3.0 * s * s2 * qv_rj(c2, y, 1.0, c2 + c * s2);
  if (j == 0.0) return part;
  double complete = qv_rf(0.0, 1.0 - m, 1.0) + (1.0 - c) / 3.0 * qv_rj(0.0, 1.0 - m, 1.0, c);
  return 2.0 * j * complete + part;
}

// The amplitude psi at which Pi(1 - c; psi | m) reaches target. Pi grows
// monotonically with psi and by the complete integral each quarter period,
// which brackets the root; Newton steps are kept inside the bracket, and a
// step that leaves it or is not finite is replaced by bisection.
double crossing_amplitude(double c, double m, double target) {
  const double quarter = qv_rf(0.0, 1.0 - m, 1.0) + (1.0 - c) / 3.0 * qv_rj(0.0, 1.0 - m, 1.0, c);
  const double j = std::floor(target / quarter);
  double lo = j * kHalfPi, hi = lo + kHalfPi;
  double psi = lo + (target / quarter - j) * kHalfPi;
  if (!(psi > lo && psi < hi)) psi = (lo + hi) / 2.0;
  for (int count = 0; count < kCrossingSteps; ++count) {
    double s = std::sin(psi), co = std::cos(psi), s2 = s * s;
    double miss = third_kind(c, psi, m) - target;
    if (miss == 0.0) break;
    (miss < 0.0 ? lo : hi) = psi;
    double next = psi - miss * (co * co + c * s2) * std::sqrt(1.0 - m * s2);
    if (!(next > lo && next < hi)) next = (lo + hi) / 2.0;
    bool settled = std::fabs(next - psi) <= kTol52 * std::fmax(1.0, std::fabs(psi));
    psi = next;
    if (settled || !(lo < psi && psi < hi)) break;
  }
  return psi;
}

// The inverse problem for nearly antipodal points. With the points ordered
// so that |lat1| >= |lat2|, lat1 <= 0 and the longitude difference in
// [0, pi], the longitude reached grows monotonically with the start azimuth
// on [0, pi], so bisection finds the shortest geodesic without fail.
void antipodal(double a, double e2, double f, double lat1, double lat2, double l,
               const PairOut &out) {
  double lonsign = l < 0.0 ? -1.0 : 1.0;
  double target = std::fabs(l);
  bool swapped = std::fabs(lat1) < std::fabs(lat2);
  if (swapped) {
    // Travelling from the second point reverses the longitude difference.
    std::swap(lat1, lat2);
    lonsign = -lonsign;
  }
  // Two points on the equator take the route over the north.
  double latsign = (lat1 > 0.0 || (negligible(lat1) && negligible(lat2))) ? -1.0 : 1.0;
  lat1 *= latsign;
  lat2 *= latsign;
  double b1 = qv_phi_to_eta(e2, lat1), b2 = qv_phi_to_eta(e2, lat2);
  Bessel bessel{f, e2 / (1.0 - e2), std::sin(b1), reduced_cos(b1), std::sin(b2), reduced_cos(b2)};
  if (std::fabs(lat1) == std::fabs(lat2)) {
    bessel.cb2 = bessel.cb1;
    bessel.sb2 = lat2 == lat1 ? bessel.sb1 : -bessel.sb1;
  }
  double lo = 0.0, hi = kPi;
  for (int step = 0; step < 64 && hi - lo > 4e-16; ++step) {
    double mid = (lo + hi) / 2.0;
    double lam = bessel.evaluate(mid, false).lambda;
    if (std::isnan(lam)) break;
    (lam < target ? lo : hi) = mid;
  }
  double alpha1 = (lo + hi) / 2.0;
  Candidate c = bessel.evaluate(alpha1, true);
  double sa1 = std::sin(alpha1), ca1 = std::cos(alpha1), sa2 = c.sin_a2, ca2 = c.cos_a2;
  if (swapped) {
    std::swap(sa1, sa2);
    std::swap(ca1, ca2);
  }
  double sw = swapped ? -1.0 : 1.0;
  sa1 *= sw * lonsign;
  ca1 *= sw * latsign;
  sa2 *= sw * lonsign;
  ca2 *= sw * latsign;
  put(out.dist, a * (1.0 - f) * c.sigma_length);
  put(out.az12, std::atan2(sa1, ca1));
  if (out.az21) *out.az21 = qv_delta(std::atan2(sa2, ca2) + kPi);
}

}  // namespace

void qv_geodesic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                          double *dist, double *az12, double *az21) {
  qv::math::geodesic_distance_lambda(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21, nullptr);
}

void qv::math::geodesic_distance_lambda(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                        double *dist, double *az12, double *az21, double *lambda_out) {
  put(lambda_out, nan_value());
  if (!dist && !az12 && !az21) return;
  if (is_sphere(e2)) {
    qv_great_circle_distance(a, lon1, lat1, lon2, lat2, dist, az12, az21);
    return;
  }
  const PairOut out{dist, az12, az21};
  const double l = qv_delta(lon2 - lon1);
  if (std::isnan(l) || std::isnan(lat1) || std::isnan(lat2)) {
    out.all(nan_value(), nan_value(), nan_value());
    return;
  }
  if (lib_eq(lat1, lat2) && (negligible(l) || at_pole(lat1))) {
    out.all(0.0, 0.0, 0.0);
    return;
  }
  if (lib_eq(lat1, -lat2)) {
    if (at_pole(lat1)) {
      double m = qv_delta(lon2);
      out.all(2.0 * qv_q90(a, e2), lat1 > 0.0 ? qv_delta(kPi - m) : m,
              lat1 > 0.0 ? m : qv_delta(kPi - m));
      return;
    }
    if (lib_eq(std::fabs(l), kPi)) {
      out.all(2.0 * qv_q90(a, e2), 0.0, 0.0);  // over the north pole
      return;
    }
  } else if (at_pole(lat1) || at_pole(lat2) || negligible(l) || lib_eq(std::fabs(l), kPi)) {
    // On one meridian plane the great ellipse is the meridian and the geodesic.
    qv_great_elliptic_distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
    return;
  }
  const double f = 1.0 - std::sqrt(1.0 - e2), b = a * (1.0 - f), ep2 = e2 / (1.0 - e2);
  const double u1 = qv_phi_to_eta(e2, lat1), u2 = qv_phi_to_eta(e2, lat2);
  const Reduced u{std::sin(u1), reduced_cos(u1), std::sin(u2), reduced_cos(u2)};
  double lambda = l, settled = l;
  double sin_l = 0, cos_l = 0, sin_s = 0, cos_s = 0, sigma = 0, cos2a = 0, c2sm = 0;
  for (int step = 0;;) {
    sin_l = std::sin(lambda);
    cos_l = std::cos(lambda);
    double t1 = u.c2 * sin_l, t2 = u.c1 * u.s2 - u.s1 * u.c2 * cos_l;
    sin_s = std::sqrt(t1 * t1 + t2 * t2);
    cos_s = u.s1 * u.s2 + u.c1 * u.c2 * cos_l;
    sigma = std::atan2(sin_s, cos_s);
    if (sin_s == 0.0) {
      antipodal(a, e2, f, lat1, lat2, l, out);
      return;
    }
    double sin_a = u.c1 * u.c2 * sin_l / sin_s;
    // Through asin and cos, so that a line along the equator keeps a tiny
    // positive cos^2 alpha and the division below stays finite.
    double ca = std::cos(std::asin(clamp_unit(sin_a)));
    cos2a = ca * ca;
    c2sm = cos_s - 2.0 * u.s1 * u.s2 / cos2a;
    double c = vincenty_c(f, cos2a);
    double next = l + (1.0 - c) * f * sin_a *
                          (sigma + c * sin_s * (c2sm + c * cos_s * (2.0 * c2sm * c2sm - 1.0)));
    ++step;
    if (std::fabs(next) > kPi && step > kLambdaAntipodal) {
      antipodal(a, e2, f, lat1, lat2, l, out);
      return;
    }
    if (step > kLambdaSteps) {
      // Not settling: nearly antipodal points that the lambda iteration
      // circles without converging.
      antipodal(a, e2, f, lat1, lat2, l, out);
      return;
    }
    if (lib_eq(next, lambda)) {
      // The last step is within the tolerance; the one it gives is closer
      // still (the iteration contracts by about f a step).
      settled = next;
      break;
    }
    lambda = next;
  }
  double u2s = ep2 * cos2a, aa = series_a(u2s), bb = series_b(u2s);
  double ds = bb * sin_s *
              (c2sm + bb / 4.0 *
                          (cos_s * (2.0 * c2sm * c2sm - 1.0) -
                           bb / 6.0 * c2sm * (4.0 * sin_s * sin_s - 3.0) * (4.0 * c2sm * c2sm - 3.0)));
  const double length = b * aa * (sigma - ds);
  // On very flat spheroids the series of the iteration leave their domain
  // and the length can come out negative or absurd. No shortest line is
  // longer than the way over a pole, twice the meridian quadrant (itself at
  // least b pi / 2); outside [0, 2 q90] there is no answer.
  if (!(length >= 0.0) || (length > b * kPi && length > 2.0 * qv_q90(a, e2))) {
    out.all(nan_value(), nan_value(), nan_value());
    return;
  }
  put(dist, length);
  put(lambda_out, settled);
  put(az12, std::atan2(u.c2 * sin_l, u.c1 * u.s2 - u.s1 * u.c2 * cos_l));
  if (az21) *az21 = qv_delta(std::atan2(u.c1 * sin_l, u.c1 * u.s2 * cos_l - u.s1 * u.c2) + kPi);
}

geodesic_start qv::math::geodesic_start_of(double a, double e2, double lon1, double lat1) {
  geodesic_start g{a, e2, 0.0, lon1, lat1, 0.0, 0.0, 0.0};
  if (is_sphere(e2)) return g;
  g.f = 1.0 - std::sqrt(1.0 - e2);
  const double u1 = qv_phi_to_eta(e2, lat1);
  g.cu1 = reduced_cos(u1);
  g.su1 = std::sin(u1);
  g.tan_u1 = std::tan(u1);
  return g;
}

void qv_geodesic_coordinate(double a, double e2, double lon1, double lat1, double s, double az,
                            double *lon2, double *lat2) {
  if (!lon2 && !lat2) return;
  geodesic_coordinate_from(geodesic_start_of(a, e2, lon1, lat1), s, az, lon2, lat2);
}

void qv::math::geodesic_coordinate_from(const geodesic_start &g, double s, double az,
                                        double *lon2, double *lat2) {
  const double alpha = qv_delta(az);
  geodesic_coordinate_from(g, s, az, std::fabs(alpha) == kHalfPi ? 0.0 : std::cos(alpha),
                           std::sin(alpha), lon2, lat2);
}

namespace {

// The sine and cosine of sigma0 + d from those of sigma0, for the direct
// problem's corrections d (at most about b = e'^2 / 4 on the figures the
// series serve): the sum of angles with sin d and 1 - cos d as short Taylor
// sums, which leave out less than 1e-20 below |d| = 0.01. Beyond, the
// library's sine and cosine of the rounded sum.
struct Turned {
  double s, c;
};
Turned turned(double s0, double c0, double sigma0, double d) {
  if (!(std::fabs(d) <= 0.01)) {
    const double sigma = sigma0 + d;
    return {std::fabs(sigma) == kPi ? 0.0 : std::sin(sigma),
            std::fabs(sigma) == kHalfPi ? 0.0 : std::cos(sigma)};
  }
  const double d2 = d * d;
  // By the reciprocals: divisions would stand in every step's chain.
  const double sin_d = d * (1.0 - d2 * (1.0 / 6) * (1.0 - d2 * (1.0 / 20) * (1.0 - d2 * (1.0 / 42))));
  const double vers_d =
      d2 * 0.5 * (1.0 - d2 * (1.0 / 12) * (1.0 - d2 * (1.0 / 30) * (1.0 - d2 * (1.0 / 56))));
  return {s0 + (c0 * sin_d - s0 * vers_d), c0 - (s0 * sin_d + c0 * vers_d)};
}

}  // namespace

void qv::math::geodesic_coordinate_from(const geodesic_start &g, double s, double az, double ca1,
                                        double sa1, double *lon2, double *lat2) {
  if (!lon2 && !lat2) return;
  const double a = g.a, e2 = g.e2, lon1 = g.lon1, lat1 = g.lat1;
  if (is_sphere(e2)) {
    qv_great_circle_coordinate(a, lon1, lat1, s, az, lon2, lat2);
    return;
  }
  double alpha1 = qv_delta(az);
  if (at_pole(lat1) || negligible(alpha1) || lib_eq(std::fabs(alpha1), kPi)) {
    qv_great_elliptic_coordinate(a, e2, lon1, lat1, s, alpha1, lon2, lat2);
    return;
  }
  const double f = g.f, cu1 = g.cu1, su1 = g.su1;
  // sigma1 = atan2(tan u1, cos alpha1) (cos u1 > 0 off the poles), taken
  // as its sine and cosine: only 2 sigma1 + sigma is read, by its cosine.
  const double h = std::sqrt(su1 * su1 + (cu1 * ca1) * (cu1 * ca1));
  const double s1 = h > 0.0 ? su1 / h : 0.0, c1 = h > 0.0 ? cu1 * ca1 / h : 1.0;
  const double sin_2s1 = 2.0 * s1 * c1, cos_2s1 = (c1 - s1) * (c1 + s1);
  const double sin_a = cu1 * sa1, cos2a = 1.0 - sin_a * sin_a;
  const double u2 = e2 / (1.0 - e2) * cos2a, aa = series_a(u2), bb = series_b(u2);
  const double sigma0 = s / (a * (1.0 - f) * aa);
  // Every step's sigma is sigma0 plus a correction of at most about bb:
  // its sine and cosine are turned from sigma0's, taken once.
  const double ss0 = std::fabs(sigma0) == kPi ? 0.0 : std::sin(sigma0);
  const double cs0 = std::fabs(sigma0) == kHalfPi ? 0.0 : std::cos(sigma0);
  double sigma = sigma0, ss = ss0, cs = cs0;
  bool settled = false;
  for (int step = 0; step < kSigmaSteps; ++step) {
    const double c2sm = cos_2s1 * cs - sin_2s1 * ss;
    const double d = bb * ss *
                     (c2sm + bb / 4.0 *
                                 (cs * (2.0 * c2sm * c2sm - 1.0) -
                                  bb / 6.0 * c2sm * (4.0 * ss * ss - 3.0) * (4.0 * c2sm * c2sm - 3.0)));
    const double next = sigma0 + d;
    const bool same = lib_eq(next, sigma);
    sigma = next;
    const Turned t = turned(ss0, cs0, sigma0, d);
    ss = t.s;
    cs = t.c;
    if (same) {
      settled = true;
      break;
    }
  }
  if (!settled) {
    // Only NaN input keeps the iteration from settling.
    put(lon2, nan_value());
    put(lat2, nan_value());
    return;
  }
  const double c2sm = cos_2s1 * cs - sin_2s1 * ss;
  if (lon2) {
    double lambda = std::atan2(ss * sa1, cu1 * cs - su1 * ss * ca1);
    double c = vincenty_c(f, cos2a);
    *lon2 = qv_delta(lon1 + lambda -
                     (1.0 - c) * f * sin_a * (sigma + c * ss * (c2sm + c * cs * (2.0 * c2sm * c2sm - 1.0))));
  }
  if (lat2) {
    double t = su1 * ss - cu1 * cs * ca1;
    *lat2 = std::atan2(su1 * cs + cu1 * ss * ca1, (1.0 - f) * std::sqrt(sin_a * sin_a + t * t));
  }
}

void qv_geodesic_longitude_intersect(double a, double e2, double lon1, double lat1, double az,
                                     double lon_t, double *lat, double *dist, double *az1,
                                     double *az2) {
  if (!lat && !dist && !az1 && !az2) return;
  if (is_sphere(e2)) {
    qv_great_circle_longitude_intersect(a, lon1, lat1, az, lon_t, lat, dist, az1, az2);
    return;
  }
  double d = qv_delta(lon_t - lon1), alpha = toward_meridian(d, az);
  auto to_pole = [a, e2](double p) { return qv_q90(a, e2) - std::fabs(qv_q(a, e2, p)); };
  if (meridian_crossing_special(lon1, lat1, d, alpha, a, to_pole, {lat, dist, az1, az2})) return;
  // sin(latitude) = v sin(psi); longitude and length are third-kind
  // integrals in psi.
  const Amplitude amp = amplitude(e2, lat1, alpha, false);
  const double k = amp.k, uu = 1.0 - e2 * k * k, v = amp.v, w = amp.psi;
  const double m = e2 * v * v, cm = (1.0 - e2) + e2 * amp.c;  // cm = 1 - m
  double target = d / (k * (1.0 - e2) / std::sqrt(uu)) + third_kind(amp.c, w, m);
  double psi = crossing_amplitude(amp.c, m, target);
  // cos^2(latitude) = 1 - v^2 sin^2 psi = c + v^2 cos^2 psi, exact near a pole.
  double sp = std::sin(psi), cp = std::cos(psi);
  double la = std::atan2(v * sp, std::sqrt(amp.c + v * v * cp * cp));
  put(lat, la);
  put(dist, std::fabs(a * (1.0 - e2) / std::sqrt(uu) * (third_kind(cm, psi, m) - third_kind(cm, w, m))));
  put(az1, alpha);
  if (az2) qv_geodesic_distance(a, e2, lon1, lat1, lon_t, la, nullptr, nullptr, az2);
}

void qv_geodesic_equator_intersect(double a, double e2, double lon1, double lat1, double az,
                                   double *lon, double *dist, double *az1, double *az2) {
  if (!lon && !dist && !az1 && !az2) return;
  if (is_sphere(e2)) {
    qv_great_circle_equator_intersect(a, lon1, lat1, az, lon, dist, az1, az2);
    return;
  }
  double l1 = qv_delta(lon1), alpha = qv_delta(az);
  auto to_equator = [a, e2](double p) { return std::fabs(qv_q(a, e2, p)); };
  if (equator_crossing_special(l1, lat1, alpha, qv_q90(a, e2), to_equator, {lon, dist, az1, az2}))
    return;
  // At the vertex the amplitude is exactly +-pi/2.
  const bool vertex = lib_eq(std::fabs(alpha), kHalfPi);
  const Amplitude amp = amplitude(e2, lat1, alpha, vertex);
  const double k = amp.k, g = amp.psi, m = e2 * amp.v * amp.v, cm = (1.0 - e2) + e2 * amp.c;
  const double ii = (1.0 - e2) / std::sqrt(1.0 - e2 * k * k);
  const double p = third_kind(amp.c, g, m);
  put(dist, a * std::fabs(ii * third_kind(cm, g, m)));
  const double sk = k < 0.0 ? -1.0 : 1.0, sg = g < 0.0 ? -1.0 : 1.0;
  if (vertex) {
    put(lon, qv_delta(l1 + (alpha < 0.0 ? -1.0 : 1.0) * std::fabs(k * ii * p)));
    put(az1, alpha);
    put(az2, (kHalfPi - qv_phi_to_eta(e2, lat1)) * (alpha > 0.0 ? -1.0 : 1.0));
    return;
  }
  put(lon, qv_delta(l1 - sk * sg * std::fabs(k * ii * p)));
  put(az1, g > 0.0 ? qv_delta(alpha + kPi) : alpha);
  // sin(az2) = k s_g; its cosine is the sine of the highest reduced
  // latitude, |v| sqrt(1 - e2 k^2), rather than the cancelling sqrt(1 - k^2).
  double ks = k * sg, cos_az = std::fabs(amp.v) * std::sqrt(1.0 - e2 * k * k);
  put(az2, std::atan2(ks, lat1 >= 0.0 ? cos_az : -cos_az));
}
