/* Host utilities of the coordinate-reference library: byte order, the NaN
   and infinity markers, numbers as text independent of the C locale,
   bounded formatting, process services, search, paths and directory walks.
   None of them reports through an error record: results say it all. */
#ifndef QV_UTIL_H
#define QV_UTIL_H

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

#include "hx_export.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

typedef struct qv_vector qv_vector;

/* Byte order and doubles. */
HX_EXPORT int qv_is_big_endian(void);
HX_EXPORT int qv_is_little_endian(void);
HX_EXPORT void qv_swap4_int(void *values, int count);
HX_EXPORT void qv_swap4_flt(void *values, int count);
HX_EXPORT void qv_swap8_dbl(void *values, int count);
HX_EXPORT double qv_double_nan(void); /* bits 0x7FF8000000000000: the missing-value marker */
HX_EXPORT double qv_double_infinity(int sign);
HX_EXPORT int qv_double_is_nan(double value);
HX_EXPORT int qv_double_is_infinity(double value);
HX_EXPORT int qv_double_is_pos_infinity(double value);
HX_EXPORT int qv_double_is_neg_infinity(double value);

/* Numbers as text. qv_dtoa writes at most `digits` significant digits with
   '.' as the decimal point whatever the locale; 16 digits is the form of
   every number in well-known text. The buffer needs 32 bytes. */
HX_EXPORT char *qv_dtoa(double value, char *buffer, int digits);
HX_EXPORT char *qv_dtoa_ld(double value, char *buffer, int digits); /* locale's decimal point */
HX_EXPORT double qv_atod(const char *text);    /* '.' as decimal point in any locale */
HX_EXPORT double qv_atod_ld(const char *text); /* the locale's decimal point */
HX_EXPORT int qv_atoi(const char *text);
HX_EXPORT char *qv_itoa(int value, char *buffer);
HX_EXPORT char qv_get_decimal_point_char(void);

/* Formats at most size-2 characters and terminates: the length, or size-1
   when the text was cut or formatting failed (-1 for no buffer). */
HX_EXPORT int qv_vsnprintf(char *buffer, int size, const char *format, va_list args);
HX_EXPORT int qv_snprintf(char *buffer, int size, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
HX_EXPORT void qv_odprintf(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/* Process services and search. */
typedef int (*qv_compare_fn)(const void *key, const void *item);
HX_EXPORT const char *qv_getenv(const char *name);
HX_EXPORT int qv_atexit(void (*routine)(void));
HX_EXPORT void qv_qsort(void *items, size_t count, size_t size, qv_compare_fn compare);
HX_EXPORT void *qv_search(const void *key, const void *items, size_t count, size_t size, int sorted,
                          qv_compare_fn compare);

/* Paths. Separator types: 1 '/', 2 backslash, else the host's ('/').
   Path types: 0 missing or not examinable, 1 file, 2 directory, 3 other.
   Routines that write into a caller's buffer take its size in characters
   (units for the 16-bit twins) and refuse, leaving the buffer unchanged,
   when the result would not fit. */
#define QV_PATH_MAX 256      /* 255 characters of a path built by the library */
#define QV_PATH_UTF8_MAX 768 /* a 16-bit path converted for the C library */

HX_EXPORT const char *qv_path_basename(const char *path);
HX_EXPORT char *qv_path_dirname(char *buffer, int size, const char *path); /* NULL when it cannot fit */
HX_EXPORT const char *qv_path_ext_get(const char *path);
HX_EXPORT char *qv_path_ext_set(char *path, int size, const char *ext);
HX_EXPORT int qv_path_dircat(char *path, int size, const char *component); /* 0 or -1 */
HX_EXPORT int qv_path_filecat(char *path, int size, const char *name);     /* 0 or -1 */
HX_EXPORT char *qv_path_fix(char *path, int separator_type);
HX_EXPORT char qv_path_sep_char(void);
HX_EXPORT char qv_path_sep_char_type(int separator_type);
HX_EXPORT int qv_path_type(const char *path);
HX_EXPORT int qv_path_dir_exists(const char *path);
HX_EXPORT int qv_path_file_exists(const char *path);
HX_EXPORT int qv_path_mkdir(const char *path);
HX_EXPORT int qv_path_make_dir(const char *path, int recursive);
HX_EXPORT int qv_path_file_delete(const char *path);
HX_EXPORT FILE *qv_path_fopen(const char *path, const char *mode);
HX_EXPORT int qv_path_save_str(const char *path, const char *text, int make_dir);
HX_EXPORT int qv_path_load_str(const char *path, char *buffer, int size);

HX_EXPORT const qv_char16 *qv_path_basename_u(const qv_char16 *path);
HX_EXPORT qv_char16 *qv_path_dirname_u(qv_char16 *buffer, int size, const qv_char16 *path);
HX_EXPORT const qv_char16 *qv_path_ext_get_u(const qv_char16 *path);
HX_EXPORT qv_char16 *qv_path_ext_set_u(qv_char16 *path, int size, const qv_char16 *ext);
HX_EXPORT int qv_path_dircat_u(qv_char16 *path, int size, const qv_char16 *component);
HX_EXPORT int qv_path_filecat_u(qv_char16 *path, int size, const qv_char16 *name);
HX_EXPORT qv_char16 *qv_path_fix_u(qv_char16 *path, int separator_type);
HX_EXPORT int qv_path_type_u(const qv_char16 *path);
HX_EXPORT int qv_path_dir_exists_u(const qv_char16 *path);
HX_EXPORT int qv_path_file_exists_u(const qv_char16 *path);
HX_EXPORT int qv_path_mkdir_u(const qv_char16 *path);
HX_EXPORT int qv_path_make_dir_u(const qv_char16 *path, int recursive);
HX_EXPORT int qv_path_file_delete_u(const qv_char16 *path);
HX_EXPORT FILE *qv_path_fopen_u(const qv_char16 *path, const char *mode);
HX_EXPORT int qv_path_save_str_u(const qv_char16 *path, const char *text, int make_dir);
HX_EXPORT int qv_path_load_str_u(const qv_char16 *path, char *buffer, int size);

/* Directory walks. The routine gets (context, 16-bit full path) of every
   matching file; a non-zero result ends the walk with it. Entries that
   cannot be examined are skipped; a directory already on the walk's path
   (a link loop) is not entered again. */
typedef int (*qv_dir_routine)(void *context, const qv_char16 *path);
HX_EXPORT int qv_dir_process_u(const qv_char16 *path, const char *pattern, void *context, int recursive,
                               qv_dir_routine routine);
HX_EXPORT int qv_dir_process(const char *path, const char *pattern, void *context, int recursive,
                             qv_dir_routine routine);
/* Sorted lists of full paths: elements of 768 bytes (UTF-8) or 256 units. */
HX_EXPORT qv_vector *qv_dir_list(const char *path, const char *pattern, int recursive);
HX_EXPORT qv_vector *qv_dir_list_u(const qv_char16 *path, const char *pattern, int recursive);
/* 1 and the matching file's base name (UTF-8) in found, else 0. */
HX_EXPORT int qv_dir_find_file(const char *directory, const char *pattern, char *found, int size);

HX_EXTERN_C_END

#endif
