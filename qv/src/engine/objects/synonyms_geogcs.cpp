// Synonyms of geographic coordinate systems, sorted by synonym, then authority (name rule).
#include "qv_synonym.h"

namespace {
const qv_synonym_entry kRows[] = {
    {"GCS_Carthage_Degree", "GCS_Carthage", nullptr, 1},
};
}  // namespace

extern "C" const qv_synonym_table qv_obj_geogcs_synonym_tbl = {
    kRows, static_cast<int32_t>(sizeof kRows / sizeof kRows[0])};
