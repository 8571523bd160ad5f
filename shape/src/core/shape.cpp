// The shape record: create, initialise, size, copy, empty and free.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_coordref.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "value_arrays.hpp"

namespace {

// Makes an array hold `capacity` elements: allocates a zero-filled one when
// there is none, resizes an existing one when asked. False when the service
// refuses (the old block then stays).
template <class T>
bool growArray(T **array, int64_t capacity, bool resize) {
  size_t bytes;
  // The size is worked out before anything is allocated, so a false here leaves the array as it
  // was.
  if (!hxs::blockBytes(static_cast<size_t>(capacity), sizeof(T), &bytes)) return false;
  void *block = *array == nullptr ? HxsMalloc(bytes) : resize ? HxsRealloc(*array, bytes, 0) : *array;
  // The caller's pointer is replaced only after this test. A failed resize therefore leaves the
  // shape still owning its old block.
  if (block == nullptr) return false;
  *array = static_cast<T *>(block);
  return true;
}

bool isArea(const HxShape *shape) { return (shape->entity & HX_ENTITY_AREA) != 0; }

}  // namespace

// Works on every bit of the mask at once and leaves the others alone: flags 5 with mask 4 become 1
// when `on` is 0, and stay 5 for any other `on`.
void S_ToggleBitMask(int mask, int on, int16_t *flags) {
  *flags = static_cast<int16_t>(on != 0 ? (*flags | mask) : (*flags & ~mask));
}

int S_ShapeIsReadOnly(const HxShape *shape) { return (shape->flags & HX_SHAPE_READ_ONLY) != 0; }

void HxsShapeSetExtentFlag(HxShape *shape, int on) { S_ToggleBitMask(HX_SHAPE_EXTENT_VALID, on, &shape->flags); }
void HxsShapeSetAreaFlag(HxShape *shape, int on) { S_ToggleBitMask(HX_SHAPE_AREA_VALID, on, &shape->flags); }
void HxsShapeSetLengthFlag(HxShape *shape, int on) { S_ToggleBitMask(HX_SHAPE_LENGTH_VALID, on, &shape->flags); }
// Code that changes the points calls this with 0, as HxsShapeAddPart does, so that values
// calculated from the old points are not taken as current.
void HxsShapeSetCalcFlags(HxShape *shape, int on) { S_ToggleBitMask(HX_SHAPE_CALC_FLAGS, on, &shape->flags); }
void HxsShapeSetPointsGenerated(HxShape *shape, int on) {
  S_ToggleBitMask(HX_SHAPE_POINTS_GENERATED, on, &shape->flags);
}
void HxsShapeSetParametricShape(HxShape *shape, int on) { S_ToggleBitMask(HX_SHAPE_PARAMETRIC, on, &shape->flags); }
int HxsShapeIsExtentFlagSet(const HxShape *shape) { return (shape->flags & HX_SHAPE_EXTENT_VALID) != 0; }
int HxsShapeIsAreaFlagSet(const HxShape *shape) { return (shape->flags & HX_SHAPE_AREA_VALID) != 0; }
int HxsShapeIsLengthFlagSet(const HxShape *shape) { return (shape->flags & HX_SHAPE_LENGTH_VALID) != 0; }
// The flag alone is not enough: without an array or with a count of 0 the answer is no.
// HxsShapeMemcpy relies on this to decide whether a parametric shape has points to copy.
int HxsShapeArePointsGenerated(const HxShape *shape) {
  return shape->points != nullptr && shape->numPoints != 0 && (shape->flags & HX_SHAPE_POINTS_GENERATED) != 0;
}

// Needs both the block and the flag, so a block whose flag was cleared does not count. Accepts
// null.
int HxShapeIsParametric(const HxShape *shape) {
  return shape != nullptr && shape->parametric != nullptr && (shape->flags & HX_SHAPE_PARAMETRIC) != 0;
}

// Writes at the start of the record, where HxsShapeIsActive reads it back, so the tag must stay
// the first member of HxShape.
void HxsShapeSetActive(void *record) { std::memcpy(record, HX_SHAPE_TAG, sizeof HX_SHAPE_TAG); }

int HxsShapeIsActive(const void *record) {
  return record != nullptr && std::strncmp(static_cast<const char *>(record), HX_SHAPE_TAG, sizeof HX_SHAPE_TAG) == 0;
}

int HxsShapeHasCoordRef(const HxShape *shape) { return shape != nullptr && shape->coordRef != nullptr; }

