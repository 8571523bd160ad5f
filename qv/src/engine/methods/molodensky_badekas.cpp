// Molodensky_Badekas (code 9636): the seven-parameter transformation about a rotation origin; the
// method's vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kXAxisTranslation,
                                   kYAxisTranslation,
                                   kZAxisTranslation,
                                   kXAxisRotation,
                                   kYAxisRotation,
                                   kZAxisRotation,
                                   kXCoordinateOfRotationOrigin,
                                   kYCoordinateOfRotationOrigin,
                                   kZCoordinateOfRotationOrigin,
                                   kScaleDifference};
}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_molodensky_badekas_vector = {
    .code = 9636,
    .reserved = 0,
    QV_EPSG_IDENTITY("Molodensky_Badekas"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
