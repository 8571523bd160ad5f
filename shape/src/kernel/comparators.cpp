// Sort comparators over points and segments, for qsort and bsearch: total
// orders on the signed 64-bit fields, -1, 0 or 1.
#include <cstdint>

#include "hx_points.h"
#include "hxs_kernel.h"

namespace {

int threeWay(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int compare2(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  if (int c = threeWay(a.x, b.x)) return c;
  return threeWay(a.y, b.y);
}

// x, y, then z under mask 0x1 and m under mask 0x2.
int compare4(const HxIntPoint &a, const HxIntPoint &b, int mask) {
  if (int c = threeWay(a.x, b.x)) return c;
  if (int c = threeWay(a.y, b.y)) return c;
  if (mask & 0x1)
    if (int c = threeWay(a.z, b.z)) return c;
  return mask & 0x2 ? threeWay(a.m, b.m) : 0;
}

constexpr int kAllFields = 0x3;

// Records that start with two points: the first point decides unless the
// order is reversed, then the other.
template <class Point, class Compare>
int compareSegments(const void *a, const void *b, bool secondFirst, Compare compare) {
  const auto *s = static_cast<const Point *>(a);
  const auto *t = static_cast<const Point *>(b);
  const int lead = secondFirst ? 1 : 0;
  if (int c = compare(s[lead], t[lead])) return c;
  return compare(s[1 - lead], t[1 - lead]);
}

int compareAll4(const HxIntPoint &a, const HxIntPoint &b) { return compare4(a, b, kAllFields); }

}  // namespace

int HxsPComp(const void *a, const void *b) {
  return compare2(*static_cast<const HxSimpleIntPoint *>(a), *static_cast<const HxSimpleIntPoint *>(b));
}

int HxsPComp3M(const void *a, const void *b) {
  return compare4(*static_cast<const HxIntPoint *>(a), *static_cast<const HxIntPoint *>(b), kAllFields);
}

int HxsPCompMask(const void *a, const void *b, int mask) {
  return compare4(*static_cast<const HxIntPoint *>(a), *static_cast<const HxIntPoint *>(b), mask);
}

int HxsLineComp(const void *a, const void *b) { return compareSegments<HxSimpleIntPoint>(a, b, false, compare2); }
int HxsLFComp(const void *a, const void *b) { return compareSegments<HxSimpleIntPoint>(a, b, false, compare2); }
int HxsLBComp(const void *a, const void *b) { return compareSegments<HxSimpleIntPoint>(a, b, true, compare2); }
int HxsLF3MComp(const void *a, const void *b) { return compareSegments<HxIntPoint>(a, b, false, compareAll4); }
int HxsLB3MComp(const void *a, const void *b) { return compareSegments<HxIntPoint>(a, b, true, compareAll4); }
