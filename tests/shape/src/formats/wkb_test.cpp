// Well-known binary reader and writer: the byte layouts of the examples,
// type codes in both notations and byte orders per nested geometry, the
// count faults of the bounded reader, Z and M rules, code checks of the
// writer, round trips, and every allocation failing in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "hx_status.h"
#include "hx_wkb.h"
#include "hxp_standin.h"
#include "hxs_constructive.h"
#include "hxs_shape.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "unit_ref.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using P = HxSimpleIntPoint;
using Bytes = std::vector<unsigned char>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Stands between two parts in a stored point list. RoundTrips knows it by its x of -1, so no real
// point in these tests may have that x.
constexpr P kSep{-1, 0};

// Fields written independently of the library, in the order of the last
// header byte (1 little-endian, anything else big-endian).
struct Wkb {
  Bytes b;
  // Holds from one header byte to the next, so counts and ordinates written after a nested header
  // follow the nested geometry's order.
  bool little = true;
  // Writes the byte as given, valid or not, so a test can produce a header such as 2 that the
  // reader must refuse.
  Wkb &order(unsigned char o) {
    b.push_back(o);
    little = o == 1 || o == '1';
    return *this;
  }
  Wkb &u32(uint32_t v) {
    // Shifts work on the value, so the bytes don't depend on the host: 1003 (0x3EB) becomes EB 03
    // 00 00 little-endian and 00 00 03 EB big-endian.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * (little ? k : 3 - k))));
    return *this;
  }
  Wkb &f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * (little ? k : 7 - k))));
    return *this;
  }
  // The order byte has to come first, since it decides how u32 lays out the code.
  Wkb &head(uint32_t code, unsigned char o = 1) { return order(o).u32(code); }
  // Writes ordinates only; the caller puts any count in front with u32. The length of each inner
  // list sets the dimension: {1, 2} gives 16 bytes, {1, 1, 5} gives 24.
  Wkb &pts(std::initializer_list<std::vector<double>> ps) {
    for (const auto &p : ps)
      for (double v : p) f64(v);
    return *this;
  }
};

Bytes hex(const char *s) {
  Bytes out;
  for (; s[0] && s[1]; s += 2) {
    if (s[0] == ' ') {
      // Stepping back one cancels half of the loop's step of two, so a space moves the reading on
      // by a single character.
      --s;
      continue;
    }
    out.push_back(static_cast<unsigned char>(std::stoi(std::string(s, 2), nullptr, 16)));
  }
  return out;
}

// One coordinate reference serves all shapes of a test. The reader's target is a single shape that
// each reading fills anew, while the shapes built by make are collected and freed at the end, so
// tests never free them.
class WkbCodec : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    hxtest::makeUnitRef(&ref);
    // A fatal failure in SetUp keeps the test body from running, so no test meets a null target.
    ASSERT_EQ(HxShapeCreate(&ref, &shape), 0);
  }
  // Reverse of SetUp: the shapes are freed while the base class's session still stands.
  void TearDown() override {
    HxShapeFree(shape);
    for (HxShape *s : made) HxShapeFree(s);
    MemorySession::TearDown();
  }
  // Passes the exact length written, so a count that promises more than the buffer holds must be
  // caught by the bounded reader. The result replaces what the shared shape held before.
  int read(const Wkb &w, int *code) { return HxShapeFromWkbLen(w.b.data(), w.b.size(), code, shape); }
  // A shape of the unit reference holding the points, Z and M.
  HxShape *make(int entity, const std::vector<P> &pts, const std::vector<int64_t> &z = {},
                const std::vector<int64_t> &m = {}) {
    HxShape *s = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &s), 0);
    const int n = static_cast<int>(pts.size());
    // At least one point is asked for, so a nil shape with an empty list is allocated like the
    // others. Z and M exist only when values are passed, and each list then needs one value per
    // point, separators included.
    EXPECT_EQ(HxsShapeAllocate(s, std::max(n, 1), z.empty() ? 0 : 1, m.empty() ? 0 : 1), 0);
    for (int i = 0; i < n; ++i) {
      s->points[i] = pts[static_cast<size_t>(i)];
      if (!z.empty()) s->z[i] = z[static_cast<size_t>(i)];
      if (!m.empty()) s->m[i] = m[static_cast<size_t>(i)];
    }
    // Count and entity are set by hand, with no check that the points suit the entity; the test
    // has to pass a matching pair.
    s->numPoints = n;
    s->entity = static_cast<int16_t>(entity);
    made.push_back(s);
    return s;
  }
  // Writes with point order 2 and without swapping ordinates. Given rc, the caller judges the
  // status; without it, any failure fails the test.
  Bytes write(HxShape *s, int typeCode = -1, int *rc = nullptr) {
    Bytes out(4096, 0xEE);
    int size = -1;
    const int r = HxShapeToWkbEx(s, static_cast<int>(out.size()), typeCode, 2, 0, &size, out.data());
    if (rc) *rc = r;
    else
      EXPECT_EQ(r, 0);
    // After a refusal size is not used and the result is empty, so stale filler can't be taken for
    // output.
    out.resize(r == 0 ? static_cast<size_t>(size) : 0);
    return out;
  }
  HxCoordRef ref;
  HxShape *shape = nullptr;
  std::vector<HxShape *> made;
};

