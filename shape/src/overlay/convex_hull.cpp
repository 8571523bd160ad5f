// The convex hull of a shape's points. The points on the four sides of the
// envelope are hull points; each corner between two sides is closed by
// wrapping around the points beyond the chord across it. Only references are
// sorted; the ring is assembled as references and copied once it is known to
// fit the target.
#include <algorithm>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"

namespace {

using Ref = const HxSimpleIntPoint *;

enum Side { kLeft = 0, kBottom = 1, kRight = 2, kTop = 3, kNone = 4 };

bool inEnvelope(const HxSimpleIntPoint &p, const HxIntEnvelope &e) {
  return p.x >= e.xmin && p.x <= e.xmax && p.y >= e.ymin && p.y <= e.ymax;
}

// Tested in this order, so a corner point belongs to the first side that holds it.
Side sideOf(const HxSimpleIntPoint &p, const HxIntEnvelope &e) {
  if (!inEnvelope(p, e)) return kNone; // a part separator
  if (p.x == e.xmin) return kLeft;
  if (p.y == e.ymin) return kBottom;
  if (p.x == e.xmax) return kRight;
  if (p.y == e.ymax) return kTop;
  return kNone;
}

// Strict weak orders along each side, counter-clockwise: the left side from
// top to bottom, the bottom from left to right, the right from bottom to top,
// the top from right to left.
bool leftLess(Ref a, Ref b) { return a->x != b->x ? a->x < b->x : a->y > b->y; }
bool bottomLess(Ref a, Ref b) { return a->x != b->x ? a->x < b->x : a->y < b->y; }
bool rightLess(Ref a, Ref b) { return a->x != b->x ? a->x > b->x : a->y < b->y; }
bool topLess(Ref a, Ref b) { return a->x != b->x ? a->x > b->x : a->y > b->y; }
constexpr bool (*kComps[4])(Ref, Ref) = {leftLess, bottomLess, rightLess, topLess};

bool same(Ref a, Ref b) { return a->x == b->x && a->y == b->y; }

struct Hull {
  const HxShape *source;
  const HxIntEnvelope &env;
  Ref *candidates;
  Ref *ring;
  int64_t ringLen = 0;
  int64_t ringCap;

  bool put(Ref p) {
    if (ringLen == ringCap) return false;
    ring[ringLen++] = p;
    return true;
  }

  // Closes the corner from the last point written to q.
  bool corner(Ref q, Side from) {
    Ref p = ring[ringLen - 1];
    if (p->x == q->x || p->y == q->y) return put(q);
    int64_t k = 0;
    for (int32_t i = 0; i < source->numPoints; ++i) {
      Ref c = source->points + i;
      if (inEnvelope(*c, env) && HxsSideTest(c, p, q) < 0) candidates[k++] = c;
    }
    std::sort(candidates, candidates + k, kComps[from]);
    candidates[k++] = q;
    // Gift wrapping over the sorted candidates: c is taken when nothing
    // later lies strictly right of current -> c; collinear points stay.
    Ref current = p;
    int64_t i = 0;
    while (i < k - 1) {
      Ref c = candidates[i];
      if (same(c, current)) {
        ++i;
        continue;
      }
      int64_t j = i + 1;
      while (j < k && HxsSideTest(candidates[j], current, c) >= 0) ++j;
      if (j < k) {
        i = j;
        continue;
      }
      if (!put(c)) return false;
      current = c;
      ++i;
    }
    return put(q);
  }
};

}  // namespace

int HxsCvexHull(HxShape *source, HxShape *target) {
  if (source == nullptr || target == nullptr) return HX_E_NULL_ARGUMENT;
  const int64_t n = source->numPoints;
  if (n <= 2) return HX_E_FALSE;
  const HxIntEnvelope env = source->envelope;
  const bool carryZ = source->z != nullptr && target->z != nullptr;
  const bool carryM = source->m != nullptr && target->m != nullptr;

  // The side list with its closure, the candidates of one corner, and the
  // ring, bounded by the 2n points a caller provides.
  size_t bytes = 0;
  if (!hxs::blockBytes(static_cast<size_t>(4 * n + 2), sizeof(Ref), &bytes)) return HX_E_NO_MEMORY;
  hxs::Block<Ref> work(static_cast<Ref *>(HxsMalloc(bytes)));
  if (!work) return HX_E_NO_MEMORY;
  Ref *list = work.get();

  int64_t len = 0;
  for (int side = kLeft; side <= kTop; ++side) {
    const int64_t start = len;
    for (int64_t i = 0; i < n; ++i)
      if (sideOf(source->points[i], env) == side) list[len++] = source->points + i;
    std::sort(list + start, list + len, kComps[side]);
  }
  len = std::unique(list, list + len, same) - list;
  if (len <= 1) return HX_E_FALSE;
  list[len++] = list[0];

  Hull hull{source, env, list + n + 1, list + 2 * n + 2, 0, 2 * n};
  bool fits = hull.put(list[0]);
  for (int64_t i = 1; i < len && fits; ++i) {
    const Side was = sideOf(*list[i - 1], env), is = sideOf(*list[i], env);
    fits = was == is ? hull.put(list[i]) : hull.corner(list[i], static_cast<Side>((is + 3) % 4));
  }
  if (fits && !same(hull.ring[hull.ringLen - 1], hull.ring[0])) fits = hull.put(hull.ring[0]);
  if (!fits || hull.ringLen > target->capacity) return HX_E_TOO_MANY_POINTS;

  for (int64_t i = 0; i < hull.ringLen; ++i) {
    const int64_t from = hull.ring[i] - source->points;
    target->points[i] = *hull.ring[i];
    if (target->z) target->z[i] = carryZ ? source->z[from] : 0;
    if (target->m) target->m[i] = carryM ? source->m[from] : -1;
  }
  target->numPoints = static_cast<int32_t>(hull.ringLen);
  target->entity = HX_ENTITY_AREA;
  target->envelope = env;
  return HX_OK;
}
