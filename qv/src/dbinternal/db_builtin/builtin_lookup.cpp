// Lookups in the built-in tables and the copy of a data row into a
// database record. Tables are sorted at generation time, so every lookup by
// a sorted key bisects; lookups by name and by new code walk in table order.
#include <algorithm>
#include <cstring>

#include "qv/src/dbinternal/db_builtin/builtin_tables.h"
#include "qv/src/engine/objects/parameter_codes.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_string.h"

namespace {

using qv::builtin::copy_text;
using qv::builtin::lower_bound;

// The size is deduced from the array, so the limit passed on cannot drift from the field. A null
// source is stored as the empty text.
template <size_t N>
void copy_utf16(qv_char16 (&dst)[N], const char *src) {
  qv_str_utf8_to_uni(dst, src ? src : "", static_cast<int>(N));
}

// Reads the start of a row as its head, so each row type must begin with qv_db_builtin_row_head
// and row_size must be the true distance between rows. The index is not checked: it has to lie
// from 0 to count - 1.
const qv_db_builtin_row_head *row_at(const qv_db_builtin_data_tbl &table, int32_t index) {
  const auto *bytes = static_cast<const unsigned char *>(table.rows);
  return static_cast<const qv_db_builtin_row_head *>(static_cast<const void *>(
      bytes + static_cast<size_t>(index) * static_cast<size_t>(table.row_size)));
}

// Index of the row whose key, sorted ascending, equals `code`; -1 if none.
template <class KeyAt>
int32_t find_sorted(int32_t count, int32_t code, const KeyAt &key_at) {
  // The bisection gives the first row whose key is not below the code, which may be a hit or just
  // the place where it would stand. With keys 10, 20, 30 the code 20 gives index 1, while 25 stops
  // at 30 and gives -1.
  const int32_t i = lower_bound(count, [&](int32_t m) { return key_at(m) < code; });
  // The bound is tested first because a code above all keys gives i == count, where there is no
  // row to read.
  return i < count && key_at(i) == code ? i : -1;
}

// A synonym row's authority against the key's: "*" any, "!" none, else
// equal by the name rule with a missing authority as the empty text.
bool authority_matches(const char *row, const char *key) {
  // The signs count only as the whole text. An empty key is compared like a name and so matches
  // rows without an authority, as "!" does.
  if (std::strcmp(key, "*") == 0) return true;
  if (std::strcmp(key, "!") == 0) return row == nullptr || *row == 0;
  return qv_strcmp_ci(row ? row : "", key) == 0;
}

// Terminated copy of a key's field, which the caller may not have ended.
template <size_t N>
void key_text(char (&dst)[N], const char *src) {
  // Copies N bytes whatever the text's length, so src must be a whole field of that size. A text
  // that fills the field without a terminator loses its last character.
  std::memcpy(dst, src, N);
  dst[N - 1] = 0;
}

// Codes and values are parallel arrays shared by the rows of a table; a row owns the run from
// first to first + count - 1, so first 40 and count 3 read entries 40, 41 and 42. Slots that no
// code names keep what the record held before.
void place_parameters(qv_db_parm_slot (&slots)[QV_DB_PARM_SLOTS], const int32_t *codes,
                      const double *values, int32_t first, int32_t count) {
  if (!codes || !values) return;
  for (int32_t i = first; i < first + count; ++i) {
    // The slot comes from the parameter registry, not from the position in the run, so the order
    // of a row's parameters does not matter.
    const int slot = qv_parmlist_index_from_code(codes[i]);
    // A code without a usable slot is passed over, and the rest of the row is still copied.
    if (slot < 0 || slot >= QV_DB_PARM_SLOTS) continue;
    slots[slot].code = codes[i];
    slots[slot].value = values[i];
  }
}

// A template because angular and linear rows are different types with these fields in common. The
// reference is left to the caller, since it is set for linear and area units alone.
template <class Unit>
void copy_unit_texts(qv_database_rec *rec, const Unit &row) {
  rec->data.unit.factor = row.factor;
  copy_utf16(rec->data.unit.display, row.display);
  copy_utf16(rec->data.unit.plural, row.plural);
  copy_utf16(rec->data.unit.abbreviation, row.abbreviation);
}

// The first row in table order of this name under the name rule; -1 if
// none. The library's own tables bisect their name order; a table given by
// a caller is walked.
int32_t find_name(const qv_db_builtin_data_tbl &table, const char *name) {
  for (const qv::builtin::name_order *const *o = qv::builtin::kNameOrders; *o; ++o) {
    // A table is recognised by its address, so a copy of a library table falls through to the walk
    // below.
    if ((*o)->table != &table) continue;
    // Holds row numbers sorted by name. For rows named C, A, B it is 1, 2, 0: a search for B stops
    // at position 1 and returns row 2. The order must follow qv_strcmp_ci, and equal names must
    // stand in table order for the first of them to be found.
    const int32_t *order = (*o)->rows;
    const int32_t i = lower_bound(
        table.count, [&](int32_t m) { return qv_strcmp_ci(row_at(table, order[m])->name, name) < 0; });
    return i < table.count && qv_strcmp_ci(row_at(table, order[i])->name, name) == 0 ? order[i] : -1;
  }
  for (int32_t i = 0; i < table.count; ++i)
    if (qv_strcmp_ci(row_at(table, i)->name, name) == 0) return i;
  return -1;
}

}  // namespace

