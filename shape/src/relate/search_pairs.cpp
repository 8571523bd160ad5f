// Classification of one candidate segment pair of a relation search, exact
// on the grid: apart, touching at a grid point, crossing inside both (on
// the grid or off it), or sharing a collinear stretch. Each contact is
// left on both segments for the walks, and the pair's kind of contact goes
// into the relation bits.
#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "search_state.hpp"
#include "shape/src/kernel/exact.hpp"

namespace hxs::relate {
namespace {

u128 gcd(u128 a, u128 b) {
  while (b != 0) {
    const u128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

EdgePlace placeOn(const P &x, const P *edge) {
  if (samePoint(x, edge[0])) return kEdgeStart;
  if (samePoint(x, edge[1])) return kEdgeEnd;
  return kEdgeInside;
}

struct Pair {
  SearchState &s;
  const P *a, *b;
  int32_t segA, segB;

  // The contact at grid point x on both segments.
  void atPoint(const P &x) {
    add(0, {segA, kAtPoint, placeOn(x, b), x, x, b});
    add(1, {segB, kAtPoint, placeOn(x, a), x, x, a});
  }
  void add(int shape, const Contact &c) {
    if (!s.failed && !s.contacts[shape]->add(c)) s.failed = true;
  }
  void bits(int32_t v) { *s.mask |= v; }

  void cross() {
    bits(HX_REL_CROSS);
    // The crossing lies at a + t (a1 - a0) with t = n / d in (0, 1); in
    // lowest terms it is a grid point exactly when d divides both steps.
    const hxs::kernel::Crossing c = hxs::kernel::crossing(a, b);
    i128 n = c.b, d = c.a;
    if (d < 0) n = -n, d = -d;
    const u128 g = gcd(static_cast<u128>(n), static_cast<u128>(d));
    const i128 dr = d / static_cast<i128>(g), nr = n / static_cast<i128>(g);
    const Vec step = vec(a[0], a[1]);
    if (step.x % dr == 0 && step.y % dr == 0) {
      atPoint({static_cast<int64_t>(a[0].x + nr * (step.x / dr)), static_cast<int64_t>(a[0].y + nr * (step.y / dr))});
      return;
    }
    add(0, {segA, kCrossing, kEdgeInside, a[0], a[0], b});
    add(1, {segB, kCrossing, kEdgeInside, b[0], b[0], a});
  }

  void collinear() {
    // Positions along a, scaled by its squared length.
    const Vec da = vec(a[0], a[1]);
    const i128 len = dot(da, da), t0 = dot(vec(a[0], b[0]), da), t1 = dot(vec(a[0], b[1]), da);
    const i128 lo = std::max<i128>(0, std::min(t0, t1)), hi = std::min(len, std::max(t0, t1));
    if (lo > hi) return;
    const auto at = [&](i128 t) -> const P & { return t == 0 ? a[0] : t == len ? a[1] : t == t0 ? b[0] : b[1]; };
    const P &first = at(lo), &last = at(hi);
    bool common = false;
    for (const P &p : {a[0], a[1]})
      for (const P &q : {b[0], b[1]}) common = common || samePoint(p, q);
    if (common) bits(HX_REL_COMMON_VERTEX);
    atPoint(first);
    if (lo == hi) return;
    atPoint(last);
    if (samePoint(a[0], b[0]) && samePoint(a[1], b[1])) bits(HX_REL_SAME_SEGMENT);
    else if (samePoint(a[0], b[1]) && samePoint(a[1], b[0])) bits(HX_REL_REVERSE_SEGMENT);
    else bits(HX_REL_COLLINEAR_OVERLAP | HX_REL_VERTEX_ON_SEGMENT);
    // Against a line the shared stretches tell how much of a segment lies
    // on it.
    if (s.dim[1] == 1) add(0, {segA, kAlong, kEdgeInside, first, last, b});
    if (s.dim[0] == 1) add(1, {segB, kAlong, kEdgeInside, first, last, a});
  }
};

}  // namespace

int linetest(HxsSegmentPair *pair) {
  SearchState &s = *static_cast<SearchState *>(pair->user);
  const P *a = pair->segA, *b = pair->segB;
  // A segment that does not move in plan is its neighbours' vertex.
  if (samePoint(a[0], a[1]) || samePoint(b[0], b[1])) return 0;
  Pair p{s, a, b, static_cast<int32_t>(a - s.shape(0).points), static_cast<int32_t>(b - s.shape(1).points)};
  const int o1 = orient(a[0], a[1], b[0]), o2 = orient(a[0], a[1], b[1]);
  if (o1 == 0 && o2 == 0) {
    p.collinear();
  } else {
    const int o3 = orient(b[0], b[1], a[0]), o4 = orient(b[0], b[1], a[1]);
    if (o1 * o2 > 0 || o3 * o4 > 0) return 0;
    if (o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) {
      p.cross();
    } else {
      // Not collinear: the lines meet once, at the end that lies on the
      // other's line.
      const P &x = o3 == 0 ? a[0] : o4 == 0 ? a[1] : o1 == 0 ? b[0] : b[1];
      const bool vertexOfBoth = placeOn(x, a) != kEdgeInside && placeOn(x, b) != kEdgeInside;
      p.bits(vertexOfBoth ? HX_REL_COMMON_VERTEX : HX_REL_VERTEX_ON_SEGMENT);
      p.atPoint(x);
    }
  }
  return s.failed ? HX_E_NO_MEMORY : 0;
}

}  // namespace hxs::relate
