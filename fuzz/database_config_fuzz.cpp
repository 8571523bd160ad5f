// Database configuration texts ("QVDATABASE" entries, their options and
// tables lists, the "QVDBLANG" language list), loaded whole: entries of the
// kind "drv" open against a driver that accepts them, every other kind
// against drivers that refuse to open. No crash, every field of a
// description within its size, as parsed and as the registry holds it for
// each database opened, and nothing left open once all are closed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv/src/factory/database_internal.h"
#include "qv_database.h"
#include "qv_string.h"

namespace {

int refuse(qv_db *, qv_err *) { return -1; }
const qv_db_vector kRefusing = {refuse,  nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
int accept(qv_db *, qv_err *) { return 0; }
int close_db(qv_db *) { return 0; }
uint32_t mask(qv_db *db) { return db->tables; }
int32_t no_rows(qv_db *, uint32_t, int32_t) { return 0; }
const qv_db_vector kAccepting = {accept,  close_db, mask,    nullptr, nullptr, nullptr,
                                 nullptr, nullptr,  nullptr, no_rows, nullptr, nullptr};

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
    qv_factory_database_driver_register("drv", &kAccepting);
    for (const char *kind : {"qv_db_builtin", "qv_db_objedit", "qv_db_dbf", "qv_db_wkt"})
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
  const int loaded = qv_database_num_loaded();
  for (int n = 0; n < loaded; ++n) {
    qv_database_desc held;
    std::memset(&held, 0x55, sizeof held);
    if (qv_database_info(qv_database_id(n), &held) != 0) std::abort();
    check(held);
    // Only the accepting driver opens: a kind names its driver by its file
    // name, any folder and last extension aside, compared as the library
    // compares names (any case, punctuation and blanks not counted).
    std::string kind(held.kind);
    if (const size_t slash = kind.find_last_of("/\\"); slash != std::string::npos) kind.erase(0, slash + 1);
    if (const size_t dot = kind.rfind('.'); dot != std::string::npos) kind.erase(dot);
    if (qv_strcmp_ci(kind.c_str(), "drv") != 0) { std::fprintf(stderr, "opened [%s]\n", held.kind); std::abort(); }
  }
  qv_database_close(0);
  if (qv_database_num_loaded() != 0) std::abort();
  return 0;
}
