// The helpers of the search state: the boundary of a line by the mod 2
// rule and the exact order of two fractions.
#include "search_state.hpp"

#include "hx_status.h"

namespace hxs::relate {
namespace {

struct Wide {
  u128 hi, lo;
};

// a b in 256 bits.
Wide multiply(u128 a, u128 b) {
  const u128 mask = ~uint64_t{0};
  const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u128 middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | (p00 & mask)};
}

}  // namespace

bool ratioLess(u128 n1, u128 d1, u128 n2, u128 d2) {
  const Wide l = multiply(n1, d2), r = multiply(n2, d1);
  return l.hi != r.hi ? l.hi < r.hi : l.lo < r.lo;
}

int LineBoundary::build(const HxShape &line) {
  const P *pts = line.points;
  const int32_t n = line.numPoints;
  size_t parts = 1;
  for (int32_t k = 0; k < n; ++k) parts += isSeparator(pts[k]);
  P *points = points_.allocate(2 * parts);
  if (points == nullptr) return HX_E_NO_MEMORY;
  size_t count = 0;
  for (int32_t first = 0; first < n; ++first) {
    if (isSeparator(pts[first])) continue;
    int32_t last = first;
    while (last + 1 < n && !isSeparator(pts[last + 1])) ++last;
    if (!samePoint(pts[first], pts[last])) {
      points[count++] = pts[first];
      points[count++] = pts[last];
    }
    first = last;
  }
  std::sort(points, points + count, pointLess);
  // An end that ends an even number of parts is no end.
  size_t kept = 0;
  for (size_t i = 0; i < count;) {
    size_t j = i + 1;
    while (j < count && samePoint(points[j], points[i])) ++j;
    if ((j - i) % 2 == 1) points[kept++] = points[i];
    i = j;
  }
  count_ = kept;
  return HX_OK;
}

}  // namespace hxs::relate
