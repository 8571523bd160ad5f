// Rectified_Skew_Orthomorphic_Natural_Origin (code 43053): the azimuth form's oblique Mercator
// turned by XY_Plane_Rotation (gamma0 for +-720 degrees), u measured from the natural origin.
#include "qv/src/engine/projections/hotine_oblique_mercator.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
namespace hotine = prj::hotine;
// Puts a projection vector together from the azimuth-form Hotine routines: a thin constants
// function, two templates that pair it with that form's forward and inverse, and a table exposing
// all three. A false origin or scale factor only warns, while the centre, azimuth and plane
// rotation are required.
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting),         warn(parm::kFalseNorthing),       warn(parm::kScaleFactor),
    require(parm::kLongitudeOfCenter), require(parm::kLatitudeOfCenter), require(parm::kAzimuth),
    require(parm::kXYPlaneRotation)};

// Returns the azimuth form's result unchanged, so the block keeps that form's layout.
int qv_prj_rso_natorigin_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                   const double *parms) {
  return qv_prj_hotine_azimuth_constants(constants, pair, parms);
}

// The inverse must take the same rotation and origin arguments as this forward, or the two would
// stop undoing each other.
constexpr auto qv_prj_rso_natorigin_fwd =
    hotine::variant_fwd<qv_prj_rso_natorigin_constants, qv_prj_hotine_azimuth_fwd,
                        hotine::by_plane_rotation, hotine::origin::natural>;
constexpr auto qv_prj_rso_natorigin_inv =
    hotine::variant_inv<qv_prj_rso_natorigin_constants, qv_prj_hotine_azimuth_inv,
                        hotine::by_plane_rotation, hotine::origin::natural>;

}  // namespace

extern "C" const qv_prj_vector qv_prj_rso_natorigin_vector = {
    .code = 43053,
    .reserved = 0,
    QV_MAKER_IDENTITY("Rectified_Skew_Orthomorphic_Natural_Origin"),
    .fwd = qv_prj_rso_natorigin_fwd,
    .inv = qv_prj_rso_natorigin_inv,
    .constants = qv_prj_rso_natorigin_constants,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
