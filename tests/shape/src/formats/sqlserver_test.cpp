// SQL Server serialisation: the bytes of the examples, the reader's kinds
// and count faults, orderCode 3, joined rings, seeded round trips of every
// entity with the size equal to the bytes written, and every allocation
// failing in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "hx_sqlserver.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "hxs_constructive.h"
#include "hxs_shape.h"
#include "format_fixture.hpp"
#include "random_shapes.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using P = HxSimpleIntPoint;
using Bytes = std::vector<unsigned char>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Marks the break between parts in a shape's point array. The serialised form has no such point:
// there a new part is a new entry in the figure table.
constexpr P kSep = hxtest::kSeparatorPoint;

// Fields written little-endian, independently of the library.
struct Ser {
  Bytes b;
  Ser &u8(unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  Ser &i32(int32_t v) {
    // The cast to uint32_t keeps the shift well defined for negative values: -1 becomes FF FF FF
    // FF, the parent index of a root shape.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * k)));
    return *this;
  }
  Ser &f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    // Copying the bits into an integer first makes the byte order independent of the host. 1.0 is
    // 0x3FF0000000000000 and goes out as 00 00 00 00 00 00 F0 3F, as in the point example's hex.
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * k)));
    return *this;
  }
  // Six bytes come before any count or coordinate: the srid, a version byte of 1 and the flags. In
  // the flags 0x01 means Z, 0x02 M, 0x08 a single point and 0x10 a single segment; the last two
  // forms carry no counts and no tables.
  Ser &head(unsigned flags, int32_t srid = 4326) { return i32(srid).u8(1).u8(flags); }
  Ser &xy(std::initializer_list<std::pair<double, double>> ps) {
    for (const auto &p : ps) f64(p.first).f64(p.second);
    return *this;
  }
  // Writes the points as they stand, so a list holding kSep would put (-1, 0) into the bytes as a
  // coordinate. Leave separators out of expected data.
  Ser &xy(const std::vector<P> &ps) {
    for (const P &p : ps) f64(double(p.x)).f64(double(p.y));
    return *this;
  }
  // A count, then five bytes a figure: an attribute and the index of its first point. Attribute 1
  // is a line or a point, 2 an outer ring and 0 a hole. A figure ends where the next one starts,
  // or at the last point.
  Ser &figures(std::initializer_list<std::pair<unsigned, int32_t>> fs) {
    i32(static_cast<int32_t>(fs.size()));
    for (const auto &f : fs) u8(f.first).i32(f.second);
    return *this;
  }
  // One row of the shape table, nine bytes when written. parent is the row of the enclosing shape
  // or -1 for the root, and figure is the first figure the shape owns, -1 if it has none.
  struct Shape {
    int32_t parent, figure;
    unsigned type;
  };
  Ser &shapes(std::initializer_list<Shape> ss) {
    i32(static_cast<int32_t>(ss.size()));
    for (const Shape &s : ss) i32(s.parent).i32(s.figure).u8(s.type);
    return *this;
  }
};

Bytes hex(const char *s) { return hxtest::hexBytes(s); }

class SqlServer : public hxtest::FormatFixture {
 protected:
  // Without rc a nonzero code fails the test at once; with it the caller judges the code. The
  // buffer is a fixed 4096 bytes, so a larger shape needs a larger buffer here.
  Bytes write(HxShape *s, int order = 1, int *rc = nullptr) {
    Bytes out(4096, 0xEE);
    int size = -1;
    const int r = HxShapeToSqlServer(s, 4326, order, static_cast<int>(out.size()), &size, out.data());
    if (rc)
      *rc = r;
    else
      EXPECT_EQ(r, 0);
    // On success the buffer is cut to the reported size, so comparing vectors checks both size and
    // content. After a refusal the result is empty.
    out.resize(r == 0 ? static_cast<size_t>(size) : 0);
    return out;
  }
  // Reads into the fixture's one shape, so a second read replaces what the first left; check the
  // result before reading again.
  int read(const Bytes &b, int order = 1) { return HxShapeFromSqlServerLen(b.data(), b.size(), order, shape); }
};

