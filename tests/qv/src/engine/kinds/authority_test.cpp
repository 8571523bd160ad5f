// Authority and display-name objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qv_authority.h"
#include "qv_string.h"

namespace {

// Tests two small kinds of object: authorities, which hold a name, a version and a positive code,
// and display names, which hold 16-bit text. Clauses are read through several stages that end in
// the public constructor, so a bad value is refused by the same checks whether it comes from text
// or from a caller. The helpers turn the contents of an object into C++ strings for comparison.
// Objects are raw pointers here, and the tests free them by hand.
std::string name_of(const qv_authority *a) {
  char buf[QV_NAME_SIZE];
  return qv_authority_name(a, buf);
}
// The result is copied into a string before the local buffer goes out of scope.
std::string version_of(const qv_authority *a) {
  char buf[QV_VERSION_SIZE];
  return qv_authority_version(a, buf);
}
std::string text_of(qv_authority *a, int flags = 0) {
  // 128 is enough: the quoted part has at most 79 characters, and keyword, punctuation and a
  // ten-digit code add 24, which makes 103 and the terminator.
  char buf[128];
  EXPECT_EQ(qv_authority_to_string_len(a, flags, sizeof buf, buf), 0);
  return buf;
}
// qv_char16 and char16_t are distinct types to the compiler; the casts here and in u16() rely on
// both being 16-bit units.
const qv_char16 *w(const char16_t *s) { return reinterpret_cast<const qv_char16 *>(s); }
// A string cannot be built from null, so null becomes empty. Tests that care about the difference
// compare the pointer itself.
std::u16string u16(const qv_char16 *s) {
  return s ? std::u16string(reinterpret_cast<const char16_t *>(s)) : u"";
}

TEST(Authority, ReadsWithDefaultVersions) {
  // A version may follow the name after a colon, as in EPSG:6.2. Without one, EPSG in either case
  // and VORN get their default, and other names get an empty version. The code may be quoted, and
  // reading it stops at the first character that is not a digit: 12abc gives 12, and the token
  // after it is ignored.
  struct Case {
    const char *text, *name, *version;
    int code;
  } cases[] = {
      {"AUTHORITY[\"EPSG\",4326]", "EPSG", QV_EPSG_DEFAULT_VERSION, 4326},
      {"AUTHORITY[\"EPSG:6.2\",4326]", "EPSG", "6.2", 4326},
      {"AUTHORITY[\"VORN\",102100]", "VORN", QV_MAKER_AUTHORITY_VERSION, 102100},
      {"AUTHORITY[\"CUSTOM\",5]", "CUSTOM", "", 5},
      {"authority(\"epsg\", \"4269\")", "epsg", QV_EPSG_DEFAULT_VERSION, 4269},
      {"AUTHORITY[\"X\",12abc,extra]", "X", "", 12},
  };
  for (const auto &c : cases) {
    qv_err err{};
    qv_authority *a = qv_authority_from_string_errext(c.text, &err);
    ASSERT_NE(a, nullptr) << c.text << ": " << err.message;
    EXPECT_EQ(name_of(a), c.name);
    EXPECT_EQ(version_of(a), c.version);
    EXPECT_EQ(qv_authority_authcode(a), c.code);
    EXPECT_EQ(qv_authority_status(a), QV_STATUS_STRING);
    EXPECT_EQ(qv_authority_type(a), QV_TYPE_AUTHORITY);
    EXPECT_EQ(qv_authority_dbid(a), 0);
    qv_authority_del(a);
  }
}

TEST(Authority, ReaderAndConstructorErrors) {
  // The function name shows how far a text came: empty text stops at the entry, a wrong keyword at
  // the next stage, a missing code at the tokens, and bad values in the constructor. 99999999999
  // does not fit an int and arrives there as 0, hence the 0 in its message.
  struct Case {
    const char *text;
    int code;
    const char *message, *function;
  } cases[] = {
      {"AUTHORITY[\"EPSG\",0]", 311, "Invalid authority code argument: 0",
       "qv_authority_new_errext"},
      {"AUTHORITY[\"EPSG\",-5]", 311, "Invalid authority code argument: -5",
       "qv_authority_new_errext"},
      {"AUTHORITY[\"EPSG\",99999999999]", 311, "Invalid authority code argument: 0",
       "qv_authority_new_errext"},
      {"AUTHORITY[\"\",5]", 320, "Null or invalid authority name argument",
       "qv_authority_new_errext"},
      {"AUTHORITY[\"EPSG\"]", 459, "Insufficient tokens in WKT string", "qv_authority_from_tokens"},
      {"", 456, "Null WKT string", "qv_authority_from_string_errext"},
      {"UNIT[\"m\",1]", 466, "Object type keyword not found in WKT string: authority",
       "qv_authority_from_wkt_errext"},
  };
  for (const auto &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_authority_from_string_errext(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_STREQ(err.message, c.message);
    EXPECT_STREQ(err.function, c.function);
  }
  qv_err err{};
  // Names that would not read back from the written clause.
  // A long name whose kept 79 characters are blanks is as blank as "   ".
  const std::string blank_when_cut = std::string(79, ' ') + "EPSG";
  // A colon is refused because the reader would split the name there: EPSG:7 would come back as
  // EPSG with version 7.
  for (const char *bad : {"EP\"SG", "EP\\SG", "EPSG:7", "   ", blank_when_cut.c_str()}) {
    EXPECT_EQ(qv_authority_new_errext(bad, 5, nullptr, &err), nullptr) << bad;
    EXPECT_EQ(err.code, 320);
  }
  // With 78 blanks the E is character 79 and survives the cut, so the name is not blank. The call
  // then returns an object and also sets a warning, so a nonzero code alone does not mean failure.
  qv_authority *kept_letter = qv_authority_new_errext((std::string(78, ' ') + "EPSG").c_str(), 5, nullptr, &err);
  EXPECT_NE(kept_letter, nullptr);
  EXPECT_EQ(err.code, QV_ERR_NAME_TOO_LONG);
  qv_authority_del(kept_letter);
  EXPECT_EQ(qv_authority_new_errext(nullptr, 5, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 320);
}

TEST(Authority, LongNameWarnsAndIsCut) {
  std::string name(100, 'A');
  qv_err err{};
  qv_authority *a = qv_authority_new_errext(name.c_str(), 3, "1234567890123456789", &err);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(err.code, 354);
  EXPECT_EQ(err.severity, QV_SEV_WARNING);
  EXPECT_EQ(name_of(a), name.substr(0, 79));
  // The version is cut too, from 19 characters to 15.
  EXPECT_EQ(version_of(a), "123456789012345");
  // A long name with a bad code: the error outranks the warning.
  EXPECT_EQ(qv_authority_new_errext(name.c_str(), 0, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 311);
  qv_authority_del(a);
}

TEST(Authority, WriterAndVersionFlag) {
  qv_authority *a = qv_authority_new("EPSG", 4326, "7.11.2");
  EXPECT_EQ(text_of(a), "AUTHORITY[\"EPSG\",4326]");
  EXPECT_EQ(text_of(a, QV_WKT_AUTHORITY_VERSION), "AUTHORITY[\"EPSG:7.11.2\",4326]");
  qv_authority *custom = qv_authority_new("CUSTOM", 5, nullptr);
  qv_authority *odd = qv_authority_new("X", 5, "v\"1");
  EXPECT_EQ(text_of(odd, QV_WKT_AUTHORITY_VERSION),
            "AUTHORITY[\"X\",5]");  // an unquotable version is left out
  qv_authority_del(odd);
  // With an empty version the flag adds no colon either.
  EXPECT_EQ(text_of(custom, QV_WKT_AUTHORITY_VERSION), "AUTHORITY[\"CUSTOM\",5]");
  // name + ':' + version must stay below 80 characters.
  std::string long_name(70, 'n');
  // 70 + 1 + 9 is exactly 80, one too many, so the version is left out and the name stays whole.
  qv_authority *longer = qv_authority_new(long_name.c_str(), 5, "123456789");
  EXPECT_EQ(text_of(longer, QV_WKT_AUTHORITY_VERSION), "AUTHORITY[\"" + long_name + "\",5]");
  qv_authority *read_back = qv_authority_from_string(text_of(a, QV_WKT_AUTHORITY_VERSION).c_str());
  EXPECT_EQ(version_of(read_back), "7.11.2");
  EXPECT_EQ(qv_authority_eq(a, read_back), 1);
  const std::string full = text_of(a);
  char buf[64];
  // The size passed has to include the terminator. The text has 22 characters: a size of 22 is
  // refused with the answer 22 and an empty buffer, and 23 succeeds with 0.
  EXPECT_EQ(qv_authority_to_string_len(a, 0, static_cast<int>(full.size()), buf),
            static_cast<int>(full.size()));
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qv_authority_to_string_len(a, 0, static_cast<int>(full.size()) + 1, buf), 0);
  EXPECT_EQ(full, buf);
  for (auto *x : {a, custom, longer, read_back}) qv_authority_del(x);
}

TEST(Authority, EqualityAndClone) {
  // a and b differ in case and version and still count as equal; c differs in its code and does
  // not.
  qv_authority *a = qv_authority_new("epsg", 4326, "1");
  qv_authority *b = qv_authority_new("EPSG", 4326, "2");
  qv_authority *c = qv_authority_new("EPSG", 4269, nullptr);
  EXPECT_EQ(qv_authority_eq(a, b), 1);
  EXPECT_EQ(qv_authority_eq(b, c), 0);
  EXPECT_EQ(qv_authority_eq(a, nullptr), 0);
  // Set to a value other than the one the constructor gave, so that a clone that did not copy the
  // status would be noticed.
  qv_authority_status_set(b, QV_STATUS_CODE);
  qv_authority *d = qv_authority_clone(b);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(qv_authority_status(d), QV_STATUS_CODE);
  EXPECT_EQ(version_of(d), "2");
  EXPECT_EQ(qv_authority_eq(b, d), 1);
  EXPECT_EQ(qv_authority_p(d), 1);
  // The kind tests may be asked about an object of another kind and answer 0.
  EXPECT_EQ(qv_dispname_p(d), 0);
  EXPECT_EQ(qv_authority_authcode(nullptr), 0);
  // The getter has to return an empty string, not null, because name_of() builds a std::string
  // from the result.
  EXPECT_EQ(name_of(nullptr), "");
  for (auto *x : {a, b, c, d}) qv_authority_del(x);
  qv_authority_del(nullptr);
}

TEST(Dispname, ConstructorsAndText) {
  qv_err err{};
  EXPECT_EQ(qv_dispname_new_errext("", &err), nullptr);
  EXPECT_EQ(err.code, 346);
  EXPECT_STREQ(err.function, "qv_dispname_new_errext");
  EXPECT_EQ(qv_dispname_new_u(nullptr), nullptr);
  // Quotes, backslashes and text of nothing but blanks and tabs are refused, as they are for
  // authority names.
  for (const char16_t *bad : {u"say \"x\"", u"a\\b", u" \t "}) {
    EXPECT_EQ(qv_dispname_new_errext_u(w(bad), &err), nullptr);
    EXPECT_EQ(err.code, 346);
  }
  std::string long_text(100, 'd');
  qv_dispname *d = qv_dispname_new(long_text.c_str());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(qv_strlen_u(qv_dispname_uname_get(d)), 79);
  // One getter copies the text into the caller's buffer, the other returns the stored text or
  // null; both see the name cut from 100 to 79.
  qv_char16 buf[QV_DISPNAME_SIZE];
  EXPECT_EQ(qv_strlen_u(qv_dispname_uname(d, buf)), 79);
  // Prefilled so that a getter handing back an untouched buffer would fail. A display name has no
  // 8-bit name, so the answer is empty.
  char name[QV_NAME_SIZE] = "junk";
  EXPECT_STREQ(qv_dispname_name(d, name), "");
  // Null removes the text but leaves a valid object, which can be given a new text afterwards.
  qv_dispname_uname_set(d, nullptr);
  EXPECT_EQ(qv_dispname_uname_get(d), nullptr);
  qv_dispname_uname_set(d, w(u"M\u00E8tre"));
  EXPECT_EQ(u16(qv_dispname_uname_get(d)), u"M\u00E8tre");
  qv_dispname_del(d);
}

TEST(Dispname, ReadWriteAndCompare) {
  // The two UTF-8 bytes C3 A8 become the single unit 00E8 and are written back as the same two
  // bytes. The hex escape ends at the t because t is not a hex digit; a letter from a to f there
  // would be swallowed.
  qv_dispname *d = qv_dispname_from_string("DISPNAME[\"M\xC3\xA8tre\"]");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(u16(qv_dispname_uname_get(d)), u"M\u00E8tre");
  EXPECT_EQ(qv_dispname_status(d), QV_STATUS_STRING);
  char buf[64];
  EXPECT_EQ(qv_dispname_to_string_len(d, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "DISPNAME[\"M\xC3\xA8tre\"]");
  // Case, the dash and the blank do not count in the comparison.
  qv_dispname *e = qv_dispname_new_u(w(u"m-\u00E8 tre"));
  EXPECT_EQ(qv_dispname_eq(d, e), 1);  // the 16-bit name rule
  qv_dispname *f = qv_dispname_new_u(w(u"(M\u00E8tre)"));
  EXPECT_EQ(qv_dispname_eq(d, f), 0);  // parentheses count in 16-bit names
  qv_err err{};
  // An empty quoted text is still a token and fails in the check of the value, while empty
  // brackets hold no token at all and give 459.
  EXPECT_EQ(qv_dispname_from_string_errext("DISPNAME[\"\"]", &err), nullptr);
  EXPECT_EQ(err.code, 346);
  EXPECT_EQ(qv_dispname_from_string_errext("DISPNAME[]", &err), nullptr);
  EXPECT_EQ(err.code, 459);
  // An emptied display name still clones.
  qv_dispname_uname_set(e, nullptr);
  qv_dispname *g = qv_dispname_clone(e);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qv_dispname_uname_get(g), nullptr);
  for (auto *x : {d, e, f, g}) qv_dispname_del(x);
}

}  // namespace
