/* The planar buffer on the integer grid: the coordinate filter, the
   corridor outline of one point, line or ring, the buffer of a whole shape
   and the union of two buffer areas. Distances and tolerances are doubles
   in system units. No function checks the live tag. */
#ifndef HXS_BUFFER_H
#define HXS_BUFFER_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"
#include "hxs_arcs.h"

/* Tolerance of the filter the buffer runs on its working copy. */
#define HXS_BUFFER_FILTER_TOLERANCE 4.0
/* Join modes of HxsCorBuf: 1 joins short gaps between offsets at their
   midpoint, 0 draws every corner arc. */
#define HXS_JOIN_GAPS 1
#define HXS_JOIN_ARCS 0

/* Hands out a block of at least bytes bytes that stays the provider's
   (kept and reused across calls of a session): *block set and 0;
   HX_E_NO_MEMORY when it cannot be had; HX_E_FALSE when there is no
   session to keep one, the buffer then taking a block of its own for the
   call. */
typedef int (*HxsScratchProvider)(int64_t bytes, void **block);

HX_EXTERN_C_BEGIN

/* Generalises every path of a line or ring of an area in place, Z and M
   carried along: the new point count, separators included, or
   HX_E_NULL_ARGUMENT, HX_E_INVALID_ENTITY_TYPE, HX_E_INVALID_CLOSURE,
   HX_E_NO_MEMORY or HX_E_SHAPE_INTEGRITY (a run filtered to nothing). The
   count, envelope, measures and flags are left to the caller. On failure
   the arrays are unchanged. */
HX_EXPORT int HxsFilterFeat(HxShape *shape, double tolerance);

/* Generalises one open run of count (at least 2) points into out, which
   holds count points: the number kept, both ends among them. */
HX_EXPORT int HxsFilter(const HxSimpleIntPoint *points, int count, HxSimpleIntPoint *out, double tolerance);

/* The closed outline of the buffer at distance d of one point (entity 1),
   simple line (4) or ring (8) written into out (capacity points): the
   number of points, 0 when nothing could be built, or
   HX_E_INVALID_ENTITY_TYPE, HX_E_BUFFER_OUT_OF_BOUNDS, HX_E_INVALID_SHAPE,
   HX_E_TOO_MANY_POINTS or HX_E_NO_MEMORY. joinMode is HXS_JOIN_GAPS or
   HXS_JOIN_ARCS. */
HX_EXPORT int HxsCorBuf(const HxShape *source, double d, HxSimpleIntPoint *out, int capacity,
                        const HxsCircleTemplate *circle, int joinMode);

/* The buffer of a point, multipoint, line or area (envelope valid) at
   distance d, negative for an area's inner buffer, written into result,
   whose arrays hold at least maxPoints points; pointsPerCircle is 8 to 96,
   a multiple of 4. On success result holds an area with Z 0 and M -1
   where it has those arrays, or the nil shape. HX_E_BUFFER_OUT_OF_BOUNDS,
   HX_E_FALSE (points per circle), HX_E_INVALID_ENTITY_TYPE,
   HX_E_NO_MEMORY, HX_E_TOO_MANY_POINTS, HX_E_NODE_DEGREE or
   HX_E_NODE_ANGLE (the caller may retry with a larger distance), or a
   status of the filter, staging, corridor or verification; on failure the
   result's contents are undefined. */
HX_EXPORT int HxsShapeBuffer(const HxShape *shape, double d, HxShape *result, int pointsPerCircle, int maxPoints);

/* The union of two buffer areas (envelopes valid) into out, retried at
   finer resolutions about the envelopes' corner when the boundaries cannot
   be ordered. The statuses of HxsUnionAreas; HX_E_TOO_MANY_POINTS when out
   cannot hold the union. */
HX_EXPORT int HxsUnionBufferAreas(HxShape *a, HxShape *b, HxShape *out);
/* The same with the unions' work blocks from the given allocator
   (hxs_verify.h; NULL for the library's). Not exported. */
int HxsUnionBufferAreasWith(HxShape *a, HxShape *b, HxShape *out, const struct HxsAllocator *allocator);
/* The union of the parts of one area, each a valid area of its own but
   free to overlap the others, retried as HxsUnionBufferAreas retries. Not
   exported. */
int HxsUniteBufferRingsWith(HxShape *parts, HxShape *out, const struct HxsAllocator *allocator);

/* Where HxsShapeBuffer takes its scratch block from; NULL (the default)
   gives every call a block of its own. Set by the call layer; not
   exported. */
void HxsSetScratchProvider(HxsScratchProvider provider);

HX_EXTERN_C_END

#endif
