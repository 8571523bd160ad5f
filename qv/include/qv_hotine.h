/* The Hotine oblique Mercator core: the constants of the azimuth and of the
   two-point definition of the central line, and the skew coordinates of
   points on either. The horizon information routine builds these constants
   itself and reads the longitude of origin of the skew coordinates.

   The constants fill a container with the integer block {2, 29} and 29
   doubles: B, ln E, lambda0 (radians, always at index 2), sin gamma0,
   cos gamma0, sin alphac, cos alphac, u_c, gamma0 / 2, A k0 / B,
   B / (A k0), then the conformal-latitude coefficients. They answer 29, or
   -1 (allocation failed; for the two-point form also two coinciding points,
   both points at one pole, or a centre latitude the central line never
   reaches).

   The forward turns (longitude, latitude) in radians into (v, u) in metres,
   v across the central line and u along it from the natural origin; the
   inverse turns (v, u) back. parms is the parameter array by slot (radians,
   metres); ivals is not read; given no dvals a routine works out the
   constants for the call itself. The result is the number of points done:
   n (0 for n <= 0), or 0 with the points untouched when no constants can
   be made. */
#ifndef QV_HOTINE_H
#define QV_HOTINE_H

#include "hx_export.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

HX_EXPORT int qv_prj_hotine_azimuth_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                              const double *parms);
HX_EXPORT int qv_prj_hotine_azimuth_fwd(const qv_spheroid_pair *pair, double *parms, int n,
                                        double (*xy)[2], const int *ivals, const double *dvals);
HX_EXPORT int qv_prj_hotine_azimuth_inv(const qv_spheroid_pair *pair, double *parms, int n,
                                        double (*xy)[2], const int *ivals, const double *dvals);

HX_EXPORT int qv_prj_hotine_two_point_constants(qv_constants *constants,
                                                const qv_spheroid_pair *pair, const double *parms);
HX_EXPORT int qv_prj_hotine_two_point_fwd(const qv_spheroid_pair *pair, double *parms, int n,
                                          double (*xy)[2], const int *ivals, const double *dvals);
HX_EXPORT int qv_prj_hotine_two_point_inv(const qv_spheroid_pair *pair, double *parms, int n,
                                          double (*xy)[2], const int *ivals, const double *dvals);

HX_EXTERN_C_END

#endif
