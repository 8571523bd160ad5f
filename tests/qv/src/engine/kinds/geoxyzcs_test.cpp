// Geocentric coordinate systems: construction checks, the clause with its
// child order, duplicates and missing children, equality.
#include <gtest/gtest.h>

#include <string>

#include "qv_authority.h"
#include "qv_err.h"
#include "qv_geoxyzcs.h"

namespace {

// Frees through the library's own delete function, so an ASSERT that leaves a test early does not
// leak the object.
struct Deleter {
  void operator()(qv_geoxyzcs *x) const { qv_geoxyzcs_del(x); }
};
using XyzPtr = std::unique_ptr<qv_geoxyzcs, Deleter>;

// Spelled as the writer prints it, since the tests below compare whole clauses built from these
// strings.
const std::string kGeogcs =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const std::string kMeter = "UNIT[\"Meter\",1.0]";
const std::string kFoot = "UNIT[\"Foot\",0.3048]";

// A failed write is recorded as a test failure but does not stop the test; the caller then
// compares whatever the buffer holds.
std::string text_of(qv_geoxyzcs *x, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_geoxyzcs_to_string_len(x, flags, sizeof buf, buf), 0);
  return buf;
}

// The input puts the unit before the GEOGCS and has a TOWGS84 clause in between. The output comes
// in the fixed order GEOGCS, unit, authority, and the TOWGS84 is gone.
TEST(Geoxyzcs, ReadsAndWritesInItsOwnOrder) {
  const std::string in = "GEOXYZCS[\"ECEF\"," + kMeter + ",TOWGS84[1,2,3]," + kGeogcs + ",AUTHORITY[\"EPSG\",4978]]";
  qv_err err{};
  XyzPtr x(qv_geoxyzcs_from_string_errext(in.c_str(), &err));
  ASSERT_TRUE(x) << err.message;
  EXPECT_EQ(qv_geoxyzcs_status(x.get()), QV_STATUS_STRING);
  EXPECT_EQ(qv_geoxyzcs_code(x.get()), -1);  // the authority child is an object of its own
  EXPECT_EQ(text_of(x.get(), QV_WKT_AUTHORITY_HERE),
            "GEOXYZCS[\"ECEF\"," + kGeogcs + "," + kMeter + ",AUTHORITY[\"EPSG\",4978]]");
  EXPECT_NE(qv_geoxyzcs_geogcs(x.get()), nullptr);
  EXPECT_DOUBLE_EQ(qv_linunit_factor(qv_geoxyzcs_unit(x.get())), 1.0);
}

