// Mercator_Auxiliary_Sphere (code 43104): Mercator on the
// auxiliary sphere that slot 12 picks (auxiliary_sphere.h).
#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), warn(parm::kAuxiliarySphereType),
    require(parm::kCentralMeridian), require(parm::kStandardParallel1)};
// Only these slots matter; the others are not used by the projection.
constexpr int kCompared[] = {0, 1, 2, 3, 12};
constexpr qv::prj::auxs::variant kVariant{qv_prj_mercator_vector, 2, 3};
}  // namespace

extern "C" const qv_prj_vector qv_prj_mercator_auxs_vector = {
    .code = 43104,
    .reserved = 0,
    QV_MAKER_IDENTITY("Mercator_Auxiliary_Sphere"),
    .fwd = qv::prj::auxs::fwd<kVariant>,
    .inv = qv::prj::auxs::inv<kVariant>,
    .constants = qv::prj::auxs::constants<kVariant>,
    .valid = qv::prj::valid<kChecks>,
    .comp = qv::prj::compare_slots<kCompared>,
    .parm = nullptr};
