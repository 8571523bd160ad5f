// Numbers as text, bounded formatting, byte order and the double markers.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

// Checks numbers written as text and read back, then bounded formatting, byte order, the double
// markers and array search. Formatting is held against a fixed table, against strtod as reader and
// against printf_format, which rebuilds the expected text with the C library; parsing is compared
// with strtod bit for bit. The random generators use fixed seeds, so a failing value turns up
// again on the next run. The locale tests change process-wide state, which their fixture sets back
// to "C".
std::string dtoa(double x, int digits = 16) {
  char buf[64];
  return qv_dtoa(x, buf, digits);
}

struct DtoaCase {
  double value;
  int digits;
  const char *text;
};
// The rows mark where the notation changes: with 16 digits, 1e15 is still written out and 1e16 is
// not, and 2.5e-09 is while 1e-10 is not. Negative infinity loses its sign, and 0 digits count as
// 1.
const DtoaCase kDtoaCases[] = {
    {6378137.0, 16, "6378137.0"},
    {298.257223563, 16, "298.257223563"},
    {M_PI / 180, 16, "0.0174532925199433"},
    {0.1, 16, "0.1"},
    {0.3, 16, "0.3"},
    {0.0, 16, "0.0"},
    {-0.5, 16, "-0.5"},
    {-75.0, 16, "-75.0"},
    {1e-05, 16, "0.00001"},
    {2.5e-09, 16, "0.0000000025"},
    {1e-10, 16, "1e-10"},
    {1e15, 16, "1000000000000000.0"},
    {1e16, 16, "1e+16"},
    {1e20, 16, "1e+20"},
    {6378137.0, 6, "6.37814e+06"},
    {1.0 / 3, 6, "0.333333"},
    {1.0 / 3, 16, "0.3333333333333333"},
    {INFINITY, 16, "Inf"},
    {-INFINITY, 16, "Inf"},
    {NAN, 16, "NaN"},
    {2.0, 0, "2.0"},
    // 14th and 15th digits "99", but 15 digits would move the value beyond
    // the library's equality tolerance: all 16 are kept.
    {10.0174532925199433, 16, "10.01745329251994"},
};

TEST(Dtoa, LibraryFormat) {
  for (const auto &c : kDtoaCases) EXPECT_EQ(dtoa(c.value, c.digits), c.text) << c.value << " / " << c.digits;
  EXPECT_EQ(qv_dtoa(1.0, nullptr, 16), nullptr);
}

// Written values read back within the 16-digit resolution and equal under
// the library's number rule (strtod as the independent reader).
TEST(Dtoa, RoundTripsThroughStrtod) {
  std::mt19937_64 rng(20261226);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-12, 18);
  for (int i = 0; i < 20000; ++i) {
    double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    std::string s = dtoa(x);
    ASSERT_LE(s.size(), 24u) << s;
    double back = std::strtod(s.c_str(), nullptr);
    // This bound is relative and is the stricter one for small values. The next adds 1 to the mean
    // magnitude, so near zero it allows a fixed 2^-48; above about 0.55 it becomes the tighter of
    // the two.
    ASSERT_LE(std::fabs(back - x), std::fabs(x) * 1e-14) << s << " from " << x;
    ASSERT_LE(std::fabs(back - x), ((std::fabs(back) + std::fabs(x)) / 2 + 1) * 0x1p-48) << s << " from " << x;
  }
}

