// Copies, trimming, 16-bit and UTF-8 conversions, names combined for display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qv_string.h"

namespace {

// Checks bounded copies, trimming, conversions between 8-bit, 16-bit and UTF-8 text, and the
// building of display names. Buffer limits count the terminator while returned lengths leave it
// out, so most checks look at both the text and its length. The helper to_u16 makes a 16-bit
// result comparable with a literal; it reads up to the zero, so the function tested must have
// terminated its output.
std::u16string to_u16(const qv_char16 *s) { return std::u16string(reinterpret_cast<const char16_t *>(s)); }

TEST(Copies, BoundedCopiesAndCase) {
  char buf[8];
  EXPECT_EQ(qv_strncpy(buf, "abcdefghij", 5), 4);
  EXPECT_STREQ(buf, "abcd");
  // A limit of 0 means no limit, so the buffer must be large enough for the whole source. A null
  // source, as in the next call, empties the buffer.
  EXPECT_EQ(qv_strncpy(buf, "abc", 0), 3);
  EXPECT_EQ(qv_strncpy(buf, nullptr, 5), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qv_strupper(buf, "aB-c"), 4);
  EXPECT_STREQ(buf, "AB-C");
  EXPECT_EQ(qv_strlower(buf, nullptr), 0);
  EXPECT_EQ(qv_strupper(nullptr, "x"), 0);
  qv_char16 w[4];
  const qv_char16 src[] = {'x', 'y', 'z', 'w', 0};
  EXPECT_EQ(qv_strncpy_u(w, src, 4), 3);
  EXPECT_EQ(qv_strlen_u(w), 3);
  EXPECT_EQ(qv_strlen_u(nullptr), 0);
}

TEST(Copies, Trimming) {
  char a[] = "  ab c \t\n";
  // Strip removes blanks only at the end; trim, used on c below, removes them at both ends.
  EXPECT_STREQ(qv_str_strip(a), "  ab c");
  char b[] = " \t ";
  EXPECT_STREQ(qv_str_strip(b), "");
  char c[] = "  x y  ";
  EXPECT_STREQ(qv_str_trim(c), "x y");
  char d[] = "\n lead and trail \r";
  // The result is the start of the buffer, so the text has to be moved down over the leading
  // blanks.
  EXPECT_EQ(qv_str_trim_buf(d), d);
  EXPECT_STREQ(d, "lead and trail");
  EXPECT_EQ(qv_str_strip(nullptr), nullptr);
}

TEST(Copies, Numeric) {
  // Digits and signs pass in any position, and empty or null text passes too, so a result of 1
  // does not promise a usable number.
  EXPECT_EQ(qv_str_isnumeric("+12-3"), 1);
  EXPECT_EQ(qv_str_isnumeric("1.5"), 0);
  EXPECT_EQ(qv_str_isnumeric(""), 1);
  EXPECT_EQ(qv_str_isnumeric(nullptr), 1);
}

TEST(Conversions, WidenAndNarrow) {
  qv_char16 w[8];
  // The literal is split because "\xE9a" would be read as one longer hex escape. The byte 0xE9
  // must widen to 0x00E9, without sign extension.
  EXPECT_EQ(qv_str_asc_to_uni(w, "\xE9" "a", 0), 2);
  EXPECT_EQ(w[0], 0xE9);
  char n[8];
  EXPECT_EQ(qv_str_uni_to_asc(n, w, 0), 2);
  EXPECT_EQ(static_cast<unsigned char>(n[0]), 0xE9);
  const qv_char16 marks[] = {0x2019, 0x201C, 0x02DA, 0x2013, 0x2212, 0x4E2D, 'x', 0};
  // Seven units give six characters: typographic marks become similar ASCII ones, and 0x4E2D,
  // which has no counterpart, is dropped.
  EXPECT_EQ(qv_str_uni_to_asc(n, marks, 0), 6);
  EXPECT_STREQ(n, "'\"^_-x");
  EXPECT_EQ(qv_str_asc_to_uni(w, "abcdef", 3), 2);
  EXPECT_EQ(qv_str_uni_to_asc(nullptr, marks, 0), 0);
}

TEST(Conversions, Utf8Decoding) {
  struct Case {
    const char *utf8;
    // A value of -1 converts the whole text. Otherwise it is the output limit including the
    // terminator, so 3 gives "ab"; unlike in the copies above, 0 gives an empty result.
    int n;
    std::u16string expected;
  } cases[] = {
      {"\xC3\x41", -1, u"?"},           // broken sequence: one '?', the A dropped
      {"\xC3\xA9", -1, u"\u00E9"},
      {"abcd", 3, u"ab"},
      {"abcd", 0, u""},
      {"\xE2\x82\xAC", -1, u"\u20AC"},
      {"\xF0\x9F\x98\x80z", -1, u"\uFFFDz"},  // beyond 16 bits: one replacement unit
      {"\xFFq", -1, u"?q"},
      {"\x80x", -1, u"x"},              // stray continuation byte ignored
      {"\xC3\xC3\xA9", -1, u"?"},       // second lead breaks the first, then its continuation is stray
      {"ab\xE2\x82", -1, u"ab"},        // open at the end: dropped
      {"a\xC0\x80z", -1, u"a?z"},       // an overlong zero must not end the text early
  };
  for (const auto &c : cases) {
    qv_char16 out[16];
    int n = qv_str_utf8_to_uni(out, c.utf8, c.n);
    EXPECT_EQ(to_u16(out), c.expected) << c.utf8;
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    // The counting function takes no limit, so its answer can be compared only for the unlimited
    // cases.
    if (c.n < 0) {
      EXPECT_EQ(qv_str_utf8_to_uni_len(c.utf8), n);
    }
  }
}

TEST(Conversions, Utf8Encoding) {
  const qv_char16 e[] = {0xE9, 0};
  char out[8];
  // The limit counts bytes, not characters, so a two-byte character can be cut in half.
  EXPECT_EQ(qv_str_uni_to_utf8(out, e, 2), 1);  // only the lead byte fits before the terminator
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xC3);
  EXPECT_EQ(out[1], 0);
  const qv_char16 mixed[] = {'a', 0x3A9, 0x20AC, 0xD800, 0};
  char full[16];
  // The units need 1, 2, 3 and 3 bytes. The lone surrogate 0xD800 is encoded like any other unit,
  // and the decoder gives it back in the round trip below.
  EXPECT_EQ(qv_str_uni_to_utf8(full, mixed, -1), 9);
  EXPECT_EQ(std::string(full), "a\xCE\xA9\xE2\x82\xAC\xED\xA0\x80");
  EXPECT_EQ(qv_str_uni_to_utf8_len(mixed), 9);
  // Round trip through the decoder.
  qv_char16 back[8];
  qv_str_utf8_to_uni(back, full, -1);
  EXPECT_EQ(to_u16(back), to_u16(mixed));
  EXPECT_EQ(qv_str_uni_is_ascii("abc"), 1);
  EXPECT_EQ(qv_str_uni_is_ascii("ab\xC3"), 0);
  EXPECT_EQ(qv_str_uni_is_ascii_u(mixed), 0);
  EXPECT_EQ(qv_str_uni_is_ascii_u(nullptr), 1);
}

