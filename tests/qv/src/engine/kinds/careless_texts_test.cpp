// Texts a careless or hostile caller reads and writes: numbers that are not
// finite, a code set after the authority was made, both display-name flags
// and the length answered for the multi-line layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kinds_test_support.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_generic.h"
#include "qv_parameter.h"
#include "qv_units.h"

namespace {

struct ObjectDeleter {
  void operator()(void *o) const { qv_object_del(o); }
};
using ObjectPtr = std::unique_ptr<void, ObjectDeleter>;

std::string written(void *object, int flags) {
  char buffer[QV_WKT_DEFAULT_SIZE * 2];
  int r = qv_object_to_string_len(object, flags, sizeof buffer, buffer);
  return r == 0 ? std::string(buffer) : "<" + std::to_string(r) + ">";
}

int count_of(const std::string &text, const char *what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// `text` with the first `from` replaced by `to`.
std::string with(std::string text, const std::string &from, const std::string &to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

#define SPHEROID_WGS84 "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"

// A number that does not read as a finite double is a bad value for its
// clause; its finite twin reads, writes and reads back equal.
TEST(CarelessTexts, NonFiniteNumbersAreBadValues) {
  using namespace qv::msg;
  const std::string utm = kUtm31;
  struct Case {
    std::string good;
    const char *value;  // in good
    const char *bad;    // what replaces it
    int code;
  };
  const Case cases[] = {
      {SPHEROID_WGS84, "6378137.0", "1e400", kMissingAxis},
      {SPHEROID_WGS84, "6378137.0", "INF", kMissingAxis},
      {SPHEROID_WGS84, "298.257223563", "Infinity", kMissingFlattening},
      {SPHEROID_WGS84, "298.257223563", "nan", kMissingFlattening},
      {"PRIMEM[\"Paris\",2.337229166666667]", "2.337229166666667", "-1e400", kMissingLongitude},
      {"UNIT[\"Degree\",0.0174532925199433]", "0.0174532925199433", "1e400", kMissingUnitFactor},
      {"LINUNIT[\"Meter\",1.0]", "1.0", "-inf", kMissingUnitFactor},
      {"PARAMETER[\"False_Easting\",500000.0]", "500000.0", "1e400", kMissingParameterValue},
      {utm, "500000.0", "1e400", kMissingParameterValue},
      {utm, "0.9996", "NaN", kMissingParameterValue},
      {"ARRAY[\"c\",2,0.5,-3]", "-3", "-INFINITY", kArrayCountMismatch},
      {"METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1262]", "90.0,",
       "1e999,", kInvalidObjectLevel},
      {"METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,999.0,1262]", "999.0", "nan",
       kInvalidObjectLevel},
  };
  for (const Case &c : cases) {
    const std::string bad = with(c.good, c.value, c.bad);
    SCOPED_TRACE(bad);
    qv_err err{};
    ObjectPtr refused(qv_object_from_string_errext(bad.c_str(), &err));
    EXPECT_FALSE(refused);
    EXPECT_EQ(err.code, c.code);
    ObjectPtr first(qv_object_from_string(c.good.c_str()));
    ASSERT_TRUE(first);
    ObjectPtr again(qv_object_from_string(written(first.get(), 0).c_str()));
    EXPECT_EQ(qv_object_eq(first.get(), again.get()), 1);
  }
  // An underflow is a finite number (0 or a denormal) and stays allowed.
  ObjectPtr tiny(qv_object_from_string("PRIMEM[\"Greenwich\",1e-400]"));
  ObjectPtr zero(qv_object_from_string("PRIMEM[\"Greenwich\",0.0]"));
  ASSERT_TRUE(tiny && zero);
  EXPECT_EQ(qv_object_eq(tiny.get(), zero.get()), 1);
  EXPECT_EQ(written(tiny.get(), 0), written(zero.get(), 0));
}

// The double rule: a value that is not finite equals only itself, NaN
// nothing; huge values of opposite sign do not overflow into equality.
TEST(CarelessTexts, DoubleRuleOfValuesThatAreNotFinite) {
  struct Case {
    double a, b;
    int equal;
  };
  const Case cases[] = {
      {INFINITY, 500000.0, 0}, {500000.0, -INFINITY, 0}, {INFINITY, INFINITY, 1}, {INFINITY, -INFINITY, 0},
      {NAN, NAN, 0},           {NAN, 0.0, 0},            {1e308, -1e308, 0},      {1e308, 1.7e308, 0},
      {1.7e308, 1.7e308, 1},   {500000.0, 500000.0 * (1 + 0x1p-50), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    ObjectPtr a(qv_parameter_new("False_Easting", c.a));
    ObjectPtr b(qv_parameter_new("False_Easting", c.b));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(qv_object_eq(a.get(), b.get()), c.equal);
  }
  // A factor that is not finite snaps to no table row.
  EXPECT_EQ(qv_linunit_validate(INFINITY, nullptr), INFINITY);
  EXPECT_EQ(qv_angunit_validate(-INFINITY, nullptr), -INFINITY);
  EXPECT_TRUE(std::isnan(qv_linunit_validate(NAN, "Meter")));
  EXPECT_EQ(qv_linunit_validate(0.3048, nullptr), 0.3048);
}

// Setting the code drops the authority made from the old one: the header,
// the authority and the text agree.
TEST(CarelessTexts, CodeSetReplacesTheStoredAuthority) {
  const std::string gcs_4326 = std::string(HX_GCS_WGS84).insert(std::strlen(HX_GCS_WGS84) - 1,
                                                                ",AUTHORITY[\"EPSG\",4326]");
  struct Case {
    std::string text;
    bool generic;  // set through qv_object_code_set, else the kind's own call
  };
  const Case cases[] = {
      {HX_GCS_WGS84, true},   {HX_GCS_WGS84, false},
      {gcs_4326, true},       {gcs_4326, false},  // an authority read from the text
      {kUtm31, true},         {"UNIT[\"Degree\",0.0174532925199433]", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text + (c.generic ? " (generic)" : ""));
    ObjectPtr object(qv_object_from_string(c.text.c_str()));
    ASSERT_TRUE(object);
    auto set = [&](int code) {
      if (c.generic)
        qv_object_code_set(object.get(), code, 0, "EPSG", nullptr);
      else
        qv_geogcs_code_set(static_cast<qv_geogcs *>(object.get()), code, 0, "EPSG", nullptr);
    };
    set(4326);
    ASSERT_EQ(qv_authority_authcode(qv_object_authority(object.get())), 4326);
    set(4269);
    EXPECT_EQ(qv_object_code(object.get()), 4269);
    EXPECT_EQ(qv_authority_authcode(qv_object_authority(object.get())), 4269);
    const std::string text = written(object.get(), QV_WKT_AUTHORITY_HERE);
    EXPECT_EQ(count_of(text, "AUTHORITY[\"EPSG\",4269]"), 1) << text;
    EXPECT_EQ(count_of(text, "4326"), 0) << text;
    ObjectPtr again(qv_object_from_string(text.c_str()));
    EXPECT_EQ(qv_authority_authcode(qv_object_authority(again.get())), 4269);
    EXPECT_EQ(qv_object_eq(object.get(), again.get()), 1);
    // No code: no authority and no clause.
    set(-1);
    EXPECT_EQ(qv_object_authority(object.get()), nullptr);
    EXPECT_EQ(count_of(written(object.get(), QV_WKT_AUTHORITY_HERE), "AUTHORITY"), 0);
  }
}

// DISPNAME clauses: 0x10 at the top only, 0x20 at every level, both bits
// none, as the authority bits already are.
TEST(CarelessTexts, DispnameFlagsBothBitsWriteNone) {
  const std::string text =
      "PROJCS[\"p\",GEOGCS[\"g\",DATUM[\"d\"," SPHEROID_WGS84 ",DISPNAME[\"Datum\"]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],DISPNAME[\"Geo\"],AUTHORITY[\"EPSG\",4326]],"
      "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
      "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],"
      "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
      "UNIT[\"Meter\",1.0,DISPNAME[\"md\"]],DISPNAME[\"Projiziert\"],AUTHORITY[\"EPSG\",32631]]";
  ObjectPtr object(qv_object_from_string(text.c_str()));
  ASSERT_TRUE(object);
  struct Case {
    int flags;
    int dispnames, authorities;
  };
  const Case cases[] = {
      {0x00, 0, 0}, {0x10, 1, 0}, {0x20, 4, 0}, {0x30, 0, 0},
      {0x01, 0, 1}, {0x02, 0, 8}, {0x03, 0, 0}, {0x33, 0, 0}, {0x22, 4, 8},  // registry items carry theirs
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string out = written(object.get(), c.flags);
    EXPECT_EQ(count_of(out, "DISPNAME["), c.dispnames) << out;
    EXPECT_EQ(count_of(out, "AUTHORITY["), c.authorities) << out;
    ObjectPtr again(qv_object_from_string(out.c_str()));
    EXPECT_EQ(qv_object_eq(object.get(), again.get()), 1) << out;
    EXPECT_EQ(written(again.get(), c.flags), out);
  }
}

// With the multi-line layout, a buffer too small is answered with the
// length of the laid-out text, so a buffer sized from it takes the text.
TEST(CarelessTexts, ExpandedLengthIsTheLengthWritten) {
  const std::string compound = std::string(kUtm31) + "," + kVertcsNavd88;
  const std::string named = "COMPD_CS[\"c\"," + compound + "]";
  const char *texts[] = {HX_GCS_WGS84, kUtm31, kVertcsNavd88, compound.c_str(), named.c_str()};
  for (const char *t : texts) {
    ObjectPtr object(qv_object_from_string(t));
    ASSERT_TRUE(object) << t;
    for (int flags : {QV_WKT_EXPAND_BLANKS, QV_WKT_EXPAND_TABS, QV_WKT_EXPAND_BLANKS | QV_WKT_AUTHORITY_ALL}) {
      SCOPED_TRACE(std::string(t) + " flags " + std::to_string(flags));
      char small[16];
      const int answered = qv_object_to_string_len(object.get(), flags, sizeof small, small);
      EXPECT_EQ(small[0], 0);
      ASSERT_GT(answered, 0);
      std::string buffer(static_cast<size_t>(answered) + 1, 'x');
      ASSERT_EQ(qv_object_to_string_len(object.get(), flags, answered + 1, buffer.data()), 0);
      const std::string laid_out = buffer.c_str();
      EXPECT_EQ(static_cast<int>(laid_out.size()), answered);
      EXPECT_GT(count_of(laid_out, "\n"), 0);
      // One character less is too small again, with the same answer.
      EXPECT_EQ(qv_object_to_string_len(object.get(), flags, answered, buffer.data()), answered);
      // The laid-out text reads back as the compact one does.
      ObjectPtr again(qv_object_from_string(laid_out.c_str()));
      EXPECT_EQ(qv_object_eq(object.get(), again.get()), 1) << laid_out;
    }
  }
  // The compound with one part: its own writer needs one more for the form.
  hvcoordsys_ptr vertical(qv_hvcoordsys_new(nullptr, qv_vertcs_from_string(kVertcsNavd88)));
  ASSERT_TRUE(vertical);
  char small[16];
  const int answered = qv_hvcoordsys_to_string_len(vertical.get(), QV_WKT_EXPAND_BLANKS, sizeof small, small);
  std::string buffer(static_cast<size_t>(answered) + 1, 'x');
  EXPECT_EQ(qv_hvcoordsys_to_string_len(vertical.get(), QV_WKT_EXPAND_BLANKS, answered + 1, buffer.data()), 0);
  EXPECT_GT(count_of(buffer.c_str(), "\n"), 0);
}

}  // namespace
