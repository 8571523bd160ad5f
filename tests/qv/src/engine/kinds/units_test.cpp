// Unit tables, unit constructors and accessors, snapping, conversions by
// code and the reference code of linear and area units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "qv_authority.h"
#include "qv_err.h"
#include "qv_units.h"

namespace {

// The expected angular factors are built from this with a single division, which lets them be
// compared with the table bit for bit.
constexpr double kPi = std::numbers::pi;

// Copies a zero-terminated library text so that gtest compares characters and not pointers. The
// argument must not be null, because the string constructor reads until it finds the terminator.
std::u16string u16(const qv_char16 *s) {
  return std::u16string(reinterpret_cast<const char16_t *>(s));
}
// Only casts and copies nothing, so the result is valid no longer than the text behind the
// argument.
const qv_char16 *q16(const char16_t *s) { return reinterpret_cast<const qv_char16 *>(s); }

// Code 0 marks the end row and is not counted, so t[n] is the end row itself and can still be read
// by the caller.
size_t rows(const qv_unit_tbl_entry *t) {
  size_t n = 0;
  while (t[n].code != 0) ++n;
  return n;
}

// Looks a row up by its exact spelling, case included. The code is tested before the name because
// the end row has a null name, which strcmp must not receive. Callers check the result before
// reading a factor.
const qv_unit_tbl_entry *row_named(const qv_unit_tbl_entry *t, const char *name) {
  for (; t->code; ++t)
    if (std::strcmp(t->name, name) == 0) return t;
  return nullptr;
}

TEST(UnitTables, ShapeAndEndRows) {
  // The counts are fixed here, so a new table row also needs a change here, in the bounds 59 and
  // 63 of the sorting loops below, and in the count of square units in a later test.
  EXPECT_EQ(rows(qv_angunit_tbl), 10u);
  EXPECT_EQ(rows(qv_linunit_tbl), 62u);
  EXPECT_EQ(rows(qv_areaunit_tbl), 63u);
  for (const qv_unit_tbl_entry *t : {qv_angunit_tbl, qv_linunit_tbl, qv_areaunit_tbl}) {
    size_t n = rows(t);
    // The end row is empty in its other columns as well, so a loop could stop on the name or the
    // factor with the same result.
    EXPECT_EQ(t[n].name, nullptr);
    EXPECT_EQ(t[n].factor, 0.0);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_GT(t[i].factor, 0.0) << t[i].name;
      // Codes must be unique within one table, otherwise a lookup by code would depend on row
      // order. Starting j at i + 1 compares each pair once.
      for (size_t j = i + 1; j < n; ++j) EXPECT_NE(t[i].code, t[j].code) << t[i].name;
    }
  }
  // Rows 1-59 of the linear table are sorted by name; the area table all through.
  for (size_t i = 1; i < 59; ++i)
    EXPECT_LT(std::strcmp(qv_linunit_tbl[i - 1].name, qv_linunit_tbl[i].name), 0);
  // The strict comparison also rules out two rows with the same name. The order is that of strcmp,
  // by byte value, where the underscore falls between capital and small letters.
  for (size_t i = 1; i < 63; ++i)
    EXPECT_LT(std::strcmp(qv_areaunit_tbl[i - 1].name, qv_areaunit_tbl[i].name), 0);
}

// Compares exactly, so each table factor must be the double that one division of pi gives. A
// minute is kPi / 10800 because 180 * 60 = 10800; dividing by 180 and then by 60 would round twice
// and could end on a neighbouring double.
TEST(UnitTables, AngularFactorsAreQuotientsOfPi) {
  struct Case {
    const char *name;
    double factor;
  } cases[] = {{"Degree", kPi / 180},    {"Gon", kPi / 200},
               {"Grad", kPi / 200},      {"Mil_6400", kPi / 3200},
               {"Minute", kPi / 10800},  {"Minute_Centesimal", kPi / 20000},
               {"Second", kPi / 648000}, {"Second_Centesimal", kPi / 2000000}};
  for (const Case &c : cases) {
    const qv_unit_tbl_entry *r = row_named(qv_angunit_tbl, c.name);
    // Has to be ASSERT and not EXPECT, since the next line reads through the pointer.
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->factor, c.factor) << c.name;
  }
}

