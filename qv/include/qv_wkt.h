/* Well-known text of coordinate-reference objects: the tokenizer that
   normalises one clause and cuts it into levelled tokens, and the header
   every writer starts with. A clause is KEYWORD["name", values..., CHILD[...],
   ...]; '(' and ')' may stand for the brackets. */
#ifndef QV_WKT_H
#define QV_WKT_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

#define QV_WKT_TEXT_MAX 3071 /* characters of a normalised clause */
#define QV_WKT_TOKENS_MAX 256

typedef struct qv_objstring_token {
  char *text;    /* into the record's text, quotes removed */
  int32_t level; /* nesting depth; 0 for the clause keyword */
} qv_objstring_token;

struct qv_objstring_tokens {
  char text[QV_WKT_TEXT_MAX + 1];
  qv_objstring_token tokens[QV_WKT_TOKENS_MAX];
  int32_t count;
  int32_t severity; /* 0 when nothing was reported, else 2 or 4 */
  int32_t code;
  char message[256];
};

/* 0 on success (possibly with warning 464 in the record), -1 on failure.
   An empty or NULL keyword starts the clause at the first non-blank. */
HX_EXPORT int qv_objstring_to_tokens(qv_objstring_tokens *tokens, const char *text, const char *keyword);

/* Cuts the token at *cursor in place and returns the character that ended
   it ('[', ']', ',' or 0); *cursor is moved inside the quotes of a quoted
   token, *next past the stop character. */
HX_EXPORT char qv_objstring_name(char **cursor, char **next);

/* KEYWORD["name  (keyword upper-cased, no closing bracket); the length. */
HX_EXPORT int qv_wkt_header(char *buffer, const char *keyword, const char *name);

HX_EXTERN_C_END

#endif
