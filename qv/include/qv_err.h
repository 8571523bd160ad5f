/* Error records, the message table and the process-wide message routine
   and log of the coordinate-reference library. A record keeps the first
   report of the highest severity made into it since it was cleared; every
   report also reaches the installed routine and the log, record or not. */
#ifndef QV_ERR_H
#define QV_ERR_H

#include <stdarg.h>
#include <stdint.h>

#include "hx_export.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

#define QV_ERR_TEXT_SIZE 256 /* function and message fields: 255 characters */

/* Severities (single bits, so masks select any combination). */
#define QV_SEV_INFO 1
#define QV_SEV_WARNING 2
#define QV_SEV_ERROR 4

/* Categories. */
#define QV_CAT_MEMORY 1
#define QV_CAT_OBJEDIT 2
#define QV_CAT_FACTORY 4
#define QV_CAT_ARGUMENT 8
#define QV_CAT_TEXT 16
#define QV_CAT_DATABASE 32

/* Message codes the library reports by name (texts in the message table). */
#define QV_ERR_NO_MEMORY 1
#define QV_ERR_INVALID_AUTHORITY_CODE 311
#define QV_ERR_INVALID_AUTHORITY_NAME 320
#define QV_ERR_INVALID_DISPNAME 346
#define QV_ERR_NAME_TOO_LONG 354
#define QV_ERR_DUPLICATE_AUTHORITY 403
#define QV_ERR_NULL_WKT 456
#define QV_ERR_EMPTY_WKT 457
#define QV_ERR_EXPECTING_SEPARATOR 458
#define QV_ERR_INSUFFICIENT_TOKENS 459
#define QV_ERR_TOKEN_START_OUT_OF_RANGE 462
#define QV_ERR_MUST_START_WITH_LETTER 463
#define QV_ERR_MISSING_CLOSE 464
#define QV_ERR_NAME_NOT_FOUND 465
#define QV_ERR_KEYWORD_NOT_FOUND 466
#define QV_ERR_WKT_TOO_LONG 467
#define QV_ERR_TOO_MANY_TOKENS 468
#define QV_ERR_UNBALANCED_QUOTES 469
#define QV_ERR_DUPLICATE_DISPNAME 470
#define QV_ERR_INVALID_NAME_SYNTAX 503

struct qv_err {
  int32_t severity; /* 0 when nothing is recorded */
  int32_t category;
  int32_t code;
  char function[QV_ERR_TEXT_SIZE];
  char message[QV_ERR_TEXT_SIZE];
};

typedef struct qv_errlist_entry {
  int32_t code;
  const char *text;
} qv_errlist_entry;

typedef struct qv_errtbl {
  char language[8];
  const qv_errlist_entry *rows; /* sorted by code, ended by {-1, NULL} */
  int32_t count;
} qv_errtbl;

HX_EXPORT extern const qv_errlist_entry qv_errlist_en[204];
HX_EXPORT extern const qv_errtbl qv_errtbl_en;
HX_EXPORT extern const qv_errtbl *const qv_msg_tbl_list[2]; /* search order, NULL-terminated */

/* The routine's result is ignored. */
typedef int (*qv_msg_routine)(void *user_data, const qv_err *err);

HX_EXPORT qv_err *qv_err_clear(qv_err *err);
HX_EXPORT qv_err *qv_err_str(qv_err *err, int severity, int category, int code, const char *function,
                             const char *message);
HX_EXPORT qv_err *qv_err_set(qv_err *err, int severity, int category, int code, const char *function);
/* Message: the code's text, ": " and one value of the kind: 'd' int,
   's' text, 'x' unsigned in hexadecimal, 'f' double (16 digits). */
HX_EXPORT qv_err *qv_err_arg(qv_err *err, int severity, int category, int code, const char *function, int kind,
                             ...);
HX_EXPORT qv_err *qv_err_fmt(qv_err *err, int severity, int category, int code, const char *function,
                             const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 6, 7)))
#endif
    ;
HX_EXPORT qv_err *qv_err_var(qv_err *err, int severity, int category, int code, const char *function,
                             const char *format, va_list args);
/* The text qv_err_arg would report, into buffer (QV_ERR_TEXT_SIZE bytes). */
HX_EXPORT char *qv_err_buf(char *buffer, int code, int kind, ...);
/* The code's text in the selected language, or the code in decimal
   (QV_ERR_TEXT_SIZE bytes). */
HX_EXPORT char *qv_err_num_to_str(char *buffer, int code);
HX_EXPORT void qv_err_language_set(const char *language);
HX_EXPORT char *qv_err_language_get(char *buffer); /* 8 bytes */

/* Installs the routine; a mask of -1 keeps the current one. */
HX_EXPORT void qv_msg_setrtn(void *user_data, int severity_mask, int category_mask, qv_msg_routine routine);
HX_EXPORT void qv_msg_getrtn(void **user_data, int *severity_mask, int *category_mask, qv_msg_routine *routine);

HX_EXTERN_C_END

#endif
