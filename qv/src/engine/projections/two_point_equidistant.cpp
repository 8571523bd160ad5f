// Two_Point_Equidistant (code 43031): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting),           warn(parm::kFalseNorthing),
    require(parm::kLongitudeOf1stPoint), require(parm::kLongitudeOf2ndPoint),
    require(parm::kLatitudeOf1stPoint),  require(parm::kLatitudeOf2ndPoint)};
}  // namespace

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_two_point_equidistant_vector = {
    .code = 43031,
    .reserved = 0,
    QV_MAKER_IDENTITY("Two_Point_Equidistant"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
