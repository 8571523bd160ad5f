// What the stand-in holds live now, over every duration.
#pragma once

#include "hxp_standin.h"

namespace hxtest {

inline long long live_blocks() {
  long long n = 0;
  for (OCIDuration d : {OCI_DURATION_PROCESS, OCI_DURATION_SESSION, OCI_DURATION_CALL})
    n += hxp_memory_live(d).blocks;
  return n;
}

inline long long live_bytes() {
  long long n = 0;
  for (OCIDuration d : {OCI_DURATION_PROCESS, OCI_DURATION_SESSION, OCI_DURATION_CALL})
    n += hxp_memory_live(d).bytes;
  return n;
}

}  // namespace hxtest
