/* A small library for the loader's tests, written in C as a plug-in
   database would be: the interface header compiles (and checks its layout)
   under a C compiler. */
#include "qv_database.h"

__attribute__((visibility("default"))) int qv_probe_answer(void) { return 42; }

static int probe_open(qv_db *db, qv_err *err) {
  (void)db;
  (void)err;
  return -1;
}

static const qv_db_vector probe_vector = {probe_open, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

__attribute__((visibility("default"))) const qv_db_vector *qv_database_vector(void) { return &probe_vector; }
