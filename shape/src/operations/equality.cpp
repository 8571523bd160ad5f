// Exact equality of two shapes in system units: kind, points, and Z and M
// with the separators' values set aside.
#include <cstring>

#include "hx_coordref.h"
#include "hx_operations.h"
#include "operations.hpp"

namespace {

using namespace hxs::ops;

bool sameEnvelope(const HxShape *a, const HxShape *b) {
  const HxIntEnvelope &p = a->envelope, &q = b->envelope;
  if (p.xmin != q.xmin || p.ymin != q.ymin || p.xmax != q.xmax || p.ymax != q.ymax) return false;
  if (a->z != nullptr && (a->zMin != b->zMin || a->zMax != b->zMax)) return false;
  if (a->m != nullptr && (a->mMin != b->mMin || a->mMax != b->mMax)) return false;
  return true;
}

// Separators carry no Z or M of their own: both shapes get Z 0 and M -1
// there before their values are compared.
void normaliseSeparators(HxShape *s) {
  for (int32_t i = 0; i < s->numPoints; ++i) {
    if (!isSeparator(s->points[i])) continue;
    if (s->z != nullptr) s->z[i] = 0;
    if (s->m != nullptr) s->m[i] = -1;
  }
}

bool sameValues(const int64_t *p, const int64_t *q, int32_t n) {
  return p == nullptr || n == 0 || std::memcmp(p, q, static_cast<size_t>(n) * sizeof(int64_t)) == 0;
}

int isEqual(HxShape *a, HxShape *b) {
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return 0;
  if (generatedPoints(a) != HX_OK || generatedPoints(b) != HX_OK) return 0;
  if (a->entity != b->entity || a->numPoints != b->numPoints) return 0;
  if ((a->z == nullptr) != (b->z == nullptr) || (a->m == nullptr) != (b->m == nullptr)) return 0;
  if (HxsShapeIsExtentFlagSet(a) && HxsShapeIsExtentFlagSet(b) && !sameEnvelope(a, b)) return 0;
  const int32_t n = a->numPoints;
  if (n > 0 && std::memcmp(a->points, b->points, static_cast<size_t>(n) * sizeof(HxSimpleIntPoint)) != 0) return 0;
  if (a->z != nullptr || a->m != nullptr) {
    normaliseSeparators(a);
    normaliseSeparators(b);
  }
  return sameValues(a->z, b->z, n) && sameValues(a->m, b->m, n) ? 1 : 0;
}

}  // namespace

int HxShapeIsEqual(HxShape *a, HxShape *b) {
  const bool liveA = HxsShapeIsActive(a) != 0, liveB = HxsShapeIsActive(b) != 0;
  if (!liveA || !liveB) return liveA == liveB ? 1 : 0;
  if (isNil(a)) return isNil(b) ? 1 : 0;
  if (isNil(b)) return 0;
  return isEqual(a, b);
}
