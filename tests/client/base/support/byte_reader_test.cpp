// The bounded reader: truncated and overlong varints, fixed-width reads past
// the end, and the sticky failure, each near the end of the bytes (the
// careful path) and far from it (the path with one test per varint).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// Runs of values of every length read at once, the last ones within the
// final bytes: every cut of the bytes fails the run, a value that does
// not fit is not stored, and an overlong last value fails as it would
// alone.
TEST(ByteReader, RunsOfValuesAreReadToTheLastByte) {
  const std::int64_t values[] = {0,       -1,          63,  -64,      8191, std::int64_t(1) << 20, -(1 << 27),
                                 5,       std::int64_t(1) << 40,    INT64_MAX, 300, INT64_MIN + 1,  -7};
  constexpr std::size_t kCount = sizeof values / sizeof values[0];
  Bytes bytes(kCount * 10);
  unsigned char *end = bytes.data();
  std::size_t starts[kCount];
  for (std::size_t i = 0; i < kCount; ++i) {
    starts[i] = std::size_t(end - bytes.data());
    end = ZUV_encode_varINT64(values[i], end);
  }
  bytes.resize(std::size_t(end - bytes.data()));

  for (const Bytes &b : {Placed(bytes).tight, Placed(bytes).roomy}) {
    zuv::ByteReader r(b.data(), b.size());
    std::int64_t out[kCount] = {};
    ASSERT_TRUE(r.varINT64s(out, kCount));
    EXPECT_EQ(r.cursor(), b.data() + bytes.size());
    for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(out[i], values[i]) << i;
    zuv::ByteReader skipped(b.data(), b.size());
    ASSERT_TRUE(skipped.varINT64s(nullptr, kCount));
    EXPECT_EQ(skipped.cursor(), r.cursor());
  }
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const Bytes prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    zuv::ByteReader r(prefix.data(), prefix.size());
    std::int64_t out[kCount];
    std::fill(std::begin(out), std::end(out), 99);
    EXPECT_FALSE(r.varINT64s(out, kCount)) << cut;
    EXPECT_FALSE(r.ok());
    // The value the cut falls in is left as it was.
    const std::size_t broken = std::size_t(std::upper_bound(starts, starts + kCount, cut) - starts) - 1;
    EXPECT_EQ(out[broken], 99) << cut;
  }
  // One value more than the bytes hold.
  zuv::ByteReader past(bytes.data(), bytes.size());
  std::int64_t out[kCount + 1];
  EXPECT_FALSE(past.varINT64s(out, kCount + 1));
  // A tenth byte past bit 62 as the last value of a short run.
  const Bytes overlong = {0x05, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02};
  zuv::ByteReader o(overlong.data(), overlong.size());
  EXPECT_FALSE(o.varINT64s(out, 2));
}

}  // namespace
