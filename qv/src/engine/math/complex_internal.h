// Complex elliptic values for callers that need several at one argument.
#ifndef QV_MATH_COMPLEX_INTERNAL_H
#define QV_MATH_COMPLEX_INTERNAL_H

#include "qv_complex_math.h"

namespace qv::math {

struct SnAndIellint2 {
  qv_dcomplex sn, iellint2;
};

// qv_dcomp_sn and qv_dcomp_iellint2 at z from one pair of Jacobi runs,
// which both would otherwise repeat.
SnAndIellint2 sn_and_iellint2(qv_dcomplex z, double m);

}  // namespace qv::math

#endif
