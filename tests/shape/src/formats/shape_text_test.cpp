// Shape text: the written texts of the examples and the code rules, every
// buffer size up to the full text, the size bound, the reader's keywords,
// forms and faults, seeded round trips of every entity, locale-free
// numbers against the C library, and every allocation failing in turn.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hx_shape_text.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "hxs_constructive.h"
#include "hxs_shape.h"
#include "format_fixture.hpp"
#include "random_shapes.hpp"
#include "shape/src/formats/shape_text_codes.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using P = HxSimpleIntPoint;

// Tests conversion between shapes and text in both directions. The fixture's two helpers wrap the
// calls: one writes any shape into a large buffer, the other reads text into the fixture's own
// shape, which successive reads reuse. The tests go from fixed texts and codes through short
// buffers, size bounds and malformed input to seeded round trips, the locale and failing
// allocations. The number formatter and number reader are also compared directly with the C
// library, without any shape.
constexpr P kSep = hxtest::kSeparatorPoint;

class ShapeText : public hxtest::FormatFixture {
 protected:
  // Code 0 lets the writer derive the kind from the shape. A caller that passes rc takes over the
  // status, so a refusal is not a test failure; without rc any error fails the test. The result is
  // empty after an error.
  std::string write(HxShape *s, int code = 0, int *rc = nullptr) {
    // The fill holds no zero byte, so the end of the string has to come from the writer.
    std::vector<char> out(8192, '\x7f');
    const int r = HxShapeToText(s, code, static_cast<int>(out.size()), out.data());
    if (rc)
      *rc = r;
    else
      EXPECT_EQ(r, 0);
    return r == 0 ? std::string(out.data()) : std::string();
  }
  // Passes the length explicitly, so the bounded form of the reader is used, and the result lands
  // in the fixture's shape. Kind 0 accepts every kind of text.
  int read(const std::string &t, int *code, int kind = 0) {
    return HxShapeFromTextLen(kind, t.data(), t.size(), code, shape);
  }
};

