// Krovak (code 43039): the projection's vector and its parameter hook.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting),
                                       warn(parm::kFalseNorthing),
                                       warn(parm::kScaleFactor),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter),
                                       require(parm::kPseudoStandardParallel1),
                                       require(parm::kAzimuth),
                                       warn(parm::kXScale),
                                       warn(parm::kYScale),
                                       warn(parm::kXYPlaneRotation)};

constexpr int kXScaleSlot = 12;
constexpr int kYScaleSlot = 13;

// An absent scale reads 0 in the raw values; it, and a scale written as 0,
// means no scaling.
void krovak_parm(qv_parameter_slots, double values[QV_PARM_SLOTS]) {
  if (!values) return;
  if (values[kXScaleSlot] == 0.0) values[kXScaleSlot] = 1.0;
  if (values[kYScaleSlot] == 0.0) values[kYScaleSlot] = 1.0;
}
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_krovak_vector = {.code = 43039,
                                                       .reserved = 0,
                                                       QV_MAKER_IDENTITY("Krovak"),
                                                       .fwd = nullptr,
                                                       .inv = nullptr,
                                                       .constants = nullptr,
                                                       .valid = qv::prj::valid<kChecks>,
                                                       .comp = nullptr,
                                                       .parm = krovak_parm};
