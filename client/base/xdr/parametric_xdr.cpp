// The parametric block in XDR over the system's RPC library: its memory
// streams and element filters do every byte; this file only orders them.
#include "client/base/xdr/parametric_xdr.hpp"

#include <rpc/types.h>
#include <rpc/xdr.h>

#include <algorithm>

#include "zuv_parametric_xdr.h"

namespace {

// An XDR memory stream over a caller's bytes, destroyed on every path.
class MemoryStream {
 public:
  MemoryStream(const std::uint8_t *bytes, std::size_t size, xdr_op op) {
    // The stream never writes when it decodes.
    xdrmem_create(&xdr_, reinterpret_cast<char *>(const_cast<std::uint8_t *>(bytes)), u_int(size), op);
    xdr_setpos(&xdr_, 0);
  }
  ~MemoryStream() { xdr_destroy(&xdr_); }
  MemoryStream(const MemoryStream &) = delete;
  MemoryStream &operator=(const MemoryStream &) = delete;

  XDR *get() { return &xdr_; }
  std::size_t position() { return xdr_getpos(&xdr_); }

 private:
  XDR xdr_;
};

bool hyper(XDR *x, int64_t &v) {
  quad_t q = v;
  if (!xdr_hyper(x, &q)) return false;
  v = q;
  return true;
}

bool int32(XDR *x, int32_t &v) {
  int i = v;
  if (!xdr_int(x, &i)) return false;
  v = i;
  return true;
}

bool real(XDR *x, double &v) { return xdr_double(x, &v); }

// The elements in stream order, on a working copy of the block.
bool filter(XDR *x, HxParametricBlock &b) {
  u_short kind = 0, flags = b.flags;
  if (x->x_op == XDR_ENCODE) {
    if (b.kind < HX_PARAMETRIC_NONE || b.kind > HX_PARAMETRIC_WEDGE) return false;
    kind = u_short(b.kind);
  }
  if (!xdr_u_short(x, &kind) || !xdr_u_short(x, &flags)) return false;
  if (kind > HX_PARAMETRIC_WEDGE) return false;
  b.kind = kind;
  b.flags = flags;
  if (kind == HX_PARAMETRIC_NONE) return true;
  if (!hyper(x, b.centre.x) || !hyper(x, b.centre.y)) return false;
  if ((flags & HX_PARAMETRIC_HAS_Z) && !hyper(x, b.centre.z)) return false;
  if ((flags & HX_PARAMETRIC_HAS_M) && !hyper(x, b.centre.m)) return false;
  switch (kind) {
    case HX_PARAMETRIC_CIRCLE:
      return hyper(x, b.u.circle.radius) && int32(x, b.u.circle.numPoints);
    case HX_PARAMETRIC_ELLIPSE:
      return hyper(x, b.u.ellipse.semiMajor) && hyper(x, b.u.ellipse.semiMinor) &&
             real(x, b.u.ellipse.angle) && int32(x, b.u.ellipse.numPoints);
    default:
      return real(x, b.u.wedge.startAngle) && real(x, b.u.wedge.endAngle) &&
             hyper(x, b.u.wedge.outerRadius) && hyper(x, b.u.wedge.innerRadius) &&
             int32(x, b.u.wedge.numPoints);
  }
}

}  // namespace

namespace zuv {

std::size_t decode_parametric_shape(const std::uint8_t *src, std::size_t available, HxParametricBlock &block) {
  if (!src) return 0;
  MemoryStream stream(src, std::min<std::size_t>(available, ZUV_PARAMETRIC_XDR_MAX), XDR_DECODE);
  return xdr_PARAMETRIC_SHAPE(stream.get(), &block) ? stream.position() : 0;
}

}  // namespace zuv

extern "C" {

HX_EXPORT int xdr_PARAMETRIC_SHAPE(XDR *xdrs, HxParametricBlock *block) {
  if (!xdrs || !block) return FALSE;
  if (xdrs->x_op == XDR_FREE) return TRUE;  // the block owns nothing
  // A decoded block keeps what the stream does not carry, as it would when
  // decoded in place, but is written only once every element has been read.
  HxParametricBlock work = *block;
  if (!filter(xdrs, work)) return FALSE;
  if (xdrs->x_op == XDR_DECODE) *block = work;
  return TRUE;
}

HX_EXPORT unsigned char *S_encode_parametricShape(const HxParametricBlock *block, unsigned char *dst) {
  if (!block || !dst) return nullptr;
  int32_t size = ZUV_parametric_xdr_size(block);
  if (size < 0) return nullptr;
  MemoryStream stream(dst, std::size_t(size), XDR_ENCODE);
  HxParametricBlock copy = *block;
  if (!xdr_PARAMETRIC_SHAPE(stream.get(), &copy)) return nullptr;
  return dst + stream.position();
}

HX_EXPORT const unsigned char *S_decode_parametricShape(const unsigned char *src, HxParametricBlock *block) {
  if (!src || !block) return nullptr;
  std::size_t used = zuv::decode_parametric_shape(src, ZUV_PARAMETRIC_XDR_MAX, *block);
  return used ? src + used : nullptr;
}

}  // extern "C"
