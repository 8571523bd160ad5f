// Vertical_Offset (code 129616): vertical transformation by a constant height offset; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kVerticalOffset};
}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_vtm_vector qv_vtm_vertical_offset_vector = {
    .code = 129616,
    .coordsys_type = 0,
    QV_MAKER_IDENTITY("Vertical_Offset"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
