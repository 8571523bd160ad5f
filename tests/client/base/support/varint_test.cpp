// The two varints against bytes written by hand from the format's rule (sign
// and magnitude, 6 bits in the first byte, 7 in each further one), the
// length rule at every boundary, and a seeded round trip over the edge
// magnitudes of both widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "client/base/support/byte_reader.hpp"
#include "zuv_varint.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The encoder returns the address just past its last byte, so buf and that result form the range
// the vector is built from. Sixteen bytes leave room to spare: the longest 32-bit form takes 5
// bytes, and the longest 64-bit form in encode64 takes 10.
Bytes encode32(int32_t v) {
  std::uint8_t buf[16];
  return Bytes(buf, ZUV_encode_varLONG(v, buf));
}

Bytes encode64(int64_t v) {
  std::uint8_t buf[16];
  return Bytes(buf, ZUV_encode_varINT64(v, buf));
}

struct Case {
  int32_t value;
  Bytes bytes;
};

// The first byte holds the low six bits, the sign in 0x40 and the continuation flag in 0x80;
// further bytes hold seven bits, low part first. So -8192, magnitude 2^13, gives 0xC0 for zero low
// bits with sign and continuation, then 128 split into 0x80 and 0x01.
const Case kHandWritten[] = {
    {0, {0x00}},
    {63, {0x3F}},
    {64, {0x80, 0x01}},
    {100, {0xA4, 0x01}},  // 100 = 36 + 1 * 64
    {-100, {0xE4, 0x01}},
    {-1, {0x41}},
    {-63, {0x7F}},
    {8191, {0xBF, 0x7F}},
    {8192, {0x80, 0x80, 0x01}},
    {-8192, {0xC0, 0x80, 0x01}},
    {(1 << 20) - 1, {0xBF, 0xFF, 0x7F}},
    {1 << 20, {0x80, 0x80, 0x80, 0x01}},
    {(1 << 27) - 1, {0xBF, 0xFF, 0xFF, 0x7F}},
    {1 << 27, {0x80, 0x80, 0x80, 0x80, 0x01}},
    {std::numeric_limits<int32_t>::max(), {0xBF, 0xFF, 0xFF, 0xFF, 0x0F}},
    {-std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
};

TEST(Varint, HandWrittenBytesEncodeAndDecodeInEveryForm) {
  for (const Case &c : kHandWritten) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(encode32(c.value), c.bytes);
    EXPECT_EQ(encode64(c.value), c.bytes) << "the 64-bit form of a small value is the same";
    EXPECT_EQ(ZUV_size_varLONG_array(&c.value, 1), int(c.bytes.size()));
    const int64_t wide = c.value;
    EXPECT_EQ(ZUV_size_varINT64_array(&wide, 1), int(c.bytes.size()));

    // 12345 is not a value in the table, so a decoder that returns the right end but never stores
    // a result fails the next check. The variable is set again before the later decoders for the
    // same reason.
    int32_t v32 = 12345;
    EXPECT_EQ(ZUV_decode_varLONG(c.bytes.data(), &v32), c.bytes.data() + c.bytes.size());
    EXPECT_EQ(v32, c.value);
    v32 = 12345;
    EXPECT_EQ(S_decode_varLONG(c.bytes.data(), &v32, 1), c.bytes.data() + c.bytes.size());
    EXPECT_EQ(v32, c.value);
    int64_t v64 = 12345;
    EXPECT_EQ(ZUV_decode_varINT64(c.bytes.data(), &v64), c.bytes.data() + c.bytes.size());
    EXPECT_EQ(v64, c.value);

    // The reader gets exactly the encoded length, so at_end also proves that it consumed no fewer
    // bytes than the pointer decoders did.
    zuv::ByteReader reader(c.bytes.data(), c.bytes.size());
    v32 = 12345;
    EXPECT_TRUE(reader.varLONG(v32));
    EXPECT_EQ(v32, c.value);
    EXPECT_TRUE(reader.at_end());
  }
}

// 0x40 is the sign bit over a zero magnitude, a byte the encoder does not produce for 0, which it
// writes as 0x00. The decoders must still accept it and store plain 0 over the starting 7.
TEST(Varint, NegativeZeroDecodesToZero) {
  const std::uint8_t b[] = {0x40};
  int32_t v = 7;
  EXPECT_EQ(S_decode_varLONG(b, &v, 1), b + 1);
  EXPECT_EQ(v, 0);
  int64_t w = 7;
  EXPECT_EQ(ZUV_decode_varINT64(b, &w), b + 1);
  EXPECT_EQ(w, 0);
}

