// The allocation sweep of the horizon tests: a call runs with its nth
// allocation failing for n = 1, 2, ... until it succeeds; each failed run
// must leave as many live blocks as there were before it. The hooks of
// QvMemoryCount must be installed.
#ifndef HX_TESTS_HORIZONS_ALLOCATION_SWEEP_H
#define HX_TESTS_HORIZONS_ALLOCATION_SWEEP_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qv_memory_count.hpp"

namespace hxtest {

// run answers whether the call succeeded and releases what it made.
inline void sweep_allocations(const std::string &what, const std::function<bool()> &run) {
  bool done = false;
  for (long long n = 1; n < 1000 && !done; ++n) {
    const long long live = QvMemoryCount::live();
    QvMemoryCount::failNth(n);
    done = run();
    QvMemoryCount::failNth(0);
    EXPECT_EQ(QvMemoryCount::live(), live) << what << ", allocation " << n << " failed";
  }
  EXPECT_TRUE(done) << what;
}

}  // namespace hxtest

#endif
