// The object-edit database driver: the twelve routines of a database over
// the in-memory tables of each kind, loaded from the text files at open and
// written back at flush and close.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "objedit_db.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_memory.h"
#include "qv_string.h"

namespace {

using namespace qv::objedit;

constexpr const char *kAuthority = "CUSTOM";
constexpr size_t kData = offsetof(DataRow, data);

void report(qv_err *err, const qv_db *db, int category, int code) {
  qv_err_set(err, QV_SEV_ERROR, category, code, db->location);
}
void report_db(qv_err *err, const qv_db *db, int code) { report(err, db, QV_CAT_FACTORY, code); }

bool is_directory(const char *path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool valid_table(int32_t table) {
  return table >= QV_DB_TABLE_DATA && table <= QV_DB_TABLE_SYNONYM;
}

qv_db_ff_obj_tbl *tables_of(qv_db *db, uint32_t type) {
  State *s = db ? state_of(db) : nullptr;
  return s ? qv_db_ff_obj_tbl_find(s->kinds, type) : nullptr;
}

qv_vector *rows_of(qv_db *db, uint32_t type, int32_t table) {
  qv_db_ff_obj_tbl *t = valid_table(table) ? tables_of(db, type) : nullptr;
  return t ? t->rows[table - 1] : nullptr;
}

// Write routines need the write bit.
bool writable(qv_db *db, qv_err *err) {
  qv_err_clear(err);
  if (db && (db->flags & QV_DB_FLAG_WRITE) && state_of(db)) return true;
  if (db) report_db(err, db, qv::msg::kDatabaseReadOnly);
  return false;
}

qv_vector *ensure_rows(qv_db_ff_obj_tbl &t, int32_t table) {
  if (!t.rows[table - 1]) t.rows[table - 1] = qv_vector_create(row_size(t, table), 0, kRowStep);
  return t.rows[table - 1];
}

// How a table is ordered and searched by the key of its rows.
struct Order {
  qv_compare_fn compare;  // (key, row)
  bool sorted;            // false: rows are appended and found by a scan
};

// Data rows by their code alone (metadata by type and code), without the
// line number that orders equal codes in a file.
int data_code_key(const void *key, const void *row) {
  return qv_db_ff_find_compare_data_code(static_cast<const unsigned char *>(key) + kData, row);
}
int data_type_code_key(const void *key, const void *row) {
  const auto &m = static_cast<const DataRow *>(key)->data.metadata;
  const qv_db_type_code_key k{m.type, m.code};
  return qv_db_ff_find_compare_data_type_code(&k, row);
}
// Areainfo rows have no key: an added row goes at the end, and an update
// replaces a row equal in type, code, folder and name.
int areainfo_same(const void *key, const void *row) {
  return qv_db_ff_sort_compare_areainfo(key, row) != 0;
}

Order order_of(uint32_t type, int32_t table) {
  switch (table) {
    case QV_DB_TABLE_DATA:
      if (type == QV_TYPE_AREAINFO) return {areainfo_same, false};
      if (type == QV_TYPE_METADATA) return {data_type_code_key, true};
      return {data_code_key, true};
    case QV_DB_TABLE_CODECHANGE:
      return {qv_db_ff_sort_compare_chgs, true};
    case QV_DB_TABLE_DEPRECATED:
      return {qv_db_ff_sort_compare_deps, true};
    default:
      return {qv_db_ff_sort_compare_syns, true};
  }
}

// The index of the first row not sorting before the key's row, and whether
// it has the key; for an unsorted table the first row with the key.
int lower_bound(const qv_vector *rows, const Order &order, const void *row, bool *found) {
  *found = false;
  if (!order.sorted) {
    for (int i = 0; i < rows->count; ++i)
      if (order.compare(row, qv_vector_get_ptr(rows, i)) == 0) {
        *found = true;
        return i;
      }
    return rows->count;
  }
  int low = 0, high = rows->count;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (order.compare(row, qv_vector_get_ptr(rows, mid)) > 0)
      low = mid + 1;
    else
      high = mid;
  }
  *found = low < rows->count && order.compare(row, qv_vector_get_ptr(rows, low)) == 0;
  return low;
}

// Inserts the row at an index, moving the rows behind it.
bool insert_at(qv_vector *rows, int index, const void *row) {
  if (qv_vector_add(rows, row) != 0) return false;
  auto *base = static_cast<unsigned char *>(rows->data);
  const size_t size = static_cast<size_t>(rows->elemsize);
  std::memmove(base + size * (index + 1), base + size * index,
               size * static_cast<size_t>(rows->count - 1 - index));
  std::memcpy(base + size * index, row, size);
  return true;
}

// Which text of a record would not read back from its file, and why.
struct RecordFault {
  const char *field = nullptr;
  TextFault fault;
  explicit operator bool() const { return field != nullptr; }
};

// Notes the first text of the record that would not read back.
void check_text(RecordFault &f, const char *field, const TextFault &fault) {
  if (!f && fault) f = {field, fault};
}

// The row a record makes in a table; a text of it that would not read back
// from its file as it is goes into the fault.
RecordFault row_from_record(const qv_db_ff_obj_tbl &t, int32_t table, const qv_database_rec &rec,
                            DataRow &row) {
  RecordFault f;
  std::memset(&row, 0, sizeof row);
  if (table != QV_DB_TABLE_DATA) {
    std::memcpy(&row.data, &rec.data, static_cast<size_t>(row_size(t, table)));
    if (table != QV_DB_TABLE_SYNONYM) return f;
    auto &s = row.data.synonym;
    s.synonym[sizeof s.synonym - 1] = s.name[sizeof s.name - 1] =
        s.authority[sizeof s.authority - 1] = 0;
    check_text(f, "synonym", text_fault(s.synonym));
    check_text(f, "library name", text_fault(s.name));
    check_text(f, "authority", text_fault(s.authority));
    return f;
  }
  qv_strncpy(row.name, rec.name, sizeof row.name);
  std::memcpy(&row.data, &rec.data, t.size);
  check_text(f, "name", text_fault(row.name));
  switch (t.type) {
    case QV_TYPE_ANGUNIT:
    case QV_TYPE_LINUNIT:
    case QV_TYPE_AREAUNIT: {
      auto &u = row.data.unit;
      check_text(f, "display name", text16_fault(u.display, 80));
      check_text(f, "plural", text16_fault(u.plural, 80));
      check_text(f, "abbreviation", text16_fault(u.abbreviation, 16));
      break;
    }
    case QV_TYPE_AREAINFO: {
      // Its file holds one name: the row's name is the areainfo name as read.
      char utf8[80 * 3 + 1];
      qv_str_uni_to_utf8(utf8, row.data.areainfo.name, sizeof utf8);
      copy_text(row.name, utf8, sizeof row.name);
      check_text(f, "area name", text16_fault(row.data.areainfo.name, 80));
      check_text(f, "folder", text16_fault(row.data.areainfo.folder, 256));
      break;
    }
    case QV_TYPE_GEOGTRAN:
      row.data.geogtran.dataset[QV_DB_NAME_SIZE - 1] = 0;
      check_text(f, "dataset", text_fault(row.data.geogtran.dataset));
      break;
    case QV_TYPE_VERTTRAN:
      row.data.verttran.dataset[QV_DB_NAME_SIZE - 1] = 0;
      check_text(f, "dataset", text_fault(row.data.verttran.dataset));
      break;
    default:
      break;
  }
  return f;
}

// The element of a row built from a record: data rows begin with their
// line number and name, other rows are the kind data itself.
const void *element_of(const DataRow &row, int32_t table) {
  return table == QV_DB_TABLE_DATA ? static_cast<const void *>(&row) : &row.data;
}

// Copies a row out into a record.
void row_to_record(const qv_db_ff_obj_tbl &t, int32_t table, const void *element,
                   qv_database_rec *rec) {
  if (table != QV_DB_TABLE_DATA) {
    std::memcpy(&rec->data, element, static_cast<size_t>(row_size(t, table)));
    return;
  }
  const auto *row = static_cast<const unsigned char *>(element);
  qv_strncpy(rec->name, reinterpret_cast<const char *>(row + offsetof(DataRow, name)),
             sizeof rec->name);
  qv_strncpy(rec->authority, kAuthority, sizeof rec->authority);
  rec->status = QV_STATUS_USER;
  std::memcpy(&rec->data, row + kData, t.size);
}

// Checks shared by addrec and updrec: the table to change with the row
// the record makes, or NULL with 501 reported. A table whose kind has no
// file for it would keep its rows in memory only, so it takes none; a text
// that would not read back from the file is refused.
qv_db_ff_obj_tbl *record_target(qv_db *db, uint32_t type, int32_t table, const qv_database_rec *rec,
                                DataRow &row, qv_err *err) {
  qv_db_ff_obj_tbl *t = tables_of(db, type);
  if (!t || !valid_table(table) || !t->path[table - 1][0] || !rec) {
    report_db(err, db, qv::msg::kDatabaseError);
    return nullptr;
  }
  if (const RecordFault f = row_from_record(*t, table, *rec, row)) {
    char what[QV_ERR_TEXT_SIZE];
    std::snprintf(what, sizeof what, "%s: %s", f.field, f.fault.why);
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_FACTORY, qv::msg::kDatabaseError, db->location, 's', what);
    return nullptr;
  }
  return t;
}

