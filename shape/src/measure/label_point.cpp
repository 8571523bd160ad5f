// Points inside an area: the centroid of the outer ring, the point midway
// between the two lowest boundary crossings of a vertical line, and the
// label point chosen among them by its distance to the boundary.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "hxs_proximity.h"
#include "hxs_shape.h"
#include "quadrant.hpp"

namespace {

bool isSeparator(const HxSimpleIntPoint &p) { return p.x == -1 && p.y == 0; }

// One past the last point of the first part.
int firstPartEnd(const HxShape *shape) {
  int end = 0;
  while (end < shape->numPoints && !isSeparator(shape->points[end])) ++end;
  return end;
}

double diff(int64_t a, int64_t b) { return static_cast<double>(static_cast<__int128>(a) - b); }

// Below this doubled area a ring has no centroid.
constexpr double kSmallestArea = 1 / 9007199254740990.0;

// Calls f(x0, y0, x1, y1) for each segment of each ring of the part
// [first, end): a ring at p closes at the part's last repeat of p, and a
// point without one is stepped over.
template <class F>
void forEachRingSegment(const HxSimpleIntPoint *pts, int first, int end, F &&f) {
  for (int p = first; p < end;) {
    int c = end - 1;
    while (c > p && !(pts[c].x == pts[p].x && pts[c].y == pts[p].y)) --c;
    if (c == p) {
      ++p;
      continue;
    }
    for (int i = p; i < c; ++i) f(pts[i], pts[i + 1]);
    p = c + 1;
  }
}

// The ranking weights of the label candidates by rank; decimal, as the
// ranking has always used them.
constexpr double kRankWeight[4] = {2.0, 1.66666666, 1.33333333, 1.0};

struct Candidate {
  HxSimpleIntPoint at{};
  double boundary = 0;   // distance to the area's boundary
  double fromCentre = 0; // squared distance from c0
  int rank = 0;
};

// The distance search of one label point: the area stays staged in the
// state across every query and is released with it.
class Probe {
 public:
  explicit Probe(HxShape *area) : area_(area) {}
  ~Probe() {
    HxsFree(state_.a.workBlock);
    HxsFree(state_.b.workBlock);
  }
  Probe(const Probe &) = delete;
  Probe &operator=(const Probe &) = delete;

  int distance(const HxSimpleIntPoint &p, bool containment, double *out) {
    HxSimpleIntPoint point = p;
    HxShape shape{};
    shape.numPoints = 1;
    shape.capacity = 1;
    shape.entity = HX_ENTITY_POINT;
    shape.points = &point;
    shape.coordRef = area_->coordRef;
    shape.envelope = {p.x, p.y, p.x, p.y};
    HxsShapeSetExtentFlag(&shape, 1);
    return HxsProximityMem(area_, &shape, out, containment ? 1 : 0, &state_);
  }

 private:
  HxShape *area_;
  HxsProximityState state_{};
};

// Tries the fractions of `next` in turn until a candidate lies off the
// boundary; the last one tried stays otherwise.
template <class Next>
int search(HxShape *shape, Probe &probe, double fraction, Next &&next, Candidate *out) {
  for (bool more = true; more; more = next(fraction)) {
    if (int rc = S_CalcPCentroid(shape, fraction, &out->at)) return rc;
    if (int rc = probe.distance(out->at, false, &out->boundary)) return rc;
    if (out->boundary > 0) return HX_OK;
  }
  return HX_OK;
}

}  // namespace

