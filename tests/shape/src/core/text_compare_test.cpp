// Case-insensitive comparisons: prefix equality of the unbounded form and
// the standard bounded form.
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>

#include "hxs_text.h"

namespace {

// Keeps the order and drops the magnitude, since two comparison functions can agree on order yet
// return different numbers.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(TextCompare, UnboundedStopsAtTheShorterText) {
  struct Case {
    const char *a, *b;
    int sign;
  };
  // In the last row '[' is 0x5B and '{' is 0x7B, 0x20 apart just as 'A' and 'a' are, so a fold
  // that set that bit on every byte would call them equal.
  const Case cases[] = {
      {"unknown", "UNKNOWN", 0},   {"UNK", "UNKNOWN", 0},       {"Unknown text", "UNKNOWN", 0},
      {"Unspecified", "UNSPECIFIED", 0}, {"abc", "ABD", -1},  {"abd", "ABC", 1},
      {"", "UNKNOWN", 0},          {"UNKNOWN", "", 0},          {"[x", "{x", -1},  // not letters: no folding
  };
  for (const Case &c : cases) EXPECT_EQ(sign(HxsStricmp(c.a, c.b)), c.sign) << c.a << " / " << c.b;
}

TEST(TextCompare, BoundedMatchesTheCLibraryOnAscii) {
  struct Case {
    const char *a, *b;
    int n;
  };
  const Case cases[] = {{"abc", "ab", 3}, {"abc", "abd", 2}, {"abc", "abd", 3}, {"ab", "ABC", 5},
                        {"Geogcs", "GEOGCS[", 6}, {"x", "y", 0},  {"same", "SAME", 10}, {"a", "B", 1}};
  // strncasecmp takes an unsigned count, in which a negative n would turn into a huge one, so n is
  // raised to 0 first.
  for (const Case &c : cases)
    EXPECT_EQ(sign(HxsStrnicmp(c.a, c.b, c.n)), sign(strncasecmp(c.a, c.b, c.n > 0 ? c.n : 0)))
        << c.a << " / " << c.b << " / " << c.n;
  EXPECT_GT(HxsStrnicmp("abc", "ab", 3), 0);  // C against the terminator
  EXPECT_EQ(HxsStrnicmp("abc", "abd", 2), 0);
  EXPECT_EQ(HxsStrnicmp("abc", "abd", -4), 0);
}

TEST(TextCompare, HighBytesKeepTheirSignedValues) {
  // Read as unsigned, 0xE9 would be 233 and sort after 'A', so the sign of the result tells the
  // two readings apart.
  const char high[] = {static_cast<char>(0xE9), 0};
  EXPECT_LT(HxsStricmp(high, "A"), 0);  // -23 against 65
  EXPECT_EQ(HxsStricmp(high, high), 0);
}

}  // namespace
