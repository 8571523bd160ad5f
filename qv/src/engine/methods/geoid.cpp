// GEOID (code 129665): vertical transformation by GEOID height grids; the method's vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/vertical_internal.h"

namespace {
using namespace qv::parm;
// The dataset is the sole parameter, so valid reports a transformation that does not name one.
constexpr int32_t kParameters[] = {kDataset};
}  // namespace

// Both directions wrap the same qv_vtm_std_transform, so a change there reaches fwd and inv alike.
// load and usable are both instantiated with kGeoid and have to stay in step, or the check would
// concern another kind of data than the load.
extern "C" const qv_vtm_vector qv_vtm_geoid_vector = {.code = 129665,
                                                      .coordsys_type = 1,
                                                      QV_MAKER_IDENTITY("GEOID"),
                                                      .fwd = qv::vtm::fwd<qv_vtm_std_transform>,
                                                      .inv = qv::vtm::inv<qv_vtm_std_transform>,
                                                      .load = qv::vtm::load<qv::vtm::kGeoid, 2>,
                                                      .unload = qv::vtm::unload,
                                                      .dflts = qv::mth::dflts<kParameters>,
                                                      .valid = qv::mth::valid<kParameters>,
                                                      .usable = qv::vtm::usable<qv::vtm::kGeoid>};
