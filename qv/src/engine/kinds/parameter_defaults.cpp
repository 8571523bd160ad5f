// Default parameter sets and parameter checks of the algorithms behind
// projection, method and vertical-method objects, through the registries.
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_parameter.h"

namespace {

int fill_defaults(const void *object, qv_parameter *parameters[QV_PARM_SLOTS], qv_parameters_dflts_fn dflts) {
  if (!object || !parameters) return 0;
  for (int i = 0; i < QV_PARM_SLOTS; ++i) parameters[i] = nullptr;
  return dflts ? dflts(parameters) : 0;
}

// The common steps of the three checks; `check` is the row's check, or
// NULL when the row has none (nothing to check).
template <class V>
int check_parameters(qv_parameter_slots parameters, const char *name, int code, qv_err *err, const V *row,
                     int unknown_code) {
  if (!parameters) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kParametersArgument, name);
    return 0;
  }
  // Code 0 (a plain method) and -1 (a caller's own algorithm under a name
  // the registry does not know) have no registry checks to run.
  if (code == 0 || code == -1) return 1;
  if (!row) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, unknown_code, name);
    return 0;
  }
  return row->valid ? row->valid(parameters, name, err) : 1;
}

}  // namespace

extern "C" {

int qv_parameter_projection_defaults(const qv_projection *projection, qv_parameter *parameters[QV_PARM_SLOTS]) {
  return fill_defaults(projection, parameters, qv_horzlist_get_dfltsfunc(projection));
}

int qv_parameter_method_defaults(const qv_method *method, qv_parameter *parameters[QV_PARM_SLOTS]) {
  return fill_defaults(method, parameters, qv_methlist_get_dfltsfunc(method));
}

int qv_parameter_vtmethod_defaults(const qv_vtmethod *vtmethod, qv_parameter *parameters[QV_PARM_SLOTS]) {
  return fill_defaults(vtmethod, parameters, qv_vtmethlist_get_dfltsfunc(vtmethod));
}

int qv_parameter_projection_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err) {
  return check_parameters(parameters, name, code, err, qv_projlist_from_code(code), qv::msg::kInvalidProjectionCode);
}

int qv_parameter_method_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err) {
  return check_parameters(parameters, name, code, err, qv_methlist_from_code(code), qv::msg::kInvalidMethodCode);
}

int qv_parameter_vtmethod_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err) {
  return check_parameters(parameters, name, code, err, qv_vtmethlist_from_code(code), qv::msg::kInvalidVtmethodCode);
}

}  // extern "C"
