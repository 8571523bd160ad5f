// One zlib stream that compresses or inflates one whole buffer per call.
// zlib does the work; this class only keeps the stream's mode, so that an
// operation on a stream set up the other way, or not set up, is refused.
#pragma once

#include <zlib.h>

#include <cstdint>

class CodecZip {
 public:
  enum Mode : int32_t { kIdle = 0, kDeflating = 1, kInflating = 2 };
  // Results of every operation.
  enum Result : int {
    kOk = 0,
    kZlibFailed = 1,  // zlib refused, or the output did not fit
    kWrongMode = 5,   // the stream is not set up for the operation
  };

  CodecZip();
  // Ends the stream of whichever mode is set up.
  ~CodecZip();
  CodecZip(const CodecZip &) = delete;
  CodecZip &operator=(const CodecZip &) = delete;

  // zlib's one-shot forms. *dst_len is the room at dst; on success it
  // becomes the length written, on failure it is left as it was.
  static int compress(unsigned char *dst, uint32_t *dst_len, const unsigned char *src,
                      uint32_t src_len);
  static int z_uncompress(unsigned char *dst, uint32_t *dst_len, const unsigned char *src,
                          uint32_t src_len);

  // A stream in kIdle is set up (0) or left idle (1); any other mode gives
  // kWrongMode, so that a live stream is never set up over.
  int initDeflate();
  int initInflate();
  // kWrongMode unless set up that way; afterwards the stream is idle.
  int endDeflate();
  int endInflate();
  // One whole stream from src into dst, then the stream is reset for the next
  // buffer. When the output does not fit, or the input is not one whole
  // stream, the result is kZlibFailed, *dst_len is left as it was and the
  // stream is not reset: the caller ends it.
  int z_deflate(unsigned char *dst, uint32_t *dst_len, const unsigned char *src, uint32_t src_len);
  int z_inflate(unsigned char *dst, uint32_t *dst_len, const unsigned char *src, uint32_t src_len);

  Mode mode() const { return mode_; }

  struct Direction;

 private:
  int init(const Direction &d);
  int end(const Direction &d);
  int run(const Direction &d, unsigned char *dst, uint32_t *dst_len, const unsigned char *src,
          uint32_t src_len);

  z_stream stream_;
  Mode mode_;
};
