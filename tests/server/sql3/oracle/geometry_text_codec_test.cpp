// The text codec's own pieces: numbers read and written as the C library
// does in the C locale, whatever the process locale; the tokenizer; and the
// counting pass and reader over texts that disagree with their counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "call_layer_fixture.h"
#include "hxs_shape.h"
#include "hxs_kernel.h"
#include "hxs_constructive.h"
#include "server/sql3/oracle/mox_wkt.hpp"

namespace {

using mox::wkt::DataArea;
using mox::wkt::Tokenizer;

// put_fixed8 returns the position just past its last character and writes no terminator that the
// caller can rely on, so the zero is stored there. The buffer has one byte more than
// kMaxNumberChars for it.
std::string fixed8(double x) {
  char b[mox::wkt::kMaxNumberChars + 1];
  *mox::wkt::put_fixed8(b, x) = 0;
  return b;
}

// The text is passed as a pair of bounds. A true result does not mean the whole text was used:
// "1.5.3" is accepted and gives 1.5, as strtod would.
bool read(const std::string &s, double *out) {
  return mox::wkt::read_number(s.data(), s.data() + s.size(), out);
}

// The C library's answer, computed in the C locale.
std::string c_fixed8(double x) {
  // The largest finite double has 309 digits before the point; with sign, point, eight decimals
  // and terminator that is 320 bytes, so nothing is cut off.
  char b[400];
  std::snprintf(b, sizeof b, "%.8f", x);
  return b;
}

// Runs each test under the locale named by its parameter. The locale belongs to the whole process,
// so TearDown puts "C" back even after a failed ASSERT, or later tests would inherit it.
class NumbersTest : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, GetParam()) == nullptr)
      GTEST_SKIP() << "locale " << GetParam() << " not available (scripts/locale.sh makes it)";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(NumbersTest, WrittenAsPrintfInTheCLocale) {
  // Edge cases of fixed notation: the sign of negative zero, decimals that end in a 5 at the ninth
  // place, a denormal that prints as zeros, an infinity (1e308 * 10), and 2^53 + 1, which a double
  // cannot hold.
  const double values[] = {0.0,     -0.0,   1.0,   -1.5,    0.123456785, 0.000000005,
                           1e16,    -1e22,  1e300, 5e-324,  2147483647.5, 1.23456789,
                           448251.9, 0.125, 1e308 * 10, 9007199254740993.0};
  // printf takes its decimal point from the current locale, so the expected strings are made under
  // "C" before switching back. Under de_DE it would write a comma and the comparison would mean
  // nothing.
  std::setlocale(LC_ALL, "C");
  std::vector<std::string> expected;
  for (double v : values) expected.push_back(c_fixed8(v));
  std::setlocale(LC_ALL, GetParam());
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(fixed8(values[i]), expected[i]);
  // The fixed seed makes a failure repeatable. Exponents are drawn evenly from -20 to 20, so tiny
  // values that round to zero come up as well as 20-digit ones; odd turns are negative.
  std::mt19937_64 rng(25);
  std::uniform_real_distribution<double> mag(-20, 20);
  for (int i = 0; i < 2000; ++i) {
    const double v = std::ldexp(std::pow(10.0, mag(rng)), 0) * (i % 2 ? -1 : 1);
    const std::string ours = fixed8(v);
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(ours, c_fixed8(v)) << v;
    std::setlocale(LC_ALL, GetParam());
  }
}