TEST_F(ShapeText, WrittenTexts) {
  struct Case {
    const char *what;
    HxShape *s;
    int code;
    const char *want;
  };
  HxShape *pt = make(HX_ENTITY_POINT, {{1, 2}});
  HxShape *line = make(HX_ENTITY_SIMPLE_LINE, {{1, 1}, {5, 2}});
  // A hole follows its outer ring without a separator; separators stand only between polygons, as
  // in the two-polygon case below.
  HxShape *area = make(HX_ENTITY_AREA, cat({ccw(1, 1, 10), cw(3, 3, 2)}));
  // Codes go in steps of four: 4 point, 8 multipoint, 12 line, 16 polygon, 20 multiline, 24
  // multipolygon. Adding 1 means M, 2 means Z and 3 means both, so 23 is 20 + 3, a multiline with
  // ZM. A nil shape has no class of its own and takes any of these.
  const Case cases[] = {
      {"point", pt, 0, "POINT ( 1.00000000 2.00000000)"},
      {"point as a multipoint", pt, 8, "MULTIPOINT ( 1.00000000 2.00000000)"},
      {"point ZM", make(HX_ENTITY_POINT, {{1, 2}}, {3}, {4}), 0, "POINT ZM ( 1.00000000 2.00000000 3.00000000 4.00000000)"},
      {"multipoint M", make(257, {{1, 2}, {3, 4}}, {}, {5, 6}), 0,
       "MULTIPOINT M ( 1.00000000 2.00000000 5.00000000, 3.00000000 4.00000000 6.00000000)"},
      {"line Z", make(HX_ENTITY_LINE, {{1, 1}, {5, 2}}, {7, 8}), 0,
       "LINESTRING Z ( 1.00000000 1.00000000 7.00000000, 5.00000000 2.00000000 8.00000000)"},
      {"line", line, 12, "LINESTRING ( 1.00000000 1.00000000, 5.00000000 2.00000000)"},
      {"line as a multiline", line, 20, "MULTILINESTRING (( 1.00000000 1.00000000, 5.00000000 2.00000000))"},
      {"multiline", make(260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}), 0,
       "MULTILINESTRING (( 1.00000000 1.00000000, 5.00000000 2.00000000),( 1.00000000 8.00000000, 9.00000000 "
       "8.00000000))"},
      {"polygon with a hole", area, 0,
       "POLYGON (( 1.00000000 1.00000000, 11.00000000 1.00000000, 11.00000000 11.00000000, 1.00000000 11.00000000, "
       "1.00000000 1.00000000),( 3.00000000 3.00000000, 3.00000000 5.00000000, 5.00000000 5.00000000, 5.00000000 "
       "3.00000000, 3.00000000 3.00000000))"},
      {"polygon as a multipolygon", make(HX_ENTITY_AREA, ccw(1, 1, 1)), 24,
       "MULTIPOLYGON ((( 1.00000000 1.00000000, 2.00000000 1.00000000, 2.00000000 2.00000000, 1.00000000 2.00000000, "
       "1.00000000 1.00000000)))"},
      {"two polygons", make(264, cat({ccw(1, 1, 1), {kSep}, ccw(5, 1, 1)})), 0,
       "MULTIPOLYGON ((( 1.00000000 1.00000000, 2.00000000 1.00000000, 2.00000000 2.00000000, 1.00000000 2.00000000, "
       "1.00000000 1.00000000)),(( 5.00000000 1.00000000, 6.00000000 1.00000000, 6.00000000 2.00000000, 5.00000000 "
       "2.00000000, 5.00000000 1.00000000)))"},
      {"nil as a polygon", make(HX_ENTITY_NIL, {}), 16, "POLYGON EMPTY"},
      {"nil as a multilinestring ZM", make(HX_ENTITY_NIL, {}), 23, "MULTILINESTRING ZM EMPTY"},
  };
  for (const Case &c : cases) EXPECT_EQ(write(c.s, c.code), c.want) << c.what;

  // Codes: derived only for a shape with a kind, within 4 to 27, and of
  // the shape's class and flavour, a single kind only for one part.
  HxShape *mp = make(257, {{1, 2}, {3, 4}});
  HxShape *lineZ = make(HX_ENTITY_LINE, {{1, 1}, {5, 2}}, {7, 8});
  struct Refusal {
    HxShape *s;
    int code, rc;
  };
  // The line with Z is refused as 12 because Z would be lost, as 15 because it has no M, and as 16
  // because it is no area. The two-point multipoint cannot be a single point, nor the two-part
  // line a single line.
  const Refusal refusals[] = {
      {make(HX_ENTITY_NIL, {}), 0, HX_E_TEXT_NO_TYPE}, {pt, 3, HX_E_TEXT_UNKNOWN_KEYWORD},
      {pt, 28, HX_E_TEXT_UNKNOWN_KEYWORD},             {make(HX_ENTITY_NIL, {}), 2, HX_E_TEXT_UNKNOWN_KEYWORD},
      {mp, 4, HX_E_TEXT_TYPE_MISMATCH},                {pt, 12, HX_E_TEXT_TYPE_MISMATCH},
      {pt, 5, HX_E_TEXT_TYPE_MISMATCH},                {lineZ, 12, HX_E_TEXT_TYPE_MISMATCH},
      {lineZ, 15, HX_E_TEXT_TYPE_MISMATCH},            {lineZ, 16, HX_E_TEXT_TYPE_MISMATCH},
      {area, 20, HX_E_TEXT_TYPE_MISMATCH},             {make(260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}), 12, HX_E_TEXT_TYPE_MISMATCH},
  };
  for (const Refusal &r : refusals) {
    // Starts at a value no case expects, so a status that was never stored would show.
    int rc = 1;
    write(r.s, r.code, &rc);
    EXPECT_EQ(rc, r.rc) << r.code;
  }
  // The same line passes once the code has its Z: 22 is 20 + 2.
  EXPECT_EQ(write(lineZ, 22), "MULTILINESTRING Z (( 1.00000000 1.00000000 7.00000000, 5.00000000 2.00000000 8.00000000))");
  char buf[64];
  EXPECT_EQ(HxShapeToText(pt, 0, 64, nullptr), HX_E_NULL_ARGUMENT);
  // A zeroed struct that HxShapeCreate never set up must be recognised and refused.
  HxShape dead{};
  EXPECT_EQ(HxShapeToText(&dead, 0, 64, buf), HX_E_INVALID_SHAPE_OBJECT);
}

