// The well-known-text tokenizer and the writers' header.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qv_wkt.h"

namespace {

using Tokens = std::vector<std::pair<std::string, int>>;

// Flattens the tokens into text and level pairs, copied so that they outlive the record. Without
// keep, the calls share one static record that each overwrites; pass keep to inspect the severity,
// code or message afterwards.
Tokens tokenize(const char *text, const char *keyword, int *result = nullptr, qv_objstring_tokens *keep = nullptr) {
  static qv_objstring_tokens record;
  qv_objstring_tokens *t = keep ? keep : &record;
  int r = qv_objstring_to_tokens(t, text, keyword);
  if (result) *result = r;
  Tokens out;
  for (int i = 0; i < t->count; ++i) out.emplace_back(t->tokens[i].text, t->tokens[i].level);
  return out;
}

TEST(Tokenizer, LevelsOfNestedClause) {
  // A keyword has the level of the clause around it and its contents are one deeper: DATUM is 1,
  // "D" is 2 and "S" is 3. PRIMEM returns to 1 once the brackets of DATUM close.
  Tokens t = tokenize("GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",10,20]],PRIMEM[\"P\",0],UNIT[\"U\",0.5]]", "geogcs");
  Tokens expected = {{"GEOGCS", 0}, {"G", 1},      {"DATUM", 1}, {"D", 2},    {"SPHEROID", 2},
                     {"S", 3},      {"10", 3},     {"20", 3},    {"PRIMEM", 1}, {"P", 2},
                     {"0", 2},      {"UNIT", 1},   {"U", 2},     {"0.5", 2}};
  EXPECT_EQ(t, expected);
  EXPECT_EQ(tokenize("UNIT[ \"Degree\" , 0.5 ]", "unit"), (Tokens{{"UNIT", 0}, {"Degree", 1}, {"0.5", 1}}));
}

TEST(Tokenizer, Normalisation) {
  // A null or empty keyword accepts the clause at the start of the text. A given one may match a
  // nested clause, as "vertcs" finds VERT_CS, and levels then count from 0 at that clause.
  struct Case {
    const char *text, *keyword;
    Tokens expected;
  } cases[] = {
      // Text before the clause is ignored; '(' and ')' stand for brackets.
      {"4326: GEOGCS (\"n\", 1)", "GEOGCS", {{"GEOGCS", 0}, {"n", 1}, {"1", 1}}},
      // Blanks inside quotes are kept (each white-space character as one blank), trimmed at both ends.
      {"A[\"  two  words\t\"]", "", {{"A", 0}, {"two  words", 1}}},
      {"A[\"a\tb\"]", "", {{"A", 0}, {"a b", 1}}},
      {"A[\"   x   \"]", nullptr, {{"A", 0}, {"x", 1}}},
      // Backslashes are dropped wherever they stand; they escape nothing.
      {"A[1\\2,\"x\\y\"]", "a", {{"A", 0}, {"12", 1}, {"xy", 1}}},
      // An empty value between commas stays a token; a quoted empty text too.
      {"A[1,,2,\"\"]", "a", {{"A", 0}, {"1", 1}, {"", 1}, {"2", 1}, {"", 1}}},
      // Two closing brackets in a row are accepted.
      {"A[B[1]]", "a", {{"A", 0}, {"B", 1}, {"1", 2}}},
      // The keyword is found by the name rule, the first one followed by a bracket.
      {"x unit, UNIT [\"m\"]", "unit", {{"UNIT", 0}, {"m", 1}}},
      {"COMPD_CS[\"c\",VERT_CS[\"v\"]]", "vertcs", {{"VERT_CS", 0}, {"v", 1}}},
      // Text after the clause is ignored.
      {"A[1] trailing B[2]", "", {{"A", 0}, {"1", 1}}},
  };
  for (const auto &c : cases) {
    // Neither of the function's two results, 0 and -1.
    int r = -2;
    EXPECT_EQ(tokenize(c.text, c.keyword, &r), c.expected) << c.text;
    EXPECT_EQ(r, 0) << c.text;
  }
}

