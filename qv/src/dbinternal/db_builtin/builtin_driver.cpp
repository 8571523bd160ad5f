// The built-in database driver: read-only, opened first (so searched last),
// answering the twelve driver routines from the compiled-in tables. Opening
// allocates nothing and keeps no state.
#include <cstdio>
#include <cstring>

#include "qv/src/dbinternal/db_builtin/builtin_tables.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_coderange.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_string.h"

namespace {

using qv::builtin::copy_text;

using qv::builtin::kind_tables;

// Every kind but authority, adjhcs and array.
constexpr uint32_t kServedTables = 0x778FFFFu;
// Given to a database opened without a location, so that later error reports have a text to name
// it by.
constexpr const char *kDefaultLocation = "builtin";

// The one answer of the six writing routines and of an open that asks for writing. The report
// carries the location, or an empty text when there is no database, and the result is -1 in either
// case.
int read_only(qv_db *db, qv_err *err) {
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_DATABASE, qv::msg::kDatabaseReadOnly,
             db ? db->location : "");
  return -1;
}

// Kinds whose definitions are the algorithm registries.
int32_t registry_count(uint32_t type) {
  // The -1 of the default case means "no registry here", which qv_db_builtin_count must tell apart
  // from a registry holding 0 rows.
  switch (type) {
    case QV_TYPE_METHOD:
      return qv_methlist_count();
    case QV_TYPE_HTMETHOD:
      return qv_htmethlist_count();
    case QV_TYPE_VTMETHOD:
      return qv_vtmethlist_count();
    case QV_TYPE_PROJECTION:
      return qv_projlist_count();
    case QV_TYPE_PARAMETER:
      return qv_parmlist_count();
    default:
      return -1;
  }
}

// The authority of a code is the authority of its code range.
void set_authority(qv_database_rec *rec, uint32_t type) {
  // Reads the code out of the record itself, so the data row must have been copied in first. A
  // code that lies in no range leaves authority and version as the caller passed them.
  const qv_coderange *range = qv_factory_coderanges_entry(type, rec->data.code);
  if (!range) return;
  copy_text(rec->authority, range->authority);
  copy_text(rec->version, range->version);
}

// Shared by listing and searching, so both hand back a synonym in the same form. The record's
// status is not touched.
void fill_synonym(qv_database_rec *rec, const qv_synonym_entry &row) {
  copy_text(rec->data.synonym.synonym, row.synonym);
  copy_text(rec->data.synonym.name, row.name);
  copy_text(rec->data.synonym.authority, row.authority);
  rec->data.synonym.flag = row.flag;
}

// The prefix ends in a slash because the row's own folder is appended to it directly. Other types
// get the empty text, which leaves the row's folder as it stands.
const char *folder_prefix(uint32_t type) {
  switch (type) {
    case QV_TYPE_GEOGCS:
      return "Geographic Coordinate Systems/";
    case QV_TYPE_PROJCS:
      return "Projected Coordinate Systems/";
    case QV_TYPE_VERTCS:
      return "Vertical Coordinate Systems/";
    default:
      return "";
  }
}

// Tests the upper bound alone; qv_db_builtin_index has already turned away negative indexes.
int index_areainfo(int32_t index, qv_database_rec *rec) {
  if (index >= qv_db_builtin_areainfo.count) return -1;
  const qv_db_builtin_areainfo_row &row = qv_db_builtin_areainfo.rows[index];
  auto &a = rec->data.areainfo;
  a.code = row.code;
  a.type = row.type;
  qv_str_utf8_to_uni(a.name, row.name, QV_DB_NAME_SIZE);
  // The folder is joined as UTF-8 and then converted. sizeof counts bytes here, while the
  // conversion below is given the number of 16-bit units in the field. A projected system in
  // folder "X" becomes "Projected Coordinate Systems/X"; snprintf cuts a path that is too long and
  // still terminates it.
  char folder[sizeof a.folder];
  std::snprintf(folder, sizeof folder, "%s%s", folder_prefix(row.type), row.folder);
  qv_str_utf8_to_uni(a.folder, folder, static_cast<int>(sizeof a.folder / sizeof a.folder[0]));
  rec->status = QV_STATUS_CODE;
  return 0;
}

