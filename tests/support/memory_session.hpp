// The stand-in's session fixture with the geometry library's process-wide
// handles set from it, as the session context sets them inside an entry
// point. Every test built on it must leave no process-duration block behind.
#pragma once

#include <gtest/gtest.h>

#include "hxp_standin.h"
#include "oci.h"
#include "platform_fixture.h"
#include "server/sql3/oracle/mox_globals.h"

namespace hxtest {

class MemorySession : public hx::test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    st_envhp = env;
    st_errhp = err;
    badFreesBefore_ = hxp_memory_bad_frees();
  }

  void TearDown() override {
    hxp_fault_clear();
    EXPECT_EQ(newBlocks(), 0) << "process-duration blocks left behind";
    EXPECT_EQ(hxp_memory_bad_frees(), badFreesBefore_);
    st_envhp = nullptr;
    st_errhp = nullptr;
    PlatformFixture::TearDown();
  }

  static long long liveBlocks() { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }
  // Process-duration blocks made since the test began and not yet freed.
  long long newBlocks() const { return blocks_since_start(OCI_DURATION_PROCESS); }
  static long long calls(hxp_service service) { return hxp_service_calls(service); }
  // The nth call of the service from now fails.
  static void failNth(hxp_service service, long long nth) { hxp_fault_arm(service, nth); }

 private:
  long long badFreesBefore_ = 0;
};

}  // namespace hxtest
