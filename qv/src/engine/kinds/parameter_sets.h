// Checks and defaults of a parameter set (16 parameter objects by slot) for
// the algorithms: which parameters an algorithm needs, which are merely
// expected, and the default parameter objects it starts from.
#ifndef QV_KINDS_PARAMETER_SETS_H
#define QV_KINDS_PARAMETER_SETS_H

#include <cstdint>
#include <span>

#include "qv_vectors.h"

namespace qv {

// A parameter an algorithm looks for, and how loudly its absence is
// reported: a warning (the registry default applies) or an error.
struct parameter_check {
  int32_t code;
  bool required;
};
constexpr parameter_check warn(int32_t code) { return {code, false}; }
constexpr parameter_check require(int32_t code) { return {code, true}; }

// Whether the registry slot of the code holds a parameter object.
bool slot_holds_parameter(qv_parameter_slots parameters, int32_t code);

// Reports every absent parameter of the list, in order, as "Missing
// parameter: <registry name>" (a warning or an error) under the given name;
// true when no required one is absent.
bool report_missing_parameters(qv_parameter_slots parameters, const char *name, qv_err *err,
                               std::span<const parameter_check> checks);
// The same for a list of which every member is required.
bool report_missing_required(qv_parameter_slots parameters, const char *name, qv_err *err,
                             std::span<const int32_t> codes);
// Reports one absent requirement by the given text (e.g. two alternatives).
void report_missing_text(const char *name, qv_err *err, const char *text);

// New parameter objects with the registry defaults at the slots of the
// codes, in order; the number made.
int make_default_parameters(qv_parameter *parameters[QV_PARM_SLOTS],
                            std::span<const int32_t> codes);

}  // namespace qv

#endif
