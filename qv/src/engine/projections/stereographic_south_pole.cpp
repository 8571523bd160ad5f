// Stereographic_South_Pole (code 43051): the south polar stereographic,
// true to scale on the standard parallel.
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/stereographic_pole.h"

namespace {
namespace st = qv::prj::stereographic;
// Instantiates the shared pole templates for hemisphere -1, so the central meridian runs towards
// positive y. The sign of phi1 matters: on a sphere, -60 degrees gives D0 = 1.866a, but +60 gives
// a (1 + cos 150) = 0.134a.
constexpr auto qv_prj_stereographic_sp_constants = st::pole_constants<-1>;
constexpr auto qv_prj_stereographic_sp_fwd = st::pole_points<-1, true>;
constexpr auto qv_prj_stereographic_sp_inv = st::pole_points<-1, false>;
}  // namespace

// Constants and points share one hemisphere argument, which keeps D0 and the pole sign consistent.
extern "C" const qv_prj_vector qv_prj_stereographic_south_pole_vector = {
    .code = 43051,
    .reserved = 0,
    QV_MAKER_IDENTITY("Stereographic_South_Pole"),
    .fwd = qv_prj_stereographic_sp_fwd,
    .inv = qv_prj_stereographic_sp_inv,
    .constants = qv_prj_stereographic_sp_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
