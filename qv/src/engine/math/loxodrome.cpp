// The loxodrome (rhumb line): a straight line in the conformal picture, of
// one azimuth along its whole length.
#include "gauss_internal.h"
#include "math_internal.h"
#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace {

// The direct problem never evaluates the isometric latitude closer to a
// pole than this (pi/2 - 2^-26.5), where it is still finite.
constexpr double kPoleCap = 1.5707963162581844;

// Isometric latitude of a (conformal) latitude, through the tangent: the
// sine rounds to 1 within some 1e-8 of a pole, where atanh(sin x) loses
// every digit.
double isometric(double x) { return std::asinh(std::tan(x)); }

// Whether two latitudes lie so close, relative to their distance from the
// pole, that the differences of meridian arcs and isometric latitudes
// cancel: there both are integrated over the short interval instead.
bool close_latitudes(double lat1, double lat2) {
  double gap = kHalfPi - std::fmax(std::fabs(lat1), std::fabs(lat2));
  return std::fabs(lat2 - lat1) < 0.01 * gap;
}

struct Differences {
  double arc, isometric;
};

// dq/dphi = M and dpsi/dphi = M / (N cos phi).
Differences integrated(double a, double e2, double lat1, double lat2) {
  double arc = integrate(lat1, lat2, [&](double p) { return qv_m(a, e2, p); });
  double iso = integrate(lat1, lat2, [&](double p) {
    double w = qv_w(e2, p);
    return (1.0 - e2) / (std::cos(p) * w * w);
  });
  return {arc, iso};
}

}  // namespace

void qv_loxodrome_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                           double *dist, double *az12, double *az21) {
  const bool sphere = is_sphere(e2);
  const double d = qv_delta(lon2 - lon1);
  const bool pole1 = at_pole(lat1), pole2 = at_pole(lat2), same = lib_eq(lat1, lat2);
  if (same && (negligible(d) || pole1)) {
    put(dist, 0.0);
    put(az12, 0.0);
    put(az21, 0.0);
    return;
  }
  const bool close = !same && close_latitudes(lat1, lat2);
  Differences diff;
  if (close) {
    diff = integrated(a, sphere ? 0.0 : e2, lat1, lat2);
  } else {
    double chi1 = sphere ? lat1 : qv_phi_to_chi(e2, lat1);
    double chi2 = sphere ? lat2 : qv_phi_to_chi(e2, lat2);
    // A pole gives an infinite isometric latitude and so a meridional azimuth.
    double psi1 = pole1 ? std::copysign(inf_value(), lat1) : isometric(chi1);
    double psi2 = pole2 ? std::copysign(inf_value(), lat2) : isometric(chi2);
    diff.isometric = psi2 - psi1;
    diff.arc = 0.0;
  }
  double z = std::atan2(d, diff.isometric);
  if (dist) {
    if (same) {
      // Along the parallel of radius N cos phi.
      *dist = std::fabs(a * d * std::cos(lat1) / (sphere ? 1.0 : qv_w(e2, lat1)));
    } else if (close) {
      // arc / cos z, without dividing two cancelled differences.
      *dist = std::fabs(diff.arc / diff.isometric) * std::hypot(d, diff.isometric);
    } else {
      double arc = sphere ? a * lat2 - a * lat1 : qv_q(a, e2, lat2) - qv_q(a, e2, lat1);
      *dist = std::fabs(arc / std::cos(z));
    }
  }
  if (az12) *az12 = (pole1 && !pole2) ? (lat1 < 0.0 ? lon2 : qv_delta(kPi - lon2)) : z;
  if (az21) *az21 = (pole2 && !pole1) ? (lat2 < 0.0 ? lon1 : qv_delta(kPi - lon1)) : qv_delta(z + kPi);
}

void qv_loxodrome_coordinate(double a, double e2, double lon1, double lat1, double s, double az,
                             double *lon2, double *lat2) {
  if (!lon2 && !lat2) return;
  const bool sphere = is_sphere(e2);
  double alpha = qv_delta(az);
  if (s < 0.0) {
    alpha = qv_delta(alpha + kPi);
    s = std::fabs(s);
  }
  const bool east_west = lib_eq(std::fabs(alpha), kHalfPi);
  const bool meridional = negligible(alpha) || lib_eq(std::fabs(alpha), kPi);
  const double o = alpha >= 0.0 ? s : -s;
  if (at_pole(lat1)) {
    // Every course from a pole is a meridian.
    if (lat1 > 0.0) alpha = qv_delta(kPi - alpha);
    double r = sphere ? a : qv_rect_r(a, e2);
    double arc = std::fmod(s / r, kTwoPi);
    double lon, end;
    if (arc <= kPi) {
      lon = alpha;
      end = lat1 - sign_of(lat1) * arc;
    } else {
      lon = qv_delta(alpha + kPi);  // past the far pole
      end = sign_of(lat1) * std::fabs(arc - kPi) - lat1;
    }
    put(lon2, lon);
    put(lat2, sphere ? end : qv_mu_to_phi(e2, end));
    return;
  }
  if (east_west) {
    double w = sphere ? 1.0 : qv_w(e2, lat1);
    put(lon2, qv_delta(lon1 + o * w / (a * std::cos(lat1))));
    put(lat2, lat1);
    return;
  }
  double lat;
  if (sphere) {
    lat = lat1 + s * std::cos(alpha) / a;
    if (std::fabs(lat) > kHalfPi) lat = std::copysign(kHalfPi, lat);
  } else {
    double mu = (s * std::cos(alpha) + qv_q(a, e2, lat1)) * kHalfPi / qv_q90(a, e2);
    if (std::fabs(mu) > kHalfPi) mu = std::copysign(kHalfPi, mu);
    lat = qv_mu_to_phi(e2, mu);
  }
  double lon;
  if (!at_pole(lat) || !meridional) {
    double chi1 = sphere ? lat1 : qv_phi_to_chi(e2, lat1);
    double chi2 = sphere ? lat : qv_phi_to_chi(e2, lat);
    if (std::fabs(chi2) > kPoleCap) {
      // A rhumb line spirals into the pole; it is stopped at the cap.
      chi2 = std::copysign(kPoleCap, lat);
      lat = sphere ? chi2 : qv_chi_to_phi(e2, chi2);
    }
    double dlon;
    if (lat == lat1) {
      // Below a double's resolution of the latitude: the east-west form.
      dlon = s * std::sin(alpha) * (sphere ? 1.0 : qv_w(e2, lat1)) / (a * std::cos(lat1));
    } else if (close_latitudes(lat1, lat)) {
      // Nearly east-west, tan(alpha) times a cancelled difference is ill
      // conditioned; the distance along the course times dpsi / dq over the
      // short interval is not, and meets the east-west form continuously.
      Differences diff = integrated(a, sphere ? 0.0 : e2, lat1, lat);
      dlon = s * std::sin(alpha) * (diff.isometric / diff.arc);
    } else {
      dlon = std::tan(alpha) * (isometric(chi2) - isometric(chi1));
    }
    lon = qv_delta(lon1 + dlon);
  } else {
    lon = lon1;
  }
  put(lon2, lon);
  put(lat2, lat);
}
