// Jacobi functions shared by the real and complex elliptic routines.
#ifndef QV_MATH_ELLIPTIC_INTERNAL_H
#define QV_MATH_ELLIPTIC_INTERNAL_H

namespace qv::math {

struct Jacobi {
  double sn, cn, dn;
};

// The descending arithmetic-geometric mean of parameter m, which every
// Jacobi evaluation at that parameter would otherwise rebuild: the ratios
// c_j / a_j and the scale 2^n a_n of the argument.
struct AgmTable {
  static constexpr int kSlots = 50;
  double c_over_a[kSlots];
  double scale;
  double m;
  int n;
};

AgmTable agm_table(double m);

// sn, cn, dn by the descending arithmetic-geometric mean, with no special
// cases (valid for 0 <= m <= 1); the first form builds its table.
Jacobi jacobi_agm(double u, double m);
Jacobi jacobi_agm(double u, const AgmTable &table);

// jacobi_agm of u on one table and of v on another, at once.
struct JacobiPair {
  Jacobi first, second;
};
JacobiPair jacobi_agm_pair(double u, const AgmTable &table, double v, const AgmTable &other);

// The descending Landen sequence of parameter m (0 < m < 1), which depends
// on m alone: the AGM's a_j and the roots of the complementary sequence,
// and the scale of the argument. sn, cn, dn from it need one sine and
// cosine and no trigonometric call per level.
struct LandenTable {
  static constexpr int kSlots = 16;
  double a[kSlots], root[kSlots];
  double scale;
  int n;
};

LandenTable landen_table(double m);

// sn, cn, dn of u by the table's descending Landen transformation: within
// a few units in the last place of jacobi_agm, for any real u.
Jacobi jacobi_landen(double u, const LandenTable &table);

// E(u | m), the integral of dn^2 from 0 to u, as u E(m) / K(m) plus the
// Fourier series of Jacobi's zeta function, whose coefficients
// (pi / K) / sinh(j pi K' / K) depend on m alone: one sine and cosine and
// a Clenshaw sum per value. terms is 0 when the nome is too near 1 for the
// table (m below about 1e-4), and the series is then not to be used.
struct ZetaSeries {
  static constexpr int kSlots = 48;
  double coefficient[kSlots];
  double e_over_k, frequency;
  int terms;
};

ZetaSeries zeta_series(double m);
double iellint2_series(double u, const ZetaSeries &series);

// sn, cn, dn with the special cases m = 0, m = 1 and m > 1.
Jacobi jacobi(double u, double m);

// Second-kind integral of the amplitude whose sine is s, without the
// quarter-period reduction.
double ellint2_direct(double s, double m);

// The same from the amplitude's sine s and cosine c >= 0, which near the
// quarter period keeps the digits that 1 - s^2 would cancel.
double ellint2_direct(double s, double c, double m);

}  // namespace qv::math

#endif