// The number format written the long way with the C library's printf forms
// (scientific first for the exponent, then %g or %f, trailing zeros dropped),
// as an independent reference for the formatter's own digit handling.
std::string printf_format(double x, int p) {
  if (std::isinf(x)) return "Inf";
  if (std::isnan(x)) return "NaN";
  if (p < 1) p = 1;
  char sci[64], out[128];
  if (p >= 16) {
    std::snprintf(sci, sizeof sci, "%*.*e", 23, 15, x);
    p = 16;
  } else {
    std::snprintf(sci, sizeof sci, "%*.*e", p + 8, p, x);
  }
  // The exponent is read from the printed text, so it already reflects any carry from rounding.
  int e = std::atoi(std::strchr(sci, 'e') + 1);
  if (p == 16 && e < 12) {
    const char *m = sci;
    while (*m == ' ' || *m == '-') ++m;
    // With the point at m[1], m[14] and m[15] are the 14th and 15th significant digits. "00" or
    // "99" there suggests a short decimal, so 15 digits are tried: 298.257223563 has "00".
    if ((m[14] == '0' && m[15] == '0') || (m[14] == '9' && m[15] == '9')) {
      char shorter[64];
      std::snprintf(shorter, sizeof shorter, "%.14e", x);
      // The shorter form is taken only if it reads back equal under the library's own comparison.
      if (qv_eq(std::strtod(shorter, nullptr), x)) p = 15;
    }
  }
  auto general = [&] {
    std::snprintf(out, sizeof out, "%.*g", p, x);
    return std::string(out);
  };
  auto tidy = [](std::string f) {
    // A whole number gains ".0"; otherwise trailing zeros go, but one digit stays after the point.
    if (f.find('.') == std::string::npos) return f + ".0";
    while (f.back() == '0') f.pop_back();
    if (f.back() == '.') f += '0';
    return f;
  };
  if (e >= 0) {
    // A number with more integer digits than the precision goes to %g: 6378137 at 6 digits has
    // exponent 6 and becomes 6.37814e+06.
    if (e >= p) return general();
    // The decimals fill up the precision: 6378137 drops to 15 digits above, so 15 - 6 - 1 = 8 are
    // printed and tidy cuts them back to "6378137.0".
    std::snprintf(out, sizeof out, "%.*f", p - e - 1, x);
    return tidy(out);
  }
  // At 16 digits this holds from exponent -46 downwards, where the fixed form would grow too long.
  if (p - e + 2 > 63) return general();
  std::snprintf(out, sizeof out, "%.*f", p - 1 - e, x);
  std::string f = tidy(out);
  // Fixed notation gives way to %g above 24 characters or below exponent -9, so 2.5e-09 stays
  // fixed and 1e-10 does not.
  return f.size() > 24 || e < -9 ? general() : f;
}

TEST(Dtoa, MatchesThePrintfForms) {
  std::mt19937_64 rng(20261226);
  std::uniform_int_distribution<uint64_t> bits;
  std::uniform_int_distribution<int> exponent(-14, 20), digits(1, 9);
  std::uniform_int_distribution<int> precision(1, 17);
  const double edges[] = {0.0, -0.0, 9.9999999999999995, 0.99999999999999994, 999999999999.99994,
                          1e15, 1e16, 1e-5, 2.5e-9, 1e-10, 0.5e-9, 10.0174532925199433, 5e-324,
                          1.7976931348623157e308, -1.0 / 3, 2.0 / 3, 0.3, 0.1 + 0.2};
  for (double x : edges)
    for (int p = 0; p <= 17; ++p) ASSERT_EQ(dtoa(x, p), printf_format(x, p)) << x << " / " << p;
  for (int i = 0; i < 200000; ++i) {
    // Short decimals (the common case, which hits the 15-digit rule), their
    // neighbours one unit away, and arbitrary bit patterns.
    double x = std::round(std::ldexp(static_cast<double>(bits(rng) >> 40), -digits(rng) * 3)) *
               std::pow(10.0, exponent(rng));
    if (i % 3 == 1) x = std::nextafter(x, i % 2 ? 1e300 : -1e300);
    // Arbitrary bits also produce NaN, infinities and subnormals; comparing texts keeps NaN
    // testable.
    if (i % 3 == 2) x = std::bit_cast<double>(bits(rng));
    int p = i % 4 == 0 ? precision(rng) : 16;
    ASSERT_EQ(dtoa(x, p), printf_format(x, p)) << std::hexfloat << x << " / " << p;
  }
}

