// Tokenizer, line reader and the multi-line layout of well-known text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qv_string.h"

namespace {

// Checks the tokenizer, the reader that joins continued lines and the indented layout of
// well-known text. The helper tokens_of copies the tokens into strings, because the next call
// overwrites its static record; a count of -1 gives an empty list. The reader tests take their
// input from a temporary file made by file_with, and the layout tests compare whole outputs and
// probe the buffer limit.
std::vector<std::string> tokens_of(const char *text, const char *delims, int maximum, int *count = nullptr) {
  static qv_str_tokens record;
  int n = qv_str_tokenize(&record, text, delims, maximum);
  if (count) *count = n;
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(record.token[i]);
  return out;
}

using Tokens = std::vector<std::string>;

TEST(Tokenize, SplitsHonouringQuotes) {
  // A delimiter inside quotes does not split, the quotes are removed, and blanks around a token
  // are dropped.
  EXPECT_EQ(tokens_of("a, \"b, c\" ,'d'", ",", 0), (Tokens{"a", "b, c", "d"}));
  // Empty or null delimiters split at blanks. With a maximum of 2, the second token keeps the rest
  // unsplit.
  EXPECT_EQ(tokens_of("a b c", "", 2), (Tokens{"a", "b c"}));
  EXPECT_EQ(tokens_of("  a \t b  ", nullptr, 0), (Tokens{"a", "b"}));
  // A trailing comma yields an empty last token, whereas trailing blanks in the line above yield
  // none.
  EXPECT_EQ(tokens_of("x,", ",", 0), (Tokens{"x", ""}));
  // A quote inside a word, or one that is never closed, is kept as ordinary text.
  EXPECT_EQ(tokens_of("it's, 'q", ",", 0), (Tokens{"it's", "'q"}));
  EXPECT_EQ(tokens_of("one, two", ",", 1), (Tokens{"one, two"}));
  // The start value differs from both 0 and -1, so the check shows that the tokenizer's result was
  // stored.
  int count = -2;
  EXPECT_TRUE(tokens_of("   ", ",", 0, &count).empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(qv_str_tokenize(nullptr, "a", ",", 0), -1);
  // A text of 3072 characters is refused as a whole instead of being cut.
  std::string too_long(3072, 'a');
  static qv_str_tokens record;
  EXPECT_EQ(qv_str_tokenize(&record, too_long.c_str(), ",", 0), -1);
}

TEST(Tokenize, MaximumAboveRecordSizeIsClamped) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "a,";
  int count = 0;
  Tokens t = tokens_of(text.c_str(), ",", 1000, &count);
  ASSERT_EQ(count, QV_STR_TOKENS_MAX);
  EXPECT_EQ(t[0], "a");
  EXPECT_EQ(t.back().substr(0, 4), "a,a,");  // the rest stays in the last token
}

FILE *file_with(const char *content) {
  FILE *f = std::tmpfile();
  std::fputs(content, f);
  // The position stands at the end after writing, so it must go back to the start before reading.
  std::rewind(f);
  return f;
}

TEST(ReadLine, JoinsContinuations) {
  // The calls give "abc def" from two physical lines, then the empty line, then "last" with its
  // blanks trimmed. The final "x" is followed by a continuation with no next line, so it is
  // reported as end of file.
  FILE *f = file_with("abc \\\ndef\n\n  last  \nx\\\n");
  char buf[64];
  EXPECT_EQ(qv_str_readline(f, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "abc def");
  EXPECT_EQ(qv_str_readline(f, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qv_str_readline(f, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "last");
  EXPECT_EQ(qv_str_readline(f, buf, sizeof buf), -1);  // end of file inside a continuation
  EXPECT_EQ(qv_str_readline(f, buf, sizeof buf), -1);
  std::fclose(f);
}

TEST(ReadLine, ContinuationNeverOverrunsBuffer) {
  FILE *f = file_with("abcdef\\\nghijkl\n");
  // The joined text would be 12 characters, but the buffer takes eight and a terminator. Only the
  // bound is checked, not which characters are kept.
  char buf[9];
  int n = qv_str_readline(f, buf, sizeof buf);
  EXPECT_GE(n, 1);
  EXPECT_LT(std::string(buf).size(), sizeof buf);
  std::fclose(f);
}

TEST(ExpandWkt, OneLinePerNestedClause) {
  const char *text = "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",10,20]],PRIMEM[\"P\",0],UNIT[\"U\",0.5]]";
  const char *expected =
      "GEOGCS[\"G\",\n"
      " DATUM[\"D\",\n"
      "  SPHEROID[\"S\", 10, 20]],\n"
      " PRIMEM[\"P\", 0],\n"
      " UNIT[\"U\", 0.5]]";
  char out[256];
  ASSERT_EQ(qv_str_expand_wkt(text, "", 0, sizeof out, out), 0);
  EXPECT_STREQ(out, expected);
  ASSERT_EQ(qv_str_expand_wkt(text, "> ", QV_WKT_EXPAND_TABS, sizeof out, out), 0);
  // The prefix starts every line and stands before the indentation, which is now one tab per level
  // instead of one space. The 22 characters end just after "DATUM".
  EXPECT_EQ(std::string(out).substr(0, 22), "> GEOGCS[\"G\",\n> \tDATUM");
  ASSERT_EQ(qv_str_expand_wkt("1,2", nullptr, 0, sizeof out, out), 0);
  EXPECT_STREQ(out, " 1, 2");
}

TEST(ExpandWkt, LengthRuleAndInPlace) {
  const char *text = "A[\"x\",B[\"y\",1]]";
  char out[64];
  ASSERT_EQ(qv_str_expand_wkt(text, "", 0, sizeof out, out), 0);
  const std::string full = out;
  const int len = static_cast<int>(full.size());
  std::strcpy(out, "junk");
  // The length leaves out the terminator, so a buffer of exactly that size is one byte short. The
  // call then returns the length and empties the output.
  EXPECT_EQ(qv_str_expand_wkt(text, "", 0, len, out), len);  // exactly its length: too small
  EXPECT_STREQ(out, "");
  EXPECT_EQ(qv_str_expand_wkt(text, "", 0, len + 1, out), 0);
  EXPECT_EQ(out, full);
  char same[64];
  std::strcpy(same, text);
  // The layout adds a line break and two spaces, so the output is longer than the input and must
  // not overwrite text that has yet to be read.
  EXPECT_EQ(qv_str_expand_wkt(same, "", 0, sizeof same, same), 0);
  EXPECT_EQ(same, full);
  EXPECT_EQ(qv_str_expand_wkt(text, "", 0, 10, nullptr), -1);
}

}  // namespace
