/* The area overlay: the region inside both of two areas, inside the first
   only and inside the second only, on the 64-bit system-unit integers
   without tolerances. The pieces come back in one caller-owned record and
   one block, released with HxsFreeOverlay. No function checks the live
   tag. */
#ifndef HXS_OVERLAY_H
#define HXS_OVERLAY_H

#include "hx_export.h"
#include <stdint.h>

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

/* A vertex of a clipped piece. When inside and outside pieces are both
   produced, each piece starts with a marker vertex: x = -1 for an inside
   piece, x = -2 for an outside one. */
typedef struct HxsClipVertex {
  int64_t x, y, z, m;
} HxsClipVertex;

/* The collecting state behind a clip-vertex consumer: the consumer reports
   back through status, which the clip reads after every piece. */
typedef struct HxsClipPieceList {
  void *block;
  HxsClipVertex *vertices;
  int32_t capacity; /* in clip vertices */
  int32_t used;
  int32_t pieces;
  int32_t inside;  /* set when an inside piece arrived */
  int32_t outside; /* set when an outside piece arrived */
  int32_t status;
} HxsClipPieceList;

/* Takes one piece of a clip; user addresses an HxsClipPieceList. */
typedef void (*HxsClipConsumer)(void *user, const HxsClipVertex *vertices, int32_t count);
/* Takes one verified piece shape; a negative result stops the clip and is
   returned by it. */
typedef int (*HxsClipPieceFunction)(void *user, HxShape *piece);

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

/* The line cut where it meets the area's boundary: result->both gets the
   pieces inside the area (runs along the boundary count as inside),
   result->onlyA those outside, each verified and either possibly null;
   onlyB stays null. A line beyond the area's envelope comes back whole as
   the outside shape, a byte copy of its record. 0, HX_E_NULL_ARGUMENT,
   HX_E_INVALID_ENTITY_TYPE, HX_E_NO_MEMORY, HX_E_SHAPE_INTEGRITY (no
   piece), a staging or verification code; on failure the result is clear. */
HX_EXPORT int HxsLineAreaOverlay(HxShape *area, HxShape *line, HxsOverlayResult *result);

/* The pieces of the line inside the area, each written into piece (its
   arrays hold piece->capacity points), verified and handed to function. The
   number of pieces, or a status. */
HX_EXPORT int HxsLinearFClipToArea(HxShape *area, HxShape *line, HxShape *piece, HxsClipPieceFunction function,
                                   void *user);

/* The pieces of the line inside the area, each handed to consumer as clip
   vertices; user addresses an HxsClipPieceList. The number of pieces
   counted, or a status. */
HX_EXPORT int HxsLinearClipToArea(HxShape *area, HxShape *line, HxsClipConsumer consumer, void *user);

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
/* The same with every work block from the given allocator (hxs_verify.h;
   NULL for the library's), for callers that unite many times over one
   workspace. Not exported. */
int HxsUnionAreasWith(HxShape *a, HxShape *b, HxShape *result, const struct HxsAllocator *allocator);

/* The valid area covered by shape's rings, however they cross, touch or
   overlap, written into result as HxsUnionAreas writes. The ring
   orientation of shape is fixed first. The statuses of HxsUnionAreas; on
   HX_E_FALSE (nothing left of the area) result is nil. */
HX_EXPORT int HxsCleanArea(HxShape *shape, HxShape *result);
/* The union of the parts of one area, each a valid area of its own but free
   to cross, touch or overlap the others (cached envelope valid), written
   into result as HxsUnionAreas writes, with every work block from the
   given allocator. The statuses of HxsUnionAreas. Not exported. */
int HxsUniteRingsWith(HxShape *shape, HxShape *result, const struct HxsAllocator *allocator);

HX_EXTERN_C_END

#endif
