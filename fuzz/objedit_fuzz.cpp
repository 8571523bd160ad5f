// Object-edit text files: the input is one kind's table file (kind and
// table chosen by the first byte, the writer options by the last). Every
// logical line is read and split into fields: no crash, every line within
// its buffer, the line numbers never go back, each field inside its line.
// Then the file is opened as a database, every row is added to a second
// database that is written out under the options and opened again: the
// second load gives the rows the first database held.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qv/src/dbinternal/db_objedit/objedit_data.h"
#include "qv/src/dbinternal/db_objedit/objedit_storage.h"
#include "qv_database.h"
#include "qv_object.h"

namespace {

constexpr uint32_t kKinds[] = {
    QV_TYPE_GEOGCS,   QV_TYPE_PROJCS,   QV_TYPE_VERTCS,     QV_TYPE_GEOXYZCS, QV_TYPE_HVCOORDSYS,
    QV_TYPE_DATUM,    QV_TYPE_VDATUM,   QV_TYPE_GEOGTRAN,   QV_TYPE_VERTTRAN, QV_TYPE_ANGUNIT,
    QV_TYPE_LINUNIT,  QV_TYPE_AREAUNIT, QV_TYPE_PRIMEM,     QV_TYPE_SPHEROID, QV_TYPE_METADATA,
    QV_TYPE_AREAINFO, QV_TYPE_METHOD,   QV_TYPE_PROJECTION, QV_TYPE_PARAMETER};
constexpr const char *kOptions[8] = {"",       "macro",        "ml",        "macro|ml",
                                     "noname", "macro|noname", "ml|noname", "macro|ml|noname"};

// Reads the file line by line and checks what the reader hands out.
void check_lines(FILE *file, uint32_t kind) {
  qv::objedit::LineReader reader(file);
  static char buffer[qv::objedit::kLineSize];
  static qv::objedit::Fields fields;
  int last = 0;
  for (;;) {
    const auto status = reader.next(buffer);
    if (status == qv::objedit::LineStatus::kEnd) break;
    if (reader.line() <= last) std::abort();
    last = reader.line();
    const size_t n = strnlen(buffer, sizeof buffer);
    if (n >= sizeof buffer) std::abort();
    if (status != qv::objedit::LineStatus::kLine) {
      if (n != 0) std::abort();
      continue;
    }
    if (n == 0 || buffer[0] == '#') std::abort();
    if (!qv::objedit::split_fields(fields, buffer, kind)) std::abort();
    const char *begin = fields.tokens.text, *end = begin + sizeof fields.tokens.text;
    for (int i = 0; i < fields.count(); ++i)
      if (fields[i] < begin || fields[i] >= end) std::abort();
    if (fields.count() > QV_STR_TOKENS_MAX) std::abort();
  }
}

// A database on a directory, driven through the routine table.
struct Db {
  qv_db h{};
  qv_err err{};
  const qv_db_vector *v = qv_db_objedit_vector();
  Db(const std::string &dir, uint32_t flags, const char *options, uint32_t kind) {
    std::snprintf(h.location, sizeof h.location, "%s", dir.c_str());
    std::snprintf(h.useropts, sizeof h.useropts, "%s", options);
    h.flags = flags;
    h.tables = kind;
    if (v->open(&h, &err) != 0) std::abort();
  }
  ~Db() { v->close(&h); }
};

// The rows of one table as records (name and kind data).
std::vector<qv_database_rec> rows_of(Db &db, uint32_t kind, int32_t table) {
  std::vector<qv_database_rec> rows(static_cast<size_t>(db.v->count(&db.h, kind, table)));
  for (size_t i = 0; i < rows.size(); ++i)
    if (db.v->index(&db.h, kind, table, static_cast<int32_t>(i), &rows[i]) != 0) std::abort();
  return rows;
}

bool same(const qv_database_rec &a, const qv_database_rec &b) {
  return std::strcmp(a.name, b.name) == 0 && std::memcmp(&a.data, &b.data, sizeof a.data) == 0;
}

// The two database directories of this process, removed with everything
// in them when it exits.
struct Dirs {
  std::string first, second;
  Dirs() {
    char a[] = "/tmp/objedit-fuzz-a-XXXXXX", b[] = "/tmp/objedit-fuzz-b-XXXXXX";
    if (!::mkdtemp(a) || !::mkdtemp(b)) std::abort();
    first = a;
    second = b;
  }
  ~Dirs() {
    std::error_code ec;
    std::filesystem::remove_all(first, ec);
    std::filesystem::remove_all(second, ec);
  }
  Dirs(const Dirs &) = delete;
  Dirs &operator=(const Dirs &) = delete;
};

void remove_files(const std::string &dir, uint32_t kind) {
  char path[qv::objedit::kPathSize];
  for (int32_t table = 1; table <= 4; ++table)
    while (qv_db_objedit_pathname(path, dir.c_str(), "", kind, table) == 1) std::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  static const Dirs dirs;
  constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];
  const uint32_t kind = kKinds[data[0] % kKindCount];
  const int32_t table = static_cast<int32_t>(data[0] / kKindCount % 4) + 1;
  const char *options = kOptions[data[size - 1] % 8];

  // fmemopen refuses an empty buffer; an empty file is one newline.
  static char newline[] = "\n";
  FILE *memory = size > 1 ? ::fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "r")
                          : ::fmemopen(newline, 1, "r");
  if (!memory) return 0;
  check_lines(memory, kind);
  std::fclose(memory);

  // The input as the table's file of the first directory.
  remove_files(dirs.first, kind);
  remove_files(dirs.second, kind);
  char path[qv::objedit::kPathSize];
  if (qv_db_objedit_pathname(path, dirs.first.c_str(), "", kind, table) < 0) return 0;
  if (FILE *f = std::fopen(path, "wb")) {
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }

  std::vector<qv_database_rec> held;
  {
    Db first(dirs.first, 0, "", kind);
    Db second(dirs.second, QV_DB_FLAG_WRITE, options, kind);
    for (const qv_database_rec &rec : rows_of(first, kind, table)) {
      // A text that would not read back is refused; nothing else may be.
      if (second.v->addrec(&second.h, kind, table, &rec, &second.err) != 0 &&
          second.err.code != 501)
        std::abort();
    }
    held = rows_of(second, kind, table);
  }
  Db again(dirs.second, 0, "", kind);
  std::vector<qv_database_rec> back = rows_of(again, kind, table);
  if (back.size() != held.size()) std::abort();
  // Areainfo rows equal in their order may come back in either order.
  if (kind == QV_TYPE_AREAINFO) {
    auto bytes = [](const qv_database_rec &a, const qv_database_rec &b) {
      return std::memcmp(&a.data, &b.data, sizeof a.data) < 0;
    };
    std::sort(held.begin(), held.end(), bytes);
    std::sort(back.begin(), back.end(), bytes);
  }
  for (size_t i = 0; i < held.size(); ++i)
    if (!same(held[i], back[i])) std::abort();
  return 0;
}
