// Point-to-point, point-to-segment and envelope distances on the spheroid.
// A segment with both ends on one parallel is a loxodrome, any other a
// geodesic; the foot of a point on a segment is found by walking the
// segment's own line until the angle at the foot is right.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hxs_convert.h"
#include "proximity.hpp"
#include "qv_geodesic.h"
#include "shape/src/kernel/boxes.hpp"

namespace hxs::proximity {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr qv_linetype kGeodesic = 0;
constexpr qv_linetype kLoxodrome = 1;
// Tolerances of the foot search: a right angle, and a foot distance equal
// to an end's.
constexpr double kRightAngle = 1e-4;
constexpr double kSameDistance = 1e-6;
// Relative tolerance of equal doubles.
constexpr double kSameDouble = 0x1p-48;

bool near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) * 0.5 + 1) * tolerance;
}

struct Radians {
  double lon, lat;
};

Radians radians(const Spheroid &s, const HxSimpleIntPoint &p) {
  HxSimplePoint w;
  HxsSimplePointsToPlane(s.ref, 1, 0, &p, nullptr, nullptr, &w, nullptr, nullptr);
  return {w.x * s.radiansPerUnit, w.y * s.radiansPerUnit};
}

struct Leg {
  double length, azimuthAtFrom, azimuthAtTo;  // the second points back toward `from`
};

Leg leg(const Spheroid &s, const Radians &from, const Radians &to, qv_linetype type) {
  Leg l{};
  qv_geodetic_distance(s.a, s.e2, from.lon, from.lat, to.lon, to.lat, &l.length, &l.azimuthAtFrom, &l.azimuthAtTo,
                       type);
  return l;
}

// The angle between two azimuths, 0 to pi.
double between(double az1, double az2) {
  double angle = std::fabs(az1 - az2);
  angle = std::fmod(angle, 2 * kPi);
  return angle >= kPi ? 2 * kPi - angle : angle;
}

bool right(double angle) { return near(angle, kHalfPi, kRightAngle); }
double cot(double x) { return std::tan(kHalfPi - x); }

}  // namespace

double ppdistLU(const Spheroid &s, const HxSimpleIntPoint &v, const HxSimpleIntPoint &w) {
  if (hxs::kernel::samePlace(v, w)) return 0;
  double d = 0;
  const Radians a = radians(s, v), b = radians(s, w);
  qv_geodetic_distance(s.a, s.e2, a.lon, a.lat, b.lon, b.lat, &d, nullptr, nullptr, kGeodesic);
  return d;
}

double psdistLU(const Spheroid &s, const HxSimpleIntPoint &ia, const HxSimpleIntPoint &ib, const HxSimpleIntPoint &ip,
                bool perpendicularOnly, double best) {
  using hxs::kernel::samePlace;
  if (samePlace(ip, ia) || samePlace(ip, ib)) return 0;
  if (samePlace(ia, ib)) return ppdistLU(s, ip, ia);
  Radians a = radians(s, ia);
  const Radians b = radians(s, ib), p = radians(s, ip);
  const qv_linetype type = near(a.lat, b.lat, kSameDouble) ? kLoxodrome : kGeodesic;
  const Leg ab = leg(s, a, b, type), pa = leg(s, p, a, kGeodesic), pb = leg(s, p, b, kGeodesic);
  double alpha = between(ab.azimuthAtFrom, pa.azimuthAtTo);
  double beta = between(ab.azimuthAtTo, pb.azimuthAtTo);
  if (right(alpha)) return pa.length;
  if (right(beta)) return pb.length;
  if (alpha > kHalfPi) return perpendicularOnly ? best : pa.length;
  if (beta > kHalfPi) return perpendicularOnly ? best : pb.length;
  if (near(alpha, 0, kSameDouble) && near(beta, 0, kSameDouble)) return 0;

  // Both angles acute: the foot lies between a and b. Each step puts a
  // trial foot where a plane triangle with these angles would have it and
  // keeps the half of the segment the foot lies in.
  double d = ab.length, azimuth = ab.azimuthAtFrom, toA = pa.length, toB = pb.length;
  double smallest = std::min(toA, toB);
  for (int step = 0; step < kFootSteps; ++step) {
    const double ca = cot(alpha), cb = cot(beta);
    const double along = d * ca / (ca + cb);
    Radians f{};
    qv_geodetic_coordinate(s.a, s.e2, a.lon, a.lat, along, azimuth, &f.lon, &f.lat, type);
    const Leg pf = leg(s, p, f, kGeodesic), af = leg(s, a, f, type);
    if (!std::isfinite(pf.length)) break;
    smallest = std::min(smallest, pf.length);
    if (near(pf.length, toA, kSameDistance) || near(pf.length, toB, kSameDistance)) return pf.length;
    const double gamma = between(af.azimuthAtTo, pf.azimuthAtTo);
    if (right(gamma)) return pf.length;
    if (gamma > kHalfPi) {
      // The foot lies beyond f, towards b.
      alpha = kPi - gamma;
      d -= af.length;
      azimuth = af.azimuthAtTo + kPi;
      a = f;
      toA = pf.length;
    } else {
      beta = gamma;
      d = af.length;
      toB = pf.length;
    }
  }
  return smallest;
}

double windistLU(const Spheroid &s, const HxIntEnvelope &e, const HxIntEnvelope &f) {
  const bool xMeet = e.xmax >= f.xmin && f.xmax >= e.xmin;
  const bool yMeet = e.ymax >= f.ymin && f.ymax >= e.ymin;
  if (xMeet && yMeet) return 0;
  if (xMeet) {
    const bool fBelow = f.ymax < e.ymin;
    const int64_t yE = fBelow ? e.ymin : e.ymax, yF = fBelow ? f.ymax : f.ymin;
    if (e.xmin == e.xmax) return psdistLU(s, {f.xmin, yF}, {f.xmax, yF}, {e.xmin, yE}, false, 0);
    if (f.xmin == f.xmax) return psdistLU(s, {e.xmin, yE}, {e.xmax, yE}, {f.xmin, yF}, false, 0);
    // Any longitude the boxes share gives the meridian arc between their
    // facing parallels, including a single shared one.
    const int64_t lo = std::max(e.xmin, f.xmin), hi = std::min(e.xmax, f.xmax);
    const int64_t x = lo + (hi - lo) / 2;
    return ppdistLU(s, {x, yE}, {x, yF});
  }
  const bool fLeft = f.xmax < e.xmin;
  const int64_t xE = fLeft ? e.xmin : e.xmax, xF = fLeft ? f.xmax : f.xmin;
  const int64_t a = e.ymin, b = e.ymax, c = f.ymin, d = f.ymax;
  const HxSimpleIntPoint eLo{xE, a}, eHi{xE, b}, fLo{xF, c}, fHi{xF, d};
  const auto toF = [&](int64_t y) { return psdistLU(s, fLo, fHi, {xE, y}, false, 0); };
  if (a == b) return toF(a);
  if (c == d) return psdistLU(s, eLo, eHi, {xF, c}, false, 0);
  if (d <= a) return toF(a);
  if (b < d && c <= a) return toF(b);
  if (b < d && a < c) return toF(std::max(b, c));
  if (d <= b && c <= a) return toF(d);
  return psdistLU(s, eLo, eHi, {xF, d}, false, 0);
}

}  // namespace hxs::proximity
