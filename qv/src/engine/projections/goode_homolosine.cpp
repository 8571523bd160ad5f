// Goode_Homolosine (code 43059): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       warn(parm::kOption), require(parm::kCentralMeridian)};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_goode_homolosine_vector = {
    .code = 43059,
    .reserved = 0,
    QV_MAKER_IDENTITY("Goode_Homolosine"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
