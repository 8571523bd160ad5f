/* Refers to a function no library defines: immediate binding refuses it. */
extern int qv_probe_missing(void);
__attribute__((visibility("default"))) int qv_probe_unbound(void) { return qv_probe_missing(); }