// Growth is by at least HX_SHAPE_GROWTH, so adding points one by one does not resize each time.
// When `n` already fits, the capacity stays and only missing arrays are allocated. `n` of 0 on a
// new record gives the minimum capacity.
int HxsShapeAllocate(HxShape *shape, int n, int wantZ, int wantM) {
  const int64_t current = shape->capacity;
  int64_t capacity = current;
  if (n > current)
    capacity = std::max<int64_t>(current + HX_SHAPE_GROWTH, n);
  else if (current == 0)
    capacity = std::max<int64_t>(HX_SHAPE_GROWTH, n);
  if (capacity > INT32_MAX) return HX_E_NO_MEMORY;
  const bool grow = n > current;
  if (!growArray(&shape->points, capacity, grow)) return HX_E_NO_MEMORY;
  // An existing Z or M array grows with the points and is never dropped here.
  if (shape->z != nullptr || wantZ == 1)
    if (!growArray(&shape->z, capacity, grow)) return HX_E_NO_MEMORY;
  if (shape->m != nullptr || wantM == 1)
    if (!growArray(&shape->m, capacity, grow)) return HX_E_NO_MEMORY;
  // Stored only once all the arrays have the new size. After a failure part way, some arrays may
  // be larger than the capacity says, but none is smaller.
  shape->capacity = static_cast<int32_t>(capacity);
  return HX_OK;
}

// The record must come in zeroed: the array pointers, capacity and flags are not set here, and
// HxsShapeAllocate reads the first two.
int HxsShapeInit(HxCoordRef *ref, HxShape *shape) {
  shape->numPoints = 0;
  shape->entity = HX_ENTITY_NIL;
  if (int rc = HxCoordRefCreate(&shape->coordRef)) return rc;
  if (ref != nullptr)
    if (int rc = HxCoordRefDuplicate(ref, shape->coordRef)) return rc;
  HxsShapeSetActive(shape);
  return HxsShapeAllocate(shape, 0, 0, 0);
}

int HxShapeCreate(HxCoordRef *ref, HxShape **out) {
  if (out == nullptr) return HX_E_NULL_ARGUMENT;
  *out = nullptr;
  auto *shape = static_cast<HxShape *>(HxsMalloc(sizeof(HxShape)));
  if (shape == nullptr) return HX_E_NO_MEMORY;
  // HxShapeFree can't clean up here: it ignores a record without the tag, and initialising may
  // fail before the tag is set. The pieces are freed one by one instead.
  if (int rc = HxsShapeInit(ref, shape)) {
    HxCoordRefFree(shape->coordRef);
    HxsShapeFree(shape);
    HxsFree(shape);
    return rc;
  }
  *out = shape;
  return HX_OK;
}

// Releases the point data and the sort cache, not the record, its coordRef or its parametric
// block. The capacity keeps its value, and a later HxsShapeAllocate makes new arrays of at least
// that size.
void HxsShapeFree(HxShape *shape) {
  if (shape == nullptr) return;
  shape->numPoints = 0;
  HxsFree(shape->points);
  HxsFree(shape->z);
  HxsFree(shape->m);
  shape->points = nullptr;
  shape->z = shape->m = nullptr;
  HxsShapeSortStoreFree(shape);
}

// Does nothing for null, an untagged record or a read-only shape. A read-only shape must have its
// flag cleared through HxShapeSetReadOnly before it can be freed.
void HxShapeFree(HxShape *shape) {
  if (!HxsShapeIsActive(shape) || S_ShapeIsReadOnly(shape)) return;
  HxCoordRefFree(shape->coordRef);
  shape->coordRef = nullptr;
  HxsShapeFree(shape);
  // A block left behind without the parametric flag is freed as well.
  HxsFree(shape->parametric);
  shape->parametric = nullptr;
  std::memset(shape->tag, 0, sizeof shape->tag);
  HxsFree(shape);
}

void HxShapeFreeArray(int count, HxShape **shapes) {
  if (shapes == nullptr || count < 1) return;
  // Null slots are skipped by HxShapeFree. Read-only shapes survive while the array holding their
  // pointers goes, so the caller needs its own pointer to them.
  for (int i = 0; i < count; ++i) HxShapeFree(shapes[i]);
  HxsFree(shapes);
}

// Keeps the arrays, capacity and coordRef, so the shape can be filled again without allocating.
void HxsShapeMakeEmpty(HxShape *shape) {
  shape->numPoints = 0;
  shape->envelope = {0, 0, 0, 0};
  shape->zMin = shape->zMax = shape->mMin = shape->mMax = 0;
  shape->area = shape->length = 0.0;
  // Must come before the flags are cleared, since the test reads the parametric flag.
  if (HxShapeIsParametric(shape)) {
    HxsFree(shape->parametric);
    shape->parametric = nullptr;
  }
  shape->flags = 0;
  HxsShapeSortStoreFree(shape);
  shape->entity = HX_ENTITY_NIL;
}

