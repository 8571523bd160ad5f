/* Complex arithmetic: a by-value family on qv_dcomplex and an out-parameter
   family on (real, imaginary) pairs of doubles. qv_zabs is also the
   library's overflow-safe hypotenuse. */
#ifndef QV_COMPLEX_MATH_H
#define QV_COMPLEX_MATH_H

#include "hx_export.h"

/* C linkage rules out overloading, so the two families need distinct names: qv_dcomp_ for values,
   qv_z for pairs. */
HX_EXTERN_C_BEGIN

typedef struct qv_dcomplex {
  double re;
  double im;
} qv_dcomplex;

HX_EXPORT double qv_dcomp_abs(qv_dcomplex z);
HX_EXPORT double qv_dcomp_arg(qv_dcomplex z);
/* Operands and results travel by value, so calls can be nested and an argument variable is never
   changed. */
HX_EXPORT qv_dcomplex qv_dcomp_add(qv_dcomplex a, qv_dcomplex b);
HX_EXPORT qv_dcomplex qv_dcomp_sub(qv_dcomplex a, qv_dcomplex b);
HX_EXPORT qv_dcomplex qv_dcomp_mult(qv_dcomplex a, qv_dcomplex b);
HX_EXPORT qv_dcomplex qv_dcomp_div(qv_dcomplex a, qv_dcomplex b);
HX_EXPORT qv_dcomplex qv_dcomp_conjg(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_inv(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_exp(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_log(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_sqrt(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_sin(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_cos(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_tan(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_asin(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_atan(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_cosh(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_sinh(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_tanh(qv_dcomplex z);
HX_EXPORT qv_dcomplex qv_dcomp_atanh(qv_dcomplex z);
/* Here m is a plain real number even though z is complex. Neither this function nor the next has a
   counterpart in the pair family. */
HX_EXPORT qv_dcomplex qv_dcomp_sn(qv_dcomplex z, double m);
HX_EXPORT qv_dcomplex qv_dcomp_iellint2(qv_dcomplex z, double m);

/* Squaring directly would overflow for x = y = 1e200, since 1e400 is beyond a double, although the
   result, about 1.41e200, fits. */
HX_EXPORT double qv_zabs(double x, double y);
HX_EXPORT double qv_zarg(double x, double y);
/* The inputs are two (real, imaginary) pairs, a with b and c with d: (1, 2) times (3, 4) gives re
   = -5 and im = 10. The pair functions with out-parameters return void, so a caller gets no status
   back. */
HX_EXPORT void qv_zmul(double a, double b, double c, double d, double *re, double *im);
HX_EXPORT void qv_zinv(double a, double b, double *re, double *im);
HX_EXPORT void qv_zdiv(double a, double b, double c, double d, double *re, double *im);
HX_EXPORT void qv_zexp(double x, double y, double *re, double *im);
HX_EXPORT void qv_zlog(double x, double y, double *re, double *im);
HX_EXPORT void qv_zsqrt(double x, double y, double *re, double *im);
HX_EXPORT void qv_zasin(double x, double y, double *re, double *im);
HX_EXPORT void qv_zatan(double x, double y, double *re, double *im);
HX_EXPORT void qv_ztanh(double x, double y, double *re, double *im);
HX_EXPORT void qv_zatanh(double x, double y, double *re, double *im);

HX_EXTERN_C_END

#endif
