// Loading an object-edit database: every file of every kind is read once
// into a row table, sorted into the table's order, and data rows that
// repeat an earlier line's name or code are dropped.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "objedit_db.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_memory.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

using namespace qv::objedit;

using TableLoader = int (*)(void *row, uint32_t kind, const Fields *fields, const Place *place,
                            qv_err *err);

// The cast holds only for the data table, whose target is a whole DataRow. kind_row and its load
// member are used unchecked, because table_has_file has already refused data files of kinds that
// lack either.
int load_data_row(void *row, uint32_t kind, const Fields *fields, const Place *place, qv_err *err) {
  return kind_row(kind)->load(static_cast<DataRow *>(row), kind, fields, place, err);
}

// The reader of each table kind's lines; table rows other than data sit
// where the kind data of a data row would.
constexpr TableLoader kLoaders[4] = {load_data_row, qv_db_objedit_load_codechange,
                                     qv_db_objedit_load_deprecated, qv_db_objedit_load_synonym};

// Indexed by table number less one, like kLoaders. The data slot is null because order_data picks
// the order of data rows by kind.
constexpr qv_compare_fn kSorts[4] = {nullptr, qv_db_ff_sort_compare_chgs,
                                     qv_db_ff_sort_compare_deps, qv_db_ff_sort_compare_syns};

void report_memory(qv_err *err, const qv_db *db) {
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_MEMORY, QV_ERR_NO_MEMORY, db->location);
}

// Lets unique_ptr close the file on each way out of load_table, including the early returns when
// memory runs out.
struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};

// Drops every row equal to the row kept before it (rows are sorted with
// the earliest line first among equals), reporting each with its place.
template <typename Same, typename Report>
void drop_repeats(qv_vector *rows, Same same, Report report_row) {
  // kept is both the number of rows kept and the next slot to fill. For codes 5, 5, 7 the second
  // row equals slot 0 and is reported, then 7 moves from slot 2 to slot 1 and the count ends as 2.
  int kept = 0;
  for (int i = 0; i < rows->count; ++i) {
    auto *row = static_cast<DataRow *>(qv_vector_get_ptr(rows, i));
    if (kept > 0 && same(*static_cast<DataRow *>(qv_vector_get_ptr(rows, kept - 1)), *row)) {
      report_row(*row);
      continue;
    }
    // Copies elemsize bytes, not sizeof(DataRow), since row_size may make the stored rows shorter.
    // kept is below i here, so the two elements do not overlap.
    if (kept != i) std::memcpy(qv_vector_get_ptr(rows, kept), row, rows->elemsize);
    ++kept;
  }
  rows->count = kept;
}

void order_data(qv_vector *rows, uint32_t type, const char *path, qv_err *err) {
  if (type == QV_TYPE_METADATA) return qv_vector_sort(rows, qv_db_ff_sort_compare_data_type_code);
  if (type == QV_TYPE_AREAINFO) return qv_vector_sort(rows, qv_db_ff_sort_compare_areainfo);
  auto place_of = [path](const DataRow &row) {
    char place[QV_ERR_TEXT_SIZE];
    // The Place made while reading is gone by now, so the position is rebuilt from the line number
    // kept in the row.
    qv_snprintf(place, sizeof place, "objedit file \"%s\" line %d", qv_path_basename(path),
                row.line);
    return std::string(place);
  };
  qv_vector_sort(rows, qv_db_ff_sort_compare_data_name);
  drop_repeats(
      rows, [](const DataRow &a, const DataRow &b) { return qv_strcmp_ci(a.name, b.name) == 0; },
      [&](const DataRow &row) {
        qv_err_arg(err, QV_SEV_ERROR, QV_CAT_OBJEDIT, qv::msg::kObjeditDuplicateName,
                   place_of(row).c_str(), 's', row.name);
      });
  qv_vector_sort(rows, qv_db_ff_sort_compare_data_code);
  drop_repeats(
      rows, [](const DataRow &a, const DataRow &b) { return a.data.code == b.data.code; },
      [&](const DataRow &row) {
        qv_err_arg(err, QV_SEV_ERROR, QV_CAT_OBJEDIT, qv::msg::kObjeditDuplicateCode,
                   place_of(row).c_str(), 'd', row.data.code);
      });
}

