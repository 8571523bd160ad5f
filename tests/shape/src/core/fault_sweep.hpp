// Allocation faults swept over one call: for n = 1, 2, ... the nth call of
// the service fails, until a run in which the fault no longer fires. Every
// failing run must report no memory and leave the target nil, and no run
// may leave a block behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxp_standin.h"

namespace hxtest {

struct SweptCall {
  const char *what;
  std::function<HxShape *()> make;         // a fresh target, with whatever the call reads
  std::function<int(HxShape *)> call;      // the call under the armed fault
  std::function<void(HxShape *)> release;  // frees the target and the rest
};

// The number of runs that failed.
inline int sweepAllocationFaults(hxp_service service, const SweptCall &c, const std::function<long long()> &newBlocks) {
  int failures = 0;
  for (long long nth = 1;; ++nth) {
    HxShape *target = c.make();
    hxp_fault_arm(service, nth);
    const int rc = c.call(target);
    const bool fired = hxp_fault_fired() != 0;
    hxp_fault_clear();
    if (rc != 0) {
      ++failures;
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << c.what << " " << nth;
      EXPECT_EQ(target->entity, HX_ENTITY_NIL) << c.what << " " << nth;
      EXPECT_EQ(target->numPoints, 0) << c.what << " " << nth;
    }
    c.release(target);
    EXPECT_EQ(newBlocks(), 0) << c.what << " " << nth;
    if (!fired) {
      EXPECT_EQ(rc, 0) << c.what;
      return failures;
    }
  }
}

}  // namespace hxtest
