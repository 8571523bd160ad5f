// ST_Boundary. A line's boundary follows the mod 2 rule: an end point that
// ends an odd number of parts is on it, one that ends an even number (two
// parts meeting end to end, a closed part) is not. Equal ends are found by
// sorting the exact integer end points once, never by pairwise comparison.
#include "server/sql3/oracle/mox_boundary.h"

#include <algorithm>
#include <span>
#include <utility>

#include "hx_generate.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "server/sql3/oracle/mox_call.h"

namespace {

constexpr int64_t kSeparatorX = -1;

bool isSeparator(const HxSimpleIntPoint &p) { return p.x == kSeparatorX; }

bool sameXY(const MoxEndPoint &a, const MoxEndPoint &b) { return a.x == b.x && a.y == b.y; }

int compare(const MoxEndPoint &a, const MoxEndPoint &b) {
  for (auto field : {&MoxEndPoint::x, &MoxEndPoint::y, &MoxEndPoint::z, &MoxEndPoint::m}) {
    if (a.*field != b.*field) return a.*field > b.*field ? 1 : -1;
  }
  return 0;
}

MoxEndPoint endPoint(const HxShape &s, int32_t k, bool hasZ, bool hasM) {
  return {s.points[k].x, s.points[k].y, hasZ ? s.z[k] : 0, hasM ? s.m[k] : 0};
}

int sqlStatus(int rc) { return rc == 0 ? 0 : MoxHxToSqlError(rc); }

}  // namespace

extern "C" {

int S_PointComp(const void *first, const void *second) {
  return compare(*static_cast<const MoxEndPoint *>(first), *static_cast<const MoxEndPoint *>(second));
}

int S_get_line_boundary(HxShape *shape, int hasZ, int hasM, HxShape *result) {
  int parts = 0;
  if (int rc = HxShapeGetNumParts(shape, &parts, nullptr)) return sqlStatus(rc);
  const bool withZ = hasZ && shape->z != nullptr, withM = hasM && shape->m != nullptr;
  hxs::Block<MoxEndPoint> block(
      parts > 0 ? static_cast<MoxEndPoint *>(HxsCalloc(2 * size_t(parts), sizeof(MoxEndPoint))) : nullptr);
  if (parts > 0 && block == nullptr) return MOX_SQL_NO_MEMORY;

  // Each open part gives its first and last point; a closed one nothing.
  size_t count = 0;
  const int32_t n = shape->numPoints;
  for (int32_t first = 0; first < n; ++first) {
    if (isSeparator(shape->points[first])) continue;
    int32_t last = first;
    while (last + 1 < n && !isSeparator(shape->points[last + 1])) ++last;
    const HxSimpleIntPoint &a = shape->points[first], &b = shape->points[last];
    if ((a.x != b.x || a.y != b.y) && count + 2 <= 2 * size_t(parts)) {
      block.get()[count++] = endPoint(*shape, first, withZ, withM);
      block.get()[count++] = endPoint(*shape, last, withZ, withM);
    }
    first = last;
  }
  if (count == 0) return sqlStatus(HxShapeMakeNil(result));

  std::span<MoxEndPoint> ends(block.get(), count);
  std::sort(ends.begin(), ends.end(), [](const MoxEndPoint &a, const MoxEndPoint &b) { return compare(a, b) < 0; });
  // The result carries Z and M exactly as the line does.
  for (auto [values, keep] : {std::pair{&result->z, withZ}, std::pair{&result->m, withM}})
    if (!keep) {
      HxsFree(*values);
      *values = nullptr;
    }
  if (int rc = HxShapeAllocate(result, static_cast<int>(count), withZ, withM)) return sqlStatus(rc);

  // A group of ends equal in x and y that is odd in size gives one point:
  // its last record, which carries the greatest Z and M of the group.
  int32_t kept = 0;
  for (size_t start = 0; start < count;) {
    size_t end = start + 1;
    while (end < count && sameXY(ends[end], ends[start])) ++end;
    if ((end - start) % 2 == 1) {
      const MoxEndPoint &p = ends[end - 1];
      result->points[kept] = {p.x, p.y};
      if (withZ) result->z[kept] = p.z;
      if (withM) result->m[kept] = p.m;
      ++kept;
    }
    start = end;
  }
  if (kept == 0) return sqlStatus(HxShapeMakeNil(result));
  result->numPoints = kept;
  result->entity = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
  result->flags = 0;
  return 0;
}

int YqSqlShapeGenerateBoundary(ZuvContext *, HxShape *shape, HxShape *result) {
  int entity = 0;
  if (int rc = HxShapeGetType(shape, &entity)) return sqlStatus(rc);
  const int hasZ = HxShapeIs3D(shape), hasM = HxShapeIsMeasured(shape);
  switch (entity) {
    case HX_ENTITY_NIL:
    case HX_ENTITY_POINT:
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART:
      return sqlStatus(HxShapeMakeNil(result));
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE:
    case HX_ENTITY_LINE | HX_ENTITY_MULTIPART:
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART:
      return S_get_line_boundary(shape, hasZ, hasM, result);
    case HX_ENTITY_AREA:
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: {
      if (int rc = HxShapeAsLine(shape, result)) return sqlStatus(rc);
      // Every ring is a part of its own: several make a multipart line,
      // never one line jumping from ring to ring.
      int parts = 0;
      if (int rc = HxShapeGetNumParts(result, &parts, nullptr)) return sqlStatus(rc);
      if (parts > 1) result->entity = static_cast<int16_t>(result->entity | HX_ENTITY_MULTIPART);
      return 0;
    }
    default:
      return MOX_SQL_UNMAPPED;
  }
}

}  // extern "C"
