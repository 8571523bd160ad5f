// The shared parts of the projections' parameter checks and comparisons.
#include "qv/src/engine/projections/projection_vector.h"

namespace qv::prj {

bool require_a_standard_parallel(qv_parameter_slots parameters, const char *name, qv_err *err) {
  if (slot_holds_parameter(parameters, parm::kStandardParallel1) ||
      slot_holds_parameter(parameters, parm::kStandardParallel2))
    return true;
  report_missing_text(name, err, "Standard_Parallel_1/Standard_Parallel_2");
  return false;
}

bool slots_identical(const double a[QV_PARM_SLOTS], const double b[QV_PARM_SLOTS],
                     std::span<const int> slots) {
  // An empty list matches any two arrays, and a NaN in a listed slot makes an array differ even
  // from itself.
  for (int slot : slots)
    if (a[slot] != b[slot]) return false;
  return true;
}

bool standard_parallels_match(const double a[QV_PARM_SLOTS], const double b[QV_PARM_SLOTS]) {
  // The pairs are compared whole, so 30 and 60 match 60 and 30, but 30 and 30 do not match 30 and
  // 60.
  return (a[3] == b[3] && a[4] == b[4]) || (a[3] == b[4] && a[4] == b[3]);
}

}  // namespace qv::prj
