// Shared pieces of linear referencing: a measured vertex in flight, the
// point at a measure on a segment, appending to a growing result, and the
// walk over the paths (rings) of a line or area.
#pragma once

#include <cmath>
#include <cstdint>

#include "hx_points.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_parts.h"
#include "hxs_shape.h"

namespace hxs::linref {

inline bool hasMissing(int64_t m0, int64_t m1) { return m0 == HXS_NO_VALUE || m1 == HXS_NO_VALUE; }

// Vertex i of the shape; z is 0 without a Z array.
inline HxIntPoint S_CopyShapePoint(const HxShape *shape, int i) {
  return {shape->points[i].x, shape->points[i].y, shape->z ? shape->z[i] : 0,
          shape->m ? shape->m[i] : HXS_NO_VALUE};
}

// Rounds half away from zero.
inline int64_t roundAway(double v) { return static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5); }

// The point at measure m on p0-p1 (m0 != m1); it carries m itself.
inline HxIntPoint S_FindInterpolatedPoint(const HxIntPoint &p0, const HxIntPoint &p1, int64_t m) {
  const double t = static_cast<double>(m - p0.m) / static_cast<double>(p1.m - p0.m);
  auto along = [t](int64_t a, int64_t b) { return a + roundAway(static_cast<double>(b - a) * t); };
  return {along(p0.x, p1.x), along(p0.y, p1.y), along(p0.z, p1.z), m};
}

// Makes room for one more point, doubling so long appends stay linear.
inline int reserveOne(HxShape *dst) {
  if (dst->numPoints < dst->capacity) return HX_OK;
  if (dst->capacity >= INT32_MAX / 2) return HX_E_TOO_MANY_POINTS;
  return HxsShapeAllocate(dst, dst->capacity * 2 + 1, 0, 0);
}

// Appends a point: x, y, m, and z when the target has a Z array.
inline int S_CopyPointToShape(const HxIntPoint &p, HxShape *dst) {
  if (const int rc = reserveOne(dst); rc != HX_OK) return rc;
  const int j = dst->numPoints++;
  dst->points[j] = {p.x, p.y};
  if (dst->z) dst->z[j] = p.z;
  if (dst->m) dst->m[j] = p.m;
  return HX_OK;
}

inline int appendSeparator(HxShape *dst) { return S_CopyPointToShape({-1, 0, 0, HXS_NO_VALUE}, dst); }

// Calls f(first, last) for every path of a line (a part) or ring of an area
// (the ring starting at j closes at the part's last repeat of j in x and
// y). Before each part but the first, onPart() is called. A part without
// points or a ring without its closing point is HX_E_SHAPE_INTEGRITY; a
// non-zero status of f or onPart stops the walk and is returned.
template <class F, class G>
int forEachRun(const HxShape *shape, F &&f, G &&onPart) {
  const bool area = (shape->entity & HX_ENTITY_AREA) != 0;
  int start = 0;
  for (int part = 0; start < shape->numPoints; ++part) {
    const int size = HxsShapeGetPartSize(shape, start);
    if (size <= 0) return HX_E_SHAPE_INTEGRITY;
    if (part > 0) {
      if (const int rc = onPart(); rc != HX_OK) return rc;
    }
    const int end = start + size;  // one past the part
    if (!area) {
      if (const int rc = f(start, end - 1); rc != HX_OK) return rc;
    } else {
      for (int j = start; j < end;) {
        int c = end - 1;
        while (c > j && !(shape->points[c].x == shape->points[j].x && shape->points[c].y == shape->points[j].y)) --c;
        if (c == j) return HX_E_SHAPE_INTEGRITY;
        if (const int rc = f(j, c); rc != HX_OK) return rc;
        j = c + 1;
      }
    }
    start = end + 1;  // past the separator
  }
  return HX_OK;
}

// Verification codes that mean an empty or broken result.
inline int resultStatus(int rc) { return rc == HX_E_FALSE || rc == HX_E_SHAPE_INTEGRITY ? HX_E_INVALID_SHAPE : rc; }

}  // namespace hxs::linref
