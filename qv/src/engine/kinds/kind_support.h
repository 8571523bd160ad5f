// What the kinds of this folder share: the report codes they raise, the
// reporting calls, and the name rule of every constructor (a name over 79
// characters is a warning and is cut).
#ifndef QV_KINDS_KIND_SUPPORT_H
#define QV_KINDS_KIND_SUPPORT_H

#include <cstring>

#include "qv/src/engine/runtime/object_family.h"
#include "qv_object.h"

namespace qv::kinds {

// Families of the leaf kinds. The authority and display-name children join
// once their kinds exist.
inline constexpr unsigned kLeafMembers = kNameMember | kOrigNameMember | kDbidMember | kCodeMember;

enum severity : int { kWarning = 2, kError = 4 };
enum category : int { kMemory = 1, kArgument = 8, kText = 16 };

// Report codes of the kinds.
enum code : int {
  kNoMemory = 1,
  kLongitudeArgument = 301,
  kAxisArgument = 302,
  kFlatteningArgument = 303,
  kUnitFactorArgument = 304,
  kAngunitArgument = 322,
  kSpheroidArgument = 327,
  kPrimemArgument = 329,
  kDatumArgument = 334,
  kInvalidAccuracy = 352,
  kMissingExtent = 353,
  kNameTooLong = 354,
};

// The reporting calls. Until error records exist they only mark where each
// report is made; the arguments are those the records take.
inline void err_clear(qv_err *) {}
inline void report(qv_err *, int /*severity*/, int /*category*/, int /*code*/, const char * /*function*/) {}
inline void report_value(qv_err *, int, int, int, const char *, double) {}
inline void report_index(qv_err *, int, int, int, const char *, int) {}
inline void report_text(qv_err *, int, int, int, const char *, const char *) {}

inline void report_no_memory(qv_err *err, const char *function) { report(err, kError, kMemory, kNoMemory, function); }

// A new record of a kind, or NULL with the out-of-memory report.
template <class R>
R *new_record(uint32_t type, const char *name, const char *function, qv_err *err) {
  R *r = qv::allocate_record<R>(type, name);
  if (!r) report_no_memory(err, function);
  return r;
}

// The name a constructor stores: NULL is the empty name; a name over 79
// characters is reported (the record's function field holds the name
// itself) and the header copy keeps its first 79.
inline const char *constructor_name(const char *name, qv_err *err) {
  if (!name) return "";
  if (std::strlen(name) > QV_NAME_SIZE - 1) report(err, kWarning, kArgument, kNameTooLong, name);
  return name;
}

}  // namespace qv::kinds

#endif
