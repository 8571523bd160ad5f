// The union of two point shapes: every point of both, sorted, exact
// duplicates removed. Z and M only take part when both inputs carry them.
#include <algorithm>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_constructive.h"

namespace {

// Lexicographic on x, y, z, m, each as a signed 64-bit value.
bool lessXYZM(const HxIntPoint &a, const HxIntPoint &b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  if (a.z != b.z) return a.z < b.z;
  return a.m < b.m;
}

bool sameXYZM(const HxIntPoint &a, const HxIntPoint &b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.m == b.m;
}

HxIntPoint *fill(HxIntPoint *out, const HxShape *s, bool withZ, bool withM) {
  for (int32_t i = 0; i < s->numPoints; ++i)
    *out++ = HxIntPoint{s->points[i].x, s->points[i].y, withZ ? s->z[i] : 0, withM ? s->m[i] : -1};
  return out;
}

}  // namespace

int HxsPointUnion(HxShape *a, HxShape *b, HxShape *result) {
  if (a == nullptr || b == nullptr || result == nullptr) return HX_E_NULL_ARGUMENT;
  if (!(a->entity & HX_ENTITY_POINT) || !(b->entity & HX_ENTITY_POINT)) return HX_E_INVALID_ENTITY_TYPE;
  const int64_t nA = std::max<int32_t>(a->numPoints, 0), nB = std::max<int32_t>(b->numPoints, 0);
  if (nA + nB == 0) return HX_E_SHAPE_INTEGRITY;

  size_t bytes = 0;
  if (!hxs::blockBytes(static_cast<size_t>(nA + nB), sizeof(HxIntPoint), &bytes)) return HX_E_NO_MEMORY;
  hxs::Block<HxIntPoint> work(static_cast<HxIntPoint *>(HxsMalloc(bytes)));
  if (!work) return HX_E_NO_MEMORY;

  const bool withZ = a->z != nullptr && b->z != nullptr;
  const bool withM = a->m != nullptr && b->m != nullptr;
  // The caller sizes result with Z and M exactly when both inputs have them.
  if ((withZ && result->z == nullptr) || (withM && result->m == nullptr)) return HX_E_INCOMPATIBLE_SHAPES;
  HxIntPoint *begin = work.get();
  HxIntPoint *end = fill(fill(begin, a, withZ, withM), b, withZ, withM);
  std::sort(begin, end, lessXYZM);
  end = std::unique(begin, end, sameXYZM);

  const int32_t written = static_cast<int32_t>(end - begin);
  for (int32_t i = 0; i < written; ++i) {
    result->points[i] = HxSimpleIntPoint{begin[i].x, begin[i].y};
    if (withZ) result->z[i] = begin[i].z;
    if (withM) result->m[i] = begin[i].m;
  }
  result->numPoints = written;
  result->entity = static_cast<int16_t>(written >= 2 ? HX_ENTITY_POINT | HX_ENTITY_MULTIPART : HX_ENTITY_POINT);
  return HX_OK;
}