// Below the full length every size gives HX_E_TEXT_WRITE with a
// terminated text inside the buffer, a prefix of the full text up to the
// parenthesis that closed its last list.
TEST_F(ShapeText, EveryBufferSizeUpToTheFullText) {
  HxShape *shapes[] = {
      make(HX_ENTITY_POINT, {{1, 2}}),
      make(HX_ENTITY_NIL, {}),
      make(260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}, {1, 2, 0, 3, 4}),
      make(264, cat({ccw(1, 1, 10), cw(3, 3, 2), {kSep}, ccw(20, 1, 1)})),
  };
  for (HxShape *s : shapes) {
    // The nil shape needs an explicit code, since deriving one from it is refused.
    const std::string full = write(s, s->entity == HX_ENTITY_NIL ? 24 : 0);
    // Counts the terminator, so this is the smallest size that succeeds.
    const int length = static_cast<int>(full.size()) + 1;
    for (int size = 0; size <= length; ++size) {
      // The buffer is always larger than the size announced, so bytes past that size can be
      // inspected instead of overrun.
      std::vector<char> out(static_cast<size_t>(length) + 8, '\x7f');
      const int rc = HxShapeToText(s, s->entity == HX_ENTITY_NIL ? 24 : 0, size, out.data());
      // Nothing past the buffer, ever.
      for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) ASSERT_EQ(out[i], '\x7f') << full << " " << size;
      if (size == length) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(std::string(out.data()), full);
        continue;
      }
      EXPECT_EQ(rc, HX_E_TEXT_WRITE) << full << " " << size;
      // With size 0 there is no room even for a terminator; the loop above has already shown that
      // no byte was touched.
      if (size == 0) continue;
      // The search is bounded, so a missing terminator gives a length equal to size and fails the
      // next check rather than reading on.
      const std::string got(out.data(), strnlen(out.data(), static_cast<size_t>(size)));
      ASSERT_LT(got.size(), static_cast<size_t>(size)) << "terminated";
      // No list begun: nothing, or the whole header. Else the last list
      // closed: "(" or "," became ")".
      if (got.find(')') == std::string::npos) {
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_TRUE(got.empty() || full.rfind(got, 0) == 0) << got;
        EXPECT_EQ(got.find('('), std::string::npos) << got;
        continue;
      }
      EXPECT_EQ(got.back(), ')') << got;
      // The closing parenthesis stands where the full text has another character, so it is cut off
      // before the prefix test.
      EXPECT_EQ(full.rfind(got.substr(0, got.size() - 1), 0), 0u) << got;
    }
  }
  // One character short for the last point: the list closes on the point before.
  HxShape *line = make(HX_ENTITY_SIMPLE_LINE, {{1, 1}, {5, 2}, {9, 7}});
  const std::string full = write(line);
  // Holds every character of the text but not the terminator, so the whole last point has to give
  // way.
  std::vector<char> out(full.size());
  EXPECT_EQ(HxShapeToText(line, 0, static_cast<int>(full.size()), out.data()), HX_E_TEXT_WRITE);
  EXPECT_STREQ(out.data(), "LINESTRING ( 1.00000000 1.00000000, 5.00000000 2.00000000)");
}

