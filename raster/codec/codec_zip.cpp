// The two directions of a stream differ only in the zlib functions they
// call: one row each, one piece of code for both.
#include "raster/codec/codec_zip.hpp"

#include <cstring>

// Compresses and inflates whole buffers with zlib, through one-shot calls that keep no state or
// through a stream reused from buffer to buffer. The public stream methods pick a table row and
// pass it to init, run or end, which compare its mode with mode_ before calling zlib through it.
// The order is init, then runs, then end; each successful run finishes its stream and resets it
// for the next.
struct CodecZip::Direction {
  Mode mode;
  int (*init)(z_streamp);
  int (*run)(z_streamp, int);
  int (*reset)(z_streamp);
  int (*end)(z_streamp);
};

namespace {

// deflateInit and inflateInit are macros in zlib.h and have no address to take, hence the lambdas.
const CodecZip::Direction kDeflate = {
    CodecZip::kDeflating,
    [](z_streamp s) { return deflateInit(s, Z_DEFAULT_COMPRESSION); },
    deflate,
    deflateReset,
    deflateEnd,
};

const CodecZip::Direction kInflate = {
    CodecZip::kInflating,
    [](z_streamp s) { return inflateInit(s); },
    inflate,
    inflateReset,
    inflateEnd,
};

}  // namespace

CodecZip::CodecZip() : mode_(kIdle) {
  // zalloc, zfree and opaque all NULL: zlib allocates with the C library.
  std::memset(&stream_, 0, sizeof stream_);
}

CodecZip::~CodecZip() {
  // Ending sets mode_ to kIdle, so the second test cannot match after the first.
  if (mode_ == kDeflating) endDeflate();
  if (mode_ == kInflating) endInflate();
}

int CodecZip::compress(unsigned char *dst, uint32_t *dst_len, const unsigned char *src,
                       uint32_t src_len) {
  // zlib takes a uLongf, which may be wider than uint32_t, so the length goes through a local.
  uLongf n = *dst_len;
  if (::compress(dst, &n, src, src_len) != Z_OK) return kZlibFailed;
  *dst_len = static_cast<uint32_t>(n);
  return kOk;
}

int CodecZip::z_uncompress(unsigned char *dst, uint32_t *dst_len, const unsigned char *src,
                           uint32_t src_len) {
  uLongf n = *dst_len;
  if (::uncompress(dst, &n, src, src_len) != Z_OK) return kZlibFailed;
  *dst_len = static_cast<uint32_t>(n);
  return kOk;
}

int CodecZip::init(const Direction &d) {
  if (mode_ != kIdle) return kWrongMode;
  std::memset(&stream_, 0, sizeof stream_);
  if (d.init(&stream_) != Z_OK) return kZlibFailed;
  // Set only once zlib has accepted the stream, so a failed init can be tried again.
  mode_ = d.mode;
  return kOk;
}

int CodecZip::end(const Direction &d) {
  if (mode_ != d.mode) return kWrongMode;
  const int rc = d.end(&stream_);
  // Idle whatever zlib answered: deflateEnd reports an error for a stream dropped midway, yet has
  // released it.
  mode_ = kIdle;
  return rc == Z_OK ? kOk : kZlibFailed;
}

int CodecZip::run(const Direction &d, unsigned char *dst, uint32_t *dst_len,
                  const unsigned char *src, uint32_t src_len) {
  if (mode_ != d.mode) return kWrongMode;
  // next_in is not const by default, though zlib does not write to the input.
  stream_.next_in = const_cast<Bytef *>(src);
  stream_.avail_in = src_len;
  // zlib refuses a NULL output even when nothing is to be written: no
  // buffer is room for nothing.
  unsigned char no_room = 0;
  stream_.next_out = dst != nullptr ? dst : &no_room;
  stream_.avail_out = dst != nullptr ? *dst_len : 0;
  // With Z_FINISH anything but Z_STREAM_END means an unfinished stream.
  if (d.run(&stream_, Z_FINISH) != Z_STREAM_END) return kZlibFailed;
  *dst_len = static_cast<uint32_t>(stream_.total_out);
  // The reset clears total_out, so the length has to be read before it.
  return d.reset(&stream_) == Z_OK ? kOk : kZlibFailed;
}

int CodecZip::initDeflate() { return init(kDeflate); }
int CodecZip::initInflate() { return init(kInflate); }
int CodecZip::endDeflate() { return end(kDeflate); }
int CodecZip::endInflate() { return end(kInflate); }

int CodecZip::z_deflate(unsigned char *dst, uint32_t *dst_len, const unsigned char *src,
                        uint32_t src_len) {
  return run(kDeflate, dst, dst_len, src, src_len);
}

int CodecZip::z_inflate(unsigned char *dst, uint32_t *dst_len, const unsigned char *src,
                        uint32_t src_len) {
  return run(kInflate, dst, dst_len, src, src_len);
}
