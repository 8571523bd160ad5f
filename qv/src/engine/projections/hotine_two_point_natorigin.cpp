// Hotine_Oblique_Mercator_Two_Point_Natural_Origin (code 43025): the oblique Mercator of a central
// line through two points, u measured from the natural origin.
#include "qv/src/engine/projections/hotine_oblique_mercator.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
namespace hotine = prj::hotine;
// Builds the forward and inverse of code 43025 by instantiating the shared Hotine templates over
// the two-point core. The forward runs the core first, then turns its skew (v, u) into (x, y); the
// inverse turns back first and calls the core last.
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting),
                                       warn(parm::kFalseNorthing),
                                       warn(parm::kScaleFactor),
                                       require(parm::kLongitudeOf1stPoint),
                                       require(parm::kLongitudeOf2ndPoint),
                                       require(parm::kLatitudeOf1stPoint),
                                       require(parm::kLatitudeOf2ndPoint),
                                       require(parm::kLatitudeOfCenter)};

// Serves as the templates' Constants argument and as the vector's constants entry, so both fill
// the block alike.
int qv_prj_hotine_two_point_natorigin_constants(qv_constants *constants,
                                                const qv_spheroid_pair *pair, const double *parms) {
  return qv_prj_hotine_two_point_constants(constants, pair, parms);
}

// uc is 0 here, so u is turned as the core gives it: with sin 1 and cos 0, v = 2 and u = 5 become
// x = 5, y = -2.
constexpr auto qv_prj_hotine_two_point_natorigin_fwd =
    hotine::variant_fwd<qv_prj_hotine_two_point_natorigin_constants, qv_prj_hotine_two_point_fwd,
                        hotine::by_azimuth, hotine::origin::natural>;
// Must keep the forward's angle and origin arguments: with origin::centre only here, u would reach
// the core shifted by d[kUc].
constexpr auto qv_prj_hotine_two_point_natorigin_inv =
    hotine::variant_inv<qv_prj_hotine_two_point_natorigin_constants, qv_prj_hotine_two_point_inv,
                        hotine::by_azimuth, hotine::origin::natural>;

}  // namespace

extern "C" const qv_prj_vector qv_prj_hotine_two_point_natorigin_vector = {
    .code = 43025,
    .reserved = 0,
    QV_MAKER_IDENTITY("Hotine_Oblique_Mercator_Two_Point_Natural_Origin"),
    .fwd = qv_prj_hotine_two_point_natorigin_fwd,
    .inv = qv_prj_hotine_two_point_natorigin_inv,
    .constants = qv_prj_hotine_two_point_natorigin_constants,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