TEST_F(ShapeText, SizeBound) {
  struct Case {
    HxShape *s;
    int size;
  };
  // The bound is 30 plus an amount per point: 51 for x and y, and 25 more for each of Z and M,
  // hence 76 and 101. A single point gets 30 + 101 = 131 whatever it carries. Separators are not
  // counted: the two squares hold 11 entries but 10 points, so 30 + 760.
  const Case cases[] = {
      {make(HX_ENTITY_POINT, {{1, 2}}), 131},
      {make(HX_ENTITY_POINT, {{1, 2}}, {3}, {4}), 131},
      {make(HX_ENTITY_NIL, {}), 30},
      {make(257, {{1, 2}, {3, 4}, {5, 6}}), 30 + 51 * 3},
      {make(260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}, {1, 2, 0, 3, 4}), 30 + 76 * 4},
      {make(264, cat({ccw(1, 1, 10), {kSep}, ccw(20, 1, 1)}), {}, std::vector<int64_t>(11, 5)), 30 + 76 * 10},
      {make(HX_ENTITY_AREA, ccw(1, 1, 10), std::vector<int64_t>(5, 1), std::vector<int64_t>(5, 2)), 30 + 101 * 5},
  };
  for (const Case &c : cases) {
    int size = 0;
    ASSERT_EQ(HxShapeGetTextSize(c.s, &size), 0);
    EXPECT_EQ(size, c.size);
    // The bound must cover the terminator too, hence the + 1. The nil shape is written with code 4
    // because it has no kind to derive.
    EXPECT_LE(write(c.s, c.s->entity == HX_ENTITY_NIL ? 4 : 0).size() + 1, static_cast<size_t>(size));
  }
  EXPECT_EQ(HxShapeGetTextSize(cases[0].s, nullptr), HX_E_NULL_ARGUMENT);
  HxShape dead{};
  int size = 0;
  EXPECT_EQ(HxShapeGetTextSize(&dead, &size), HX_E_INVALID_SHAPE_OBJECT);
}

