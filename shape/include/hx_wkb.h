/* Well-known binary of a shape: reader, writer and the size rule that the
   database layer's own writer shares. */
#ifndef HX_WKB_H
#define HX_WKB_H

#include <stddef.h>

#include "hx_export.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* Reads one geometry, in either byte order per (nested) geometry, with ISO
   (1001..3006) or flag-bit (0x80000000 Z, 0x40000000 M) type codes. typeCode
   receives the outer code as read. An empty geometry other than a point
   gives a nil shape. The plain form trusts the counts of the geometry;
   the Len form is given the bytes after wkb and refuses, before allocating,
   any count that reaches beyond them (HX_E_BINARY_TOO_SMALL). */
HX_EXPORT int HxShapeFromWkb(const unsigned char *wkb, int *typeCode, HxShape *shape);
HX_EXPORT int HxShapeFromWkbLen(const unsigned char *wkb, size_t length, int *typeCode, HxShape *shape);

/* Writes the shape little-endian. typeCode -1 takes the ISO codes from the
   shape; otherwise it must be a code of the shape's own kind and Z/M
   flavour in either notation (HX_E_INVALID_ENTITY_TYPE else; a nil shape
   takes any code but a point's), and nested elements are written in the
   flag-bit notation. pointOrder as HxShapeGetAllPoints; swapXY not 0
   exchanges x and y. A buffer below the size rule gets HX_E_BINARY_TOO_SMALL
   and nothing written; size receives the bytes written. */
HX_EXPORT int HxShapeToWkbEx(HxShape *shape, int bufferSize, int typeCode, int pointOrder, int swapXY, int *size,
                             unsigned char *buffer);
/* typeCode -1, point order 2 (outer rings clockwise), no swap. */
HX_EXPORT int HxShapeToWkb(HxShape *shape, int bufferSize, int *size, unsigned char *buffer);

/* The size rule: exact for every geometry without Z and M and for every
   single geometry; for multilines and multi-areas with Z or M an upper
   bound by 4 (Z and M: 8) bytes per nested geometry. */
HX_EXPORT int HxShapeGetWkbSize(HxShape *shape, int *size);

HX_EXTERN_C_END

#endif
