/* Shapes and measures derived from one shape, or from two: the planar
   buffer, the convex hull, the minimum distance, the label point and the
   coordinate filter. Distances are in world units of the shapes'
   coordinate reference; outputs take that reference. Outputs may be the
   input shape. On failure an output is nil. */
#ifndef HX_DERIVE_H
#define HX_DERIVE_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

/* Points per full circle of a buffer: a multiple of 4 in this range;
   HxShapeGenerateBuffer uses the largest. */
#define HX_BUFFER_MIN_POINTS_PER_CIRCLE 8
#define HX_BUFFER_MAX_POINTS_PER_CIRCLE 96

HX_EXTERN_C_BEGIN

/* The area within |distance| of the shape (distance > 0), or the area
   shrunk by it (distance < 0; nil when nothing is left), without Z or M,
   of at most maxPoints points. Distance 0 gives an exact copy.
   HX_E_INVALID_VALUE for points per circle or a point limit out of range,
   HX_E_READ_ONLY, HX_E_COORD_OUT_OF_BOUNDS for a distance off the grid,
   HX_E_BUFFER_OUT_OF_BOUNDS, HX_E_TOO_MANY_POINTS, or the statuses of the
   buffer and its verification. Where the buffer cannot order its nodes or
   its result fails verification it is tried again at a distance larger by
   50 system units, five times in all; a result that never verifies is
   built from the buffer of the shape's envelope rectangle instead. */
HX_EXPORT int HxShapeGenerateBufferEx(HxShape *shape, double distance, int pointsPerCircle,
                                      int maxPoints, HxShape *out);
/* HxShapeGenerateBufferEx with 96 points per circle. */
HX_EXPORT int HxShapeGenerateBuffer(HxShape *shape, double distance, int maxPoints, HxShape *out);

/* The convex hull of the shape's points, without Z or M: an area, or for
   collinear points the simple line between the two extremes, or a point.
   A shape of two points or fewer is copied (two distinct points as a
   simple line). */
HX_EXPORT int HxShapeGenerateConvexHull(HxShape *shape, HxShape *out);

/* The minimum planar distance between a and b in world units; 0 with a
   nil operand. With inside nonzero a shape inside an area operand is at
   distance 0; with inside 0 the distance is measured to the boundaries.
   HX_E_NULL_ARGUMENT, HX_E_INCOMPATIBLE_COORDREFS, or a status of the
   search. */
HX_EXPORT int HxShapeCalculateDistance(HxShape *a, HxShape *b, double *distance, int inside);

/* A point for the shape's label, in world units: a point shape's envelope
   centre, the midpoint of a line's longest segment, a point inside an area
   (its first point when no inner point is found), or a parametric shape's
   own label point. HX_E_INVALID_SHAPE for too few points,
   HX_E_INVALID_ENTITY_TYPE for a nil shape. */
HX_EXPORT int HxShapeGenerateLabelPoint(HxShape *shape, HxSimplePoint *point);

/* A copy of the shape, not parametric, whose paths are generalised: points
   within tolerance (system units) of the path are dropped. A shape of
   fewer than three points is copied. */
HX_EXPORT int HxShapeFilterCoordinates(HxShape *shape, double tolerance, HxShape *out);

/* The buffer by a distance in the linear unit named by unit (a name or a
   definition the coordinate-reference factory reads; NULL: metres): the
   planar buffer on a projected coordinate system, the geodesic buffer on
   the spheroid of a geographic one (the point limit is not used there).
   HX_E_INVALID_LINEAR_UNIT for a text naming no linear unit,
   HX_E_INVALID_COORDREF without a projected or geographic system, and the
   argument rules and statuses of the buffers. */
HX_EXPORT int HxShapeGenerateBufferLU(HxShape *shape, const char *unit, double distance, int pointsPerCircle,
                                      int maxPoints, HxShape *out);

/* The minimum distance in metres, or in the named linear unit: planar on a
   projected system, on the spheroid of a geographic one. 0 with a nil
   operand; HX_E_INVALID_ENTITY_TYPE for an operand of no known kind. */
HX_EXPORT int HxShapeCalculateDistanceLU(HxShape *a, HxShape *b, const char *unit, double *distance, int inside);

HX_EXTERN_C_END

#endif
