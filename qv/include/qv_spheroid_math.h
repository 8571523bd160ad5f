/* Spheroid fundamentals: angle reduction, the library's double comparison,
   exact-quadrant trigonometry, radii, auxiliary latitudes and their series,
   elliptic integrals and Jacobi functions.

   A spheroid is passed as its semi-major axis a and squared eccentricity
   e2 = f (2 - f); e2 < 2^-48 is a sphere of radius a. Angles are radians,
   lengths are in the unit of a. Nothing here reports errors: input outside a
   function's domain gives NaN or a signed infinity. Every function is pure
   and may run on any thread. */
#ifndef QV_SPHEROID_MATH_H
#define QV_SPHEROID_MATH_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

/* Angles and radii. */
HX_EXPORT double qv_delta(double x);
HX_EXPORT double qv_delta_center(double a, double b);
HX_EXPORT int qv_eq(double a, double b);
HX_EXPORT double qv_cos(double x);
HX_EXPORT double qv_sin(double x);
HX_EXPORT double qv_cos_eps(double x, double eps);
HX_EXPORT double qv_sin_eps(double x, double eps);
HX_EXPORT double qv_tan_eps(double x, double eps);
HX_EXPORT double qv_w(double e2, double phi);
HX_EXPORT double qv_m(double a, double e2, double phi);
HX_EXPORT double qv_n(double a, double e2, double phi);
HX_EXPORT double qv_auth_r(double a, double e2);
HX_EXPORT double qv_phi_to_eta(double e2, double phi);
HX_EXPORT double qv_eta_to_phi(double e2, double eta);
HX_EXPORT double qv_phi_to_phig(double e2, double phi);
HX_EXPORT double qv_phig_to_phi(double e2, double phig);

/* Auxiliary latitudes. The coefficient arrays hold 16 (conformal),
   18 (authalic) and 17 (rectifying) doubles; flags 0 fills everything,
   otherwise bit 1 the forward and bit 2 the inverse series below the series
   switch, and only the closed-form constants at or above it. */
HX_EXPORT double qv_phi_to_chi(double e2, double phi);
HX_EXPORT double qv_chi_to_phi(double e2, double chi);
HX_EXPORT double qv_phi_to_beta(double e2, double phi);
HX_EXPORT double qv_beta_to_phi(double e2, double beta);
HX_EXPORT double qv_phi_to_mu(double e2, double phi);
HX_EXPORT double qv_mu_to_phi(double e2, double mu);
HX_EXPORT double qv_q(double a, double e2, double phi);
HX_EXPORT double qv_q90(double a, double e2);
HX_EXPORT void qv_chi_conformal_constants(double e2, double constants[16], int flags);
HX_EXPORT void qv_beta_authalic_constants(double e2, double constants[18], int flags);
HX_EXPORT void qv_mu_rectifying_constants(double e2, double constants[17], int flags);
HX_EXPORT double qv_phi_to_chi_wconst(double e2, double phi, const double constants[16]);
HX_EXPORT double qv_chi_to_phi_wconst(double e2, double chi, const double constants[16]);
HX_EXPORT double qv_phi_to_beta_wconst(double e2, double phi, const double constants[18]);
HX_EXPORT double qv_beta_to_phi_wconst(double e2, double beta, const double constants[18]);
HX_EXPORT double qv_phi_to_mu_wconst(double e2, double phi, const double constants[17]);
HX_EXPORT double qv_mu_to_phi_wconst(double e2, double mu, const double constants[17]);

/* Elliptic integrals (parameter m = k^2) and Jacobi functions. */
HX_EXPORT int qv_agm(double a[], double b[], double c[], int n);
HX_EXPORT double qv_rf(double x, double y, double z);
HX_EXPORT double qv_rd(double x, double y, double z);
HX_EXPORT double qv_rc(double x, double y);
HX_EXPORT double qv_rj(double x, double y, double z, double p);
HX_EXPORT double qv_ellint1(double m);
HX_EXPORT double qv_ellint2(double m);
HX_EXPORT double qv_ellint3(double n, double m);
HX_EXPORT double qv_rect_r(double a, double e2);
HX_EXPORT double qv_iellint1amp(double phi, double m);
HX_EXPORT double qv_iellint2amp(double phi, double m);
HX_EXPORT double qv_iellint3amp(double n, double phi, double m);
HX_EXPORT double qv_elliptic1_complete(double m);
HX_EXPORT double qv_elliptic2_complete(double m);
HX_EXPORT double qv_elliptic3_complete(double n, double m);
HX_EXPORT double qv_elliptic1(double phi, double m);
HX_EXPORT double qv_elliptic2(double phi, double m);
HX_EXPORT double qv_elliptic3(double n, double phi, double m);
HX_EXPORT double qv_sn(double u, double m);
HX_EXPORT double qv_cn(double u, double m);
HX_EXPORT double qv_dn(double u, double m);
HX_EXPORT double qv_iellint1(double u, double m);
HX_EXPORT double qv_iellint2(double u, double m);
HX_EXPORT double qv_iellint3(double n, double u, double m);
HX_EXPORT void qv_zsn(double x, double y, double m, double *re, double *im);
HX_EXPORT void qv_zcn(double x, double y, double m, double *re, double *im);
HX_EXPORT void qv_zdn(double x, double y, double m, double *re, double *im);
HX_EXPORT void qv_ziellint2(double x, double y, double m, double *re, double *im);

HX_EXTERN_C_END

#endif
