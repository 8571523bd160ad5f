/*
 * Gives each test its own session and open call, and measures leftover memory as the blocks live
 * now less those in a starting snapshot.
 */
#include "platform_fixture.h"

namespace hx::test {

void PlatformFixture::SetUp() {
  hxp_fault_clear();
  // Taken before the session opens, so blocks made by opening it count as new.
  at_start = hxagent::Accounting::now();
  session = hxp_session_begin("AL32UTF8");
  ASSERT_NE(session, nullptr);
  call = hxp_call_begin(session);
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(ociepgoe(call, &env, &svc, &err), OCI_SUCCESS);
}

void PlatformFixture::TearDown() {
  hxp_fault_clear();
  hxp_session_end(session);
}

void PlatformFixture::next_call() {
  hxp_call_end(call);
  call = hxp_call_begin(session);
  ASSERT_NE(call, nullptr);
}

long long PlatformFixture::blocks_since_start(OCIDuration duration) const {
  // Durations other than process and session use the call count: 5 before and 7 live give 2.
  long long before = duration == OCI_DURATION_PROCESS   ? at_start.process.blocks
                     : duration == OCI_DURATION_SESSION ? at_start.session.blocks
                                                        : at_start.call.blocks;
  return hxp_memory_live(duration).blocks - before;
}

std::string PlatformFixture::pending_error() const {
  oratext text[512];
  sb4 code = 0;
  // Reads record 1 only; any other status also gives an empty string.
  if (OCIErrorGet(err, 1, nullptr, &code, text, sizeof text, OCI_HTYPE_ERROR) != OCI_SUCCESS)
    return {};
  return reinterpret_cast<const char *>(text);
}

}  // namespace hx::test
