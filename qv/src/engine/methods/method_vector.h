// What every method file needs to define its vector: the records, the
// identities of the maker's and EPSG's rows, the parameter codes, and the
// parameter lists' checks and defaults.
//
//   constexpr int32_t kParameters[] = {parm::kXAxisTranslation, ...};
//   extern "C" const qv_mth_vector qv_mth_<name>_vector = {
//       .code = ..., .reserved = 0, QV_EPSG_IDENTITY("<Name>"), ...,
//       .dflts = qv::mth::dflts<kParameters>, .valid = qv::mth::valid<kParameters>, ...};
//
// Slots left out are NULL until the method's algorithm fills them.
#ifndef QV_METHODS_METHOD_VECTOR_H
#define QV_METHODS_METHOD_VECTOR_H

#include "qv/src/engine/kinds/parameter_sets.h"
#include "qv/src/engine/objects/algorithm_identity.h"
#include "qv/src/engine/objects/parameter_codes.h"
#include "qv_vectors.h"

namespace qv::mth {

// The seven-parameter methods (Bursa_Wolf, Coordinate_Frame, Position_Vector).
inline constexpr int32_t kSevenParameters[] = {
    parm::kXAxisTranslation, parm::kYAxisTranslation, parm::kZAxisTranslation, parm::kXAxisRotation,
    parm::kYAxisRotation,    parm::kZAxisRotation,    parm::kScaleDifference};

// Every parameter of a method's list is required, and its defaults are the
// same list.
template <const auto &Codes>
int valid(qv_parameter_slots parameters, const char *name, qv_err *err) {
  return report_missing_required(parameters, name, err, Codes) ? 1 : 0;
}

template <const auto &Codes>
int dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_default_parameters(parameters, Codes);
}

// Methods that take no parameters, and methods that need no data.
int valid_without_parameters(qv_parameter_slots parameters, const char *name, qv_err *err);
int dflts_without_parameters(qv_parameter *parameters[QV_PARM_SLOTS]);
int usable_without_data(qv_parameter_slots parameters);

}  // namespace qv::mth

#endif