// Ties the two tables together by name: Square_X must have a linear row X, and its factor must be
// the rounded product of that row's factor with itself. A corrected linear factor therefore needs
// its square corrected too.
TEST(UnitTables, SquareUnitsAreSquaresOfLinearFactors) {
  int squares = 0;
  for (const qv_unit_tbl_entry *a = qv_areaunit_tbl; a->code; ++a) {
    // Seven is the length of the prefix "Square_". Four of the 63 area rows lack it and are passed
    // over here.
    if (std::strncmp(a->name, "Square_", 7) != 0) continue;
    // Skipping the same seven characters leaves the linear name, so "Square_Meter" is looked up as
    // "Meter".
    const qv_unit_tbl_entry *l = row_named(qv_linunit_tbl, a->name + 7);
    ASSERT_NE(l, nullptr) << a->name;
    EXPECT_EQ(a->factor, l->factor * l->factor) << a->name;
    ++squares;
  }
  // Without this count the loop would also pass if a renamed prefix made it skip every row.
  EXPECT_EQ(squares, 59);
  // The survey acre is ten square US chains.
  EXPECT_NEAR(qv_areaunit_factor_from_code(109403), 10 * qv_areaunit_factor_from_code(109411),
              1e-9);
}

// The first code is the unit converted from, the second the unit converted to, and the result is
// the quotient of their factors. Foot to metre is 0.3048 / 1 and the reverse is 1 / 0.3048; degree
// to second is (pi / 180) / (pi / 648000) = 3600. Two codes may share a factor, as 109001 and 9096
// do.
TEST(UnitConversions, ByCode) {
  struct Case {
    double got, want;
  } cases[] = {
      {qv_linunit_conversion_factor_from_codes(9002, 9001), 0.3048},
      {qv_linunit_conversion_factor_from_codes(9001, 9002), 1 / 0.3048},
      {qv_linunit_factor_from_code(109001), 0.9144},
      {qv_linunit_factor_from_code(9096), 0.9144},
      {qv_angunit_factor_from_code(9101), 1.0},
      {qv_angunit_conversion_factor_from_codes(9102, 9104), 3600.0},
      {qv_areaunit_conversion_factor_from_codes(109401, 109404), 10000.0},
      {qv_areaunit_conversion_factor_from_codes(109402, 109401), 0.40468564224000003},
      {qv_areaunit_factor_from_code(109442), 0.83612736},
  };
  // Allows a difference of four last places, because a quotient of two rounded factors need not
  // equal the literal exactly.
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(c.got, c.want);
  // This one quotient is held to the last bit as well, which the loop above does not do.
  EXPECT_EQ(qv_areaunit_conversion_factor_from_codes(109402, 109401), 0.40468564224000003);
  // An unknown code, a code of another kind and null units all give NaN and not a plausible
  // number. Code 0 belongs here too: it is the end row's code and must not be found as a unit. NaN
  // is unequal to itself, hence isnan.
  for (double nan :
       {qv_linunit_factor_from_code(12345), qv_linunit_factor_from_code(0),
        qv_angunit_conversion_factor_from_codes(9102, 9001), qv_areaunit_factor_from_code(9001),
        qv_linunit_conversion_factor(nullptr, nullptr)})
    EXPECT_TRUE(std::isnan(nan));
}

TEST(UnitValidate, SnapsOnlyWithinTheDoubleRule) {
  // With a null name the factor alone selects the row. The 15-digit literal is about 5e-18 away
  // from kPi / 180, which is near enough to be replaced by the table's double.
  EXPECT_EQ(qv_angunit_validate(0.0174532925199433, nullptr), kPi / 180);
  EXPECT_EQ(qv_angunit_validate(0.0174532925199433, "Degree"), kPi / 180);
  // The right name does not widen the tolerance: 0.0174533 is off by about 7.5e-9 and comes back
  // unchanged.
  EXPECT_EQ(qv_angunit_validate(0.0174533, "Degree"), 0.0174533);
  // Close to kPi / 200 = 0.015707963..., but still a different factor, so it is not pulled onto
  // that row.
  EXPECT_EQ(qv_angunit_validate(0.0157, nullptr), 0.0157);
  EXPECT_EQ(qv_linunit_validate(0.30480060960122, "Foot_US"), 0.30480060960121924);
  // The same number as above under the name of another unit. A given name has to belong to the row
  // whose factor is near, so nothing snaps.
  EXPECT_EQ(qv_linunit_validate(0.30480060960122, "Meter"), 0.30480060960122);
  // Names match without regard to case, and a space stands for an underscore, so this finds
  // Foot_US.
  EXPECT_EQ(qv_linunit_validate(0.30480060960122, "foot us"), 0.30480060960121924);

  int type = 0;
  // Both Meter and Radian have the factor 1.0, so here the name decides which kind is reported
  // through the last argument.
  EXPECT_EQ(qv_anyunit_validate(1.0, "Meter", &type), 1.0);
  EXPECT_EQ(type, QV_UNIT_KIND_LINEAR);
  EXPECT_EQ(qv_anyunit_validate(1.0, "Radian", &type), 1.0);
  EXPECT_EQ(type, QV_UNIT_KIND_ANGULAR);
  // A name that is in no table leaves the factor alone and reports the generic kind; it is not an
  // error.
  EXPECT_EQ(qv_anyunit_validate(2.5, "Thing", &type), 2.5);
  EXPECT_EQ(type, QV_UNIT_KIND_GENERIC);
  EXPECT_EQ(qv_anyunit_validate(1.0, nullptr, &type), 1.0);  // without a name nothing matches
  EXPECT_EQ(type, QV_UNIT_KIND_GENERIC);
}

