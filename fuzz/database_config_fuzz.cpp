// Database configuration texts ("QVDATABASE" entries, their options and
// tables lists, the "QVDBLANG" language list), opened against drivers that
// refuse to open: no crash, every field of a description within its size,
// nothing left open.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv/src/factory/database_internal.h"
#include "qv_database.h"

namespace {

int refuse(qv_db *, qv_err *) { return -1; }
const qv_db_vector kRefusing = {refuse,  nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

template <size_t N>
void check_field(const char (&field)[N]) {
  if (strnlen(field, N) >= N) std::abort();
}

void check(const qv_database_desc &d) {
  check_field(d.kind);
  check_field(d.location);
  check_field(d.language);
  check_field(d.useropts);
  check_field(d.authname);
  check_field(d.authver);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = [] {
    setenv("QVDATABASE", "-", 1);
    for (const char *kind : {"drv", "qv_db_builtin", "qv_db_objedit", "qv_db_dbf", "qv_db_wkt"})
      qv_factory_database_driver_register(kind, &kRefusing);
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char *>(data), size);

  qv_database_desc desc;
  std::memset(&desc, 0x55, sizeof desc);
  if (qv_database_name_parse(&desc, text.c_str(), 0, 0) == 0) {
    check(desc);
    if (desc.tables == 0) std::abort();
  }
  std::memset(&desc, 0, sizeof desc);
  qv_database_options_parse(&desc, text.c_str());
  check(desc);
  if (qv_database_tables_parse(text.c_str()) & ~QV_DB_ALL_TABLES) std::abort();

  // The first line, when there is one, is the language list.
  const size_t newline = text.find('\n');
  if (newline != std::string::npos) qv_database_language_set(text.substr(0, newline).c_str());
  char languages[QV_DB_LANGLIST_SIZE];
  if (strnlen(qv_database_language_get(languages), sizeof languages) >= sizeof languages)
    std::abort();
  qv_database_init(text.c_str(), 0);
  qv_factory_database_load_defs(text.c_str(), 0);
  if (qv_database_num_loaded() != 0) std::abort();
  return 0;
}
