// Database numbers of the stand-in for calls made without the agent.
#pragma once

#include <cstdint>

#include "hxp_standin.h"

namespace hxtest {

inline OCINumber integerNumber(int64_t v) {
  OCINumber n{};
  hxp_number_set_int64(&n, v);
  return n;
}

inline OCINumber realNumber(double v) {
  OCINumber n{};
  hxp_number_set_real(&n, v);
  return n;
}

}  // namespace hxtest