int add_row(qv_db *db, qv_db_ff_obj_tbl &t, int32_t table, const DataRow &row, qv_err *err) {
  qv_vector *rows = ensure_rows(t, table);
  const void *element = element_of(row, table);
  const Order order = order_of(t.type, table);
  bool found = false;
  int at = rows ? (order.sorted ? lower_bound(rows, order, element, &found) : rows->count) : 0;
  const bool stored =
      rows && (found ? qv_vector_set(rows, at, element) == 0 : insert_at(rows, at, element));
  if (!stored) {
    report_db(err, db, qv::msg::kDatabaseError);
    return -1;
  }
  t.dirty[table - 1] = 1;
  db->tables |= t.type;
  return 0;
}

// The key a delete names, as a row of the table for the comparisons.
bool row_from_key(uint32_t type, int32_t table, const void *key, DataRow &row) {
  std::memset(&row, 0, sizeof row);
  if (!key) return false;
  switch (table) {
    case QV_DB_TABLE_DATA:
      if (type == QV_TYPE_METADATA || type == QV_TYPE_AREAINFO) {
        const auto *k = static_cast<const qv_db_type_code_key *>(key);
        row.data.metadata.code = k->code;
        row.data.metadata.type = k->type;
      } else {
        std::memcpy(&row.data.code, key, sizeof(int32_t));
      }
      return true;
    case QV_DB_TABLE_CODECHANGE:
    case QV_DB_TABLE_DEPRECATED:
      std::memcpy(&row.data.code, key, sizeof(int32_t));
      return true;
    case QV_DB_TABLE_SYNONYM:
      std::memcpy(&row.data.synonym, key, sizeof row.data.synonym);
      row.data.synonym.synonym[QV_DB_NAME_SIZE - 1] = 0;
      row.data.synonym.authority[sizeof row.data.synonym.authority - 1] = 0;
      return true;
    default:
      return false;
  }
}

