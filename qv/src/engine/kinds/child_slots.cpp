/*
 * Places objects read from child clauses into their owner's slots, and copies, clones and deletes
 * whole sets of parameter slots. A clause reader gets its PARAMETER rule from parameter_rule,
 * whose callback receives each parsed object along with the slots as context. Both callbacks own
 * the object they are handed: they either store it or report an error, delete it and return false.
 */
#include "child_slots.h"

#include "qv_err.h"
#include "qv_registry.h"

namespace qv {

using namespace kinds;

namespace {

bool take_parameter(void *context, void *object, const char *function, qv_err *err) {
  auto &slots = *static_cast<parameter_slots *>(context);
  auto *parameter = static_cast<qv_parameter *>(object);
  char name[QV_NAME_SIZE];
  qv_parameter_name(parameter, name);
  // The constructor looked the registry code up already; only a name it
  // could not match exactly (a "Dataset_" file name) needs the name rules.
  int known = qv_parameter_code(parameter);
  const qv_parmlist_entry *row =
      known > 0 ? qv_parmlist_from_code(known) : qv_parmlist_from_name(name);
  // The order matters: the row must exist before its fields are read. A slot number outside the
  // array is reported with the same code as a slot already filled.
  int code = !row                          ? kUnknownParameterName
             : !(row->usage & slots.usage) ? kParameterNotForObject
             : row->slot < 0 || row->slot >= QV_PARM_SLOTS || slots.slot[row->slot]
                 ? kDuplicateParameter
                 : 0;
  if (code) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, code, function, 's', name);
    qv_parameter_del(parameter);
    return false;
  }
  slots.slot[row->slot] = parameter;
  return true;
}

}  // namespace

child_rule parameter_rule(parameter_slots &slots) {
  return child_rule{{"parameter", nullptr},
                    reader<qv_parameter_from_tokens>,
                    deleter<qv_parameter_del>,
                    kDuplicateParameter,
                    true,
                    take_parameter,
                    &slots};
}

void copy_slots(qv_parameter *const *from, qv_parameter *out[QV_PARM_SLOTS]) {
  if (!out) return;
  for (int i = 0; i < QV_PARM_SLOTS; ++i) out[i] = from ? from[i] : nullptr;
}

bool take_into_place(void *context, void *object, const char *function, qv_err *err) {
  auto &place = *static_cast<shared_place *>(context);
  if (place.object) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, place.duplicate_code, function);
    place.del(object);
    return false;
  }
  place.object = object;
  return true;
}

void delete_parameters(qv_parameter *const slots[QV_PARM_SLOTS]) {
  for (int i = 0; i < QV_PARM_SLOTS; ++i) qv_parameter_del(slots[i]);
}

bool clone_parameters(qv_parameter *const slots[QV_PARM_SLOTS], qv_parameter *out[QV_PARM_SLOTS]) {
  // Clearing all slots first lets a failure halfway delete the whole array, with no leftover
  // pointers among the clones.
  for (int i = 0; i < QV_PARM_SLOTS; ++i) out[i] = nullptr;
  for (int i = 0; i < QV_PARM_SLOTS; ++i) {
    if (slots[i] && !(out[i] = qv_parameter_clone(slots[i]))) {
      delete_parameters(out);
      for (int j = 0; j < QV_PARM_SLOTS; ++j) out[j] = nullptr;
      return false;
    }
  }
  return true;
}

bool clone_parameters_in_place(qv_parameter *slots[QV_PARM_SLOTS]) {
  qv_parameter *source[QV_PARM_SLOTS];
  // The source pointers must be saved first, because clone_parameters clears its output before
  // reading its input. On failure the slots end up NULL, so deleting the copy cannot delete the
  // source's parameters.
  copy_slots(slots, source);
  return clone_parameters(source, slots);
}

}  // namespace qv
