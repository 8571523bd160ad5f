// NADCON (code 9613): the NADCON latitude and longitude shift grids; the method's vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/nadcon_internal.h"

namespace {
using namespace qv::parm;
// Binds the shared grid-pair routines to the "nadcon" directory of the data home and exposes them
// as the method vector for code 9613. The shift both ways and the unload work from the loaded
// handle alone, so the vector points straight at the shared routines; loading and the usability
// check must know the directory and get thin wrappers here.
constexpr int32_t kParameters[] = {kDataset};

int load(qv_constants *constants, const char *dataset, int in_memory, const qv_gcs_extent *extent) {
  return qv::nh::load(constants, dataset, in_memory, extent, "nadcon");
}
// Files are matched ignoring case here; loading always ignores case.
int usable(qv_parameter_slots parameters) { return qv::nh::usable(parameters, "nadcon", 1); }
}  // namespace

// Designated initializers have to follow the order in which qv_mth_vector declares its fields.
extern "C" const qv_mth_vector qv_mth_nadcon_vector = {.code = 9613,
                                                       .reserved = 0,
                                                       QV_EPSG_IDENTITY("NADCON"),
                                                       .fwd = qv::nh::fwd,
                                                       .inv = qv::nh::inv,
                                                       .load = load,
                                                       .unload = qv::nh::unload,
                                                       .dflts = qv::mth::dflts<kParameters>,
                                                       .valid = qv::mth::valid<kParameters>,
                                                       .usable = usable};
