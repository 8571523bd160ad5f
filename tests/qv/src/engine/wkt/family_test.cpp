// The generated family and the clause conventions, on a small kind of the
// test's own: TOY["name", value, TOY[...]?, AUTHORITY[...]?, DISPNAME[...]?],
// a named value that may own one child of its kind. Its names map through
// the angular-unit synonyms so that the reader's synonym step shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qv/src/engine/runtime/object_family.h"

// Defines a small object kind on the shared family templates and drives it through construction,
// reading, cloning, comparison, writing and deletion. toy_kind supplies the steps that differ by
// kind, and QV_DEFINE_KIND_FAMILY turns them into the public qv_toy functions. The reader
// qv_toy_from_tokens is written by hand and calls itself through its child rule. Toys are made in
// one place, toy_new_errext, which raises live_toys; toy_kind::delete_children lowers it. The Toys
// fixture expects zero after each test, so a test must delete what it makes.
struct qv_toy {
  // Stays first: the type check on a qv_toy pointer has to find the object header at its start,
  // even when the pointer really leads to another kind.
  qv::object_common base;
  // Owned by this toy and deleted with it; null when there is no child.
  qv_toy *child;
  double value;
};

extern "C" {
// Declared ahead of toy_kind, whose members call these functions before the macro and the reader
// below define them.
void qv_toy_del(qv_toy *);
qv_toy *qv_toy_clone(const qv_toy *);
int qv_toy_eq(const qv_toy *, const qv_toy *);
int qv_toy_to_string_auth_len(qv_toy *, const char *, int, int, char *);
qv_toy *qv_toy_from_tokens(const qv_objstring_tokens *, const char *, int, int *, qv_err *);
}

namespace {

constexpr uint32_t kToyType = 0x40000000u;
constexpr const char *kToyNew = "qv_toy_new_errext";
// Toys constructed and not yet deleted, children included. It is never reset between tests.
int live_toys = 0;

// Takes over the child only on success. On a null return the child still belongs to the caller,
// which is why clone_body and the reader delete it themselves.
qv_toy *toy_new_errext(const char *name, qv_toy *child, double value, qv_err *err) {
  char cut[QV_NAME_SIZE];
  // Leaves the usable name in cut. A name that is too long is shortened with a warning and
  // construction goes on; a name holding a quote is refused.
  if (!qv::begin_construction(err, name, cut, kToyNew)) return nullptr;
  // Checked before the allocation, so a wrong child leaves nothing to release here.
  if (child && !qv::has_type(child, kToyType)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, 338, kToyNew);
    return nullptr;
  }
  qv_toy *t = qv::allocate_record<qv_toy>(kToyType, cut);
  if (!t) {
    qv::report_no_memory(err, kToyNew);
    return nullptr;
  }
  // Counted only once the record exists, so a refused construction does not upset the balance.
  ++live_toys;
  t->child = child;
  t->value = value;
  return t;
}

}  // namespace

// The traits the family reads: the type bit, the names, and the hooks for what differs by kind.
// The hooks handle the child and the value; the shared header fields are left to the family, apart
// from the name.
struct toy_kind {
  using record = qv_toy;
  static constexpr uint32_t type_bit = kToyType;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "toy";
  static constexpr const char *keywords[] = {"toy"};

