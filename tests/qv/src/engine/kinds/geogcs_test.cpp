// Geographic coordinate system: construction and ownership of its
// children, equality, clone and the unit-changing clone.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <string>

#include "qv_authority.h"
#include "qv_err.h"
#include "qv_geogcs.h"
#include "qv_wkt.h"

namespace {

// Tests geographic systems as objects and as text. Small helpers build a standard system from a
// datum, prime meridian and angular unit, and the tests vary one part at a time. The first group
// covers ownership, equality and the two kinds of clone; the second reads and writes texts,
// including error codes, tolerated forms, renamed systems and buffer sizes. A system owns its
// children once its constructor succeeds, so a test normally deletes only the system.
constexpr double kPi = std::numbers::pi;

// The spheroid is built inside the call and passes to the datum, so the caller has one object to
// delete. The constructor takes the flattening itself, whereas the text form holds its inverse.
qv_datum *wgs84_datum(const char *name = "D_WGS_1984") {
  return qv_datum_new(name, qv_spheroid_new("WGS_1984", 6378137, 1 / 298.257223563));
}

// A unit other than pi / 180 is named Grad, so pass only pi / 180 or pi / 200. The exact
// comparison of doubles holds because callers use the same expression as the default argument.
qv_geogcs *wgs84(const char *name = "GCS_WGS_1984", double unit = kPi / 180) {
  return qv_geogcs_new(name, wgs84_datum(), qv_primem_new("Greenwich", 0),
                       qv_angunit_new(unit == kPi / 180 ? "Degree" : "Grad", unit));
}

TEST(Geogcs, ChildrenAndAccessors) {
  qv_geogcs *g = wgs84();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qv_geogcs_type(g), QV_TYPE_GEOGCS);
  // The accessors return the stored children, not copies, so nothing from them is deleted here.
  EXPECT_EQ(qv_angunit_factor(qv_geogcs_unit(g)), kPi / 180);
  EXPECT_EQ(qv_primem_longitude(qv_geogcs_primem(g)), 0.0);
  EXPECT_EQ(qv_spheroid_axis(qv_datum_spheroid(qv_geogcs_datum(g))), 6378137.0);
  // Metadata is optional and stays NULL until it is set.
  EXPECT_EQ(qv_geogcs_metadata(g), nullptr);
  qv_geogcs_del(g);
  EXPECT_EQ(qv_geogcs_datum(nullptr), nullptr);
  EXPECT_EQ(qv_geogcs_unit(nullptr), nullptr);
}

TEST(Geogcs, FailedConstructorLeavesChildrenToTheCaller) {
  qv_datum *d = wgs84_datum();
  qv_angunit *u = qv_angunit_new("Degree", kPi / 180);
  // Valid datum, missing prime meridian, and a linear unit where an angular one belongs.
  qv_linunit *wrong = qv_linunit_new("Meter", 1);
  // A linear unit compiles here without a cast, so the compiler does not catch the mix-up and the
  // constructor has to refuse it at run time.
  EXPECT_EQ(qv_geogcs_new("G", d, nullptr, wrong), nullptr);
  EXPECT_EQ(qv_geogcs_new("G", d, qv_geogcs_primem(nullptr), u), nullptr);
  // Still valid after two failed constructors, so the caller has to delete all three objects
  // itself; after a success that would free them twice.
  EXPECT_EQ(qv_datum_p(d), 1);
  EXPECT_EQ(qv_angunit_p(u), 1);
  qv_datum_del(d);
  qv_angunit_del(u);
  qv_linunit_del(wrong);
}

TEST(Geogcs, LongNameIsCut) {
  std::string long_name(100, 'G');
  qv_geogcs *g = wgs84(long_name.c_str());
  char name[QV_NAME_SIZE];
  // A name of 100 characters is cut to 79 without making the constructor fail.
  EXPECT_EQ(std::string(qv_geogcs_name(g, name)), std::string(79, 'G'));
  qv_geogcs_del(g);
}