TEST(Varint, TheCheckedDecoderRefusesAFifthByteOutsideTheMagnitude) {
  struct Row {
    std::uint8_t fifth;
    bool accepted;
  };
  // Four bytes carry 6 + 3 * 7 = 27 bits, so only bits 27 to 30 remain for the fifth and 0x0F is
  // its largest value. 0x10 would be bit 31, 0x40 lies higher still, and 0x8F and 0x81 ask for a
  // sixth byte.
  const Row rows[] = {{0x0F, true}, {0x08, true}, {0x10, false}, {0x40, false}, {0x8F, false}, {0x81, false}};
  for (const Row &r : rows) {
    // The zero bytes after the fifth end the unchecked read: with 0x8F it goes on to the sixth
    // byte, finds bit 7 clear and stops inside the array.
    const std::uint8_t b[] = {0xBF, 0xFF, 0xFF, 0xFF, r.fifth, 0x00, 0x00};
    int32_t v = 0;
    EXPECT_EQ(S_decode_varLONG(b, &v, 1) != nullptr, r.accepted) << int(r.fifth);
    zuv::ByteReader reader(b, sizeof b);
    EXPECT_EQ(reader.varLONG(v), r.accepted) << int(r.fifth);
    // Unchecked, the same bytes are read to the first byte without bit 7.
    EXPECT_EQ(ZUV_decode_varLONG(b, &v), b + ((r.fifth & 0x80) ? 6 : 5));
  }
}