  // Runs for each toy deleted. Deleting the child comes back here for the child's own record, so a
  // toy with one child lowers the count by two. A null child ends the recursion.
  static void delete_children(record &r) {
    --live_toys;
    qv_toy_del(r.child);
  }
  // Copies the name, the value and a deep copy of the child. Status, code, authority and display
  // name are not set here, though CloneIsDeepAndKeepsIdentity expects them on the finished clone.
  static record *clone_body(const record &r) {
    qv_toy *child = qv_toy_clone(r.child);
    // A null copy is right when there was no child. It means failure only when the source has one.
    if (r.child && !child) return nullptr;
    qv_toy *copy = toy_new_errext(r.base.hdr.name, child, r.value, nullptr);
    // The constructor did not take the child copy, so it would leak without this.
    if (!copy) qv_toy_del(child);
    return copy;
  }
  // Names are compared by the library's name rule and values within a tolerance. The children must
  // be both present or both absent before they are compared, so the recursive call never gets one
  // null and one real child.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv::doubles_equal(a.value, b.value) &&
           (a.child == nullptr) == (b.child == nullptr) && (!a.child || qv_toy_eq(a.child, b.child));
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_toy_from_tokens(t, auth, start, next, err);
  }
  // Writes the name, the value, the child and then the tail. The reader takes the value by
  // position, so it must come directly after the name.
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("toy", qv::written_name(r.base.hdr, auth, flags, name));
    out.character(',');
    out.number(r.value);
    // The child writes itself into the room that is left. child_flags drops the flags meant for
    // the outer clause alone, so QV_WKT_AUTHORITY_HERE does not reach the child while
    // QV_WKT_AUTHORITY_ALL does.
    if (r.child)
      out.piece([&](char *b, int n) { return qv_toy_to_string_auth_len(r.child, auth, qv::child_flags(flags), n, b); });
    // Comes last because it adds the optional DISPNAME and AUTHORITY clauses and closes the
    // bracket that header opened.
    qv::family<toy_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(toy, toy_kind)

extern "C" qv_toy *qv_toy_from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                                      qv_err *err) {
  static constexpr const char *kFunction = "qv_toy_from_tokens";
  qv_err_clear(err);
  qv::clause c;
  // The 3 is the least number of tokens: keyword, name and value. TOY["x"] has two and is refused
  // with 459.
  if (!qv::begin_clause(t, start, next, toy_kind::keywords, 3, kFunction, err, c)) return nullptr;
  double value;
  // Index 0 counts from the first token after the name, here start + 2. 455 is the code to report
  // if that token is not a usable value.
  if (!qv::value_at(c, 0, 455, kFunction, err, value)) return nullptr;
  // The order is fixed by the code below, which takes the child from rules[0], the authority from
  // rules[1] and the display name from rules[2]. In the first rule, 416 is the error for a second
  // child.
  qv::child_rule rules[] = {
      {{"toy", nullptr}, qv::reader<qv_toy_from_tokens>, qv::deleter<qv_toy_del>, 416, false},
      qv::authority_rule(),
      qv::dispname_rule(),
  };
  // Starts after the keyword, name and value. On failure there is nothing to delete here, since
  // the scan releases the objects it has already read.
  if (!qv::scan_children(c, start + 3, rules, auth, kFunction, err)) return nullptr;
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  // name receives the library's spelling and orig the one that was read: "decimal   degree" gives
  // "Degree" and "Decimal_Degree". The object is built with the first, and finish_read stores the
  // second.
  qv::map_name(QV_TYPE_ANGUNIT, c.token(start + 1), auth, name, orig);
  qv_toy *toy = toy_new_errext(name, static_cast<qv_toy *>(rules[0].object), value, err);
  // The rules still own the objects they read, because the constructor takes nothing when it
  // fails.
  if (!toy) {
    qv::delete_children(rules);
    return nullptr;
  }
  // Hands the authority and display name over to the toy, so they must not be deleted through the
  // rules after this.
  qv::finish_read(toy->base, orig, static_cast<qv_authority *>(rules[1].object),
                  static_cast<qv_dispname *>(rules[2].object));
  return toy;
}

