/* Strings and names of the coordinate-reference library: the name rule
   (case, white space, parentheses, hyphens and underscores ignored), copies,
   trimming, glob matching, the tokenizer and line reader of text files, the
   kind / status / auxiliary-sphere lookups, and conversions between 8-bit
   text, UTF-8 and 16-bit text. NULL texts count as empty unless stated. */
#ifndef QV_STRING_H
#define QV_STRING_H

#include <stdint.h>
#include <stdio.h>

#include "hx_export.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

#define QV_STR_TOKENS_TEXT_SIZE 3072
#define QV_STR_TOKENS_MAX 256

/* Output of qv_str_tokenize: the trimmed copy of the text, cut in place. */
typedef struct qv_str_tokens {
  char text[QV_STR_TOKENS_TEXT_SIZE];
  char *token[QV_STR_TOKENS_MAX];
  int32_t count;
} qv_str_tokens;

typedef struct qv_auxs_code_name {
  int32_t code;
  const char *name;
} qv_auxs_code_name;
HX_EXPORT extern const qv_auxs_code_name qv_auxs_code_name_tbl[5];

/* Comparisons: 0 when equal, else ordered like strcmp. */
HX_EXPORT int qv_strncmp_ci(const char *a, const char *b, int n);
HX_EXPORT int qv_strcmp_ci(const char *a, const char *b);
HX_EXPORT int qv_strncmp_ci1(const char *a, const char *b); /* b begins with a */
HX_EXPORT int qv_strncmp_ci2(const char *a, const char *b); /* a begins with b */
HX_EXPORT int qv_strncmp_ci_u(const qv_char16 *a, const qv_char16 *b, int n);
HX_EXPORT int qv_strcmp_ci_u(const qv_char16 *a, const qv_char16 *b);
HX_EXPORT int qv_strncmp_ci1_u(const qv_char16 *a, const qv_char16 *b);
HX_EXPORT int qv_strncmp_ci2_u(const qv_char16 *a, const qv_char16 *b);
HX_EXPORT int qv_strcmp_i(const char *a, const char *b);
HX_EXPORT int qv_strcmp_i_u(const qv_char16 *a, const qv_char16 *b);
HX_EXPORT const char *qv_strstr_ci(const char *text, const char *keyword);
HX_EXPORT int qv_str_glob_match(const char *name, const char *pattern);
HX_EXPORT int qv_str_glob_match_u(const qv_char16 *name, const char *pattern);

/* Copies and case; results are lengths in characters or units. */
HX_EXPORT int qv_strcpy(char *dst, const char *src);
HX_EXPORT int qv_strcpy_u(qv_char16 *dst, const qv_char16 *src);
HX_EXPORT int qv_strncpy(char *dst, const char *src, int n);
HX_EXPORT int qv_strncpy_u(qv_char16 *dst, const qv_char16 *src, int n);
HX_EXPORT int qv_strlen_u(const qv_char16 *text);
HX_EXPORT int qv_strupper(char *dst, const char *src);
HX_EXPORT int qv_strlower(char *dst, const char *src);
HX_EXPORT char *qv_str_strip(char *text);
HX_EXPORT char *qv_str_trim(char *text);
HX_EXPORT char *qv_str_trim_buf(char *buffer);
HX_EXPORT int qv_str_isnumeric(const char *text);

/* Combines a name and a display name by mode (0 display, 1 name,
   2 "display (name)", 3 "name (display)") into dst of size units. */
HX_EXPORT qv_char16 *qv_str_names_to_buf(qv_char16 *dst, int size, const char *name,
                                         const qv_char16 *dispname, int mode);

/* Lookups of the kind, status and auxiliary-sphere tables. */
HX_EXPORT uint32_t qv_name_to_type(const char *name);
HX_EXPORT uint32_t qv_abbr_to_type(const char *name_or_abbr);
HX_EXPORT const char *qv_type_to_name(uint32_t type);
HX_EXPORT const char *qv_type_to_abbr(uint32_t type);
HX_EXPORT const char *qv_status_to_string(int status);
HX_EXPORT const char *qv_status_to_macro(int status);
HX_EXPORT int qv_string_to_status(const char *text);
HX_EXPORT int qv_auxiliary_sphere_name_to_code(const char *name);
HX_EXPORT const char *qv_auxiliary_sphere_code_to_name(int code);

/* Conversions; a NULL output gives 0, a NULL input an empty output. */
HX_EXPORT int qv_str_asc_to_uni(qv_char16 *dst, const char *src, int n);
HX_EXPORT int qv_str_uni_to_asc(char *dst, const qv_char16 *src, int n);
HX_EXPORT int qv_str_utf8_to_uni(qv_char16 *dst, const char *src, int n);
HX_EXPORT int qv_str_uni_to_utf8(char *dst, const qv_char16 *src, int n);
HX_EXPORT int qv_str_utf8_to_uni_len(const char *src);
HX_EXPORT int qv_str_uni_to_utf8_len(const qv_char16 *src);
HX_EXPORT int qv_str_uni_is_ascii(const char *text);
HX_EXPORT int qv_str_uni_is_ascii_u(const qv_char16 *text);

/* Multi-line form of one-line well-known text into out of size bytes:
   0 when it fits, else the length it needs with out left empty; -1 for a
   NULL output. out may be the text's own buffer. */
HX_EXPORT int qv_str_expand_wkt(const char *text, const char *prefix, int flags, int size, char *out);

/* Splits a copy of the text at the first delimiter (white space when none),
   honouring double quotes; at most maximum tokens (256 when below 1 or
   above 256). Count, or -1 for a NULL record or a text of 3072 or more. */
HX_EXPORT int qv_str_tokenize(qv_str_tokens *tokens, const char *text, const char *delimiters,
                              int maximum);

/* One logical line (backslash continuation) into buffer of size bytes:
   the number of physical lines joined, or -1 at end of file. */
HX_EXPORT int qv_str_readline(FILE *file, char *buffer, int size);

HX_EXTERN_C_END

#endif