int HxsShapeMemcpy(HxShape *target, HxShape *source) {
  if (target == nullptr || source == nullptr) return HX_E_NULL_ARGUMENT;
  if (target == source) return HX_OK;
  // Points are copied into the target's arrays: they must hold them.
  const bool copiesPoints = !HxShapeIsParametric(source) || HxsShapeArePointsGenerated(source);
  // Tested before the target is touched, so a target that is too small keeps its old content.
  if (copiesPoints && source->numPoints > target->capacity) return HX_E_TOO_MANY_POINTS;
  // The whole record is overwritten next, which would lose the only pointer to the target's cache
  // entries.
  HxsShapeSortStoreFree(target);
  // The assignment takes all plain fields from the source, flags included, so a copy of a
  // read-only shape is read-only too. The target's own pointers and capacity are then put back,
  // otherwise both shapes would own the same blocks.
  HxShape kept = *target;
  *target = *source;
  std::memcpy(target->tag, kept.tag, sizeof target->tag);
  target->points = kept.points;
  target->z = kept.z;
  target->m = kept.m;
  target->capacity = kept.capacity;
  target->coordRef = kept.coordRef;
  target->parametric = kept.parametric;
  target->sortStore = nullptr;

  const int n = source->numPoints;
  // The points of a parametric shape whose points are not generated are its block.
  if (copiesPoints) {
    if (target->points == nullptr) return HX_E_NULL_ARGUMENT;
    // A source without a point array is accepted only when its entity is nil.
    if (source->points != nullptr) {
      if (n > 0) std::memcpy(target->points, source->points, static_cast<size_t>(n) * sizeof(HxSimpleIntPoint));
    } else if (source->entity != HX_ENTITY_NIL) {
      return HX_E_NULL_ARGUMENT;
    }
    hxs::copyValues(target->z, source->z, n, hxs::kMissingZ);
    hxs::copyValues(target->m, source->m, n, hxs::kMissingM);
  }
  if (int rc = HxsCoordRefCopy(target->coordRef, source->coordRef)) return rc;
  // The block is copied by value, so each shape frees its own. If the source is not parametric, an
  // old target block stays, without its flag, until HxShapeFree.
  if (HxShapeIsParametric(source)) {
    if (target->parametric == nullptr) {
      target->parametric = static_cast<HxParametricBlock *>(HxsMalloc(sizeof(HxParametricBlock)));
      if (target->parametric == nullptr) return HX_E_NO_MEMORY;
    }
    *target->parametric = *source->parametric;
  }
  return HX_OK;
}

int HxsShapeDuplicate(HxShape *source, HxShape *target) {
  // HxsShapeAllocate never drops an array, so Z and M that the source lacks are removed here
  // first.
  if (source->z == nullptr) {
    HxsFree(target->z);
    target->z = nullptr;
  }
  if (source->m == nullptr) {
    HxsFree(target->m);
    target->m = nullptr;
  }
  // An area target gets room for the rings that verification may add.
  const int64_t n = isArea(source) ? int64_t{source->numPoints} / 3 * 5 + 5 : source->numPoints;
  // For an area of 10 points the integer division gives 10 / 3 * 5 + 5 = 20. With 2,000,000,000
  // points it gives 3,333,333,335, above INT32_MAX, which is why `n` has 64 bits.
  const int rc = n > INT32_MAX ? HX_E_NO_MEMORY
                               : HxsShapeAllocate(target, static_cast<int>(n), source->z != nullptr ? 1 : 0,
                                                  source->m != nullptr ? 1 : 0);
  if (rc != HX_OK) {
    HxsShapeMakeEmpty(target);
    return rc;
  }
  // Allocated ahead of the copy, so running out of memory shows before HxsShapeMemcpy overwrites
  // the target's fields.
  if (HxShapeIsParametric(source) && target->parametric == nullptr) {
    target->parametric = static_cast<HxParametricBlock *>(HxsMalloc(sizeof(HxParametricBlock)));
    if (target->parametric == nullptr) return HX_E_NO_MEMORY;
  }
  return HxsShapeMemcpy(target, source);
}

int HxShapeDuplicate(HxShape *source, HxShape *target) {
  // The tag test also rejects null, so it has to precede the read-only test, which dereferences
  // the shape.
  if (!HxsShapeIsActive(source) || !HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  return HxsShapeDuplicate(source, target);
}

// Stricter than HxsShapeAllocate, which accepts an `n` of 0. Only the exact value 1 in `wantZ` or
// `wantM` asks for a new array.
int HxShapeAllocate(HxShape *shape, int n, int wantZ, int wantM) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (n < 1) return HX_E_INVALID_VALUE;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  return HxsShapeAllocate(shape, n, wantZ, wantM);
}

int HxShapeSetCoordRef(HxShape *shape, HxCoordRef *ref) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  // Only the coordRef is handed on: stored points and their calculated values are not converted
  // here.
  return HxsCoordRefMemcpy(shape->coordRef, ref);
}

// Does not refuse a read-only shape, as it must be able to clear that flag again.
int HxShapeSetReadOnly(HxShape *shape, int on) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  S_ToggleBitMask(HX_SHAPE_READ_ONLY, on, &shape->flags);
  return HX_OK;
}
