// Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere (code 43133): Lambert_Azimuthal_Equal_Area on the
// auxiliary sphere that slot 12 picks (auxiliary_sphere.h).
#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
// Holds no formulas of its own: one variant ties the base projection's vector to a dedicated
// authalic forward, and the exported vector instantiates the shared auxiliary-sphere templates
// with it. The checks require the central meridian and sphere type, and only warn about the other
// three.
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    require(parm::kAuxiliarySphereType), warn(parm::kLatitudeOfOrigin)};
// The forward given here turns the latitude into the authalic one with the e2 and coefficients it
// is passed, then projects with the sphere's constants, reusing the conversion's sine and cosine
// instead of recomputing them from beta.
constexpr qv::prj::auxs::variant kVariant{qv_prj_lambert_azimuthal_eqarea_vector, 3, 6,
                                          qv::prj::auxs::lambert_azimuthal_authalic_forward};
}  // namespace

// Forward, inverse and constants must share one kVariant, since both transforms read the block
// that the constants function fills.
extern "C" const qv_prj_vector qv_prj_lambert_azimuthal_eqarea_auxs_vector = {
    .code = 43133,
    .reserved = 0,
    QV_MAKER_IDENTITY("Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere"),
    .fwd = qv::prj::auxs::fwd<kVariant>,
    .inv = qv::prj::auxs::inv<kVariant>,
    .constants = qv::prj::auxs::constants<kVariant>,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
