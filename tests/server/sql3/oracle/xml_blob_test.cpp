// The stored XML blob's header: the text length, read only within the 8
// header bytes, and refused where no stream can follow.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/sql3/oracle/mox_xml_blob.hpp"

namespace {

TEST(XmlBlobHeader, TheLengthIsACheckedVarlongInsideTheHeader) {
  struct Case {
    std::string header;  // the header's first bytes; the rest is 0x5A
    std::optional<int32_t> length;
  };
  const Case cases[] = {
      {"\x00", 0},
      {"\x3f", 63},
      {"\x80\x01", 64},
      {"\xa4\x01", 100},
      {"\xac\x04", 300},
      {"\x80\x80\x01", 8192},
      {"\xa0\xb8\x02", 20000},
      {"\x40", 0},  // negative zero
      {"\xbf\xff\xff\xff\x0f", 2147483647},
      {"\xff\xff\xff\xff\x0f", std::nullopt},  // -(2^31 - 1)
      {"\xe4\x01", std::nullopt},  // -100
      {"\x41", std::nullopt},      // -1
      {"\xbf\xff\xff\xff\x10", std::nullopt},  // a 32nd magnitude bit
      {"\xbf\xff\xff\xff\x8f", std::nullopt},  // a sixth byte
      {"\xff\xff\xff\xff\xff\xff\xff\xff", std::nullopt},
  };
  for (const Case &c : cases) {
    std::string blob = c.header.empty() ? std::string(1, '\0') : c.header;
    blob.resize(8, '\x5a');
    // A body that could inflate to the longest length.
    blob += std::string(2100000, 'b');
    int32_t length = -7;
    const bool ok = mox::xml::text_length(reinterpret_cast<const unsigned char *>(blob.data()),
                                          int32_t(blob.size()), &length);
    EXPECT_EQ(ok, c.length.has_value()) << testing::PrintToString(c.header);
    EXPECT_EQ(length, c.length.value_or(-7)) << "nothing written when refused";
  }
}

TEST(XmlBlobHeader, EightBytesOrFewerHoldNoStream) {
  const unsigned char blob[9] = {0x05, 0, 0, 0, 0, 0, 0, 0, 0x78};
  int32_t length = -7;
  for (int32_t n : {0, 1, 7, 8}) EXPECT_FALSE(mox::xml::text_length(blob, n, &length)) << n;
  EXPECT_FALSE(mox::xml::text_length(nullptr, 9, &length));
  EXPECT_EQ(length, -7);
  EXPECT_TRUE(mox::xml::text_length(blob, 9, &length));
  EXPECT_EQ(length, 5);
}

// A length more than the body can inflate to is refused before anything
// grows for it (the 9-byte blob claimed 2^31 - 1 bytes).
TEST(XmlBlobHeader, AClaimedLengthIsBoundedByTheBody) {
  std::string blob("\xbf\xff\xff\xff\x0f\0\0\0\x78", 9);
  int32_t length = -7;
  auto read = [&] {
    return mox::xml::text_length(reinterpret_cast<const unsigned char *>(blob.data()),
                                 int32_t(blob.size()), &length);
  };
  EXPECT_FALSE(read());
  // 1032 bytes a body byte at most: 1032 x 10 is the most ten bytes give.
  blob = std::string("\x90\xa1\x01\0\0\0\0\0", 8) + std::string(10, 'x');
  EXPECT_TRUE(read());
  EXPECT_EQ(length, 10320);
  blob = std::string("\x91\xa1\x01\0\0\0\0\0", 8) + std::string(10, 'x');
  EXPECT_FALSE(read());
}

}  // namespace