TEST_F(SqlServer, WrittenBytesOfTheExamples) {
  const std::vector<P> hole = cat({ccw(1, 1, 10), cw(3, 3, 2)});
  // Eleven points in memory, with the separator at index 5, but ten in the bytes. The second ring
  // is therefore expected as a figure starting at 5, not 6.
  const std::vector<P> two = cat({ccw(1, 1, 10), {kSep}, ccw(20, 1, 4)});
  struct Case {
    const char *what;
    HxShape *s;
    Bytes want;
  };
  // Shape types in the last table are 1 point, 2 line, 3 polygon, 4 multipoint, 5 multiline and 6
  // multipolygon. A multi shape is row 0 with parent -1, and its parts follow with parent 0. In
  // the M multiline the separator's own M of -1 is dropped together with the separator.
  const Case cases[] = {
      {"point", make(HX_ENTITY_POINT, {{1, 2}}), hex("E6100000 01 0C 000000000000F03F 0000000000000040")},
      {"point ZM", make(HX_ENTITY_POINT, {{1, 2}}, {3}, {4}), Ser().head(0x0F).xy({{1, 2}}).f64(3).f64(4).b},
      {"one-point multipoint", make(257, {{1, 2}}), Ser().head(0x0C).xy({{1, 2}}).b},
      {"segment", make(HX_ENTITY_SIMPLE_LINE, {{1, 2}, {3, 4}}), Ser().head(0x14).xy({{1, 2}, {3, 4}}).b},
      {"segment Z", make(HX_ENTITY_LINE, {{1, 2}, {3, 4}}, {5, 6}),
       Ser().head(0x15).xy({{1, 2}, {3, 4}}).f64(5).f64(6).b},
      {"three-point line", make(HX_ENTITY_SIMPLE_LINE, {{1, 1}, {5, 2}, {9, 7}}),
       Ser().head(0x04).i32(3).xy({{1, 1}, {5, 2}, {9, 7}}).figures({{1, 0}}).shapes({{-1, 0, 2}}).b},
      {"multiline M", make(260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}, {}, {1, 2, -1, 3, 4}),
       Ser().head(0x06).i32(4).xy({{1, 1}, {5, 2}, {1, 8}, {9, 8}}).f64(1).f64(2).f64(3).f64(4)
           .figures({{1, 0}, {1, 2}}).shapes({{-1, 0, 5}, {0, 0, 2}, {0, 1, 2}}).b},
      {"polygon with a hole", make(HX_ENTITY_AREA, hole),
       Ser().head(0x04).i32(10).xy(hole).figures({{2, 0}, {0, 5}}).shapes({{-1, 0, 3}}).b},
      {"two polygons", make(264, two),
       Ser().head(0x04).i32(10).xy(cat({ccw(1, 1, 10), ccw(20, 1, 4)})).figures({{2, 0}, {2, 5}})
           .shapes({{-1, 0, 6}, {0, 0, 3}, {0, 1, 3}}).b},
      {"multipoint", make(257, {{1, 2}, {3, 4}, {5, 6}}),
       Ser().head(0x04).i32(3).xy({{1, 2}, {3, 4}, {5, 6}}).figures({{1, 0}, {1, 1}, {1, 2}})
           .shapes({{-1, 0, 4}, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}}).b},
      {"nil", make(HX_ENTITY_NIL, {}), hex("00000000 01 04 00000000 00000000 01000000 FFFFFFFF FFFFFFFF 01")},
  };
  for (const Case &c : cases) {
    Bytes got = write(c.s);
    if (std::string(c.what) == "nil") {
      // The srid is the caller's; the example's is 0.
      got[0] = got[1] = got[2] = got[3] = 0;
    }
    EXPECT_EQ(got, c.want) << c.what;
    int size = 0;
    // The size function must agree with the writer without being given a buffer, since callers use
    // it to allocate one.
    ASSERT_EQ(HxShapeGetSqlServerSize(c.s, &size), 0);
    EXPECT_EQ(size, static_cast<int>(c.want.size())) << c.what;
  }
  // Header 6, point count 4, three points 48, figure count 4, three figures 15, shape count 4 and
  // four shapes 36 make 117.
  EXPECT_EQ(write(make(257, {{1, 2}, {3, 4}, {5, 6}})).size(), 117u);

  // orderCode 3 exchanges x and y; any other keeps them.
  HxShape *pt = make(HX_ENTITY_POINT, {{1, 2}});
  EXPECT_EQ(write(pt, 3), Ser().head(0x0C).xy({{2, 1}}).b);
  EXPECT_EQ(write(pt, 2), Ser().head(0x0C).xy({{1, 2}}).b);
}