TEST(UnitConstruct, HeaderFactorAndTexts) {
  qv_linunit *u = qv_linunit_ext_utf8_new("Meter", "Meter", "Meters", "m", 1.0);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(qv_linunit_type(u), QV_TYPE_LINUNIT);
  EXPECT_EQ(qv_linunit_status(u), QV_STATUS_NEW);
  // A unit built by hand has no code yet, which is shown as -1, while a missing reference code is
  // shown as 0.
  EXPECT_EQ(qv_linunit_code(u), -1);
  EXPECT_EQ(qv_linunit_refcode(u), 0);
  qv_char16 b16[QV_UNIT_TEXT_SIZE];
  char b8[QV_UNIT_TEXT_SIZE];
  EXPECT_EQ(u16(qv_linunit_uplural(u, b16)), u"Meters");
  EXPECT_STREQ(qv_linunit_abbr(u, b8), "m");
  // Texts are delivered in the caller's buffer, so without a buffer there is nothing to point to
  // and the result is null.
  EXPECT_EQ(qv_linunit_udisplay(u, nullptr), nullptr);
  // Constructors never adjust a factor; only readers snap.
  qv_angunit *d = qv_angunit_new("Degree", 0.0174532925199433);
  // This literal and kPi / 180 are different doubles, so the exact comparison would fail if the
  // constructor had snapped.
  EXPECT_EQ(qv_angunit_factor(d), 0.0174532925199433);
  // A 16-bit constructor keeps non-ASCII texts; the UTF-8 view converts them.
  qv_angunit *g = qv_angunit_ext_new("Grad", q16(u"Gr\u00e4d"), nullptr, q16(u"g"), kPi / 200);
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, the final d would become part of \xa4.
  EXPECT_STREQ(qv_angunit_display(g, b8),
               "Gr\xc3\xa4"
               "d");
  // A text passed as null reads back as an empty text, not as a null pointer.
  EXPECT_EQ(u16(qv_angunit_uplural(g, b16)), u"");
  EXPECT_DOUBLE_EQ(qv_angunit_conversion_factor(d, g), 200.0 / 180.0);
  // The braced list compiles only because linear and angular units share one C++ type; the kind is
  // held in the object. qv_unit_del accepts both kinds.
  for (auto *x : {u, d, g}) qv_unit_del(x);
}

