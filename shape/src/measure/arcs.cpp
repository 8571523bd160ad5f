// Arcs on the integer grid: circle centres, the angular test, envelopes
// and intersections with arcs and segments. Intersection points are put on
// the grid by adding 0.5 and truncating, then kept only where they lie on
// both curves.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hx_status.h"
#include "hxs_arcs.h"
#include "hxs_kernel.h"
#include "quadrant.hpp"
#include "shape/src/kernel/boxes.hpp"
#include "shape/src/kernel/side.hpp"

namespace {

using hxs::kernel::samePlace;

template <class P>
int arcCenter(const P &p0, const P &p1, double r, HxSimplePoint *centre) {
  const double a = (static_cast<double>(p1.x) - static_cast<double>(p0.x)) / 2;
  const double b = (static_cast<double>(p1.y) - static_cast<double>(p0.y)) / 2;
  const double c = a * a + b * b;
  if (!(r * r - c > 0) || c == 0) return HX_E_FALSE;
  const double e = std::sqrt((r * r - c) / c);
  const double k = r > 0 ? -e : e;
  centre->x = static_cast<double>(p0.x) + a + k * b;
  centre->y = static_cast<double>(p0.y) + b - k * a;
  return HX_OK;
}

using hxs::measure::quadrant;

// Whether, within one quadrant q (0 to 3), e comes after s
// counter-clockwise: in quadrants 0 and 1 by a smaller x, else a larger;
// in 1 and 2 by a smaller y, else a larger. By selects, not a branch on
// the quadrant, which follows the data.
bool laterInQuadrant(int q, const HxSimpleIntPoint &s, const HxSimpleIntPoint &e) {
  const bool x = q < 2 ? e.x < s.x : e.x > s.x;
  const bool y = (q == 1) | (q == 2) ? e.y < s.y : e.y > s.y;
  return x | y;
}

int64_t gridValue(double v) { return static_cast<int64_t>(std::trunc(v + 0.5)); }

// Two points found: equal ones count once, different ones are ordered
// from the reference.
int ordered(HxSimpleIntPoint out[2], int n, const HxSimpleIntPoint &reference) {
  if (n < 2) return n;
  if (samePlace(out[0], out[1])) return 1;
  if (samePlace(out[1], reference) ||
      (!samePlace(out[0], reference) && HxsSideTest(&reference, &out[0], &out[1]) < 0))
    std::swap(out[0], out[1]);
  return 2;
}

bool onBoth(const HxSimpleIntPoint &p, const HxsArc *a, const HxsArc *b) {
  return HxsPointOnArc(&p, a) && HxsPointOnArc(&p, b);
}

// Concentric arcs of about one radius: the ends they share.
int sharedEnds(const HxsArc *a, const HxsArc *b, HxSimpleIntPoint out[2]) {
  int n = 0;
  const auto add = [&](const HxSimpleIntPoint &p) {
    if (n == 2 || (n == 1 && samePlace(out[0], p))) return;
    out[n++] = p;
  };
  const auto endOfB = [&](const HxSimpleIntPoint &p) { return samePlace(p, b->start) || samePlace(p, b->end); };
  if (endOfB(a->start)) add(a->start);
  if (endOfB(a->end)) add(a->end);
  for (const HxSimpleIntPoint *p : {&b->start, &b->end, &a->start, &a->end})
    if (onBoth(*p, a, b)) add(*p);
  return n;
}

// Concentric arcs whose radii differ by no more than this share points.
constexpr double kConcentricRadii = 1.5;

}  // namespace

int HxsCalcArcCenter(const HxSimpleIntPoint *p0, const HxSimpleIntPoint *p1, double r, HxSimplePoint *centre) {
  return arcCenter(*p0, *p1, r, centre);
}

int HxsCalcDbArcCenter(const HxSimplePoint *p0, const HxSimplePoint *p1, double r, HxSimplePoint *centre) {
  return arcCenter(*p0, *p1, r, centre);
}

int HxsPointOnArc(const HxSimpleIntPoint *p, const HxsArc *arc) {
  using hxs::kernel::sideTest;
  const double s1 = sideTest(arc->centre, arc->start, *p);
  const double s2 = sideTest(arc->centre, arc->end, *p);
  const double s3 = sideTest(arc->centre, arc->start, arc->end);
  if ((s2 <= 0) != (s1 >= 0)) return s3 <= 0 ? 1 : 0;
  return s1 >= 0 ? 1 : 0;
}

