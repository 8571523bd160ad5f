// Every allocation of a NADCON pair's load failed in turn, in memory and on
// demand: the load fails (-1) and leaves no live block.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "grid_files.hpp"
#include "qv_constants.h"
#include "qv_memory_count.hpp"
#include "qv_nadcon.h"

namespace {

using hxtest::QvMemoryCount;

// Raises nth until a load finishes before reaching its nth allocation. The first pass that
// succeeds therefore shows that each earlier allocation has been failed once, and the loop needs
// no count in advance.
TEST(NadconMemory, EveryFailedAllocationFailsTheLoadAndNothingLeaks) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nadcon_memory_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  hxtest::NadconGrid g;
  g.las.assign(static_cast<size_t>(g.ncols) * g.nrows, 1.5f);
  g.los = g.las;
  ASSERT_TRUE(g.write(dir.string(), "grid"));
  qv_constants *constants = qv_constants_new();
  ASSERT_NE(constants, nullptr);

  for (int in_memory : {1, 0}) {
    bool failed = true;
    long long nth = 1;
    for (; failed; ++nth) {
      SCOPED_TRACE(testing::Message() << "in_memory " << in_memory << ", allocation " << nth);
      // Bounds the loop, which would not end if each pass kept reaching its nth allocation.
      ASSERT_LT(nth, 20);
      const long long live = QvMemoryCount::live();
      const long long before = QvMemoryCount::allocations();
      QvMemoryCount::failNth(nth);
      qv_mth_nh *h = qv_mth_nh_open("grid", dir.c_str(), 0);
      const int code = h ? qv_mth_nh_load_constants(constants, h, in_memory, nullptr, -1) : -1;
      // A load with 3 allocations gives a difference of 3 at nth 3, so it was hit; at nth 4 the
      // difference stays 3 and the load has to succeed. The closing increment then leaves nth - 1
      // at 4, one more than the allocations made.
      failed = QvMemoryCount::allocations() - before >= nth;
      QvMemoryCount::failNth(0);
      EXPECT_EQ(code, failed ? -1 : 1);
      if (failed) {
        EXPECT_EQ(qv_constants_data(constants), nullptr);
      }
      // The handle is not closed here: the live count has to return to its start through the
      // unload alone, after a failed load too.
      qv_mth_nh_unload_constants(constants);
      EXPECT_EQ(QvMemoryCount::live(), live);
    }
    // The handle and either both cell arrays or the lock.
    EXPECT_EQ(nth - 1, in_memory ? 4 : 3);
  }
  qv_constants_del(constants);
  std::filesystem::remove_all(dir);
}

}  // namespace
