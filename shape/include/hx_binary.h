/* Byte-order primitives and the shape binary record. */
#ifndef HX_BINARY_H
#define HX_BINARY_H

#include <stddef.h>
#include <stdint.h>

#include "hx_export.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* Byte-order codes: 1 little-endian, 0 big-endian; any other code moves the
   bytes as the host holds them. The cursor advances past the bytes moved. */
#define HX_BYTE_ORDER_BIG 0
#define HX_BYTE_ORDER_LITTLE 1

/* 0, or HX_E_NULL_ARGUMENT (cursor unmoved) for a NULL cursor, *cursor or
   values, or count <= 0. */
HX_EXPORT int HxGetInteger(unsigned char **cursor, int byteOrder, int count, int32_t *values);
HX_EXPORT int HxGetDouble(unsigned char **cursor, int byteOrder, int count, double *values);
/* No checks; nothing is written when count <= 0. */
HX_EXPORT void HxPutInteger(unsigned char **cursor, int byteOrder, int count, const int32_t *values);
HX_EXPORT void HxPutDouble(unsigned char **cursor, int byteOrder, int count, const double *values);
/* HxGetInteger without checks or result. */
HX_EXPORT void S_GetInteger(unsigned char **cursor, int byteOrder, int count, int32_t *values);

/* Shape binary record writers: little-endian, or the host's order. The
   buffer must hold HxShapeGetBinarySize bytes, else HX_E_BINARY_TOO_SMALL
   and nothing is written. Area rings are written clockwise. */
HX_EXPORT int HxShapeToBinary(HxShape *shape, int bufferSize, int *recordSize, unsigned char *buffer);
HX_EXPORT int HxShapeToBinaryByteOrder(HxShape *shape, int bufferSize, int *recordSize, unsigned char *buffer);
HX_EXPORT int HxShapeGetBinarySize(HxShape *shape, int *recordSize);

/* Shape binary record readers. The plain forms trust the record to hold
   every byte its counts announce; the *Len forms are given the bytes
   after the record pointer and refuse a short record with
   HX_E_BINARY_TOO_SMALL. typeCode receives the code as read. The
   ByteOrder forms read the host's order; keepOnFailure not 0 leaves what
   was read in the shape on failure. */
HX_EXPORT int HxShapeFromBinary(const unsigned char *record, int *typeCode, HxShape *shape);
HX_EXPORT int HxShapeFromBinaryLen(const unsigned char *record, size_t length, int *typeCode, HxShape *shape);
HX_EXPORT int HxShapeFromBinaryByteOrder(const unsigned char *record, int *typeCode, HxShape *shape,
                                         int keepOnFailure);
HX_EXPORT int HxShapeFromBinaryByteOrderLen(const unsigned char *record, size_t length, int *typeCode,
                                            HxShape *shape, int keepOnFailure);

/* A polygon record in the host's order taken as valid: outer rings
   clockwise, each hole counter-clockwise after its outer ring. Rings are
   reversed into the library's rotation and holes attached by the sign of
   their area; nothing is parsed, ordered or verified, and the shape is
   flagged HX_SHAPE_AREA_UNVERIFIED. The Len form is bounded. */
HX_EXPORT int HxShapePolygonFromTrustedBinary(const unsigned char *record, HxShape *shape);
HX_EXPORT int HxShapePolygonFromTrustedBinaryLen(const unsigned char *record, size_t length, HxShape *shape);

HX_EXTERN_C_END

#endif
