// Eckert_IV_Auxiliary_Sphere (code 43112): Eckert_IV on the
// auxiliary sphere that slot 12 picks (auxiliary_sphere.h).
#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
// The base is the plain Eckert_IV vector, whose own formulas take no standard parallel.
constexpr qv::prj::auxs::variant kVariant{qv_prj_eckert_iv_vector, 0, qv::prj::auxs::kNoLatitude};
}  // namespace

// Unlike the plain vector, this one has a constants function; it, fwd and inv take the same
// kVariant, so they agree on the base.
extern "C" const qv_prj_vector qv_prj_eckert_iv_auxs_vector = {
    .code = 43112,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_IV_Auxiliary_Sphere"),
    .fwd = qv::prj::auxs::fwd<kVariant>,
    .inv = qv::prj::auxs::inv<kVariant>,
    .constants = qv::prj::auxs::constants<kVariant>,
    .valid = qv::prj::valid<qv::prj::kMeridianOnAuxiliarySphere>,
    .comp = nullptr,
    .parm = nullptr};
