// Synonyms of angular units, sorted by synonym, then authority (name rule).
#include "qv_synonym.h"

namespace {
const qv_synonym_entry kRows[] = {
    {"Decimal_Degree", "Degree", nullptr, 0},
    {"Decimal Degree", "Degree", "Oracle", 0},
};
}  // namespace

extern "C" const qv_synonym_table qv_obj_angunit_synonym_tbl = {
    kRows, static_cast<int32_t>(sizeof kRows / sizeof kRows[0])};
