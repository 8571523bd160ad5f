// Lambert_Conformal_Conic (code 43020): the projection's vector, its
// parameter check and its parameter hook.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;

// A latitude of origin alone is the one-parallel form: the hook below makes
// it both standard parallels, so no parallel is required then.
int lambert_conformal_conic_valid(qv_parameter_slots parameters, const char *name, qv_err *err) {
  const bool listed =
      report_missing_parameters(parameters, name, err, prj::kFalseOriginAndMeridian);
  if (slot_holds_parameter(parameters, parm::kLatitudeOfOrigin)) return listed ? 1 : 0;
  constexpr parameter_check kOrigin[] = {warn(parm::kLatitudeOfOrigin)};
  report_missing_parameters(parameters, name, err, kOrigin);
  const bool parallel = prj::require_a_standard_parallel(parameters, name, err);
  return listed && parallel ? 1 : 0;
}

constexpr int kStandardParallel1Slot = 3;
constexpr int kLatitudeOfOriginSlot = 6;

// Runs on the raw values: with no standard parallel but a latitude of
// origin, the latitude becomes the first parallel (and, by the parameter
// array's own fill-in, the second).
void lambert_conformal_conic_parm(qv_parameter_slots parameters, double values[QV_PARM_SLOTS]) {
  if (!parameters || !values) return;
  const bool no_parallel = !slot_holds_parameter(parameters, parm::kStandardParallel1) &&
                           !slot_holds_parameter(parameters, parm::kStandardParallel2);
  if (no_parallel && slot_holds_parameter(parameters, parm::kLatitudeOfOrigin))
    values[kStandardParallel1Slot] = values[kLatitudeOfOriginSlot];
}

// Only these slots (and the standard parallels, in either order) matter.
constexpr int kCompared[] = {0, 1, 5, 2, 6};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_lambert_conformal_conic_vector = {
    .code = 43020,
    .reserved = 0,
    QV_MAKER_IDENTITY("Lambert_Conformal_Conic"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = lambert_conformal_conic_valid,
    .comp = qv::prj::compare_slots_and_parallels<kCompared>,
    .parm = lambert_conformal_conic_parm};
