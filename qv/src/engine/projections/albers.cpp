// Albers (code 43007): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
// Only these slots (and the standard parallels, in either order) matter.
constexpr int kCompared[] = {0, 1, 2, 6};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_albers_vector = {
    .code = 43007,
    .reserved = 0,
    QV_MAKER_IDENTITY("Albers"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid_with_a_standard_parallel<qv::prj::kMeridianAndOrigin>,
    .comp = qv::prj::compare_slots_and_parallels<kCompared>,
    .parm = nullptr};
