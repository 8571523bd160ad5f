/* Curves between two points on the spheroid (a, e2): the great circle of a
   sphere, the great elliptic arc, the geodesic, the loxodrome and the normal
   section, and the dispatchers by line type.

   Angles are radians, distances in the unit of a. Azimuths are clockwise
   from north in [-pi, pi]; az12 is the azimuth at the first point toward the
   second, az21 the azimuth at the second point back toward the first. At a
   pole the azimuth toward meridian l is qv_delta(pi - l) (north) or l
   (south). Every out-pointer may be NULL; its value is then not written. A
   spheroid with e2 < 2^-48 is a sphere of radius a. */
#ifndef QV_GEODESIC_H
#define QV_GEODESIC_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

/* Line types (the last argument of the dispatchers); any other value is
   taken as the geodesic. */
typedef int qv_linetype;
#define QV_LINETYPE_GEODESIC 0
#define QV_LINETYPE_LOXODROME 1
#define QV_LINETYPE_GREAT_ELLIPTIC 2
#define QV_LINETYPE_NORMAL_SECTION 3

HX_EXPORT void qv_great_circle_distance(double r, double lon1, double lat1, double lon2,
                                        double lat2, double *dist, double *az12, double *az21);
HX_EXPORT void qv_great_circle_coordinate(double r, double lon1, double lat1, double dist,
                                          double az, double *lon2, double *lat2);
HX_EXPORT void qv_great_circle_longitude_intersect(double r, double lon1, double lat1, double az,
                                                   double lon_target, double *lat, double *dist,
                                                   double *az1, double *az2);
HX_EXPORT void qv_great_circle_equator_intersect(double r, double lon1, double lat1, double az,
                                                 double *lon, double *dist, double *az1,
                                                 double *az2);

HX_EXPORT void qv_great_elliptic_distance(double a, double e2, double lon1, double lat1,
                                          double lon2, double lat2, double *dist, double *az12,
                                          double *az21);
HX_EXPORT void qv_great_elliptic_coordinate(double a, double e2, double lon1, double lat1,
                                            double dist, double az, double *lon2, double *lat2);

/* On a very flat spheroid, where the inverse's series leave their domain,
   qv_geodesic_distance answers NaN rather than a wrong length. */
HX_EXPORT void qv_geodesic_distance(double a, double e2, double lon1, double lat1, double lon2,
                                    double lat2, double *dist, double *az12, double *az21);
HX_EXPORT void qv_geodesic_coordinate(double a, double e2, double lon1, double lat1, double dist,
                                      double az, double *lon2, double *lat2);
HX_EXPORT void qv_geodesic_longitude_intersect(double a, double e2, double lon1, double lat1,
                                               double az, double lon_target, double *lat,
                                               double *dist, double *az1, double *az2);
HX_EXPORT void qv_geodesic_equator_intersect(double a, double e2, double lon1, double lat1,
                                             double az, double *lon, double *dist, double *az1,
                                             double *az2);

HX_EXPORT void qv_loxodrome_distance(double a, double e2, double lon1, double lat1, double lon2,
                                     double lat2, double *dist, double *az12, double *az21);
HX_EXPORT void qv_loxodrome_coordinate(double a, double e2, double lon1, double lat1, double dist,
                                       double az, double *lon2, double *lat2);

/* The normal section of the first point through the second (not symmetric:
   the section from the second point is another curve). */
HX_EXPORT void qv_normal_section_distance(double a, double e2, double lon1, double lat1,
                                          double lon2, double lat2, double *dist, double *az12,
                                          double *az21);
HX_EXPORT void qv_normal_section_coordinate(double a, double e2, double lon1, double lat1,
                                            double dist, double az, double *lon2, double *lat2);

/* Dispatchers by line type. */
HX_EXPORT void qv_geodetic_distance(double a, double e2, double lon1, double lat1, double lon2,
                                    double lat2, double *dist, double *az12, double *az21,
                                    qv_linetype linetype);
HX_EXPORT void qv_geodetic_coordinate(double a, double e2, double lon1, double lat1, double dist,
                                      double az, double *lon2, double *lat2, qv_linetype linetype);

/* Densifies a segment into (longitude, latitude) pairs: with
   max_segment_length > 0 every piece is that long but the last; otherwise
   max_points equally spaced points. Returns the number of points written
   (at least the two ends), 0 for a negligible segment, max_points < 2 or a
   line type that gave no length (NaN), or minus the number needed (nothing
   written) when max_points is too small. Nothing is ever written outside
   points[0 .. max_points - 1]. */
HX_EXPORT int qv_geodetic_densify_segment(double a, double e2, double lon1, double lat1,
                                          double lon2, double lat2, double points[][2],
                                          double max_segment_length, int max_points,
                                          qv_linetype linetype);
HX_EXPORT int qv_geodesic_densify_segment(double a, double e2, double lon1, double lat1,
                                          double lon2, double lat2, double points[][2],
                                          double max_segment_length, int max_points);
HX_EXPORT int qv_great_elliptic_densify_segment(double a, double e2, double lon1, double lat1,
                                                double lon2, double lat2, double points[][2],
                                                double max_segment_length, int max_points);
HX_EXPORT int qv_loxodrome_densify_segment(double a, double e2, double lon1, double lat1,
                                           double lon2, double lat2, double points[][2],
                                           double max_segment_length, int max_points);
HX_EXPORT int qv_normal_section_densify_segment(double a, double e2, double lon1, double lat1,
                                                double lon2, double lat2, double points[][2],
                                                double max_segment_length, int max_points);

HX_EXTERN_C_END

#endif
