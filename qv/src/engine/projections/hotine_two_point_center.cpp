// Hotine_Oblique_Mercator_Two_Point_Center (code 43035): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
// Pairs code 43035 and its identity with a validator instantiated from kChecks, in a constant
// record with C linkage. The list is a template argument, so it must stay a constexpr object with
// static storage. The scale factor and false origin are listed with warn, both points' coordinates
// and the centre's latitude with require.
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting),
                                       warn(parm::kFalseNorthing),
                                       warn(parm::kScaleFactor),
                                       require(parm::kLongitudeOf1stPoint),
                                       require(parm::kLongitudeOf2ndPoint),
                                       require(parm::kLatitudeOf1stPoint),
                                       require(parm::kLatitudeOf2ndPoint),
                                       require(parm::kLatitudeOfCenter)};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_hotine_two_point_center_vector = {
    .code = 43035,
    .reserved = 0,
    QV_MAKER_IDENTITY("Hotine_Oblique_Mercator_Two_Point_Center"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
