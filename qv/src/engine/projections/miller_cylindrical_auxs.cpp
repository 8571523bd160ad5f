// Miller_Cylindrical_Auxiliary_Sphere (code 43103): Miller_Cylindrical on the
// auxiliary sphere that slot 12 picks (auxiliary_sphere.h).
#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
// Miller_Cylindrical takes only the central meridian from the parameter array and no parallel,
// hence kNoLatitude where Mercator's variant gives a slot.
constexpr qv::prj::auxs::variant kVariant{qv_prj_miller_cylindrical_vector, 0, qv::prj::auxs::kNoLatitude};
}  // namespace

// Unlike the plain Miller vector this one has a constants routine; it shares kVariant with both
// directions.
extern "C" const qv_prj_vector qv_prj_miller_cylindrical_auxs_vector = {
    .code = 43103,
    .reserved = 0,
    QV_MAKER_IDENTITY("Miller_Cylindrical_Auxiliary_Sphere"),
    .fwd = qv::prj::auxs::fwd<kVariant>,
    .inv = qv::prj::auxs::inv<kVariant>,
    .constants = qv::prj::auxs::constants<kVariant>,
    .valid = qv::prj::valid<qv::prj::kMeridianOnAuxiliarySphere>,
    .comp = nullptr,
    .parm = nullptr};