TEST_F(WkbCodec, WrittenBytesOfTheExamples) {
  EXPECT_EQ(write(make(HX_ENTITY_POINT, {{1, 2}})), hex("0101000000000000000000F03F0000000000000040"));
  const Bytes zm = write(make(HX_ENTITY_POINT, {{1, 2}}, {3}, {4}));
  // A ZM point takes 1 order byte, 4 code bytes and four ordinates of 8: 37. The code bytes B9 0B
  // 00 00 are 0x0BB9, which is 3001.
  ASSERT_EQ(zm.size(), 37u);
  EXPECT_EQ(Bytes(zm.begin(), zm.begin() + 5), hex("01B90B0000"));

  // Multipoint Z: ISO throughout for -1, the flag-bit element code for an
  // explicit outer code in either notation.
  HxShape *mp = make(257, {{1, 2}, {3, 4}}, {5, 6});
  struct Codes {
    int given;
    uint32_t outer, nested;
  };
  // The flag-bit code doesn't fit a positive int; the cast keeps its bits and makes it negative,
  // yet distinct from -1, which lets the writer choose.
  for (const Codes c : {Codes{-1, 1004, 1001}, Codes{static_cast<int>(0x80000004u), 0x80000004u, 0x80000001u},
                        Codes{1004, 1004, 0x80000001u}}) {
    const Bytes b = write(mp, c.given);
    // The outer header and count take 5 + 4 bytes, and each nested point 5 + 3 * 8 = 29, so the
    // whole is 67.
    ASSERT_EQ(b.size(), 9u + 2 * 29);
    uint32_t outer, nested;
    std::memcpy(&outer, &b[1], 4);
    // The first nested geometry starts at byte 9 with its order byte, so its code is at 10. The
    // raw copies assume a little-endian host.
    std::memcpy(&nested, &b[10], 4);
    EXPECT_EQ(outer, c.outer) << c.given;
    EXPECT_EQ(nested, c.nested) << c.given;
  }

  HxShape *nil = make(HX_ENTITY_NIL, {});
  // A nil shape has no kind of its own, so the caller must name one; the result is a header and a
  // count of zero.
  EXPECT_EQ(write(nil, 3), hex("010300000000000000"));
  int rc = 0;
  write(nil, -1, &rc);
  EXPECT_EQ(rc, HX_E_NIL_NOT_ALLOWED);
  write(nil, 1001, &rc);
  EXPECT_EQ(rc, HX_E_NIL_NOT_ALLOWED) << "an empty point has no count to write";
  // A geometry collection is refused for its kind, before emptiness matters, hence a different
  // status from the two calls above.
  write(nil, 7, &rc);
  EXPECT_EQ(rc, HX_E_INVALID_ENTITY_TYPE);

  // One ring, written clockwise by point order 2.
  const Bytes ring = write(make(HX_ENTITY_AREA, ccw(1, 1, 10)));
  EXPECT_EQ(ring, Wkb().head(3).u32(1).u32(5).pts({{1, 1}, {1, 11}, {11, 11}, {11, 1}, {1, 1}}).b);

  HxShape *ml = make(260, {{1, 1}, {2, 2}, kSep, {5, 5}, {6, 7}, kSep, {9, 9}, {9, 12}}, {1, 2, 0, 3, 4, 0, 5, 6});
  // Three lines with six points in all: 9 bytes of outer header and count, 3 * 9 for the lines'
  // own, and 6 * 24 for the ordinates make 180.
  EXPECT_EQ(write(ml).size(), 180u);
  int size = 0;
  ASSERT_EQ(HxShapeGetWkbSize(ml, &size), 0);
  // The size function answers 192 for the same shape, so here it is an upper bound for a buffer
  // and not the length written.
  EXPECT_EQ(size, 192);
}