// Runs its tests with a comma as decimal point. Where the locale is not installed they are skipped
// rather than failed.
class GermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 not available (scripts/locale.sh makes it)";
    ASSERT_EQ(qv_get_decimal_point_char(), ',');
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(GermanLocale, DtoaAndAtodIgnoreTheLocale) {
  for (const auto &c : kDtoaCases) EXPECT_EQ(dtoa(c.value, c.digits), c.text);
  EXPECT_EQ(qv_atod("0.5"), 0.5);
  EXPECT_EQ(qv_atod("-1.25e2"), -125.0);
  char buf[32];
  // The _ld form follows the locale, in contrast to qv_dtoa.
  EXPECT_STREQ(qv_dtoa_ld(0.5, buf, 16), "0,5");
}

// Plain decimals of every length and form read as strtod in the C locale
// reads them, bit for bit (signed zeros included).
TEST(Atod, MatchesStrtod) {
  std::mt19937_64 rng(20261227);
  std::uniform_int_distribution<int> length(1, 20), digit(0, 9), form(0, 7);
  const char *const fixed[] = {"0", "-0", "-0.0", "+0.5", ".5", "5.", "-.25", "007.50", "1e5", "1E-3", "0x1p4",
                               "1.5x", "12.5abc", "-", ".", "+", "-nan", " 1.5", "999999999999999",
                               "9999999999999999", "0.000000000000001", "0.0000000000000001", "6378137.0",
                               "298.257223563", "0.0174532925199433", "123456789012345678901234567890",
                               // overflowing, underflowing and non-finite forms
                               "1e400", "-1e400", "1e-400", "-1e-400", "4.9e-324", "2e-320", "1.8e308", "inf",
                               "-Inf", "INF", "infinity", "-INFINITY", "Infinity", "nan", "NaN", "-NAN", "nan(1)"};
  std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
  for (int i = 0; i < 200000; ++i) {
    std::string t = form(rng) == 0 ? "-" : "";
    // This gives 0 to 11 digits before the point and 0 to 18 after it. form is drawn anew for each
    // feature, so sign, missing point and trailing comma combine freely, and a text can even be
    // empty.
    int before = length(rng) % 12, after = length(rng) % 19;
    for (int k = 0; k < before; ++k) t += static_cast<char>('0' + digit(rng));
    if (form(rng) != 1) t += '.';
    for (int k = 0; k < after; ++k) t += static_cast<char>('0' + digit(rng));
    if (form(rng) == 2) t += ",";
    texts.push_back(t);
  }
  for (const std::string &t : texts) {
    double expected = std::strtod(t.c_str(), nullptr), got = qv_atod(t.c_str());
    // Comparing bits tells -0.0 from 0.0 and lets NaN equal itself, which a comparison of doubles
    // would not.
    ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected)) << '"' << t << '"';
  }
}

TEST(Atod, ParsesLeadingNumber) {
  EXPECT_EQ(qv_atod(""), 0.0);
  EXPECT_EQ(qv_atod(nullptr), 0.0);
  EXPECT_EQ(qv_atod("  12.5abc"), 12.5);
  EXPECT_EQ(qv_atod("abc"), 0.0);
  EXPECT_EQ(qv_atod_ld("2.5"), 2.5);
  EXPECT_EQ(qv_atoi("42x"), 42);
  EXPECT_EQ(qv_atoi(nullptr), 0);
  char buf[16];
  // The smallest int is written as a difference because 2147483648 does not fit in an int.
  EXPECT_STREQ(qv_itoa(-2147483647 - 1, buf), "-2147483648");
  EXPECT_EQ(qv_itoa(1, nullptr), nullptr);
}

