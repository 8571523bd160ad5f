// What the generators and the kind conversions share: the failure that
// leaves the target nil, the verifier's codes as the public forms report
// them, and the dropping of Z and M arrays the new content has no values for.
#pragma once

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"

namespace hxs::generate {

inline int failNil(HxShape *target, int rc) {
  HxsShapeMakeEmpty(target);
  return rc;
}

// The verifier's "no" and "broken parts" mean the input was not a valid
// shape of its kind.
inline int asInvalidShape(int rc) { return rc == HX_E_FALSE || rc == HX_E_SHAPE_INTEGRITY ? HX_E_INVALID_SHAPE : rc; }

inline void dropArrays(HxShape *target, bool keepZ, bool keepM) {
  if (!keepZ) {
    HxsFree(target->z);
    target->z = nullptr;
  }
  if (!keepM) {
    HxsFree(target->m);
    target->m = nullptr;
  }
}

}  // namespace hxs::generate
