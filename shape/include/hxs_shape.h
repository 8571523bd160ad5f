/* Service layer of the shape record: no live-tag checks unless said;
   callers pass valid records. */
#ifndef HXS_SHAPE_H
#define HXS_SHAPE_H

#include "hx_shape.h"

HX_EXTERN_C_BEGIN

HX_EXPORT void HxsShapeSetActive(void *record);
HX_EXPORT int HxsShapeIsActive(const void *record);
HX_EXPORT int HxsShapeHasCoordRef(const HxShape *shape);

/* Initialises a zero-filled record: nil, its own coordinate reference (a copy
   of ref when given), live, capacity 50 without Z or M. */
HX_EXPORT int HxsShapeInit(HxCoordRef *ref, HxShape *shape);

/* Makes every array hold at least n points (growth by 50, or straight to n);
   creates a zero-filled Z (M) array when wantZ (wantM) is exactly 1; never
   drops an array. 0 or HX_E_NO_MEMORY. */
HX_EXPORT int HxsShapeAllocate(HxShape *shape, int n, int wantZ, int wantM);

/* Copies contents into a target whose arrays are already large enough:
   HX_E_TOO_MANY_POINTS, the target unchanged, when its capacity is
   smaller than the source's point count. */
HX_EXPORT int HxsShapeMemcpy(HxShape *target, HxShape *source);

/* Sizes the target and copies the source into it. */
HX_EXPORT int HxsShapeDuplicate(HxShape *source, HxShape *target);

/* Resets to nil (flags included) keeping the arrays and their capacity. */
HX_EXPORT void HxsShapeMakeEmpty(HxShape *shape);

/* Frees the point, Z and M arrays and the sorted point-reference cache, not
   the record; capacity, entity and flags stay. NULL is ignored. */
HX_EXPORT void HxsShapeFree(HxShape *shape);

HX_EXPORT void HxsShapeSetExtentFlag(HxShape *shape, int on);
HX_EXPORT void HxsShapeSetAreaFlag(HxShape *shape, int on);
HX_EXPORT void HxsShapeSetLengthFlag(HxShape *shape, int on);
HX_EXPORT void HxsShapeSetCalcFlags(HxShape *shape, int on);
HX_EXPORT void HxsShapeSetPointsGenerated(HxShape *shape, int on);
HX_EXPORT void HxsShapeSetParametricShape(HxShape *shape, int on);
HX_EXPORT int HxsShapeIsExtentFlagSet(const HxShape *shape);
HX_EXPORT int HxsShapeIsAreaFlagSet(const HxShape *shape);
HX_EXPORT int HxsShapeIsLengthFlagSet(const HxShape *shape);
HX_EXPORT int HxsShapeArePointsGenerated(const HxShape *shape);

/* Sets (on non-zero) or clears the mask in a flag word. */
void S_ToggleBitMask(int mask, int on, int16_t *flags);

/* 1 when the read-only flag is set; no live-tag check. */
int S_ShapeIsReadOnly(const HxShape *shape);

HX_EXTERN_C_END

#endif