TEST_F(WkbCodec, WriterRefusesCodesOfAnotherKindOrFlavourAndShortBuffers) {
  HxShape *pt = make(HX_ENTITY_POINT, {{1, 2}});
  HxShape *lineZ = make(HX_ENTITY_SIMPLE_LINE, {{1, 1}, {2, 2}}, {1, 2});
  struct Case {
    HxShape *s;
    int code;
    int rc;
  };
  // The point is flat and single, so 4 fails by kind and 1001 by flavour. The line has Z without
  // M: 1002 and 0x80000002 both name that, 2 lacks Z, 3002 adds M and 1005 is a multiline.
  const Case cases[] = {
      {pt, 1, 0},         {pt, 4, HX_E_INVALID_ENTITY_TYPE},         {pt, 1001, HX_E_INVALID_ENTITY_TYPE},
      {pt, 7, HX_E_INVALID_ENTITY_TYPE}, {pt, 0, HX_E_INVALID_ENTITY_TYPE},
      {lineZ, 1002, 0},   {lineZ, static_cast<int>(0x80000002u), 0}, {lineZ, 2, HX_E_INVALID_ENTITY_TYPE},
      {lineZ, 3002, HX_E_INVALID_ENTITY_TYPE}, {lineZ, 1005, HX_E_INVALID_ENTITY_TYPE},
  };
  for (const Case &c : cases) {
    int rc = 1;
    write(c.s, c.code, &rc);
    EXPECT_EQ(rc, c.rc) << c.code;
  }
  // A buffer one byte short is refused before anything is written.
  Bytes out(20, 0xEE);
  // An unlikely start value shows that a refused call leaves the size alone. A flat point needs 5
  // + 16 = 21 bytes.
  int size = -7;
  EXPECT_EQ(HxShapeToWkb(pt, 20, &size, out.data()), HX_E_BINARY_TOO_SMALL);
  EXPECT_EQ(out, Bytes(20, 0xEE));
  EXPECT_EQ(size, -7);
  EXPECT_EQ(HxShapeToWkb(pt, 21, nullptr, out.data()), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeToWkb(pt, 21, &size, nullptr), HX_E_NULL_ARGUMENT);
  // swapXY exchanges the ordinates.
  Bytes swapped(21);
  ASSERT_EQ(HxShapeToWkbEx(pt, 21, -1, 2, 1, &size, swapped.data()), 0);
  EXPECT_EQ(swapped, Wkb().head(1).pts({{2, 1}}).b);
}

