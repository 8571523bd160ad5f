// Vertical_Offset_and_Slope (code 129657): vertical transformation by a height offset with an
// inclined plane; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kVerticalOffset, kLongitudeOfEvaluation, kLatitudeOfEvaluation,
                                   kInclinationNorth, kInclinationEast};
}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_vtm_vector qv_vtm_vertical_offset_slope_vector = {
    .code = 129657,
    .coordsys_type = 1,
    QV_MAKER_IDENTITY("Vertical_Offset_and_Slope"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
