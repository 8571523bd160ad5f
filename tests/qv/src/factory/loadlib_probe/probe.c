/* A small library for the loader's tests. */
__attribute__((visibility("default"))) int qv_probe_answer(void) { return 42; }
