// Macro names of the built-in codes and the areas of use of its objects.
#include <cstring>

#include "qv/src/dbinternal/db_builtin/builtin_tables.h"
#include "qv_authority.h"
#include "qv_object.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

using qv::builtin::copy_text;
using qv::builtin::lower_bound;

// An area of use whose accuracy nobody gave.
constexpr double kUnknownAccuracy = 999.0;
// The bound itself still counts as an EPSG code: area 99999 gets the EPSG authority, area 100000
// the maker's.
constexpr int32_t kLastEpsgArea = 99999;

// The rows must be sorted by the same qv_strcmp_i order that is used here. The bisection only
// yields the first name not below the wanted one, which can be a different name or the index
// count, so both are ruled out before a row is returned. An empty table gives nullptr without
// reading a row.
const qv_db_builtin_defstring_row *bisect(const qv_db_builtin_defstring_row *rows, int32_t count,
                                          const char *name) {
  const int32_t i =
      lower_bound(count, [&](int32_t m) { return qv_strcmp_i(rows[m].name, name) < 0; });
  return i < count && qv_strcmp_i(rows[i].name, name) == 0 ? &rows[i] : nullptr;
}

// The list ends at the entry of type 0. The whole value is compared, not single bits, so a
// combined type has to be split by the caller.
const qv_db_builtin_deftbl *first_list_row(uint32_t type) {
  for (const qv_db_builtin_deftbl *d = qv_deftbl_list; d->type != 0; ++d)
    if (d->type == type) return d;
  return nullptr;
}

// The rows are in name order, so a code can only be found by a scan. Where several names share a
// code, the first in name order wins.
const char *macro_of(uint32_t type, int32_t code) {
  const qv_db_builtin_deftbl *d = first_list_row(type);
  if (!d) return nullptr;
  for (int32_t i = 0; i < d->table.count; ++i)
    if (d->table.rows[i].code == code) return d->table.rows[i].name;
  return nullptr;
}

// Relies on the area rows being in ascending order of code.
const qv_db_builtin_area_row *area_of(int32_t code) {
  const qv_db_builtin_area_tbl &t = qv_db_builtin_areas;
  const int32_t i = lower_bound(t.count, [&](int32_t m) { return t.rows[m].code < code; });
  return i < t.count && t.rows[i].code == code ? &t.rows[i] : nullptr;
}

const qv_db_builtin_metadata_tbl *metadata_table(uint32_t type) {
  for (const qv_db_builtin_mda_tbl *m = qv_mda_tbl_list; m->type != 0; ++m)
    if (m->type == type) return &m->table;
  return nullptr;
}

// The record of an area of use; the EPSG areas carry the EPSG authority,
// the library's own (above the EPSG codes) the maker's.
void fill_area(qv_database_rec *rec, const qv_db_builtin_area_row &area, uint32_t type,
               int32_t code, double accuracy) {
  copy_text(rec->name, area.name);
  auto &m = rec->data.metadata;
  m.code = code;
  m.type = type;
  m.area = area.code;
  m.extent[0] = area.west;
  m.extent[1] = area.south;
  m.extent[2] = area.east;
  m.extent[3] = area.north;
  m.extent[4] = 0.0;
  // The factor from degrees to radians, about 0.0174533.
  m.extent[5] = qv::builtin::kPi / 180.0;
  m.accuracy = accuracy;
  // For an area code of zero or below, authority and version keep what the record held before.
  if (area.code > 0) {
    const bool maker = area.code > kLastEpsgArea;
    copy_text(rec->authority, maker ? QV_MAKER_AUTHORITY : "EPSG");
    copy_text(rec->version, maker ? QV_MAKER_AUTHORITY_VERSION : QV_EPSG_DEFAULT_VERSION);
  }
  rec->status = QV_STATUS_CODE;
}

// The object's row holds just the code of its area, so the area is a second lookup. If that fails,
// the record is left untouched.
int fill_object_area(qv_database_rec *rec, uint32_t type, const qv_db_builtin_metadata_row &row) {
  const qv_db_builtin_area_row *area = area_of(row.area);
  if (!area) return -1;
  fill_area(rec, *area, type, row.code, row.accuracy);
  return 0;
}

}  // namespace