TEST(Geogcs, Equality) {
  qv_geogcs *a = wgs84();
  qv_geogcs *b = wgs84("gcs wgs 1984");
  // b differs from a in name spelling, code and status together, and still has to be equal.
  qv_geogcs_code_set(b, 4326, 0, "EPSG", nullptr);
  qv_geogcs_status_set(b, QV_STATUS_CODE);
  qv_geogcs *grad = wgs84("GCS_WGS_1984", kPi / 200);
  qv_geogcs *other_datum =
      qv_geogcs_new("GCS_WGS_1984", wgs84_datum("D_Other"), qv_primem_new("Greenwich", 0),
                    qv_angunit_new("Degree", kPi / 180));
  // Keeps the name Greenwich and changes only the longitude, so the longitude alone must make the
  // two unequal.
  qv_geogcs *paris =
      qv_geogcs_new("GCS_WGS_1984", wgs84_datum(), qv_primem_new("Greenwich", 2.33722917),
                    qv_angunit_new("Degree", kPi / 180));
  EXPECT_EQ(qv_geogcs_eq(a, b), 1);
  EXPECT_EQ(qv_geogcs_eq(a, grad), 0);
  EXPECT_EQ(qv_geogcs_eq(a, other_datum), 0);
  EXPECT_EQ(qv_geogcs_eq(a, paris), 0);
  for (auto *g : {a, b, grad, other_datum, paris}) qv_geogcs_del(g);
}

TEST(Geogcs, CloneIsDeepWithMetadata) {
  qv_geogcs *a = wgs84();
  // West, south, east and north, then the longitude of the prime meridian and the unit factor, in
  // the order the METADATA clause writes them.
  qv_gcs_extent world{-180, -90, 180, 90, 0, kPi / 180};
  // The system takes over the new metadata, so the test never deletes it directly.
  qv_geogcs_metadata_set(a, qv_metadata_new("World", &world, 999, 1262));
  qv_geogcs_code_set(a, 4326, 0, "EPSG", "9.8");
  qv_geogcs_status_set(a, QV_STATUS_STRING);
  qv_geogcs *b = qv_geogcs_clone(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(qv_geogcs_eq(a, b), 1);
  EXPECT_NE(qv_geogcs_datum(a), qv_geogcs_datum(b));
  EXPECT_NE(qv_geogcs_metadata(b), nullptr);
  EXPECT_NE(qv_geogcs_metadata(b), qv_geogcs_metadata(a));
  EXPECT_EQ(qv_metadata_eq(qv_geogcs_metadata(a), qv_geogcs_metadata(b)), 1);
  EXPECT_EQ(qv_geogcs_code(b), 4326);
  EXPECT_EQ(qv_geogcs_status(b), QV_STATUS_STRING);
  qv_geogcs_metadata_set(b, nullptr);  // deletes the stored one
  EXPECT_EQ(qv_geogcs_metadata(b), nullptr);
  // Deleting the source first and the clone after it would fail under ASan if they shared a child.
  qv_geogcs_del(a);
  qv_geogcs_del(b);
}

// Changing the unit makes a different system, so the EPSG code is dropped (-1) and the status
// becomes new. With a NULL unit nothing changes, and the result is a plain clone that keeps 4326.
TEST(Geogcs, CloneAlterUnits) {
  qv_geogcs *a = wgs84();
  qv_geogcs_code_set(a, 4326, 0, "EPSG", nullptr);
  qv_geogcs_status_set(a, QV_STATUS_STRING);
  qv_angunit *grad = qv_angunit_new("Grad", kPi / 200);
  qv_geogcs *b = qv_geogcs_clone_alterunits(a, grad);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(qv_geogcs_unit(b), grad);  // a clone; the caller keeps its unit
  EXPECT_EQ(qv_angunit_factor(qv_geogcs_unit(b)), kPi / 200);
  EXPECT_EQ(qv_geogcs_code(b), -1);
  EXPECT_EQ(qv_geogcs_status(b), QV_STATUS_NEW);
  qv_geogcs *c = qv_geogcs_clone_alterunits(a, nullptr);
  EXPECT_EQ(qv_geogcs_code(c), 4326);
  EXPECT_EQ(qv_geogcs_eq(a, c), 1);
  EXPECT_EQ(qv_geogcs_clone_alterunits(nullptr, grad), nullptr);
  qv_angunit_del(grad);
  for (auto *g : {a, b, c}) qv_geogcs_del(g);
}

// Written exactly as the writer produces it, so one string serves both as input and as expected
// output.
const char *const kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Flags default to 0, which leaves out authorities and display names.
std::string text_of(qv_geogcs *g, int flags = 0, const char *auth = nullptr) {
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_geogcs_to_string_auth_len(g, auth, flags, sizeof buf, buf), 0);
  return buf;
}

