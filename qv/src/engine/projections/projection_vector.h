// What every projection file needs to define its vector: the vector record,
// the identity of the maker's rows, the parameter codes and the checks.
//
// A projection's vector is defined in the projection's own file:
//
//   constexpr qv::parameter_check kChecks[] = {...};
//   extern "C" const qv_prj_vector qv_prj_<name>_vector = {
//       .code = ..., .reserved = 0, QV_MAKER_IDENTITY("<Name>"),
//       .fwd = ..., .inv = ..., .constants = ..., .valid = qv::prj::valid<kChecks>, ...};
//
// Slots left out are NULL until the projection's formulas fill them.
#ifndef QV_PROJECTIONS_PROJECTION_VECTOR_H
#define QV_PROJECTIONS_PROJECTION_VECTOR_H

#include <span>

#include "qv/src/engine/kinds/parameter_sets.h"
#include "qv/src/engine/objects/algorithm_identity.h"
#include "qv/src/engine/objects/parameter_codes.h"
#include "qv_vectors.h"

namespace qv::prj {

// The checks most projections start with: the false origin (defaults to 0)
// and the central meridian.
inline constexpr parameter_check kFalseOrigin[] = {warn(parm::kFalseEasting),
                                                   warn(parm::kFalseNorthing)};
inline constexpr parameter_check kFalseOriginAndMeridian[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian)};

// Lists several projections share.
inline constexpr parameter_check kMeridianAndParallel[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    require(parm::kStandardParallel1)};
inline constexpr parameter_check kMeridianAndOrigin[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    warn(parm::kLatitudeOfOrigin)};
inline constexpr parameter_check kScaledMeridianAndOrigin[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), warn(parm::kScaleFactor),
    require(parm::kCentralMeridian), warn(parm::kLatitudeOfOrigin)};
inline constexpr parameter_check kMeridianOnAuxiliarySphere[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    require(parm::kAuxiliarySphereType)};
inline constexpr parameter_check kObliqueCentreAndAzimuth[] = {
    warn(parm::kFalseEasting),         warn(parm::kFalseNorthing),       warn(parm::kScaleFactor),
    require(parm::kLongitudeOfCenter), require(parm::kLatitudeOfCenter), require(parm::kAzimuth)};

// The conics need at least one of their two standard parallels; reports the
// pair when both are absent.
bool require_a_standard_parallel(qv_parameter_slots parameters, const char *name, qv_err *err);

template <const auto &Checks>
int valid(qv_parameter_slots parameters, const char *name, qv_err *err) {
  return report_missing_parameters(parameters, name, err, Checks) ? 1 : 0;
}

template <const auto &Checks>
int valid_with_a_standard_parallel(qv_parameter_slots parameters, const char *name, qv_err *err) {
  const bool listed = report_missing_parameters(parameters, name, err, Checks);
  const bool parallel = require_a_standard_parallel(parameters, name, err);
  return listed && parallel ? 1 : 0;
}

// Comparison of two raw parameter arrays: the listed slots must be exactly
// equal, and, for the conics, the standard parallels (slots 3 and 4) equal
// in either order.
bool slots_identical(const double a[QV_PARM_SLOTS], const double b[QV_PARM_SLOTS],
                     std::span<const int> slots);
bool standard_parallels_match(const double a[QV_PARM_SLOTS], const double b[QV_PARM_SLOTS]);

template <const auto &Slots>
int compare_slots(const double a[QV_PARM_SLOTS], const double b[QV_PARM_SLOTS]) {
  return slots_identical(a, b, Slots) ? 1 : 0;
}

template <const auto &Slots>
int compare_slots_and_parallels(const double a[QV_PARM_SLOTS], const double b[QV_PARM_SLOTS]) {
  return slots_identical(a, b, Slots) && standard_parallels_match(a, b) ? 1 : 0;
}

}  // namespace qv::prj

#endif
