// New_Zealand_Map_Grid (code 43040): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfOrigin),
                                       warn(parm::kLatitudeOfOrigin)};
}  // namespace

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_new_zealand_map_grid_vector = {
    .code = 43040,
    .reserved = 0,
    QV_MAKER_IDENTITY("New_Zealand_Map_Grid"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
