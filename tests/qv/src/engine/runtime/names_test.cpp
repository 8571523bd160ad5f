// The name rule, keyword search and glob matching.
#include <gtest/gtest.h>

#include <vector>

#include "qv/src/engine/runtime/keyword_search.h"
#include "qv_string.h"

namespace {

// Checks name comparison, keyword search in WKT text and glob matching. Many inputs run through
// both the byte functions and their _u counterparts, which get their text from u16. Comparison
// results are reduced to -1, 0 or 1, so the tests fix the order but not the size of the result.
int sign(int v) { return (v > 0) - (v < 0); }

std::vector<qv_char16> u16(const char *s) {
  std::vector<qv_char16> v;
  // Going through unsigned char keeps byte 0xFF at 0x00FF instead of letting a signed char extend
  // it; the zero pushed afterwards ends the string.
  for (; *s; ++s) v.push_back(static_cast<unsigned char>(*s));
  v.push_back(0);
  return v;
}

TEST(NameRule, Comparisons) {
  struct Case {
    const char *a, *b;
    int expected_sign;
  } cases[] = {
      {"Gauss-Kruger", "gauss_kruger", 0},
      {"(A)B", "AB", 0},
      {"AB", "ABC", -1},
      {nullptr, "", 0},
      {"GCS_North_American_1983", "gcs north american 1983", 0},
      {"GCS_North_American_1983", "GCSNorthAmerican1983", 0},
      {"Transverse_Mercator", "Transverse_Mercator_Complex", -1},
      {"b", "A", 1},
      {"\tx\v", "X", 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sign(qv_strcmp_ci(c.a, c.b)), c.expected_sign) << (c.a ? c.a : "NULL") << " vs " << c.b;
    auto ua = u16(c.a ? c.a : ""), ub = u16(c.b);
    // The two forms differ on parentheses: the byte form ignores them and the _u form does not, as
    // the checks after the loop show. Such a row is therefore compared in the byte form only.
    if (!std::string(c.a ? c.a : "").starts_with("(")) {
      EXPECT_EQ(sign(qv_strcmp_ci_u(ua.data(), ub.data())), c.expected_sign);
    }
  }
  EXPECT_NE(qv_strcmp_ci_u(u16("(A)").data(), u16("A").data()), 0);
  EXPECT_EQ(qv_strcmp_ci("(A)", "A"), 0);
}

TEST(NameRule, PrefixAndLimitedForms) {
  // In the ci2 form the second argument may be a prefix of the first; in the ci1 form below the
  // roles are swapped.
  EXPECT_EQ(qv_strncmp_ci2("en_US", "en"), 0);
  EXPECT_NE(qv_strncmp_ci2("e", "en"), 0);
  EXPECT_EQ(qv_strncmp_ci1("en", "en_US"), 0);
  EXPECT_NE(qv_strncmp_ci1("en_GB", "en_US"), 0);
  // The limit counts significant characters, not raw ones: 3 covers "abc" in "a_b_cY" despite its
  // underscores, and 4 brings X against Y.
  EXPECT_EQ(qv_strncmp_ci("abcX", "a_b_cY", 3), 0);
  EXPECT_NE(qv_strncmp_ci("abcX", "a_b_cY", 4), 0);
  EXPECT_EQ(qv_strncmp_ci("x", "y", 0), 0);
  EXPECT_EQ(qv_strncmp_ci2_u(u16("en-US").data(), u16("EN").data()), 0);
  EXPECT_EQ(qv_strncmp_ci1_u(u16("en").data(), u16("EN_x").data()), 0);
}

TEST(NameRule, StrictCaseInsensitive) {
  // Here '-' and '_' still count as equal, but a blank is significant.
  EXPECT_EQ(qv_strcmp_i("Use-Authalic", "USE_AUTHALIC"), 0);
  EXPECT_NE(qv_strcmp_i("A B", "AB"), 0);
  EXPECT_LT(qv_strcmp_i("abc", "abd"), 0);
  EXPECT_EQ(qv_strcmp_i_u(u16("Abc-d").data(), u16("aBC_D").data()), 0);
  const qv_char16 e_acute_lower[] = {0xE9, 0}, e_acute_upper[] = {0xC9, 0};
  EXPECT_NE(qv_strcmp_i_u(e_acute_lower, e_acute_upper), 0);  // only ASCII folds
}

TEST(NameRule, KeywordSearchReportsRawPosition) {
  const char *text = "COMPD_CS[\"c\",PROJCS[\"p\"],VERTCS[\"v\"]]";
  const char *at = qv_strstr_ci(text, "VERTCS");
  ASSERT_NE(at, nullptr);
  // The result points into the original text: 13 characters up to the first comma and 12 more up
  // to the second put VERTCS at 25.
  EXPECT_EQ(at - text, 25);
  EXPECT_EQ(qv_strstr_ci(text, "vert_cs"), at);
  EXPECT_EQ(qv_strstr_ci(text, ""), text);
  EXPECT_EQ(qv_strstr_ci(nullptr, "a"), nullptr);
  EXPECT_EQ(qv_strstr_ci("", "a"), nullptr);
  EXPECT_EQ(qv_strstr_ci("ab", "abc"), nullptr);
}

TEST(NameRule, ClauseKeywordOutsideQuotedNames) {
  struct Case {
    const char *text, *keyword;
    int at;  // -1 for none
  };
  // In the first row the quoted VERTCS[ at 8 is passed over, and the real clause starts at 20.
  const Case cases[] = {
      {"GEOGCS[\"VERTCS[x]\"],VERTCS[\"v\"]", "VERTCS", 20},
      {"GEOGCS[\"VERTCS[x]\"]", "vertcs", -1},
      {"GEOGCS[\"g\",UNIT[\"u\",1,DISPNAME[\"VERTCS\"]]]", "VERTCS", -1},
      {"PRIMEM[PROJCS,0]", "PROJCS", -1},         // a bare name opens no clause
      {"x VERT_CS  (\"v\")", "vertcs", 2},         // name rule, blanks, parenthesis
      {"\"a\"\"PROJCS[\" PROJCS[", "projcs", 13},  // quotes pair off wherever they stand
      {"GEOGCS[\"unclosed, PROJCS[", "PROJCS", -1},
      {"", "PROJCS", -1},
      {"PROJCS[", "", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const char *at = qv::find_keyword(c.text, c.keyword);
    EXPECT_EQ(at ? at - c.text : -1, c.at);
  }
  EXPECT_EQ(qv::find_keyword(nullptr, "PROJCS"), nullptr);
}

// An empty pattern matches, while an empty or null name fails even against "*". "a*" accepts "a",
// but "a**" does not.
TEST(Glob, Matches) {
  struct Case {
    const char *name, *pattern;
    int expected;
  } cases[] = {
      {"ntv2_0.GSB", "*.gsb", 1}, {"a", "a**", 0},   {"", "*", 0},     {"abc", "a*", 1},
      {"a", "a*", 1},             {"abc", "a?c", 1}, {"abc", "ab", 0}, {"ab", "abc", 0},
      {"abc", "", 1},             {"abc", "*b*", 1}, {"abc", "*d", 0}, {"x.gsb.txt", "*.gsb", 0},
      {"ab", "a*b", 1},           {"a", "a*b", 0},   {nullptr, "*", 0}, {"A\xff", "a\xff", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(qv_str_glob_match(c.name, c.pattern), c.expected)
        << (c.name ? c.name : "NULL") << " ~ " << c.pattern;
    if (c.name) {
      EXPECT_EQ(qv_str_glob_match_u(u16(c.name).data(), c.pattern), c.expected);
    }
  }
}

}  // namespace
