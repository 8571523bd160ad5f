/* Case-insensitive text comparisons of the geometry library (ASCII letters). */
#ifndef HXS_TEXT_H
#define HXS_TEXT_H

#include "hx_export.h"

HX_EXTERN_C_BEGIN

/* 0 when either text is empty or when they agree, ignoring case, up to the
   end of the shorter one (so a prefix compares equal); otherwise the
   difference of the first differing upper-cased characters. */
HX_EXPORT int HxsStricmp(const char *a, const char *b);

/* The bounded comparison: at most n characters; a text that ends first
   compares its terminator against the other's character. 0 when n < 1. */
HX_EXPORT int HxsStrnicmp(const char *a, const char *b, int n);

HX_EXTERN_C_END

#endif
