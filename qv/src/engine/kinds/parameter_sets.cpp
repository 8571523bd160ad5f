/*
 * Tests and fills an array of parameter objects whose index is the slot given by the registry row
 * of a parameter code. Both list checks go through report_if_missing, which asks
 * slot_holds_parameter and reports an absence, and they visit the whole list, so a single call
 * reports every gap. make_default_parameters puts new objects only into empty slots, and the
 * caller's array then holds them.
 */
#include "qv/src/engine/kinds/parameter_sets.h"

#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_err.h"
#include "qv_parameter.h"
#include "qv_registry.h"

namespace qv {

bool slot_holds_parameter(qv_parameter_slots parameters, int32_t code) {
  const qv_parmlist_entry *row = qv_parmlist_from_code(code);
  return parameters && row && has_type(parameters[row->slot], QV_TYPE_PARAMETER);
}

void report_missing_text(const char *name, qv_err *err, const char *text) {
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, msg::kMissingParameter, name, 's', text);
}

static bool report_if_missing(qv_parameter_slots parameters, const char *name, qv_err *err,
                              int32_t code, bool required) {
  if (slot_holds_parameter(parameters, code)) return true;
  const qv_parmlist_entry *row = qv_parmlist_from_code(code);
  // A code without a registry row counts as absent too and is reported with an empty text in place
  // of the name.
  qv_err_arg(err, required ? QV_SEV_ERROR : QV_SEV_WARNING, QV_CAT_ARGUMENT, msg::kMissingParameter,
             name, 's', row ? row->name : "");
  return !required;
}

bool report_missing_parameters(qv_parameter_slots parameters, const char *name, qv_err *err,
                               std::span<const parameter_check> checks) {
  // In the loop the check stands left of &&, so it still runs and reports after usable has become
  // false.
  bool usable = true;
  for (const parameter_check &check : checks)
    usable = report_if_missing(parameters, name, err, check.code, check.required) && usable;
  return usable;
}

bool report_missing_required(qv_parameter_slots parameters, const char *name, qv_err *err,
                             std::span<const int32_t> codes) {
  bool usable = true;
  for (int32_t code : codes)
    usable = report_if_missing(parameters, name, err, code, true) && usable;
  return usable;
}

int make_default_parameters(qv_parameter *parameters[QV_PARM_SLOTS],
                            std::span<const int32_t> codes) {
  if (!parameters) return 0;
  int made = 0;
  for (int32_t code : codes) {
    const qv_parmlist_entry *row = qv_parmlist_from_code(code);
    // The slots are empty on entry; one that is not stays the caller's.
    if (!row || parameters[row->slot]) continue;
    qv_parameter *p = qv_parmlist_parameter_from_code(code, nullptr);
    // A skipped code is not counted, so the result can be smaller than the list.
    if (!p) continue;
    parameters[row->slot] = p;
    ++made;
  }
  return made;
}

}  // namespace qv
