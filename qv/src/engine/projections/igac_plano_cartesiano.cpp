// IGAC_Plano_Cartesiano (code 43064): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter), require(parm::kHeight)};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_igac_plano_cartesiano_vector = {
    .code = 43064,
    .reserved = 0,
    QV_MAKER_IDENTITY("IGAC_Plano_Cartesiano"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
