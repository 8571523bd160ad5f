// The handle API over CodecZip. The handle block comes from the C library
// like the codec's zlib state, and nothing here throws: the object is made
// with the non-throwing new.
#include "raster/codec/zuv_zip.h"

#include <cstdlib>
#include <new>

#include "raster/codec/codec_zip.hpp"

struct ZuvZipHandle {
  CodecZip *codec;
};

namespace {

void release(ZuvZipHandle *handle) {
  delete handle->codec;
  std::free(handle);
}

int init(ZuvZipHandle **out, int (CodecZip::*setup)()) {
  if (out == nullptr) return ZUV_E_NULL_ARGUMENT;
  *out = nullptr;
  auto *handle = static_cast<ZuvZipHandle *>(std::malloc(sizeof(ZuvZipHandle)));
  if (handle == nullptr) return ZUV_E_NO_MEMORY;
  handle->codec = new (std::nothrow) CodecZip;
  if (handle->codec == nullptr) {
    std::free(handle);
    return ZUV_E_NO_MEMORY;
  }
  // A handle whose stream could not be set up is of no use to anyone.
  const int rc = (handle->codec->*setup)();
  if (rc != CodecZip::kOk) {
    release(handle);
    return rc;
  }
  *out = handle;
  return rc;
}

using Run = int (CodecZip::*)(unsigned char *, uint32_t *, const unsigned char *, uint32_t);

int run(ZuvZipHandle *handle, Run op, unsigned char *dst, uint32_t *dst_len,
        const unsigned char *src, uint32_t src_len) {
  if (handle == nullptr || dst_len == nullptr) return ZUV_E_NULL_ARGUMENT;
  return (handle->codec->*op)(dst, dst_len, src, src_len);
}

int end(ZuvZipHandle *handle, int (CodecZip::*finish)()) {
  if (handle == nullptr) return ZUV_E_NULL_ARGUMENT;
  const int rc = (handle->codec->*finish)();
  release(handle);
  return rc;
}

}  // namespace

extern "C" {

int ZUV_deflate_init(ZuvZipHandle **handle) { return init(handle, &CodecZip::initDeflate); }
int ZUV_inflate_init(ZuvZipHandle **handle) { return init(handle, &CodecZip::initInflate); }

int ZUV_deflate(ZuvZipHandle *handle, unsigned char *dst, uint32_t *dst_len,
                const unsigned char *src, uint32_t src_len) {
  return run(handle, &CodecZip::z_deflate, dst, dst_len, src, src_len);
}

int ZUV_inflate(ZuvZipHandle *handle, unsigned char *dst, uint32_t *dst_len,
                const unsigned char *src, uint32_t src_len) {
  return run(handle, &CodecZip::z_inflate, dst, dst_len, src, src_len);
}

int ZUV_deflate_end(ZuvZipHandle *handle) { return end(handle, &CodecZip::endDeflate); }
int ZUV_inflate_end(ZuvZipHandle *handle) { return end(handle, &CodecZip::endInflate); }

}  // extern "C"
