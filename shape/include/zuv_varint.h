/* The varints of the stored points BLOB and the layout of its 8-byte
   header.

   Both varints are sign and magnitude: the first byte holds a continuation
   bit (0x80), the sign (0x40) and the low 6 bits of the magnitude; every
   further byte a continuation bit and the next 7 bits. varLONG carries a
   31-bit magnitude in at most 5 bytes, varINT64 a 63-bit one in at most 10.

   The decoders here trust their input: the unchecked ones read until a byte
   without the continuation bit. Stored bytes from outside are read with the
   bounded reader (client/base/support/byte_reader.hpp), which knows where
   the bytes end. */
#ifndef ZUV_VARINT_H
#define ZUV_VARINT_H

#include <stdint.h>

#include "hx_export.h"

/* Header: offsets of its fields and the bits of its section flags. */
#define ZUV_HEADER_SIZE 8
#define ZUV_HEADER_BODY_LENGTH 0    /* varLONG of at most 4 bytes */
#define ZUV_HEADER_PRECISION 4      /* 1 high precision, 0 basic */
#define ZUV_HEADER_SECTIONS 5       /* one-byte varLONG */
#define ZUV_HEADER_ANNOTATION 6     /* one-byte varLONG */
#define ZUV_HEADER_SHAPE_FLAGS 7    /* bits 8 to 15 of the shape's flag word */
#define ZUV_HEADER_LENGTH_BYTES 4
#define ZUV_BODY_LENGTH_LIMIT 134217728 /* 2^27: the first length 4 bytes cannot hold */

enum ZuvSectionFlags {
  ZUV_SECTION_Z = 0x01,
  ZUV_SECTION_M = 0x02,
  ZUV_SECTION_ANNOTATION = 0x04,
  ZUV_SECTION_CAD = 0x08,
  ZUV_SECTION_SHAPE_FLAGS = 0x10 /* header byte 7 is valid */
};

#define ZUV_VARLONG_MAX_BYTES 5
#define ZUV_VARINT64_MAX_BYTES 10

HX_EXTERN_C_BEGIN

/* Write the varint of value at dst; the result is the position after it.
   Every value encodes; -2^31 and -2^63, whose magnitudes have no place in
   the format, give bytes that no checked or bounded reader accepts. */
HX_EXPORT unsigned char *ZUV_encode_varLONG(int32_t value, unsigned char *dst);
HX_EXPORT unsigned char *ZUV_encode_varINT64(int64_t value, unsigned char *dst);

/* With check set, at most 5 bytes, the fifth carrying only magnitude bits 0
   to 3 and no continuation: NULL otherwise. Without check, unbounded. */
HX_EXPORT const unsigned char *S_decode_varLONG(const unsigned char *src, int32_t *value, int check);
HX_EXPORT const unsigned char *ZUV_decode_varLONG(const unsigned char *src, int32_t *value);
HX_EXPORT const unsigned char *ZUV_decode_varINT64(const unsigned char *src, int64_t *value);

/* Encoded length of count values; 0 when count <= 0, -1 for a NULL array
   of a positive count or a total beyond the int range. */
HX_EXPORT int ZUV_size_varLONG_array(const int32_t *values, int count);
HX_EXPORT int ZUV_size_varINT64_array(const int64_t *values, int count);

HX_EXTERN_C_END

#endif
