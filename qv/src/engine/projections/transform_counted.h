// The shape of a routine that counts only the points it could transform:
// a point that fails gets NaN in both coordinates and is not counted. While
// no point has succeeded the failed ones are left as they came, so that a
// call that transforms nothing (result 0) hands every point back unchanged,
// as the drivers expect of a result below 1.
#ifndef QV_PROJECTIONS_TRANSFORM_COUNTED_H
#define QV_PROJECTIONS_TRANSFORM_COUNTED_H

#include "qv/src/engine/projections/projection_contract.h"
#include "qv_util.h"

namespace qv::prj {

// step(values, in, out) writes the transformed point into out and answers
// whether it succeeded.
template <class Values, class Step>
int transform_counted(const double *given, qv_prj_constants_fn build, const qv_spheroid_pair *pair,
                      const double *parms, int n, double (*xy)[2], Values values, Step step) {
  const call_constants k(given, build, pair, parms);
  if (!k) return 0;
  const auto v = values(k.dvals());
  int counted = 0;
  for (int i = 0; i < n; ++i) {
    double out[2];
    if (step(v, xy[i], out)) {
      // Every point before the first success failed.
      if (counted == 0)
        for (int j = 0; j < i; ++j) xy[j][0] = xy[j][1] = qv_double_nan();
      xy[i][0] = out[0];
      xy[i][1] = out[1];
      ++counted;
    } else if (counted > 0) {
      xy[i][0] = xy[i][1] = qv_double_nan();
    }
  }
  return counted;
}

}  // namespace qv::prj

#endif
