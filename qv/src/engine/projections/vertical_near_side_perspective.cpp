// Vertical_Near_Side_Perspective (code 43049): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter), require(parm::kHeight)};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_vertical_near_side_perspective_vector = {
    .code = 43049,
    .reserved = 0,
    QV_MAKER_IDENTITY("Vertical_Near_Side_Perspective"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
