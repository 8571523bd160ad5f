// Loximuthal (code 43023): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kCentralMeridian),
                                       require(parm::kCentralParallel)};
}  // namespace

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_loximuthal_vector = {.code = 43023,
                                                           .reserved = 0,
                                                           QV_MAKER_IDENTITY("Loximuthal"),
                                                           .fwd = nullptr,
                                                           .inv = nullptr,
                                                           .constants = nullptr,
                                                           .valid = qv::prj::valid<kChecks>,
                                                           .comp = nullptr,
                                                           .parm = nullptr};
