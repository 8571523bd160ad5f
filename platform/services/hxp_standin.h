/* Control of the stand-in database services, for the agent harness and test
   fixtures only (the library never includes it): sessions and calls, values
   the database passes (numbers, LOBs, collections), accounting of live memory
   and objects, and fault injection.

   Nothing here counts as a service call: building arguments and reading
   results never moves the fault counters. The stand-in is driven from one
   thread, as the agent calls one entry point at a time. */
#ifndef HXP_STANDIN_H
#define HXP_STANDIN_H

#include <stddef.h>
#include <stdint.h>

#include "ociextp.h"

#ifndef HXP_API
#define HXP_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct hxp_session hxp_session;

/* Sessions. A session has its own environment, service-context and error
   handles and its context values; ending it lapses its values and releases
   its session-duration memory (process memory lives on). NULL for a
   character-set name the stand-in does not know or that cannot be a
   database's set (UTF16 and AL16UTF16 are national or client sets only). */
HXP_API hxp_session *hxp_session_begin(const char *charset_name);
HXP_API void hxp_session_end(hxp_session *session);
HXP_API void hxp_session_handles(hxp_session *session, OCIEnv **env, OCISvcCtx **svc,
                                 OCIError **err);
HXP_API unsigned short hxp_session_charset_id(const hxp_session *session);
/* Successful OCIContextSetValue calls of the session (a value filed again
   counts again), and the number of keys holding a value now. */
HXP_API long long hxp_session_values_set(const hxp_session *session);
HXP_API long long hxp_session_values_live(const hxp_session *session);

/* Calls, one at a time per session: NULL when the session has a call open.
   Ending the call releases its call-duration memory and invalidates the
   context. */
HXP_API OCIExtProcContext *hxp_call_begin(hxp_session *session);
HXP_API void hxp_call_end(OCIExtProcContext *call);
/* Application errors raised in the call, in order. */
HXP_API int hxp_call_raised_count(const OCIExtProcContext *call);
HXP_API int hxp_call_raised_number(const OCIExtProcContext *call, int index);
HXP_API const char *hxp_call_raised_text(const OCIExtProcContext *call, int index);

/* Accounting of live memory blocks, by duration (process, session, call). */
typedef struct hxp_memory_count {
  long long blocks;
  long long bytes;
} hxp_memory_count;
HXP_API hxp_memory_count hxp_memory_live(OCIDuration duration);
/* The most bytes live at once, over every duration, since the process
   started or the last reset; a reset starts again from the bytes live now.
   A reader that allocates for a count or length it was given before
   checking it against its input shows here even when it frees it again. */
HXP_API long long hxp_memory_peak_bytes(void);
HXP_API void hxp_memory_peak_reset(void);
/* OCIMemoryFree and OCIMemoryResize calls given a block that is not live. */
HXP_API long long hxp_memory_bad_frees(void);
HXP_API long long hxp_iterators_live(void);

/* Services whose calls are counted and can be made to fail. */
typedef enum hxp_service {
  HXP_SVC_EXTPROC_GET_ENV,     /* ociepgoe */
  HXP_SVC_EXTPROC_RAISE,       /* ociepmsg: a failure answers OCIEXTPROC_ERROR */
  HXP_SVC_EXTPROC_CALL_MEMORY, /* ociepacm: a failure answers NULL */
  HXP_SVC_CONTEXT_GENERATE_KEY,
  HXP_SVC_CONTEXT_GET_VALUE,
  HXP_SVC_CONTEXT_SET_VALUE,
  HXP_SVC_MEMORY_ALLOC,
  HXP_SVC_MEMORY_RESIZE,
  HXP_SVC_MEMORY_FREE,
  HXP_SVC_NUMBER_TO_INT,
  HXP_SVC_NUMBER_FROM_INT,
  HXP_SVC_NUMBER_TO_REAL,
  HXP_SVC_NUMBER_FROM_REAL,
  HXP_SVC_LOB_GET_LENGTH,
  HXP_SVC_LOB_READ,
  HXP_SVC_LOB_WRITE,
  HXP_SVC_COLL_SIZE,
  HXP_SVC_COLL_GET_ELEM,
  HXP_SVC_COLL_APPEND,
  HXP_SVC_COLL_TRIM,
  HXP_SVC_ITER_CREATE,
  HXP_SVC_ITER_NEXT,
  HXP_SVC_ITER_DELETE,
  HXP_SVC_ERROR_GET,
  HXP_SVC_NLS_GET_INFO,
  HXP_SVC_NLS_CHARSET_ID, /* a failure answers 0 */
  HXP_SVC_FILE_INIT,
  HXP_SVC_COUNT
} hxp_service;

