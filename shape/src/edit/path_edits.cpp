// Engine edits of paths: replacing or deleting the vertices between two
// vertices of a line part or ring, replacing them by a circular arc, and
// opening a single-ring area into a line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "edit_contract.hpp"
#include "hxs_alloc.h"
#include "hxs_arcs.h"
#include "hxs_edit.h"

namespace {

using namespace hxs::edit;

enum MarkKind { kFrom = 1, kThrough = 2, kTo = 4, kFromTo = 5 };

struct Mark {
  int position;
  int kind;
};

bool isEnd(int kind) { return kind != kThrough; }
bool isFrom(int kind) { return kind == kFrom || kind == kFromTo; }
bool isTo(int kind) { return kind == kTo || kind == kFromTo; }

bool samePoint(const HxShape *shape, const HxIntPoint &a, const HxIntPoint &b) {
  return a.x == b.x && a.y == b.y && (shape->z == nullptr || a.z == b.z);
}

// The path on the piece first..last from `from` to `to` (through the
// through point when it is distinct): the direction (+1 forward in the
// array, -1 backward, 0 none) with the from vertex p and the to vertex q.
int sed_findstring(const HxShape *shape, int first, int last, const HxIntPoint &from, const HxIntPoint *through,
                   const HxIntPoint &to, int *p, int *q) {
  const bool distinct = through && !samePoint(shape, *through, from) && !samePoint(shape, *through, to);
  const int kind = entityClass(shape);
  const bool ring = sameVertices(shape, first, last) && (kind == HX_ENTITY_AREA || kind == HX_ENTITY_SIMPLE_LINE);
  const bool fromIsTo = samePoint(shape, from, to);
  if (fromIsTo && !distinct) return 0;
  std::vector<Mark> marks;  // no fixed limit: every matching vertex counts
  for (int i = first; i <= last; ++i) {
    if (sameVertex(shape, i, from)) marks.push_back({i, fromIsTo ? kFromTo : kFrom});
    else if (sameVertex(shape, i, to)) marks.push_back({i, kTo});
    else if (distinct && sameVertex(shape, i, *through)) marks.push_back({i, kThrough});
  }
  if (!distinct) {
    for (size_t k = 0; k + 1 < marks.size(); ++k) {
      const Mark &a = marks[k], &b = marks[k + 1];
      if (b.position != a.position + 1 || a.kind == b.kind) continue;
      *p = a.kind == kFrom ? a.position : b.position;
      *q = a.kind == kFrom ? b.position : a.position;
      return a.kind == kFrom ? 1 : -1;
    }
    return 0;
  }
  const auto ends = std::count_if(marks.begin(), marks.end(), [](const Mark &m) { return isEnd(m.kind); });
  const bool hasFrom = std::any_of(marks.begin(), marks.end(), [](const Mark &m) { return isFrom(m.kind); });
  const bool hasTo = std::any_of(marks.begin(), marks.end(), [](const Mark &m) { return isTo(m.kind); });
  const bool hasThrough = ends < static_cast<long>(marks.size());
  if (ends < 2 || !hasFrom || !hasTo || !hasThrough) return 0;
  if (ring && (marks.front().kind == kThrough || marks.back().kind == kThrough)) {
    // The walk goes on past the closing vertex.
    const size_t n = marks.size();
    for (size_t k = 0; k < n; ++k) {
      marks.push_back(marks[k]);
      if (isEnd(marks[k].kind)) break;
    }
  }
  int found = 0;
  for (size_t k = 1; k < marks.size(); ++k) {
    if (marks[k].kind != kThrough || marks[k - 1].kind == kThrough) continue;
    size_t e = k;
    while (e < marks.size() && marks[e].kind == kThrough) ++e;
    if (e == marks.size()) break;
    const Mark &a = marks[k - 1], &b = marks[e];
    if (!((isFrom(a.kind) && isTo(b.kind)) || (isTo(a.kind) && isFrom(b.kind)))) continue;
    const int d = isFrom(a.kind) ? 1 : -1;
    {  // a backward run in a ring stands until a later one replaces it
      *p = d == 1 ? a.position : b.position;
      *q = d == 1 ? b.position : a.position;
      found = d;
    }
    if (!ring || d == 1) return d;
  }
  return found;
}

// The first piece holding the path, with its closing vertex in *closing.
int findPath(const HxShape *shape, const HxIntPoint &from, const HxIntPoint *through, const HxIntPoint &to, int *p,
             int *q, int *first, int *closing) {
  for (int cursor = 0, last; (last = sed_getpiece(shape, &cursor)) >= 0; cursor = last + 1) {
    if (const int d = sed_findstring(shape, cursor, last, from, through, to, p, q); d != 0) {
      *first = cursor;
      *closing = last;
      return d;
    }
  }
  return 0;
}

template <class T>
void rotateLeft(T *a, int n, int by) {
  if (a) std::rotate(a, a + by, a + n);
}

}  // namespace

