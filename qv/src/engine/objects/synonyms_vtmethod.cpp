// Synonyms of vertical methods, sorted by synonym, then authority (name rule).
#include "qv_synonym.h"

namespace {
const qv_synonym_entry kRows[] = {
    {"EGM84_bl", "EGM84", nullptr, 0},
};
}  // namespace

extern "C" const qv_synonym_table qv_obj_vtmethod_synonym_tbl = {
    kRows, static_cast<int32_t>(sizeof kRows / sizeof kRows[0])};
