// The allocation sweep of the horizon tests: a call runs with its nth
// allocation failing for n = 1, 2, ... until it succeeds; each failed run
// must leave as many live blocks as there were before it. The hooks of
// QvMemoryCount must be installed.
#ifndef HX_TESTS_HORIZONS_ALLOCATION_SWEEP_H
#define HX_TESTS_HORIZONS_ALLOCATION_SWEEP_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qv_horizon.h"
#include "qv_memory_count.hpp"

namespace hxtest {

// run answers whether the call succeeded and releases what it made; the
// answer is the number of failed runs.
inline int sweep_allocations(const std::string &what, const std::function<bool()> &run) {
  bool done = false;
  int failed = 0;
  for (long long n = 1; n < 1000 && !done; ++n) {
    const long long live = QvMemoryCount::live();
    QvMemoryCount::failNth(n);
    done = run();
    failed += !done;
    QvMemoryCount::failNth(0);
    EXPECT_EQ(QvMemoryCount::live(), live) << what << ", allocation " << n << " failed";
  }
  EXPECT_TRUE(done) << what;
  return failed;
}

// A named call of a sweep.
struct SweepCall {
  std::string what;
  std::function<bool()> run;
};

// Whether a horizon was made; releases it.
inline bool made(qv_horizon *h) {
  qv_horizon_del(h);
  return h != nullptr;
}

}  // namespace hxtest

#endif
