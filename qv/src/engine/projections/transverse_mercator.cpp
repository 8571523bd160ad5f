// Transverse_Mercator (code 43006): the projection's vector. It checks its
// parameters as Gauss_Kruger does, through that projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

extern "C" const qv_prj_vector qv_prj_gauss_kruger_vector;

namespace {
int transverse_mercator_valid(qv_parameter_slots parameters, const char *name, qv_err *err) {
  return qv_prj_gauss_kruger_vector.valid(parameters, name, err);
}
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_transverse_mercator_vector = {
    .code = 43006,
    .reserved = 0,
    QV_MAKER_IDENTITY("Transverse_Mercator"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = transverse_mercator_valid,
    .comp = nullptr,
    .parm = nullptr};
