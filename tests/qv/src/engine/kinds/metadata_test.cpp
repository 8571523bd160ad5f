// Metadata construction, accessors, equality and clone.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "qv_authority.h"
#include "qv_err.h"
#include "qv_metadata.h"

namespace {

// Pins down how a metadata object is built, read, compared and turned into text and back. All
// tests share this extent as a constant, and one that needs another box changes a copy. Objects
// are held by raw pointers, so a test has to delete what it makes. The text tests go through the
// same constructor rules as direct calls, which shows in the function name that an error carries.
const qv_gcs_extent kWorld{-180, -90, 180, 90, 0, std::numbers::pi / 180};

TEST(Metadata, ConstructorChecks) {
  EXPECT_EQ(qv_metadata_new("x", nullptr, 999, 1262), nullptr);
  // Together with the next call this places the limit at zero: accuracy -1 is refused, while
  // accuracy 0 with area code 0 is accepted.
  EXPECT_EQ(qv_metadata_new("x", &kWorld, -1, 1262), nullptr);
  qv_metadata *m = qv_metadata_new("x", &kWorld, 0, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_metadata_type(m), QV_TYPE_METADATA);
  qv_metadata_del(m);
}

TEST(Metadata, AccessorsAndDefaults) {
  qv_metadata *m = qv_metadata_new("x", &kWorld, 2.5, 1262);
  EXPECT_EQ(qv_metadata_accuracy(m), 2.5);
  EXPECT_EQ(qv_metadata_areacode(m), 1262);
  qv_gcs_extent copy;
  // The getter fills the caller's box and returns that same pointer, which is what allows the
  // chained ->xmin below.
  EXPECT_EQ(qv_metadata_gcs_extent(m, &copy), &copy);
  EXPECT_EQ(qv_gcs_extent_eq(&copy, &kWorld), 1);
  ASSERT_NE(qv_metadata_gcs_extent_ptr(m), nullptr);
  qv_metadata_gcs_extent_ptr(m)->xmin = -170;  // the object's own box
  // Reading the box out again proves that the write above reached the object and not a temporary
  // copy.
  EXPECT_EQ(qv_metadata_gcs_extent(m, &copy)->xmin, -170);
  qv_metadata_del(m);

  EXPECT_EQ(qv_metadata_accuracy(nullptr), 999.0);
  EXPECT_EQ(qv_metadata_areacode(nullptr), 0);
  EXPECT_EQ(qv_metadata_gcs_extent_ptr(nullptr), nullptr);
  // The box starts with nonzero values so that the zeros below can only come from the call, which
  // clears the box even for a null object.
  qv_gcs_extent junk{1, 2, 3, 4, 5, 6};
  qv_metadata_gcs_extent(nullptr, &junk);
  EXPECT_EQ(junk.xmin, 0);
  EXPECT_EQ(junk.unit_factor, 0);
}

TEST(Metadata, EqualityIgnoresCodeAndAuthority) {
  qv_metadata *a = qv_metadata_new("Area", &kWorld, 999, 1262);
  qv_metadata *b = qv_metadata_clone(a);
  // This sets the object's own code, which is separate from the area code even though both are
  // 1262 here. Objects a and b stay equal after it, while d differs from a by area code alone and
  // is unequal.
  qv_metadata_code_set(b, 1262, 3, "EPSG", "10");
  EXPECT_EQ(qv_metadata_eq(a, b), 1);
  EXPECT_EQ(qv_metadata_code(b), 1262);
  qv_gcs_extent other = kWorld;
  other.xmax = 179;
  qv_metadata *c = qv_metadata_new("Area", &other, 999, 1262);
  qv_metadata *d = qv_metadata_new("Area", &kWorld, 999, 1263);
  qv_metadata *e = qv_metadata_new("Area", &kWorld, 998, 1262);
  EXPECT_EQ(qv_metadata_eq(a, c), 0);
  EXPECT_EQ(qv_metadata_eq(a, d), 0);
  EXPECT_EQ(qv_metadata_eq(a, e), 0);
  for (auto *m : {a, b, c, d, e}) qv_metadata_del(m);
}

std::string text_of(qv_metadata *m, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE];
  // An EXPECT is needed here, since gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  EXPECT_EQ(qv_metadata_to_string_len(m, flags, sizeof buf, buf), 0);
  return buf;
}

