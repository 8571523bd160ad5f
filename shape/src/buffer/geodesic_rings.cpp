// Geodesic buffer rings: the circle of constant geodesic distance around a
// point and the corridor around one segment, built in radians and turned
// into a polygon of the shape's angular unit, split at the antimeridian.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geodesic_params.hpp"
#include "hx_generate.h"
#include "hx_status.h"
#include "hxs_geodesic_buffer.h"
#include "qv_geodesic.h"

namespace {

using hxs::geodesic::kMaxPolygon;
using hxs::geodesic::kMaxRing;
using hxs::geodesic::paramsValid;

constexpr double kPi = std::numbers::pi;
// Relative tolerance of "the same coordinate".
const double kEps = std::ldexp(1.0, -48);

bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2 + 1) * kEps; }

// Longitudes of the ring lie in [-pi, pi], so that a crossing of the
// antimeridian shows as a jump of more than pi.
double wrapLongitude(double lon) {
  if (lon >= -kPi && lon <= kPi) return lon;
  lon = std::remainder(lon, 2 * kPi);
  return lon;
}

struct Ring {
  double pts[kMaxRing][2];
  int size = 0;
};

class Geodesic {
 public:
  explicit Geodesic(const HxsGeodesicBufferParams &p) : a_(p.semiMajorAxis), e2_(p.e2) {}
  void direct(double lon, double lat, double dist, double az, double out[2]) const {
    double lon2 = 0, lat2 = 0;
    qv_geodetic_coordinate(a_, e2_, lon, lat, dist, az, &lon2, &lat2, QV_LINETYPE_GEODESIC);
    out[0] = wrapLongitude(lon2);
    out[1] = lat2;
  }
  void inverse(double lon1, double lat1, double lon2, double lat2, double *s, double *az12, double *az21) const {
    qv_geodetic_distance(a_, e2_, lon1, lat1, lon2, lat2, s, az12, az21, QV_LINETYPE_GEODESIC);
  }

 private:
  double a_, e2_;
};

// The antimeridian (signed by the point's side) at the latitude where the
// segment c -> c + 1 crosses it.
double crossingLatitude(const double (*r)[2], int c) {
  const double wc = kPi - std::fabs(r[c][0]), wn = kPi - std::fabs(r[c + 1][0]);
  const double sum = wc + wn;
  if (!(sum > 0)) return r[c][1];
  return r[c][1] + wc / sum * (r[c + 1][1] - r[c][1]);
}
double side(double lon) { return lon < 0 ? -kPi : kPi; }
bool onAntimeridian(double lon) { return nearlyEqual(std::fabs(lon), kPi); }

// The polygon's points in the shape's unit, as its parts are laid out.
class PolygonPoints {
 public:
  explicit PolygonPoints(double radiansPerUnit) : k_(radiansPerUnit) {}
  void add(double lon, double lat) { pts_[size_++] = HxSimplePoint{lon / k_, lat / k_}; }
  void add(const double p[2]) { add(p[0], p[1]); }
  // The antimeridian point of a point's side, unless the point lies on it.
  void addAntimeridian(double lonOfSide, double lat) {
    if (!onAntimeridian(lonOfSide)) add(side(lonOfSide), lat);
  }
  void startPart() { offsets_[parts_++] = size_; }
  void closePart() { pts_[size_++] = pts_[offsets_[parts_ - 1]]; }
  int make(HxShape *out) const { return HxShapeGeneratePolygon(size_, parts_, offsets_, pts_, nullptr, nullptr, out); }

 private:
  double k_;
  HxSimplePoint pts_[kMaxPolygon];
  int size_ = 0, parts_ = 0;
  int offsets_[2] = {0, 0};
};

int polygonOf(const Ring &ring, const HxsGeodesicBufferParams &p, HxShape *out) {
  return S_GenerateGeodesicBuffer(ring.pts, p, ring.size - 1, out);
}

}  // namespace

