// Edits of whole parts. Each edit builds its result in a temporary copy of
// the target and, once that verifies, moves the temporary's arrays into the
// target: the write-back allocates nothing, so a failure at any step leaves
// the target exactly as it was.
#include <cstdint>
#include <cstring>
#include <utility>

#include "hx_coordref.h"
#include "hx_shape_edit.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_verify.h"
#include "operations.hpp"
#include "shape/src/core/value_arrays.hpp"

namespace {

using namespace hxs::ops;

// The target takes the temporary's contents and the temporary the target's
// old ones, to be freed with it; tags and references stay where they were.
void adopt(HxShape *target, HxShape *temp) {
  HxShape old = *target;
  std::memcpy(old.tag, temp->tag, sizeof old.tag);
  old.coordRef = temp->coordRef;
  HxShape taken = *temp;
  std::memcpy(taken.tag, target->tag, sizeof taken.tag);
  taken.coordRef = target->coordRef;
  *target = taken;
  *temp = old;
}

// A copy of the shape, parametric description turned into its points.
int workingCopy(HxShape *shape, Temp &temp) {
  if (int rc = temp.create(shape->coordRef)) return rc;
  if (int rc = HxsShapeDuplicate(shape, temp.get())) return rc;
  S_ToggleBitMask(HX_SHAPE_READ_ONLY, 0, &temp.get()->flags);
  return HxsShapeMakeNonParametric(temp.get());
}

int verifiedInto(HxShape *target, Temp &temp) {
  HxsShapeSetCalcFlags(temp.get(), 0);
  if (int rc = asInvalidShape(HxsShapeVerify(temp.get()))) return rc;
  adopt(target, temp.get());
  return HX_OK;
}

// Room for n points in the temporary, with the Z and M arrays the source
// brings; the temporary's own points read Z 0 and M -1 in arrays it gains.
int makeRoom(HxShape *temp, int64_t n, const HxShape *source) {
  if (n > INT32_MAX) return HX_E_NO_MEMORY;
  const bool hadZ = temp->z != nullptr, hadM = temp->m != nullptr;
  if (int rc = HxsShapeAllocate(temp, static_cast<int>(n), source->z ? 1 : 0, source->m ? 1 : 0)) return rc;
  if (!hadZ && temp->z) std::fill_n(temp->z, temp->numPoints, hxs::kMissingZ);
  if (!hadM && temp->m) std::fill_n(temp->m, temp->numPoints, hxs::kMissingM);
  return HX_OK;
}

// Moves the points from `from` on by `by` (either sign), Z and M with them.
void shift(HxShape *s, int from, int by) {
  const int n = s->numPoints - from;
  if (n <= 0 || by == 0) return;
  std::memmove(s->points + from + by, s->points + from, static_cast<size_t>(n) * sizeof(HxSimpleIntPoint));
  for (int64_t *values : {s->z, s->m})
    if (values) std::memmove(values + from + by, values + from, static_cast<size_t>(n) * sizeof(int64_t));
}

void writePoint(HxShape *s, int at, const HxSimpleIntPoint &p, int64_t z, int64_t m) {
  s->points[at] = p;
  if (s->z) s->z[at] = z;
  if (s->m) s->m[at] = m;
}

// The source's points written at `at`, a missing Z as 0 and M as -1.
void writeSource(HxShape *s, int at, const HxShape *source) {
  std::memcpy(s->points + at, source->points, static_cast<size_t>(source->numPoints) * sizeof(HxSimpleIntPoint));
  hxs::copyValues(s->z ? s->z + at : nullptr, source->z, source->numPoints, hxs::kMissingZ);
  hxs::copyValues(s->m ? s->m + at : nullptr, source->m, source->numPoints, hxs::kMissingM);
}

void markParts(HxShape *s) {
  const int single = s->entity & ~HX_ENTITY_MULTIPART;
  s->entity = static_cast<int16_t>(HxsShapeGetPartCount(s) > 1 ? single | HX_ENTITY_MULTIPART : single);
}

// The checks shared by insert and replace; 1 when a nil source leaves
// nothing to do.
int checkEdit(HxShape *source, int number, HxShape *target) {
  if (!HxsShapeIsActive(source) || !HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (number <= 0) return HX_E_INVALID_PART_NUMBER;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  if (HxCoordRefIsEqual(source->coordRef, target->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  return isNil(source) ? 1 : HX_OK;
}

// The working copy and the source's points, and the kind test.
int openEdit(HxShape *source, HxShape *target, Temp &temp) {
  if (int rc = workingCopy(target, temp)) return rc;
  if (int rc = generatedPoints(source)) return rc;
  if (temp.get()->numPoints > 0 && lowByte(temp.get()) != lowByte(source)) return HX_E_INCOMPATIBLE_SHAPES;
  return HX_OK;
}

}  // namespace

int HxShapeAddPart(HxShape *source, HxShape *target, int verify) {
  if (!HxsShapeIsActive(source) || !HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  Temp temp;
  if (int rc = workingCopy(target, temp)) return rc;
  if (int rc = generatedPoints(source)) return rc;
  if (int rc = HxsShapeAddPart(source, temp.get())) return rc;
  if (verify) return verifiedInto(target, temp);
  adopt(target, temp.get());
  return HX_OK;
}

int HxShapeInsertPart(HxShape *source, int number, HxShape *target) {
  if (int rc = checkEdit(source, number, target)) return rc > 0 ? HX_OK : rc;
  Temp temp;
  if (int rc = openEdit(source, target, temp)) return rc;
  HxShape *t = temp.get();
  const int start = HxsShapeGetPartOffset(t, number);
  if (start < 0) return number == HxsShapeGetPartCount(t) + 1 ? HxShapeAddPart(source, target, 1) : HX_E_INVALID_PART_NUMBER;
  if (int rc = makeRoom(t, int64_t{t->numPoints} + source->numPoints + 2, source)) return rc;
  // Lines and areas take a separator after the inserted run.
  const int separator = isPoint(t) ? 0 : 1;
  shift(t, start, source->numPoints + separator);
  writeSource(t, start, source);
  if (separator) writePoint(t, start + source->numPoints, kSeparator, hxs::kMissingZ, hxs::kMissingM);
  t->numPoints += source->numPoints + separator;
  markParts(t);
  return verifiedInto(target, temp);
}

int HxShapeReplacePart(HxShape *source, int number, HxShape *target) {
  if (int rc = checkEdit(source, number, target)) return rc > 0 ? HX_OK : rc;
  Temp temp;
  if (int rc = openEdit(source, target, temp)) return rc;
  HxShape *t = temp.get();
  const int start = HxsShapeGetPartOffset(t, number);
  if (start < 0) return HX_E_INVALID_PART_NUMBER;
  const int size = HxsShapeGetPartSize(t, start);
  if (size < 1) return HX_E_SHAPE_INTEGRITY;
  if (int rc = makeRoom(t, int64_t{t->numPoints} + source->numPoints - size + 1, source)) return rc;
  shift(t, start + size, source->numPoints - size);
  writeSource(t, start, source);
  t->numPoints += source->numPoints - size;
  markParts(t);
  return verifiedInto(target, temp);
}

int HxShapeDeletePart(HxShape *shape, int number) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (number <= 0) return HX_E_INVALID_PART_NUMBER;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (isNil(shape)) return HX_OK;
  if (int rc = HxsShapeMakeNonParametric(shape)) return rc;
  const int start = HxsShapeGetPartOffset(shape, number);
  if (start < 0) return HX_E_INVALID_PART_NUMBER;
  const int size = HxsShapeGetPartSize(shape, start);
  if (size < 1) return HX_E_SHAPE_INTEGRITY;
  Temp temp;
  if (int rc = workingCopy(shape, temp)) return rc;
  HxShape *t = temp.get();
  // With the part goes the separator after it, or for the last part the
  // one before it.
  int from = start, count = size;
  if (!isPoint(t)) {
    if (start + size < t->numPoints)
      ++count;
    else if (start > 0)
      --from, ++count;
  }
  shift(t, from + count, -count);
  t->numPoints -= count;
  markParts(t);
  if (t->numPoints == 0) {
    HxsShapeMakeEmpty(shape);
    return HX_OK;
  }
  return verifiedInto(shape, temp);
}
