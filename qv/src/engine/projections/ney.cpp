// Ney_Modified_Conic (code 43062): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
// Only these slots (and the standard parallels, in either order) matter.
constexpr int kCompared[] = {0, 1, 5, 2, 6};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_ney_vector = {
    .code = 43062,
    .reserved = 0,
    QV_MAKER_IDENTITY("Ney_Modified_Conic"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid_with_a_standard_parallel<qv::prj::kMeridianAndOrigin>,
    .comp = qv::prj::compare_slots_and_parallels<kCompared>,
    .parm = nullptr};