extern "C" int HxsShapeChangePath(HxShape *shape, const HxIntPoint *from, const HxIntPoint *through,
                                  const HxIntPoint *to, const HxIntPoint *points, int count) {
  if (shape == nullptr || from == nullptr || to == nullptr) return HX_E_NULL_ARGUMENT;
  if (points != nullptr && count < 1) return HX_E_FALSE;
  if (points == nullptr) count = 0;
  const int kind = entityClass(shape);
  if (kind != HX_ENTITY_LINE && kind != HX_ENTITY_SIMPLE_LINE && kind != HX_ENTITY_AREA)
    return HX_E_INVALID_ENTITY_TYPE;
  if (shape->numPoints == 0) return HX_E_PATH_CHANGE;
  int p = 0, q = 0, first = 0, closing = 0;
  const int d = findPath(shape, *from, through, *to, &p, &q, &first, &closing);
  if (d == 0) return HX_E_PATH_CHANGE;
  const int low = std::min(p, q), high = std::max(p, q);
  // Across the closing vertex the vertex after the later end becomes the
  // new closing vertex; there must be one inside the ring.
  const bool straight = (d == 1 && p < q) || (d == -1 && q < p);
  if (!straight && high >= closing) return HX_E_PATH_CHANGE;
  WorkingCopy copy;
  if (const int rc = copy.take(shape); rc != HX_OK) return rc;
  int insertAt;
  if (straight) {
    sed_closegap(shape, high, low + 1);
    insertAt = low + 1;
  } else {
    if (closing >= high + 2) sed_closegap(shape, closing + 1, high + 2);
    sed_copypoint(shape, low, high + 1);
    sed_closegap(shape, low, first);
    insertAt = high + 1 - (low - first);
  }
  // The points follow the earlier end: in path order when the path runs
  // forward, reversed when it runs backward.
  if (const int rc = sed_insertpoints(shape, insertAt, points, d == 1 ? count : -count); rc != HX_OK) {
    copy.restore(shape);
    return rc;
  }
  return verifyOrRestore(shape, copy);
}

extern "C" int HxsShapeDeletePath(HxShape *shape, const HxIntPoint *from, const HxIntPoint *through,
                                  const HxIntPoint *to) {
  if (through == nullptr) return HX_E_NULL_ARGUMENT;
  return HxsShapeChangePath(shape, from, through, to, nullptr, 0);
}

