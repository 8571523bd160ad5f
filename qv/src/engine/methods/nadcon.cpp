// NADCON (code 9613): the NADCON latitude and longitude shift grids; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kDataset};
}  // namespace

// fwd, inv, load, unload and usable come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_nadcon_vector = {.code = 9613,
                                                       .reserved = 0,
                                                       QV_EPSG_IDENTITY("NADCON"),
                                                       .fwd = nullptr,
                                                       .inv = nullptr,
                                                       .load = nullptr,
                                                       .unload = nullptr,
                                                       .dflts = qv::mth::dflts<kParameters>,
                                                       .valid = qv::mth::valid<kParameters>,
                                                       .usable = nullptr};
