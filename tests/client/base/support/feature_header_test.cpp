// The 8-byte header: bytes written by hand from its layout, the limits of
// each field, and headers that no writer makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/base/support/feature_header.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes written(const zuv::FeatureHeader &h) {
  Bytes out(8, 0xEE);
  EXPECT_TRUE(zuv::write_header(h, out.data()));
  return out;
}

TEST(FeatureHeader, FieldsStandInTheirBytes) {
  struct Case {
    zuv::FeatureHeader header;
    Bytes bytes;
  };
  const Case cases[] = {
      // A two-point line of 4 body bytes, high precision, nothing else.
      {{4, 1, 0, 0, 0}, {0x04, 0, 0, 0, 0x01, 0x00, 0x00, 0x00}},
      // A parametric circle: 36 body bytes, flag byte valid, byte 7 = 1.
      {{36, 1, 0x10, 0, 1}, {0x24, 0, 0, 0, 0x01, 0x10, 0x00, 0x01}},
      // 300 = 44 + 4 * 64; Z, M and annotation with bits 0x3F.
      {{300, 0, 0x07, 0x3F, 0}, {0xAC, 0x04, 0, 0, 0x00, 0x07, 0x3F, 0x00}},
      // The longest body 4 bytes describe.
      {{(1 << 27) - 1, 1, 0x1F, 0, 0xFF}, {0xBF, 0xFF, 0xFF, 0x7F, 0x01, 0x1F, 0x00, 0xFF}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(written(c.header), c.bytes);
    zuv::FeatureHeader back;
    ASSERT_TRUE(zuv::read_header(c.bytes.data(), c.bytes.size(), back));
    EXPECT_EQ(back.bodyLength, c.header.bodyLength);
    EXPECT_EQ(back.precision, c.header.precision);
    EXPECT_EQ(back.sections, c.header.sections);
    EXPECT_EQ(back.annotationBits, c.header.annotationBits);
    EXPECT_EQ(back.shapeFlags, c.header.shapeFlags);
  }
}

TEST(FeatureHeader, FieldsThatDoNotFitAreNotWritten) {
  const zuv::FeatureHeader bad[] = {
      {1 << 27, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}, {0, 0, 64, 0, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 64, 0},
  };
  for (const auto &h : bad) {
    Bytes out(8, 0xEE);
    EXPECT_FALSE(zuv::write_header(h, out.data()));
    EXPECT_EQ(out, Bytes(8, 0xEE));
  }
}

TEST(FeatureHeader, HeadersNoWriterMakesAreRefused) {
  const Bytes bad[] = {
      {0x04, 0, 0, 0, 0x01, 0, 0},                 // 7 bytes
      {0x80, 0x80, 0x80, 0x80, 0x01, 0, 0, 0},     // length runs into the precision byte
      {0x41, 0, 0, 0, 0x01, 0, 0, 0},              // negative body length
      {0x04, 0, 0, 0, 0x01, 0x80, 0x01, 0},        // section flags past their byte
      {0x04, 0, 0, 0, 0x01, 0x41, 0, 0},           // negative section flags
      {0x04, 0, 0, 0, 0x01, 0, 0x81, 0},           // annotation bits past their byte
  };
  for (const Bytes &b : bad) {
    zuv::FeatureHeader h{7, 7, 7, 7, 7};
    EXPECT_FALSE(zuv::read_header(b.data(), b.size(), h));
    EXPECT_EQ(h.bodyLength, 7) << "untouched";
  }
  // Bytes of the length field after its varint are not part of it.
  const Bytes loose = {0x04, 0xAA, 0xBB, 0xCC, 0x01, 0x00, 0x00, 0x00};
  zuv::FeatureHeader h;
  ASSERT_TRUE(zuv::read_header(loose.data(), loose.size(), h));
  EXPECT_EQ(h.bodyLength, 4);
}

TEST(FeatureHeader, TheBodyReaderEndsWithTheBody) {
  const Bytes bytes = {0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x0A, 0x14, 0x03, 0x42};
  zuv::FeatureHeader h;
  ASSERT_TRUE(zuv::read_header(bytes.data(), bytes.size(), h));
  zuv::ByteReader body = zuv::body_reader(bytes.data(), bytes.size(), h);
  int64_t x = 0, y = 0, z = 0;
  EXPECT_TRUE(body.varINT64(x) && body.varINT64(y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_FALSE(body.varINT64(z)) << "the body is 2 bytes, the rest is not its";

  h.bodyLength = 5;  // past the bytes
  EXPECT_FALSE(zuv::body_reader(bytes.data(), bytes.size(), h).ok());
  h.bodyLength = 4;
  EXPECT_EQ(zuv::body_reader(bytes.data(), bytes.size(), h).remaining(), 4u);
  EXPECT_FALSE(zuv::body_reader(bytes.data(), 7, h).ok());
}

}  // namespace
