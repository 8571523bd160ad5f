// Records of a plug-in database from outside, through the real plug-in
// loading: the plug-in library under fuzz/plugin/ is loaded by the plug-in
// driver's open and answers its counts, rows and searches from the input.
// The database is opened loading every kind whole (loaddata), lazily
// (loadlazy) or not at all, then looked up by index and by every key. No
// crash, no leak, every record's name ended within its field, every cached
// table in its order after every lookup.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/plugin/records_input.h"
#include "qv/src/dbinternal/db_extern/extern_internal.h"

// Read by the plug-in, which finds it in this program.
__attribute__((visibility("default"))) fuzz_records_input fuzz_records_input_data{};

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

uint8_t byte() { return fuzz_records_byte(); }

void fill(void *dst, size_t n) {
  auto *d = static_cast<uint8_t *>(dst);
  for (size_t i = 0; i < n; ++i) d[i] = byte();
}

constexpr uint32_t kKinds[] = {QV_TYPE_GEOGCS, QV_TYPE_METADATA, QV_TYPE_AREAUNIT};
constexpr uint32_t kLoad[] = {QV_DB_FLAG_LOADDATA, QV_DB_FLAG_LOADLAZY, 0};

void check_sorted(const qv_db &db) {
  const auto *s = static_cast<const qv_db_extern_state *>(db.state);
  for (const qv_db_extern_obj_tbl *c = s->caches; c; c = c->next)
    for (int32_t t = 1; t <= 4; ++t) {
      const qv_vector *v = c->tables[t - 1];
      const qv_compare_fn order = qv_db_extern_sort_compare(c->type, t);
      for (int i = 1; i < v->count; ++i) check(order(qv_vector_get_ptr(v, i - 1), qv_vector_get_ptr(v, i)) <= 0);
    }
}

// The plug-in stays mapped for the whole run, whatever the driver unloads:
// the fuzzer keeps reading its coverage counters.
void keep_plugin_mapped() {
  static void *const kept = dlopen(HX_FUZZ_PLUGIN_PATH, RTLD_NOW | RTLD_NODELETE);
  if (kept == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  keep_plugin_mapped();
  fuzz_records_input_data = fuzz_records_input{data, size, 0};
  const uint8_t mode = byte();
  qv_db db{};
  qv_err err{};
  std::snprintf(db.kind, sizeof db.kind, "%s", HX_FUZZ_PLUGIN_PATH);
  std::snprintf(db.location, sizeof db.location, "fuzz");
  db.flags = kLoad[mode % 3] | ((mode & 4) ? QV_DB_FLAG_NOUNLOAD : 0);
  db.tables = QV_DB_ALL_TABLES;
  db.formatter = qv_err_fmt;
  const qv_db_vector &drv = *qv_db_extern_vector();
  if (drv.open(&db, &err) != 0) return 0;
  check_sorted(db);

  qv_database_rec rec;
  while (fuzz_records_input_data.at < size) {
    const uint8_t op = byte();
    const uint32_t type = kKinds[op % 3];
    const int32_t table = 1 + (op >> 2) % 5;  // 5: no such table
    std::memset(&rec, 0, sizeof rec);
    if (op & 0x80) {
      drv.index(&db, type, table, byte() % 12, &rec);
    } else if ((op & 0x60) == 0x60) {
      drv.count(&db, type, table);
    } else {
      union {
        int32_t code;
        qv_db_type_code_key tc;
        qv_db_synonym_key syn;
        char name[QV_DB_NAME_SIZE];
      } key;
      fill(&key, sizeof key);  // unterminated texts on purpose
      key.tc.type = 1u << (key.tc.type % 3);
      key.code %= 8;
      drv.search(&db, type, table, &key, 1 + byte() % 7, &rec);
    }
    check(strnlen(rec.name, sizeof rec.name) < sizeof rec.name);
    check_sorted(db);
  }
  drv.close(&db);
  return 0;
}