TEST(UnitConstruct, RefusedAndCutArguments) {
  // NaN needs its own case, since a plain test for factor <= 0 is false for it.
  for (double bad : {0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(qv_angunit_new("X", bad), nullptr);
    EXPECT_EQ(qv_unit_new("X", bad), nullptr);
    EXPECT_EQ(qv_areaunit_new("X", bad), nullptr);
  }
  std::string long_text(100, 'd');
  qv_linunit *u = qv_linunit_ext_utf8_new(long_text.c_str(), long_text.c_str(), "p",
                                          "abcdefghijklmnopqrstu", 2.0);
  ASSERT_NE(u, nullptr);
  char b8[QV_UNIT_TEXT_SIZE];
  // Sizes include the terminator, so 79 of the 100 characters remain. The copy into a string is
  // taken before the next accessor overwrites the shared buffer.
  EXPECT_EQ(std::string(qv_linunit_name(u, b8)), std::string(79, 'd'));
  EXPECT_EQ(std::string(qv_linunit_display(u, b8)), std::string(79, 'd'));
  // The abbreviation has a shorter limit than the other texts: 15 of these 21 characters are kept.
  EXPECT_STREQ(qv_linunit_abbr(u, b8), "abcdefghijklmno");
  qv_linunit_del(u);
}

TEST(UnitKinds, TypeTestsAcrossKinds) {
  qv_angunit *a = qv_angunit_new("Degree", kPi / 180);
  qv_linunit *l = qv_linunit_new("Meter", 1.0);
  qv_areaunit *s = qv_areaunit_new("Square_Meter", 1.0);
  struct Case {
    // The type tests take an untyped pointer and decide from the object, so any kind and null can
    // go through the same column. An area unit does not count as a qv_unit, whereas angular and
    // linear units do.
    const void *u;
    int ang, lin, uni, area;
  } cases[] = {{a, 1, 0, 1, 0}, {l, 0, 1, 1, 0}, {s, 0, 0, 0, 1}, {nullptr, 0, 0, 0, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(qv_angunit_p(c.u), c.ang);
    EXPECT_EQ(qv_linunit_p(c.u), c.lin);
    EXPECT_EQ(qv_unit_p(c.u), c.uni);
    EXPECT_EQ(qv_areaunit_p(c.u), c.area);
  }
  EXPECT_EQ(qv_angunit_factor(l), 1.0);
  // A null unit gives the neutral factor 1.0 here, unlike the NaN of a failed conversion.
  EXPECT_EQ(qv_angunit_factor(nullptr), 1.0);
  qv_linunit_del(a);  // another kind: nothing happens
  // Reading the unit is valid only because the call above left it alive; its own kind's routine
  // then frees it.
  EXPECT_EQ(qv_angunit_p(a), 1);
  qv_angunit_del(a);
  qv_linunit_del(l);
  qv_areaunit_del(s);
}

// Name and factor must both fit one row before a generic unit becomes angular or linear. "Foot"
// with kPi / 180 has a linear name and an angular factor, so it remains a plain unit with its
// factor untouched.
TEST(GenericUnit, KindDecidedFromTheTables) {
  struct Case {
    const char *name;
    double factor;
    uint32_t type;
    // The factor after construction. Unlike the angular and linear constructors, the generic one
    // snaps, so this can differ from the factor passed in.
    double stored;
  } cases[] = {
      {"Degree", 0.0174532925199433, QV_TYPE_ANGUNIT, kPi / 180},
      {"degree", 0.0174532925199433, QV_TYPE_ANGUNIT, kPi / 180},
      {"Foot_US", 0.3048006096012192, QV_TYPE_LINUNIT, 0.30480060960121924},
      {"Foot", kPi / 180, QV_TYPE_UNIT, kPi / 180},
      {"Yard", 0.9144, QV_TYPE_LINUNIT, 0.9144},
      {"Foo", 0.5, QV_TYPE_UNIT, 0.5},
  };
  for (const Case &c : cases) {
    qv_unit *u = qv_unit_new(c.name, c.factor);
    ASSERT_NE(u, nullptr) << c.name;
    EXPECT_EQ(qv_unit_type(u), c.type) << c.name;
    EXPECT_EQ(qv_unit_factor(u), c.stored) << c.name;
    EXPECT_EQ(qv_unit_p(u), 1);
    EXPECT_EQ(qv_angunit_p(u), (c.type & QV_TYPE_ANGUNIT) ? 1 : 0) << c.name;
    EXPECT_EQ(qv_linunit_p(u), (c.type & QV_TYPE_LINUNIT) ? 1 : 0) << c.name;
    qv_unit_del(u);
  }
  qv_angunit *grad = qv_angunit_new("Grad", kPi / 200);
  qv_unit *generic = qv_unit_new("GRAD", kPi / 200);
  // The generic unit became angular when it was built, and case does not count, so it equals the
  // unit made by the angular constructor.
  EXPECT_EQ(qv_unit_eq(grad, generic), 1);
  qv_unit *clone = qv_unit_clone(generic);
  EXPECT_EQ(qv_unit_type(clone), QV_TYPE_ANGUNIT);  // decided again from name and factor
  for (auto *u : {grad, generic, clone}) qv_unit_del(u);
}

TEST(UnitFamily, EqualityAndClone) {
  qv_linunit *a = qv_linunit_ext_utf8_new("Foot_US", "Foot", "Feet", "ft", 0.30480060960121924);
  // Another spelling and a factor off by one part in 1e15 still make an equal unit. The next unit
  // has the right name, but its factor differs by about 2e-6 of its value, far outside the
  // tolerance.
  qv_linunit *b = qv_linunit_new("foot us", 0.30480060960121924 * (1 + 1e-15));
  qv_linunit *c = qv_linunit_new("Foot_US", 0.3048);
  EXPECT_EQ(qv_linunit_eq(a, b), 1);  // texts and case do not count
  EXPECT_EQ(qv_linunit_eq(a, c), 0);
  EXPECT_EQ(qv_linunit_eq(a, nullptr), 0);

  // Null texts leave the existing ones in place, which is why the clone below still gives Foot,
  // Feet and ft.
  qv_linunit_set_refcode(a, 109406, nullptr, nullptr, nullptr);
  qv_linunit_code_set(a, 9003, 2, "EPSG", "9.8");
  qv_linunit_status_set(a, QV_STATUS_CODE);
  qv_linunit *k = qv_linunit_clone(a);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(qv_linunit_refcode(k), 109406);
  EXPECT_EQ(qv_linunit_code(k), 9003);
  EXPECT_EQ(qv_linunit_dbid(k), 2);
  EXPECT_EQ(qv_linunit_status(k), QV_STATUS_CODE);
  EXPECT_EQ(qv_linunit_factor(k), 0.30480060960121924);
  qv_char16 d[QV_UNIT_TEXT_SIZE], p[QV_UNIT_TEXT_SIZE], s[QV_UNIT_ABBR_SIZE];
  EXPECT_EQ(qv_linunit_get_refcode(k, d, p, s), 109406);
  EXPECT_EQ(u16(d), u"Foot");
  EXPECT_EQ(u16(p), u"Feet");
  EXPECT_EQ(u16(s), u"ft");
  EXPECT_EQ(qv_linunit_get_refcode(nullptr, d, p, s), 0);

  // 0.3048 * 0.3048 = 0.09290304. The reference code points from the area unit to its linear unit:
  // 9002 is the EPSG code of the foot.
  qv_areaunit *sq = qv_areaunit_new("Square_Foot", 0.09290304);
  qv_areaunit_set_refcode(sq, 9002, nullptr, nullptr, nullptr);
  qv_areaunit *sq2 = qv_areaunit_clone(sq);
  EXPECT_EQ(qv_areaunit_refcode(sq2), 9002);
  EXPECT_EQ(qv_areaunit_eq(sq, sq2), 1);
  for (auto *u : {a, b, c, k}) qv_linunit_del(u);
  for (auto *u : {sq, sq2}) qv_areaunit_del(u);
}

TEST(UnitRefcode, OverlongTextsAreCut) {
  qv_linunit *u = qv_linunit_new("Foot", 0.3048);
  std::u16string long_text(300, u'x');
  // Here the setter replaces all three texts and applies the same limits as the constructors, 79
  // and 15 characters, instead of refusing the call.
  qv_linunit_set_refcode(u, 109405, q16(long_text.c_str()), q16(long_text.c_str()),
                         q16(long_text.c_str()));
  qv_char16 d[QV_UNIT_TEXT_SIZE], p[QV_UNIT_TEXT_SIZE], s[QV_UNIT_ABBR_SIZE];
  EXPECT_EQ(qv_linunit_get_refcode(u, d, p, s), 109405);
  EXPECT_EQ(u16(d), std::u16string(79, u'x'));
  EXPECT_EQ(u16(p), std::u16string(79, u'x'));
  EXPECT_EQ(u16(s), std::u16string(15, u'x'));
  // Texts from definition files are kept as given, and a clone keeps them.
  qv_linunit_set_refcode(u, 109405, q16(u"12\" ft"), nullptr, nullptr);
  qv_linunit *c = qv_linunit_clone(u);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(u16(qv_linunit_udisplay(c, d)), u"12\" ft");
  EXPECT_EQ(u16(qv_linunit_uplural(c, p)), std::u16string(79, u'x'));
  qv_linunit_del(c);
  qv_linunit_del(u);
}

// Failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. The result is copied into a string before the local buffer goes away.
std::string text_of(qv_unit *u, int flags = 0, const char *auth = nullptr) {
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_unit_to_string_auth_len(u, auth, flags, sizeof buf, buf), 0);
  return buf;
}

// Separate from text_of because the area writer takes no authority name.
std::string area_text(qv_areaunit *u, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_areaunit_to_string_len(u, flags, sizeof buf, buf), 0);
  return buf;
}

