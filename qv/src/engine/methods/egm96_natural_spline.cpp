// EGM96_Natural_Spline (code 129761): vertical transformation by the EGM96 geoid grid, smooth step;
// the method's vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/vertical_internal.h"

namespace {
using namespace qv::parm;
// The dataset is the sole parameter here; the interpolation is fixed by the vector and cannot be
// chosen through a parameter.
constexpr int32_t kParameters[] = {kDataset};
}  // namespace

// Uses the same grid, parameter list and unload as the EGM96 vector, but runs
// qv_vtm_egm96_transform and instantiates load with 12 where that one has 2. The transform and the
// load argument differ together, so replacing one means checking the other.
extern "C" const qv_vtm_vector qv_vtm_egm96_ns_vector = {.code = 129761,
                                                         .coordsys_type = 1,
                                                         QV_MAKER_IDENTITY("EGM96_Natural_Spline"),
                                                         .fwd = qv::vtm::fwd<qv_vtm_egm96_transform>,
                                                         .inv = qv::vtm::inv<qv_vtm_egm96_transform>,
                                                         .load = qv::vtm::load<qv::vtm::kEgm96, 12>,
                                                         .unload = qv::vtm::unload,
                                                         .dflts = qv::mth::dflts<kParameters>,
                                                         .valid = qv::mth::valid<kParameters>,
                                                         .usable = qv::vtm::usable<qv::vtm::kEgm96>};
