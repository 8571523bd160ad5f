// Rectified_Skew_Orthomorphic_Natural_Origin (code 43053): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting),         warn(parm::kFalseNorthing),       warn(parm::kScaleFactor),
    require(parm::kLongitudeOfCenter), require(parm::kLatitudeOfCenter), require(parm::kAzimuth),
    require(parm::kXYPlaneRotation)};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_rso_natorigin_vector = {
    .code = 43053,
    .reserved = 0,
    QV_MAKER_IDENTITY("Rectified_Skew_Orthomorphic_Natural_Origin"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
