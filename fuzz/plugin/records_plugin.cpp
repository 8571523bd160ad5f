// A plug-in database whose counts, rows and search answers come from the
// fuzz input (records_input.h): loaded by the plug-in driver as any other
// plug-in library, through its exported routine table.
#include <cstring>

#include "qv_database.h"
#include "records_input.h"

namespace {

void fill(void *dst, size_t n) {
  auto *d = static_cast<uint8_t *>(dst);
  for (size_t i = 0; i < n; ++i) d[i] = fuzz_records_byte();
}

// Small codes and types, so that keys collide with rows. Texts may fill
// their fields to the end, unterminated.
void answer(qv_database_rec *rec) {
  fill(rec->name, 4 + fuzz_records_byte() % 90);
  rec->data.code = fuzz_records_byte() % 8;
  rec->data.metadata.type = 1u << (fuzz_records_byte() % 3);
  fill(rec->data.synonym.synonym, fuzz_records_byte() % 2 ? 3 : 90);
  fill(rec->data.synonym.authority, fuzz_records_byte() % 20);
}

int f_open(qv_db *, qv_err *) { return fuzz_records_byte() % 16 == 15 ? -1 : 0; }
int f_close(qv_db *) { return 0; }
uint32_t f_mask(qv_db *db) { return db->tables; }
int32_t f_count(qv_db *, uint32_t, int32_t) { return static_cast<int8_t>(fuzz_records_byte()); }
int f_index(qv_db *, uint32_t, int32_t, int32_t, qv_database_rec *rec) {
  if (fuzz_records_byte() % 4 == 0) return -1;
  answer(rec);
  return 0;
}
int f_search(qv_db *, uint32_t, int32_t, const void *, int32_t, qv_database_rec *rec) {
  if (fuzz_records_byte() % 3 == 0) return -1;
  answer(rec);
  return 0;
}

const qv_db_vector kVector = {f_open,  f_close, f_mask,  nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, f_count, f_index, f_search};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qv_db_vector *qv_database_vector(void) {
  return &kVector;
}
