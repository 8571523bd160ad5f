// Stereographic_Auxiliary_Sphere (code 43126): Stereographic on the
// auxiliary sphere that slot 12 picks (auxiliary_sphere.h).
#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
// Runs Stereographic through the shared auxiliary-sphere templates; fwd, inv and constants are all
// instantiated from the one kVariant, so they agree on the projection they wrap. A latitude of
// origin only warns, but the sphere type is required.
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting),
                                       warn(parm::kFalseNorthing),
                                       warn(parm::kScaleFactor),
                                       require(parm::kCentralMeridian),
                                       require(parm::kAuxiliarySphereType),
                                       warn(parm::kLatitudeOfOrigin)};
// The last member is a forward only: it converts to authalic latitude, then uses the polar formula
// when the origin is a pole and the oblique one otherwise.
constexpr qv::prj::auxs::variant kVariant{qv_prj_stereographic_vector, 3, 6,
                                          qv::prj::auxs::stereographic_authalic_forward};
}  // namespace

extern "C" const qv_prj_vector qv_prj_stereographic_auxs_vector = {
    .code = 43126,
    .reserved = 0,
    QV_MAKER_IDENTITY("Stereographic_Auxiliary_Sphere"),
    .fwd = qv::prj::auxs::fwd<kVariant>,
    .inv = qv::prj::auxs::inv<kVariant>,
    .constants = qv::prj::auxs::constants<kVariant>,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
