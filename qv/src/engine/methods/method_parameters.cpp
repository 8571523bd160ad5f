// The parameter routines of methods that take no parameters or need no data.
#include "qv/src/engine/methods/method_vector.h"

namespace qv::mth {

int valid_without_parameters(qv_parameter_slots, const char *, qv_err *) { return 1; }
int dflts_without_parameters(qv_parameter *[QV_PARM_SLOTS]) { return 0; }
int usable_without_data(qv_parameter_slots) { return 1; }

}  // namespace qv::mth
