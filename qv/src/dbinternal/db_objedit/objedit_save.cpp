// Saving an object-edit database: each dirty table is written whole to a
// temporary file beside its own and renamed over it, so a failed write
// leaves the old file as it was; an emptied table loses its file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "objedit_db.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_string.h"

namespace {

using namespace qv::objedit;

using TableSaver = int (*)(FILE *file, const void *row, uint32_t kind, uint32_t options);

int save_data_row(FILE *file, const void *row, uint32_t kind, uint32_t options) {
  DataRow full{};
  std::memcpy(&full, row, offsetof(DataRow, data) + kind_row(kind)->size);
  return kind_row(kind)->save(file, &full, kind, options);
}

constexpr TableSaver kSavers[4] = {save_data_row, qv_db_objedit_save_codechange,
                                   qv_db_objedit_save_deprecated, qv_db_objedit_save_synonym};
constexpr const char *kTableWords[4] = {"data", "codechange", "deprecated", "synonym"};

// The heading of files written with "ml" or "noname".
std::string prolog(uint32_t type, int32_t table) {
  const std::string rule = "#-------------------------\n";
  char title[QV_DB_NAME_SIZE * 2];
  qv_snprintf(title, sizeof title, "# %s %s table\n", qv_type_to_name(type),
              kTableWords[table - 1]);
  return rule + title + rule + "\n";
}

void report_file(qv_err *err, const qv_db *db, const char *path) {
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_FACTORY, qv::msg::kDatabaseError, db->location, 's', path);
}

// Writes the rows to the temporary file and renames it over the path.
bool write_table(const qv_db *db, const qv_db_ff_obj_tbl &tables, int32_t table,
                 const std::string &path) {
  const std::string temporary = path + ".tmp";
  // A stale temporary (or anything else of that name) is replaced, never
  // followed: the new one is created exclusively.
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  FILE *file = ::fdopen(fd, "w");
  if (!file) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  bool ok = true;
  if (db->options & (kOptMl | kOptNoname))
    ok = std::fputs(prolog(tables.type, table).c_str(), file) >= 0;
  const qv_vector *rows = tables.rows[table - 1];
  for (int i = 0; ok && i < rows->count; ++i)
    ok = kSavers[table - 1](file, qv_vector_get_ptr(rows, i), tables.type, db->options) == 0;
  ok = std::fflush(file) == 0 && ok && !std::ferror(file);
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// One dirty table: written, or its file removed when it has no rows.
bool save_table(const qv_db *db, qv_db_ff_obj_tbl &tables, int32_t table, qv_err *err) {
  const std::string path = tables.path[table - 1];
  const int count = qv_vector_length(tables.rows[table - 1]);
  bool ok = true;
  if (path.empty())
    ok = count == 0;  // a table without a file only ever holds no rows
  else if (count == 0)
    ok = std::remove(path.c_str()) == 0 || errno == ENOENT;
  else
    ok = write_table(db, tables, table, path);
  if (!ok) {
    report_file(err, db, path.c_str());
    return false;
  }
  tables.dirty[table - 1] = 0;
  return true;
}

}  // namespace

extern "C" {

int qv_db_objedit_save(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  if (!db || !(db->flags & QV_DB_FLAG_WRITE) || !state_of(db)) return 0;
  if (table < 0 || table > 4) return 0;
  int result = 0;
  for (int i = 0; i < kKindCount; ++i) {
    if (type != 0 && kKinds[i].type != type) continue;
    qv_db_ff_obj_tbl *tables = qv_db_ff_obj_tbl_find(state_of(db)->kinds, kKinds[i].type);
    if (!tables) continue;
    for (int32_t t = table ? table : 1; t <= (table ? table : 4); ++t)
      if (tables->dirty[t - 1] && !save_table(db, *tables, t, err)) result = -1;
  }
  return result;
}

}  // extern "C"
