// The compiled-in tables of the built-in database (generated into
// tables/ by tools/gen_builtin_tables.py) and the routines its files share.
#ifndef QV_DB_BUILTIN_TABLES_H
#define QV_DB_BUILTIN_TABLES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Copies a text into a record field, cut to the field and terminated.
template <size_t N>
void copy_text(char (&dst)[N], const char *src) {
  const size_t n = src ? strnlen(src, N - 1) : 0;
  std::memcpy(dst, src ? src : "", n);
  dst[n] = 0;
}

// First index in [0, count) at which less(index) turns false: the
// bisection of every table sorted at generation time.
template <class Less>
int32_t lower_bound(int32_t count, Less less) {
  int32_t low = 0, high = count;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (less(mid))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// The master row of a single type bit, or NULL.
const qv_db_builtin_obj *kind_tables(uint32_t type);

// A data table's row indices ordered by name under the name rule (then by
// row), generated with the table so that a lookup by name bisects.
struct name_order {
  const qv_db_builtin_data_tbl *table;
  const int32_t *rows;  // table->count indices
};
// Every generated table's order, NULL-terminated.
extern const name_order *const kNameOrders[];

}  // namespace qv::builtin

#endif