TEST(Varint, EveryValueEncodesIncludingTheTwoWithoutAMagnitude) {
  // -2^31 and -2^63: magnitude 2^31 puts 0x10 in the fifth byte, 2^63 puts
  // 0x02 in the tenth; checked and bounded readers refuse both.
  EXPECT_EQ(encode32(std::numeric_limits<int32_t>::min()), (Bytes{0xC0, 0x80, 0x80, 0x80, 0x10}));
  EXPECT_EQ(encode64(std::numeric_limits<int64_t>::min()),
            (Bytes{0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02}));
  const Bytes b32 = encode32(std::numeric_limits<int32_t>::min());
  int32_t v = 0;
  EXPECT_EQ(S_decode_varLONG(b32.data(), &v, 1), nullptr);
  const Bytes b64 = encode64(std::numeric_limits<int64_t>::min());
  int64_t w = 0;
  zuv::ByteReader reader(b64.data(), b64.size());
  EXPECT_FALSE(reader.varINT64(w));
  // Nine bytes carry 62 bits, so the tenth starts at bit 62. The largest int64_t has just that bit
  // left, hence 0x01, while the magnitude 2^63 above needs the next one, hence 0x02.
  EXPECT_EQ(encode64(std::numeric_limits<int64_t>::max()),
            (Bytes{0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(Varint, LengthsFollowTheSixPlusSevenBitRule) {
  // n bytes cover 6 + 7 (n - 1) bits of magnitude.
  for (int n = 1; n <= 9; ++n) {
    // For n = 2 this is 13 bits, so 8191 takes two bytes and 8192 takes three. The loop ends at 9,
    // where the shift is 62; n = 10 would shift by 69, beyond the width of int64_t.
    const int bits = 6 + 7 * (n - 1);
    const int64_t top = (int64_t(1) << bits) - 1;
    for (int64_t v : {top, -top}) EXPECT_EQ(encode64(v).size(), std::size_t(n)) << v;
    for (int64_t v : {top + 1, -(top + 1)}) EXPECT_EQ(encode64(v).size(), std::size_t(n + 1)) << v;
  }
  const int64_t big[] = {int64_t(1) << 62, std::numeric_limits<int64_t>::max(), -(int64_t(1) << 62)};
  // These magnitudes are 2^62 or more, so they take ten bytes apiece. A count of zero or less
  // gives 0 even with a null array, while a null array with a positive count gives -1.
  EXPECT_EQ(ZUV_size_varINT64_array(big, 3), 30);
  EXPECT_EQ(ZUV_size_varINT64_array(big, 0), 0);
  EXPECT_EQ(ZUV_size_varINT64_array(big, -1), 0);
  EXPECT_EQ(ZUV_size_varLONG_array(nullptr, 0), 0);
  EXPECT_EQ(ZUV_size_varINT64_array(nullptr, 2), -1);
  const int32_t mixed[] = {0, 64, -8192, std::numeric_limits<int32_t>::max()};
  EXPECT_EQ(ZUV_size_varLONG_array(mixed, 4), 1 + 2 + 3 + 5);
}

// The length rule as the format states it, independently of the encoder.
int rule_length(uint64_t magnitude) {
  // Entry n is the first magnitude that no longer fits in n + 1 bytes. 64 is not below 2^6 but is
  // below 2^13, so the answer is 2; from 2^62 upwards no entry matches and the length is 10.
  const uint64_t below[] = {1ull << 6,  1ull << 13, 1ull << 20, 1ull << 27, 1ull << 34,
                            1ull << 41, 1ull << 48, 1ull << 55, 1ull << 62};
  for (int n = 0; n < 9; ++n)
    if (magnitude < below[n]) return n + 1;
  return 10;
}

TEST(Varint, SeededRoundTripOverEdgeMagnitudes) {
  const unsigned seed = 20261226;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::vector<int64_t> values;
  // k stops at 62 so that p + 1 and its negation stay inside int64_t. Small powers repeat some
  // values, which does no harm here.
  for (int k = 0; k < 63; ++k) {
    const int64_t p = int64_t(1) << k;
    for (int64_t v : {p - 1, p, p + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  // The smallest int64_t is left out on purpose: it encodes, but the bounded reader used below
  // refuses it.
  values.push_back(std::numeric_limits<int64_t>::max());
  values.push_back(-std::numeric_limits<int64_t>::max());
  for (int i = 0; i < 2000; ++i) {
    const int shift = int(rng() % 63);
    // The total shift of 1 to 63 clears the top bit, so the cast is never negative and the sign
    // change cannot overflow. Varying the shift spreads the values over the different encoded
    // lengths.
    values.push_back(int64_t(rng() >> (1 + shift)) * ((rng() & 1) ? -1 : 1));
  }

  // All values back to back, read by the bounded reader to the exact end.
  std::vector<std::uint8_t> stream;
  for (int64_t v : values) {
    const Bytes b = encode64(v);
    // The negation is done in unsigned arithmetic, where it wraps instead of overflowing: -5
    // becomes 5.
    const uint64_t magnitude = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
    ASSERT_EQ(int(b.size()), rule_length(magnitude)) << v;
    ASSERT_EQ(ZUV_size_varINT64_array(&v, 1), int(b.size()));
    int64_t back = 0;
    ASSERT_EQ(ZUV_decode_varINT64(b.data(), &back), b.data() + b.size());
    ASSERT_EQ(back, v);
    stream.insert(stream.end(), b.begin(), b.end());
    // The lower bound excludes -2^31, whose encoding the checked 32-bit decoder refuses.
    if (v >= -std::numeric_limits<int32_t>::max() && v <= std::numeric_limits<int32_t>::max()) {
      const Bytes b32 = encode32(int32_t(v));
      ASSERT_EQ(b32, b) << v;
      int32_t back32 = 0;
      ASSERT_EQ(S_decode_varLONG(b32.data(), &back32, 1), b32.data() + b32.size());
      ASSERT_EQ(back32, v);
    }
  }
  // One reader walks the whole stream, so a wrong length in one value would misplace the values
  // after it, which decoding them singly would not show.
  zuv::ByteReader reader(stream.data(), stream.size());
  for (int64_t v : values) {
    int64_t back = 0;
    ASSERT_TRUE(reader.varINT64(back)) << v;
    ASSERT_EQ(back, v);
  }
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(ZUV_size_varINT64_array(values.data(), int(values.size())), int(stream.size()));
}

TEST(Varint, NullArgumentsGiveNull) {
  int32_t v;
  int64_t w;
  const std::uint8_t b[] = {0};
  EXPECT_EQ(ZUV_encode_varLONG(1, nullptr), nullptr);
  EXPECT_EQ(ZUV_encode_varINT64(1, nullptr), nullptr);
  EXPECT_EQ(S_decode_varLONG(nullptr, &v, 1), nullptr);
  EXPECT_EQ(ZUV_decode_varLONG(b, nullptr), nullptr);
  EXPECT_EQ(ZUV_decode_varINT64(nullptr, &w), nullptr);
}

}  // namespace
