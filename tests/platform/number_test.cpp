// Database numbers of the stand-in: exact round trips of 64-bit integers and
// doubles, and the failures of the conversions.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform_fixture.h"

namespace {

using hx::test::PlatformFixture;
using NumberTest = PlatformFixture;

TEST_F(NumberTest, NumbersAreTwentyTwoBytes) { EXPECT_EQ(sizeof(OCINumber), 22u); }

TEST_F(NumberTest, SixtyFourBitIntegersRoundTripExactly) {
  // A path through a double would turn 2^53 + 1 into 9007199254740992, so that value shows whether
  // the integer is kept exactly; the last two probe the ends of the signed range.
  const std::int64_t values[] = {0,
                                 1,
                                 -1,
                                 9007199254740993LL /* 2^53 + 1 */,
                                 std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t v : values) {
    OCINumber n;
    ASSERT_EQ(OCINumberFromInt(err, &v, 8, OCI_NUMBER_SIGNED, &n), OCI_SUCCESS);
    std::int64_t back = 0;
    ASSERT_EQ(OCINumberToInt(err, &n, 8, OCI_NUMBER_SIGNED, &back), OCI_SUCCESS);
    EXPECT_EQ(back, v);
  }
  // 2^64 - 1 is above the signed maximum, so both directions need the unsigned flag.
  std::uint64_t top = std::numeric_limits<std::uint64_t>::max(), back = 0;
  OCINumber n;
  ASSERT_EQ(OCINumberFromInt(err, &top, 8, OCI_NUMBER_UNSIGNED, &n), OCI_SUCCESS);
  ASSERT_EQ(OCINumberToInt(err, &n, 8, OCI_NUMBER_UNSIGNED, &back), OCI_SUCCESS);
  EXPECT_EQ(back, top);
}

// The values reach close to the limits of the database's range on the large side and far down on
// the small side: DBL_MIN * 1e200 is about 2.2e-108, while DBL_MIN itself would be too small to
// keep.
TEST_F(NumberTest, DoublesRoundTripExactly) {
  // 9.9999999999999992e125 is the largest double below 10^126.
  const double values[] = {0.1,   -2.5,    1.0 / 3.0,       4503599627370497.5,
                           1e125, -1e-129, DBL_MIN * 1e200, 12345678.901234567,
                           9.9999999999999992e125, -9.9999999999999992e125};
  for (double v : values) {
    OCINumber n;
    ASSERT_EQ(OCINumberFromReal(err, &v, 8, &n), OCI_SUCCESS) << v;
    double back = 0;
    ASSERT_EQ(OCINumberToReal(err, &n, 8, &back), OCI_SUCCESS);
    // Comparing the bytes is stricter than ==, which would let a zero of the other sign pass.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
  }
}

TEST_F(NumberTest, IntegersAndRealsConvertAcross) {
  // A real converts to the nearest integer, halves away from zero.
  struct Case {
    double real;
    std::int32_t integer;
  };
  // Rounding halves to even would give 2 and -2 for the second and third cases. 2147483647.4
  // rounds down and just fits in 32 bits; a fraction of .5 would round up to 2147483648 and
  // overflow.
  const Case cases[] = {{3.0, 3},    {2.5, 3},  {-2.5, -3},
                        {2.4999, 2}, {-0.4, 0}, {2147483647.4, 2147483647}};
  for (const Case &c : cases) {
    OCINumber n;
    ASSERT_EQ(OCINumberFromReal(err, &c.real, 8, &n), OCI_SUCCESS);
    std::int32_t i = 0;
    ASSERT_EQ(OCINumberToInt(err, &n, 4, OCI_NUMBER_SIGNED, &i), OCI_SUCCESS) << c.real;
    EXPECT_EQ(i, c.integer) << c.real;
  }
  std::int64_t big = 9007199254740993LL;  // 2^53 + 1 has no double: the nearest is 2^53
  OCINumber n;
  // The number itself keeps 2^53 + 1; the last unit is lost only on the way out to a double. 2^53
  // is a power of two, so the float below holds it exactly as well.
  ASSERT_EQ(OCINumberFromInt(err, &big, 8, OCI_NUMBER_SIGNED, &n), OCI_SUCCESS);
  double d = 0;
  ASSERT_EQ(OCINumberToReal(err, &n, 8, &d), OCI_SUCCESS);
  EXPECT_EQ(d, 9007199254740992.0);
  float f = 0;
  ASSERT_EQ(OCINumberToReal(err, &n, 4, &f), OCI_SUCCESS);
  EXPECT_EQ(f, 9007199254740992.0f);
}

TEST_F(NumberTest, ConversionsFailOutOfRangeWithAnErrorText) {
  struct Case {
    std::int64_t value;
    unsigned size, flag;
    bool fits;
  };
  // Pairs such as 127 and 128 stand on either side of a limit, and the same size with the other
  // flag moves it: 255 fits one unsigned byte although 128 does not fit a signed one.
  const Case cases[] = {
      {127, 1, OCI_NUMBER_SIGNED, true},
      {128, 1, OCI_NUMBER_SIGNED, false},
      {-128, 1, OCI_NUMBER_SIGNED, true},
      {-129, 1, OCI_NUMBER_SIGNED, false},
      {255, 1, OCI_NUMBER_UNSIGNED, true},
      {256, 1, OCI_NUMBER_UNSIGNED, false},
      {-1, 4, OCI_NUMBER_UNSIGNED, false},
      {32767, 2, OCI_NUMBER_SIGNED, true},
      {2147483647, 4, OCI_NUMBER_SIGNED, true},
      {2147483648LL, 4, OCI_NUMBER_SIGNED, false},
      {-2147483648LL, 4, OCI_NUMBER_SIGNED, true},
      {-2147483649LL, 4, OCI_NUMBER_SIGNED, false},
      {4294967295LL, 4, OCI_NUMBER_UNSIGNED, true},
      {4294967296LL, 4, OCI_NUMBER_UNSIGNED, false},
  };
  for (const Case &c : cases) {
    OCINumber n;
    // The value is set directly, not through OCINumberFromInt, so that only the conversion out of
    // the number is being judged.
    hxp_number_set_int64(&n, c.value);
    unsigned char out[8] = {};
    sword status = OCINumberToInt(err, &n, c.size, c.flag, out);
    EXPECT_EQ(status == OCI_SUCCESS, c.fits) << c.value << " in " << c.size << " bytes";
    if (!c.fits) {
      EXPECT_NE(pending_error().find("overflow"), std::string::npos);
    }
  }
  // Beyond 64 bits, and a real beyond a 4-byte float.
  OCINumber n;
  // 1e20 lies above the signed 64-bit maximum of about 9.2e18 but well below the float maximum of
  // about 3.4e38, so only the integer conversion fails; 1e40 is beyond the float too.
  ASSERT_EQ(hxp_number_set_real(&n, 1e20), 0);
  std::int64_t i;
  EXPECT_EQ(OCINumberToInt(err, &n, 8, OCI_NUMBER_SIGNED, &i), OCI_ERROR);
  float f;
  EXPECT_EQ(OCINumberToReal(err, &n, 4, &f), OCI_SUCCESS);
  ASSERT_EQ(hxp_number_set_real(&n, 1e40), 0);
  EXPECT_EQ(OCINumberToReal(err, &n, 4, &f), OCI_ERROR);
}

TEST_F(NumberTest, RealsTheDatabaseCannotHoldFail) {
  // The first double above 10^126 is 1.0000000000000001e126.
  const double refused[] = {std::nan(""), INFINITY, -INFINITY, 1.0000000000000001e126, -1e300};
  for (double v : refused) {
    OCINumber n;
    // A known value goes in first, so that a refused conversion which had already written part of
    // its result would show.
    hxp_number_set_int64(&n, 7);
    EXPECT_EQ(OCINumberFromReal(err, &v, 8, &n), OCI_ERROR) << v;
    EXPECT_FALSE(pending_error().empty());
    EXPECT_EQ(hxagent::as_integer(hxp_number_get(&n)), 7)
        << "a failed conversion leaves the number";
  }
  // Magnitudes below the database's smallest become zero.
  double tiny = 1e-200, back = 1;
  OCINumber n;
  ASSERT_EQ(OCINumberFromReal(err, &tiny, 8, &n), OCI_SUCCESS);
  ASSERT_EQ(OCINumberToReal(err, &n, 8, &back), OCI_SUCCESS);
  EXPECT_EQ(back, 0.0);
}

TEST_F(NumberTest, UnwrittenOrForeignBytesAreNotNumbers) {
  // Zeroed bytes are not the number zero: a number must have been written before it can be
  // converted.
  OCINumber unset{};
  std::int32_t i;
  double d;
  EXPECT_EQ(OCINumberToInt(err, &unset, 4, OCI_NUMBER_SIGNED, &i), OCI_ERROR);
  EXPECT_EQ(OCINumberToReal(err, &unset, 8, &d), OCI_ERROR);
  EXPECT_EQ(OCINumberToReal(err, nullptr, 8, &d), OCI_ERROR);
  OCINumber garbage;
  std::memset(&garbage, 0x41, sizeof garbage);
  EXPECT_EQ(OCINumberToInt(err, &garbage, 4, OCI_NUMBER_SIGNED, &i), OCI_ERROR);
  EXPECT_EQ(hxp_number_get(&garbage).kind, HXP_NUMBER_INVALID);
  // Sizes the service does not convert.
  OCINumber n;
  hxp_number_set_int64(&n, 1);
  EXPECT_EQ(OCINumberToInt(err, &n, 3, OCI_NUMBER_SIGNED, &i), OCI_ERROR);
  // The size is valid in this call, so it is the flag value 1 that is refused.
  EXPECT_EQ(OCINumberToInt(err, &n, 4, 1, &i), OCI_ERROR);
  EXPECT_EQ(OCINumberToReal(err, &n, 16, &d), OCI_ERROR);
}

}  // namespace
