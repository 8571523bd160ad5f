// The stand-in's memory service for programs without the test fixture
// (benchmarks, fuzz targets): one agent session and call whose handles the
// geometry library's allocators use, as an entry point's session gives them.
#pragma once

#include "hxp_standin.h"
#include "oci.h"
#include "../../server/sql3/oracle/mox_globals.h"

namespace hxtest {

struct StandinSession {
  hxp_session *session = hxp_session_begin("AL32UTF8");
  OCIExtProcContext *call = hxp_call_begin(session);
  StandinSession() {
    OCISvcCtx *svc = nullptr;
    ociepgoe(call, &st_envhp, &svc, &st_errhp);
  }
  ~StandinSession() { hxp_session_end(session); }
  StandinSession(const StandinSession &) = delete;
  StandinSession &operator=(const StandinSession &) = delete;
};

}  // namespace hxtest
