/* The area overlay: the region inside both of two areas, inside the first
   only and inside the second only, on the 64-bit system-unit integers
   without tolerances. The pieces come back in one caller-owned record and
   one block, released with HxsFreeOverlay. No function checks the live
   tag. */
#ifndef HXS_OVERLAY_H
#define HXS_OVERLAY_H

#include "hx_export.h"
#include "hx_shape.h"

/* The result of an overlay. Each shape lies in block and is null when its
   region is empty. A piece written by the overlay is a bare record: only
   its point count, entity, envelope, area and point array are set; callers
   copy it into a live shape. When the inputs' envelopes do not meet, only A
   and only B are byte copies of the input records instead. */
typedef struct HxsOverlayResult {
  void *block;
  HxShape *both;
  HxShape *onlyA;
  HxShape *onlyB;
} HxsOverlayResult;

HX_EXTERN_C_BEGIN

/* Overlays the areas a and b (cached envelopes valid). Rings traced from
   the crossing boundaries with |area| below minArea, or whose squared box
   side over |area| exceeds maxRatio, are slivers and dissolved. 0,
   HX_E_NULL_ARGUMENT, HX_E_INVALID_ENTITY_TYPE, HX_E_NO_MEMORY, HX_E_FALSE
   (nothing traced, or the boundaries could not be ordered), HX_E_ALL_SLIVERS
   or a staging code; on a nonzero status the result is clear. */
HX_EXPORT int HxsOverlay(HxShape *a, HxShape *b, HxsOverlayResult *result, double minArea, double maxRatio);

/* Frees the result's block and clears the record; a clear record is left
   as it is. */
HX_EXPORT void HxsFreeOverlay(HxsOverlayResult *result);

/* The union of the areas a and b (cached envelopes valid; cached area and
   length too when the envelopes do not meet) written into result: each
   outer ring a part followed by its holes, Z 0 and M -1 where result has
   those arrays. A live result grows as needed; a bare record must hold the
   points in its capacity, HX_E_TOO_MANY_POINTS otherwise. 0,
   HX_E_NULL_ARGUMENT, HX_E_INVALID_ENTITY_TYPE, HX_E_NO_MEMORY, HX_E_FALSE
   (nothing traced: the union has no ring), HX_E_TOO_MANY_POINTS,
   HX_E_NODE_DEGREE, HX_E_NODE_ANGLE (callers may retry at another
   resolution) or a staging code; on a nonzero status other than the
   argument checks the result's contents are not defined. */
HX_EXPORT int HxsUnionAreas(HxShape *a, HxShape *b, HxShape *result);

/* The valid area covered by shape's rings, however they cross, touch or
   overlap, written into result as HxsUnionAreas writes. The ring
   orientation of shape is fixed first. The statuses of HxsUnionAreas; on
   HX_E_FALSE (nothing left of the area) result is nil. */
HX_EXPORT int HxsCleanArea(HxShape *shape, HxShape *result);

HX_EXTERN_C_END

#endif
