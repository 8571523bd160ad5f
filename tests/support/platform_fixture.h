// A test fixture over the stand-in database services: one session with an
// open call, the handles the agent gives the library for it, and the live
// memory at the start, so that a test can call services (or library code
// that calls them) and check what it leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "agent.h"
#include "hxp_standin.h"

namespace hx::test {

class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Ends the open call (releasing its call memory) and opens a new one.
  void next_call();
  // Blocks of a duration made since SetUp and still live.
  long long blocks_since_start(OCIDuration duration) const;
  // The pending error text of err, empty when none is pending.
  std::string pending_error() const;

  hxp_session *session = nullptr;
  OCIExtProcContext *call = nullptr;
  OCIEnv *env = nullptr;
  OCISvcCtx *svc = nullptr;
  OCIError *err = nullptr;
  hxagent::Accounting at_start{};
};

}  // namespace hx::test