TEST(GeogcsText, RoundTrip) {
  qv_geogcs *g = qv_geogcs_from_string(kWgs84);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(text_of(g), kWgs84);
  EXPECT_EQ(qv_geogcs_status(g), QV_STATUS_STRING);
  // The 15 digits in the text do not parse to the same double as pi / 180, so this exact match
  // shows that the reader replaces the value with the precise one.
  EXPECT_EQ(qv_angunit_factor(qv_geogcs_unit(g)), std::numbers::pi / 180);
  qv_geogcs *built = wgs84();
  EXPECT_EQ(qv_geogcs_eq(g, built), 1);
  // The datum was built from 1 / 298.257223563, and the writer must still give back 298.257223563
  // without rounding noise.
  EXPECT_EQ(text_of(built), kWgs84);
  qv_geogcs_del(g);
  qv_geogcs_del(built);
}

TEST(GeogcsText, AllChildrenInWriterOrder) {
  // The children come in an order the writer would not use, and TOWGS84 is a clause that the
  // reader skips: it causes no error and is absent from the output below.
  const char *text =
      "GEOGCS[\"GCS_WGS_1984\",AUTHORITY[\"EPSG\",4326],DISPNAME[\"WGS 84\"],"
      "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1262],"
      "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9122]],PRIMEM[\"Greenwich\",0.0],"
      "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,AUTHORITY[\"EPSG\",7030]]"
      ","
      "AUTHORITY[\"EPSG\",6326]],TOWGS84[0,0,0]]";
  qv_err err{};
  qv_geogcs *g = qv_geogcs_from_string_errext(text, &err);
  ASSERT_NE(g, nullptr) << err.message;
  EXPECT_EQ(qv_authority_authcode(qv_geogcs_authority(g)), 4326);
  EXPECT_NE(qv_geogcs_dispname(g), nullptr);
  EXPECT_EQ(qv_metadata_areacode(qv_geogcs_metadata(g)), 1262);
  EXPECT_EQ(
      text_of(g, QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_HERE),
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
      "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9122]],"
      "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1262],"
      "DISPNAME[\"WGS 84\"],AUTHORITY[\"EPSG\",4326]]");
  // The metadata is always written; authority and display name only on request.
  EXPECT_EQ(text_of(g),
            std::string(kWgs84).insert(std::strlen(kWgs84) - 1,
                                       ",METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,"
                                       "0.0174532925199433,999.0,1262]"));
  // The HERE flag covers the system's own authority only, so the spheroid's code 7030 must not
  // appear.
  EXPECT_EQ(text_of(g, QV_WKT_AUTHORITY_HERE).find("7030"), std::string::npos);
  // Comparing the full texts shows that the clone also copies authorities and display names of
  // nested children.
  qv_geogcs *c = qv_geogcs_clone(g);
  EXPECT_EQ(text_of(c, QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL),
            text_of(g, QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL));
  qv_geogcs_del(g);
  qv_geogcs_del(c);
}

TEST(GeogcsText, ReaderErrors) {
  const std::string datum = "DATUM[\"D\",SPHEROID[\"S\",6378137,298.257223563]]";
  const std::string primem = "PRIMEM[\"G\",0]", unit = "UNIT[\"Degree\",0.0174532925199433]";
  const std::string metadata = "METADATA[\"m\",-180,-90,180,90,0,0.0174532925199433,999,1]";
  // The first four rows repeat a child (datum, prime meridian, unit, metadata), and the next three
  // leave out the datum, prime meridian or unit. Then come a unit with factor 0, a blank text and
  // a text of another kind. Repeated and missing children have separate codes.
  struct Case {
    std::string text;
    int code;
  } cases[] = {
      {"GEOGCS[\"G\"," + datum + "," + datum + "," + primem + "," + unit + "]", 405},
      {"GEOGCS[\"G\"," + datum + "," + primem + "," + primem + "," + unit + "]", 412},
      {"GEOGCS[\"G\"," + datum + "," + primem + "," + unit + "," + unit + "]", 401},
      {"GEOGCS[\"G\"," + datum + "," + primem + "," + unit + "," + metadata + "," + metadata + "]",
       472},
      {"GEOGCS[\"G\"," + primem + "," + unit + "]", 431},
      {"GEOGCS[\"G\"," + datum + "," + unit + "]", 440},
      {"GEOGCS[\"G\"," + datum + "," + primem + "]", 427},
      {"GEOGCS[\"G\"," + datum + "," + primem + ",UNIT[\"Degree\",0]]", 422},
      {"   ", 456},
      {"PROJCS[\"P\"]", 466},
  };
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_geogcs_from_string_errext(c.text.c_str(), &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_EQ(err.severity, QV_SEV_ERROR);
  }
  qv_err err{};
  qv_geogcs_from_string_errext("PROJCS[\"P\"]", &err);
  // The message names the kind that was asked for, in lower case, not the one found in the text.
  EXPECT_STREQ(err.message, "Object type keyword not found in WKT string: geogcs");
}