namespace qv::builtin {

// Type 0 ends the list, so it cannot stand for a kind. Types are compared whole, not as bit masks,
// and the result points into the constant list.
const qv_db_builtin_obj *kind_tables(uint32_t type) {
  if (type == 0) return nullptr;
  for (const qv_db_builtin_obj *k = qv_db_builtin_obj_data; k->type != 0; ++k)
    if (k->type == type) return k;
  return nullptr;
}

}  // namespace qv::builtin

extern "C" {

const qv_db_builtin_deprecated_row *qv_db_builtin_deprecated_lookup(
    const qv_db_builtin_deprecated_tbl *table, int32_t code) {
  // A kind without this table passes null, which reads as an empty table. The rows must be sorted
  // by code for the bisection to work.
  if (!table || table->count <= 0) return nullptr;
  const int32_t i = find_sorted(table->count, code, [&](int32_t m) { return table->rows[m].code; });
  return i < 0 ? nullptr : &table->rows[i];
}

const qv_db_builtin_codechange_row *qv_db_builtin_codechange_lookup_old(
    const qv_db_builtin_codechange_tbl *table, int32_t code) {
  if (!table || table->count <= 0) return nullptr;
  // Relies on the rows being sorted by old code.
  const int32_t i = find_sorted(table->count, code, [&](int32_t m) { return table->rows[m].old_code; });
  return i < 0 ? nullptr : &table->rows[i];
}

const qv_db_builtin_codechange_row *qv_db_builtin_codechange_lookup_new(
    const qv_db_builtin_codechange_tbl *table, int32_t code) {
  if (!table) return nullptr;
  // The rows are sorted by old code, so new codes come in no useful order and have to be walked.
  // When 100 and 200 were both changed to 500, a search for 500 gives the row of 100.
  for (int32_t i = 0; i < table->count; ++i)
    if (table->rows[i].new_code == code) return &table->rows[i];
  return nullptr;
}

// Rows of either flag are accepted here, so an old spelling still leads to its object. The table
// must be sorted by synonym under the same case-blind comparison, or the bisection can miss a row.
const qv_synonym_entry *qv_db_builtin_synonym_s_lookup(const qv_synonym_table *table,
                                                       const qv_db_synonym_key *key) {
  if (!table || table->count <= 0 || !key) return nullptr;
  char name[sizeof key->name], authority[sizeof key->authority];
  key_text(name, key->name);
  key_text(authority, key->authority);
  // Rows equal on the synonym are adjacent; the authority picks among them.
  int32_t i = lower_bound(
      table->count, [&](int32_t m) { return qv_strcmp_ci(table->rows[m].synonym, name) < 0; });
  // Begins at the first row with this synonym. If two rows share it under authorities X and Y, the
  // key Y passes the first and returns the second, while "*" returns the first.
  for (; i < table->count && qv_strcmp_ci(table->rows[i].synonym, name) == 0; ++i)
    if (authority_matches(table->rows[i].authority, authority)) return &table->rows[i];
  return nullptr;
}

const qv_synonym_entry *qv_db_builtin_synonym_a_lookup(const qv_synonym_table *table,
                                                       const qv_db_synonym_key *key) {
  if (!table || !key) return nullptr;
  char name[sizeof key->name], authority[sizeof key->authority];
  key_text(name, key->name);
  key_text(authority, key->authority);
  // An old spelling (flag 1) reads as the object but is never its name:
  // the writers take what this finds as the authority's spelling.
  for (int32_t i = 0; i < table->count; ++i)
    if (table->rows[i].flag == 0 && qv_strcmp_ci(table->rows[i].name, name) == 0 &&
        authority_matches(table->rows[i].authority, authority))
      return &table->rows[i];
  return nullptr;
}

// The key is an int32_t code or a terminated name, as search_kind says; another search kind leaves
// found at -1. Authority and status are not set here: the driver adds them after a successful
// lookup.
int qv_db_builtin_data_lookup(const qv_db_builtin_data_tbl *table, uint32_t type, const void *key,
                              int32_t search_kind, qv_database_rec *rec) {
  if (!table || table->count <= 0 || !key || !rec) return -1;
  int32_t found = -1;
  if (search_kind == QV_DB_SEARCH_CODE) {
    const int32_t code = *static_cast<const int32_t *>(key);
    found = find_sorted(table->count, code, [&](int32_t m) { return row_at(*table, m)->code; });
  } else if (search_kind == QV_DB_SEARCH_NAME) {
    found = find_name(*table, static_cast<const char *>(key));
  }
  if (found < 0) return -1;
  return qv_db_builtin_obj_copy(rec, row_at(*table, found), table->parm_codes, table->parm_values,
                                type);
}

// Nothing ties the untyped row to its kind, so type must be that of the table the row came from; a
// wrong one reads the row through the wrong layout. Only the fields of that kind are written, and
// the rest of the record stays as it was.
int qv_db_builtin_obj_copy(qv_database_rec *rec, const void *row, const int32_t *parm_codes,
                           const double *parm_values, uint32_t type) {
  if (!rec || !row) return -1;
  const auto *head = static_cast<const qv_db_builtin_row_head *>(row);
  auto &d = rec->data;
  switch (type) {
    case QV_TYPE_GEOGCS: {
      const auto &r = *static_cast<const qv_db_builtin_geogcs_row *>(row);
      d.geogcs = {r.head.code, r.datum, r.primem, r.angunit};
      break;
    }
    case QV_TYPE_PROJCS: {
      const auto &r = *static_cast<const qv_db_builtin_projcs_row *>(row);
      d.projcs.code = r.head.code;
      d.projcs.geogcs = r.geogcs;
      d.projcs.projection = r.projection;
      d.projcs.linunit = r.linunit;
      // first_parm and parm_count mark this row's run in the shared parameter arrays.
      place_parameters(d.projcs.parms, parm_codes, parm_values, r.first_parm, r.parm_count);
      break;
    }
    case QV_TYPE_VERTCS: {
      const auto &r = *static_cast<const qv_db_builtin_vertcs_row *>(row);
      d.vertcs.code = r.head.code;
      d.vertcs.datum = r.datum;
      d.vertcs.linunit = r.linunit;
      // These two parameters have fixed places, 0 and 1, and are taken from the row itself, so the
      // shared arrays and the registry's slot numbers play no part.
      d.vertcs.parms[0] = {qv::parm::kVerticalShift, 0, r.shift};
      d.vertcs.parms[1] = {qv::parm::kDirection, 0, r.direction};
      break;
    }
    case QV_TYPE_HVCOORDSYS: {
      const auto &r = *static_cast<const qv_db_builtin_hvcoordsys_row *>(row);
      d.hvcoordsys = {r.head.code, r.coordsys, r.vertcs};
      break;
    }
    case QV_TYPE_DATUM: {
      const auto &r = *static_cast<const qv_db_builtin_datum_row *>(row);
      d.datum = {r.head.code, r.spheroid};
      break;
    }
    // A vertical datum is just a code and a name, so the common head is enough.
    case QV_TYPE_VDATUM:
      d.vdatum.code = head->code;
      break;
    case QV_TYPE_GEOGTRAN: {
      const auto &r = *static_cast<const qv_db_builtin_geogtran_row *>(row);
      d.geogtran.code = r.head.code;
      d.geogtran.geogcs1 = r.geogcs1;
      d.geogtran.geogcs2 = r.geogcs2;
      d.geogtran.method = r.method;
      copy_text(d.geogtran.dataset, r.dataset);
      place_parameters(d.geogtran.parms, parm_codes, parm_values, r.first_parm, r.parm_count);
      break;
    }
    case QV_TYPE_VERTTRAN: {
      const auto &r = *static_cast<const qv_db_builtin_verttran_row *>(row);
      d.verttran.code = r.head.code;
      d.verttran.geogcs = r.geogcs;
      d.verttran.vertcs1 = r.vertcs1;
      d.verttran.vertcs2 = r.vertcs2;
      d.verttran.vtmethod = r.vtmethod;
      copy_text(d.verttran.dataset, r.dataset);
      place_parameters(d.verttran.parms, parm_codes, parm_values, r.first_parm, r.parm_count);
      break;
    }
    case QV_TYPE_ANGUNIT: {
      const auto &r = *static_cast<const qv_db_builtin_angunit_row *>(row);
      d.unit.code = r.head.code;
      copy_unit_texts(rec, r);
      break;
    }
    // Area units are read through the linear unit's row type, so their table must be laid out with
    // it.
    case QV_TYPE_LINUNIT:
    case QV_TYPE_AREAUNIT: {
      const auto &r = *static_cast<const qv_db_builtin_linunit_row *>(row);
      d.unit.code = r.head.code;
      copy_unit_texts(rec, r);
      d.unit.reference = r.reference;
      break;
    }
    case QV_TYPE_PRIMEM: {
      const auto &r = *static_cast<const qv_db_builtin_primem_row *>(row);
      d.primem.code = r.head.code;
      d.primem.longitude = r.longitude;
      break;
    }
    case QV_TYPE_SPHEROID: {
      const auto &r = *static_cast<const qv_db_builtin_spheroid_row *>(row);
      d.spheroid.code = r.head.code;
      d.spheroid.axis = r.axis;
      d.spheroid.flattening = r.flattening;
      break;
    }
    // Leaves before the name is copied, so a kind without data rows does not change the record.
    default:
      return -1;
  }
  copy_text(rec->name, head->name);
  return 0;
}

int qv_db_builtin_desc_lookup(uint32_t type, int32_t code, qv_database_rec *rec) {
  const qv_db_builtin_desc_tbl &t = qv_db_builtin_descriptions;
  if (!rec || t.count <= 0) return -1;
  // The rows are ordered by type and then by code. Among (1,5), (1,9), (2,3) a search for (2,3)
  // passes two rows and hits the third, while (1,7) stops at (1,9) and fails the test below.
  const int32_t i = lower_bound(t.count, [&](int32_t m) {
    return t.rows[m].type < type || (t.rows[m].type == type && t.rows[m].code < code);
  });
  if (i >= t.count || t.rows[i].type != type || t.rows[i].code != code) return -1;
  rec->data.description.code = code;
  rec->data.description.type = type;
  copy_utf16(rec->data.description.text, t.rows[i].text);
  // Set here because the driver returns this result directly, both when listing and when
  // searching.
  rec->status = QV_STATUS_CODE;
  return 0;
}

}  // extern "C"
