/*
 * Picks the names a projected system is written under, and on reading gives each parameter the
 * code its spelling means, both from the rows of kProjectionNames. A writing_scope scores the
 * methods and leaves the winner in a thread-local record, from which owned_name answers until the
 * scope ends. Reading needs no scope: rekey asks parameter_of about each filled slot and rebuilds
 * the parameters whose code changes.
 */
#include "qv/src/engine/objects/projection_names.h"

#include <span>

#include "qv_generic.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_string.h"

namespace qv::naming {

namespace {

struct current_scope {
  int32_t projection = 0, method = 0;
  const char *authority = nullptr;
};
// Method 0 means that none is chosen, and owned_name then returns NULL. The record is per thread,
// so a scope serves only the thread that opened it.
thread_local current_scope current;

std::span<const projection_name> rows() { return {kProjectionNames, kProjectionNameCount}; }

// NULL matches nothing, not even NULL, which keeps the rows that are only read out of the writer's
// names.
bool same_authority(const char *row, const char *wanted) {
  return row && wanted && qv_strcmp_ci(row, wanted) == 0;
}

const projection_name *row_of(int32_t projection, int32_t method, int32_t parameter,
                              const char *authority) {
  for (const projection_name &r : rows())
    if (r.projection == projection && r.method == method && r.parameter == parameter &&
        same_authority(r.authority, authority))
      return &r;
  return nullptr;
}

}  // namespace

writing_scope::writing_scope(int32_t projection, qv_parameter *const *slots, const char *authority,
                             int flags)
    : projection_(current.projection), method_(current.method), authority_(current.authority) {
  // Cleared before the early return, so that a nested system written without an authority takes no
  // names from the outer one.
  current = {};
  if (!authority || !*authority || (flags & QV_WKT_LIBRARY_NAME) || !slots) return;
  int32_t best = 0, best_score = -1;
  bool best_named = false;
  for (size_t i = 0; i < kProjectionNameCount; ++i) {
    const projection_name &r = kProjectionNames[i];
    if (r.projection != projection || r.method == 0 || !same_authority(r.authority, authority))
      continue;
    if (i > 0 && kProjectionNames[i - 1].projection == projection &&
        kProjectionNames[i - 1].method == r.method)
      continue;  // one candidate a method
    int score = 0;
    for (int k = 0; k < QV_PARM_SLOTS; ++k)
      if (slots[k] && row_of(projection, r.method, qv_object_code(slots[k]), authority)) ++score;
    const bool named = row_of(projection, r.method, 0, authority) != nullptr;
    // Four named parameters beat three, even if only the other method names the projection; at
    // three each, the one that names it wins. Starting at -1 lets a score of 0 win.
    if (score > best_score || (score == best_score && named && !best_named)) {
      best = r.method;
      best_score = score;
      best_named = named;
    }
  }
  // Only the authority's pointer is kept, so its text must outlive the scope.
  if (best) current = {projection, best, authority};
}

writing_scope::~writing_scope() { current = {projection_, method_, authority_}; }

const char *owned_name(uint32_t type, int32_t code, const char *authority, const char *library) {
  if (!current.method || !same_authority(current.authority, authority)) return nullptr;
  const int32_t parameter = type == QV_TYPE_PROJECTION   ? 0
                            : type == QV_TYPE_PARAMETER ? code
                                                        : -1;
  if (parameter < 0 || (type == QV_TYPE_PROJECTION && code != current.projection)) return nullptr;
  // A part the method does not name keeps the library's name: another
  // method's name for it would read back, but is not this system's.
  const projection_name *r = row_of(current.projection, current.method, parameter, authority);
  return r ? r->name : library;
}

int32_t parameter_of(int32_t projection, const char *spelling) {
  if (!spelling || !*spelling) return 0;
  for (const projection_name &r : rows())
    if (r.projection == projection && r.parameter != 0 && qv_strcmp_ci(r.name, spelling) == 0)
      return r.parameter;
  return 0;
}

bool rekey(int32_t projection, qv_parameter *slots[QV_PARM_SLOTS]) {
  for (int k = 0; k < QV_PARM_SLOTS; ++k) {
    qv_parameter *p = slots[k];
    if (!p) continue;
    char spelling[QV_NAME_SIZE];
    if (!qv_parameter_orig_name(p, spelling)[0]) qv_parameter_name(p, spelling);
    const int32_t code = parameter_of(projection, spelling);
    if (code == 0 || code == qv_object_code(p)) continue;
    const int target = qv_parmlist_index_from_code(code);
    // A slot another parameter holds is left for the check.
    if (target < 0 || target >= QV_PARM_SLOTS || (target != k && slots[target])) continue;
    // Made before the old one is deleted, so a failure leaves this slot as it was; slots already
    // re-keyed stay changed.
    qv_parameter *renamed = qv_parmlist_parameter_from_code_value(code, qv_parameter_value(p), nullptr);
    if (!renamed) return false;
    qv_parameter_set_orig_name(renamed, spelling);
    qv_parameter_del(p);
    // Emptied before the target is filled, because both can be the same slot.
    slots[k] = nullptr;
    slots[target] = renamed;
  }
  return true;
}

}  // namespace qv::naming
