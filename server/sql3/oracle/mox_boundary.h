/* ST_Boundary of a stored geometry: nil for points, the rings of an area as
   a line, and for a line the end points of its parts that occur an odd
   number of times, found on the exact integers by one sort. */
#ifndef MOX_BOUNDARY_H
#define MOX_BOUNDARY_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_shape.h"

struct ZuvContext;

/* One end point of a line part in system units; z and m stay 0 when the
   shape has no Z or M. */
typedef struct MoxEndPoint {
  int64_t x, y, z, m;
} MoxEndPoint;

HX_EXTERN_C_BEGIN

/* The boundary of a live shape into a live result in the shape's
   coordinate reference: 0, or an SQL-layer code (MOX_SQL_UNMAPPED for an
   unknown entity, MOX_SQL_NO_MEMORY when the end points find no memory). */
int YqSqlShapeGenerateBoundary(struct ZuvContext *ctx, HxShape *shape, HxShape *result);
/* The line case alone: a multipoint (entity 257) of the odd end points, or
   nil. */
int S_get_line_boundary(HxShape *shape, int hasZ, int hasM, HxShape *result);
/* Order of end points by x, then y, z and m: 1, -1 or 0. */
int S_PointComp(const void *first, const void *second);

HX_EXTERN_C_END

#endif
