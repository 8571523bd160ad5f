// Equidistant_Cylindrical_Auxiliary_Sphere (code 43102): Equidistant_Cylindrical on the
// auxiliary sphere that slot 12 picks (auxiliary_sphere.h).
#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
// A missing false origin is treated more leniently than the other three parameters, which are
// required: the meridian, the standard parallel and the sphere type.
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    require(parm::kStandardParallel1), require(parm::kAuxiliarySphereType)};
// The base projection scales x by the cosine of its standard parallel, so the last value is 3
// here, where the Eckert_IV variant passes kNoLatitude.
constexpr qv::prj::auxs::variant kVariant{qv_prj_equidistant_cylindrical_vector, 0, 3};
}  // namespace

extern "C" const qv_prj_vector qv_prj_equidistant_cylindrical_auxs_vector = {
    .code = 43102,
    .reserved = 0,
    QV_MAKER_IDENTITY("Equidistant_Cylindrical_Auxiliary_Sphere"),
    .fwd = qv::prj::auxs::fwd<kVariant>,
    .inv = qv::prj::auxs::inv<kVariant>,
    .constants = qv::prj::auxs::constants<kVariant>,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