TEST(GeogcsText, TolerantForms) {
  // Text before the keyword, round brackets, blanks and a missing last bracket.
  const char *forms[] = {
      "4326: "
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,298.257223563]],"
      "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]",
      "GEOGCS (\"GCS_WGS_1984\", DATUM (\"D_WGS_1984\", SPHEROID (\"WGS_1984\", 6378137, "
      "298.257223563)),"
      " PRIMEM (\"Greenwich\", 0), UNIT (\"Degree\", 0.0174532925199433))",
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,298.257223563]],"
      "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433",
  };
  for (const char *text : forms) {
    qv_geogcs *g = qv_geogcs_from_string(text);
    ASSERT_NE(g, nullptr) << text;
    // Each form is written back in the standard spelling, so 6378137 becomes 6378137.0 and round
    // brackets become square ones.
    EXPECT_EQ(text_of(g), kWgs84) << text;
    qv_geogcs_del(g);
  }
  qv_err err{};
  // Only the record matters here, so the system is deleted at once. The text breaks off inside
  // UNIT, which leaves that clause and GEOGCS open, hence the count of 2; this is a warning and
  // the system is still returned.
  qv_geogcs_del(qv_geogcs_from_string_errext(forms[2], &err));
  EXPECT_EQ(err.severity, QV_SEV_WARNING);
  EXPECT_EQ(err.code, 464);
  EXPECT_STREQ(err.message, "Missing closing ] character(s) in WKT string: 2");
}

TEST(GeogcsText, SpecialCaseNames) {
  // Ends after the datum's comma, so each case can add its own prime meridian and unit.
  const std::string carthage =
      "GEOGCS[\"GCS_Carthage\",DATUM[\"D_Carthage\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293."
      "4660212936269]],";
  // The Grad suffix needs both the grad unit and the Greenwich meridian: degrees or Paris leave
  // GCS_Carthage as it is. For Hong Kong the datum's name, ending in _67, brings about the change.
  struct Case {
    std::string text;
    const char *name;
  } cases[] = {
      {carthage + "PRIMEM[\"Greenwich\",0],UNIT[\"Grad\",0.01570796326794897]]",
       "GCS_Carthage_Grad"},
      {carthage + "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]", "GCS_Carthage"},
      {carthage + "PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]",
       "GCS_Carthage"},
      {"GEOGCS[\"GCS_Voirol_1879\",DATUM[\"D_Voirol_1879\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
       "293.4660212936269]],"
       "PRIMEM[\"Greenwich\",0],UNIT[\"Grad\",0.01570796326794897]]",
       "GCS_Voirol_1879_Grad"},
      {"GEOGCS[\"GCS_Hong_Kong_1963\",DATUM[\"D_Hong_Kong_1963_67\",SPHEROID[\"International_"
       "1924\",6378388,297]],"
       "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]",
       "GCS_Hong_Kong_1963_67"},
  };
  for (const Case &c : cases) {
    qv_geogcs *g = qv_geogcs_from_string(c.text.c_str());
    char name[QV_NAME_SIZE];
    EXPECT_STREQ(qv_geogcs_name(g, name), c.name) << c.text;
    qv_geogcs_del(g);
  }
  // Only a system read on its own is renamed.
  qv_objstring_tokens tokens;
  ASSERT_EQ(qv_objstring_to_tokens(&tokens, cases[0].text.c_str(), "geogcs"), 0);
  // Reads the same clause through the token reader, which leaves out the renaming step.
  qv_geogcs *g = qv_geogcs_from_tokens(&tokens, nullptr, 0, nullptr, nullptr);
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_geogcs_name(g, name), "GCS_Carthage");
  qv_geogcs_del(g);
}

