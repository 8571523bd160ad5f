// What the kinds of this folder share: the construction steps every one of
// them takes, and their report codes by name (message_codes.h).
#ifndef QV_KINDS_KIND_SUPPORT_H
#define QV_KINDS_KIND_SUPPORT_H

#include <cstring>
#include <span>

#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_err.h"
#include "qv_object.h"

namespace qv::kinds {

// The kinds name their report codes unqualified.
using namespace qv::msg;

// Steps 1 and 2 of a constructor (error record cleared, name checked and
// cut into `name`) are qv::begin_construction; this is the allocation: a
// new record of the kind, or NULL with the out-of-memory report.
template <class R>
R *new_record(uint32_t type, const char *name, const char *function, qv_err *err) {
  R *r = qv::allocate_record<R>(type, name);
  if (!r) qv::report_no_memory(err, function);
  return r;
}

// An argument error with the offending number in the message.
inline void report_value(qv_err *err, int category, int code, const char *function, double value) {
  qv_err_arg(err, QV_SEV_ERROR, category, code, function, 'f', value);
}

// A token of the clause that is a plain value: one level below the
// keyword, with no clause of its own behind it.
inline bool plain_value(const clause &c, int i) {
  return c.direct(i) && clause_end(c.tokens, i) == i + 1;
}

// Positional value i (0 = the first after the name). A keyword that opens a
// clause in a value's place is a missing value, not the number 0: else
// SPHEROID["X",6378137,AUTHORITY[...]] would read as a sphere.
inline bool read_value(const clause &c, int i, int missing_code, const char *function, qv_err *err,
                       double &value) {
  if (!plain_value(c, c.start + 2 + i)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing_code, function);
    return false;
  }
  return qv::value_at(c, i, missing_code, function, err, value);
}

// The name a reader builds its object with: the library name of the
// synonym tables (the matched synonym into `orig`), or the name as written
// when no table renamed it, whole, so that the constructor reports one over
// 79 characters before cutting it.
inline const char *library_name(uint32_t type, const char *written, const char *auth_name,
                                char (&name)[QV_NAME_SIZE], char (&orig)[QV_NAME_SIZE]) {
  qv::map_name(type, written, auth_name, name, orig);
  return std::strncmp(name, written, QV_NAME_SIZE - 1) == 0 ? written : name;
}

// The last step of a clause reader: the object built (NULL when its
// constructor refused, which reported why) adopts the shared children the
// rules at these indices read (-1: none); when it was not built, every
// child read is deleted.
template <class R>
R *adopt_read(R *object, const char *orig, std::span<child_rule> rules, int authority, int dispname,
              int metadata = -1) {
  if (!object) {
    qv::delete_children(rules);
    return nullptr;
  }
  auto held = [&](int i) { return i >= 0 ? rules[static_cast<size_t>(i)].object : nullptr; };
  qv::finish_read(object->base, orig, static_cast<qv_authority *>(held(authority)),
                  static_cast<qv_dispname *>(held(dispname)),
                  static_cast<qv_metadata *>(held(metadata)));
  return object;
}

}  // namespace qv::kinds

#endif
