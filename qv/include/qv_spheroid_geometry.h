/* Geocentric coordinates, the root finder and plane and vector helpers.
   Angles are radians, lengths in the unit of a; pure, allocation-free. */
#ifndef QV_SPHEROID_GEOMETRY_H
#define QV_SPHEROID_GEOMETRY_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

HX_EXPORT void qv_curv_to_cart(double a, double e2, double phi, double lambda, double h, double *x,
                               double *y, double *z);
HX_EXPORT void qv_cart_to_curv(double a, double e2, double x, double y, double z, double *phi,
                               double *lambda, double *h);

/* A root of f on [0, pi/2] by Brent's method; NaN when f is NaN at a bracket
   end or the search does not settle within its step limit. */
HX_EXPORT double qv_zeroin(void *data, double (*f)(double x, void *data));

/* Orientation +1 (counter-clockwise), -1 (clockwise) or 0 (collinear); the
   collinear code is 0, or 3 to 6 by where the collinear points lie. */
HX_EXPORT void qv_is_ccw(double x1, double y1, double x2, double y2, double x3, double y3,
                         int *orient, int *collinear);
HX_EXPORT int qv_is_point_in_triangle(double x1, double y1, double x2, double y2, double x3,
                                      double y3, double px, double py);
HX_EXPORT void qv_plane_equation_coefficients(double p1[3], double p2[3], double p3[3],
                                              double coef[4], int normalize, int orient);
HX_EXPORT void qv_vector3d_cross_product(double a[3], double b[3], double out[3]);
HX_EXPORT double qv_vector3d_dot_product(double a[3], double b[3]);
HX_EXPORT double qv_vector3d_magnitude(double v[3]);
HX_EXPORT void qv_xyminmax_from_coordarray(const double pts[][2], int n, double min[2],
                                           double max[2]);

HX_EXTERN_C_END

#endif