int S_GenerateGeodesicBuffer(const double (*r)[2], HxsGeodesicBufferParams p, int n, HxShape *out) {
  if (r == nullptr || n < 1 || n + 1 > kMaxRing || !(p.angularFactor > 0)) return HX_E_INVALID_VALUE;
  int crossings[2] = {0, 0}, count = 0;
  for (int i = 0; i < n; ++i) {
    const double jump = std::fabs(r[i][0] - r[i + 1][0]);
    if (jump <= kPi || nearlyEqual(jump, kPi)) continue;
    if (count == 2) return HX_E_FALSE;
    crossings[count++] = i;
  }
  PolygonPoints poly(p.angularFactor);
  poly.startPart();
  if (count == 0) {
    for (int i = 0; i <= n; ++i) poly.add(r[i]);
    return poly.make(out);
  }
  if (count == 1) {
    // The ring encircles a pole: along the antimeridian up to it and back.
    const int c = crossings[0];
    const double lat = crossingLatitude(r, c);
    const double pole = lat >= 0 ? kPi / 2 : -kPi / 2;
    poly.addAntimeridian(r[c][0], lat);
    poly.add(side(r[c][0]), pole);
    poly.add(side(r[c + 1][0]), pole);
    poly.addAntimeridian(r[c + 1][0], lat);
    for (int i = c + 1; i < n; ++i) poly.add(r[i]);
    for (int i = 0; i <= c; ++i) poly.add(r[i]);
    poly.closePart();
    return poly.make(out);
  }
  const int c0 = crossings[0], c1 = crossings[1];
  const double lat0 = crossingLatitude(r, c0), lat1 = crossingLatitude(r, c1);
  poly.addAntimeridian(r[c0 + 1][0], lat0);
  for (int i = c0 + 1; i <= c1; ++i) poly.add(r[i]);
  poly.addAntimeridian(r[c1][0], lat1);
  poly.closePart();
  poly.startPart();
  poly.addAntimeridian(r[c1 + 1][0], lat1);
  for (int i = c1 + 1; i < n; ++i) poly.add(r[i]);
  for (int i = 0; i <= c0; ++i) poly.add(r[i]);
  poly.addAntimeridian(r[c0][0], lat0);
  poly.closePart();
  return poly.make(out);
}

int S_GeodesicBufferPoint(double x, double y, HxsGeodesicBufferParams p, HxShape *out) {
  if (!paramsValid(p)) return HX_E_INVALID_VALUE;
  const Geodesic g(p);
  const int n = p.pointsPerCircle;
  const double d = std::fabs(p.distance), lon = p.angularFactor * x, lat = p.angularFactor * y;
  Ring ring;
  // North first, then counter-clockwise.
  for (int i = 0; i < n; ++i) g.direct(lon, lat, d, -i * 2 * kPi / n, ring.pts[i]);
  ring.pts[n][0] = ring.pts[0][0];
  ring.pts[n][1] = ring.pts[0][1];
  ring.size = n + 1;
  return polygonOf(ring, p, out);
}

int S_GeodesicBufferLine(double x1, double y1, double x2, double y2, HxsGeodesicBufferParams p, int firstSegment,
                         int *count, HxSimplePoint *intermediates, HxShape *out) {
  if (count != nullptr) *count = 0;
  if (!paramsValid(p)) return HX_E_INVALID_VALUE;
  if (nearlyEqual(x1, x2) && nearlyEqual(y1, y2)) return S_GeodesicBufferPoint(x1, y1, p, out);
  const Geodesic g(p);
  const int n = p.pointsPerCircle, h = n / 2;
  const double k = p.angularFactor, d = std::fabs(p.distance);
  const double lon1 = k * x1, lat1 = k * y1, lon2 = k * x2, lat2 = k * y2;
  double s = 0, a1 = 0, a2 = 0;
  g.inverse(lon1, lat1, lon2, lat2, &s, &a1, &a2);
  if (!std::isfinite(s) || !std::isfinite(a1) || !std::isfinite(a2)) return HX_E_INVALID_VALUE;

  // About one circle chord (2 pi d / n) between consecutive points.
  const double chords = std::ceil(s * n / (2 * kPi * d)) - 1;
  const int m = chords <= 0 ? 0 : static_cast<int>(std::min<double>(n, chords));
  double mid[HX_BUFFER_MAX_POINTS_PER_CIRCLE][2], back[HX_BUFFER_MAX_POINTS_PER_CIRCLE];
  for (int i = 0; i < m; ++i) {
    g.direct(lon1, lat1, s * (i + 1) / (m + 1), a1, mid[i]);
    g.inverse(lon1, lat1, mid[i][0], mid[i][1], nullptr, nullptr, &back[i]);
  }
  if (count != nullptr && intermediates != nullptr) {
    *count = m;
    for (int i = 0; i < m; ++i) intermediates[i] = HxSimplePoint{mid[i][0] / k, mid[i][1] / k};
  }

  Ring ring;
  auto add = [&](double lon, double lat, double az) { g.direct(lon, lat, d, az, ring.pts[ring.size++]); };
  // Left of the start, round the back when capped, to its right.
  if (firstSegment) {
    for (int j = 0; j <= h; ++j) add(lon1, lat1, a1 - kPi / 2 - j * kPi / h);
  } else {
    add(lon1, lat1, a1 - kPi / 2);
    add(lon1, lat1, a1 - 3 * kPi / 2);
  }
  for (int i = 0; i < m; ++i) add(mid[i][0], mid[i][1], back[i] - kPi / 2);
  // Right of the end, round the front, to its left.
  for (int j = 0; j <= h; ++j) add(lon2, lat2, a2 - kPi / 2 - j * kPi / h);
  for (int i = m - 1; i >= 0; --i) add(mid[i][0], mid[i][1], back[i] + kPi / 2);
  ring.pts[ring.size][0] = ring.pts[0][0];
  ring.pts[ring.size][1] = ring.pts[0][1];
  ++ring.size;
  return polygonOf(ring, p, out);
}