namespace {

// Null becomes an empty string, so a missing result fails the comparison instead of crashing the
// test.
std::u16string u16(const qv_char16 *s) { return s ? std::u16string(reinterpret_cast<const char16_t *>(s)) : u""; }
const qv_char16 *w(const char16_t *s) { return reinterpret_cast<const qv_char16 *>(s); }

// A result of 0 means the text fitted. Too small a buffer gives the needed length and a failure
// gives -1, and both fail the check.
std::string text_of(qv_toy *t, int flags = 0, const char *auth = nullptr) {
  char buf[QV_WKT_DEFAULT_SIZE];
  int r = qv_toy_to_string_auth_len(t, auth, flags, sizeof buf, buf);
  EXPECT_EQ(r, 0);
  return buf;
}

class Toys : public ::testing::Test {
 protected:
  // As the counter is not reset, a toy leaked by one test also fails the tests that follow it in
  // the same run.
  void TearDown() override { EXPECT_EQ(live_toys, 0) << "every toy made was deleted"; }
};

TEST_F(Toys, NewObjectHeaderAndTypeTest) {
  qv_toy *t = toy_new_errext("Toy_One", nullptr, 1.5, nullptr);
  EXPECT_EQ(qv_toy_p(t), 1);
  EXPECT_EQ(qv_toy_type(t), kToyType);
  EXPECT_EQ(qv_toy_status(t), QV_STATUS_NEW);
  // A new toy has database id 0 and code -1, while an invalid object answers -1 to both.
  EXPECT_EQ(qv_toy_dbid(t), 0);
  EXPECT_EQ(qv_toy_code(t), -1);
  char buf[QV_NAME_SIZE] = "junk";
  EXPECT_STREQ(qv_toy_name(t, buf), "Toy_One");
  EXPECT_STREQ(qv_toy_orig_name(t, buf), "");
  EXPECT_EQ(qv_toy_name(t, nullptr), nullptr);
  EXPECT_EQ(qv_toy_authority(t), nullptr);
  qv_toy_del(t);
}

TEST_F(Toys, InvalidObjectsGiveDefaults) {
  // A valid header of the wrong kind. The storage ends after the header, so a function that
  // skipped the type check would read child or value beyond it.
  qv_object_header foreign{};
  foreign.magic = QV_OBJECT_MAGIC;
  foreign.type = QV_TYPE_SPHEROID;
  auto *other = reinterpret_cast<qv_toy *>(&foreign);
  for (qv_toy *t : {static_cast<qv_toy *>(nullptr), other}) {
    EXPECT_EQ(qv_toy_p(t), 0);
    EXPECT_EQ(qv_toy_type(t), 0u);
    EXPECT_EQ(qv_toy_dbid(t), -1);
    EXPECT_EQ(qv_toy_status(t), 0);
    EXPECT_EQ(qv_toy_code(t), -1);
    char buf[QV_NAME_SIZE] = "junk";
    EXPECT_STREQ(qv_toy_name(t, buf), "");
    EXPECT_EQ(qv_toy_clone(t), nullptr);
    EXPECT_EQ(qv_toy_status_set(t, 4), t);
    EXPECT_EQ(qv_toy_authority(t), nullptr);
    EXPECT_EQ(qv_toy_dispname(t), nullptr);
    qv_toy_code_set(t, 1, 2, "A", "B");
    EXPECT_EQ(qv_toy_to_string_len(t, 0, 64, buf), -1);
    EXPECT_STREQ(buf, "");
    qv_char16 u[4] = {'x', 0};
    EXPECT_EQ(qv_toy_uname(t, u), u);
    EXPECT_EQ(u[0], 0);
    qv_toy_del(t);  // nothing happens
  }
  // The header is on the stack, so deletion must leave it alone. The unchanged code shows that
  // qv_toy_code_set did nothing either.
  EXPECT_EQ(foreign.magic, QV_OBJECT_MAGIC);
  EXPECT_EQ(foreign.code, 0);
}

TEST_F(Toys, LongNameIsCutWithWarningNamingIt) {
  std::string name(100, 'n');
  qv_err err{};
  qv_toy *t = toy_new_errext(name.c_str(), nullptr, 0, &err);
  ASSERT_NE(t, nullptr);
  char buf[QV_NAME_SIZE];
  // Of 100 characters 79 are kept, and the toy is still made. The full name is reported in the
  // error's function field.
  EXPECT_EQ(std::string(qv_toy_name(t, buf)), name.substr(0, 79));
  EXPECT_EQ(err.severity, QV_SEV_WARNING);
  EXPECT_EQ(err.code, 354);
  EXPECT_EQ(std::string(err.function), name);
  qv_toy_del(t);
}

TEST_F(Toys, NameWithQuoteIsRefused) {
  qv_err err{};
  EXPECT_EQ(toy_new_errext("a\"b", nullptr, 0, &err), nullptr);
  EXPECT_EQ(err.code, 503);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
}

TEST_F(Toys, CodeSetAndLazyAuthority) {
  qv_toy *t = toy_new_errext("T", nullptr, 1, nullptr);
  std::string long_auth(100, 'a');
  qv_toy_code_set(t, 7, 3, long_auth.c_str(), "1234567890123456789");
  // Both texts are cut to their fields: 100 characters to 79 for the authority name, 19 to 15 for
  // the version.
  EXPECT_EQ(std::string(t->base.hdr.auth_name), std::string(79, 'a'));
  EXPECT_STREQ(t->base.hdr.auth_version, "123456789012345");
  qv_toy_code_set(t, 4326, 0, "EPSG", nullptr);
  // The authority is built from the code on first request and then kept, so the second request
  // below returns the same pointer. With no version given, EPSG gets its default one.
  qv_authority *a = qv_toy_authority(t);
  ASSERT_NE(a, nullptr);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_authority_name(a, buf), "EPSG");
  EXPECT_EQ(qv_authority_authcode(a), 4326);
  EXPECT_STREQ(qv_authority_version(a, buf), QV_EPSG_DEFAULT_VERSION);
  EXPECT_EQ(qv_toy_authority(t), a);
  // Drops the kept authority, so that the next requests have to build one from the code. Codes 0
  // and -1 yield none.
  qv_toy_authority_set(t, nullptr);
  qv_toy_code_set(t, 0, 0, "EPSG", nullptr);
  EXPECT_EQ(qv_toy_authority(t), nullptr);
  qv_toy_code_set(t, -1, 0, "EPSG", nullptr);
  EXPECT_EQ(qv_toy_authority(t), nullptr);
  qv_toy_del(t);
}