// Takes type and code from the row at this index and runs the ordinary search for them, so that
// listing and searching fill the record alike. This relies on the pair being unique: of two rows
// with the same type and code, both indexes would give the first.
int index_description(int32_t index, qv_database_rec *rec) {
  if (index >= qv_db_builtin_descriptions.count) return -1;
  const qv_db_builtin_desc_row &row = qv_db_builtin_descriptions.rows[index];
  return qv_db_builtin_desc_lookup(row.type, row.code, rec);
}

// A side table that the kind lacks answers -1, just as an index past the end does, so a caller
// that counts up from 0 stops at once. Data rows also get an authority and a status; the side
// tables fill nothing but their own part of the record.
int index_table(const qv_db_builtin_obj &kind, int32_t table, int32_t index, qv_database_rec *rec) {
  switch (table) {
    case QV_DB_TABLE_CODECHANGE:
      if (!kind.codechange || index >= kind.codechange->count) return -1;
      rec->data.codechange = {kind.codechange->rows[index].old_code,
                              kind.codechange->rows[index].new_code};
      return 0;
    case QV_DB_TABLE_DEPRECATED:
      if (!kind.deprecated || index >= kind.deprecated->count) return -1;
      rec->data.deprecated = {kind.deprecated->rows[index].code,
                              kind.deprecated->rows[index].status};
      return 0;
    case QV_DB_TABLE_SYNONYM:
      if (!kind.synonym || index >= kind.synonym->count) return -1;
      fill_synonym(rec, kind.synonym->rows[index]);
      return 0;
    case QV_DB_TABLE_DATA: {
      const qv_db_builtin_data_tbl *data = kind.data;
      if (!data || index >= data->count) return -1;
      // The row type differs from kind to kind, so the row is found by its byte offset: index 3
      // with a row size of 24 starts 72 bytes in.
      const auto *bytes = static_cast<const unsigned char *>(data->rows);
      const void *row = bytes + static_cast<size_t>(index) * static_cast<size_t>(data->row_size);
      // Must come before set_authority, which looks up the code this copy puts into the record.
      if (qv_db_builtin_obj_copy(rec, row, data->parm_codes, data->parm_values, kind.type) != 0)
        return -1;
      set_authority(rec, kind.type);
      rec->status = QV_STATUS_CODE;
      return 0;
    }
    default:
      return -1;
  }
}

// What key points to depends on the table and the search kind: an int32_t code for code changes
// and deprecations, a qv_db_synonym_key for synonyms, and a code or a terminated name for data. A
// search kind the table does not answer gives -1.
int search_table(const qv_db_builtin_obj &kind, int32_t table, const void *key, int32_t search_kind,
                 qv_database_rec *rec) {
  switch (table) {
    case QV_DB_TABLE_CODECHANGE: {
      // Old and new code searches both take a plain code; another search kind ends in a null row
      // below.
      const int32_t code = *static_cast<const int32_t *>(key);
      const qv_db_builtin_codechange_row *row =
          search_kind == QV_DB_SEARCH_OLD_CODE
              ? qv_db_builtin_codechange_lookup_old(kind.codechange, code)
          : search_kind == QV_DB_SEARCH_NEW_CODE
              ? qv_db_builtin_codechange_lookup_new(kind.codechange, code)
              : nullptr;
      if (!row) return -1;
      rec->data.codechange = {row->old_code, row->new_code};
      return 0;
    }
    case QV_DB_TABLE_DEPRECATED: {
      if (search_kind != QV_DB_SEARCH_CODE) return -1;
      const qv_db_builtin_deprecated_row *row =
          qv_db_builtin_deprecated_lookup(kind.deprecated, *static_cast<const int32_t *>(key));
      if (!row) return -1;
      rec->data.deprecated = {row->code, row->status};
      return 0;
    }
    case QV_DB_TABLE_SYNONYM: {
      const auto *k = static_cast<const qv_db_synonym_key *>(key);
      const qv_synonym_entry *row = search_kind == QV_DB_SEARCH_SYNONYM
                                        ? qv_db_builtin_synonym_s_lookup(kind.synonym, k)
                                    : search_kind == QV_DB_SEARCH_ACTUAL_NAME
                                        ? qv_db_builtin_synonym_a_lookup(kind.synonym, k)
                                        : nullptr;
      if (!row) return -1;
      fill_synonym(rec, *row);
      return 0;
    }
    case QV_DB_TABLE_DATA:
      if (search_kind != QV_DB_SEARCH_CODE && search_kind != QV_DB_SEARCH_NAME) return -1;
      // The lookup copies the row into the record, and with it the code that set_authority needs
      // next.
      if (qv_db_builtin_data_lookup(kind.data, kind.type, key, search_kind, rec) != 0) return -1;
      set_authority(rec, kind.type);
      rec->status = QV_STATUS_CODE;
      return 0;
    default:
      return -1;
  }
}

