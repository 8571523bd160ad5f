// The compiled-in tables of the built-in database (generated into
// tables/ by tools/gen_builtin_tables.py) and the routines its files share.
#ifndef QV_DB_BUILTIN_TABLES_H
#define QV_DB_BUILTIN_TABLES_H

#include <cstddef>
#include <cstdint>

#include "qv_db_builtin.h"

extern "C" {

extern const qv_db_builtin_obj qv_db_builtin_obj_data[];
extern const qv_db_builtin_deftbl qv_deftbl_list[];
extern const qv_db_builtin_mda_tbl qv_mda_tbl_list[];
extern const qv_db_builtin_area_tbl qv_db_builtin_areas;
extern const qv_db_builtin_desc_tbl qv_db_builtin_descriptions;
extern const qv_db_builtin_areainfo_tbl qv_db_builtin_areainfo;

// Macro name to code: types receives the kind bit of the first table that
// has the name (untouched for a number); 0 when unknown.
int32_t qv_db_builtin_defstring_to_int(const char *text, uint32_t *types);
// The macro name of a code (NULL when none); deprecated names never come back.
const char *qv_db_builtin_int_to_defstring(uint32_t type, int32_t code);

}  // extern "C"

namespace qv::builtin {

inline constexpr double kPi = 3.14159265358979323846;

template <class Row, size_t N>
constexpr int32_t count_of(const Row (&)[N]) {
  return static_cast<int32_t>(N);
}

// The master row of a single type bit, or NULL.
const qv_db_builtin_obj *kind_tables(uint32_t type);

}  // namespace qv::builtin

#endif