TEST(Conversions, NamesToBuffer) {
  const qv_char16 disp[] = {'M', 'e', 't', 'e', 'r', 0};
  struct Case {
    const char *name;
    const qv_char16 *disp;
    // Mode 0 gives the display name, 1 the name, 2 "display (name)" and 3 "name (display)". If one
    // of the two is empty or null, the other stands alone without brackets.
    int mode;
    std::u16string expected;
  } cases[] = {
      {"", disp, 3, u"Meter"},           {"m", nullptr, 2, u"m"},      {"m", disp, 0, u"Meter"},
      {"m", disp, 1, u"m"},              {"m", disp, 2, u"Meter (m)"}, {"m", disp, 3, u"m (Meter)"},
      {nullptr, nullptr, 2, u""},
  };
  for (const auto &c : cases) {
    // The "?" would remain if nothing were written, so the case with two nulls shows that the
    // buffer is emptied.
    qv_char16 out[32] = {'?', 0};
    qv_str_names_to_buf(out, 32, c.name, c.disp, c.mode);
    EXPECT_EQ(to_u16(out), c.expected);
  }
  qv_char16 keep[4] = {'k', 0};
  // An unknown mode leaves the buffer as it was.
  qv_str_names_to_buf(keep, 4, "m", disp, 7);
  EXPECT_EQ(to_u16(keep), u"k");
  // A long combined name is bounded by the buffer's length.
  std::string long_name(79, 'n');
  std::vector<qv_char16> long_disp(79, 'd');
  long_disp.push_back(0);
  qv_char16 small[80];
  qv_str_names_to_buf(small, 80, long_name.c_str(), long_disp.data(), 3);
  // The full text is 79 + 2 + 79 + 1 = 161 units. The small buffer keeps 79 and the terminator,
  // while the big one, with 162 units, holds it all.
  EXPECT_EQ(qv_strlen_u(small), 79);
  qv_char16 big[162];
  qv_str_names_to_buf(big, 162, long_name.c_str(), long_disp.data(), 3);
  EXPECT_EQ(qv_strlen_u(big), 161);
}

}  // namespace
