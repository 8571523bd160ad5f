// The bounded reader: truncated and overlong varints, fixed-width reads past
// the end, and the sticky failure, each near the end of the bytes (the
// careful path) and far from it (the path with one test per varint).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "client/base/support/byte_reader.hpp"
#include "zuv_varint.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes at the very end of their own block, and at the start of a block
// with room to spare.
struct Placed {
  Bytes tight, roomy;
  explicit Placed(const Bytes &b) : tight(b), roomy(b) { roomy.resize(b.size() + 32, 0x00); }
};

TEST(ByteReader, TruncatedVarintsFail) {
  const Bytes full64 = {0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};  // 2^63 - 1
  for (std::size_t n = 0; n < full64.size(); ++n) {
    const Bytes prefix(full64.begin(), full64.begin() + n);
    zuv::ByteReader r(prefix.data(), prefix.size());
    int64_t v = 99;
    EXPECT_FALSE(r.varINT64(v)) << n;
    EXPECT_EQ(v, 99);
    int32_t w = 99;
    zuv::ByteReader r32(prefix.data(), prefix.size());
    EXPECT_FALSE(r32.varLONG(w)) << n;
  }
}

TEST(ByteReader, OverlongVarintsFailWhereverTheyStand) {
  struct Row {
    const char *name;
    Bytes bytes;
    bool wide;  // varINT64, else varLONG
  };
  const Row rows[] = {
      {"eleven continuation bytes", Bytes(11, 0x80), true},
      {"ten bytes, the tenth continued", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x00}, true},
      {"tenth byte past bit 62", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02}, true},
      {"six-byte varLONG", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, false},
      {"fifth byte past bit 30", {0x80, 0x80, 0x80, 0x80, 0x10}, false},
  };
  for (const Row &row : rows) {
    Placed p(row.bytes);
    for (const Bytes *b : {&p.tight, &p.roomy}) {
      zuv::ByteReader r(b->data(), b->size());
      int64_t v = 0;
      int32_t w = 0;
      EXPECT_FALSE(row.wide ? r.varINT64(v) : r.varLONG(w)) << row.name << (b == &p.tight ? " at end" : " with room");
      EXPECT_FALSE(r.ok());
    }
  }
}

TEST(ByteReader, LongestFormsAreReadInEitherPlace) {
  const Bytes max64 = {0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
  const Bytes max32 = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};  // -(2^31 - 1)
  for (const Bytes &b : {Placed(max64).tight, Placed(max64).roomy}) {
    zuv::ByteReader r(b.data(), b.size());
    int64_t v = 0;
    ASSERT_TRUE(r.varINT64(v));
    EXPECT_EQ(v, INT64_MAX);
    EXPECT_EQ(r.cursor(), b.data() + 10);
  }
  for (const Bytes &b : {Placed(max32).tight, Placed(max32).roomy}) {
    zuv::ByteReader r(b.data(), b.size());
    int32_t v = 0;
    ASSERT_TRUE(r.varLONG(v));
    EXPECT_EQ(v, -INT32_MAX);
    EXPECT_EQ(r.cursor(), b.data() + 5);
  }
}

TEST(ByteReader, FixedWidthReadsPastTheEndFailAndTheFailureSticks) {
  const Bytes b = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x05};
  zuv::ByteReader r(b.data(), b.size());
  int32_t i = 0;
  ASSERT_TRUE(r.little_endian(i));
  EXPECT_EQ(i, 1);
  zuv::ByteReader d(b.data() + 2, 8);
  double one = 0;
  ASSERT_TRUE(d.little_endian(one));
  EXPECT_EQ(one, 1.0);  // 00 .. F0 3F, least significant byte first
  EXPECT_TRUE(d.at_end());

  EXPECT_TRUE(r.skip(4));
  double x = 0;
  EXPECT_FALSE(r.little_endian(x)) << "3 bytes remain";
  EXPECT_FALSE(r.ok());
  std::uint8_t byte = 0;
  EXPECT_FALSE(r.byte(byte)) << "sticky";
  EXPECT_FALSE(r.skip(0)) << "sticky, even for nothing";
  EXPECT_TRUE(r.take(0).empty());
  EXPECT_EQ(r.remaining(), 0u);

  zuv::ByteReader s(b.data(), b.size());
  std::uint8_t out[16];
  EXPECT_FALSE(s.bytes(out, b.size() + 1));
  zuv::ByteReader t(b.data(), b.size());
  EXPECT_TRUE(t.bytes(out, b.size()));
  EXPECT_EQ(std::memcmp(out, b.data(), b.size()), 0);
  EXPECT_TRUE(t.at_end());
  zuv::ByteReader u(b.data(), b.size());
  EXPECT_EQ(u.take(3).size(), 3u);
  EXPECT_TRUE(u.skip_varINT64(2));  // 00 00
  EXPECT_FALSE(u.skip_varINT64(10)) << "6 bytes of one-byte varints remain";
}

TEST(ByteReader, AnInvertedOrNullRangeIsAFailedReader) {
  const std::uint8_t b[4] = {};
  zuv::ByteReader inverted(b + 3, b + 1);
  EXPECT_FALSE(inverted.ok());
  EXPECT_EQ(inverted.remaining(), 0u);
  zuv::ByteReader null_with_length(static_cast<const std::uint8_t *>(nullptr), b + 1);
  EXPECT_FALSE(null_with_length.ok());
  zuv::ByteReader empty;
  int64_t v;
  EXPECT_TRUE(empty.ok());
  EXPECT_FALSE(empty.varINT64(v));
}

}  // namespace