TEST_F(Toys, CloneIsDeepAndKeepsIdentity) {
  qv_toy *t = qv_toy_from_string("TOY[\"Decimal Degree\",2,TOY[\"c\",3],AUTHORITY[\"EPSG\",9102],DISPNAME[\"Deg\"]]");
  ASSERT_NE(t, nullptr);
  qv_toy_code_set(t, 9102, 7, "EPSG", "7.11.2");
  qv_toy *c = qv_toy_clone(t);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->child, t->child);
  EXPECT_NE(qv_toy_authority(c), qv_toy_authority(t));
  EXPECT_EQ(qv_authority_eq(qv_toy_authority(c), qv_toy_authority(t)), 1);
  EXPECT_EQ(qv_dispname_eq(qv_toy_dispname(c), qv_toy_dispname(t)), 1);
  EXPECT_EQ(qv_toy_status(c), QV_STATUS_STRING);
  EXPECT_EQ(qv_toy_code(c), 9102);
  EXPECT_EQ(qv_toy_dbid(c), 7);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_toy_orig_name(c, buf), "Decimal_Degree");  // the row without authority matched
  EXPECT_EQ(qv_toy_eq(t, c), 1);
  qv_toy_del(t);
  // Asked after the source is gone: a child shared with the clone would already have been deleted.
  EXPECT_EQ(qv_toy_p(c->child), 1);
  qv_toy_del(c);
}

