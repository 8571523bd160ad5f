// Equidistant_Cylindrical_Auxiliary_Sphere (code 43102): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    require(parm::kStandardParallel1), require(parm::kAuxiliarySphereType)};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_equidistant_cylindrical_auxs_vector = {
    .code = 43102,
    .reserved = 0,
    QV_MAKER_IDENTITY("Equidistant_Cylindrical_Auxiliary_Sphere"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
