// The drivers the registry knows by name and their automatic-open
// routines. The built-in driver lives with its tables, the plug-in driver
// with its caches, the object-edit driver with its text files.
#include <cstring>

#include "qv/src/factory/database_internal.h"
#include "qv_datahome.h"

namespace {

void open_automatic(const char *kind, const char *location, uint32_t tables, uint32_t status) {
  qv_database_desc desc{};
  qv::database::copy_bounded(desc.kind, kind);
  qv::database::copy_bounded(desc.location, location);
  desc.tables = tables;
  desc.status = status;
  qv_database_open(&desc, nullptr);
}

}  // namespace

extern "C" {

void qv_db_builtin_check(uint32_t tables) { open_automatic("qv_db_builtin", "builtin", tables, 0); }

void qv_db_objedit_check(uint32_t tables) {
  const char *home = qv_objedithome_getdir();
  if (home && *home) open_automatic("qv_db_objedit", home, tables, QV_STATUS_USER);
}

const qv_db_create_rtn qv_factory_database_create_rtns[3] = {
    {"qv_db_builtin", qv_db_builtin_vector, qv_db_builtin_check},
    {"qv_db_objedit", qv_db_objedit_vector, qv_db_objedit_check},
    {nullptr, nullptr, nullptr},
};

}  // extern "C"
