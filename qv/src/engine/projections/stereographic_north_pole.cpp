// Stereographic_North_Pole (code 43050): the north polar stereographic,
// true to scale on the standard parallel.
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/stereographic_pole.h"

namespace {
namespace st = qv::prj::stereographic;
// Instantiates the shared pole templates for hemisphere +1, so the plane is centred on +pi/2 and
// the central meridian runs towards negative y. On a sphere, phi1 = 60 degrees gives D0 = a (1 +
// cos 30) = 1.866a.
constexpr auto qv_prj_stereographic_np_constants = st::pole_constants<1>;
constexpr auto qv_prj_stereographic_np_fwd = st::pole_points<1, true>;
constexpr auto qv_prj_stereographic_np_inv = st::pole_points<1, false>;
}  // namespace

// Its constants and both directions must name the same hemisphere, since D0 depends on it.
extern "C" const qv_prj_vector qv_prj_stereographic_north_pole_vector = {
    .code = 43050,
    .reserved = 0,
    QV_MAKER_IDENTITY("Stereographic_North_Pole"),
    .fwd = qv_prj_stereographic_np_fwd,
    .inv = qv_prj_stereographic_np_inv,
    .constants = qv_prj_stereographic_np_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