TEST_F(SqlServer, WriterRefusals) {
  // Takes 80 bytes: 6 + 4 + 48 for header, count and points, 4 + 5 for one figure, 4 + 9 for one
  // shape. The capacities 79 and 80 below sit on either side of that.
  HxShape *line = make(HX_ENTITY_SIMPLE_LINE, {{1, 1}, {5, 2}, {9, 7}});
  Bytes out(100, 0xEE);
  int size = -7;
  // One byte short: refused before anything is written.
  EXPECT_EQ(HxShapeToSqlServer(line, 0, 1, 79, &size, out.data()), HX_E_BINARY_TOO_SMALL);
  EXPECT_EQ(out, Bytes(100, 0xEE));
  EXPECT_EQ(size, -7);
  EXPECT_EQ(HxShapeToSqlServer(line, 0, 1, 80, &size, out.data()), 0);
  EXPECT_EQ(size, 80);
  // 97 bytes would be enough, so the null argument is the only reason left to refuse.
  EXPECT_EQ(HxShapeToSqlServer(line, 0, 1, 97, nullptr, out.data()), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeToSqlServer(line, 0, 1, 97, &size, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeGetSqlServerSize(line, nullptr), HX_E_NULL_ARGUMENT);
  HxShape dead{};
  EXPECT_EQ(HxShapeToSqlServer(&dead, 0, 1, 97, &size, out.data()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeGetSqlServerSize(&dead, &size), HX_E_INVALID_SHAPE_OBJECT);
}

TEST_F(SqlServer, ReaderBuildsByTheFirstShape) {
  const std::vector<P> sq = ccw(1, 1, 10), hole = cw(3, 3, 2);
  struct Case {
    const char *what;
    Bytes b;
    int order;
    int entity;
    std::vector<P> pts;
  };
  // The crossing line's first and last segments meet at (5, 5), so it comes back as a line and not
  // a simple line. Parts gain a separator on reading: the multiline's four points become five. In
  // the collection the second figure is marked as a line, yet its closed ring becomes a second
  // polygon part, giving entity 264 and eleven points.
  const Case cases[] = {
      {"point", Ser().head(0x0C).xy({{1, 2}}).b, 1, HX_ENTITY_POINT, {{1, 2}}},
      {"point, x and y exchanged", Ser().head(0x0C).xy({{1, 2}}).b, 3, HX_ENTITY_POINT, {{2, 1}}},
      {"segment", Ser().head(0x14).xy({{1, 2}, {3, 4}}).b, 1, HX_ENTITY_SIMPLE_LINE, {{1, 2}, {3, 4}}},
      {"crossing line", Ser().head(0x04).i32(4).xy({{0, 0}, {10, 10}, {10, 0}, {0, 10}}).figures({{1, 0}})
           .shapes({{-1, 0, 2}}).b, 1, HX_ENTITY_LINE, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
      {"multiline", Ser().head(0x04).i32(4).xy({{1, 1}, {5, 2}, {1, 8}, {9, 8}}).figures({{1, 0}, {1, 2}})
           .shapes({{-1, 0, 5}, {0, 0, 2}, {0, 1, 2}}).b, 1, 260, {{1, 1}, {5, 2}, kSep, {1, 8}, {9, 8}}},
      {"polygon with a hole", Ser().head(0x04).i32(10).xy(cat({sq, hole})).figures({{2, 0}, {0, 5}})
           .shapes({{-1, 0, 3}}).b, 1, HX_ENTITY_AREA, cat({sq, hole})},
      {"multipoint", Ser().head(0x04).i32(2).xy({{1, 2}, {3, 4}}).figures({{1, 0}, {1, 1}})
           .shapes({{-1, 0, 4}, {0, 0, 1}, {0, 1, 1}}).b, 1, 257, {{1, 2}, {3, 4}}},
      // The later shapes are not read: a polygon of all the points.
      {"collection led by a polygon", Ser().head(0x04).i32(10).xy(cat({sq, ccw(20, 1, 4)})).figures({{2, 0}, {1, 5}})
           .shapes({{-1, 0, 3}, {0, 1, 2}}).b, 1, 264, cat({sq, {kSep}, ccw(20, 1, 4)})},
      {"nil", hex("00000000 01 04 00000000 00000000 01000000 FFFFFFFF FFFFFFFF 01"), 1, HX_ENTITY_NIL, {}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(read(c.b, c.order), 0) << c.what;
    EXPECT_EQ(shape->entity, c.entity) << c.what;
    EXPECT_EQ(std::vector<P>(shape->points, shape->points + shape->numPoints), c.pts) << c.what;
  }
  // Z and M with a missing M.
  ASSERT_EQ(read(Ser().head(0x07).i32(3).xy({{1, 1}, {5, 2}, {9, 7}}).f64(1).f64(2).f64(3).f64(4).f64(kNaN).f64(6)
                     .figures({{1, 0}}).shapes({{-1, 0, 2}}).b),
            0);
  // Stops the test here if either array is absent, because the next lines dereference both.
  ASSERT_TRUE(shape->z && shape->m);
  EXPECT_EQ(std::vector<int64_t>(shape->z, shape->z + 3), (std::vector<int64_t>{1, 2, 3}));
  // A NaN in the M column stands for a missing measure and is stored as -1. A NaN in Z is refused
  // instead, as the bad tables below show.
  EXPECT_EQ(std::vector<int64_t>(shape->m, shape->m + 3), (std::vector<int64_t>{4, -1, 6}));
}

TEST_F(SqlServer, ReaderRefusesLyingCountsAndBadTables) {
  const Bytes line = Ser().head(0x04).i32(3).xy({{1, 1}, {5, 2}, {9, 7}}).figures({{1, 0}}).shapes({{-1, 0, 2}}).b;
  // States n points but supplies three whatever n is, so the count alone can be made to lie.
  auto withCount = [](int32_t n) { return Ser().head(0x04).i32(n).xy({{1, 1}, {5, 2}, {9, 7}}); };
  const Ser pts = Ser().head(0x04).i32(4).xy({{1, 1}, {5, 2}, {1, 8}, {9, 8}});
  struct Case {
    const char *what;
    Bytes b;
    int rc;
  };
  // Each row breaks one thing. 0x7FFFFFFF points of 16 bytes would wrap to -16 in 32-bit
  // arithmetic, so the length check has to be made in a wider type or by division. A figure at 4
  // is refused because four points end at index 3. Flags 0x0D promise a Z that the 22 bytes do not
  // hold.
  const Case cases[] = {
      {"header cut", Bytes(line.begin(), line.begin() + 5), HX_E_BINARY_TOO_SMALL},
      {"count cut", Bytes(line.begin(), line.begin() + 8), HX_E_BINARY_TOO_SMALL},
      {"points past the bytes", withCount(0x7FFFFFFF).b, HX_E_BINARY_TOO_SMALL},
      {"negative point count", withCount(-3).b, HX_E_TOO_FEW_POINTS},
      {"figures past the bytes", Ser(withCount(3)).i32(0x10000000).u8(1).i32(0).b, HX_E_BINARY_TOO_SMALL},
      {"negative figure count", Ser(withCount(3)).i32(-1).b, HX_E_INVALID_NUM_PARTS},
      {"no shape table", Ser(withCount(3)).figures({{1, 0}}).b, HX_E_BINARY_TOO_SMALL},
      {"no shapes", Ser(withCount(3)).figures({{1, 0}}).i32(0).b, HX_E_INVALID_NUM_PARTS},
      {"negative shape count", Ser(withCount(3)).figures({{1, 0}}).i32(-2).b, HX_E_INVALID_NUM_PARTS},
      {"shapes past the bytes", Ser(withCount(3)).figures({{1, 0}}).i32(2).i32(-1).i32(0).u8(2).b,
       HX_E_BINARY_TOO_SMALL},
      {"a line without figures", Ser(withCount(3)).figures({}).shapes({{-1, 0, 2}}).b, HX_E_INVALID_NUM_PARTS},
      {"first figure not at 0", Ser(withCount(3)).figures({{1, 1}}).shapes({{-1, 0, 2}}).b, HX_E_INVALID_PART_OFFSET},
      {"figures descending", Ser(pts).figures({{1, 2}, {1, 0}}).shapes({{-1, 0, 5}}).b, HX_E_INVALID_PART_OFFSET},
      {"figure past the points", Ser(pts).figures({{1, 0}, {1, 4}}).shapes({{-1, 0, 5}}).b, HX_E_INVALID_PART_OFFSET},
      {"negative figure", Ser(pts).figures({{1, 0}, {1, -2}}).shapes({{-1, 0, 5}}).b, HX_E_INVALID_PART_OFFSET},
      {"unknown type", Ser(withCount(3)).figures({{1, 0}}).shapes({{-1, 0, 7}}).b, HX_E_INVALID_ENTITY_TYPE},
      {"NaN z", Ser().head(0x09).xy({{1, 2}}).f64(kNaN).b, HX_E_COORD_OUT_OF_BOUNDS},
      {"single point cut", Ser().head(0x0D).xy({{1, 2}}).b, HX_E_BINARY_TOO_SMALL},
  };
  for (const Case &c : cases) {
    // An exact-size copy, so that a read past the end is seen by asan.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[c.b.size()]);
    std::memcpy(exact.get(), c.b.data(), c.b.size());
    EXPECT_EQ(HxShapeFromSqlServerLen(exact.get(), c.b.size(), 1, shape), c.rc) << c.what;
    // A refused read may leave the shape changed, but its point count must still fit its arrays.
    EXPECT_LE(shape->numPoints, shape->capacity);
  }
  // Every proper prefix of a whole serialisation is refused.
  for (size_t len = 0; len < line.size(); ++len) {
    // At length 0 this still gives a non-null pointer, so the empty prefix tests the length and
    // not the null check.
    std::unique_ptr<unsigned char[]> prefix(new unsigned char[len]);
    std::memcpy(prefix.get(), line.data(), len);
    EXPECT_EQ(HxShapeFromSqlServerLen(prefix.get(), len, 1, shape), HX_E_BINARY_TOO_SMALL) << len;
  }

  // The trusted form takes the counts as given: negative ones are still refused.
  const Bytes negative = withCount(-3).b;
  // This form gets no length, and nothing follows the three points in this buffer, so the refusal
  // has to come from the count itself.
  EXPECT_EQ(HxShapeFromSqlServer(negative.data(), 1, shape), HX_E_TOO_FEW_POINTS);
  EXPECT_EQ(HxShapeFromSqlServer(line.data(), 1, shape), 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_SIMPLE_LINE);

  EXPECT_EQ(HxShapeFromSqlServer(nullptr, 1, shape), HX_E_NULL_ARGUMENT);
  HxShape dead{};
  EXPECT_EQ(HxShapeFromSqlServer(line.data(), 1, &dead), HX_E_INVALID_SHAPE_OBJECT);
  // The shape belongs to the fixture and deadRef only lives in this test, so the pointer must be
  // put back before the test ends.
  HxCoordRef *live = shape->coordRef;
  HxCoordRef deadRef{};
  shape->coordRef = &deadRef;
  EXPECT_EQ(HxShapeFromSqlServer(line.data(), 1, shape), HX_E_INVALID_COORDREF);
  shape->coordRef = live;
  ASSERT_EQ(HxShapeSetReadOnly(shape, 1), 0);
  EXPECT_EQ(read(line), HX_E_READ_ONLY);
  ASSERT_EQ(HxShapeSetReadOnly(shape, 0), 0);
}

TEST_F(SqlServer, JoinedRingsAreWrittenAsSeparateRings) {
  // The loop (0,5), (5,8), (8,5), (5,2), (0,5) hangs on the outer ring at (0,5). Cut out, it
  // leaves an outer ring of six points and a hole of five: eleven written from ten, as (0,5) is
  // needed once more. The hole's figure therefore starts at 6.
  const std::vector<P> joined{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 8}, {8, 5}, {5, 2}, {0, 5}, {0, 0}};
  HxShape *s = make(HX_ENTITY_AREA, joined);
  const Bytes want = Ser().head(0x04).i32(11)
                         .xy({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}, {0, 5}, {5, 8}, {8, 5}, {5, 2}, {0, 5}})
                         .figures({{2, 0}, {0, 6}}).shapes({{-1, 0, 3}}).b;
  EXPECT_EQ(write(s), want);
  int size = 0;
  ASSERT_EQ(HxShapeGetSqlServerSize(s, &size), 0);
  EXPECT_EQ(size, static_cast<int>(want.size()));
  EXPECT_EQ(HxShapeInclusionsAreRings(s), 0) << "the caller's shape is not converted";
}

// Seeded verified shapes of every entity, plain, Z, M and ZM, orderCode 1
// and 3: the size is the bytes written, and the reading gives the shape.
TEST_F(SqlServer, RoundTripsOfEveryEntity) {
  const unsigned seed = 49;
  // One generator runs through the whole loop, so a failing shape depends on all those drawn
  // before it. To reproduce it, run the loop from the start with the same seed.
  std::mt19937_64 rng(seed);
  HxShape *source = make(HX_ENTITY_NIL, {});
  for (const hxtest::RandomKind &k : hxtest::kRandomKinds) {
    for (int flavour = 0; flavour < 4; ++flavour) {
      // Bit 0 is Z and bit 1 is M: flavours 0 to 3 are plain, Z, M and ZM.
      const bool hasZ = flavour & 1, hasM = flavour & 2;
      ASSERT_EQ(hxtest::makeRandomShape(rng, k.entity, hasZ, hasM, true, source), 0) << k.name;
      ASSERT_EQ(source->entity, k.entity) << k.name;
      for (int order : {1, 3}) {
        const std::string what = std::string(k.name) + " flavour " + std::to_string(flavour) + " order " +
                                 std::to_string(order) + " seed " + std::to_string(seed);
        int size = 0;
        ASSERT_EQ(HxShapeGetSqlServerSize(source, &size), 0);
        const Bytes b = write(source, order);
        EXPECT_EQ(static_cast<int>(b.size()), size) << what;
        // The same order is used on both sides, so under orderCode 3 the two exchanges cancel and
        // the points compare directly with the source.
        ASSERT_EQ(read(b, order), 0) << what;
        EXPECT_EQ(shape->entity, source->entity) << what;
        EXPECT_EQ(shape->numPoints, source->numPoints) << what;
        EXPECT_EQ(shape->z != nullptr, hasZ) << what;
        EXPECT_EQ(shape->m != nullptr, hasM) << what;
        // Rings read back as figures may be ordered anew: each place keeps
        // its Z and M, and the area stays.
        EXPECT_EQ(hxtest::placesOf(shape), hxtest::placesOf(source)) << what;
        double area = 0, sourceArea = 0;
        ASSERT_EQ(HxShapeGetArea(shape, 0, &area), 0);
        ASSERT_EQ(HxShapeGetArea(source, 0, &sourceArea), 0);
        // Compared exactly, without a tolerance: reordering the rings must not change the area at
        // all.
        EXPECT_EQ(area, sourceArea) << what;
      }
    }
  }
}

TEST_F(SqlServer, EveryAllocationFailureIsReportedAndReleased) {
  const std::vector<P> joined{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 8}, {8, 5}, {5, 2}, {0, 5}, {0, 0}};
  // Two parts, one with a joined hole, so that writer and size have to separate rings as well as
  // write parts.
  HxShape *s = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, cat({joined, {kSep}, ccw(20, 0, 5)}), {}, {});
  const Bytes data = write(s);
  const Bytes line = Ser().head(0x04).i32(4).xy({{1, 1}, {5, 2}, {1, 8}, {9, 8}}).figures({{1, 0}, {1, 2}})
                         .shapes({{-1, 0, 5}, {0, 0, 2}, {0, 1, 2}}).b;
  ASSERT_EQ(read(data), 0);
  // Taken from a read without failures, since the rings come back separated and the count need not
  // be that of s.
  const int areaPoints = shape->numPoints;
  Bytes out(4096);
  int n = 0;
  // The writer and the size work on s and ignore the shape handed to them; the two readers fill
  // it. Their last number is the point count of a complete read, for the line four points and one
  // separator.
  sweepAllocations({
      {"writer", [&](HxShape *) { return HxShapeToSqlServer(s, 0, 1, 4096, &n, out.data()); }, false, 0},
      {"size", [&](HxShape *) { return HxShapeGetSqlServerSize(s, &n); }, false, 0},
      {"area reader", [&](HxShape *t) { return HxShapeFromSqlServerLen(data.data(), data.size(), 1, t); }, true, areaPoints},
      {"line reader", [&](HxShape *t) { return HxShapeFromSqlServerLen(line.data(), line.size(), 1, t); }, true, 5},
  });
}

}  // namespace
