// Sorted point references of a range of a shape's points, their search, and
// the shape's cache of them, which lets repeated ring walks over one large
// part sort it once.
#include <algorithm>
#include <cstring>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"

namespace {

template <class T>
int threeWay(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool refLess(const POINT_REF &a, const POINT_REF &b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.index < b.index;
}

bool samePlace(const POINT_REF &a, const POINT_REF &b) { return a.x == b.x && a.y == b.y; }

void freeEntry(HxsSortStoreEntry *entry) {
  HxsFree(entry->refs);
  HxsFree(entry);
}

// The cached entry for exactly [first, last], or NULL. Drops the whole cache
// when it no longer describes the shape's points: the array moved, the first
// point of the range changed, or the entries add up to more references than
// the shape has points.
const HxsSortStoreEntry *cachedRange(HxShape *shape, int first, int last) {
  const HxsSortStoreEntry *match = nullptr;
  int64_t total = 0;
  for (const HxsSortStoreEntry *e = shape->sortStore; e != nullptr; e = e->next) {
    if (e->pointsAtBuild != shape->points) {
      HxsShapeSortStoreFree(shape);
      return nullptr;
    }
    if (e->first == first && e->last == last) {
      if (e->firstX != shape->points[first].x || e->firstY != shape->points[first].y) {
        HxsShapeSortStoreFree(shape);
        return nullptr;
      }
      match = e;
    }
    total += e->count;
  }
  if (total > shape->numPoints) {
    HxsShapeSortStoreFree(shape);
    return nullptr;
  }
  return match;
}

// Puts a copy of the sorted references at the head of the cache.
int cacheRange(HxShape *shape, int first, int last, const POINT_REF *refs, int n) {
  hxs::Block<HxsSortStoreEntry> entry(static_cast<HxsSortStoreEntry *>(HxsMalloc(sizeof(HxsSortStoreEntry))));
  if (!entry) return HX_E_NO_MEMORY;
  entry->refs = static_cast<POINT_REF *>(HxsCalloc(static_cast<size_t>(n), sizeof(POINT_REF)));
  if (entry->refs == nullptr) return HX_E_NO_MEMORY;
  std::memcpy(entry->refs, refs, static_cast<size_t>(n) * sizeof(POINT_REF));
  entry->first = first;
  entry->last = last;
  entry->count = n;
  entry->pointsAtBuild = shape->points;
  entry->firstX = shape->points[first].x;
  entry->firstY = shape->points[first].y;
  entry->next = shape->sortStore;
  shape->sortStore = entry.release();
  return HX_OK;
}

}  // namespace

int S_sort_POINT_REF(const void *a, const void *b) {
  const auto &p = *static_cast<const POINT_REF *>(a);
  const auto &q = *static_cast<const POINT_REF *>(b);
  if (int c = threeWay(p.x, q.x)) return c;
  if (int c = threeWay(p.y, q.y)) return c;
  return threeWay(p.index, q.index);
}

int S_search_POINT_REF(const void *a, const void *b) {
  const auto &p = *static_cast<const POINT_REF *>(a);
  const auto &q = *static_cast<const POINT_REF *>(b);
  if (int c = threeWay(p.x, q.x)) return c;
  return threeWay(p.y, q.y);
}

int S_sort_HxSimpleIntPoint(const void *a, const void *b) {
  const auto &p = *static_cast<const HxSimpleIntPoint *>(a);
  const auto &q = *static_cast<const HxSimpleIntPoint *>(b);
  if (int c = threeWay(p.x, q.x)) return c;
  return threeWay(p.y, q.y);
}

void HxsShapeSortStoreFree(HxShape *shape) {
  if (shape == nullptr) return;
  for (HxsSortStoreEntry *e = shape->sortStore; e != nullptr;) {
    HxsSortStoreEntry *next = e->next;
    freeEntry(e);
    e = next;
  }
  shape->sortStore = nullptr;
}

int HxsShapeSortPointArray(HxShape *shape, int first, int last, POINT_REF **refs, int *count) {
  if (refs == nullptr || count == nullptr) return HX_E_NULL_ARGUMENT;
  // The range must lie inside the point array: it is read point by point.
  if (shape->points == nullptr || first < 0 || last < first || last >= shape->numPoints) return HX_E_INVALID_VALUE;
  const int n = last - first + 1;
  if (*refs == nullptr || *count != n) {
    void *block = HxsRealloc(*refs, static_cast<size_t>(n) * sizeof(POINT_REF), 0);
    if (block == nullptr) return HX_E_NO_MEMORY;
    *refs = static_cast<POINT_REF *>(block);
  }
  *count = n;
  POINT_REF *out = *refs;
  if (const HxsSortStoreEntry *hit = cachedRange(shape, first, last)) {
    std::memcpy(out, hit->refs, static_cast<size_t>(n) * sizeof(POINT_REF));
    return HX_OK;
  }
  for (int i = 0; i < n; ++i) out[i] = {shape->points[first + i].x, shape->points[first + i].y, first + i};
  // The index makes the order total, so any correct sort gives the same array.
  std::sort(out, out + n, refLess);
  return cacheRange(shape, first, last, out, n);
}

int HxsShapeSearchPointRef(const HxShape *shape, const POINT_REF *key, const POINT_REF *refs, int count,
                           POINT_REF *found) {
  if (key == nullptr || refs == nullptr || found == nullptr) return HX_E_NULL_ARGUMENT;
  const POINT_REF *end = refs + std::max(count, 0);
  const POINT_REF *at = std::lower_bound(refs, end, *key, refLess);
  if (at == end || refLess(*key, *at)) return HX_E_FALSE;
  // The closing point: the next later repeat when inclusions are rings, else
  // the highest index at the same place. The key itself when there is none,
  // which the walks read as a broken ring.
  const POINT_REF *result = at;
  if (shape->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS) {
    if (at + 1 != end && samePlace(at[1], *at)) result = at + 1;
  } else {
    const auto placeLess = [](const POINT_REF &a, const POINT_REF &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    result = std::upper_bound(at, end, *at, placeLess) - 1;
  }
  *found = *result;
  return HX_OK;
}
