// Jacobi functions shared by the real and complex elliptic routines.
#ifndef QV_MATH_ELLIPTIC_INTERNAL_H
#define QV_MATH_ELLIPTIC_INTERNAL_H

namespace qv::math {

struct Jacobi {
  double sn, cn, dn;
};

// sn, cn, dn by the descending arithmetic-geometric mean, with no special
// cases (valid for 0 <= m <= 1).
Jacobi jacobi_agm(double u, double m);

// sn, cn, dn with the special cases m = 0, m = 1 and m > 1.
Jacobi jacobi(double u, double m);

// Second-kind integral of the amplitude whose sine is s, without the
// quarter-period reduction.
double ellint2_direct(double s, double m);

}  // namespace qv::math

#endif