extern "C" {

int32_t qv_db_builtin_defstring_to_int(const char *text, uint32_t *types) {
  if (!text) {
    if (types) *types = 0;
    return 0;
  }
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  if (*text == 0) {
    if (types) *types = 0;
    return 0;
  }
  // A leading digit decides for a number. A sign does not, so "-5" goes on to the name search.
  if (*text >= '0' && *text <= '9') return qv_atoi(text);
  for (const qv_db_builtin_deftbl *d = qv_deftbl_list; d->type != 0; ++d) {
    if (qv_strncmp_ci1(d->prefix, text) != 0) continue;
    const qv_db_builtin_defstring_row *hit = bisect(d->table.rows, d->table.count, text);
    // Deprecated names are tried before the next table, so a deprecated name in an earlier table
    // wins over a current one in a later table.
    if (!hit) hit = bisect(d->table.deprecated, d->table.deprecated_count, text);
    if (hit) {
      if (types) *types = d->type;
      return hit->code;
    }
  }
  if (types) *types = 0;
  return 0;
}

const char *qv_db_builtin_int_to_defstring(uint32_t type, int32_t code) {
  if (code <= 0) return nullptr;
  // macro_of matches a type exactly, so the combined types are tried part by part. A code present
  // in both parts gets the name from the first.
  if (type == QV_TYPE_COORDSYS) {
    const char *name = macro_of(QV_TYPE_GEOGCS, code);
    return name ? name : macro_of(QV_TYPE_PROJCS, code);
  }
  if (type == QV_TYPE_HVDATUM) {
    const char *name = macro_of(QV_TYPE_DATUM, code);
    return name ? name : macro_of(QV_TYPE_VDATUM, code);
  }
  return macro_of(type, code);
}

int qv_db_builtin_defstring_from_name(qv_database_rec *rec, const char *text) {
  if (!rec || !text) return -1;
  // Must start at zero, because a numeric text leaves it untouched: "4326" is stored as code 4326
  // with types 0.
  uint32_t types = 0;
  const int32_t code = qv_db_builtin_defstring_to_int(text, &types);
  // Zero is the sign of an unknown name, so the text "0" fails as well.
  if (code == 0) return -1;
  copy_text(rec->name, text);
  rec->data.defstring.code = code;
  rec->data.defstring.types = types;
  return 0;
}

int qv_db_builtin_defstring_from_code(qv_database_rec *rec, uint32_t type, int32_t code) {
  if (!rec) return -1;
  const char *name = qv_db_builtin_int_to_defstring(type, code);
  if (!name) return -1;
  copy_text(rec->name, name);
  rec->data.defstring.code = code;
  // This is the type as asked for: a combined type stays combined, whichever table had the name.
  rec->data.defstring.types = type;
  return 0;
}

// The index runs through the tables in list order, current names only. With tables of 10 and 5
// rows, index 12 passes the first table, becomes 2 and takes the third row of the second.
int qv_db_builtin_defstring_from_index(qv_database_rec *rec, int32_t index) {
  if (!rec || index < 0) return -1;
  for (const qv_db_builtin_deftbl *d = qv_deftbl_list; d->type != 0; ++d) {
    if (index < d->table.count) {
      copy_text(rec->name, d->table.rows[index].name);
      rec->data.defstring.code = d->table.rows[index].code;
      rec->data.defstring.types = d->type;
      return 0;
    }
    index -= d->table.count;
  }
  return -1;
}

// The upper bound for qv_db_builtin_defstring_from_index, so both must walk the same tables and
// leave out the deprecated names.
int32_t qv_db_builtin_defstring_count(void) {
  int32_t n = 0;
  for (const qv_db_builtin_deftbl *d = qv_deftbl_list; d->type != 0; ++d) n += d->table.count;
  return n;
}

int qv_db_builtin_metadata_lookup(qv_database_rec *rec, uint32_t type, int32_t code) {
  if (!rec) return -1;
  if (type == QV_TYPE_METADATA) {
    const qv_db_builtin_area_row *area = area_of(code);
    if (!area) return -1;
    // Here the code asked for is the area itself, so it ends up in the area field and the object
    // code stays 0.
    fill_area(rec, *area, QV_TYPE_METADATA, 0, kUnknownAccuracy);
    return 0;
  }
  const qv_db_builtin_metadata_tbl *t = metadata_table(type);
  if (!t) return -1;
  const int32_t i = lower_bound(t->count, [&](int32_t m) { return t->rows[m].code < code; });
  if (i >= t->count || t->rows[i].code != code) return -1;
  return fill_object_area(rec, type, t->rows[i]);
}

// Counts through the tables as qv_db_builtin_defstring_from_index does. A row whose area is not in
// the area table also gives -1, so that result alone does not mark the end.
int qv_db_builtin_metadata_index(qv_database_rec *rec, int32_t index) {
  if (!rec || index < 0) return -1;
  for (const qv_db_builtin_mda_tbl *m = qv_mda_tbl_list; m->type != 0; ++m) {
    if (index < m->table.count) return fill_object_area(rec, m->type, m->table.rows[index]);
    index -= m->table.count;
  }
  return -1;
}

int32_t qv_db_builtin_metadata_count(void) {
  int32_t n = 0;
  for (const qv_db_builtin_mda_tbl *m = qv_mda_tbl_list; m->type != 0; ++m) n += m->table.count;
  return n;
}

}  // extern "C"
