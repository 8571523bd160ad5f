// Every allocation of the NTv2 reader and of the method's load failed in
// turn: code 1 or status -1, and nothing is left live.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "grid_files.hpp"
#include "qv_constants.h"
#include "qv_memory_count.hpp"
#include "qv_ntv2.h"

namespace {

using hxtest::QvMemoryCount;

// Drives open, header read and data read directly, failing one allocation later on each pass until
// a pass gets through untouched.
TEST(Ntv2Memory, EveryFailedAllocationIsReportedAndNothingLeaks) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  hxtest::Ntv2File f;
  for (const char *name : {"P", "C", "D"}) {
    hxtest::Ntv2Sub s;
    s.name = name;
    s.parent = *name == 'P' ? "NONE" : "P";
    // All three grids cover the same area, which does no harm here: this test reads the file but
    // does not load it as a method, where overlaps are refused.
    s.n_lat = 2, s.e_long = -3;
    f.subs.push_back(s);
  }
  const std::string path =
      (std::filesystem::temp_directory_path() / ("ntv2_memory_" + std::to_string(getpid())))
          .string();
  ASSERT_TRUE(hxtest::write_file(path, f.bytes()));

  bool failed = true;
  for (long long nth = 1; failed; ++nth) {
    SCOPED_TRACE(nth);
    ASSERT_LT(nth, 100);
    const long long live = QvMemoryCount::live();
    const long long before = QvMemoryCount::allocations();
    QvMemoryCount::failNth(nth);
    qv_ntv2 *h = qv_ntv2_open(path.c_str(), 0);
    // A failed open yields only NULL, so it is given 1, the value the check below expects as
    // QV_NTV2_E_NO_MEMORY.
    int code = h ? qv_ntv2_hdrs_read(h, 1) : 1;
    if (code == 0) code = qv_ntv2_data_read(h, 1);
    failed = QvMemoryCount::allocations() - before >= nth;
    QvMemoryCount::failNth(0);
    EXPECT_EQ(code, failed ? QV_NTV2_E_NO_MEMORY : 0);
    if (!failed) {
      EXPECT_NE(h->records[2].accuracies, nullptr);
      // For three grids that adds up to 1 + 1 + 2 + 3 * 2 = 10.
      EXPECT_GE(nth, 10);  // handle, records, two copies, two arrays per grid
    }
    // On the first pass the handle itself could not be allocated, so this also closes NULL.
    qv_ntv2_close(h);
    EXPECT_EQ(QvMemoryCount::live(), live);
  }
  std::filesystem::remove(path);
}

TEST(Ntv2Memory, EveryFailedAllocationFailsTheLoadAndNothingLeaks) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  hxtest::Ntv2File f;
  for (const char *name : {"P", "C"}) {
    hxtest::Ntv2Sub s;
    s.name = name;
    s.parent = *name == 'P' ? "NONE" : "P";
    s.n_lat = 2, s.e_long = -3;
    f.subs.push_back(s);
  }
  f.subs[1].s_lat = 1;  // the child inside its parent: no overlap finding
  // The child spans longitudes 1 to 2 and latitudes 1 to 2, within the parent's 0 to 3 and 0 to 2.
  f.subs[1].e_long = -2;
  f.subs[1].w_long = -1;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("ntv2_load_memory_" + std::to_string(getpid())))
          .string();
  ASSERT_TRUE(hxtest::write_file(path, f.bytes()));
  qv_constants *constants = qv_constants_new();
  for (int in_memory : {1, 0}) {
    long long nth = 1;
    // nth rises once more after the clean pass, so nth - 1 is that pass's number, one above the
    // allocations: 4 in memory (handle, records, two shift arrays) give 5, and 3 on demand
    // (handle, records, lock) give 4.
    for (bool failed = true; failed; ++nth) {
      SCOPED_TRACE(testing::Message() << "in_memory " << in_memory << ", allocation " << nth);
      ASSERT_LT(nth, 100);
      const long long live = QvMemoryCount::live();
      const long long before = QvMemoryCount::allocations();
      QvMemoryCount::failNth(nth);
      qv_ntv2 *h = qv_ntv2_open(path.c_str(), 0);
      // The load takes the handle over whatever its status; nothing below closes h, yet the live
      // count must come back to its start.
      const int status = h ? qv_ntv2_load(constants, h, in_memory, nullptr) : -1;
      failed = QvMemoryCount::allocations() - before >= nth;
      QvMemoryCount::failNth(0);
      EXPECT_EQ(status, failed ? -1 : 1);
      if (failed) {
        EXPECT_EQ(qv_constants_data(constants), nullptr);
      }
      // Called after failed loads as well, where the constants hold no data, so it must cope with
      // having nothing to release.
      qv_ntv2_unload(constants);
      EXPECT_EQ(QvMemoryCount::live(), live);
    }
    // The handle and its records, then the shifts of each grid or the lock.
    EXPECT_EQ(nth - 1, in_memory ? 5 : 4);
  }
  qv_constants_del(constants);
  std::filesystem::remove(path);
}

}  // namespace
