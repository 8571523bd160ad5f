// CodecZip and its handle API over zlib: the mode each operation needs, whole
// buffers round trip, output that does not fit, and streams made elsewhere.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/codec/codec_zip.hpp"
#include "raster/codec/zuv_zip.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened records a failure but does not stop the test: the caller gets an
// empty buffer and goes on.
Bytes read_fixture(const char *name) {
  std::ifstream in(std::string(HX_TEST_DATA) + "/xml_blob/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Repeats an 18-character text, so byte 18 is '<' again and byte 20 is 'm'. The repetition
// compresses well, and a size of 0 gives an empty buffer.
Bytes sample(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>("<xml>geodesy</xml>"[i % 18]);
  return b;
}

// Deflates src with a codec set up for deflating; the stream, or empty.
Bytes deflated(CodecZip &codec, const Bytes &src) {
  // compressBound is zlib's upper limit for a stream of this much input, so lack of room should
  // not be the cause of a failure. The length goes in as the capacity and comes back as the bytes
  // written. Even empty text deflates to a few bytes, so an empty result can only mean failure.
  Bytes out(compressBound(src.size()));
  uint32_t n = out.size();
  if (codec.z_deflate(out.data(), &n, src.data(), src.size()) != CodecZip::kOk) return {};
  out.resize(n);
  return out;
}

TEST(CodecZipModes, EachOperationRunsOnlyInTheModeItNeeds) {
  enum Op { InitDeflate, EndDeflate, Deflate, InitInflate, EndInflate, Inflate };
  const Bytes text = sample(100);
  Bytes stream(compressBound(text.size()));
  uLongf stream_len = stream.size();
  // The stream comes from zlib itself, so the inflating rows of the table do not depend on the
  // codec's own deflating.
  ASSERT_EQ(::compress(stream.data(), &stream_len, text.data(), text.size()), Z_OK);
  stream.resize(stream_len);

  // One row: the mode the codec is brought to, the operation tried there, the code it must return
  // and the mode it must be left in.
  struct Case {
    CodecZip::Mode from;
    Op op;
    int result;
    CodecZip::Mode to;
  };
  using C = CodecZip;
  const Case cases[] = {
      {C::kIdle, InitDeflate, C::kOk, C::kDeflating},
      {C::kIdle, InitInflate, C::kOk, C::kInflating},
      {C::kIdle, EndDeflate, C::kWrongMode, C::kIdle},
      {C::kIdle, EndInflate, C::kWrongMode, C::kIdle},
      {C::kIdle, Deflate, C::kWrongMode, C::kIdle},
      {C::kIdle, Inflate, C::kWrongMode, C::kIdle},
      {C::kDeflating, Deflate, C::kOk, C::kDeflating},
      {C::kDeflating, EndDeflate, C::kOk, C::kIdle},
      {C::kDeflating, Inflate, C::kWrongMode, C::kDeflating},
      {C::kDeflating, EndInflate, C::kWrongMode, C::kDeflating},
      // A live stream is never set up over: its zlib state would be lost.
      {C::kDeflating, InitDeflate, C::kWrongMode, C::kDeflating},
      {C::kDeflating, InitInflate, C::kWrongMode, C::kDeflating},
      {C::kInflating, Inflate, C::kOk, C::kInflating},
      {C::kInflating, EndInflate, C::kOk, C::kIdle},
      {C::kInflating, Deflate, C::kWrongMode, C::kInflating},
      {C::kInflating, EndDeflate, C::kWrongMode, C::kInflating},
      {C::kInflating, InitInflate, C::kWrongMode, C::kInflating},
      {C::kInflating, InitDeflate, C::kWrongMode, C::kInflating},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.from << " op " << c.op);
    // A new codec for each row, so that no row inherits the mode the previous one ended in.
    CodecZip codec;
    if (c.from == C::kDeflating) {
      ASSERT_EQ(codec.initDeflate(), C::kOk);
    } else if (c.from == C::kInflating) {
      ASSERT_EQ(codec.initInflate(), C::kOk);
    }
    // The fill value shows whether a refused operation wrote anything, and 4096 bytes is ample for
    // the 100-byte text or its stream.
    Bytes out(4096, 0xEE);
    uint32_t n = out.size();
    int rc = -1;
    switch (c.op) {
      case InitDeflate: rc = codec.initDeflate(); break;
      case EndDeflate: rc = codec.endDeflate(); break;
      case Deflate: rc = codec.z_deflate(out.data(), &n, text.data(), text.size()); break;
      case InitInflate: rc = codec.initInflate(); break;
      case EndInflate: rc = codec.endInflate(); break;
      case Inflate: rc = codec.z_inflate(out.data(), &n, stream.data(), stream.size()); break;
    }
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(codec.mode(), c.to);
    if (rc == C::kWrongMode) {
      EXPECT_EQ(n, out.size()) << "a refused operation leaves the length";
      EXPECT_EQ(out[0], 0xEE) << "and the output";
    }
    if (c.op == Inflate && rc == C::kOk) {
      // n now holds the length produced, so only that part of the buffer is compared and the fill
      // after it is left out.
      EXPECT_EQ(Bytes(out.begin(), out.begin() + n), text);
    }
  }
}

TEST(CodecZipStreams, OneHandleServesBufferAfterBufferBothWays) {
  CodecZip deflater, inflater;
  ASSERT_EQ(deflater.initDeflate(), CodecZip::kOk);
  ASSERT_EQ(inflater.initInflate(), CodecZip::kOk);
  // The sizes run from no input at all to 70000 bytes, more than twice zlib's 32 KiB window.
  // Neither codec is set up again between them, so each call must leave its codec ready for the
  // next buffer.
  for (size_t size : {0u, 1u, 300u, 70000u}) {
    SCOPED_TRACE(size);
    const Bytes text = sample(size);
    const Bytes stream = deflated(deflater, text);
    ASSERT_FALSE(stream.empty());
    // zlib's own one-shot reader takes it: the stream is plain zlib.
    Bytes check(size + 1);
    // The room is one byte more than the text, so a reported length equal to size is the real
    // length and not the capacity handed back. It also gives zlib a real buffer when size is 0.
    uLongf check_len = check.size();
    ASSERT_EQ(::uncompress(check.data(), &check_len, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(check_len, size);
    // Exactly the room the text needs is enough.
    Bytes out(size);
    // For size 0 this is a capacity of 0 with a data pointer that may be null, and the call must
    // still succeed.
    uint32_t n = size;
    ASSERT_EQ(inflater.z_inflate(out.data(), &n, stream.data(), stream.size()), CodecZip::kOk);
    EXPECT_EQ(n, size);
    EXPECT_EQ(out, text);
  }
}

TEST(CodecZipStreams, OutputThatDoesNotFitFailsAndKeepsTheLength) {
  const Bytes text = sample(1000);
  CodecZip deflater;
  ASSERT_EQ(deflater.initDeflate(), CodecZip::kOk);
  // Four bytes can never hold a zlib stream: the header takes 2 and the checksum another 4 before
  // any data.
  Bytes small(4);
  uint32_t n = small.size();
  EXPECT_EQ(deflater.z_deflate(small.data(), &n, text.data(), text.size()), CodecZip::kZlibFailed);
  EXPECT_EQ(n, 4u);

  // A separate codec makes the stream, so the inflating half does not rest on the state a failed
  // deflate leaves behind.
  CodecZip fresh;
  ASSERT_EQ(fresh.initDeflate(), CodecZip::kOk);
  const Bytes stream = deflated(fresh, text);
  CodecZip inflater;
  ASSERT_EQ(inflater.initInflate(), CodecZip::kOk);
  // One byte short of the 1000 needed, the closest miss there is.
  Bytes out(999);
  n = out.size();
  EXPECT_EQ(inflater.z_inflate(out.data(), &n, stream.data(), stream.size()),
            CodecZip::kZlibFailed);
  EXPECT_EQ(n, 999u);
}

TEST(CodecZipStreams, InputThatIsNotOneWholeStreamFails) {
  CodecZip deflater;
  ASSERT_EQ(deflater.initDeflate(), CodecZip::kOk);
  const Bytes stream = deflated(deflater, sample(500));
  Bytes corrupt = stream;
  // Flips every bit of a byte in the middle, which lies in the compressed data, away from both
  // header and checksum.
  corrupt[corrupt.size() / 2] ^= 0xFF;
  Bytes checksum = stream;
  checksum.back() ^= 0x01;  // the Adler-32 trailer
  // The first and third inputs still hold all the compressed data: only the trailer is short or
  // wrong. Refusing them shows that a call succeeds only once the checksum has been read and
  // matched, not as soon as the text is out.
  const Bytes cases[] = {
      Bytes(stream.begin(), stream.end() - 1),  // truncated
      corrupt,
      checksum,
      Bytes{},
      Bytes{'<', 'x', 'm', 'l', '>'},  // text, not a stream
  };
  for (const Bytes &input : cases) {
    CodecZip inflater;
    ASSERT_EQ(inflater.initInflate(), CodecZip::kOk);
    // Twice the 500 bytes of the text, so the failures come from the input and not from lack of
    // room.
    Bytes out(1000);
    uint32_t n = out.size();
    EXPECT_EQ(inflater.z_inflate(out.data(), &n, input.data(), input.size()),
              CodecZip::kZlibFailed);
    EXPECT_EQ(n, 1000u);
  }
}

TEST(CodecZipStreams, StreamsMadeByPythonsZlibInflate) {
  const Bytes text = read_fixture("text300.xml");
  const Bytes stream = read_fixture("text300.zlib");
  // The sizes are checked first because the reader returns an empty buffer for a missing file.
  ASSERT_EQ(text.size(), 300u);
  ASSERT_EQ(stream.size(), 116u);
  CodecZip inflater;
  ASSERT_EQ(inflater.initInflate(), CodecZip::kOk);
  Bytes out(300);
  uint32_t n = out.size();
  ASSERT_EQ(inflater.z_inflate(out.data(), &n, stream.data(), stream.size()), CodecZip::kOk);
  EXPECT_EQ(out, text);

  // The one-shot pair reads and writes the same format.
  n = out.size();
  ASSERT_EQ(CodecZip::z_uncompress(out.data(), &n, stream.data(), stream.size()), CodecZip::kOk);
  EXPECT_EQ(n, 300u);
  EXPECT_EQ(out, text);
  Bytes again(compressBound(300));
  uint32_t m = again.size();
  ASSERT_EQ(CodecZip::compress(again.data(), &m, text.data(), text.size()), CodecZip::kOk);
  again.resize(m);
  // A zlib header of the default level, and the big-endian Adler-32 of the text.
  ASSERT_GE(again.size(), 6u);
  EXPECT_EQ(again[0], 0x78);
  EXPECT_EQ(again[1], 0x9C);
  // The inner call with a null buffer returns Adler-32's starting value, 1, which the outer call
  // then carries over the text.
  const uLong adler = adler32(adler32(0, nullptr, 0), text.data(), text.size());
  // Start of the four trailer bytes; the size check above keeps this subtraction from wrapping.
  // Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 bits would not
  // fit a signed 32-bit int.
  const size_t t = again.size() - 4;
  EXPECT_EQ((uLong(again[t]) << 24) | (uLong(again[t + 1]) << 16) | (uLong(again[t + 2]) << 8) |
                again[t + 3],
            adler);
  uint32_t tiny = 3;
  EXPECT_EQ(CodecZip::z_uncompress(out.data(), &tiny, stream.data(), stream.size()),
            CodecZip::kZlibFailed);
  EXPECT_EQ(tiny, 3u);
}

TEST(ZipHandle, RoundTripThroughTheHandles) {
  ZuvZipHandle *d = nullptr, *i = nullptr;
  ASSERT_EQ(ZUV_deflate_init(&d), 0);
  ASSERT_EQ(ZUV_inflate_init(&i), 0);
  ASSERT_NE(d, nullptr);
  const Bytes text = sample(5000);
  Bytes stream(compressBound(text.size()));
  uint32_t n = stream.size();
  ASSERT_EQ(ZUV_deflate(d, stream.data(), &n, text.data(), text.size()), 0);
  Bytes out(text.size());
  uint32_t m = out.size();
  // n was the capacity of the stream buffer and is now the stream's length, so the unused tail is
  // not passed on as input.
  ASSERT_EQ(ZUV_inflate(i, out.data(), &m, stream.data(), n), 0);
  EXPECT_EQ(out, text);
  // Each handle is of one direction.
  m = out.size();
  EXPECT_EQ(ZUV_deflate(i, out.data(), &m, text.data(), text.size()), CodecZip::kWrongMode);
  EXPECT_EQ(ZUV_inflate(d, out.data(), &m, stream.data(), n), CodecZip::kWrongMode);
  // The refused call above left d set up, so ending it still succeeds.
  EXPECT_EQ(ZUV_deflate_end(d), 0);
  // Ending with the other direction's call still releases the handle
  // (LeakSanitizer watches it).
  EXPECT_EQ(ZUV_deflate_end(i), CodecZip::kWrongMode);
}

TEST(ZipHandle, NullArgumentsGiveMinus65AndTouchNothing) {
  EXPECT_EQ(ZUV_deflate_init(nullptr), -65);
  EXPECT_EQ(ZUV_inflate_init(nullptr), -65);
  EXPECT_EQ(ZUV_deflate_end(nullptr), -65);
  EXPECT_EQ(ZUV_inflate_end(nullptr), -65);
  ZuvZipHandle *h = nullptr;
  ASSERT_EQ(ZUV_inflate_init(&h), 0);
  Bytes out(8, 0xEE);
  const unsigned char in[] = {0x78, 0x9C};
  uint32_t n = out.size();
  EXPECT_EQ(ZUV_inflate(h, out.data(), nullptr, in, sizeof in), -65);
  EXPECT_EQ(ZUV_inflate(nullptr, out.data(), &n, in, sizeof in), -65);
  EXPECT_EQ(ZUV_deflate(nullptr, out.data(), &n, in, sizeof in), -65);
  // h is an inflating handle, so this call has the wrong direction as well as a null length; -65
  // is the answer it must give.
  EXPECT_EQ(ZUV_deflate(h, out.data(), nullptr, in, sizeof in), -65);
  // Checked once after all four calls: none of them changed the length or wrote over the fill.
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(out, Bytes(8, 0xEE));
  // The handle is still set up: a whole stream inflates.
  const Bytes text = read_fixture("text300.xml");
  const Bytes stream = read_fixture("text300.zlib");
  Bytes full(300);
  n = full.size();
  EXPECT_EQ(ZUV_inflate(h, full.data(), &n, stream.data(), stream.size()), 0);
  EXPECT_EQ(full, text);
  EXPECT_EQ(ZUV_inflate_end(h), 0);
}

}  // namespace