TEST_F(Toys, EqualityUsesNameRuleAndDoubleRule) {
  // The names differ in case and in underscore against blank, which the name rule ignores. A
  // difference of 2^-50 in the value passes and 2^-45 does not.
  qv_toy *a = toy_new_errext("GCS_Toy_1", nullptr, 1.0, nullptr);
  qv_toy *b = toy_new_errext("gcs toy 1", nullptr, 1.0 + 0x1p-50, nullptr);
  qv_toy *c = toy_new_errext("gcs toy 1", nullptr, 1.0 + 0x1p-45, nullptr);
  EXPECT_EQ(qv_toy_eq(a, b), 1);
  EXPECT_EQ(qv_toy_eq(a, c), 0);
  EXPECT_EQ(qv_toy_eq(a, nullptr), 0);
  qv_toy_code_set(b, 99, 1, "X", "Y");
  qv_toy_uname_set(b, w(u"Other display"));
  EXPECT_EQ(qv_toy_eq(a, b), 1);  // header fields and display names never take part
  for (auto *t : {a, b, c}) qv_toy_del(t);
  // Near zero the limit lies between 2^-49 and 2^-47. At 1e10 a relative difference of 2^-46,
  // about 0.00014, is still too much.
  EXPECT_TRUE(qv::doubles_equal(0.0, 0x1p-49));
  EXPECT_FALSE(qv::doubles_equal(0.0, 0x1p-47));
  EXPECT_FALSE(qv::doubles_equal(1e10, 1e10 * (1 + 0x1p-46)));
}

TEST_F(Toys, DisplayNames) {
  qv_toy *t = toy_new_errext("Meter", nullptr, 1, nullptr);
  qv_char16 buf[QV_NAME_SIZE];
  // Without a display name the object's own name is returned.
  EXPECT_EQ(u16(qv_toy_uname(t, buf)), u"Meter");
  qv_toy_uname_set(t, w(u"Metre"));
  EXPECT_EQ(u16(qv_toy_uname(t, buf)), u"Metre");
  qv_char16 both[200];
  EXPECT_EQ(u16(qv_toy_uname_ext(t, 3, both, 200)), u"Meter (Metre)");
  // The length counts the terminator: 8 units hold the seven characters of "Metre (" and the
  // closing zero.
  EXPECT_EQ(u16(qv_toy_uname_ext(t, 2, both, 8)), u"Metre (");  // bounded by the given length
  // Setting an empty display name removes it instead of storing an empty one.
  qv_toy_uname_set(t, w(u""));
  EXPECT_EQ(qv_toy_dispname(t), nullptr);
  EXPECT_EQ(qv_toy_uname_ext(t, 0, nullptr, 4), nullptr);
  qv_toy_del(t);
}

TEST_F(Toys, ReadMapsSynonymAndSetsStatus) {
  qv_err err{};
  // Text before the keyword, round brackets, an unknown clause and a surplus value are all
  // tolerated.
  qv_toy *t = qv_toy_from_string_errext("12: TOY ( \"decimal   degree\" , 0.5 , EXTRA[1,2], 9 )", &err);
  ASSERT_NE(t, nullptr) << err.message;
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_toy_name(t, buf), "Degree");
  EXPECT_STREQ(qv_toy_orig_name(t, buf), "Decimal_Degree");
  EXPECT_EQ(qv_toy_status(t), QV_STATUS_STRING);
  EXPECT_EQ(t->value, 0.5);
  EXPECT_EQ(t->child, nullptr);
  qv_toy_del(t);
}

