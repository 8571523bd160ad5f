// Berghaus_Star (code 43060): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    require(parm::kXYPlaneRotation), warn(parm::kLatitudeOfOrigin)};
}  // namespace

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_berghaus_star_vector = {.code = 43060,
                                                              .reserved = 0,
                                                              QV_MAKER_IDENTITY("Berghaus_Star"),
                                                              .fwd = nullptr,
                                                              .inv = nullptr,
                                                              .constants = nullptr,
                                                              .valid = qv::prj::valid<kChecks>,
                                                              .comp = nullptr,
                                                              .parm = nullptr};