TEST(UnitText, AngularReadSnapsAndWritesBack) {
  qv_angunit *u = qv_angunit_from_string("UNIT[\"Degree\",0.0174532925199433]");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(qv_angunit_factor(u), 0.017453292519943295);
  EXPECT_EQ(qv_angunit_status(u), QV_STATUS_STRING);
  // The writer rounds to 15 significant digits, so 0.017453292519943295 is written as
  // 0.0174532925199433 again and the text survives although the stored double was snapped.
  EXPECT_EQ(text_of(u), "UNIT[\"Degree\",0.0174532925199433]");
  qv_angunit *near = qv_angunit_from_string("UNIT[\"Degree\",0.0174533]");
  EXPECT_EQ(qv_angunit_factor(near), 0.0174533);
  qv_angunit *radian = qv_angunit_from_string("ANGUNIT[\"Radian\",1]");
  // The reader accepts ANGUNIT, but the writer uses the keyword UNIT and gives a whole number a
  // decimal point.
  EXPECT_EQ(text_of(radian), "UNIT[\"Radian\",1.0]");
  // The generic unit decides in its constructor, so its reader snaps too.
  qv_unit *generic = qv_unit_from_string("ANGUNIT[\"Degree\",0.0174532925199433]");
  EXPECT_EQ(qv_unit_type(generic), QV_TYPE_ANGUNIT);
  EXPECT_EQ(qv_unit_factor(generic), 0.017453292519943295);
  for (auto *x : {u, near, radian, generic}) qv_unit_del(x);
}

