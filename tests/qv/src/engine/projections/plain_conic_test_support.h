// What the Albers and equidistant conic tests share: the parameter array of
// a cone (central meridian, parallels, latitude of origin, in radians) and
// a constants block that goes with its scope.
#ifndef HX_TESTS_PROJECTIONS_PLAIN_CONIC_SUPPORT_H
#define HX_TESTS_PROJECTIONS_PLAIN_CONIC_SUPPORT_H

#include "projection_test_support.h"
#include "qv_constants.h"

namespace hxtest {

inline parms::array cone_parms(double lambda0, double phi1, double phi2, double phi0) {
  return parms{.lambda0 = lambda0, .phi1 = phi1, .phi2 = phi2, .phi0 = phi0}.slots();
}

struct constants_block {
  qv_constants *k = qv_constants_new();
  constants_block() = default;
  constants_block(const constants_block &) = delete;
  constants_block &operator=(const constants_block &) = delete;
  ~constants_block() { qv_constants_del(k); }
  const double *d() const { return qv_constants_dvals(k); }
};

}  // namespace hxtest

#endif
