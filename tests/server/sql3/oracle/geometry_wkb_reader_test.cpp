// The well-known-binary reader into SHAPE1: byte orders of nested headers,
// the four families with their elements, the empty rule, the rectangle
// clamp, ring grouping, growth of SHAPE1 in mid-read, and counts that claim
// more than the bytes hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "hx_status.h"
#include "hxs_coordref.h"
#include "wkb_bytes.hpp"
#include "wkb_codec_fixture.hpp"

// Comparing two vectors looks this operator up from inside std, where it is found through the
// namespace of the point type. In the unnamed namespace below it would not be found, so it stands
// outside.
inline bool operator==(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

namespace {

using hx::test::Wkb;

// As a measure it means missing and is stored as -1; as both x and y it makes a point empty. In x
// alone or in Z it is refused as out of bounds.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// World value v in system units of the test's reference: origin -1000,
// 1000 units.
int64_t sys(double v) { return static_cast<int64_t>((v + 1000) * 1000 + 0.5); }

// Reads bytes into the shape of the inherited context. Reads within a test share that shape, so
// each successful one must replace what the last one left, including its Z and M arrays.
class WkbReaderTest : public hx::test::WkbCodecTest {
 protected:
  // The type starts at -1, so a reader that leaves it unset is noticed. It is handed on even when
  // the read fails, which lets a test check the outer code together with an error status.
  int read(const Wkb &w, int *type = nullptr) {
    int t = -1;
    const int rc = Hx_ShapeFromWkb(ctx, w.data(), w.size(), &t, &shape());
    if (type != nullptr) *type = t;
    return rc;
  }
  // Copies the points, so the result does not depend on the shape's own array, which may move when
  // the shape grows.
  std::vector<HxSimpleIntPoint> points() {
    return {shape().points, shape().points + shape().numPoints};
  }

};

// The byte order may be given as a number or as the ASCII digit '1', while 2 is refused. Adding
// 2000 to the code means M and 3000 means Z and M, so the third value is the measure in 2001 but Z
// in 3001.
TEST_F(WkbReaderTest, PointsInEveryByteOrderAndFamily) {
  Wkb le, ascii, be, zm, mOnly, bad;
  le.header(1).values({1.0, 2.0});
  ascii.raw_header('1', 1).values({1.0, 2.0});
  be.header(1, false).values({1.0, 2.0});
  zm.header(3001).values({1, 2, 3, 4});
  mOnly.header(2001, false).values({1, 2, 7});
  bad.raw_header(2, 1).values({1.0, 2.0});
  for (const Wkb *w : {&le, &ascii, &be}) {
    int type = 0;
    ASSERT_EQ(read(*w, &type), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(shape().entity, 1);
    ASSERT_EQ(shape().numPoints, 1);
    EXPECT_EQ(shape().points[0].x, sys(1));
    EXPECT_EQ(shape().points[0].y, sys(2));
    EXPECT_EQ(shape().z, nullptr);
    EXPECT_EQ(shape().m, nullptr);
  }
  ASSERT_EQ(read(zm), 0);
  ASSERT_NE(shape().z, nullptr);
  ASSERT_NE(shape().m, nullptr);
  EXPECT_EQ(shape().z[0], sys(3));
  EXPECT_EQ(shape().m[0], sys(4));
  ASSERT_EQ(read(mOnly), 0);
  // The read before this one filled Z in the same shape, so the null pointer shows that old
  // dimensions do not linger.
  EXPECT_EQ(shape().z, nullptr);
  ASSERT_NE(shape().m, nullptr);
  EXPECT_EQ(shape().m[0], sys(7));
  int type = 0;
  EXPECT_EQ(read(bad, &type), HX_E_INVALID_BYTE_ORDER);
}

TEST_F(WkbReaderTest, NestedHeadersKeepTheirOwnByteOrder) {
  Wkb w;
  // The outer header is big-endian and the first member little-endian, so a reader that applied
  // one order throughout would misread a code or a coordinate. The two points become two stored
  // points, as a multipoint has no separators.
  w.header(4, false).count(2);
  w.header(1, true).values({1, 2});
  w.header(1, false).values({3, 4});
  ASSERT_EQ(read(w), 0);
  EXPECT_EQ(shape().entity, 257);
  const std::vector<HxSimpleIntPoint> want = {{sys(1), sys(2)}, {sys(3), sys(4)}};
  EXPECT_EQ(points(), want);

  // A big-endian multilinestring M of a little-endian line and a big-endian
  // one (verification sets the separator's measure to 0).
  Wkb lines;
  lines.header(2005, false).count(2);
  lines.header(2002, true).run(3, {0, 0, 5, 1, 1, 6});
  lines.header(2002, false).run(3, {4, 4, 7, 5, 6, kNaN});
  ASSERT_EQ(read(lines), 0);
  EXPECT_EQ(shape().entity, 260);
  // Two lines of two points make 2 + 1 + 2 = 5 entries; index 2 is the separator at (-1, 0).
  ASSERT_EQ(shape().numPoints, 5);
  EXPECT_EQ(shape().points[2].x, -1);
  EXPECT_EQ(shape().points[2].y, 0);
  ASSERT_NE(shape().m, nullptr);
  const std::vector<int64_t> m(shape().m, shape().m + 5);
  EXPECT_EQ(m, (std::vector<int64_t>{sys(5), sys(6), 0, sys(7), -1}));
  EXPECT_EQ(shape().points[4].y, sys(6));
}

TEST_F(WkbReaderTest, StatusesOfTheIssueAndThePart) {
  struct Case {
    const char *name;
    Wkb w;
    int rc;
    int entity = 0;
    int points = 0;
  };
  auto mk = [](auto build) {
    Wkb w;
    build(w);
    return w;
  };
  // Failing rows give no entity or count, since the loop does not look at them. Members must carry
  // the dimensions of their container, so 1005 holding a 2 is refused. The counts of 2^32 - 1
  // would be -1 as a signed 32-bit number and must still end as too few bytes.
  const Case cases[] = {
      {"multipolygon of none", mk([](Wkb &w) { w.header(6).count(0); }), 0, 264, 0},
      {"collection of none", mk([](Wkb &w) { w.header(7).count(0); }), 0, 0, 0},
      {"any code of none", mk([](Wkb &w) { w.header(4242).count(0); }), HX_E_INVALID_ENTITY_TYPE},
      {"collection of one",
       mk([](Wkb &w) { w.header(7).count(1).header(1).values({1, 1}); }), HX_E_INVALID_ENTITY_TYPE},
      {"flag-bit code", mk([](Wkb &w) { w.header(0x80000001u).values({0.1, 1, 1}); }),
       HX_E_INVALID_ENTITY_TYPE},
      // A flag-bit point at x = 1.0 begins with a 32-bit 0, which once read
      // as an empty count.
      {"flag-bit code at 1.0", mk([](Wkb &w) { w.header(0x80000001u).values({1, 1, 1}); }),
       HX_E_INVALID_ENTITY_TYPE},
      {"point of NaN", mk([](Wkb &w) { w.header(1).values({kNaN, kNaN}); }), 0, 1, 0},
      {"point of one NaN", mk([](Wkb &w) { w.header(1).values({kNaN, 1}); }),
       HX_E_COORD_OUT_OF_BOUNDS},
      {"point Z of NaN z", mk([](Wkb &w) { w.header(1001).values({1, 1, kNaN}); }),
       HX_E_COORD_OUT_OF_BOUNDS},
      {"point M of NaN m", mk([](Wkb &w) { w.header(2001).values({1, 1, kNaN}); }), 0, 1, 1},
      {"point and a byte more", mk([](Wkb &w) { w.header(1).values({1, 1}).count(0); }),
       HX_E_INVALID_VALUE},
      {"empty line and a count more", mk([](Wkb &w) { w.header(2).count(0).count(0); }),
       HX_E_INVALID_VALUE},
      {"multipoint of one", mk([](Wkb &w) { w.header(4).count(1).header(1).values({1, 1}); }), 0,
       257, 1},
      {"multipoint with an empty point",
       mk([](Wkb &w) {
         // A member with NaN in x and y is dropped, leaving one point of the two that were
         // counted.
         w.header(4).count(2).header(1).values({kNaN, kNaN}).header(1).values({1, 1});
       }),
       0, 257, 1},
      {"multiline of one", mk([](Wkb &w) { w.header(5).count(1).header(2).run(2, {0, 0, 1, 1}); }),
       0, 260, 2},
      {"multiline with an empty line",
       mk([](Wkb &w) {
         // Empty lines leave no separator behind: the count is 2, the points of the middle line,
         // and not 4.
         w.header(5).count(3).header(2).count(0).header(2).run(2, {0, 0, 1, 1}).header(2).count(0);
       }),
       0, 260, 2},
      {"multipolygon of one",
       mk([](Wkb &w) {
         w.header(6).count(1).header(3).count(1).run(2, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0});
       }),
       0, 264, 5},
      {"multipolygon with an empty polygon",
       mk([](Wkb &w) {
         w.header(6).count(2).header(3).count(0).header(3).count(1).run(
             2, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0});
       }),
       0, 264, 5},
      {"point outside the range", mk([](Wkb &w) { w.header(1).values({-2000, 1}); }),
       HX_E_COORD_OUT_OF_BOUNDS},
      {"1005 holding a 2",
       mk([](Wkb &w) { w.header(1005).count(1).header(2).run(2, {0, 0, 1, 1}); }),
       HX_E_INVALID_ENTITY_TYPE},
      {"3004 holding a 1001",
       mk([](Wkb &w) { w.header(3004).count(1).header(1001).values({0, 0, 1, 1}); }),
       HX_E_INVALID_ENTITY_TYPE},
      {"line of one point", mk([](Wkb &w) { w.header(2).run(2, {1, 1}); }), HX_E_TOO_FEW_POINTS},
      {"ring of three", mk([](Wkb &w) { w.header(3).count(1).run(2, {0, 0, 1, 0, 0, 0}); }),
       HX_E_TOO_FEW_POINTS},
      {"multipolygon of an empty polygon",
       mk([](Wkb &w) { w.header(6).count(1).header(3).count(0); }), 0, 264, 0},
      {"header cut short", mk([](Wkb &w) { w.header(1); }), HX_E_BINARY_TOO_SMALL},
      {"line claiming three points of two",
       mk([](Wkb &w) { w.header(2).count(3).values({0, 0, 1, 1}); }), HX_E_BINARY_TOO_SMALL},
      {"line claiming 2^32 - 1 points",
       mk([](Wkb &w) { w.header(2).count(0xFFFFFFFFu).values({0, 0, 1, 1}); }),
       HX_E_BINARY_TOO_SMALL},
      {"polygon claiming 2^32 - 1 rings",
       mk([](Wkb &w) { w.header(3).count(0xFFFFFFFFu).run(2, {0, 0, 1, 0, 1, 1, 0, 0}); }),
       HX_E_BINARY_TOO_SMALL},
      {"multipoint claiming more than its bytes",
       mk([](Wkb &w) { w.header(4).count(3).header(1).values({1, 1}).header(1).values({2, 2}); }),
       HX_E_BINARY_TOO_SMALL},
      {"multiline claiming a second line",
       mk([](Wkb &w) { w.header(5).count(2).header(2).run(2, {0, 0, 1, 1}); }),
       HX_E_BINARY_TOO_SMALL},
  };
  for (const Case &c : cases) {
    int type = -1;
    EXPECT_EQ(read(c.w, &type), c.rc) << c.name;
    // After a failure the contents of the shape are not checked, only the status.
    if (c.rc != 0) continue;
    EXPECT_EQ(shape().entity, c.entity) << c.name;
    EXPECT_EQ(shape().numPoints, c.points) << c.name;
  }
  // The outer code reaches the caller also when reading fails.
  int type = 0;
  Wkb collection;
  collection.header(7).count(1).header(1).values({1, 1});
  read(collection, &type);
  EXPECT_EQ(type, 7);
  Wkb measured;
  measured.header(2001).values({1, 1, kNaN});
  ASSERT_EQ(read(measured), 0);
  EXPECT_EQ(shape().m[0], -1);
}

TEST_F(WkbReaderTest, PolygonsKeepTheirShellsAndHoles) {
  Wkb two, nested, holed, holeOutside;
  two.header(6).count(2);
  two.header(3).count(1).run(2, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
  two.header(3).count(1).run(2, {5, 5, 6, 5, 6, 6, 5, 6, 5, 5});
  ASSERT_EQ(read(two), 0);
  EXPECT_EQ(shape().entity, 264);
  EXPECT_EQ(shape().numPoints, 11);
  // Areas are in square system units: with 1000 steps to the unit each unit square has 1000 * 1000
  // = 1e6. The 11 points are two rings of 5 and one separator.
  EXPECT_DOUBLE_EQ(shape().area, 2e6);

  // A polygon inside another is not its hole, and a hole outside its outer
  // ring is not a part: both are refused.
  nested.header(6).count(2);
  nested.header(3).count(1).run(2, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
  nested.header(3).count(1).run(2, {2, 2, 4, 2, 4, 4, 2, 4, 2, 2});
  EXPECT_EQ(read(nested), HX_E_OUTER_SHELLS_OVERLAP);
  holeOutside.header(3).count(2);
  holeOutside.run(2, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
  holeOutside.run(2, {20, 20, 20, 30, 30, 30, 30, 20, 20, 20});
  EXPECT_EQ(read(holeOutside), HX_E_INVALID_OUTER_SHELL);

  // Rings in any direction come out outer counter-clockwise, holes clockwise.
  holed.header(3, false).count(2);
  holed.run(2, {0, 0, 0, 10, 10, 10, 10, 0, 0, 0});
  holed.run(2, {2, 2, 4, 2, 4, 4, 2, 4, 2, 2});
  ASSERT_EQ(read(holed), 0);
  EXPECT_EQ(shape().entity, 8);
  // The outer ring gives 10 * 10 = 100 and the hole 2 * 2 = 4, so 96 square units or 96e6. This
  // read follows two refused ones in the same shape, which must still be usable.
  EXPECT_DOUBLE_EQ(shape().area, 96e6);
  EXPECT_EQ(shape().points[1].x, sys(10));  // counter-clockwise from (0, 0)
}

TEST_F(WkbReaderTest, AHugeRectangleIsClampedKeepingItsZAndM) {
  const double b = 1e30;
  Wkb w;
  // Each corner has its own Z and M, so the vectors below show that clamping changes x and y and
  // leaves the rest with its corner. The third corner has no measure and must come out as -1.
  w.header(3003).count(1).run(4, {-b, -b, 3, 8, b, -b, 3, 8, b, b, 4, kNaN, -b, b, 4, 9, -b, -b, 3, 8});
  ASSERT_EQ(read(w), 0);
  EXPECT_EQ(shape().entity, 8);
  ASSERT_EQ(shape().numPoints, 5);
  // A reference whose precision is not set takes the 64-bit grid; its far
  // edge comes back through world units within a unit.
  constexpr int64_t kTop = 9007199254740991;
  EXPECT_EQ(shape().envelope.xmin, 1);
  EXPECT_EQ(shape().envelope.ymin, 1);
  EXPECT_NEAR(shape().envelope.xmax, kTop, 1);
  EXPECT_NEAR(shape().envelope.ymax, kTop, 1);
  ASSERT_NE(shape().z, nullptr);
  ASSERT_NE(shape().m, nullptr);
  const std::vector<int64_t> z(shape().z, shape().z + 5), m(shape().m, shape().m + 5);
  EXPECT_EQ(z, (std::vector<int64_t>{sys(3), sys(3), sys(4), sys(4), sys(3)}));
  EXPECT_EQ(m, (std::vector<int64_t>{sys(8), sys(8), -1, sys(9), sys(8)}));

  // The same as a multipolygon of one polygon; a rectangle inside the range
  // is read as it stands.
  Wkb multi, inside;
  // The polygon inside has the other byte order, so recognising the rectangle must not depend on
  // the order of the outer header.
  multi.header(6).count(1).header(3, false).count(1).run(
      2, {-b, -b, b, -b, b, b, -b, b, -b, -b});
  ASSERT_EQ(read(multi), 0);
  EXPECT_EQ(shape().numPoints, 5);
  EXPECT_NEAR(shape().envelope.xmax, kTop, 1);
  inside.header(3).count(1).run(2, {0, 0, 2, 0, 2, 2, 0, 2, 0, 0});
  ASSERT_EQ(read(inside), 0);
  // 2 becomes (2 + 1000) * 1000 = 1002000 here: after two clamped reads the grid of the test's
  // reference applies again.
  EXPECT_EQ(shape().envelope.xmax, sys(2));
}

// Past SHAPE1's first 16384 points the slot grows in mid-read; what was
// read before stays.
TEST_F(WkbReaderTest, GrowingShape1KeepsWhatWasRead) {
  // Both inputs end at 29999 entries, 5000 * 6 - 1 and 10000 * 3 - 1, well past the first 16384.
  // Keep them above that size if you change the counts, or growth is no longer tested.
  constexpr int kSquares = 5000, kLines = 10000;
  Wkb squares;
  squares.header(1006).count(kSquares);
  for (int i = 0; i < kSquares; ++i) {
    // Unit squares stand two apart in rows of 100, so they do not touch and are not refused as
    // overlapping. The integer division i / 100 gives the row: i = 4999 lies at x = 198, y = 98.
    const double x = 2.0 * (i % 100), y = 2.0 * (i / 100), z = i;
    squares.header(1003).count(1).run(3, {x, y, z, x + 1, y, z, x + 1, y + 1, z, x, y + 1, z, x, y, z});
  }
  ASSERT_EQ(read(squares), 0);
  EXPECT_EQ(shape().entity, 264);
  ASSERT_EQ(shape().numPoints, kSquares * 6 - 1);
  EXPECT_DOUBLE_EQ(shape().area, kSquares * 1e6);
  int64_t zsum = 0;
  // Separators have x = -1 and are skipped. Real points start at sys(0) = 1000000, so the two
  // cannot be confused. Taking off sys(0) leaves 1000 * i for each point of square i.
  for (int i = 0; i < shape().numPoints; ++i)
    if (shape().points[i].x != -1) zsum += shape().z[i] - sys(0);
  // Each square's five points carry its number as Z.
  EXPECT_EQ(zsum, 5LL * 1000 * (kSquares - 1) * kSquares / 2);

  Wkb lines;
  lines.header(5, false).count(kLines);
  // The byte order changes from line to line. Writing 0.0 + i gives a double, since a braced list
  // of doubles does not accept an int variable.
  for (int i = 0; i < kLines; ++i) lines.header(2, i % 2 == 0).run(2, {0.0 + i, 0, 0.0 + i, 1});
  ASSERT_EQ(read(lines), 0);
  EXPECT_EQ(shape().entity, 260);
  ASSERT_EQ(shape().numPoints, kLines * 3 - 1);
  for (int i = 0; i < kLines; ++i) {
    // Two points and a separator give a stride of 3, so line i starts at index 3 * i; the last one
    // ends at 29998.
    ASSERT_EQ(shape().points[3 * i].x, sys(i)) << i;
    ASSERT_EQ(shape().points[3 * i + 1].y, sys(1)) << i;
  }
}

// The bytes are those of a good point, so apart from the call with null data each status comes
// from the target or the missing type pointer. Even a shape of the same context is refused if it
// is in slot 1.
TEST_F(WkbReaderTest, RefusedTargets) {
  Wkb w;
  w.header(1).values({1, 2});
  int type = 0;
  EXPECT_EQ(Hx_ShapeFromWkb(ctx, w.data(), w.size(), nullptr, &shape()), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(Hx_ShapeFromWkb(ctx, nullptr, 0, &type, &shape()), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(Hx_ShapeFromWkb(ctx, w.data(), w.size(), &type, &ctx->slots[1].feature.shape),
            HX_E_INVALID_VALUE);
  HxShape dead{};
  EXPECT_EQ(Hx_ShapeFromWkb(ctx, w.data(), w.size(), &type, &dead), HX_E_INVALID_SHAPE_OBJECT);
  // The flag sits on the shared shape, so it is taken off again after the check and does not
  // outlast it.
  shape().flags |= HX_SHAPE_READ_ONLY;
  EXPECT_EQ(read(w), HX_E_READ_ONLY);
  shape().flags &= ~HX_SHAPE_READ_ONLY;
}

}  // namespace