TEST(Vsnprintf, CutsAtSizeMinusTwo) {
  char buf[8];
  // A cut text returns size - 1, here 7, not the 10 characters that were wanted. Only 6 are kept,
  // so a result of 7 tells a cut from an exact fit, which returns 6.
  EXPECT_EQ(qv_snprintf(buf, sizeof buf, "%s", "0123456789"), 7);
  EXPECT_STREQ(buf, "012345");
  EXPECT_EQ(qv_snprintf(buf, sizeof buf, "%d", 42), 2);
  EXPECT_STREQ(buf, "42");
  EXPECT_EQ(qv_snprintf(buf, sizeof buf, "%s", "012345"), 6);  // fits exactly in size-2
  EXPECT_EQ(qv_snprintf(buf, sizeof buf, "%s", "0123456"), 7);
  EXPECT_STREQ(buf, "012345");
  // Size 1 has room for the terminator alone: the result is empty and 0 is returned, while a null
  // buffer gives -1.
  EXPECT_EQ(qv_snprintf(buf, 1, "%s", "x"), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qv_snprintf(nullptr, 4, "x"), -1);
}

TEST(ByteOrder, SwapsAndHostOrder) {
  uint32_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  EXPECT_EQ(qv_is_little_endian(), first == 1);
  EXPECT_NE(qv_is_big_endian(), qv_is_little_endian());
  uint32_t ints[2] = {0x01020304u, 0xA0B0C0D0u};
  qv_swap4_int(ints, 2);
  EXPECT_EQ(ints[0], 0x04030201u);
  EXPECT_EQ(ints[1], 0xD0C0B0A0u);
  // A count of 0 leaves the array as the previous swap left it.
  qv_swap4_int(ints, 0);
  EXPECT_EQ(ints[0], 0x04030201u);
  double d = 1.0;
  qv_swap8_dbl(&d, 1);
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // 1.0 is stored as 0x3FF0000000000000, so its reversed bytes read as 0xF03F with leading zeros.
  EXPECT_EQ(bits, 0x000000000000F03Full);
  float f = 1.0f;
  qv_swap4_flt(&f, 1);
  uint32_t fb;
  std::memcpy(&fb, &f, 4);
  EXPECT_EQ(fb, 0x0000803Fu);
}

TEST(DoubleMarkers, NanAndInfinity) {
  double nan = qv_double_nan();
  uint64_t bits;
  std::memcpy(&bits, &nan, 8);
  EXPECT_EQ(bits, 0x7FF8000000000000ull);
  EXPECT_EQ(qv_double_is_nan(nan), 1);
  EXPECT_EQ(qv_double_is_nan(INFINITY), 0);
  EXPECT_EQ(qv_double_is_nan(1.0), 0);
  // Only the sign of the argument counts, and 0 gives positive infinity.
  EXPECT_EQ(qv_double_infinity(-3), -INFINITY);
  EXPECT_EQ(qv_double_infinity(0), INFINITY);
  EXPECT_EQ(qv_double_is_infinity(-INFINITY), 1);
  EXPECT_EQ(qv_double_is_pos_infinity(-INFINITY), 0);
  EXPECT_EQ(qv_double_is_neg_infinity(-INFINITY), 1);
  EXPECT_EQ(qv_double_is_infinity(nan), 0);
}

int compare_int(const void *key, const void *item) {
  // The difference gives the order directly; with single-digit values it cannot overflow.
  return *static_cast<const int *>(key) - *static_cast<const int *>(item);
}

TEST(Search, SortedAndLinear) {
  int items[] = {5, 3, 5, 1};
  int key = 5;
  // Flag 0 allows unsorted items, and of the two 5s the first one is returned.
  EXPECT_EQ(qv_search(&key, items, 4, sizeof(int), 0, compare_int), &items[0]);
  key = 7;
  EXPECT_EQ(qv_search(&key, items, 4, sizeof(int), 0, compare_int), nullptr);
  qv_qsort(items, 4, sizeof(int), compare_int);
  key = 3;
  // Flag 1 relies on the order made by the sort above: the items are now 1, 3, 5, 5, so 3 is found
  // at index 1.
  EXPECT_EQ(qv_search(&key, items, 4, sizeof(int), 1, compare_int), &items[1]);
  EXPECT_EQ(qv_search(&key, items, 0, sizeof(int), 1, compare_int), nullptr);
  EXPECT_EQ(qv_getenv(nullptr), nullptr);
}

}  // namespace
