/* What the test plug-in database records about itself, kept by the test
   program (the plug-in finds it when it is loaded), so that it outlives
   every unload of the library. */
#ifndef QV_TEST_PLUGIN_LOG_H
#define QV_TEST_PLUGIN_LOG_H

#ifdef __cplusplus
extern "C" {
#endif

enum qv_test_plugin_slot {
  QV_TP_OPEN, QV_TP_CLOSE, QV_TP_MASK, QV_TP_CREATE, QV_TP_DELETE, QV_TP_FLUSH,
  QV_TP_ADDREC, QV_TP_UPDREC, QV_TP_DELREC, QV_TP_COUNT, QV_TP_INDEX, QV_TP_SEARCH,
  QV_TP_SLOTS
};

typedef struct qv_test_plugin_log {
  int loads, unloads;        /* library constructor and destructor runs */
  int calls[QV_TP_SLOTS];    /* by routine slot, updated atomically */
  int null_vector;           /* "qv_database_vector" answers NULL */
  int open_handles;          /* plug-in states not yet closed */
} qv_test_plugin_log;

extern qv_test_plugin_log qv_test_plugin_log_data;

#ifdef __cplusplus
}
#endif

#endif