TEST_F(Toys, ReaderErrors) {
  struct Case {
    const char *text;
    int code;
  } cases[] = {
      {"   ", 456},
      {"NOTHING[\"x\",1]", 466},
      {"TOY[\"x\"]", 459},
      {"TOY[\"x\",1,AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]", 403},
      {"TOY[\"x\",1,TOY[\"a\",1],TOY[\"b\",2]]", 416},
      {"TOY[\"x\",1,AUTHORITY[\"EPSG\",0]]", 311},
      {"TOY[\"x\",1,DISPNAME[\"\"]]", 346},
      {"TOY[\"x\",1,TOY[\"in\"]]", 459},
      {"TOY[\"x\",A[1][2]]", 458},
  };
  // A child's own error comes through unchanged, as 459 for TOY["in"] shows, and so does the
  // tokenizer's 458. Blank text is reported as 456, an error, where the tokenizer itself gives
  // warning 457.
  for (const auto &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_toy_from_string_errext(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text << ": " << err.message;
    EXPECT_EQ(err.severity, QV_SEV_ERROR);
  }
}

TEST_F(Toys, WithoutErrorRecordFailedChildCountsAsAbsent) {
  // The first TOY child cannot be read; the second is then taken.
  qv_toy *t = qv_toy_from_string("TOY[\"x\",1,TOY[\"bad\"],TOY[\"good\",2]]");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->child, nullptr);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_toy_name(t->child, buf), "good");
  qv_toy_del(t);
  // An AUTHORITY clause that cannot be read fails the whole reading, and
  // what was read before is deleted.
  EXPECT_EQ(qv_toy_from_string("TOY[\"x\",1,TOY[\"c\",2],AUTHORITY[\"EPSG\",-5]]"), nullptr);
  // Two readable children fail the reading even without an error record. The teardown shows that
  // neither is leaked.
  EXPECT_EQ(qv_toy_from_string("TOY[\"x\",1,TOY[\"a\",1],TOY[\"b\",2]]"), nullptr);
}

TEST_F(Toys, MissingCloseIsWarningAndReadingGoesOn) {
  qv_err err{};
  qv_toy *t = qv_toy_from_string_errext("TOY[\"x\",1,TOY[\"c\",2", &err);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->child, nullptr);
  EXPECT_EQ(err.severity, QV_SEV_WARNING);
  EXPECT_EQ(err.code, QV_ERR_MISSING_CLOSE);
  // Two brackets are open at the end, one for the child and one for the toy.
  EXPECT_STREQ(err.message, "Missing closing ] character(s) in WKT string: 2");
  EXPECT_STREQ(err.function, "qv_toy_from_wkt_errext");
  qv_toy_del(t);
}

TEST_F(Toys, WriterFlagsAndNames) {
  qv_toy *t = qv_toy_from_string("TOY[\"Decimal_Degree\",0.0174532925199433,TOY[\"c\",2,AUTHORITY[\"EPSG\",5]],"
                                 "AUTHORITY[\"EPSG\",9102],DISPNAME[\"Deg\"]]");
  ASSERT_NE(t, nullptr);
  // By default the name is written as it was read; QV_WKT_LIBRARY_NAME selects the mapped one.
  EXPECT_EQ(text_of(t), "TOY[\"Decimal_Degree\",0.0174532925199433,TOY[\"c\",2.0]]");
  EXPECT_EQ(text_of(t, QV_WKT_LIBRARY_NAME), "TOY[\"Degree\",0.0174532925199433,TOY[\"c\",2.0]]");
  EXPECT_EQ(text_of(t, QV_WKT_AUTHORITY_HERE),
            "TOY[\"Decimal_Degree\",0.0174532925199433,TOY[\"c\",2.0],AUTHORITY[\"EPSG\",9102]]");
  EXPECT_EQ(text_of(t, QV_WKT_AUTHORITY_ALL),
            "TOY[\"Decimal_Degree\",0.0174532925199433,TOY[\"c\",2.0,AUTHORITY[\"EPSG\",5]],AUTHORITY[\"EPSG\",9102]]");
  EXPECT_EQ(text_of(t, 3), "TOY[\"Decimal_Degree\",0.0174532925199433,TOY[\"c\",2.0]]");
  // The version joins the authority name after a colon, and DISPNAME comes before AUTHORITY
  // whatever their order in the source text.
  EXPECT_EQ(text_of(t, QV_WKT_DISPNAME_HERE | QV_WKT_AUTHORITY_HERE | QV_WKT_AUTHORITY_VERSION),
            "TOY[\"Decimal_Degree\",0.0174532925199433,TOY[\"c\",2.0],DISPNAME[\"Deg\"],AUTHORITY[\"EPSG:" QV_EPSG_DEFAULT_VERSION "\",9102]]");
  EXPECT_EQ(text_of(t, QV_WKT_EXPAND_BLANKS),
            "TOY[\"Decimal_Degree\", 0.0174532925199433,\n TOY[\"c\", 2.0]]");
  qv_toy_del(t);
}

