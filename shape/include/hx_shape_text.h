/* The shape text format: the geometry library's well-known text with
   eight-decimal ordinates. Text type codes are a keyword's base plus 2 for
   Z and 1 for M: POINT 4, MULTIPOINT 8, LINESTRING 12, POLYGON 16,
   MULTILINESTRING 20, MULTIPOLYGON 24. Numbers are written and read with
   '.' as the decimal point whatever the locale. */
#ifndef HX_SHAPE_TEXT_H
#define HX_SHAPE_TEXT_H

#include <stddef.h>

#include "hx_export.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* Writes the NUL-terminated text into the buffer. typeCode 0 takes the
   code from the shape (HX_E_TEXT_NO_TYPE for a nil shape); a code outside
   4 to 27 is HX_E_TEXT_UNKNOWN_KEYWORD. A given code must be of the
   shape's class and Z/M flavour, a single-kind code (POINT, LINESTRING,
   POLYGON) only for a single-part shape (HX_E_TEXT_TYPE_MISMATCH else);
   a nil shape takes any code and is written "<KEYWORD> EMPTY". A buffer
   too small gets HX_E_TEXT_WRITE with the text written so far, its current
   list closed, terminated and never past bufferSize. */
HX_EXPORT int HxShapeToText(HxShape *shape, int typeCode, int bufferSize, char *buffer);

/* The buffer size to offer: 131 for a point; 30 + 51n, 76n with Z or M,
   101n with both, for n points; 30 for a nil shape. Enough for ordinates
   below 1e13 in magnitude; larger ones can need more (HX_E_TEXT_WRITE). */
HX_EXPORT int HxShapeGetTextSize(HxShape *shape, int *size);

/* Reads a text into the shape through the generators; typeCode receives
   the text's code once its counting pass has succeeded. kind 4, 8, 12, 16,
   20 or 24 asks for a code from kind to kind + 3 (HX_E_TEXT_TYPE_MISMATCH
   else); any other kind accepts every code. The shape is changed only by
   the generator. The Len form reads at most length bytes, up to the first
   NUL among them. */
HX_EXPORT int HxShapeFromText(int kind, const char *text, int *typeCode, HxShape *shape);
HX_EXPORT int HxShapeFromTextLen(int kind, const char *text, size_t length, int *typeCode, HxShape *shape);

HX_EXTERN_C_END

#endif
