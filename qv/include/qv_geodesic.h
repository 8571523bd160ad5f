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

HX_EXTERN_C_END

#endif