TEST(Geoxyzcs, ClauseErrors) {
  // Holds a GEOGCS of its own, so the first case also shows that a system nested inside a skipped
  // clause does not count as the missing child: the result is 433.
  const std::string projcs = "PROJCS[\"P\"," + kGeogcs + ",PROJECTION[\"Mercator\"]," + kMeter + "]";
  // A missing GEOGCS gives 433 and a missing unit 438, while a repeated one gives 406 and 409.
  // UNIT and LINUNIT count as the same child, so one of each is a duplicate as well. The optional
  // DISPNAME and METADATA may also appear just once, with 470 and 472 for a second.
  struct Case {
    std::string text;
    int code;
  } cases[] = {
      {"GEOXYZCS[\"x\"," + projcs + "," + kMeter + "]", 433},  // the PROJCS is skipped
      {"GEOXYZCS[\"x\"," + kGeogcs + "," + kMeter + "," + kFoot + "]", 409},
      {"GEOXYZCS[\"x\"," + kGeogcs + ",LINUNIT[\"Meter\",1.0]," + kFoot + "]", 409},
      {"GEOXYZCS[\"x\"," + kGeogcs + "," + kGeogcs + "," + kMeter + "]", 406},
      {"GEOXYZCS[\"x\"," + kGeogcs + "]", 438},
      {"GEOXYZCS[\"x\"," + kGeogcs + "," + kMeter + ",DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470},
      {"GEOXYZCS[\"x\"," + kGeogcs + "," + kMeter + ",METADATA[\"a\",1,2,3,4,5,6,7,\"x\",\"y\"],METADATA[\"a\",1,2,3,4,5,6,7,\"x\",\"y\"]]", 472},
      {"GEOGCS[\"x\"]", 466},
      {"", 456},
  };
  // The record is fresh for each case, so a code cannot be left over from the one before.
  for (const auto &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_geoxyzcs_from_string_errext(c.text.c_str(), &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text << ": " << err.message;
    EXPECT_EQ(qv_geoxyzcs_from_string(c.text.c_str()), nullptr) << c.text;  // without a record too
  }
}

TEST(Geoxyzcs, ConstructorChecksAdoptNothingOnFailure) {
  qv_geogcs *gcs = qv_geogcs_from_string(kGeogcs.c_str());
  qv_linunit *m = qv_linunit_new("Meter", 1.0);
  qv_angunit *deg = qv_angunit_new("Degree", 0.0174532925199433);
  ASSERT_TRUE(gcs && m && deg);
  qv_err err{};
  EXPECT_EQ(qv_geoxyzcs_new_errext("x", nullptr, m, &err), nullptr);
  EXPECT_EQ(err.code, 331);
  EXPECT_EQ(qv_geoxyzcs_new_errext("x", gcs, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 323);
  EXPECT_STREQ(err.function, "qv_geoxyzcs_new_errext");
  // A unit in the place of the system gives the same 331 as null, so the check covers the kind of
  // object and not just its presence.
  EXPECT_EQ(qv_geoxyzcs_new_errext("x", reinterpret_cast<qv_geogcs *>(m), m, &err), nullptr);
  EXPECT_EQ(err.code, 331);
  // Children still the caller's: using them again works.
  XyzPtr x(qv_geoxyzcs_new("x", gcs, m));
  // From here on x owns gcs and m, and they must not be deleted separately; the angular unit was
  // not handed over and is.
  ASSERT_TRUE(x);
  EXPECT_EQ(qv_geoxyzcs_dbid(x.get()), 0);
  EXPECT_EQ(qv_geoxyzcs_code(x.get()), -1);
  EXPECT_EQ(qv_geoxyzcs_status(x.get()), QV_STATUS_NEW);
  qv_angunit_del(deg);

  std::string long_name(100, 'n');
  // Clones are needed because gcs and m already belong to x; passing them again would give them
  // two owners.
  XyzPtr y(qv_geoxyzcs_new_errext(long_name.c_str(), qv_geogcs_clone(gcs), qv_linunit_clone(m), &err));
  ASSERT_TRUE(y);
  // The code is a notice here, not a refusal: the object is built although err is filled. The name
  // of 100 characters is cut to its first 79, so callers must test the returned pointer and not
  // the code.
  EXPECT_EQ(err.code, 354);
  char name[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_geoxyzcs_name(y.get(), name)), long_name.substr(0, 79));
}

TEST(Geoxyzcs, EqualityCloneAndDisplayName) {
  const std::string m = "GEOXYZCS[\"ECEF\"," + kGeogcs + "," + kMeter + ",DISPNAME[\"Erdzentriert\"]]";
  const std::string f = "GEOXYZCS[\"ECEF\"," + kGeogcs + "," + kFoot + "]";
  XyzPtr a(qv_geoxyzcs_from_string(m.c_str()));
  XyzPtr b(qv_geoxyzcs_from_string(f.c_str()));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(qv_geoxyzcs_eq(a.get(), b.get()), 0);  // metre and foot
  XyzPtr c(qv_geoxyzcs_clone(a.get()));
  ASSERT_TRUE(c);
  EXPECT_EQ(qv_geoxyzcs_eq(a.get(), c.get()), 1);
  // The clone carries the display name along, and with the flag set the text matches the input
  // exactly.
  EXPECT_EQ(text_of(c.get(), QV_WKT_DISPNAME_HERE), m);
  ASSERT_NE(qv_geoxyzcs_dispname(a.get()), nullptr);
  qv_dispname *d = qv_dispname_new("Geozentrisch");
  // The object takes d over, as the getter returning the same pointer shows, so the test does not
  // delete it.
  EXPECT_EQ(qv_geoxyzcs_dispname_set(a.get(), d), a.get());
  EXPECT_EQ(qv_geoxyzcs_dispname(a.get()), d);
  // Passes the unit of b under a false type. Had the call accepted it, d would have ended up with
  // a second owner.
  qv_geoxyzcs_dispname_set(reinterpret_cast<qv_geoxyzcs *>(qv_geoxyzcs_unit(b.get())), d);  // another kind: nothing
  EXPECT_EQ(qv_geoxyzcs_dispname(a.get()), d);
  // By now a shows Geozentrisch and c still Erdzentriert, yet they compare equal.
  EXPECT_EQ(qv_geoxyzcs_eq(a.get(), c.get()), 1);  // display names are not compared
}

}  // namespace
