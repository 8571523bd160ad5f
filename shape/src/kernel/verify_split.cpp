// Vertices inserted into the edges of an area where a vertex of a ring
// touches the inside of an edge: the touch then lies at a vertex of both,
// where the rebuild repairs it as any other.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "boxes.hpp"
#include "hx_status.h"
#include "side.hpp"
#include "verify_block.hpp"
#include "verify_state.hpp"

namespace hxs::verify {

int insertSplits(HxShape *shape, EdgeSplits &splits) {
  const HxSimpleIntPoint *pts = shape->points;
  // Along a segment the distance from its first point in x plus y grows
  // with the distance itself, exactly.
  const auto along = [pts](const EdgeSplit &e) {
    return std::llabs(e.at.x - pts[e.segment].x) + std::llabs(e.at.y - pts[e.segment].y);
  };
  std::sort(splits.begin(), splits.end(), [&](const EdgeSplit &a, const EdgeSplit &b) {
    return a.segment != b.segment ? a.segment < b.segment : along(a) < along(b);
  });
  EdgeSplit *kept = splits.begin();
  for (const EdgeSplit &e : splits)
    if (kept == splits.begin() || kept[-1].segment != e.segment || !hxs::kernel::samePlace(kept[-1].at, e.at)) *kept++ = e;
  const int64_t added = kept - splits.begin(), n = shape->numPoints;
  if (!reserve(shape, n + added)) return HX_E_NO_MEMORY;
  // From the back, each point after the splits of the segment it starts.
  // The write position never falls below the point being read, and lies
  // above the segment's far end until its first split is written: the ends'
  // values are read first.
  const PointArrays arrays = PointArrays::of(shape);
  const EdgeSplit *e = kept;
  int64_t to = n + added - 1;
  for (int64_t i = n - 1; i >= 0; --i) {
    if (e != splits.begin() && e[-1].segment == i) {
      const HxSimpleIntPoint p0 = arrays.points[i], p1 = arrays.points[i + 1];
      const int64_t z0 = arrays.z != nullptr ? arrays.z[i] : 0, z1 = arrays.z != nullptr ? arrays.z[i + 1] : 0;
      const int64_t m0 = arrays.m != nullptr ? arrays.m[i] : -1, m1 = arrays.m != nullptr ? arrays.m[i + 1] : -1;
      const double length = hxs::kernel::lineDistance(p0, p1);
      for (; e != splits.begin() && e[-1].segment == i; --e) {
        const HxSimpleIntPoint at = e[-1].at;
        const double t = hxs::kernel::lineDistance(p0, at) / length;
        const auto between = [t](int64_t v0, int64_t v1) {
          return v0 + hxs::kernel::roundHalfAway(t * static_cast<double>(v1 - v0));
        };
        arrays.set(to--, at, between(z0, z1), m0 >= 0 && m1 >= 0 ? between(m0, m1) : -1);
      }
    }
    arrays.copy(to--, arrays, i);
  }
  shape->numPoints = static_cast<int32_t>(n + added);
  return 0;
}

}  // namespace hxs::verify