int HxsCalcOuterCenterOfGravity(HxShape *shape, HxSimpleIntPoint *out) {
  if (shape == nullptr || out == nullptr || shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  const HxSimpleIntPoint *pts = shape->points;
  int k = firstPartEnd(shape) - 1;
  while (k > 0 && !(pts[k].x == pts[0].x && pts[k].y == pts[0].y)) --k;
  if (k <= 0) return HX_E_INVALID_SHAPE;
  int64_t ox = pts[0].x, oy = pts[0].y;
  for (int i = 1; i < k; ++i) {
    ox = std::min(ox, pts[i].x);
    oy = std::min(oy, pts[i].y);
  }
  const double ax = diff(pts[k].x, ox), ay = diff(pts[k].y, oy);
  double t = 0, sx = 0, sy = 0;
  for (int i = 1; i < k; ++i) {
    const double x0 = diff(pts[i - 1].x, ox), y0 = diff(pts[i - 1].y, oy);
    const double x1 = diff(pts[i].x, ox), y1 = diff(pts[i].y, oy);
    const double c = (x0 - ax) * (y1 - ay) - (x1 - ax) * (y0 - ay);
    t += c;
    sx += c * (x0 + x1);
    sy += c * (y0 + y1);
  }
  if (!(t >= kSmallestArea)) return HX_E_FALSE;
  const double r = 1 / t;
  out->x = ox + static_cast<int64_t>(std::trunc((sx * r + ax) / 3 + 0.5));
  out->y = oy + static_cast<int64_t>(std::trunc((sy * r + ay) / 3 + 0.5));
  return HX_OK;
}

int S_CalcPCentroid(HxShape *shape, double fraction, HxSimpleIntPoint *out) {
  if (shape == nullptr || out == nullptr || shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  const HxSimpleIntPoint *pts = shape->points;
  int end = shape->numPoints;
  int64_t xmin = shape->envelope.xmin, xmax = shape->envelope.xmax;
  if (shape->entity == (HX_ENTITY_AREA | HX_ENTITY_MULTIPART)) {
    end = firstPartEnd(shape);
    if (end == 0) return HX_E_INVALID_SHAPE;
    xmin = xmax = pts[0].x;
    for (int i = 1; i < end; ++i) {
      xmin = std::min(xmin, pts[i].x);
      xmax = std::max(xmax, pts[i].x);
    }
  } else if (shape->entity != HX_ENTITY_AREA) {
    return HX_E_FALSE;
  }
  const int64_t x = xmin + static_cast<int64_t>(diff(xmax, xmin) * fraction);
  out->x = x;
  out->y = static_cast<int64_t>((static_cast<__int128>(shape->envelope.ymin) + shape->envelope.ymax + 1) / 2);

  // The two lowest crossings of the line with the boundary, each segment
  // taken half-open in x so a vertex on the line counts once.
  constexpr double kNone = static_cast<double>(std::numeric_limits<int64_t>::max());
  double h1 = kNone, h2 = kNone;
  int found = 0;
  const auto cross = [&](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    if (!((a.x <= x && x < b.x) || (b.x <= x && x < a.x))) return;
    const double h = static_cast<double>(a.y) + std::trunc(diff(x, a.x) * diff(b.y, a.y) / diff(b.x, a.x) + 0.5);
    ++found;
    double &larger = h1 > h2 ? h1 : h2;
    if (h < larger) larger = h;
  };
  // Without separators the whole array is one part.
  for (int first = 0; first < end;) {
    int partEnd = first;
    while (partEnd < end && !isSeparator(pts[partEnd])) ++partEnd;
    forEachRingSegment(pts, first, partEnd, cross);
    first = partEnd + 1;
  }
  if (found < 2) return HX_E_INVALID_SHAPE;
  out->y = static_cast<int64_t>(std::trunc((h1 + h2) / 2 + 0.5));
  return HX_OK;
}

int HxsCalcPCentroid(HxShape *shape, HxSimpleIntPoint *out) { return S_CalcPCentroid(shape, 0.5, out); }

int HxsCalcAreaLabelPoint(HxShape *shape, HxSimpleIntPoint *out) {
  if (shape == nullptr || out == nullptr) return HX_E_NULL_ARGUMENT;
  Candidate c[4];
  if (int rc = HxsCalcOuterCenterOfGravity(shape, &c[0].at)) return rc;
  Probe probe(shape);
  if (int rc = probe.distance(c[0].at, true, &c[0].boundary)) return rc;
  const bool inside = c[0].boundary == 0;
  if (inside)
    if (int rc = probe.distance(c[0].at, false, &c[0].boundary)) return rc;

  // Fractions are accumulated, not computed from the trial number: the
  // trial counts at the ends of each range depend on it.
  const auto down = [](double &f) {
    f -= 0.01;
    return f >= 0.1;
  };
  double offset = 0, sign = 1;
  const auto alternate = [&](double &f) {
    offset += 0.01;
    f = 0.5 + sign * offset;
    sign = -sign;
    return f >= 0.3 && f <= 0.7;
  };
  const auto up = [](double &f) {
    f += 0.01;
    return f <= 0.9;
  };
  if (int rc = search(shape, probe, 0.25, down, &c[1])) return rc;
  if (int rc = search(shape, probe, 0.5, alternate, &c[2])) return rc;
  if (int rc = search(shape, probe, 0.75, up, &c[3])) return rc;

  // Rank c1 to c3 by their distance from c0, computed in double so that
  // far candidates cannot overflow; equal distances keep their order.
  int order[3] = {1, 2, 3};
  for (int i = 1; i <= 3; ++i) {
    const double dx = diff(c[i].at.x, c[0].at.x), dy = diff(c[i].at.y, c[0].at.y);
    c[i].fromCentre = dx * dx + dy * dy;
  }
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i + 1 < 3; ++i)
      if (c[order[i + 1]].fromCentre < c[order[i]].fromCentre) std::swap(order[i], order[i + 1]);
  for (int r = 0; r < 3; ++r) c[order[r]].rank = r + 1;

  int best = -1;
  double bestScore = 0;
  if (inside) {
    best = 0;
    bestScore = c[0].boundary * kRankWeight[0];
  }
  for (int r = 0; r < 3; ++r) {
    const Candidate &k = c[order[r]];
    const double score = k.boundary * kRankWeight[k.rank];
    if (score > bestScore) {
      best = order[r];
      bestScore = score;
    }
  }
  if (!(bestScore > 0)) best = inside ? 0 : 1;
  *out = c[best].at;
  return HX_OK;
}

int HxsPseudoVector(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b) {
  if (a == nullptr || b == nullptr) return -1;
  const int q = hxs::measure::quadrant(*b, *a);
  if (q == 4) return 0;
  const double dx = diff(b->x, a->x), dy = diff(b->y, a->y);
  const double v = q % 2 == 0 ? q + dy / dx : q - dx / dy;
  // Steep directions of an even class (and flat ones of an odd class) give
  // values beyond 32 bits: they saturate rather than wrap.
  constexpr double kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int>(std::clamp(std::trunc(v), kLow, kHigh));
}