// Searches of the record kinds that are not objects.
int search_records(uint32_t type, const void *key, int32_t search_kind, qv_database_rec *rec) {
  // Used in the type-and-code branches alone. In a search by name the key is text, and this
  // pointer must not be followed.
  const auto *k = static_cast<const qv_db_type_code_key *>(key);
  switch (type) {
    case QV_TYPE_DESCRIPTION:
      return search_kind == QV_DB_SEARCH_TYPE_CODE
                 ? qv_db_builtin_desc_lookup(k->type, k->code, rec)
                 : -1;
    case QV_TYPE_METADATA:
      return search_kind == QV_DB_SEARCH_TYPE_CODE
                 ? qv_db_builtin_metadata_lookup(rec, k->type, k->code)
                 : -1;
    case QV_TYPE_DEFSTRING:
      if (search_kind == QV_DB_SEARCH_TYPE_CODE)
        return qv_db_builtin_defstring_from_code(rec, k->type, k->code);
      // Of the kinds handled here, this one can also be found by name; the key is then terminated
      // text.
      if (search_kind == QV_DB_SEARCH_NAME)
        return qv_db_builtin_defstring_from_name(rec, static_cast<const char *>(key));
      return -1;
    default:  // areainfo is listed, never searched
      return -1;
  }
}

}  // namespace

