// VTGridFile (code 129600): vertical transformation by vertical grid files; the method's vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/vertical_internal.h"

namespace {
using namespace qv::parm;
// Binds the shared grid transform to this method's code, for both directions. That transform takes
// its grid from the constants attached to the transformation object and returns 0 when there are
// none, so loading must come before any point is transformed. Points outside the grid keep their
// heights and are not counted.
constexpr int32_t kParameters[] = {kInterpolationType, kDataset};
}  // namespace

// The same kVtgridfile tag parameterizes load and usable, so the two must be changed together.
extern "C" const qv_vtm_vector qv_vtm_vtgridfile_vector = {.code = 129600,
                                                           .coordsys_type = 1,
                                                           QV_MAKER_IDENTITY("VTGridFile"),
                                                           .fwd = qv::vtm::fwd<qv_vtm_std_transform>,
                                                           .inv = qv::vtm::inv<qv_vtm_std_transform>,
                                                           .load = qv::vtm::load<qv::vtm::kVtgridfile, 2>,
                                                           .unload = qv::vtm::unload,
                                                           .dflts = qv::mth::dflts<kParameters>,
                                                           .valid = qv::mth::valid<kParameters>,
                                                           .usable = qv::vtm::usable<qv::vtm::kVtgridfile>};
