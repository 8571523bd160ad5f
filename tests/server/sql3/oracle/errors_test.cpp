// Database errors: the four tables row by row as the call layer documents
// them, and the raising of a formatted message.
#include <cstring>
#include <string>

#include "call_layer_fixture.h"

namespace {

using hx::test::CallLayerTest;
using ErrorTest = CallLayerTest;

// The buffer starts full of 'x' with no terminator, so the returned string ends in the right place
// only if MoxHxToSqlErrMsg writes its own closing NUL. A text left unwritten or unterminated shows
// up as stray x characters in the comparison.
std::string message_of(int code) {
  char text[MOX_ERR_MSG_SIZE];
  std::memset(text, 'x', sizeof text);
  MoxHxToSqlErrMsg(code, text);
  return text;
}

// Checks two lookups in a chain: a status gives a database number, and that number gives a text.
// For example -2004 gives 20800, and 20800 gives "Invalid shape".
TEST(ErrorTables, GeometryStatusesMapToDatabaseNumbersAndTheirTexts) {
  struct Row {
    int status, number;
    const char *text;
  };
  // The numbers run from 20800 to 20827 without a gap, while the statuses do not follow in order.
  // The last two rows leave that range and share 20602 and 20603 with the table of the next test,
  // so a changed text there has to be changed in both.
  const Row rows[] = {
      {-2004, 20800, "Invalid shape"},
      {-2007, 20801, "Incompatible shapes"},
      {-2008, 20802, "Shape integrity error"},
      {-2012, 20803, "Too many points"},
      {-2013, 20804, "All slivers"},
      {-2015, 20805, "Buffer is out of coordinate system boundary"},
      {-2016, 20806, "Invalid System Units"},
      {-2021, 20807, "Coordinate system is out of bounds"},
      {-2024, 20808, "invalid coordinate system ID"},
      {-2025, 20809, "Invalid coordinate system description"},
      {-2026, 20810, "Projection error"},
      {-2027, 20811, "Polygon shells overlap"},
      {-2028, 20812, "Geometry has too few point"},
      {-2030, 20813, "Invalid polygon closure"},
      {-2031, 20814, "Invalid outer shell"},
      {-2032, 20815, "Area of polygon is zero"},
      {-2033, 20816, "Polygon has vertical line"},
      {-2034, 20817, "Outer shells of the geometry overlap"},
      {-2035, 20818, "Geometry is self intersecting"},
      {-2037, 20819, "Invalid number of measures"},
      {-2038, 20820, "Invalid number of parts"},
      {-2019, 20821, "Invalid part offset"},
      {-2029, 20822, "Invalid part separator"},
      {-2039, 20823, "Binary too smal"},
      {-2006, 20824, "Invalid entity type"},
      {-2040, 20825, "Invalid byte order"},
      {-2005, 20826, "Invalid part number"},
      {-2048, 20827, "Nil shape not allowed"},
      {-2018, 20602, "Memory allocation error: out of system memory"},
      {-2020, 20603, "Incompatible spatial references"},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(MoxHxToOracleError(r.status), r.number) << r.status;
    // The text is looked up by the expected number, not by the one just returned, so a wrong
    // mapping and a wrong text fail separately.
    EXPECT_EQ(message_of(r.number), r.text) << r.number;
  }
  // Zero stays zero, and a status without a row gives 38999, whether it is negative or positive
  // like 7.
  EXPECT_EQ(MoxHxToOracleError(0), 0);
  for (int unmapped : {-2000, -2001, -2003, -2052, -2999, -1, 7})
    EXPECT_EQ(MoxHxToOracleError(unmapped), 38999) << unmapped;
}

TEST(ErrorTables, DatabaseNumbersHaveTheirTableTexts) {
  struct Row {
    int number;
    const char *text;
  };
  // Two numbers may share a text, as 20005 and 20012 do. The last rows show that the same lookup
  // also takes negative codes, here -1 and -5.
  const Row rows[] = {
      {20001, "Error intializing context handle"},
      {20002, "Error convering spatial reference object"},
      {20003, "OCI datatype conversion error"},
      {20004, "Shape from Text error"},
      {20005, "NULL LOB locator"},
      {20006, "Text from shape error"},
      {20007, "Memory allocation error"},
      {20008, "Max shape points exceeded"},
      {20009, "Null spatial reference ID"},
      {20010, "Invalid relation function"},
      {20011, "Error generating shape"},
      {20012, "NULL LOB locator"},
      {20013, "Shape size error"},
      {20014, "Shape-to-WKB error"},
      {20015, "Shape from Binary error"},
      {20016, "Shape-to-rectangle error"},
      {20017, "Invalid geometry operator"},
      {20018, "Invalid geometry operation or function"},
      {20019, "Invalid ST_Relate matrix mask"},
      {20600, "Shape text error"},
      {20601, "Invalid spatial reference ID"},
      {20602, "Memory allocation error: out of system memory"},
      {20603, "Incompatible spatial references"},
      {20604, "Invalid byte stream"},
      {20605, "invalid geometry type"},
      {20606, "Parenthesis mismatch"},
      {20607, "Too many parts"},
      {20608, "Type mismatch"},
      {20609, "Shape text too long"},
      {20610, "Invalid parameter value"},
      {20612, "Invalid grid size"},
      {20613, "Grid size too small"},
      {-1, "Invalid text used to construct geometry"},
      {-5, "Shape has too many parts"},
  };
  for (const Row &r : rows) EXPECT_EQ(message_of(r.number), r.text) << r.number;
  // A number without a text yields one space, not an empty string. The list takes the hole at
  // 20611, numbers just outside the ranges (20000, 20614, 20828), the unmapped number 38999 and
  // zero.
  for (int blank : {20000, 20611, 20614, 20828, 38999, -100, 0, -2})
    EXPECT_EQ(message_of(blank), " ") << blank;
}

TEST(ErrorTables, GeometryStatusesMapToSqlLayerCodesAndTheirTexts) {
  struct Row {
    int status, code;
    const char *text;
  };
  // These texts come from the same lookup as the database numbers but are worded on their own:
  // -2018 reads "Memory allocation error" here through -103, and has a longer text through 20602.
  const Row rows[] = {
      {-2004, -101, "Invalid shape"},
      {-2008, -102, "Shape integrity error"},
      {-2018, -103, "Memory allocation error"},
      {-2027, -104, "Polygon shells overlap"},
      {-2028, -105, "Too few points for geometry"},
      {-2030, -106, "Polygon does not close properly"},
      {-2031, -107, "Invalid outer polygon shell"},
      {-2032, -108, "Polygon has no area"},
      {-2033, -109, "Polygon has vertical line"},
      {-2034, -110, "Polygon outer shells overlap"},
      {-2035, -111, "Self intersecting segments"},
      {-2021, -112, "Geometry coordinates are outside current coordinate system"},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(MoxHxToSqlError(r.status), r.code) << r.status;
    EXPECT_EQ(message_of(r.code), r.text) << r.code;
  }
  EXPECT_EQ(MoxHxToSqlError(0), 0);
  // A status can have a database number and still have no code of its own here: -2006 maps to
  // 20824 in the first table but falls to -100 in this one.
  for (int other : {-2006, -2000, -2039, -2999}) EXPECT_EQ(MoxHxToSqlError(other), -100) << other;
}

TEST(ErrorTables, GeometryStatusesMapToProductCodes) {
  struct Row {
    int status, code;
  };
  // The order of the rows carries no meaning. They cover -2001 to -2050 once each, plus -2999,
  // which has a code here although the two other mappings treat it as unknown.
  const Row rows[] = {
      {-2999, -83},
      {-2036, -157},
      {-2018, -999},
      {-2050, -375},
      {-2035, -155},
      {-2017, -94},
      {-2049, -217},
      {-2034, -154},
      {-2016, -123},
      {-2048, -208},
      {-2033, -153},
      {-2015, -81},
      {-2047, -205},
      {-2032, -152},
      {-2014, -72},
      {-2046, -204},
      {-2031, -151},
      {-2013, -67},
      {-2045, -207},
      {-2030, -150},
      {-2012, -36},
      {-2044, -206},
      {-2029, -149},
      {-2011, -76},
      {-2043, -197},
      {-2028, -148},
      {-2010, -75},
      {-2042, -203},
      {-2027, -147},
      {-2009, -30},
      {-2041, -199},
      {-2026, -145},
      {-2008, -82},
      {-2040, -198},
      {-2025, -143},
      {-2007, -136},
      {-2039, -202},
      {-2024, -142},
      {-2006, -29},
      {-2038, -201},
      {-2023, -141},
      {-2005, -135},
      {-2037, -200},
      {-2022, -58},
      {-2004, -27},
      {-2021, -139},
      {-2003, -66},
      {-2020, -138},
      {-2002, -65},
      {-2019, -137},
      {-2001, -134},
  };
  // Fifty consecutive statuses and -2999 make 51, so a row dropped or added by accident is noticed
  // even if the remaining rows still match.
  EXPECT_EQ(std::size(rows), 51u);
  for (const Row &r : rows) EXPECT_EQ(ZUV_map_shape_error_to_mox2(r.status), r.code) << r.status;
  EXPECT_EQ(ZUV_map_shape_error_to_mox2(0), 0);
  // -2000 and -2051 sit directly outside the mapped run, so they pin both of its ends. The
  // fallback is -1 here, not -100 or 38999.
  for (int other : {-2000, -2051, -2052, -2053, -1})
    EXPECT_EQ(ZUV_map_shape_error_to_mox2(other), -1) << other;
}

TEST_F(ErrorTest, ARaiseFormatsItsTextOnceThroughTheCallContext) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // The function answers -1 even when the raise goes through, so the return value cannot tell
  // success from failure. The recorded count, number and text below do that.
  EXPECT_EQ(ZUV_raise_application_error(ctx, 20011, "Error generating shape. (%s) %d", "SHAPE1", -7),
            -1);
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), 20011);
  EXPECT_EQ(raised_text(0), "Error generating shape. (SHAPE1) -7");
  // A text past the 8192-byte buffer is cut, not overrun.
  const std::string long_text(10000, 'a');
  EXPECT_EQ(ZUV_raise_application_error(ctx, 20004, "%s", long_text.c_str()), -1);
  // Of the 10000 characters 8191 remain, because the last of the 8192 bytes holds the terminator.
  EXPECT_EQ(raised_text(1), long_text.substr(0, 8191));
  // A raise the agent refuses still answers -1.
  hxp_fault_arm(HXP_SVC_EXTPROC_RAISE, 1);
  EXPECT_EQ(ZUV_raise_application_error(ctx, 20001, "lost"), -1);
  // The armed fault is cleared here so that it cannot reach later calls.
  hxp_fault_clear();
  EXPECT_EQ(raised_count(), 2);
}

