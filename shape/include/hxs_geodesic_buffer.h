/* The buffer of a shape in geographic coordinates by a distance measured on
   the spheroid: geodesic circles around points, corridors of constant
   geodesic distance around segments, split at the antimeridian and closed
   over a pole where a ring needs it. */
#ifndef HXS_GEODESIC_BUFFER_H
#define HXS_GEODESIC_BUFFER_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

typedef struct HxsGeodesicBufferParams {
  double distance;         /* metres (or the unit of the axis); the sign shrinks areas */
  int32_t pointsPerCircle; /* n: a multiple of 4 from 8 to 96 */
  double semiMajorAxis;    /* a, in the unit of the distance */
  double flattening;       /* f */
  double e2;               /* f (2 - f) */
  double angularFactor;    /* radians per unit of the shape's geographic system */
} HxsGeodesicBufferParams;

/* Points become the union of their circles, lines the union of their
   segments' corridors, areas the area with its edges following geodesics
   united with (distance > 0) or less (distance < 0) the corridors along its
   rings. The output takes the shape's reference and may not be the shape.
   HX_E_INVALID_VALUE for a distance of 0 or not finite or points per circle
   out of range, HX_E_INVALID_ENTITY_TYPE for a nil shape, HX_E_FALSE for a
   ring that crosses the antimeridian more than twice, HX_E_NO_MEMORY, or a
   status of the polygon builder and the overlay; on failure the output is
   nil. */
HX_EXPORT int HxsShapeGeodesicBuffer(HxShape *shape, HxsGeodesicBufferParams params, HxShape *out);

/* The circle of |distance| around the point (x, y) in the shape's angular
   unit, into out as a polygon. */
HX_EXPORT int S_GeodesicBufferPoint(double x, double y, HxsGeodesicBufferParams params, HxShape *out);

/* The corridor of |distance| around the segment (x1, y1)-(x2, y2), with a
   round end cap and, when firstSegment is set, a round start cap. With
   count and intermediates (room for n points) the segment's intermediate
   geodesic points are reported, in the shape's angular unit. */
HX_EXPORT int S_GeodesicBufferLine(double x1, double y1, double x2, double y2, HxsGeodesicBufferParams params,
                                   int firstSegment, int *count, HxSimplePoint *intermediates, HxShape *out);

/* The polygon of a closed ring of count + 1 (longitude, latitude) points in
   radians (point count equal to point 0), split where it crosses the
   antimeridian: one crossing closes it over the pole, two make two parts.
   HX_E_FALSE for more than two crossings. */
HX_EXPORT int S_GenerateGeodesicBuffer(const double (*ring)[2], HxsGeodesicBufferParams params, int count,
                                       HxShape *out);

HX_EXTERN_C_END

#endif