// The first row in table order matching the key by a scan.
const void *scan(const qv_vector *rows, const void *key, qv_compare_fn compare) {
  for (int i = 0; i < qv_vector_length(rows); ++i)
    if (compare(key, qv_vector_get_ptr(rows, i)) == 0) return qv_vector_get_ptr(rows, i);
  return nullptr;
}

// The lowest row matching the key by bisection over a table in its order.
const void *bisect(const qv_vector *rows, const void *key, qv_compare_fn compare) {
  bool found = false;
  const int at = lower_bound(rows, Order{compare, true}, key, &found);
  return found ? qv_vector_get_ptr(rows, at) : nullptr;
}

// The row a search finds, or NULL for a combination the table does not
// answer.
const void *find_row(uint32_t type, int32_t table, const qv_vector *rows, const void *key,
                     int32_t kind) {
  switch (table * 16 + kind) {
    case QV_DB_TABLE_DATA * 16 + QV_DB_SEARCH_CODE:
      if (type == QV_TYPE_METADATA || type == QV_TYPE_AREAINFO) return nullptr;
      return bisect(rows, key, qv_db_ff_find_compare_data_code);
    case QV_DB_TABLE_DATA * 16 + QV_DB_SEARCH_NAME:
      return scan(rows, key, qv_db_ff_find_compare_data_name);
    case QV_DB_TABLE_DATA * 16 + QV_DB_SEARCH_TYPE_CODE:
      // Added areainfo rows sit after the sorted ones: a scan finds them too.
      if (type == QV_TYPE_AREAINFO) return scan(rows, key, qv_db_ff_find_compare_data_type_code);
      if (type != QV_TYPE_METADATA) return nullptr;
      return bisect(rows, key, qv_db_ff_find_compare_data_type_code);
    case QV_DB_TABLE_CODECHANGE * 16 + QV_DB_SEARCH_OLD_CODE:
      return bisect(rows, key, qv_db_ff_find_compare_chgs_old);
    case QV_DB_TABLE_CODECHANGE * 16 + QV_DB_SEARCH_NEW_CODE:
      return scan(rows, key, qv_db_ff_find_compare_chgs_new);
    case QV_DB_TABLE_DEPRECATED * 16 + QV_DB_SEARCH_CODE:
      return bisect(rows, key, qv_db_ff_find_compare_deps);
    case QV_DB_TABLE_SYNONYM * 16 + QV_DB_SEARCH_SYNONYM:
    case QV_DB_TABLE_SYNONYM * 16 + QV_DB_SEARCH_ACTUAL_NAME: {
      const auto *k = static_cast<const qv_db_synonym_key *>(key);
      decltype(qv_db_rec_data::synonym) probe{};
      char *target = kind == QV_DB_SEARCH_SYNONYM ? probe.synonym : probe.name;
      qv_strncpy(target, k->name, QV_DB_NAME_SIZE);
      qv_strncpy(probe.authority, k->authority, sizeof probe.authority);
      return kind == QV_DB_SEARCH_SYNONYM ? bisect(rows, &probe, qv_db_ff_find_compare_syns_s)
                                          : scan(rows, &probe, qv_db_ff_find_compare_syns_a);
    }
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" {

int qv_db_ff_open(qv_db *db, qv_err *err) {
  qv_err_clear(err);
  if (!db) return -1;
  if (db->state) return 0;
  const size_t length = strnlen(db->location, sizeof db->location);
  const int fault = length == 0                                  ? qv::msg::kObjeditEmptyDirectory
                    : length > static_cast<size_t>(kLocationMax) ? qv::msg::kObjeditDirectoryTooLong
                                                                 : 0;
  if (fault) {
    report(err, db, QV_CAT_OBJEDIT, fault);
    return -1;
  }
  if (!is_directory(db->location) && (db->flags & QV_DB_FLAG_WRITE)) ::mkdir(db->location, 0777);
  if (!is_directory(db->location)) {
    report(err, db, QV_CAT_OBJEDIT, qv::msg::kObjeditNotDirectory);
    return -1;
  }
  auto *state = static_cast<State *>(qv_allocate_rtn(sizeof(State)));
  if (!state) {
    report(err, db, QV_CAT_MEMORY, QV_ERR_NO_MEMORY);
    return -1;
  }
  state->kinds = nullptr;
  db->state = state;
  db->options = db->useropts[0] ? qv_db_ff_vector.opts(db->useropts) : 0;
  db->flags &= ~(QV_DB_FLAG_LOADDATA | QV_DB_FLAG_LOADLAZY);
  db->version[0] = QV_LIBRARY_VERSION_MAJOR;
  db->version[1] = QV_LIBRARY_VERSION_MINOR;
  db->version[2] = QV_LIBRARY_VERSION_REVISION;
  db->storage = const_cast<qv_db_ff_storage *>(&qv_db_ff_vector);
  qv_db_ff_vector.load(db, err);  // errors of the files are reported; the database opens
  return 0;
}

int qv_db_ff_close(qv_db *db) {
  if (!db || !db->state) return 0;
  // No caller to answer: a table that cannot be written is reported
  // through the message routine.
  qv_db_ff_vector.save(db, 0, 0, nullptr);
  free_kinds(state_of(db)->kinds);
  qv_deallocate_rtn(db->state);
  db->state = nullptr;
  return 0;
}

uint32_t qv_db_ff_mask(qv_db *db) { return db ? db->tables : 0; }

int qv_db_ff_create(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  if (!writable(db, err)) return -1;
  qv_db_ff_obj_tbl *t = tables_of(db, type);
  if (!t || !valid_table(table) || t->rows[table - 1]) return 0;
  if (!ensure_rows(*t, table)) {
    report(err, db, QV_CAT_MEMORY, QV_ERR_NO_MEMORY);
    return -1;
  }
  t->dirty[table - 1] = 1;
  return 0;
}

int qv_db_ff_delete(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  if (!writable(db, err)) return -1;
  qv_db_ff_obj_tbl *t = tables_of(db, type);
  if (!t || !valid_table(table) || !t->rows[table - 1]) return 0;
  qv_vector_empty(t->rows[table - 1]);
  t->dirty[table - 1] = 1;
  return 0;
}

int qv_db_ff_flush(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  if (!writable(db, err)) return -1;
  return qv_db_ff_vector.save(db, type, table, err);
}

int qv_db_ff_addrec(qv_db *db, uint32_t type, int32_t table, const qv_database_rec *rec,
                    qv_err *err) {
  if (!writable(db, err)) return -1;
  DataRow row;
  qv_db_ff_obj_tbl *t = record_target(db, type, table, rec, row, err);
  if (!t) return -1;
  return add_row(db, *t, table, row, err);
}

int qv_db_ff_updrec(qv_db *db, uint32_t type, int32_t table, const qv_database_rec *rec,
                    qv_err *err) {
  if (!writable(db, err)) return -1;
  DataRow row;
  qv_db_ff_obj_tbl *t = record_target(db, type, table, rec, row, err);
  if (!t) return -1;
  qv_vector *rows = t->rows[table - 1];
  const void *element = element_of(row, table);
  bool found = false;
  const int at = rows ? lower_bound(rows, order_of(type, table), element, &found) : 0;
  if (!found) return add_row(db, *t, table, row, err);
  void *target = qv_vector_get_ptr(rows, at);
  if (table == QV_DB_TABLE_DATA) {
    // The row keeps its line; it takes the record's name and kind data.
    std::memcpy(static_cast<unsigned char *>(target) + offsetof(DataRow, name), row.name,
                sizeof row.name);
    std::memcpy(static_cast<unsigned char *>(target) + kData, &row.data, t->size);
  } else {
    std::memcpy(target, element, static_cast<size_t>(rows->elemsize));
  }
  t->dirty[table - 1] = 1;
  return 0;
}

int qv_db_ff_delrec(qv_db *db, uint32_t type, int32_t table, const void *key, qv_err *err) {
  if (!writable(db, err)) return -1;
  qv_db_ff_obj_tbl *t = tables_of(db, type);
  qv_vector *rows = valid_table(table) && t ? t->rows[table - 1] : nullptr;
  DataRow probe;
  bool found = false;
  int at = 0;
  if (rows && row_from_key(type, table, key, probe)) {
    Order order = order_of(type, table);
    // Areainfo rows are named by type and code alone.
    if (type == QV_TYPE_AREAINFO && table == QV_DB_TABLE_DATA) {
      const qv_db_type_code_key k{probe.data.areainfo.type, probe.data.areainfo.code};
      const void *row = scan(rows, &k, qv_db_ff_find_compare_data_type_code);
      found = row != nullptr;
      if (found)
        at = static_cast<int>((static_cast<const unsigned char *>(row) -
                               static_cast<const unsigned char *>(rows->data)) /
                              rows->elemsize);
    } else {
      at = lower_bound(rows, order, element_of(probe, table), &found);
    }
  }
  if (!found || qv_vector_del(rows, at) != 0) {
    report_db(err, db, qv::msg::kDatabaseError);
    return -1;
  }
  t->dirty[table - 1] = 1;
  return 0;
}

int32_t qv_db_ff_count(qv_db *db, uint32_t type, int32_t table) {
  return qv_vector_length(rows_of(db, type, table));
}

int qv_db_ff_index(qv_db *db, uint32_t type, int32_t table, int32_t index, qv_database_rec *rec) {
  const qv_vector *rows = rows_of(db, type, table);
  const void *row = rows && rec ? qv_vector_get_ptr(rows, index) : nullptr;
  if (!row) return -1;
  row_to_record(*tables_of(db, type), table, row, rec);
  return 0;
}

int qv_db_ff_search(qv_db *db, uint32_t type, int32_t table, const void *key, int32_t search_kind,
                    qv_database_rec *rec) {
  const qv_vector *rows = rows_of(db, type, table);
  if (!rows || !key || !rec) return -1;
  const void *row = find_row(type, table, rows, key, search_kind);
  if (!row) return -1;
  row_to_record(*tables_of(db, type), table, row, rec);
  return 0;
}

static const qv_db_vector qv_db_ff_vector_tbl = {
    qv_db_ff_open,   qv_db_ff_close, qv_db_ff_mask,   qv_db_ff_create,
    qv_db_ff_delete, qv_db_ff_flush, qv_db_ff_addrec, qv_db_ff_updrec,
    qv_db_ff_delrec, qv_db_ff_count, qv_db_ff_index,  qv_db_ff_search,
};

const qv_db_vector *qv_db_objedit_vector(void) { return &qv_db_ff_vector_tbl; }

const qv_db_ff_storage qv_db_ff_vector = {qv_db_objedit_load, qv_db_objedit_save,
                                          qv_db_objedit_opts};

}  // extern "C"