void HxsCalcPosarcEnvelope(const HxsArc *arc, HxIntEnvelope *envelope) {
  HxIntEnvelope box = hxs::kernel::endBox(arc->start, arc->end);
  const HxSimpleIntPoint &c = arc->centre;
  const int64_t r = static_cast<int64_t>(arc->radius) + 1;
  const int qs = quadrant(arc->start, c), qe = quadrant(arc->end, c);
  const HxIntEnvelope circle{c.x - r, c.y - r, c.x + r, c.y + r};
  if (qs == 4 || (qs == qe && !laterInQuadrant(qs, arc->start, arc->end))) {
    *envelope = circle;
    return;
  }
  // Each quadrant left behind crosses the axis at its counter-clockwise
  // end: those from qs on, as many as lie between qs and qe.
  const int left = (qe < qs ? qe + 4 : qe) - qs;
  const auto crossed = [&](int q) { return ((q - qs + 4) & 3) < left; };
  box.ymax = crossed(0) ? circle.ymax : box.ymax;
  box.xmin = crossed(1) ? circle.xmin : box.xmin;
  box.ymin = crossed(2) ? circle.ymin : box.ymin;
  box.xmax = crossed(3) ? circle.xmax : box.xmax;
  *envelope = box;
}

int HxsSectAA(const HxsArc *a, const HxsArc *b, HxSimpleIntPoint out[2]) {
  if (samePlace(a->centre, b->centre)) {
    if (std::fabs(a->radius - b->radius) > kConcentricRadii) return 0;
    return ordered(out, sharedEnds(a, b, out), a->start);
  }
  // Relative to the lower left of the two centres, to keep the numbers
  // small.
  const int64_t ox = std::min(a->centre.x, b->centre.x), oy = std::min(a->centre.y, b->centre.y);
  const double xa = static_cast<double>(a->centre.x - ox), ya = static_cast<double>(a->centre.y - oy);
  const double xb = static_cast<double>(b->centre.x - ox), yb = static_cast<double>(b->centre.y - oy);
  const double ra = a->radius, rb = b->radius;
  const double dx = xb - xa, dy = yb - ya;
  if (std::fabs(dx) > ra + rb || std::fabs(dy) > ra + rb) return 0;
  // The radical line 2 dx x + 2 dy y = pw put into circle a, solved for
  // the coordinate along which the centres lie farther apart.
  const double pw = xb * xb + yb * yb - xa * xa - ya * ya + ra * ra - rb * rb;
  const bool forY = dy * dy < dx * dx;  // x = u + v y
  const double u = forY ? pw / (2 * dx) : pw / (2 * dy);
  const double v = forY ? -dy / dx : -dx / dy;
  const double along = forY ? xa : ya, across = forY ? ya : xa;
  const double w = u - along;
  const double qa = 1 + v * v, qb = 2 * (w * v - across), qc = w * w + across * across - ra * ra;
  const double disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return 0;
  const double root = std::sqrt(disc);
  const double t[2] = {(-qb + root) / (2 * qa), (-qb - root) / (2 * qa)};
  int n = 0;
  for (int i = 0; i < (disc == 0 ? 1 : 2); ++i) {
    const double s = u + v * t[i];
    const double x = forY ? s : t[i], y = forY ? t[i] : s;
    const HxSimpleIntPoint p{ox + gridValue(x), oy + gridValue(y)};
    if (onBoth(p, a, b)) out[n++] = p;
  }
  return ordered(out, n, a->start);
}

int HxsSectAL(const HxSimpleIntPoint *segment, const HxsArc *arc, HxSimpleIntPoint out[2]) {
  const HxSimpleIntPoint &p0 = segment[0], &p1 = segment[1], &c = arc->centre;
  const double r2 = arc->radius * arc->radius;
  // Both ends more than a unit inside the circle: no crossing.
  const auto deepInside = [&](const HxSimpleIntPoint &p) {
    const double dx = static_cast<double>(p.x - c.x), dy = static_cast<double>(p.y - c.y);
    // A unit farther out on each axis, squared the same either side.
    const double px = std::fabs(dx) + 1, py = std::fabs(dy) + 1;
    return px * px + py * py < r2;
  };
  if (deepInside(p0) && deepInside(p1)) return 0;
  // Relative to p0.
  const double dx = static_cast<double>(p1.x - p0.x), dy = static_cast<double>(p1.y - p0.y);
  const double cx = static_cast<double>(c.x - p0.x), cy = static_cast<double>(c.y - p0.y);
  const double len2 = dx * dx + dy * dy;
  double fx = 0, fy = 0, k = 0;
  if (len2 > 0) {
    const double t = (cx * dx + cy * dy) / len2;
    fx = t * dx;
    fy = t * dy;
    const double e = (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy);
    if (r2 < e) return 0;
    k = r2 == e ? 0 : std::sqrt((r2 - e) / len2);
  } else {
    const double e = cx * cx + cy * cy;
    if (r2 < e) return 0;
  }
  const HxIntEnvelope box = hxs::kernel::segmentBox(segment);
  int n = 0;
  for (double sign : {1.0, -1.0}) {
    HxSimpleIntPoint p{dx == 0 ? p0.x : gridValue(static_cast<double>(p0.x) + fx + sign * k * dx),
                       dy == 0 ? p0.y : gridValue(static_cast<double>(p0.y) + fy + sign * k * dy)};
    if (hxs::kernel::inBox(p, box) && HxsPointOnArc(&p, arc)) out[n++] = p;
  }
  return ordered(out, n, arc->start);
}