TEST_F(Toys, WrittenTextReadsBackEqual) {
  const char *texts[] = {
      "TOY[\"A  B\",-75,TOY[\"c\",1e-10],DISPNAME[\"\xC3\xA9t\xC3\xA9\"]]",
      "TOY[\"Decimal Degree\",298.257223563,AUTHORITY[\"CUSTOM\",12]]",
  };
  for (const char *text : texts) {
    qv_toy *a = qv_toy_from_string(text);
    ASSERT_NE(a, nullptr) << text;
    std::string written = text_of(a, QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL);
    qv_toy *b = qv_toy_from_string(written.c_str());
    ASSERT_NE(b, nullptr) << written;
    EXPECT_EQ(qv_toy_eq(a, b), 1) << written;
    // Equality ignores authority and display name, so the second writing is compared as text to
    // catch their loss.
    EXPECT_EQ(text_of(b, QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL), written);
    qv_toy_del(a);
    qv_toy_del(b);
  }
}

TEST_F(Toys, LengthRule) {
  qv_toy *t = qv_toy_from_string("TOY[\"x\",1,TOY[\"child\",2]]");
  const std::string full = text_of(t);
  const int len = static_cast<int>(full.size());
  std::vector<char> buf(len + 1, 'z');
  // len bytes leave no room for the terminator, so the needed length is returned and the buffer
  // holds an empty string. One byte more succeeds with 0.
  EXPECT_EQ(qv_toy_to_string_len(t, 0, len, buf.data()), len);
  EXPECT_STREQ(buf.data(), "");
  EXPECT_EQ(qv_toy_to_string_len(t, 0, len + 1, buf.data()), 0);
  EXPECT_EQ(std::string(buf.data()), full);
  // A child that does not fit its share makes the parent report the
  // whole length, at every size below it.
  for (int n = 1; n <= len; ++n) {
    std::vector<char> small(n, 'z');
    ASSERT_EQ(qv_toy_to_string_len(t, 0, n, small.data()), len) << n;
    ASSERT_EQ(small[0], 0);
  }
  EXPECT_EQ(qv_toy_to_string_len(t, 0, 10, nullptr), -1);
  char tiny[1] = {'z'};
  EXPECT_EQ(qv_toy_to_string_len(t, 0, 0, tiny), len);
  EXPECT_EQ(tiny[0], 'z');  // a zero length writes nothing
  // The expanded form follows the same rule within the same length.
  std::vector<char> exp(len + 1);
  // The added blanks make this form longer than the plain one, so a buffer that fits the plain
  // text exactly is too small.
  EXPECT_GT(qv_toy_to_string_len(t, QV_WKT_EXPAND_BLANKS, len + 1, exp.data()), len);
  EXPECT_STREQ(exp.data(), "");
  qv_toy_del(t);
}

TEST_F(Toys, XmlKnowsNoConverterForAnUnknownKind) {
  qv_toy *t = toy_new_errext("T", nullptr, 1, nullptr);
  char buf[64];
  // A kind without a converter is a failure, so the result is -1 and not a needed length.
  EXPECT_EQ(qv_toy_to_string_len(t, QV_WKT_XML, sizeof buf, buf), -1);
  EXPECT_EQ(qv_toy_from_string("  <toy/>"), nullptr);
  qv_toy_del(t);
}

}  // namespace