TEST_F(WkbCodec, ReaderHeadersCodesAndEmpties) {
  int code = 0;
  // The character '1' is byte 0x31. The reader takes the digits '0' and '1' as well as the values
  // 0 and 1.
  EXPECT_EQ(read(Wkb().head(1, '1').pts({{1, 2}}), &code), 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_POINT);
  EXPECT_EQ(shape->points[0], (P{1, 2}));
  EXPECT_EQ(read(Wkb().head(1, '0').pts({{1, 2}}), &code), 0);
  EXPECT_EQ(shape->points[0], (P{1, 2}));
  EXPECT_EQ(read(Wkb().head(1, 2).pts({{1, 2}}), &code), HX_E_INVALID_BYTE_ORDER);

  ASSERT_EQ(read(Wkb().head(6).u32(0), &code), 0);
  EXPECT_EQ(code, 6);
  EXPECT_EQ(shape->entity, HX_ENTITY_NIL);
  EXPECT_EQ(shape->numPoints, 0);
  // A point is never empty: NaN ordinates are off the grid.
  EXPECT_EQ(read(Wkb().head(1).pts({{kNaN, kNaN}}), &code), HX_E_COORD_OUT_OF_BOUNDS);
  // Cleared first, so that the 7 found below can only come from this refused reading.
  code = 0;
  EXPECT_EQ(read(Wkb().head(7).u32(0), &code), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(code, 7) << "the code as read, also when refused";

  // Big-endian multipoint with a little-endian point and a big-endian one.
  Wkb mixed;
  mixed.head(4, 0).u32(2).head(1, 1).pts({{1, 2}}).head(1, 0).pts({{3, 4}});
  ASSERT_EQ(read(mixed, &code), 0);
  EXPECT_EQ(shape->entity, 257);
  ASSERT_EQ(shape->numPoints, 2);
  EXPECT_EQ(shape->points[0], (P{1, 2}));
  EXPECT_EQ(shape->points[1], (P{3, 4}));

  // Nested kinds in either notation, of the collection's flavour only.
  struct Nested {
    uint32_t outer, inner;
    int rc;
  };
  for (const Nested n : {Nested{1005, 0x80000002u, 0}, Nested{0x80000005u, 1002, 0}, Nested{1005, 2, HX_E_INVALID_ENTITY_TYPE},
                         Nested{5, 1, HX_E_INVALID_ENTITY_TYPE}, Nested{1005, 3002, HX_E_INVALID_ENTITY_TYPE}}) {
    // Of the outer codes in the table only 5 is flat, so it alone gets points of two ordinates.
    const bool z = n.outer != 5;
    Wkb w;
    w.head(n.outer).u32(1).head(n.inner).u32(2);
    if (z)
      w.pts({{1, 1, 5}, {2, 3, 6}});
    else
      w.pts({{1, 1}, {2, 3}});
    EXPECT_EQ(read(w, &code), n.rc) << n.outer << " " << n.inner;
  }
}

TEST_F(WkbCodec, ReaderCountsAndValues) {
  struct Case {
    const char *what;
    Wkb w;
    int rc;
  };
  // Each binary breaks one rule. Where a count is too large, the bytes behind it are few:
  // 0xFFFFFFFF points are claimed while 32 bytes follow.
  const Case cases[] = {
      {"ring of 3 points", Wkb().head(3).u32(1).u32(3).pts({{1, 1}, {2, 1}, {1, 1}}), HX_E_TOO_FEW_POINTS},
      {"line of 1 point", Wkb().head(2).u32(1).pts({{1, 1}}), HX_E_TOO_FEW_POINTS},
      {"polygon of no rings in a multipolygon", Wkb().head(6).u32(1).head(3).u32(0), HX_E_INVALID_NUM_PARTS},
      {"multiline of 2 holding 1", Wkb().head(5).u32(2).head(2).u32(2).pts({{1, 1}, {2, 3}}), HX_E_BINARY_TOO_SMALL},
      {"line count past the bytes", Wkb().head(2).u32(0xFFFFFFFFu).pts({{1, 1}, {2, 2}}), HX_E_BINARY_TOO_SMALL},
      {"multipoint count past the bytes", Wkb().head(4).u32(0x10000000u).head(1).pts({{1, 1}}), HX_E_BINARY_TOO_SMALL},
      {"ring count past the bytes", Wkb().head(3).u32(1).u32(0x7FFFFFFFu), HX_E_BINARY_TOO_SMALL},
      {"no body", Wkb().head(2), HX_E_BINARY_TOO_SMALL},
      {"order byte only", Wkb().order(1), HX_E_BINARY_TOO_SMALL},
      {"NaN z", Wkb().head(1001).pts({{1, 2, kNaN}}), HX_E_COORD_OUT_OF_BOUNDS},
      {"negative x", Wkb().head(1).pts({{-5, 2}}), HX_E_COORD_OUT_OF_BOUNDS},
  };
  for (const Case &c : cases) {
    int code = 0;
    const long long allocations = calls(HXP_SVC_MEMORY_ALLOC);
    EXPECT_EQ(read(c.w, &code), c.rc) << c.what;
    // Few allocations show that a count is held against the bytes left before memory is sized by
    // it.
    if (c.rc == HX_E_BINARY_TOO_SMALL) {
      EXPECT_LE(calls(HXP_SVC_MEMORY_ALLOC) - allocations, 2) << c.what;
    }
  }
  // The trusted form takes the counts as given: totals past INT32_MAX are
  // refused before anything is read.
  int code = 0;
  // The buffer ends right after the count, so the reader must refuse from the total alone; going
  // on would read past the end. The same holds for the two below, where 0x80000000 is INT32_MAX +
  // 1.
  const Wkb hugeRing = Wkb().head(3).u32(1).u32(0xFFFFFFF0u);
  EXPECT_EQ(HxShapeFromWkb(hugeRing.b.data(), &code, shape), HX_E_TOO_MANY_POINTS);
  const Wkb hugeLine = Wkb().head(2).u32(0xFFFFFFFFu);
  EXPECT_EQ(HxShapeFromWkb(hugeLine.b.data(), &code, shape), HX_E_TOO_MANY_POINTS);
  const Wkb hugeMulti = Wkb().head(4).u32(0x80000000u);
  EXPECT_EQ(HxShapeFromWkb(hugeMulti.b.data(), &code, shape), HX_E_TOO_MANY_POINTS);

  // A missing M reads and writes as NaN.
  ASSERT_EQ(read(Wkb().head(2001).pts({{1, 2, kNaN}}), &code), 0);
  ASSERT_NE(shape->m, nullptr);
  // Inside a shape a missing M is -1. Unlike Z, where NaN is refused as out of bounds, M may be
  // absent for a single point.
  EXPECT_EQ(shape->m[0], -1);
  EXPECT_EQ(shape->z, nullptr);
  const Bytes back = write(shape);
  double m;
  // M follows 5 header bytes and two ordinates: 5 + 16 = 21.
  std::memcpy(&m, &back[21], 8);
  EXPECT_TRUE(std::isnan(m));

  // Refused shapes and arguments.
  const Wkb pt = Wkb().head(1).pts({{1, 2}});
  EXPECT_EQ(HxShapeFromWkbLen(nullptr, 21, &code, shape), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeFromWkbLen(pt.b.data(), 21, nullptr, shape), HX_E_NULL_ARGUMENT);
  ASSERT_EQ(HxShapeSetReadOnly(shape, 1), 0);
  EXPECT_EQ(HxShapeFromWkbLen(pt.b.data(), 21, &code, shape), HX_E_READ_ONLY);
  ASSERT_EQ(HxShapeSetReadOnly(shape, 0), 0);
}

TEST_F(WkbCodec, LinesAndAreasAreVerified) {
  int code = 0;
  // A crossing line fails as a simple line and is taken as a line.
  ASSERT_EQ(read(Wkb().head(2).u32(4).pts({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), &code), 0);
  // The first and last segments cross at (5, 5). Only the class bits are compared.
  EXPECT_EQ(shape->entity & HX_ENTITY_CLASS_MASK, HX_ENTITY_LINE);
  ASSERT_EQ(read(Wkb().head(5).u32(2).head(2).u32(2).pts({{0, 0}, {10, 0}}).head(2).u32(2).pts({{0, 5}, {10, 5}}), &code), 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART);

  // A polygon with its outer ring clockwise and its hole counter-clockwise
  // is oriented by the verification.
  Wkb poly;
  poly.head(3).u32(2).u32(5).pts({{1, 1}, {1, 11}, {11, 11}, {11, 1}, {1, 1}});
  poly.u32(5).pts({{3, 3}, {5, 3}, {5, 5}, {3, 5}, {3, 3}});
  ASSERT_EQ(read(poly, &code), 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_AREA);
  // Outer ring 10 * 10 less the hole of 2 * 2. A hole counted with the wrong sign would give 104.
  EXPECT_DOUBLE_EQ(shape->area, 96.0);

  // Two polygons, the second inside the first's hole: two parts.
  Wkb mp;
  mp.head(6).u32(2).head(3).u32(2).u32(5).pts({{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}});
  mp.u32(5).pts({{3, 3}, {3, 9}, {9, 9}, {9, 3}, {3, 3}});
  mp.head(3).u32(1).u32(5).pts({{4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}});
  ASSERT_EQ(read(mp, &code), 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
  EXPECT_DOUBLE_EQ(shape->area, 100.0 - 36.0 + 16.0);

  // The rings keep the roles the binary gives them: a polygon inside
  // another is not its hole, a hole outside its outer ring not a part.
  Wkb nested, outside;
  nested.head(6).u32(2).head(3).u32(1).u32(5).pts({{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}});
  nested.head(3).u32(1).u32(5).pts({{4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}});
  EXPECT_EQ(read(nested, &code), HX_E_OUTER_SHELLS_OVERLAP);
  outside.head(3).u32(2).u32(5).pts({{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}});
  outside.u32(5).pts({{20, 20}, {20, 30}, {30, 30}, {30, 20}, {20, 20}});
  EXPECT_EQ(read(outside, &code), HX_E_INVALID_OUTER_SHELL);
}

TEST_F(WkbCodec, ReadingAgainIntoOneShapeKeepsItsSize) {
  // Each reading frees Z and M and makes them again at the capacity held.
  Wkb ringZ;
  ringZ.head(1003).u32(1).u32(5).pts({{1, 1, 5}, {11, 1, 5}, {11, 11, 5}, {1, 11, 5}, {1, 1, 5}});
  int code = 0;
  for (int i = 0; i < 40; ++i) ASSERT_EQ(read(ringZ, &code), 0) << i;
  // A ring of 5 points that gained three or more of capacity per reading would end beyond 100.
  EXPECT_LE(shape->capacity, 100);
}

TEST_F(WkbCodec, RoundTrips) {
  struct Case {
    const char *what;
    int entity;
    std::vector<P> pts;
    bool z, m;
  };
  const Case cases[] = {
      {"point", HX_ENTITY_POINT, {{7, 9}}, false, false},
      {"point ZM", HX_ENTITY_POINT, {{7, 9}}, true, true},
      {"multipoint M", 257, {{1, 2}, {3, 4}, {5, 1}}, false, true},
      {"line", HX_ENTITY_SIMPLE_LINE, {{1, 1}, {5, 2}, {9, 7}}, false, false},
      {"multiline Z", 260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}, true, false},
      {"polygon with hole ZM", HX_ENTITY_AREA, cat({ccw(1, 1, 10), cw(3, 3, 2)}), true, true},
      {"two polygons", 264, cat({ccw(1, 1, 10), cw(3, 3, 2), {kSep}, ccw(20, 1, 4)}), false, false},
  };
  for (const Case &c : cases) {
    std::vector<int64_t> z, m;
    for (size_t i = 0; i < c.pts.size(); ++i) {
      // By place, so that a ring's closing point repeats its first.
      const P p = c.pts[i];
      // For example (5, 2) gets Z 100 + 15 + 2 = 117. Separators get 0.
      z.push_back(p.x == -1 ? 0 : 100 + 3 * p.x + p.y);
      // Index 1 has a missing M in every case with M and more than one point; it is never a ring's
      // first or closing point, so rings still close in M.
      m.push_back(p.x == -1 || i == 1 ? -1 : 200 + p.x + 2 * p.y);
    }
    HxShape *in = make(c.entity, c.pts, c.z ? z : std::vector<int64_t>{}, c.m ? m : std::vector<int64_t>{});
    // Point order 1 keeps the stored order, so the reading gives it back.
    Bytes out(4096);
    int size = 0, wkbSize = 0;
    ASSERT_EQ(HxShapeToWkbEx(in, 4096, -1, 1, 0, &size, out.data()), 0) << c.what;
    ASSERT_EQ(HxShapeGetWkbSize(in, &wkbSize), 0);
    // The multiline with Z is left out because the size function may answer more than is written,
    // as for the 192 against 180 above.
    if (!(c.entity == 260 && c.z)) {
      EXPECT_EQ(size, wkbSize) << c.what;
    }
    int code = 0;
    ASSERT_EQ(HxShapeFromWkbLen(out.data(), static_cast<size_t>(size), &code, shape), 0) << c.what;
    EXPECT_EQ(shape->entity, c.entity) << c.what;
    ASSERT_EQ(shape->numPoints, static_cast<int>(c.pts.size())) << c.what;
    for (size_t i = 0; i < c.pts.size(); ++i) {
      EXPECT_EQ(shape->points[i], c.pts[i]) << c.what << " " << i;
      if (c.z) {
        EXPECT_EQ(shape->z[i], z[i]) << c.what << " " << i;
      }
      if (c.m) {
        EXPECT_EQ(shape->m[i], m[i]) << c.what << " " << i;
      }
    }
    EXPECT_EQ(c.z, shape->z != nullptr) << c.what;
    EXPECT_EQ(c.m, shape->m != nullptr) << c.what;
  }
}

TEST_F(WkbCodec, JoinedRingsAreWrittenAsSeparateRings) {
  // One point list holds both rings: at (0, 5) the path leaves the outer ring, runs round the
  // inner one and returns. Writing splits it there, so (0, 5) appears in both rings and 10 stored
  // points become 6 + 5.
  const std::vector<P> joined{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 8},
                              {8, 5}, {5, 2},  {0, 5},   {0, 0}};
  HxShape *s = make(HX_ENTITY_AREA, joined);
  Bytes out(4096);
  int size = 0;
  ASSERT_EQ(HxShapeToWkbEx(s, 4096, -1, 1, 0, &size, out.data()), 0);
  out.resize(static_cast<size_t>(size));
  Wkb want;
  want.head(3).u32(2).u32(6).pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}});
  want.u32(5).pts({{0, 5}, {5, 8}, {8, 5}, {5, 2}, {0, 5}});
  EXPECT_EQ(out, want.b);
  EXPECT_EQ(HxShapeInclusionsAreRings(s), 0) << "the caller's shape is not converted";
}

