// The output of a derived shape, which may be the input shape itself: the
// work goes into a temporary then, and on any failure the output is nil.
#pragma once

#include "hx_status.h"
#include "hxs_shape.h"
#include "shape/src/operations/operations.hpp"

namespace hxs::derive {

// Runs work(target) with the target the output or, when the output is the
// shape, a temporary copied into it on success.
template <class Work>
int intoOutput(HxShape *shape, HxShape *out, Work &&work) {
  hxs::ops::Output o(out, shape, shape);
  int rc = o.open(shape->coordRef);
  if (rc == HX_OK) {
    rc = work(o.get());
    // Whatever a failed step left is no shape.
    if (rc != HX_OK) HxsShapeMakeEmpty(o.get());
  }
  return o.commit(rc);
}

}  // namespace hxs::derive