TEST(Tokenizer, Errors) {
  // A dropped backslash does not protect the quote after it: in a\"b the quote ends the text and
  // the b left over gives 458. Stray brackets after a complete clause raise nothing.
  struct Case {
    std::string text;
    const char *keyword;
    int severity, code;
    const char *message;
  } cases[] = {
      {"GEOGCS[\"a\"]][", "", 0, 0, ""},
      {"A[B[1][2]]", "", 4, 458, "Expecting ',' or '[' in WKT string"},
      {"A[\"x\"y]", "", 4, 458, "Expecting ',' or '[' in WKT string"},
      {"A[\"a\\\"b\",1]", "", 4, 458, "Expecting ',' or '[' in WKT string"},
      {"A[\"x", "", 4, 469, "Unbalanced quotes in WKT string"},
      {"   ", "", 2, 457, "Empty WKT string"},
      {"[A]", "", 4, 463, "WKT string must start with a letter"},
      {"PROJCS[\"p\"]", "geogcs", 4, 466, "Object type keyword not found in WKT string: geogcs"},
      {"GEOGCS nothing", "geogcs", 4, 466, "Object type keyword not found in WKT string: geogcs"},
      {"A[\"" + std::string(3100, 'x') + "\"]", "", 4, 467, "WKT string length exceeds max characters: 3071"},
  };
  for (const auto &c : cases) {
    // Left uninitialised, so the function has to set severity, code and message itself, also when
    // it succeeds.
    qv_objstring_tokens t;
    int r = qv_objstring_to_tokens(&t, c.text.c_str(), c.keyword);
    EXPECT_EQ(t.severity, c.severity) << c.text.substr(0, 40);
    EXPECT_EQ(t.code, c.code) << c.text.substr(0, 40);
    EXPECT_STREQ(t.message, c.message);
    // Holds for these cases only. Blank text fails although its severity is that of a warning,
    // while a missing bracket has the same severity and succeeds.
    EXPECT_EQ(r, c.severity == 0 ? 0 : -1);
  }
}

TEST(Tokenizer, MissingCloseIsWarning) {
  qv_objstring_tokens t;
  int r = -2;
  Tokens got = tokenize("A[\"a\",B[1,C[2", "a", &r, &t);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(t.severity, 2);
  EXPECT_EQ(t.code, 464);
  // The count is the number of clauses still open at the end: A, B and C.
  EXPECT_STREQ(t.message, "Missing closing ] character(s) in WKT string: 3");
  EXPECT_EQ(got, (Tokens{{"A", 0}, {"a", 1}, {"B", 1}, {"1", 2}, {"C", 2}, {"2", 3}}));
}

TEST(Tokenizer, TokenLimit) {
  // Builds a clause with the given number of values. The keyword is a token too, so 255 values
  // make 256 tokens, the most accepted, and 256 values make one too many.
  auto clause_of = [](int values) {
    std::string s = "A[";
    for (int i = 0; i < values; ++i) s += i ? ",1" : "1";
    return s + "]";
  };
  qv_objstring_tokens t;
  EXPECT_EQ(qv_objstring_to_tokens(&t, clause_of(255).c_str(), ""), 0);
  EXPECT_EQ(t.count, 256);
  EXPECT_EQ(qv_objstring_to_tokens(&t, clause_of(256).c_str(), ""), -1);
  EXPECT_EQ(t.code, 468);
  EXPECT_STREQ(t.message, "Token count in WKT string exceeds 256: 256");
}

TEST(Tokenizer, LengthLimitIsExact) {
  // A normalised clause of exactly 3071 characters is accepted.
  std::string body(3071 - 5, 'x');
  std::string text = "A[\"" + body + "\"]";
  ASSERT_EQ(text.size(), 3071u);
  qv_objstring_tokens t;
  EXPECT_EQ(qv_objstring_to_tokens(&t, text.c_str(), ""), 0);
  EXPECT_EQ(std::string(t.tokens[1].text), body);
  // Position 3 is just inside the opening quote, so the text grows to 3072 characters and stays
  // well formed.
  text.insert(3, "y");
  EXPECT_EQ(qv_objstring_to_tokens(&t, text.c_str(), ""), -1);
  EXPECT_EQ(t.code, 467);
}

TEST(ObjstringName, QuotedAndBareTokens) {
  // An array and not a literal, since the function writes terminators into the text. It moves
  // cursor to the token without its quotes, sets next past the delimiter and returns that
  // delimiter.
  char text[] = "\"ab\",rest";
  char *cursor = text, *next = nullptr;
  EXPECT_EQ(qv_objstring_name(&cursor, &next), ',');
  EXPECT_STREQ(cursor, "ab");
  EXPECT_STREQ(next, "rest");
  char bare[] = "key[x";
  cursor = bare;
  EXPECT_EQ(qv_objstring_name(&cursor, &next), '[');
  EXPECT_STREQ(cursor, "key");
  EXPECT_STREQ(next, "x");
  char end[] = "tail";
  cursor = end;
  // At the end of the text the result is 0 and next points to the terminator, not to null, so it
  // can still be read.
  EXPECT_EQ(qv_objstring_name(&cursor, &next), 0);
  EXPECT_STREQ(cursor, "tail");
  EXPECT_EQ(*next, 0);
  char closing[] = "\"q\"";
  cursor = closing;
  EXPECT_EQ(qv_objstring_name(&cursor, &next), 0);
  EXPECT_STREQ(cursor, "q");
  EXPECT_EQ(*next, 0);
}

TEST(WktHeader, UpperCasedKeywordAndQuotedName) {
  char buf[64];
  // The result is the length written: 7 for GEOGCS[, 12 for the name and 2 for the quotes. The
  // bracket stays open for the rest of the clause.
  EXPECT_EQ(qv_wkt_header(buf, "geogcs", "GCS_WGS_1984"), 21);
  EXPECT_STREQ(buf, "GEOGCS[\"GCS_WGS_1984\"");
}

}  // namespace
