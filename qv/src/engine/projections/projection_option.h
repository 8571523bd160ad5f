// The Option parameter (slot 15) of the projections that have layouts: its
// integer part after adding 0.001 (so that 0.9995 is 1), truncated towards
// zero.
#ifndef QV_PROJECTIONS_PROJECTION_OPTION_H
#define QV_PROJECTIONS_PROJECTION_OPTION_H

#include <cmath>

namespace qv::prj {

inline constexpr int kSlotOption = 15;

// The option as an integer; a value no int can hold is -1.
inline int option_integer(const double *parms) {
  const double v = std::trunc(parms[kSlotOption] + 0.001);
  return v >= -2147483647.0 && v <= 2147483647.0 ? static_cast<int>(v) : -1;
}

// The option when it lies in [0, last], else 0.
inline int option_in(const double *parms, int last) {
  const int k = option_integer(parms);
  return k >= 0 && k <= last ? k : 0;
}

}  // namespace qv::prj

#endif
