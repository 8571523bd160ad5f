// Object-edit text files: the input is one kind's table file (kind and
// table chosen by the first byte). Every logical line is read and split
// into fields: no crash, every line within its buffer, the line numbers
// never go back, each field inside its line; every accepted record is
// written under each option set and read back to the same row.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qv/src/dbinternal/db_objedit/objedit_data.h"
#include "qv/src/dbinternal/db_objedit/objedit_storage.h"
#include "qv_object.h"

namespace {

constexpr uint32_t kKinds[] = {
    QV_TYPE_GEOGCS,   QV_TYPE_PROJCS,   QV_TYPE_VERTCS,     QV_TYPE_GEOXYZCS, QV_TYPE_HVCOORDSYS,
    QV_TYPE_DATUM,    QV_TYPE_VDATUM,   QV_TYPE_GEOGTRAN,   QV_TYPE_VERTTRAN, QV_TYPE_ANGUNIT,
    QV_TYPE_LINUNIT,  QV_TYPE_AREAUNIT, QV_TYPE_PRIMEM,     QV_TYPE_SPHEROID, QV_TYPE_METADATA,
    QV_TYPE_AREAINFO, QV_TYPE_METHOD,   QV_TYPE_PROJECTION, QV_TYPE_PARAMETER};

using Loader = int (*)(void *, uint32_t, const qv::objedit::Fields *, const qv::objedit::Place *,
                      qv_err *);
using Saver = int (*)(FILE *, const void *, uint32_t, uint32_t);

int load_data(void *row, uint32_t kind, const qv::objedit::Fields *f, const qv::objedit::Place *p,
              qv_err *err) {
  const auto *k = qv::objedit::kind_row(kind);
  return k && k->load ? k->load(static_cast<qv::objedit::DataRow *>(row), kind, f, p, err) : -1;
}
int save_data(FILE *file, const void *row, uint32_t kind, uint32_t options) {
  return qv::objedit::kind_row(kind)->save(file, static_cast<const qv::objedit::DataRow *>(row),
                                           kind, options);
}

constexpr struct {
  Loader load;
  Saver save;
} kTables[] = {{load_data, save_data},
               {qv_db_objedit_load_codechange, qv_db_objedit_save_codechange},
               {qv_db_objedit_load_deprecated, qv_db_objedit_save_deprecated},
               {qv_db_objedit_load_synonym, qv_db_objedit_save_synonym}};

// Writes the row under each option set and reads it back.
void round_trip(const qv::objedit::DataRow &row, uint32_t kind, int table) {
  static char line[qv::objedit::kLineSize];
  static qv::objedit::Fields again;
  for (uint32_t options = 0; options < 8; ++options) {
    char *text = nullptr;
    size_t size = 0;
    FILE *out = ::open_memstream(&text, &size);
    if (!out) return;
    const void *in = table == 0 ? static_cast<const void *>(&row) : &row.data;
    if (kTables[table].save(out, in, kind, options) != 0) std::abort();
    std::fclose(out);
    FILE *back = ::fmemopen(text, size, "r");
    qv::objedit::LineReader reader(back);
    if (reader.next(line) != qv::objedit::LineStatus::kLine) std::abort();
    std::fclose(back);
    std::free(text);
    qv::objedit::DataRow second{};
    qv_err err{};
    const qv::objedit::Place place("again", 1);
    if (!qv::objedit::split_fields(again, line, kind)) std::abort();
    void *target = table == 0 ? static_cast<void *>(&second) : &second.data;
    if (kTables[table].load(target, kind, &again, &place, &err) != 0) std::abort();
    if (std::memcmp(target, in, table == 0 ? sizeof row : sizeof row.data) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];
  const uint32_t kind = kKinds[data[0] % kKindCount];
  const int table = data[0] / kKindCount % 4;
  // fmemopen refuses an empty buffer; an empty file is one newline.
  static char newline[] = "\n";
  FILE *file = size > 1 ? ::fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "r")
                        : ::fmemopen(newline, 1, "r");
  if (!file) return 0;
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
    qv::objedit::DataRow row{};
    qv_err err{};
    const qv::objedit::Place place("fuzz.txt", reader.line());
    void *target = table == 0 ? static_cast<void *>(&row) : &row.data;
    if (kTables[table].load(target, kind, &fields, &place, &err) == 0) {
      // A name or text holding a double quote cannot be written as one
      // field; the driver refuses such texts before they reach a file.
      if (std::strchr(buffer, '"') == nullptr || table == 1 || table == 2) round_trip(row, kind, table);
    }
  }
  std::fclose(file);
  return 0;
}
