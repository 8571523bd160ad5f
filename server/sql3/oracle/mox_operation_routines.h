/* The operation routines of the SQL functions: each computes one
   constructive or accessor operation of stored geometries into a live
   result shape and answers 0 or a database error number (a geometry status
   mapped by MoxHxToOracleError), unless said otherwise. The result shape
   points at the input's coordinate reference. The context is passed on and
   not read. */
#ifndef MOX_OPERATION_ROUTINES_H
#define MOX_OPERATION_ROUTINES_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_shape.h"

struct ZuvContext;
struct ZuvFeature;

/* The most points a buffer of the SQL functions may have. */
#define MOX_BUFFER_MAX_POINTS 125000

/* Operation codes of Geom_Operation and Spatial_Operations1/2. */
enum MoxOperationCode {
  MOX_OP_BOUNDARY = 15,
  MOX_OP_BUFFER = 16,
  MOX_OP_CENTROID = 17,
  MOX_OP_CONVEX_HULL = 18,
  MOX_OP_START_POINT = 19,
  MOX_OP_END_POINT = 20,
  MOX_OP_LINESTRING_N = 21,
  MOX_OP_POINT_ON_SURFACE = 22,
  MOX_OP_EXTERIOR_RING = 23,
  MOX_OP_INTERIOR_RING_N = 24,
  MOX_OP_GEOMETRY_N = 27,
  MOX_OP_DIFFERENCE = 28,
  MOX_OP_UNION = 29,
  MOX_OP_SYMMETRIC_DIFF = 30,
  MOX_OP_POINT_N = 31,
  MOX_OP_INTERSECTION = 32
};

HX_EXTERN_C_BEGIN

/* The buffer of the shape by distance (world units of its reference), at
   most MOX_BUFFER_MAX_POINTS points, into result: 0 or a database error
   number (MOX_E_TOO_MANY_POINTS past the limit). */
int YqST_Buffer(struct ZuvContext *ctx, HxShape *shape, double distance, HxShape *result);

/* ST_Centroid: the centre of the envelope, or the label point of a
   parametric shape without points. MOX_E_SHAPE_TO_RECTANGLE when the
   envelope cannot be had. */
int S_st_centroid(struct ZuvContext *ctx, HxShape *shape, HxShape *result);
/* ST_ConvexHull of a shape of more than two points (separators counted);
   otherwise the result stays nil. */
int S_st_convexhull(struct ZuvContext *ctx, HxShape *shape, HxShape *result);
/* The n-th vertex (separators skipped; n <= 1 the first, n past the end the
   last) as a point with the Z and M the stored feature carries; nil for a
   shape without points. */
int S_st_point_n(struct ZuvContext *ctx, struct ZuvFeature *feature, int32_t n, HxShape *result);
/* ST_PointOnSurface: the label point as a point without Z or M. */
int S_st_point_on_surface(struct ZuvContext *ctx, HxShape *shape, HxShape *result);
/* Ring n (from 1, counted over every part) as a line; nil past the last. */
int S_st_get_ring(struct ZuvContext *ctx, HxShape *shape, int32_t n, HxShape *result);
/* Part n; the parts of an area are counted from the last. Nil past the
   last part. */
int S_st_get_n_geometry(struct ZuvContext *ctx, HxShape *shape, int32_t n, HxShape *result);
int S_st_difference(struct ZuvContext *ctx, HxShape *a, HxShape *b, HxShape *result);
int S_st_union(struct ZuvContext *ctx, HxShape *a, HxShape *b, HxShape *result);
int S_st_symmetricdiff(struct ZuvContext *ctx, HxShape *a, HxShape *b, HxShape *result);
/* The piece of the intersection of the highest dimension up to the lower
   operand's (the first such piece of the overlay's list); nil when there
   is none. */
int S_st_intersection(struct ZuvContext *ctx, HxShape *a, HxShape *b, HxShape *result);

/* 0 for points, 1 for lines, 2 for areas; -1 for any other entity. */
int S_get_dim(int entity);
/* The index in shapes of the first piece of the highest dimension up to
   ceiling, or -1 for none. */
int S_find_dim(int count, HxShape *const *shapes, int ceiling);
/* Copies the name of operation code into text (at least 32 bytes); an empty
   text for a code without a name. */
void S_get_operation(int code, char *text);

HX_EXTERN_C_END

#endif