TEST(UnitText, ReaderErrors) {
  struct Case {
    const char *text;
    // One pointer type fits every reader in the table, as all unit kinds share the same C++ type.
    qv_unit *(*read)(const char *, qv_err *);
    int code;
    const char *message;
    const char *function;
  } cases[] = {
      {"UNIT[\"Degree\"]", qv_angunit_from_string_errext, 459, "Insufficient tokens in WKT string",
       "qv_angunit_from_tokens"},
      {"UNIT[\"Degree\",0]", qv_angunit_from_string_errext, 422,
       "Unit factor in WKT string is <= 0: 0.0", "qv_angunit_from_tokens"},
      {"UNIT[\"Degree\",-1]", qv_angunit_from_string_errext, 422,
       "Unit factor in WKT string is <= 0: -1.0", "qv_angunit_from_tokens"},
      {"LINUNIT[\"Meter\",1.0,AUTHORITY[\"EPSG\",9001],AUTHORITY[\"EPSG\",9001]]",
       qv_linunit_from_string_errext, 403, "Duplicate authority in WKT string",
       "qv_linunit_from_tokens"},
      {"UNIT[Meter[1],2]", qv_linunit_from_string_errext, 455,
       "Missing unit conversion factor in WKT string", "qv_linunit_from_tokens"},
      {"UNIT[\"Square_Foot\",0.09290304]", qv_areaunit_from_string_errext, 466,
       "Object type keyword not found in WKT string: areaunit", "qv_areaunit_from_wkt_errext"},
      {"  ", qv_unit_from_string_errext, 456, "Null WKT string", "qv_unit_from_string_errext"},
      {"UNIT[\"M\",1,DISPNAME[\"a\"],DISPNAME[\"b\"]]", qv_unit_from_string_errext, 470,
       "Duplicate display name", "qv_unit_from_tokens"},
  };
  for (const Case &c : cases) {
    // Cleared for every case, so a record left by an earlier case cannot satisfy the checks.
    qv_err err{};
    EXPECT_EQ(c.read(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.severity, QV_SEV_ERROR) << c.text;
    EXPECT_EQ(err.category, QV_CAT_TEXT) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_STREQ(err.message, c.message) << c.text;
    EXPECT_STREQ(err.function, c.function) << c.text;
    // The error record is optional; without it the reader must still fail in the same way.
    EXPECT_EQ(c.read(c.text, nullptr), nullptr) << c.text;
  }
}

TEST(UnitText, KeywordTextsOfTheClauseReaders) {
  qv_objstring_tokens tokens;
  ASSERT_EQ(qv_objstring_to_tokens(&tokens, "PRIMEM[\"Greenwich\",0]", ""), 0);
  struct Case {
    qv_unit *(*read)(const qv_objstring_tokens *, const char *, int, int *, qv_err *);
    const char *message;
  } cases[] = {
      {qv_angunit_from_tokens, "Object type keyword not found in WKT string: angunit/unit"},
      {qv_linunit_from_tokens, "Object type keyword not found in WKT string: linunit/unit"},
      {qv_unit_from_tokens, "Object type keyword not found in WKT string: unit"},
      {qv_areaunit_from_tokens, "Object type keyword not found in WKT string: areaunit"},
  };
  for (const Case &c : cases) {
    qv_err err{};
    // Starts at a value no reader should leave, which proves that it is written on failure too.
    // The clause has three tokens, so 3 is the position after it.
    int next = -1;
    EXPECT_EQ(c.read(&tokens, nullptr, 0, &next, &err), nullptr);
    EXPECT_EQ(err.code, 466);
    EXPECT_STREQ(err.message, c.message);
    EXPECT_EQ(next, 3);
  }
  // A generic unit is read only from UNIT; LINUNIT is the linear reader's.
  ASSERT_EQ(qv_objstring_to_tokens(&tokens, "LINUNIT[\"Meter\",1]", ""), 0);
  // Stricter than qv_unit_from_string, which accepted ANGUNIT in an earlier test. The position and
  // the error record may both be null.
  EXPECT_EQ(qv_unit_from_tokens(&tokens, nullptr, 0, nullptr, nullptr), nullptr);
  qv_linunit *l = qv_linunit_from_tokens(&tokens, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(qv_linunit_p(l), 1);
  qv_linunit_del(l);
}

TEST(UnitText, PositionalTextsAndTheTextFlag) {
  qv_linunit *u = qv_linunit_from_string("UNIT[\"Foot\",0.3048,\"a\",\"b\",\"c\",\"d\"]");
  ASSERT_NE(u, nullptr);
  char b8[QV_UNIT_TEXT_SIZE];
  // Of four texts the first is the display name, the second the plural and the last the
  // abbreviation; the third, "c", is not used.
  EXPECT_STREQ(qv_linunit_display(u, b8), "a");
  EXPECT_STREQ(qv_linunit_plural(u, b8), "b");
  EXPECT_STREQ(qv_linunit_abbr(u, b8), "d");
  qv_linunit_del(u);
  qv_linunit *m = qv_linunit_ext_utf8_new("Meter", "Meter", "Meters", "m", 1.0);
  EXPECT_EQ(text_of(m, QV_WKT_UNIT_TEXTS), "UNIT[\"Meter\",1.0,\"Meter\",\"Meters\",\"m\"]");
  qv_linunit *again = qv_linunit_from_string(text_of(m, QV_WKT_UNIT_TEXTS).c_str());
  EXPECT_STREQ(qv_linunit_plural(again, b8), "Meters");
  qv_linunit *bare = qv_linunit_new("Meter", 1.0);
  // Empty texts are still written as "", because the texts are known only by their position.
  EXPECT_EQ(text_of(bare, QV_WKT_UNIT_TEXTS), "UNIT[\"Meter\",1.0,\"\",\"\",\"\"]");
  for (auto *x : {m, again, bare}) qv_linunit_del(x);
}

TEST(UnitText, GenericAndAreaReaders) {
  qv_unit *yard = qv_unit_from_string("UNIT[\"Yard\",0.9144]");
  EXPECT_EQ(qv_unit_type(yard), QV_TYPE_LINUNIT);
  qv_unit *foo = qv_unit_from_string("UNIT[\"Foo\",0.5]");
  EXPECT_EQ(qv_unit_type(foo), QV_TYPE_UNIT);
  EXPECT_EQ(qv_unit_factor(foo), 0.5);
  qv_areaunit *sq = qv_areaunit_from_string("AREAUNIT[\"Square_Foot\",0.09290304]");
  ASSERT_NE(sq, nullptr);
  EXPECT_EQ(area_text(sq), "AREAUNIT[\"Square_Foot\",0.09290304]");
  qv_areaunit *m2 =
      qv_areaunit_ext_utf8_new("Square_Meter", "Square Meter", "Square Meters", "sq m", 1.0);
  EXPECT_EQ(area_text(m2), "AREAUNIT[\"Square_Meter\",1.0]");
  EXPECT_EQ(area_text(m2, QV_WKT_UNIT_TEXTS),
            "AREAUNIT[\"Square_Meter\",1.0,\"Square Meter\",\"Square Meters\",\"sq m\"]");
  // The area reader keeps the factor as written.
  qv_areaunit *near = qv_areaunit_from_string("AREAUNIT[\"Square_Foot\",0.0929030400000001]");
  // The last digit is off by about 1.1e-15 of the value, less than the 2.5e-15 at which Foot_US
  // snaps in the validation test, so equality here shows that no snapping took place.
  EXPECT_EQ(qv_areaunit_factor(near), 0.0929030400000001);
  for (auto *x : {yard, foo}) qv_unit_del(x);
  for (auto *x : {sq, m2, near}) qv_areaunit_del(x);
}

TEST(UnitText, SynonymsAuthorityAndNames) {
  qv_angunit *u = qv_angunit_from_string(
      "UNIT[\"Decimal_Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9102]]");
  ASSERT_NE(u, nullptr);
  char name[QV_NAME_SIZE];
  // A known synonym is replaced by the table name, while the spelling that was read is kept beside
  // it. The writer uses the kept spelling unless a flag or an authority name asks for another, and
  // adds the AUTHORITY clause only on request.
  EXPECT_STREQ(qv_angunit_name(u, name), "Degree");
  EXPECT_STREQ(qv_angunit_orig_name(u, name), "Decimal_Degree");
  EXPECT_EQ(qv_authority_authcode(qv_angunit_authority(u)), 9102);
  EXPECT_EQ(text_of(u), "UNIT[\"Decimal_Degree\",0.0174532925199433]");
  EXPECT_EQ(text_of(u, QV_WKT_LIBRARY_NAME), "UNIT[\"Degree\",0.0174532925199433]");
  EXPECT_EQ(text_of(u, QV_WKT_AUTHORITY_HERE),
            "UNIT[\"Decimal_Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9102]]");
  EXPECT_EQ(text_of(u, 0, "Oracle"), "UNIT[\"Decimal Degree\",0.0174532925199433]");
  // A generic unit looks an authority's synonym up as linear, then angular.
  qv_unit *g = qv_unit_new("Degree", std::numbers::pi / 180);
  EXPECT_EQ(text_of(g, 0, "Oracle"), "UNIT[\"Decimal Degree\",0.0174532925199433]");
  qv_angunit *clone = qv_angunit_clone(u);
  EXPECT_STREQ(qv_angunit_orig_name(clone, name), "Decimal_Degree");
  EXPECT_EQ(qv_angunit_status(clone), QV_STATUS_STRING);
  // The clone has an authority object of its own, so deleting both units does not free one object
  // twice.
  EXPECT_NE(qv_angunit_authority(clone), qv_angunit_authority(u));
  for (auto *x : {u, g, clone}) qv_unit_del(x);
}

TEST(UnitText, ConstructorReports) {
  qv_err err{};
  EXPECT_EQ(qv_linunit_new_errext("Meter", 0.0, &err), nullptr);
  // A zero factor has different codes by origin: 304 in the argument category here, 422 in the
  // text category when it was read from a string.
  EXPECT_EQ(err.code, 304);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
  EXPECT_STREQ(err.message, "Unit factor argument is <= 0: 0.0");
  EXPECT_STREQ(err.function, "qv_linunit_new_errext");
  EXPECT_EQ(qv_unit_ext_new_errext("X", nullptr, nullptr, nullptr, -2, &err), nullptr);
  // The extended constructor reports under the name of the plain one, so this field does not
  // always name the function that was called.
  EXPECT_STREQ(err.function, "qv_unit_new_errext");
  // A text the writer could not quote back is refused, as names are.
  EXPECT_EQ(qv_linunit_ext_utf8_new_errext("Foot", "2\"ft", nullptr, nullptr, 0.3048, &err),
            nullptr);
  EXPECT_EQ(err.code, 503);
  EXPECT_EQ(qv_linunit_from_string("UNIT[\"Foot\",0.3048,2\"ft\"]"), nullptr);
  // Keywords of the text format are refused as unit texts. The match ignores case, spaces and
  // punctuation, so " AUTHOR(ITY) " counts as AUTHORITY and "disp-name" as DISPNAME.
  for (const char *keyword : {"Authority", " AUTHOR(ITY) ", "disp-name"}) {
    EXPECT_EQ(qv_linunit_ext_utf8_new_errext("Foot", "x", keyword, nullptr, 0.3048, &err), nullptr);
    EXPECT_EQ(err.code, 503) << keyword;
  }
  std::string display(100, 'x');
  qv_angunit *u = qv_angunit_ext_utf8_new_errext("Degree", display.c_str(), nullptr, nullptr,
                                                 std::numbers::pi / 180, &err);
  // A cut text is only a warning: the unit exists although the record is filled, so success must
  // be judged by the pointer or the severity. For this warning the function field holds the unit's
  // name.
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(err.severity, QV_SEV_WARNING);
  EXPECT_EQ(err.code, 354);
  EXPECT_STREQ(err.function, "Degree");
  qv_angunit_del(u);
}

}  // namespace
