// Spheroid constructor, accessors and the quarter-meridian equality.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qv_err.h"
#include "qv_spheroid.h"

namespace {

// Tests spheroids built from numbers and from text: argument ranges, defaults for null, the
// tolerance of equality, independence of clones and the written form. The constructor takes the
// flattening f while the text carries its inverse, so this constant is the reciprocal of the
// figure in the texts, and an inverse of 0 in a text means a sphere. Both routes refuse bad values
// but report them differently, with code 303 for a flattening argument and 421 for an inverse
// flattening in text.
constexpr double kWgs84F = 1 / 298.257223563;

TEST(Spheroid, AccessorsAndDefaults) {
  qv_spheroid *s = qv_spheroid_new("WGS_1984", 6378137.0, kWgs84F);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(qv_spheroid_axis(s), 6378137.0);
  EXPECT_EQ(qv_spheroid_flattening(s), kWgs84F);
  // e^2 is f * (2 - f): 0.0033528107 * 1.9966471893 is about 0.00669438. Derived values get a
  // tolerance, while the stored axis and flattening must come back exactly.
  EXPECT_DOUBLE_EQ(qv_spheroid_esquared(s), 0.0066943799901413165);     // GRS 80 / WGS 84 e^2
  // b is a * (1 - f): 6378137 less about 21384.686 gives 6356752.314.
  EXPECT_NEAR(qv_spheroid_semiminor_axis(s), 6356752.314245179, 1e-8);  // published b of WGS 84
  EXPECT_EQ(qv_spheroid_type(s), QV_TYPE_SPHEROID);
  qv_spheroid_del(s);
  // A null spheroid answers as a sphere of radius 1, so the four defaults agree with one another.
  EXPECT_EQ(qv_spheroid_axis(nullptr), 1.0);
  EXPECT_EQ(qv_spheroid_flattening(nullptr), 0.0);
  EXPECT_EQ(qv_spheroid_esquared(nullptr), 0.0);
  EXPECT_EQ(qv_spheroid_semiminor_axis(nullptr), 1.0);
}

TEST(Spheroid, RefusedArguments) {
  // The NaN rows matter because NaN compares false with every number: a test such as axis <= 0 on
  // its own would let it through.
  struct Case {
    double axis, f;
  } refused[] = {{0, 0.003},
                 {-1, 0.003},
                 {NAN, 0.003},
                 {6378137, -0.1},
                 {6378137, 1.5},
                 // f = 1 would give e^2 = 1 and a semi-minor axis of 0.
                 {6378137, 1.0},
                 // Equal to 1 under the library's equality: written as "1.0".
                 {6378137, 1 - 0x1p-51},
                 {6378137, NAN}};
  for (const Case &c : refused)
    EXPECT_EQ(qv_spheroid_new("X", c.axis, c.f), nullptr) << c.axis << " " << c.f;
  // Zero is the accepted lower end of the flattening range, and it makes the semi-minor axis
  // exactly equal to the axis.
  qv_spheroid *sphere = qv_spheroid_new("Sphere", 6371000, 0);
  EXPECT_NE(sphere, nullptr);
  EXPECT_EQ(qv_spheroid_semiminor_axis(sphere), 6371000.0);
  qv_spheroid_del(sphere);
}

TEST(Spheroid, EqualityByQuarterMeridian) {
  // Names match regardless of case and of underscore against space, but "GRS_1980" with identical
  // numbers is unequal. A small change df in flattening moves the quarter meridian by about a * pi
  // / 4 * df, that is 5.0e6 * 1e-13 = 5e-7 m, so the tolerance lies between 5e-7 and 5e-6 m. One
  // millimetre on the axis moves it by about 1.6 mm, far outside.
  struct Case {
    const char *name2;
    double axis2, f2;
    int equal;
  } cases[] = {
      {"WGS_1984", 6378137, kWgs84F, 1},         {"wgs 1984", 6378137, kWgs84F, 1},
      {"WGS_1984", 6378137, kWgs84F + 1e-13, 1},  // quarter meridians ~5e-7 m apart
      {"WGS_1984", 6378137, kWgs84F + 1e-12, 0},  // ~5e-6 m apart
      {"WGS_1984", 6378137.001, kWgs84F, 0},     {"GRS_1980", 6378137, kWgs84F, 0},
  };
  qv_spheroid *a = qv_spheroid_new("WGS_1984", 6378137, kWgs84F);
  for (const Case &c : cases) {
    qv_spheroid *b = qv_spheroid_new(c.name2, c.axis2, c.f2);
    EXPECT_EQ(qv_spheroid_eq(a, b), c.equal) << c.name2 << " " << c.f2;
    EXPECT_EQ(qv_spheroid_eq(b, a), c.equal);
    qv_spheroid_del(b);
  }
  EXPECT_EQ(qv_spheroid_eq(a, nullptr), 0);
  qv_spheroid_del(a);
}

TEST(Spheroid, CloneKeepsIdentity) {
  qv_spheroid *a = qv_spheroid_new("Clarke_1866", 6378206.4, 1 / 294.9786982);
  qv_spheroid_code_set(a, 7008, 1, "EPSG", nullptr);
  qv_spheroid_status_set(a, QV_STATUS_CODE);
  qv_spheroid *b = qv_spheroid_clone(a);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(qv_spheroid_eq(a, b), 1);
  EXPECT_EQ(qv_spheroid_code(b), 7008);
  EXPECT_EQ(qv_spheroid_dbid(b), 1);
  EXPECT_EQ(qv_spheroid_status(b), QV_STATUS_CODE);
  qv_spheroid_del(a);
  // Read after a is deleted, so a clone that still relied on the original's memory could be caught
  // here.
  EXPECT_EQ(qv_spheroid_axis(b), 6378206.4);
  qv_spheroid_del(b);
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void.
std::string text_of(qv_spheroid *s, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_spheroid_to_string_len(s, flags, sizeof buf, buf), 0);
  return buf;
}

TEST(SpheroidText, ReadAndWrite) {
  // ELLIPSOID is read as another word for SPHEROID and written back as SPHEROID. An inverse of
  // 1000000000000 is already read as a flattening of 0, while 1e15 is kept as 1e-15 and becomes
  // 0.0 only on writing, since 2^-48 is about 3.6e-15.
  struct Case {
    const char *text;
    double flattening;
    const char *written;
  } cases[] = {
      {"SPHEROID[\"WGS_1984\",6378137,298.257223563]", kWgs84F,
       "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"},
      {"ELLIPSOID[\"WGS_1984\",6378137,298.257223563]", kWgs84F,
       "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"},
      {"SPHEROID[\"Sphere\",6371000,0]", 0.0, "SPHEROID[\"Sphere\",6371000.0,0.0]"},
      {"SPHEROID[\"Sphere\",6371000,1000000000000]", 0.0, "SPHEROID[\"Sphere\",6371000.0,0.0]"},
      {"SPHEROID[\"Tiny\",6371000,1e15]", 1e-15,
       "SPHEROID[\"Tiny\",6371000.0,0.0]"},  // f <= 2^-48 writes as a sphere
  };
  for (const Case &c : cases) {
    qv_spheroid *s = qv_spheroid_from_string(c.text);
    ASSERT_NE(s, nullptr) << c.text;
    EXPECT_EQ(qv_spheroid_flattening(s), c.flattening) << c.text;
    EXPECT_EQ(qv_spheroid_status(s), QV_STATUS_STRING);
    EXPECT_EQ(text_of(s), c.written);
    qv_spheroid_del(s);
  }
}

TEST(SpheroidText, Refused) {
  // Too few tokens gives 459, but an AUTHORITY standing where the flattening belongs gives 452. An
  // inverse of 1.0000000000000044 is treated as equal to 1 and refused, and the message prints it
  // as 1.0.
  struct Case {
    const char *text;
    int code;
    const char *message;
  } cases[] = {
      {"SPHEROID[\"X\",6378137,0.5]", 421,
       "Flattening inverse in WKT string is not 0 and is < 1: 0.5"},
      // An inverse flattening of 1 would be f = 1: e^2 = 1 and no semi-minor axis.
      {"SPHEROID[\"X\",6378137,1]", 421,
       "Flattening inverse in WKT string is not 0 and is < 1: 1.0"},
      {"SPHEROID[\"X\",6378137,1.0000000000000044]", 421,
       "Flattening inverse in WKT string is not 0 and is < 1: 1.0"},
      {"SPHEROID[\"X\",6378137,-300]", 421,
       "Flattening inverse in WKT string is not 0 and is < 1: -300.0"},
      {"SPHEROID[\"X\",0,300]", 420, "Semimajor axis in WKT string is <= 0: 0.0"},
      {"SPHEROID[\"X\",6378137]", 459, "Insufficient tokens in WKT string"},
      {"SPHEROID[X[1],2,3]", 451, "Missing semimajor axis in WKT string"},
      {"SPHEROID[\"X\",6378137,AUTHORITY[\"EPSG\",7030]]", 452,
       "Missing flattening value in WKT string"},
      {"SPHEROID[\"X\",6378137,298,AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]", 403,
       "Duplicate authority in WKT string"},
  };
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_spheroid_from_string_errext(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_STREQ(err.message, c.message) << c.text;
    // These failures are reported under the token reader's name and not under that of the entry
    // point called.
    EXPECT_STREQ(err.function, "qv_spheroid_from_tokens") << c.text;
  }
  qv_err err{};
  EXPECT_EQ(qv_spheroid_new_errext("X", 6378137, 1.5, &err), nullptr);
  EXPECT_EQ(err.code, 303);
  EXPECT_STREQ(err.message, "Flattening argument is < 0 or > 1: 1.5");
  EXPECT_STREQ(err.function, "qv_spheroid_new_errext");
  EXPECT_EQ(qv_spheroid_new_errext("X", -1, 0, &err), nullptr);
  EXPECT_STREQ(err.message, "Semimajor axis argument is <= 0: -1.0");
}

TEST(SpheroidText, ChildrenRoundTrip) {
  const char *text =
      "SPHEROID[\"WGS_1984\",6378137.0,298.257223563,DISPNAME[\"WGS "
      "84\"],AUTHORITY[\"EPSG\",7030]]";
  qv_spheroid *s = qv_spheroid_from_string(text);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(text_of(s, QV_WKT_AUTHORITY_HERE | QV_WKT_DISPNAME_HERE), text);
  EXPECT_EQ(text_of(s), "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]");
  qv_spheroid *again = qv_spheroid_from_string(text_of(s).c_str());
  // The second object was read from text without DISPNAME and AUTHORITY, so neither of them counts
  // in equality.
  EXPECT_EQ(qv_spheroid_eq(s, again), 1);
  qv_spheroid_del(s);
  qv_spheroid_del(again);
}

}  // namespace