TEST_F(ShapeText, ReaderKeywordsFormsAndFaults) {
  const std::vector<P> sq = ccw(1, 1, 10), hole = cw(3, 3, 2);
  struct Case {
    const char *text;
    // The kind the caller demands; the code below is the one reported back, and the entity is what
    // the shape becomes.
    int kind;
    int rc, code, entity;
    std::vector<P> pts;
  };
  // The entity follows the geometry and not the keyword: a line that crosses itself gives 2 where
  // a simple one gives 4, and a multipoint of one point gives 1 while its code stays 8. Empty
  // forms give entity 0 but still report a code. Among the faults, a bad nesting leaves the code
  // at 0, while a bad number such as 1e5 is found later, with code 4 already reported. The
  // negative coordinate is well-formed text and fails only against the bounds.
  const Case cases[] = {
      {"POINT ( 1.00000000 2.00000000)", 0, 0, 4, 1, {{1, 2}}},
      {"point(1 2)", 0, 0, 4, 1, {{1, 2}}},
      {"  PoInT\t(+1 2.)", 0, 0, 4, 1, {{1, 2}}},
      {"POINTS (1 2)", 0, 0, 4, 1, {{1, 2}}},  // five characters decide
      {"point zm (1 2 3 4)", 0, 0, 7, 1, {{1, 2}}},
      {"POINT MZ(1 2 3 4)", 0, 0, 7, 1, {{1, 2}}},
      {"POINT M (1 2 3)", 4, 0, 5, 1, {{1, 2}}},
      {"MULTIPOINT (1 2, 3 4)", 8, 0, 8, 257, {{1, 2}, {3, 4}}},
      {"MULTIPOINT ((1 2), (3 4))", 0, 0, 8, 257, {{1, 2}, {3, 4}}},
      {"MULTIPOINT (1 2)", 0, 0, 8, 1, {{1, 2}}},
      {"LINESTRING (1 1, 5 2, 9 7)", 12, 0, 12, 4, {{1, 1}, {5, 2}, {9, 7}}},
      {"LINESTRING (0 0, 10 10, 10 0, 0 10)", 0, 0, 12, 2, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
      {"MULTILINESTRING ((1 1, 5 2),(1 8, 9 8))", 20, 0, 20, 260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}},
      {"POLYGON ((1 1, 11 1, 11 11, 1 11, 1 1),(3 3, 3 5, 5 5, 5 3, 3 3))", 16, 0, 16, 8, cat({sq, hole})},
      {"MULTIPOLYGON (((1 1, 11 1, 11 11, 1 11, 1 1)),((20 1, 21 1, 21 2, 20 2, 20 1)))", 24, 0, 24, 264,
       cat({sq, {kSep}, ccw(20, 1, 1)})},
      {"polygon empty", 16, 0, 16, 0, {}},
      {"MULTIPOLYGON ZM EMPTY", 0, 0, 27, 0, {}},
      {"POINT E", 0, 0, 4, 0, {}},        // a prefix of "EMPTY"
      {"LINESTRING ZM", 0, 0, 15, 0, {}},  // keyword and suffix alone
      {"POINT", 0, HX_E_TEXT_BAD_TOKEN, 0, 0, {}},
      {"", 0, HX_E_TEXT_BAD_TOKEN, 0, 0, {}},
      {"POINT X", 0, HX_E_TEXT_BAD_TOKEN, 0, 0, {}},
      {"CIRCLE (1 2)", 0, HX_E_TEXT_UNKNOWN_KEYWORD, 0, 0, {}},
      {"POIN (1 2)", 0, HX_E_TEXT_UNKNOWN_KEYWORD, 0, 0, {}},
      {"POINT (1 2, 3 4)", 0, HX_E_TEXT_POINT_TUPLES, 0, 0, {}},
      {"POINT ((1 2))", 0, HX_E_TEXT_POINT_TUPLES, 0, 0, {}},
      {"LINESTRING ((1 1, 2 2))", 0, HX_E_TEXT_POINT_TUPLES, 0, 0, {}},
      {"POLYGON (1 1, 11 1, 11 11, 1 1)", 0, HX_E_TEXT_BAD_TOKEN, 0, 0, {}},
      {"MULTILINESTRING (1 1, 5 2)", 0, HX_E_TEXT_BAD_TOKEN, 0, 0, {}},
      {"MULTIPOLYGON ((1 1, 11 1, 11 11, 1 1))", 0, HX_E_TEXT_BAD_TOKEN, 0, 0, {}},
      {"MULTIPOINT ((1 2), 3 4)", 0, HX_E_TEXT_BAD_TOKEN, 0, 0, {}},
      {"POINT (1 2) extra", 0, HX_E_TEXT_BAD_TOKEN, 4, 0, {}},
      {"POINT (1e5 2)", 0, HX_E_TEXT_BAD_TOKEN, 4, 0, {}},
      {"POINT (1.2.3 2)", 0, HX_E_TEXT_BAD_TOKEN, 4, 0, {}},
      {"POINT (1-2 3)", 0, HX_E_TEXT_BAD_TOKEN, 4, 0, {}},
      {"POINT (- 2)", 0, HX_E_TEXT_BAD_TOKEN, 4, 0, {}},
      {"POINT (1 2 3)", 0, HX_E_TEXT_BAD_TOKEN, 4, 0, {}},
      {"POINT Z (1 2)", 0, HX_E_TEXT_BAD_TOKEN, 6, 0, {}},
      {"LINESTRING (1 1, 2 2", 0, HX_E_TEXT_PARENTHESES, 0, 0, {}},
      {"LINESTRING (1 1) 2 2)", 0, HX_E_TEXT_PARENTHESES, 0, 0, {}},
      {"POINT (1 2)", 12, HX_E_TEXT_TYPE_MISMATCH, 4, 0, {}},
      {"POLYGON ZM EMPTY", 16, 0, 19, 0, {}},
      {"POINT (1 2)", 3, 0, 4, 1, {{1, 2}}},  // not a kind: every code
      {"POINT (-5 2)", 0, HX_E_COORD_OUT_OF_BOUNDS, 4, 0, {}},
  };
  for (const Case &c : cases) {
    // The code is reported once the counting pass has passed.
    int code = 0;
    EXPECT_EQ(read(c.text, &code, c.kind), c.rc) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
    // What the shape holds after a failed read is not checked here.
    if (c.rc != 0) continue;
    EXPECT_EQ(shape->entity, c.entity) << c.text;
    EXPECT_EQ(points(), c.pts) << c.text;
  }
  // Z and M in their places.
  int code = 0;
  // The order within a point is x, y, Z, M, so the second point brings 7 and 8.
  ASSERT_EQ(read("LINESTRING ZM (1 1 5 6, 4 1 7 8)", &code), 0);
  ASSERT_TRUE(shape->z && shape->m);
  EXPECT_EQ(shape->z[1], 7);
  EXPECT_EQ(shape->m[1], 8);
  // The same shape held Z from the read before; the M text must drop it and put the third number
  // into the measures.
  ASSERT_EQ(read("POINT M (1 2 3)", &code), 0);
  EXPECT_EQ(shape->z, nullptr);
  ASSERT_NE(shape->m, nullptr);
  EXPECT_EQ(shape->m[0], 3);

  // The bounded form stops at its length; the plain one at the terminator.
  const char *text = "POINT (1 2)garbage";
  // Eleven characters end exactly at the closing parenthesis, so the trailing word is not seen.
  ASSERT_EQ(HxShapeFromTextLen(0, text, 11, &code, shape), 0);
  EXPECT_EQ(HxShapeFromText(0, text, &code, shape), HX_E_TEXT_BAD_TOKEN);
  const char cut[] = {'P', 'O', 'I', 'N', 'T', ' ', '(', '1', ' ', '2', ')'};
  // A heap block of exactly the text's size with no terminator, so a memory checker would catch a
  // read of even one byte more.
  std::unique_ptr<char[]> exact(new char[sizeof(cut)]);
  std::memcpy(exact.get(), cut, sizeof(cut));
  EXPECT_EQ(HxShapeFromTextLen(0, exact.get(), sizeof(cut), &code, shape), 0);

  EXPECT_EQ(HxShapeFromText(0, nullptr, &code, shape), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeFromText(0, text, nullptr, shape), HX_E_NULL_ARGUMENT);
  HxShape dead{};
  EXPECT_EQ(HxShapeFromText(0, text, &code, &dead), HX_E_INVALID_SHAPE_OBJECT);
  HxCoordRef *live = shape->coordRef;
  HxCoordRef deadRef{};
  // The shape itself stays valid and only its reference is a zeroed one, which gives an error of
  // its own. The live pointer is put back before the fixture uses the shape again.
  shape->coordRef = &deadRef;
  EXPECT_EQ(HxShapeFromText(0, "POINT (1 2)", &code, shape), HX_E_INVALID_COORDREF);
  shape->coordRef = live;
  // The text is valid, so the flag alone causes the refusal. It is lifted again afterwards.
  ASSERT_EQ(HxShapeSetReadOnly(shape, 1), 0);
  EXPECT_EQ(HxShapeFromText(0, "POINT (1 2)", &code, shape), HX_E_READ_ONLY);
  ASSERT_EQ(HxShapeSetReadOnly(shape, 0), 0);
}

