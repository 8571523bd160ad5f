/* The geographic extent box: a longitude and latitude rectangle in the
   angular unit of some geographic coordinate system. xmax below xmin crosses
   the antimeridian. A box is empty when it is NULL or its west and east, or
   its south and north, limits are equal under the library's double rule.
   The operations work in Greenwich radians and allocate nothing. */
#ifndef QV_GCS_EXTENT_H
#define QV_GCS_EXTENT_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

typedef struct qv_gcs_extent {
  double xmin, ymin, xmax, ymax; /* in the box's angular unit */
  double primem;                 /* prime meridian, degrees east of Greenwich */
  double unit_factor;            /* radians per angular unit */
} qv_gcs_extent;

/* Relation of a point to a box. */
#define QV_EXTENT_OUTSIDE 0
#define QV_EXTENT_EDGE 1
#define QV_EXTENT_CORNER 3
#define QV_EXTENT_INSIDE 4

/* Status of an intersection. */
#define QV_EXTENT_DISJOINT 0   /* no common area */
#define QV_EXTENT_DEGENERATE 1 /* an operand is empty or has zero width or height */
#define QV_EXTENT_TWO_PIECES 2 /* the common area crosses the antimeridian: two boxes */
#define QV_EXTENT_ONE_PIECE 3
#define QV_EXTENT_FIRST_INSIDE 4 /* the first box lies inside the second */

HX_EXPORT qv_gcs_extent *qv_gcs_extent_clear(qv_gcs_extent *box);
HX_EXPORT int qv_gcs_extent_is_empty(const qv_gcs_extent *box);
HX_EXPORT int qv_gcs_extent_is_world(const qv_gcs_extent *box);
HX_EXPORT int qv_gcs_extent_eq(const qv_gcs_extent *box1, const qv_gcs_extent *box2);
HX_EXPORT double qv_gcs_extent_area(const qv_gcs_extent *box, double a,
                                    double e2); /* square metres */
HX_EXPORT double qv_gcs_extent_area_wgs1984(const qv_gcs_extent *box);
/* The point (x, y) is in its own unit (factor radians per unit) and prime
   meridian (degrees). */
HX_EXPORT int qv_gcs_extent_relation(const qv_gcs_extent *box, double x, double y, double factor,
                                     double primem);
HX_EXPORT int qv_gcs_extent_inside(const qv_gcs_extent *box, double x, double y, double factor,
                                   double primem);
/* result: two boxes, or NULL for the status alone. */
HX_EXPORT int qv_gcs_extent_intersect(const qv_gcs_extent *box1, const qv_gcs_extent *box2,
                                      qv_gcs_extent result[2]);

HX_EXTERN_C_END

#endif
