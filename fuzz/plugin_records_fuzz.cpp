// The plug-in driver's caches over a routine table whose counts, index and
// search answers come from the input: built whole (loaddata) or filled by
// searches and the first index (loadlazy), then looked up by every key. No
// crash, no leak, every cached table in its order after every insert.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qv/src/dbinternal/db_extern/extern_internal.h"

namespace {

struct input {
  const uint8_t *data;
  size_t size, at;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int32_t i32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<int32_t>(v);
  }
  void fill(void *dst, size_t n) {
    auto *d = static_cast<uint8_t *>(dst);
    for (size_t i = 0; i < n; ++i) d[i] = byte();
  }
};
input in;

constexpr uint32_t kKinds[] = {QV_TYPE_GEOGCS, QV_TYPE_METADATA, QV_TYPE_AREAUNIT};

// Small codes and types, so that keys collide with rows.
void answer(qv_database_rec *rec) {
  in.fill(rec->name, 4 + in.byte() % 90);  // may run past the field's end: its texts follow
  rec->data.code = in.byte() % 8;
  rec->data.metadata.type = 1u << (in.byte() % 3);
  in.fill(rec->data.synonym.synonym, in.byte() % 2 ? 3 : 90);
  in.fill(rec->data.synonym.authority, in.byte() % 20);
}

int f_open(qv_db *, qv_err *) { return 0; }
int f_close(qv_db *) { return 0; }
int32_t f_count(qv_db *, uint32_t, int32_t) {
  return static_cast<int8_t>(in.byte());
}
int f_index(qv_db *, uint32_t, int32_t, int32_t, qv_database_rec *rec) {
  if (in.byte() % 4 == 0) return -1;
  answer(rec);
  return 0;
}
int f_search(qv_db *, uint32_t, int32_t, const void *, int32_t, qv_database_rec *rec) {
  if (in.byte() % 3 == 0) return -1;
  answer(rec);
  return 0;
}
const qv_db_vector kVector = {f_open,  f_close, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, f_count, f_index, f_search};

void check_sorted(const qv_db_extern_state &s) {
  for (const qv_db_extern_obj_tbl *c = s.caches; c; c = c->next)
    for (int32_t t = 1; t <= 4; ++t) {
      const qv_vector *v = c->tables[t - 1];
      const qv_compare_fn order = qv_db_extern_sort_compare(c->type, t);
      for (int i = 1; i < v->count; ++i)
        if (order(qv_vector_get_ptr(v, i - 1), qv_vector_get_ptr(v, i)) > 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  in = input{data, size, 0};
  const bool whole = in.byte() & 1;
  qv_db plugin{};
  plugin.vector = &kVector;
  plugin.tables = QV_DB_ALL_TABLES;
  qv_db_extern_state s{};
  s.plugin = &plugin;
  s.flags = whole ? QV_DB_FLAG_LOADDATA : QV_DB_FLAG_LOADLAZY;
  for (uint32_t type : kKinds)
    if (type != QV_TYPE_AREAUNIT) qv_db_extern_obj_tbl_load(&s, type, whole ? 1 : 0);
  check_sorted(s);

  qv_db db{};
  db.state = &s;
  db.tables = QV_DB_ALL_TABLES;
  db.flags = s.flags;
  qv_database_rec rec;
  while (in.at < in.size) {
    const uint8_t op = in.byte();
    const uint32_t type = kKinds[op % 3];
    const int32_t table = 1 + (op >> 2) % 5;  // 5: no such table
    std::memset(&rec, 0, sizeof rec);
    if (op & 0x80) {
      qv_db_extern_vector_tbl.index(&db, type, table, in.byte() % 12, &rec);
    } else {
      union {
        int32_t code;
        qv_db_type_code_key tc;
        qv_db_synonym_key syn;
        char name[QV_DB_NAME_SIZE];
      } key;
      in.fill(&key, sizeof key);  // unterminated texts on purpose
      key.tc.type = 1u << (key.tc.type % 3);
      key.code %= 8;
      qv_db_extern_vector_tbl.search(&db, type, table, &key, 1 + in.byte() % 7, &rec);
    }
    if (strnlen(rec.name, sizeof rec.name) == sizeof rec.name) std::abort();
    check_sorted(s);
  }
  while (qv_db_extern_obj_tbl *c = s.caches) {
    s.caches = c->next;
    qv_db_extern_obj_tbl_free(c);
  }
  return 0;
}
