// VERTCON (code 129658): vertical transformation by VERTCON height shift grids; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/vertical_internal.h"

namespace {
using namespace qv::parm;
// Connects the VERTCON method to the shared vertical grid routines. The dataset is its only
// parameter, and defaults and validation are both built from this one list, so they cannot
// disagree about it.
constexpr int32_t kParameters[] = {kDataset};
}  // namespace

// Both directions wrap the same standard transform. load and usable must name the same grid kind,
// so that the check matches what was loaded.
extern "C" const qv_vtm_vector qv_vtm_vertcon_vector = {.code = 129658,
                                                        .coordsys_type = 1,
                                                        QV_MAKER_IDENTITY("VERTCON"),
                                                        .fwd = qv::vtm::fwd<qv_vtm_std_transform>,
                                                        .inv = qv::vtm::inv<qv_vtm_std_transform>,
                                                        .load = qv::vtm::load<qv::vtm::kVertcon, 2>,
                                                        .unload = qv::vtm::unload,
                                                        .dflts = qv::mth::dflts<kParameters>,
                                                        .valid = qv::mth::valid<kParameters>,
                                                        .usable = qv::vtm::usable<qv::vtm::kVertcon>};
