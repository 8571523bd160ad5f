// EGM84 (code 129861): vertical transformation by the EGM84 geoid grid, bilinear; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kDataset};
}  // namespace

// fwd, inv, load, unload and usable come with the method's algorithm.
extern "C" const qv_vtm_vector qv_vtm_egm84_vector = {.code = 129861,
                                                      .coordsys_type = 1,
                                                      QV_MAKER_IDENTITY("EGM84"),
                                                      .fwd = nullptr,
                                                      .inv = nullptr,
                                                      .load = nullptr,
                                                      .unload = nullptr,
                                                      .dflts = qv::mth::dflts<kParameters>,
                                                      .valid = qv::mth::valid<kParameters>,
                                                      .usable = nullptr};
