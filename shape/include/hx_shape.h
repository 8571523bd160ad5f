/* The shape record of the geometry library and its public lifecycle. */
#ifndef HX_SHAPE_H
#define HX_SHAPE_H

#include <stdint.h>

#include "hx_coordref.h"
#include "hx_export.h"
#include "hx_parametric.h"
#include "hx_points.h"
#include "hx_shape_flags.h"

/* Live tag of a shape record, with its terminating zero. */
#define HX_SHAPE_TAG "HiL"

/* Capacity of a new shape, and the step by which arrays grow. */
#define HX_SHAPE_GROWTH 50

struct HxsSortStoreEntry;

/* Parts follow one another in the point array, separated by the point
   x = -1, y = 0; point shapes have no separators. */
typedef struct HxShape {
  char tag[4];
  int32_t numPoints; /* separators included */
  int16_t entity;    /* HxEntityType bits */
  HxIntEnvelope envelope; /* valid under HX_SHAPE_EXTENT_VALID, as are the ranges */
  int64_t zMin, zMax;
  int64_t mMin, mMax;
  double area;   /* square system units, valid under HX_SHAPE_AREA_VALID */
  double length; /* system units, valid under HX_SHAPE_LENGTH_VALID */
  HxSimpleIntPoint *points;
  int64_t *z; /* NULL or one per point */
  int64_t *m; /* NULL or one per point; -1 means no measure */
  int32_t capacity; /* points each of the three arrays holds */
  int16_t flags;    /* HxShapeFlags bits */
  HxCoordRef *coordRef;
  HxParametricBlock *parametric;
  struct HxsSortStoreEntry *sortStore;
} HxShape;

HX_EXTERN_C_BEGIN

HX_EXPORT int HxShapeCreate(HxCoordRef *ref, HxShape **out);
HX_EXPORT void HxShapeFree(HxShape *shape);
HX_EXPORT void HxShapeFreeArray(int count, HxShape **shapes);
HX_EXPORT int HxShapeDuplicate(HxShape *source, HxShape *target);
HX_EXPORT int HxShapeAllocate(HxShape *shape, int n, int wantZ, int wantM);
HX_EXPORT int HxShapeSetCoordRef(HxShape *shape, HxCoordRef *ref);
HX_EXPORT int HxShapeSetReadOnly(HxShape *shape, int on);

/* 1 when the shape carries a parametric block and the parametric flag; no
   live-tag check. */
HX_EXPORT int HxShapeIsParametric(const HxShape *shape);

HX_EXTERN_C_END

#endif
