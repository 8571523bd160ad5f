// Gnomonic (code 43047): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter)};
}  // namespace

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_gnomonic_vector = {.code = 43047,
                                                         .reserved = 0,
                                                         QV_MAKER_IDENTITY("Gnomonic"),
                                                         .fwd = nullptr,
                                                         .inv = nullptr,
                                                         .constants = nullptr,
                                                         .valid = qv::prj::valid<kChecks>,
                                                         .comp = nullptr,
                                                         .parm = nullptr};
