// Object-edit text files: the input is one kind's file (the kind chosen by
// the first byte). Every logical line is read and split into fields: no
// crash, every line within its buffer, the line numbers never go back, and
// each field lies inside the line it came from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qv/src/dbinternal/db_objedit/objedit_storage.h"
#include "qv_object.h"

namespace {

constexpr uint32_t kKinds[] = {
    QV_TYPE_GEOGCS,   QV_TYPE_PROJCS,   QV_TYPE_VERTCS,     QV_TYPE_GEOXYZCS, QV_TYPE_HVCOORDSYS,
    QV_TYPE_DATUM,    QV_TYPE_VDATUM,   QV_TYPE_GEOGTRAN,   QV_TYPE_VERTTRAN, QV_TYPE_ANGUNIT,
    QV_TYPE_LINUNIT,  QV_TYPE_AREAUNIT, QV_TYPE_PRIMEM,     QV_TYPE_SPHEROID, QV_TYPE_METADATA,
    QV_TYPE_AREAINFO, QV_TYPE_METHOD,   QV_TYPE_PROJECTION, QV_TYPE_PARAMETER};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint32_t kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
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
  }
  std::fclose(file);
  return 0;
}
