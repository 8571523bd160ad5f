// EGM96 (code 129661): vertical transformation by the EGM96 geoid grid, bilinear; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/vertical_internal.h"

namespace {
using namespace qv::parm;
// One list feeds both dflts and valid below, so the defaults and the validity check cover the same
// parameter.
constexpr int32_t kParameters[] = {kDataset};
}  // namespace

// Binds the EGM96 grid to the qv_vtm_std_transform step, which serves both directions through the
// fwd and inv wrappers. The load and usable entries name the same kEgm96, so a change of grid has
// to be made in both.
extern "C" const qv_vtm_vector qv_vtm_egm96_vector = {.code = 129661,
                                                      .coordsys_type = 1,
                                                      QV_MAKER_IDENTITY("EGM96"),
                                                      .fwd = qv::vtm::fwd<qv_vtm_std_transform>,
                                                      .inv = qv::vtm::inv<qv_vtm_std_transform>,
                                                      .load = qv::vtm::load<qv::vtm::kEgm96, 2>,
                                                      .unload = qv::vtm::unload,
                                                      .dflts = qv::mth::dflts<kParameters>,
                                                      .valid = qv::mth::valid<kParameters>,
                                                      .usable = qv::vtm::usable<qv::vtm::kEgm96>};
