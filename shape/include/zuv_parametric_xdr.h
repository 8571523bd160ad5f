/* The parametric block of a circle, ellipse or wedge in XDR (RFC 4506,
   big-endian, 4-byte units), as it stands in a compressed feature in place
   of points, Z and M. One filter both encodes and decodes, by the direction
   of the stream. */
#ifndef ZUV_PARAMETRIC_XDR_H
#define ZUV_PARAMETRIC_XDR_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_parametric.h"

/* The largest block: a wedge with Z and M. */
#define ZUV_PARAMETRIC_XDR_MAX 76

HX_EXTERN_C_BEGIN

/* Bytes of the block's XDR form: kind and flags (4 bytes each), the centre
   x and y (8 each), z and m under their flags (8 each), then the kind's
   members. -1 for a kind other than 0 to 3; the largest block for NULL,
   so that a window sized by it holds any block. */
static inline int32_t ZUV_parametric_xdr_size(const HxParametricBlock *block) {
  /* kind 0: kind and flags; the others add the centre and their members */
  static const int32_t kind_bytes[4] = {8, 36, 52, 60};
  if (!block) return ZUV_PARAMETRIC_XDR_MAX;
  if (block->kind < HX_PARAMETRIC_NONE || block->kind > HX_PARAMETRIC_WEDGE) return -1;
  if (block->kind == HX_PARAMETRIC_NONE) return kind_bytes[0];
  return kind_bytes[block->kind] + ((block->flags & HX_PARAMETRIC_HAS_Z) ? 8 : 0) +
         ((block->flags & HX_PARAMETRIC_HAS_M) ? 8 : 0);
}

struct __rpc_xdr;

/* The filter: false for a kind other than 0 to 3 or a failed element. A
   decoded block is stored only once it is complete. */
HX_EXPORT int xdr_PARAMETRIC_SHAPE(struct __rpc_xdr *xdrs, HxParametricBlock *block);

/* The position after the block, or NULL. The decoder reads at most
   ZUV_PARAMETRIC_XDR_MAX bytes at src: readers of stored bytes that may end
   sooner go through the bounded reader, whose window is what remains. */
HX_EXPORT unsigned char *S_encode_parametricShape(const HxParametricBlock *block, unsigned char *dst);
HX_EXPORT const unsigned char *S_decode_parametricShape(const unsigned char *src, HxParametricBlock *block);

HX_EXTERN_C_END

#endif