TEST(GeogcsText, LongNameWarning) {
  std::string name(100, 'N');
  // GEOGCS[ takes 7 characters and the quoted name 14, so position 21 is the comma before DATUM,
  // and the rest of the text is joined to the long name.
  std::string text = std::string("GEOGCS[\"") + name + "\"" + std::string(kWgs84).substr(21);
  qv_err err{};
  qv_geogcs *g = qv_geogcs_from_string_errext(text.c_str(), &err);
  ASSERT_NE(g, nullptr);
  char out[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_geogcs_name(g, out)), std::string(79, 'N'));
  EXPECT_EQ(err.severity, QV_SEV_WARNING);
  EXPECT_EQ(err.code, 354);
  // For this warning the function field holds the full name as read, all 100 characters, and not
  // the name of a function.
  EXPECT_EQ(std::string(err.function), name);
  qv_geogcs_del(g);

  qv_datum *d = wgs84_datum();
  // The record still holds the warning from above, so the checks below also show that a new error
  // replaces it. Prime meridian and unit are both NULL.
  EXPECT_EQ(qv_geogcs_new_errext("G", d, nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 329);  // the first invalid child only
  EXPECT_STREQ(err.function, "qv_geogcs_new_errext");
  EXPECT_STREQ(err.message, "Null or invalid prime meridian object argument");
  qv_datum_del(d);
}

// The size must include the closing NUL. The text has 145 characters, so a size of 145 fails,
// returns 145 and leaves an empty string, while 146 is enough. A NULL buffer or object gives -1.
TEST(GeogcsText, BufferLengthRule) {
  qv_geogcs *g = qv_geogcs_from_string(kWgs84);
  const int n = static_cast<int>(std::strlen(kWgs84));
  std::string buf(n + 1, 'x');
  EXPECT_EQ(qv_geogcs_to_string_len(g, 0, n, buf.data()), n);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(qv_geogcs_to_string_len(g, 0, n + 1, buf.data()), 0);
  EXPECT_STREQ(buf.c_str(), kWgs84);
  EXPECT_EQ(qv_geogcs_to_string_len(g, 0, 10, nullptr), -1);
  EXPECT_EQ(qv_geogcs_to_string_len(nullptr, 0, 10, buf.data()), -1);
  qv_geogcs_del(g);
}

TEST(GeogcsText, FamilyMembers) {
  qv_geogcs *a = qv_geogcs_from_string(kWgs84);
  qv_geogcs *b = wgs84("gcs wgs-1984");
  qv_geogcs_code_set(a, 4326, 0, "EPSG", nullptr);
  qv_authority *auth = qv_geogcs_authority(a);
  ASSERT_NE(auth, nullptr);
  // Asking again returns the same pointer, so the authority is kept by the system and must not be
  // deleted by the caller.
  EXPECT_EQ(qv_geogcs_authority(a), auth);
  char version[QV_VERSION_SIZE];
  // The code was set with a NULL version, which is filled in with the EPSG default.
  EXPECT_STREQ(qv_authority_version(auth, version), QV_EPSG_DEFAULT_VERSION);
  qv_geogcs_uname_set(b, reinterpret_cast<const qv_char16 *>(u"WGS 84"));
  EXPECT_EQ(qv_geogcs_eq(a, b), 1);  // code, status and display name do not count
  qv_char16 u[QV_NAME_SIZE];
  // No display name was set on a, so the wide name falls back to the ordinary one.
  qv_geogcs_uname(a, u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(u)), u"GCS_WGS_1984");
  qv_geogcs_uname_set(b, reinterpret_cast<const qv_char16 *>(u""));
  EXPECT_EQ(qv_geogcs_dispname(b), nullptr);
  // Code 0 gives the system no authority at all, rather than one that holds a zero.
  qv_geogcs_code_set(b, 0, 0, "EPSG", nullptr);
  EXPECT_EQ(qv_geogcs_authority(b), nullptr);

  qv_geogcs *c = qv_geogcs_clone(a);
  EXPECT_EQ(qv_geogcs_status(c), QV_STATUS_STRING);
  EXPECT_EQ(qv_geogcs_code(c), 4326);
  qv_angunit *grad = qv_angunit_new("Grad", std::numbers::pi / 200);
  qv_geogcs *d = qv_geogcs_clone_alterunits(a, grad);
  EXPECT_EQ(qv_geogcs_code(d), -1);
  EXPECT_EQ(qv_geogcs_status(d), QV_STATUS_NEW);
  // The altered clone loses the authority object along with the code, while the plain clone above
  // keeps 4326.
  EXPECT_EQ(qv_geogcs_authority(d), nullptr);
  qv_angunit_del(grad);
  for (auto *g : {a, b, c, d}) qv_geogcs_del(g);
}

}  // namespace
