// A simple line from world coordinates with its self-crossings removed. The
// union of the line with itself nodes it, putting every crossing in as a
// vertex of both segments, but a part still runs on through its crossings;
// cutting each part at every vertex the line passes twice leaves parts that
// meet only at their ends.
#include <algorithm>

#include "hx_generate.h"
#include "hx_operations.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "operations.hpp"
#include "shape/src/core/generate_common.hpp"

namespace {

using namespace hxs::ops;

struct Ref {
  HxSimpleIntPoint p;
  int32_t index;
};

bool lessRef(const Ref &a, const Ref &b) { return a.p.x != b.p.x ? a.p.x < b.p.x : a.p.y < b.p.y; }

// passedTwice[i] is 1 where point i occurs more than once in the line.
int markRepeats(const HxShape *line, uint8_t *passedTwice) {
  const int32_t n = line->numPoints;
  hxs::Block<Ref> refs(static_cast<Ref *>(HxsCalloc(static_cast<size_t>(n), sizeof(Ref))));
  if (refs == nullptr) return HX_E_NO_MEMORY;
  int32_t used = 0;
  for (int32_t i = 0; i < n; ++i)
    if (!isSeparator(line->points[i])) refs.get()[used++] = {line->points[i], i};
  Ref *r = refs.get();
  std::sort(r, r + used, lessRef);
  for (int32_t i = 0; i < used;) {
    int32_t j = i + 1;
    while (j < used && !lessRef(r[i], r[j])) ++j;
    if (j - i > 1)
      for (int32_t k = i; k < j; ++k) passedTwice[r[k].index] = 1;
    i = j;
  }
  return HX_OK;
}

// Appends point i of the source, with its Z and M, to the target.
void put(HxShape *target, const HxShape *source, int32_t i) {
  const int32_t at = target->numPoints++;
  target->points[at] = source->points[i];
  if (target->z) target->z[at] = source->z[i];
  if (target->m) target->m[at] = source->m[i];
}

void putSeparator(HxShape *target) {
  const int32_t at = target->numPoints++;
  target->points[at] = kSeparator;
  if (target->z) target->z[at] = 0;
  if (target->m) target->m[at] = -1;
}

// The line's parts cut at every interior vertex passed twice, into cut.
int cutAtRepeats(const HxShape *line, HxShape *cut) {
  const int32_t n = line->numPoints;
  hxs::Block<uint8_t> twice(static_cast<uint8_t *>(HxsCalloc(static_cast<size_t>(n), 1)));
  if (twice == nullptr) return HX_E_NO_MEMORY;
  if (int rc = markRepeats(line, twice.get())) return rc;
  HxsShapeMakeEmpty(cut);
  hxs::generate::dropArrays(cut, line->z != nullptr, line->m != nullptr);
  // Each cut adds the vertex again and a separator.
  if (int64_t{3} * n > INT32_MAX) return HX_E_NO_MEMORY;
  if (int rc = HxsShapeAllocate(cut, 3 * n, line->z != nullptr ? 1 : 0, line->m != nullptr ? 1 : 0)) return rc;
  cut->numPoints = 0;
  int parts = 0;
  for (int32_t i = 0; i < n;) {
    int32_t end = i;
    while (end < n && !isSeparator(line->points[end])) ++end;
    if (parts++ > 0) putSeparator(cut);
    for (int32_t k = i; k < end; ++k) {
      put(cut, line, k);
      if (k > i && k + 1 < end && twice.get()[k]) {
        putSeparator(cut);
        put(cut, line, k);
        ++parts;
      }
    }
    i = end + 1;
  }
  cut->entity = static_cast<int16_t>(parts > 1 ? HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART : HX_ENTITY_SIMPLE_LINE);
  return HX_OK;
}

// The line noded by its union with a copy of itself, then cut into the
// target.
int clean(HxShape *line, HxShape *target) {
  Temp copy, noded;
  if (int rc = copy.create(target->coordRef)) return rc;
  if (int rc = copyInto(line, copy.get())) return rc;
  if (int rc = noded.create(target->coordRef)) return rc;
  if (int rc = HxShapeUnion(line, copy.get(), noded.get())) return asInvalidShape(rc);
  if (int rc = cutAtRepeats(noded.get(), target)) return rc;
  return asInvalidShape(HxsShapeVerify(target));
}

}  // namespace

int HxShapeGenerateCleanSimpleLine(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                   const double *z, const double *m, HxShape *target) {
  if (!HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  Temp line;
  int rc = line.create(target->coordRef);
  if (rc != HX_OK) {
    HxsShapeMakeEmpty(target);
    return rc;
  }
  // Bad arguments leave the target as it was.
  if ((rc = HxSubGenerateLinearShape(numPts, numParts, offsets, points, z, m, HX_ENTITY_SIMPLE_LINE, line.get())))
    return rc;
  rc = clean(line.get(), target);
  if (rc != HX_OK) HxsShapeMakeEmpty(target);
  return rc;
}