TEST_P(NumbersTest, ReadAsStrtodInTheCLocale) {
  // These three leave the normal range of a double: 1e400 overflows, 1e-401 underflows to zero,
  // and 323 zeros before the 5 give 5e-324, the smallest denormal.
  const std::string huge = "1" + std::string(400, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string denormal = "0." + std::string(323, '0') + "5";
  const char *texts[] = {"0",   "-0",  "+1.5",  "1.5.3", ".5",    "5.",  "-.25",
                         "123456789012345678901234567890", "0.1", "2.675"};
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  for (const std::string *s : {&huge, &tiny, &denormal}) {
    all.push_back(*s);
    all.push_back("-" + *s);
  }
  for (const std::string &t : all) {
    // None of the texts has the value -7, so a reader that returns true without storing a result
    // is caught.
    double ours = -7;
    ASSERT_TRUE(read(t, &ours)) << t;
    std::setlocale(LC_ALL, "C");
    const double theirs = std::strtod(t.c_str(), nullptr);
    std::setlocale(LC_ALL, GetParam());
    // Comparing bytes rather than values tells -0 from 0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << t << " " << ours << " " << theirs;
  }
  double v = 0;
  // Without a digit in the mantissa there is no number. strtod would answer 0 here, so failure has
  // to be told by the return value.
  for (const char *bad : {"", "+", "-", ".", "+-1", "e5"}) EXPECT_FALSE(read(bad, &v)) << bad;
}

INSTANTIATE_TEST_SUITE_P(Locales, NumbersTest, ::testing::Values("C", "de_DE.UTF-8"));

// Collects tokens until the tokenizer returns one of length zero, its end mark. A "!" is appended
// to each token flagged bad, so text and flag are compared in one string.
std::vector<std::string> tokens(const char *text) {
  Tokenizer t(text, text + std::strlen(text));
  std::vector<std::string> out;
  for (auto k = t.next(); k.n != 0; k = t.next()) out.emplace_back(std::string(k.p, k.n) + (k.bad ? "!" : ""));
  return out;
}

TEST(WktTokenizerTest, SplitsAsTheGrammarSays) {
  using V = std::vector<std::string>;
  // Brackets and commas are tokens by themselves and need no blanks around them, while a leading
  // sign stays with its number.
  EXPECT_EQ(tokens("POINT ZM(1 -2.5,+3)"), (V{"POINT", "ZM", "(", "1", "-2.5", ",", "+3", ")"}));
  // Exponents belong to a number; a sign inside one, a second point or a
  // letter running on make it bad; a byte of 128 and up is no blank.
  EXPECT_EQ(tokens("1e5 -2.5E-3 1-2 1.5.3 7x a\xc3\xa9" "b"),
            (V{"1e5", "-2.5E-3", "1-2!", "1.5.3!", "7x!", "a\xc3\xa9" "b"}));
  // An exponent needs at least one digit, with or without a sign, and so does the mantissa before
  // it.
  EXPECT_EQ(tokens("1e 1e+ .e5"), (V{"1e!", "1e+!", ".e5!"}));
  EXPECT_EQ(tokens(" \t\n"), V{});
  EXPECT_EQ(tokens("abc(def)"), (V{"abc", "(", "def", ")"}));
}

class WktReaderTest : public hx::test::CallLayerTest {
 protected:
  int parse(const std::string &text, DataArea *a) {
    return mox::wkt::parse(text.data(), text.data() + text.size(), a);
  }
};

TEST_F(WktReaderTest, CountsTypesAndCodes) {
  // The type is compared on failure too: once the keyword is known it stays set, as in "POINT"
  // with code -1 and type 4. An unknown keyword leaves it 0.
  struct Case {
    const char *text;
    int code, type, points, parts;
  };
  // Holes add points but no part, and EMPTY members add neither: the MULTIPOLYGON with an EMPTY in
  // the middle has three rings of 4 points, so 12 points in 2 parts. Each point of a multipoint is
  // a part.
  const Case cases[] = {
      {"point empty", 0, 4, 0, 0},
      {"POLYGON ZM EMPTY", 0, 19, 0, 0},
      {"GEOMETRYCOLLECTION EMPTY", 0, 28, 0, 0},
      {"GEOMETRYCOLLECTION (POINT (1 2))", -3, 28, 0, 0},
      {"POINT ZM (1 2 3 4)", 0, 7, 1, 1},
      {"POINT MZ (1 2 3 4)", 0, 7, 1, 1},
      {"POINTM (1 2)", -3, 0, 0, 0},        // keywords are whole words
      {"POINTLESS (1 2)", -3, 0, 0, 0},
      {"POLYGONAL ((0 0, 1 0, 1 1, 0 0))", -3, 0, 0, 0},
      {"MULTIPOINT (1 2, 3 4)", 0, 8, 2, 2},
      {"MULTIPOINT ((40 90), (20 20))", 0, 8, 2, 2},
      {"MULTIPOINT ((10 0), EMPTY, 5 5)", 0, 8, 2, 2},
      {"MULTIPOINT (EMPTY)", 0, 8, 0, 0},
      {"MULTIPOINT ((1 2, 3 4))", -1, 8, 0, 0},
      {"POINT (1 2, 3 4)", -5, 4, 0, 0},
      {"POINT ((1 2))", -1, 4, 0, 0},
      {"POLYGON ((0 0, 1 0, 1 1, 0 0)", -4, 16, 0, 0},
      {"POLYGON ((0 0, 1 0, 0 0))", -1, 16, 0, 0},  // a ring has four points at least
      {"LINESTRING (1e5 2, 3 4)", 0, 12, 2, 1},
      {"LINESTRING (1.5.3 2, 3 4)", -1, 12, 0, 0},
      {"LINESTRING (1 2, 3 nan)", -1, 12, 0, 0},
      {"POINT M (1 2 nan)", 0, 5, 1, 1},   // a missing measure, as the writer spells it
      {"POINT ZM (1 2 nan 4)", -1, 7, 0, 0},  // a Z is a number
      {"LINESTRING (0 0)", -1, 12, 0, 0},
      {"MULTIPOLYGON ( ( (0 0, 1 0, 1 1, 0 0)))", 0, 24, 4, 1},
      {"MULTIPOLYGON(((0 0,1 0,1 1,0 0)),EMPTY,((5 5,6 5,6 6,5 5),(1 1,2 2,1 2,1 1)))", 0, 24,
       12, 2},
      {"MULTILINESTRING Z ((0 0 0, 1 1 1), EMPTY, (2 2 2, 3 3 3))", 0, 22, 4, 2},
      {"\tLINESTRING\n(\r0\t0 ,1\n1 )\n", 0, 12, 2, 1},
      {"TRIANGLE ((0 0, 1 0, 0 0))", -3, 0, 0, 0},
      {"POINT", -1, 4, 0, 0},
      {"", -1, 0, 0, 0},
      {"LINESTRING (0 0, 1 1) x", -1, 12, 0, 0},
      {"LINESTRING (0 0, 1 1, )", -1, 12, 0, 0},
      {"POINT (1 2 3)", -1, 4, 0, 0},
      {"POINT Z (1 2)", -1, 6, 0, 0},
      {"POINT (1 \xc2\xa0 2)", -1, 4, 0, 0},
      {"MULTILINESTRING ((0 0, 1 1) (2 2, 3 3))", -1, 20, 0, 0},
      {"MULTILINESTRING ((0 0, 1 1), ((2 2, 3 3)))", -1, 20, 0, 0},
      {"POLYGON ((0 0, 1 0, 1 1, 0 0) (5 5 5))", -1, 16, 0, 0},
  };
  context();
  for (const Case &c : cases) {
    // A fresh area for each case keeps counts from carrying over, and its destructor runs before
    // bad_frees is checked below.
    DataArea a(context());
    EXPECT_EQ(parse(c.text, &a), c.code) << c.text;
    EXPECT_EQ(a.type, c.type) << c.text;
    // The counts of a refused text are not compared; the zeros in those rows only fill the
    // columns.
    if (c.code == 0) {
      EXPECT_EQ(a.numPoints, c.points) << c.text;
      EXPECT_EQ(a.numParts, c.parts) << c.text;
    }
  }
  EXPECT_EQ(bad_frees(), 0);
}

TEST_F(WktReaderTest, ValuesAndOffsetsLandWhereTheyBelong) {
  DataArea a(context());
  ASSERT_EQ(parse("MULTIPOLYGON ZM (((0 0 1 2, 4 0 3 4, 4 4 5 6, 0 0 7 8)),((9 9 1 1, 10 9 1 1, "
                  "10 10 1 1, 9 9 1 1)))",
                  &a),
            0);
  ASSERT_EQ(a.numPoints, 8);
  ASSERT_EQ(a.numParts, 2);
  // An offset is the index of a part's first point. The first polygon has 4 points, so the second
  // starts at 4 and points[6] is its third vertex, (10, 10).
  EXPECT_EQ(a.offsets[0], 0);
  EXPECT_EQ(a.offsets[1], 4);
  EXPECT_EQ(a.points[1].x, 4);
  EXPECT_EQ(a.points[6].y, 10);
  EXPECT_EQ(a.z[3], 7);
  EXPECT_EQ(a.m[3], 8);
}

// An area whose hole is a loop joined to its shell at a vertex (as overlay
// results hold them) is written with the hole as a ring of its own, as the
// binary writer does: valid text, which reads back to the same area.
TEST_F(WktReaderTest, AJoinedHoleIsWrittenAsARingOfItsOwn) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  HxCoordRef ref{};
  ASSERT_EQ(MoxMakeSpatialRef(0, 0, 1, 0, 1, 0, 1, "", &ref), 0);
  ASSERT_EQ(ZUV_shape_allocate(ctx, 1, 16), 0);
  ZuvFeature &f = ctx->slots[0].feature;
  HxShape *s = &f.shape;
  s->coordRef = &ref;
  HxsShapeMakeEmpty(s);
  // The shell, then the hole from the shell's first vertex: one loop.
  const HxSimpleIntPoint loop[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10},
                                   {12, 14}, {14, 12}, {10, 10}};
  // The points are written straight into the shape, so the count, the entity and then the envelope
  // must be set by hand before it is used.
  std::copy(std::begin(loop), std::end(loop), s->points);
  s->numPoints = 8;
  s->entity = HX_ENTITY_AREA;
  ASSERT_EQ(HxsNvelop(s), 0);
  // Checks the premise: if the loop did not count as joined, the rest would pass or fail for the
  // wrong reason.
  ASSERT_EQ(HxShapeHasJoinedRings(s), 1);
  char *out = reinterpret_cast<char *>(ctx->text.base);
  out[0] = 0;
  ASSERT_EQ(YqSqlAsText(ctx, &f, HX_ENTITY_AREA, &out), 0);
  const std::string text(out);
  // Equal first and last positions mean at most one ring boundary. They are also equal when there
  // is none, which the next check rules out.
  EXPECT_EQ(text.find("),("), text.rfind("),(")) << text;
  ASSERT_NE(text.find("),("), std::string::npos) << "two rings: " << text;
  DataArea a(ctx);
  ASSERT_EQ(parse(text, &a), 0) << text;
  // The loop stores 8 points. Split in two, the shared vertex (10, 10) has to close the shell and
  // also open and close the hole, which makes 5 + 4 = 9.
  EXPECT_EQ(a.numPoints, 9) << "a shell of five points and a hole of four";
  EXPECT_EQ(bad_frees(), 0);
}

TEST_F(WktReaderTest, DataAreaIsReleasedOnEveryPath) {
  // Asked for before the blocks are counted, so that memory the context itself may take is not
  // mistaken for a leak.
  context();
  const long long before = process_blocks();
  for (const char *text : {"LINESTRING (0 0, 1 1)", "LINESTRING (0 0, x 1)",
                           "MULTILINESTRING ZM ((0 0 0 0, 1 1 1 1), (2 2 2 2, 3 3 3 3))"}) {
    // The area goes out of scope on each turn, after a full read or one that stops at the bad "x".
    // Only the memory matters here, so the result of parse is not looked at.
    DataArea a(context());
    parse(text, &a);
  }
  EXPECT_EQ(process_blocks(), before);
}

}  // namespace