TEST_F(ShapeText, RoundTripsOfEveryEntity) {
  // Fixed so that a failure can be repeated; the messages carry it.
  const unsigned seed = 134;
  std::mt19937_64 rng(seed);
  // One shape is refilled for every kind and flavour, so leftovers from the previous round would
  // show as well.
  HxShape *source = make(HX_ENTITY_NIL, {});
  for (const hxtest::RandomKind &k : hxtest::kRandomKinds) {
    for (int flavour = 0; flavour < 4; ++flavour) {
      // Bit 0 selects Z and bit 1 selects M, so flavour 3 has both.
      const bool hasZ = flavour & 1, hasM = flavour & 2;
      ASSERT_EQ(hxtest::makeRandomShape(rng, k.entity, hasZ, hasM, false, source), 0) << k.name;
      const std::string what = std::string(k.name) + " flavour " + std::to_string(flavour) + " seed " +
                               std::to_string(seed);
      int size = 0;
      ASSERT_EQ(HxShapeGetTextSize(source, &size), 0);
      // The buffer has just the size the bound promises, so every round also tests that the bound
      // suffices.
      std::vector<char> out(static_cast<size_t>(size));
      ASSERT_EQ(HxShapeToText(source, 0, size, out.data()), 0) << what;
      int code = 0;
      // Coordinates on the unit grid are whole numbers and the text has eight decimals, so nothing
      // is lost and the comparisons below can be exact.
      ASSERT_EQ(HxShapeFromText(0, out.data(), &code, shape), 0) << what << "\n" << out.data();
      EXPECT_EQ(shape->entity, source->entity) << what;
      EXPECT_EQ(shape->numPoints, source->numPoints) << what;
      EXPECT_EQ(hxtest::placesOf(shape), hxtest::placesOf(source)) << what;
      double area = 0, sourceArea = 0;
      ASSERT_EQ(HxShapeGetArea(shape, 0, &area), 0);
      ASSERT_EQ(HxShapeGetArea(source, 0, &sourceArea), 0);
      EXPECT_EQ(area, sourceArea) << what;
    }
  }
}

