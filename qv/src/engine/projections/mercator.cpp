// Mercator (code 43004): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
// Only these slots matter; the others are not used by the projection.
constexpr int kCompared[] = {0, 1, 2, 3};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_mercator_vector = {
    .code = 43004,
    .reserved = 0,
    QV_MAKER_IDENTITY("Mercator"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = qv::prj::compare_slots<kCompared>,
    .parm = nullptr};