TEST(MetadataText, WritesAndReadsBackEqual) {
  qv_metadata *m = qv_metadata_new("x", &kWorld, 999, 1262);
  const std::string text =
      "METADATA[\"x\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1262]";
  EXPECT_EQ(text_of(m), text);
  qv_metadata *again = qv_metadata_from_string(text.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(qv_metadata_eq(m, again), 1);
  // The text holds pi/180 rounded to 15 significant digits, which is a slightly different double.
  // The exact comparison passes only because the reader replaces it with the full constant.
  EXPECT_EQ(qv_metadata_gcs_extent_ptr(again)->unit_factor, std::numbers::pi / 180);  // snapped
  EXPECT_EQ(qv_metadata_status(again), QV_STATUS_STRING);
  qv_metadata_del(m);
  qv_metadata_del(again);
}

TEST(MetadataText, OptionalValuesAndAuthority) {
  qv_metadata *m = qv_metadata_from_string(
      "METADATA[\"World\",-180,-90,180,90,0,0.0174532925199433,AUTHORITY[\"EPSG\",1262]]");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_metadata_accuracy(m), 999.0);
  // The area code is not taken from the authority: 1262 stands in the AUTHORITY clause, yet the
  // area code falls back to 0.
  EXPECT_EQ(qv_metadata_areacode(m), 0);
  EXPECT_EQ(qv_authority_authcode(qv_metadata_authority(m)), 1262);
  // Values left out of the input are written with their defaults, here 999.0 and 0.
  EXPECT_EQ(text_of(m, QV_WKT_AUTHORITY_HERE),
            "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,0,AUTHORITY["
            "\"EPSG\",1262]]");
  qv_metadata_del(m);
  qv_metadata *a = qv_metadata_from_string(
      "METADATA[\"W\",-180,-90,180,90,0,0.0174532925199433,2.5,AUTHORITY[\"EPSG\",1]]");
  // The optional numbers go by position, so a single extra value is the accuracy and the area code
  // keeps its default.
  EXPECT_EQ(qv_metadata_accuracy(a), 2.5);
  EXPECT_EQ(qv_metadata_areacode(a), 0);
  qv_metadata_del(a);
}

TEST(MetadataText, Errors) {
  // The expected function tells which layer refused the text: the token reader for its structure,
  // the constructor for a value out of range. The first row is too short because nothing follows
  // the unit factor, while the same six numbers followed by an AUTHORITY clause are accepted in
  // the test above.
  struct Case {
    const char *text;
    int code;
    const char *message;
    const char *function;
  } cases[] = {
      {"METADATA[\"x\",-180,-90,180,90,0,0.0174532925199433]", 459,
       "Insufficient tokens in WKT string", "qv_metadata_from_tokens"},
      {"METADATA[\"x\",-180,-90,180,90,0,0.0174532925199433,-1,1262]", 352,
       "Invalid accuracy: -1.0", "qv_metadata_new_errext"},
      {"METADATA[\"x\",-180,-90,180,X[90],0,0.0174532925199433,999,1262]", 460,
       "Invalid object level in WKT string", "qv_metadata_from_tokens"},
      {"METADATA[\"x\",-180,-90,180,90,0,1,999,1,AUTHORITY[\"A\",1],AUTHORITY[\"B\",2]]", 403,
       "Duplicate authority in WKT string", "qv_metadata_from_tokens"},
  };
  for (const Case &c : cases) {
    // A new error record per row keeps a code from an earlier row from passing as this row's
    // result.
    qv_err err{};
    EXPECT_EQ(qv_metadata_from_string_errext(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_STREQ(err.message, c.message) << c.text;
    EXPECT_STREQ(err.function, c.function) << c.text;
  }
  qv_err err{};
  EXPECT_EQ(qv_metadata_new_errext("x", &kWorld, -1, 0, &err), nullptr);
  EXPECT_EQ(err.code, 352);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
  EXPECT_STREQ(err.message, "Invalid accuracy: -1.0");
  // The record still holds 352 from the call before, so reading 353 shows that a failing call
  // overwrites it.
  EXPECT_EQ(qv_metadata_new_errext("x", nullptr, 0, 0, &err), nullptr);
  EXPECT_EQ(err.code, 353);
  EXPECT_STREQ(err.message, "Missing extent");
}

}  // namespace