TEST_F(WkbCodec, EveryAllocationFailureIsReportedAndReleased) {
  const std::vector<P> joined{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 8},
                              {8, 5}, {5, 2},  {0, 5},   {0, 0}};
  HxShape *s = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, cat({joined, {kSep}, ccw(20, 0, 5)}), {}, {});
  Bytes wkb(4096);
  int size = 0;
  // These bytes, written with no fault set, are the reader's input in the third operation below.
  ASSERT_EQ(HxShapeToWkb(s, 4096, &size, wkb.data()), 0);
  wkb.resize(static_cast<size_t>(size));
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    for (int which = 0; which < 3; ++which) {
      int nth = 1;
      // Fails the first request, then the second, and so on, until the operation ends without
      // reaching the failing one; that last pass must succeed.
      for (;; ++nth) {
        HxShape *target = nullptr;
        ASSERT_EQ(HxShapeCreate(&ref, &target), 0);
        const long long before = liveBlocks();
        Bytes out(4096);
        int n = 0, code = 0;
        // Armed just before the call and cleared just after it, so creating and freeing the target
        // are never hit.
        failNth(service, nth);
        const int rc = which == 0   ? HxShapeToWkb(s, 4096, &n, out.data())
                       : which == 1 ? HxShapeGetWkbSize(s, &n)
                                    : HxShapeFromWkbLen(wkb.data(), wkb.size(), &code, target);
        const bool fired = hxp_fault_fired() != 0;
        hxp_fault_clear();
        // The reader is left out because its target may rightly keep blocks until it is freed.
        if (which != 2) {
          EXPECT_EQ(liveBlocks(), before) << which << " " << nth;
        }
        HxShapeFree(target);
        if (!fired) {
          EXPECT_EQ(rc, 0) << which;
          break;
        }
        EXPECT_EQ(rc, HX_E_NO_MEMORY) << service << " " << which << " " << nth;
        // Ends the loop should the fault fire every time.
        ASSERT_LT(nth, 60);
      }
      if (service == HXP_SVC_MEMORY_ALLOC) {
        // Only allocation has to occur in each operation; one that never resizes passes at the
        // first try.
        EXPECT_GT(nth, 1) << which << " never allocated";
      }
    }
  }
}

}  // namespace
