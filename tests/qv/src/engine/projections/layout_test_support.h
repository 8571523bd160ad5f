// The parameter array of the projections with an Option layout (Goode,
// Cube, Fuller) and one point through a vector's forward routine on the
// sphere of radius 6378137.
#ifndef HX_TESTS_PROJECTIONS_LAYOUT_SUPPORT_H
#define HX_TESTS_PROJECTIONS_LAYOUT_SUPPORT_H

#include <gtest/gtest.h>

#include <array>

#include "projection_test_support.h"
#include "qv_vectors.h"

namespace hxtest {

struct layout_parms {
  double values[QV_PARM_SLOTS] = {};
  explicit layout_parms(double option, double lambda_c = 0) {
    values[2] = lambda_c;
    values[15] = option;
  }
};

inline std::array<double, 2> forward_one(const qv_prj_vector &v, const layout_parms &p,
                                         double lon, double lat) {
  layout_parms copy = p;
  double xy[1][2] = {{lon, lat}};
  EXPECT_EQ(v.fwd(&kSpherePair, copy.values, 1, xy, nullptr, nullptr), 1);
  return {xy[0][0], xy[0][1]};
}

}  // namespace hxtest

#endif