// A missing measure is written as "nan" and read back as missing, in any
// case of the word; it stands only where a measure does.
TEST_F(ShapeText, MissingMeasuresRoundTrip) {
  int code = 0;
  ASSERT_EQ(read("LINESTRING M ( 1 2 5, 3 4 nan, 5 6 NaN)", &code), 0);
  ASSERT_NE(shape->m, nullptr);
  // Only its presence matters here: a real measure must not come out as the missing mark.
  EXPECT_NE(shape->m[0], -1);
  EXPECT_EQ(shape->m[1], -1);
  EXPECT_EQ(shape->m[2], -1);
  const std::string once = write(shape);
  // The comma ties the match to the middle point, the last one being followed by a parenthesis.
  EXPECT_NE(once.find(" nan,"), std::string::npos) << once;
  ASSERT_EQ(read(once, &code), 0) << once;
  EXPECT_EQ(shape->m[1], -1);
  // Writing what was read back gives the same text, so a second pass changes nothing.
  EXPECT_EQ(write(shape), once);
  // The word in place of y, and then of Z, is refused even though the text has measures.
  EXPECT_EQ(read("LINESTRING M ( 1 nan 5, 3 4 1)", &code), HX_E_TEXT_BAD_TOKEN);
  EXPECT_EQ(read("LINESTRING ZM ( 1 2 nan 5, 3 4 1 1)", &code), HX_E_TEXT_BAD_TOKEN);
}

// A locale with a decimal comma changes neither what is written nor what
// is read.
TEST_F(ShapeText, NumbersIgnoreTheLocale) {
  HxShape *line = make(HX_ENTITY_LINE, {{1, 1}, {5, 2}}, {7, 8});
  const std::string text = "LINESTRING Z (1.25 1.5, 5.75 2 8.5)";
  // Taken before the locale changes, as the text to compare with.
  const std::string cWritten = write(line);
  if (std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) GTEST_SKIP() << "de_DE.utf8 is not installed";
  char probe[16];
  // Shows that the decimal comma is really in force; without it the checks below would pass and
  // prove nothing.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5") << "the locale has a decimal comma";
  EXPECT_EQ(write(line), cWritten);
  int code = 0;
  ASSERT_EQ(read("LINESTRING Z (1.25 1.5 7.75, 5.75 2 8.5)", &code), 0);
  // The locale belongs to the whole process, so tests that run later would otherwise inherit the
  // comma.
  std::setlocale(LC_ALL, "C");
  // The unit reference rounds 1.25 to 1 and 5.75 to 6, 7.75 to 8.
  EXPECT_EQ(points(), (std::vector<P>{{1, 2}, {6, 2}}));
  EXPECT_EQ(shape->z[0], 8);
}