// Reads one table's file when there is one. False when memory ran out.
bool load_table(qv_db *db, qv_db_ff_obj_tbl &tables, int32_t table, qv_err *err) {
  char *path = tables.path[table - 1];
  // 1 means an existing file. Both 0 (none found) and -1 (unusable arguments) count as a table
  // without a file, which is no failure.
  if (qv_db_objedit_pathname(path, db->location, db->language, tables.type, table) != 1)
    return true;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) return true;
  // Set as soon as one file of the kind opens, even if all its lines are then rejected.
  db->tables |= tables.type;
  qv_vector *rows = qv_vector_create(row_size(tables, table), 0, kRowStep);
  if (!rows) {
    report_memory(err, db);
    return false;
  }
  // From here the table record holds the vector, so the returns below need not free it; free_kinds
  // does.
  tables.rows[table - 1] = rows;
  LineReader reader(file.get());
  char line[kLineSize];
  Fields fields;
  DataRow row;
  for (LineStatus status; (status = reader.next(line)) != LineStatus::kEnd;) {
    const Place place(path, reader.line());
    // A line the reader or the tokenizer cannot hold costs only itself.
    if (status != LineStatus::kLine || !split_fields(fields, line, tables.type)) {
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_OBJEDIT, qv::msg::kObjeditFieldCount, place.text);
      continue;
    }
    // Clears what the previous line left. Without it read_pair would find that line's parameter
    // slots filled and report duplicates.
    std::memset(&row, 0, sizeof row);
    row.line = reader.line();
    // Data loaders fill the whole DataRow. The other three write at row.data and only that part is
    // added, so their stored rows start with the record itself and carry no line number.
    void *target = table == QV_DB_TABLE_DATA ? static_cast<void *>(&row) : &row.data;
    if (kLoaders[table - 1](target, tables.type, &fields, &place, err) != 0) continue;
    if (qv_vector_add(rows, table == QV_DB_TABLE_DATA ? static_cast<void *>(&row) : &row.data) !=
        0) {
      report_memory(err, db);
      return false;
    }
  }
  if (table == QV_DB_TABLE_DATA)
    order_data(rows, tables.type, path, err);
  else
    qv_vector_sort(rows, kSorts[table - 1]);
  return true;
}

}  // namespace

namespace qv::objedit {

int row_size(const qv_db_ff_obj_tbl &tables, int32_t table) {
  switch (table) {
    case QV_DB_TABLE_DATA: {
      // Rounds the kind's record up to a multiple of 8: size 20 gives 27 / 8 * 8 = 24, and 24
      // stays 24.
      const size_t padded = (tables.size + 7) / 8 * 8;
      return static_cast<int>(offsetof(DataRow, data) + padded);
    }
    case QV_DB_TABLE_CODECHANGE:
      return sizeof(qv_db_rec_data::codechange);
    case QV_DB_TABLE_DEPRECATED:
      return sizeof(qv_db_rec_data::deprecated);
    default:
      return sizeof(qv_db_rec_data::synonym);
  }
}

// Decides from the kind alone, without looking at the disk. Synonyms are tested before the load
// function, so a kind without one can still have synonyms but no other table. Metadata and area
// kinds have at most data.
bool table_has_file(uint32_t type, int32_t table) {
  const KindRow *k = kind_row(type);
  if (!k || table < 1 || table > 4) return false;
  if (table == QV_DB_TABLE_SYNONYM) return type != QV_TYPE_METADATA && type != QV_TYPE_AREAINFO;
  if (!k->load) return false;
  return table == QV_DB_TABLE_DATA || (type != QV_TYPE_METADATA && type != QV_TYPE_AREAINFO);
}

// Takes next before the record is freed. Slots of tables that were not loaded are still null and
// are passed on as they are.
void free_kinds(qv_db_ff_obj_tbl *list) {
  while (list) {
    qv_db_ff_obj_tbl *next = list->next;
    for (qv_vector *rows : list->rows) qv_vector_destroy(rows);
    qv_deallocate_rtn(list);
    list = next;
  }
}

}  // namespace qv::objedit

extern "C" {

// Compares the type whole, not as a mask, so the caller must pass a single kind.
qv_db_ff_obj_tbl *qv_db_ff_obj_tbl_find(qv_db_ff_obj_tbl *list, uint32_t type) {
  for (; list; list = list->next)
    if (list->type == type) return list;
  return nullptr;
}

// On entry db->tables is the mask of wanted kinds, on return the mask of kinds with an opened
// file. Bad lines are only reported; -1 means memory ran out, and the kinds read so far then stay
// in state->kinds.
int qv_db_objedit_load(qv_db *db, qv_err *err) {
  State *state = state_of(db);
  const uint32_t wanted = db->tables;
  db->tables = 0;
  for (int i = 0; i < kKindCount; ++i) {
    const KindRow &k = kKinds[i];
    if (!(wanted & k.type)) continue;
    auto *tables = static_cast<qv_db_ff_obj_tbl *>(qv_allocate_rtn(sizeof(qv_db_ff_obj_tbl)));
    if (!tables) {
      report_memory(err, db);
      return -1;
    }
    std::memset(tables, 0, sizeof *tables);
    tables->type = k.type;
    tables->size = k.size;
    // Linked before its files are read, so a failure in load_table leaves the record reachable
    // from the state.
    tables->next = state->kinds;
    state->kinds = tables;
    for (int32_t table = QV_DB_TABLE_DATA; table <= QV_DB_TABLE_SYNONYM; ++table) {
      if (!table_has_file(k.type, table)) continue;
      if (!load_table(db, *tables, table, err)) return -1;
    }
  }
  return 0;
}

}  // extern "C"
