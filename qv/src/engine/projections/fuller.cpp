// Fuller (code 43052): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       warn(parm::kOption)};
}  // namespace

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_fuller_vector = {.code = 43052,
                                                       .reserved = 0,
                                                       QV_MAKER_IDENTITY("Fuller"),
                                                       .fwd = nullptr,
                                                       .inv = nullptr,
                                                       .constants = nullptr,
                                                       .valid = qv::prj::valid<kChecks>,
                                                       .comp = nullptr,
                                                       .parm = nullptr};