// The formatter against "%.8f" of the C library in the C locale, and the
// number reader against strtod on the same texts: 1M seeded doubles of
// every magnitude, and values that sit on the rounding of the last decimal.
TEST(ShapeTextNumbers, FormatAndReadAsTheCLibraryDoes1M) {
  // Both snprintf and strtod follow the locale, so the reference values need the decimal point of
  // the C locale.
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  const unsigned seed = 2134;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> plain(-1e7, 1e7);
  // Scaled by 1e-8 below, this spans -10000 to 10000 in steps of the last decimal.
  std::uniform_int_distribution<int64_t> cents(-1000000000000LL, 1000000000000LL);
  int mismatches = 0, readMismatches = 0;
  // The largest double has 309 digits before the point; with space, sign, point, eight decimals
  // and terminator that is 321 characters, so 400 suffice.
  char mine[hx::formats::text::kMaxNumberChars + 1], theirs[400];
  for (int i = 0; i < 1000000; ++i) {
    double x;
    switch (i % 4) {
      case 0: x = plain(rng); break;
      // With 3 drawn this is 3.5e-8, which lies between 0.00000003 and 0.00000004.
      case 1: x = (cents(rng) + 0.5) * 1e-8; break;  // halfway, as far as binary allows
      case 2: {
        // Random bits reach every exponent, including the tiniest and largest values. Infinities
        // and NaN have no decimal digits to compare and are replaced.
        uint64_t bits = rng();
        std::memcpy(&x, &bits, 8);
        if (!std::isfinite(x)) x = 0.5;
        break;
      }
      // The exponent runs from -100 to 99, which spreads ordinary values over many magnitudes.
      default: x = std::ldexp(plain(rng), static_cast<int>(rng() % 200) - 100);
    }
    // Returns the end of the text without terminating it, so the zero is added for strcmp and
    // strtod; the buffer has one byte spare for it.
    const char *end = hx::formats::text::putNumber(mine, x);
    *const_cast<char *>(end) = '\0';
    // The leading space is part of what the formatter writes, as in "( 1.00000000".
    std::snprintf(theirs, sizeof theirs, " %.8f", x);
    // Every mismatch is counted, but only the first four are printed, so a broken formatter does
    // not flood the log.
    if (std::strcmp(mine, theirs) != 0 && ++mismatches < 5) ADD_FAILURE() << theirs << " written as " << mine;
    double back = 0;
    // Skips the leading space and gives the reader a range. The result must equal strtod's
    // exactly, not just nearly.
    if (!hx::formats::text::readNumber(mine + 1, end, &back) || back != std::strtod(mine + 1, nullptr))
      if (++readMismatches < 5) ADD_FAILURE() << mine << " read as " << back;
  }
  EXPECT_EQ(mismatches, 0) << "seed " << seed;
  EXPECT_EQ(readMismatches, 0) << "seed " << seed;
  // Overflow and underflow as strtod gives them; a sign inside is no number.
  const std::string big = "1" + std::string(400, '0'), tiny = "0." + std::string(400, '0') + "1";
  double v = 0;
  ASSERT_TRUE(hx::formats::text::readNumber(big.data(), big.data() + big.size(), &v));
  EXPECT_EQ(v, HUGE_VAL);
  ASSERT_TRUE(hx::formats::text::readNumber(tiny.data(), tiny.data() + tiny.size(), &v));
  EXPECT_EQ(v, 0.0);
  // Signs or a point without a digit, a second point, and signs that are doubled or trailing.
  for (const char *bad : {"", "-", "+", ".", "1.2.3", "+-1", "1-", "--1"})
    EXPECT_FALSE(hx::formats::text::readNumber(bad, bad + std::strlen(bad), &v)) << bad;
}

TEST_F(ShapeText, EveryAllocationFailureIsReportedAndReleased) {
  // One ring that passes through (0,5) twice: the outer square with a diamond-shaped hole joined
  // to it at that point. It takes the area reader through more than a plain square would.
  const std::vector<P> joined{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 8}, {8, 5}, {5, 2}, {0, 5}, {0, 0}};
  HxShape *s = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, cat({joined, {kSep}, ccw(20, 0, 5)}), {}, {});
  const std::string text = write(s);
  const std::string lines = "MULTILINESTRING ZM ((1 1 1 1, 5 2 1 1),(1 8 1 1, 9 8 1 1))";
  int code = 0;
  ASSERT_EQ(read(text, &code), 0);
  // Taken from a read without faults, because the reader may store this ring differently from how
  // it was made above.
  const int areaPoints = shape->numPoints;
  std::vector<char> out(4096);
  int n = 0;
  // The writer and the size call ignore the shape they are handed, while the readers fill it;
  // their last number is the point count expected on success. The line text gives 5: four points
  // and the separator between the two parts.
  sweepAllocations({
      {"writer", [&](HxShape *) { return HxShapeToText(s, 0, 4096, out.data()); }, false, 0},
      {"size", [&](HxShape *) { return HxShapeGetTextSize(s, &n); }, false, 0},
      {"area reader", [&](HxShape *t) { return HxShapeFromText(0, text.c_str(), &code, t); }, true, areaPoints},
      {"line reader", [&](HxShape *t) { return HxShapeFromText(0, lines.c_str(), &code, t); }, true, 5},
  });
}

}  // namespace
