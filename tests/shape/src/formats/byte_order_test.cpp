// Byte-order primitives: explicit encodings written by hand, argument
// checks and bit-exact round trips in both orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "hx_binary.h"
#include "hx_status.h"
#include "qv_util.h"

namespace {

// Code 1 reads little-endian and code 0 big-endian; the other codes tried, 2 and -7, follow the
// host. The bytes 1, 0, 0, 0 give 1 in little-endian order and 0x01000000 = 16777216 in big-endian
// order.
TEST(ByteOrder, IntegerCodesOnThisHost) {
  const bool little = qv_is_little_endian() != 0;
  struct Case {
    int code;
    int32_t expected;
  } cases[] = {{1, 1}, {0, 16777216}, {2, little ? 1 : 16777216}, {-7, little ? 1 : 16777216}};
  for (const Case &c : cases) {
    unsigned char bytes[4] = {1, 0, 0, 0};
    unsigned char *cursor = bytes;
    int32_t value = 0;
    EXPECT_EQ(HxGetInteger(&cursor, c.code, 1, &value), 0);
    EXPECT_EQ(value, c.expected) << c.code;
    EXPECT_EQ(cursor, bytes + 4);
    // The first reader moved the cursor on by four bytes, so it is set back before the second
    // reader takes the same bytes.
    cursor = bytes;
    value = 0;
    S_GetInteger(&cursor, c.code, 1, &value);
    EXPECT_EQ(value, c.expected) << c.code;
    EXPECT_EQ(cursor, bytes + 4);
  }
}

TEST(ByteOrder, DoubleEncodingsAreExplicit) {
  // 1.0 is 3F F0 00 .. 00 big-endian.
  const unsigned char big[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  // The same eight bytes as above in reverse. Both arrays are spelled out so that the expected
  // result does not depend on the host's own order.
  const unsigned char little[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  unsigned char out[8];
  const double one = 1.0;
  unsigned char *cursor = out;
  HxPutDouble(&cursor, 0, 1, &one);
  EXPECT_EQ(std::memcmp(out, big, 8), 0);
  EXPECT_EQ(cursor, out + 8);
  cursor = out;
  HxPutDouble(&cursor, 1, 1, &one);
  EXPECT_EQ(std::memcmp(out, little, 8), 0);
  // Four different bytes, so any wrong order shows in the comparison.
  const int32_t v = 0x01020304;
  const unsigned char bigInt[4] = {1, 2, 3, 4};
  cursor = out;
  HxPutInteger(&cursor, 0, 1, &v);
  EXPECT_EQ(std::memcmp(out, bigInt, 4), 0);
  EXPECT_EQ(cursor, out + 4);
}

TEST(ByteOrder, ReadersRefuseBadArgumentsWithoutMoving) {
  unsigned char bytes[8] = {};
  unsigned char *cursor = bytes;
  // A null cursor address and a valid address holding a null pointer are separate cases, and the
  // readers refuse both.
  unsigned char *nullBytes = nullptr;
  int32_t i = 0;
  double d = 0;
  // A count of zero or less gets the same code as a null pointer.
  EXPECT_EQ(HxGetInteger(&cursor, 1, 0, &i), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxGetInteger(&cursor, 1, -1, &i), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxGetInteger(nullptr, 1, 1, &i), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxGetInteger(&nullBytes, 1, 1, &i), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxGetInteger(&cursor, 1, 1, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxGetDouble(&cursor, 1, 0, &d), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxGetDouble(&nullBytes, 0, 1, &d), HX_E_NULL_ARGUMENT);
  // Checked after all the refused reads, so none of them may have moved the cursor.
  EXPECT_EQ(cursor, bytes);
  // Writers with a count <= 0 write nothing and stay.
  HxPutDouble(&cursor, 0, 0, &d);
  HxPutInteger(&cursor, 1, -3, &i);
  EXPECT_EQ(cursor, bytes);
}

TEST(ByteOrder, RoundTripsBitForBitInEveryOrder) {
  // Odd counts exercise the tail after the four-value loop.
  std::vector<double> values = {0.0, -0.0, 1.5, -1e308, std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  // Nine integers are two groups of four and one left over; the seven doubles above are one group
  // and three left over.
  std::vector<int32_t> ints = {0, 1, -1, INT32_MAX, INT32_MIN, 0x12345678, 7, 9, 11};
  for (int code : {0, 1, 2}) {
    // Exactly 7 * 8 + 9 * 4 = 92 bytes, so the cursor must finish at the end of the buffer. The
    // integers begin at byte 56, where the doubles leave the cursor.
    std::vector<unsigned char> buf(values.size() * 8 + ints.size() * 4);
    unsigned char *cursor = buf.data();
    HxPutDouble(&cursor, code, static_cast<int>(values.size()), values.data());
    HxPutInteger(&cursor, code, static_cast<int>(ints.size()), ints.data());
    EXPECT_EQ(cursor, buf.data() + buf.size());
    std::vector<double> back(values.size());
    std::vector<int32_t> backInts(ints.size());
    cursor = buf.data();
    ASSERT_EQ(HxGetDouble(&cursor, code, static_cast<int>(back.size()), back.data()), 0);
    ASSERT_EQ(HxGetInteger(&cursor, code, static_cast<int>(backInts.size()), backInts.data()), 0);
    // Compared as bytes because NaN is unequal to itself and -0.0 equals 0.0, so == would fail on
    // the first and miss a lost sign on the second.
    EXPECT_EQ(std::memcmp(back.data(), values.data(), values.size() * 8), 0) << code;
    EXPECT_EQ(backInts, ints) << code;
  }
}

}  // namespace
