// VTGridFile (code 129600): vertical transformation by vertical grid files; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kInterpolationType, kDataset};
}  // namespace

// fwd, inv, load, unload and usable come with the method's algorithm.
extern "C" const qv_vtm_vector qv_vtm_vtgridfile_vector = {.code = 129600,
                                                           .coordsys_type = 1,
                                                           QV_MAKER_IDENTITY("VTGridFile"),
                                                           .fwd = nullptr,
                                                           .inv = nullptr,
                                                           .load = nullptr,
                                                           .unload = nullptr,
                                                           .dflts = qv::mth::dflts<kParameters>,
                                                           .valid = qv::mth::valid<kParameters>,
                                                           .usable = nullptr};