// An unmapped status never reaches the caller as a bare 38999: a blank
// text (the table has none for it) is replaced, a text of its own kept.
TEST_F(ErrorTest, AnUnmappedNumberAlwaysCarriesAText) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  char table[MOX_ERR_MSG_SIZE];
  // Fetches the text the table really gives for the unmapped number, so the first case below
  // follows what a caller gets by looking up the text and passing it on.
  MoxHxToSqlErrMsg(MOX_E_UNMAPPED, table);
  // Three forms of blank: the table's own single space, an empty string, and white space that
  // includes a newline. Each has to be replaced, so a test for an empty string alone would not be
  // enough.
  const char *texts[] = {table, "", " \n"};
  for (const char *t : texts) ZUV_raise_application_error(ctx, MOX_E_UNMAPPED, "%s", t);
  ZUV_raise_application_error(ctx, MOX_E_UNMAPPED, "%s", "Overlay refused");
  ASSERT_EQ(raised_count(), 4);
  // Raises 0 to 2 came from the blank texts and must carry the replacement. Raise 3 had a text of
  // its own and is checked after the loop.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(raised_number(i), 38999);
    EXPECT_EQ(raised_text(i), MOX_MSG_UNMAPPED) << i;
  }
  EXPECT_EQ(raised_text(3), "Overlay refused");
}

}  // namespace