/* The service's function name; HXP_SVC_COUNT for an unknown name. */
HXP_API const char *hxp_service_name(hxp_service service);
HXP_API hxp_service hxp_service_by_name(const char *name);
/* Calls of the service since the process started. */
HXP_API long long hxp_service_calls(hxp_service service);

/* Makes the nth call of the service from now (1 = the next) fail with an
   error text naming it; one fault at a time, arming replaces it. */
HXP_API void hxp_fault_arm(hxp_service service, long long nth);
HXP_API void hxp_fault_clear(void);
/* 1 once the armed fault has fired. */
HXP_API int hxp_fault_fired(void);

/* Numbers as the database passes them. A number that was never written
   (all bytes zero) is HXP_NUMBER_UNSET and converts to nothing. */
typedef enum hxp_number_kind {
  HXP_NUMBER_UNSET,
  HXP_NUMBER_INTEGER,
  HXP_NUMBER_REAL,
  HXP_NUMBER_INVALID
} hxp_number_kind;
typedef struct hxp_number_value {
  hxp_number_kind kind;
  int negative;       /* integer: sign */
  uint64_t magnitude; /* integer: absolute value */
  double real;        /* real, and integer as nearest double */
} hxp_number_value;
HXP_API void hxp_number_set_int64(OCINumber *number, int64_t value);
/* 0, or -1 (number untouched) for a value the database cannot hold. */
HXP_API int hxp_number_set_real(OCINumber *number, double value);
HXP_API hxp_number_value hxp_number_get(const OCINumber *number);

/* LOBs. A CLOB's contents are held as UTF-8 text. */
typedef enum hxp_lob_kind { HXP_BLOB, HXP_CLOB } hxp_lob_kind;
HXP_API OCILobLocator *hxp_lob_create(hxp_lob_kind kind);
HXP_API void hxp_lob_free(OCILobLocator *lob);
/* 0, or -1 when a CLOB's bytes are not UTF-8. */
HXP_API int hxp_lob_set(OCILobLocator *lob, const void *bytes, size_t length);
HXP_API size_t hxp_lob_size(const OCILobLocator *lob);
HXP_API const void *hxp_lob_data(const OCILobLocator *lob);
HXP_API long long hxp_lobs_live(void);

/* Collections of numbers or of LOB locators. */
typedef enum hxp_coll_kind { HXP_COLL_NUMBER, HXP_COLL_LOB } hxp_coll_kind;
HXP_API OCIColl *hxp_coll_create(hxp_coll_kind kind);
HXP_API void hxp_coll_free(OCIColl *coll);
/* Appends a copy of the number or of the LOB's contents, with indicator ind. */
HXP_API void hxp_coll_append_number(OCIColl *coll, const OCINumber *number, OCIInd ind);
HXP_API void hxp_coll_append_lob(OCIColl *coll, const OCILobLocator *lob, OCIInd ind);
HXP_API size_t hxp_coll_size(const OCIColl *coll);
/* Element i (NULL past the end); *ind receives its indicator when ind is not NULL. */
HXP_API const OCINumber *hxp_coll_number(const OCIColl *coll, size_t i, OCIInd *ind);
HXP_API const OCILobLocator *hxp_coll_lob(const OCIColl *coll, size_t i, OCIInd *ind);

/* Character-set names and ids the stand-in knows (0 for an unknown name). */
HXP_API unsigned short hxp_charset_id(const char *name);

#ifdef __cplusplus
}
#endif

#endif
