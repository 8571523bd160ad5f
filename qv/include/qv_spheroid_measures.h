/* Point and polygon measures on the spheroid: geodetic ring area, zone
   area, planar ring area, spherical distance by 3-D vectors, point in
   polygon, point and horizon, and the grid convergence angle.

   Ring points are (x, y) pairs; geographic rings hold (longitude, latitude)
   in radians. Relation codes: 0 outside, 1 on an edge, 3 on a vertex,
   4 inside. Coordinate types: 1 geographic (the angular unit of the
   geographic system), 2 projected (its linear unit).

   The geodetic ring area is NaN when an edge has no length along its line
   type (the geodesic on a very flat spheroid outside its domain). */
#ifndef QV_SPHEROID_MEASURES_H
#define QV_SPHEROID_MEASURES_H

#include "hx_export.h"
#include "qv_geodesic.h"
#include "qv_horizon.h"

HX_EXTERN_C_BEGIN

#define QV_POINT_OUTSIDE 0
#define QV_POINT_ON_EDGE 1
#define QV_POINT_ON_VERTEX 3
#define QV_POINT_INSIDE 4

#define QV_COORD_GEOGRAPHIC 1
#define QV_COORD_PROJECTED 2

HX_EXPORT double qv_geodetic_polygon_area(double a, double e2, int n, const double pts[][2],
                                          int clockwise_positive, int parallels,
                                          qv_linetype linetype);
HX_EXPORT double qv_lune_surface_area(double a, double e2, double phi1, double phi2,
                                      double dlambda);
HX_EXPORT double qv_cartesian_polygon_area(int n, const double pts[][2]);
HX_EXPORT void qv_great_circle_distance_by_vectors(double r, double lambda1, double phi1,
                                                   double lambda2, double phi2, double *dist,
                                                   double *az12, double *az21);
HX_EXPORT int qv_point_to_poly_relation(double x, double y, const double pts[][2], int n);

/* cs is a geographic or projected coordinate system; horizon may be NULL
   (then the system's own is generated). Returns -1 for another type. */
HX_EXPORT int qv_point_to_horizon_relation(const void *cs, const qv_horizon *horizon, int type,
                                           double x, double y);
/* pcs is a projected coordinate system; NaN outside the horizon (when
   check_horizon is set), for another type or where it is undefined. */
HX_EXPORT double qv_convergence_angle(const void *pcs, int type, double x, double y, int sign,
                                      int check_horizon, const qv_horizon *horizon);

HX_EXTERN_C_END

#endif
