// Van_der_Grinten_I_Auxiliary_Sphere (code 43129): Van_der_Grinten_I on the
// auxiliary sphere that slot 12 picks (auxiliary_sphere.h).
#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
// Adapts the plain projection's vector to the auxiliary sphere: one constant names that vector,
// and the shared templates take it as their argument, so no projection formulas are repeated here.
constexpr qv::prj::auxs::variant kVariant{qv_prj_van_der_grinten_i_vector, 0, qv::prj::auxs::kNoLatitude};
}  // namespace

// Both directions and the constants routine must take the same kVariant; unlike the plain
// projection, whose constants entry is null, this one supplies a routine.
extern "C" const qv_prj_vector qv_prj_van_der_grinten_i_auxs_vector = {
    .code = 43129,
    .reserved = 0,
    QV_MAKER_IDENTITY("Van_der_Grinten_I_Auxiliary_Sphere"),
    .fwd = qv::prj::auxs::fwd<kVariant>,
    .inv = qv::prj::auxs::inv<kVariant>,
    .constants = qv::prj::auxs::constants<kVariant>,
    .valid = qv::prj::valid<qv::prj::kMeridianOnAuxiliarySphere>,
    .comp = nullptr,
    .parm = nullptr};
