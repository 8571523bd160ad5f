// A session of the stand-in with an open call, for the call layer's own
// routines: the context of the session, and what a call raised.
#pragma once

#include <string>

#include "platform_fixture.h"
#include "server/sql3/oracle/mox_call.h"

namespace hx::test {

inline long long kept_blocks() {
  return hxp_memory_live(OCI_DURATION_PROCESS).blocks + hxp_memory_live(OCI_DURATION_SESSION).blocks;
}

class CallLayerTest : public PlatformFixture {
 protected:
  // The session's context for the open call; fails the test when NULL.
  ZuvContext *context() {
    ZuvContext *ctx = ZUV_init_ctx(call);
    EXPECT_NE(ctx, nullptr) << raised_text(0);
    return ctx;
  }
  int raised_count() const { return hxp_call_raised_count(call); }
  int raised_number(int i) const { return hxp_call_raised_number(call, i); }
  std::string raised_text(int i) const {
    const char *t = hxp_call_raised_text(call, i);
    return t ? t : "";
  }
  long long process_blocks() const { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }
  // Blocks the library keeps past a call: its context's (of the session)
  // and any of the process.
  static long long kept_blocks() { return hx::test::kept_blocks(); }
  long long bad_frees() const { return hxp_memory_bad_frees() - at_start.bad_frees; }
  static long long calls(hxp_service s) { return hxp_service_calls(s); }
};

// The text of an injected fault of a service, as ZUV_lastOciError gives it.
inline bool is_injected_text(const std::string &text, const char *service) {
  return text.rfind("HXP-00010: injected failure of ", 0) == 0 &&
         text.find(service) != std::string::npos && text.back() != '\n';
}

}  // namespace hx::test
