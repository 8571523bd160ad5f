// One stand-in session for a whole program (a benchmark or a fuzz target),
// with the geometry library's process-wide handles set from it, as an entry
// point's session context would set them.
#pragma once

#include <cstdlib>

#include "hxp_standin.h"
#include "oci.h"
#include "../../server/sql3/oracle/mox_globals.h"

namespace hxtest {

struct StandinSession {
  hxp_session *session = hxp_session_begin("AL32UTF8");
  OCIExtProcContext *call = hxp_call_begin(session);
  StandinSession() {
    OCISvcCtx *svc = nullptr;
    if (ociepgoe(call, &st_envhp, &svc, &st_errhp) != OCI_SUCCESS) std::abort();
  }
  ~StandinSession() { hxp_session_end(session); }
  StandinSession(const StandinSession &) = delete;
  StandinSession &operator=(const StandinSession &) = delete;
};

// Opened on first use, before any block is made.
inline StandinSession &standinSession() {
  static StandinSession s;
  return s;
}

}  // namespace hxtest