extern "C" {

// Without a database the result is -1 and the error record stays cleared, so the return value has
// to be tested.
int qv_db_builtin_open(qv_db *db, qv_err *err) {
  qv_err_clear(err);
  if (!db) return -1;
  // Comes before the write test so that the refusal can name the location.
  if (db->location[0] == 0) copy_text(db->location, kDefaultLocation);
  if (db->flags & QV_DB_FLAG_WRITE) return read_only(db, err);
  // The tables are compiled in, so a request to load the data is dropped and the database counts
  // as loaded from the start.
  db->flags = (db->flags & ~QV_DB_FLAG_LOADDATA) | QV_DB_FLAG_ANY_LOCATION | QV_DB_FLAG_LOADED;
  // Narrows the caller's choice and adds nothing to it: 0xFFFFFFFF becomes 0x778FFFF, while a mask
  // of 0 stays 0 and serves no table.
  db->tables &= kServedTables;
  db->version[0] = QV_LIBRARY_VERSION_MAJOR;
  db->version[1] = QV_LIBRARY_VERSION_MINOR;
  db->version[2] = QV_LIBRARY_VERSION_REVISION;
  db->options = 0;
  // No state hangs on the connection, which is why closing has nothing to release.
  db->storage = nullptr;
  return 0;
}

int qv_db_builtin_close(qv_db *) { return 0; }

// Reports the mask as narrowed by opening. The count, index and search routines below do not
// consult it, so keeping to the mask is left to their caller.
uint32_t qv_db_builtin_mask(qv_db *db) { return db ? db->tables : 0; }

// The type and table arguments of the writing routines go unnamed because the refusal does not
// depend on them.
int qv_db_builtin_create(qv_db *db, uint32_t, int32_t, qv_err *err) { return read_only(db, err); }
int qv_db_builtin_delete(qv_db *db, uint32_t, int32_t, qv_err *err) { return read_only(db, err); }
int qv_db_builtin_flush(qv_db *db, uint32_t, int32_t, qv_err *err) { return read_only(db, err); }
int qv_db_builtin_addrec(qv_db *db, uint32_t, int32_t, const qv_database_rec *, qv_err *err) {
  return read_only(db, err);
}
int qv_db_builtin_updrec(qv_db *db, uint32_t, int32_t, const qv_database_rec *, qv_err *err) {
  return read_only(db, err);
}
int qv_db_builtin_delrec(qv_db *db, uint32_t, int32_t, const void *, qv_err *err) {
  return read_only(db, err);
}

// For the three side tables, a kind without one and an unknown type both count 0. For the data
// table an unknown type gives -1, and so does an unknown table number.
int32_t qv_db_builtin_count(qv_db *, uint32_t type, int32_t table) {
  const qv_db_builtin_obj *kind = kind_tables(type);
  switch (table) {
    case QV_DB_TABLE_CODECHANGE:
      return kind && kind->codechange ? kind->codechange->count : 0;
    case QV_DB_TABLE_DEPRECATED:
      return kind && kind->deprecated ? kind->deprecated->count : 0;
    case QV_DB_TABLE_SYNONYM:
      return kind && kind->synonym ? kind->synonym->count : 0;
    case QV_DB_TABLE_DATA:
      break;
    default:
      return -1;
  }
  // Asked before the kind's own data table, so for the five registry kinds the count is the
  // registry's whatever that table holds.
  if (registry_count(type) >= 0) return registry_count(type);
  switch (type) {
    case QV_TYPE_AREAINFO:
      return qv_db_builtin_areainfo.count;
    case QV_TYPE_DESCRIPTION:
      return qv_db_builtin_descriptions.count;
    case QV_TYPE_METADATA:
      return qv_db_builtin_metadata_count();
    case QV_TYPE_DEFSTRING:
      return qv_db_builtin_defstring_count();
    default:
      break;
  }
  if (!kind) return -1;
  return kind->data ? kind->data->count : 0;
}

int qv_db_builtin_index(qv_db *, uint32_t type, int32_t table, int32_t index,
                        qv_database_rec *rec) {
  // The lower bound is settled here once for the helpers, which test the upper one themselves.
  if (!rec || index < 0) return -1;
  if (table == QV_DB_TABLE_DATA) {
    switch (type) {
      case QV_TYPE_AREAINFO:
        return index_areainfo(index, rec);
      case QV_TYPE_DESCRIPTION:
        return index_description(index, rec);
      case QV_TYPE_METADATA:
        return qv_db_builtin_metadata_index(rec, index);
      case QV_TYPE_DEFSTRING:
        return qv_db_builtin_defstring_from_index(rec, index);
      default:
        break;
    }
  }
  // Also reached by the side tables of the four record kinds above; a type without an entry in the
  // kind list gives -1.
  const qv_db_builtin_obj *kind = kind_tables(type);
  return kind ? index_table(*kind, table, index, rec) : -1;
}

int qv_db_builtin_search(qv_db *, uint32_t type, int32_t table, const void *key,
                         int32_t search_kind, qv_database_rec *rec) {
  // The helpers follow key and rec without testing them again.
  if (!key || !rec) return -1;
  if (table == QV_DB_TABLE_DATA && (type == QV_TYPE_AREAINFO || type == QV_TYPE_DESCRIPTION ||
                                    type == QV_TYPE_METADATA || type == QV_TYPE_DEFSTRING))
    return search_records(type, key, search_kind, rec);
  const qv_db_builtin_obj *kind = kind_tables(type);
  return kind ? search_table(*kind, table, key, search_kind, rec) : -1;
}

// The entries are positional and must keep the member order of qv_db_vector. Several routines
// share a signature, such as addrec and updrec, so the compiler would accept them swapped.
const qv_db_vector qv_db_builtin_vector_tbl = {
    qv_db_builtin_open,   qv_db_builtin_close, qv_db_builtin_mask,   qv_db_builtin_create,
    qv_db_builtin_delete, qv_db_builtin_flush, qv_db_builtin_addrec, qv_db_builtin_updrec,
    qv_db_builtin_delrec, qv_db_builtin_count, qv_db_builtin_index,  qv_db_builtin_search,
};

// Hands out the address of a constant with static lifetime; the caller must not free it.
const qv_db_vector *qv_db_builtin_vector(void) { return &qv_db_builtin_vector_tbl; }

}  // extern "C"