extern "C" int HxsShapeReplacePathWithArc(HxShape *shape, const HxIntPoint *from, const HxIntPoint *through,
                                          const HxIntPoint *to, double radius, int n) {
  if (shape == nullptr || from == nullptr || to == nullptr) return HX_E_NULL_ARGUMENT;
  const int kind = entityClass(shape);
  if (kind != HX_ENTITY_LINE && kind != HX_ENTITY_SIMPLE_LINE && kind != HX_ENTITY_AREA)
    return HX_E_INVALID_ENTITY_TYPE;
  // In 64 bits: INT_MIN has no 32-bit magnitude.
  const int64_t perCircle = std::clamp<int64_t>(std::llabs(static_cast<int64_t>(n)), 16, 400);
  HxsCircleTemplate circle{static_cast<int32_t>(perCircle), nullptr};
  if (perCircle % 4 != 0 || perCircle < HXS_TEMPLATE_MIN_POINTS || perCircle > HXS_TEMPLATE_MAX_POINTS)
    return HX_E_FALSE;
  const HxSimpleIntPoint a{from->x, from->y}, b{to->x, to->y};
  HxSimplePoint c;
  if (HxsCalcArcCenter(&a, &b, radius, &c) != HX_OK) return HX_E_REPLACE_PATH_ARC;
  const HxSimpleIntPoint centre{static_cast<int64_t>(c.x + 0.5), static_cast<int64_t>(c.y + 0.5)};

  const size_t slots = static_cast<size_t>(perCircle) + 2;
  hxs::Block<HxsTemplateEntry> entries(
      static_cast<HxsTemplateEntry *>(HxsCalloc(static_cast<size_t>(perCircle), sizeof(HxsTemplateEntry))));
  hxs::Block<HxSimpleIntPoint> arc(static_cast<HxSimpleIntPoint *>(HxsCalloc(slots, sizeof(HxSimpleIntPoint))));
  hxs::Block<HxIntPoint> inner(static_cast<HxIntPoint *>(HxsCalloc(slots, sizeof(HxIntPoint))));
  if (!entries || !arc || !inner) return HX_E_NO_MEMORY;
  circle.entries = entries.get();
  if (const int rc = HxsGenerateCircleTemplate(&circle); rc != HX_OK) return rc;
  const bool clockwise = n < 0;
  const int made = HxsTemplateArcSegment(clockwise ? &b : &a, clockwise ? &a : &b, &centre, std::fabs(radius),
                                         &circle, arc.get(), arc.get() + slots);
  if (made < 0) return made;
  if (made < 3) return HX_OK;
  const int k = made - 2;
  auto spread = [k](int64_t v0, int64_t v1, int j) {
    return static_cast<int64_t>(static_cast<double>(v0) +
                                j * (static_cast<double>(v1) - static_cast<double>(v0)) / (k + 1) + 0.5);
  };
  for (int j = 1; j <= k; ++j) {
    const HxSimpleIntPoint &v = arc.get()[clockwise ? made - 1 - j : j];
    inner.get()[j - 1] = {v.x, v.y, spread(from->z, to->z, j), spread(from->m, to->m, j)};
  }
  return HxsShapeChangePath(shape, from, through, to, inner.get(), k);
}

extern "C" int HxsShapeDepolygonize(HxShape *shape, const HxIntPoint *from, const HxIntPoint *to) {
  if (shape == nullptr || from == nullptr || to == nullptr) return HX_E_NULL_ARGUMENT;
  const int n = shape->numPoints;
  if (shape->entity != HX_ENTITY_AREA || n < 2 || !sameXY(shape->points[0], shape->points[n - 1]))
    return HX_E_INVALID_ENTITY_TYPE;
  int p = 0, q = 0;
  if (sed_findstring(shape, 0, n - 1, *from, nullptr, *to, &p, &q) == 0) return HX_E_PATH_CHANGE;
  const int low = std::min(p, q), high = std::max(p, q);
  WorkingCopy copy;
  if (const int rc = copy.take(shape); rc != HX_OK) return rc;
  if (high == n - 1) {
    shape->numPoints = n - 1;
  } else {
    // Without the first vertex the ring reads 1 .. closing; turned to start
    // at the later end it runs to the closing vertex and on to the earlier.
    sed_closegap(shape, 1, 0);
    const int by = low == 0 ? 0 : high - 1;
    rotateLeft(shape->points, n - 1, by);
    rotateLeft(shape->z, n - 1, by);
    rotateLeft(shape->m, n - 1, by);
  }
  shape->entity = HX_ENTITY_SIMPLE_LINE;
  return verifyOrRestore(shape, copy);
}
