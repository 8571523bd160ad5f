// Complex elliptic values for callers that need several at one argument.
#ifndef QV_MATH_COMPLEX_INTERNAL_H
#define QV_MATH_COMPLEX_INTERNAL_H

#include "elliptic_internal.h"
#include "qv_complex_math.h"

namespace qv::math {

struct SnAndIellint2 {
  qv_dcomplex sn, iellint2;
};

// qv_dcomp_sn and qv_dcomp_iellint2 at z from one pair of Jacobi runs,
// which both would otherwise repeat.
SnAndIellint2 sn_and_iellint2(qv_dcomplex z, double m);

// The AGM tables of the real part's parameter m and the imaginary part's
// 1 - m, built once for every complex evaluation at that m.
struct ComplexAgm {
  AgmTable x, y;
};

ComplexAgm complex_agm(double m);

// qv_dcomp_sn and sn_and_iellint2 on prebuilt tables: the same values.
qv_dcomplex sn(qv_dcomplex z, const ComplexAgm &tables);
SnAndIellint2 sn_and_iellint2(qv_dcomplex z, const ComplexAgm &tables);

struct SnCnDn {
  qv_dcomplex sn, cn, dn;
};

// sn, cn and dn at z from the one pair of Jacobi runs sn takes alone; cn
// and dn come out on the branch of their principal roots from sn where the
// real parts of z and i z lie within a quarter period.
SnCnDn sn_cn_dn(qv_dcomplex z, const ComplexAgm &tables);

// sn_cn_dn and qv_dcomp_iellint2 at z from that one pair of runs.
struct SnCnDnIellint2 {
  SnCnDn jacobi;
  qv_dcomplex iellint2;
};

SnCnDnIellint2 sn_cn_dn_iellint2(qv_dcomplex z, const ComplexAgm &tables);

// The Landen tables and zeta series of m and 1 - m: the same functions as
// on ComplexAgm, to a few units in the last place, without a
// trigonometric call per level, and E from the parts' arguments, which
// near the quarter periods keeps the digits that E from their sines loses
// (for callers that evaluate them many times at one m).
struct ComplexLanden {
  LandenTable x, y;
  ZetaSeries zx, zy;
  double m;
};

ComplexLanden complex_landen(double m);

SnCnDnIellint2 sn_cn_dn_iellint2(qv_dcomplex z, const ComplexLanden &tables);

// The real functions behind those: sn, cn, dn of m at Re z and of 1 - m at
// Im z, and the denominator cn^2(Im z) + m sn^2(Re z) sn^2(Im z) they
// share; for a caller that needs E(z) only after it has seen sn, cn, dn.
struct JacobiParts {
  Jacobi x, y;
  double delta;
};

JacobiParts jacobi_parts(qv_dcomplex z, const ComplexLanden &tables);
SnCnDn sn_cn_dn(const JacobiParts &parts, const ComplexLanden &tables);
qv_dcomplex iellint2(const JacobiParts &parts, qv_dcomplex z, const ComplexLanden &tables);

}  // namespace qv::math

#endif
