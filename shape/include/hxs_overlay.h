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

/* Splits the lines a and b into the pieces both share (taken from a, in its
   direction), the pieces only in a and the pieces only in b, and *points
   (when points is not NULL) into the points where they meet without
   sharing. Pieces are bare records with count, entity and arrays; Z and M
   of new vertices are interpolated, M missing (-1) where an end lacks it.
   When the lines do not meet, only A and only B are byte copies of a and b.
   0, HX_E_NULL_ARGUMENT, HX_E_INVALID_ENTITY_TYPE, HX_E_NO_MEMORY,
   HX_E_SHAPE_INTEGRITY (3D: a zero-length segment at an end of the other
   line's segment) or a staging code; on a nonzero status all is clear. */
HX_EXPORT int HxsLinearOverlay(HxShape *a, HxShape *b, HxsOverlayResult *result, HxShape **points);

HX_EXTERN_C_END

#endif
