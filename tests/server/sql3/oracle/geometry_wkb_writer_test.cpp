// The well-known-binary writer: the size table of every kind (sizes of the
// issue, checked with GEOS's ISO writer), ISO and flag-bit codes, the nil
// rule, point order and exchanged x and y, an area with a joined ring
// written as separate rings, and bytes that read back to the same shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hx_status.h"
#include "hxs_coordref.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "wkb_bytes.hpp"
#include "wkb_codec_fixture.hpp"

namespace {

using hx::test::Wkb;

uint32_t u32_at(const std::string &b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);  // the writer writes little-endian; the tests run on x86
  return v;
}
double double_at(const std::string &b, size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

class WkbWriterTest : public hx::test::WkbCodecTest {
 protected:

  // Reads w into SHAPE1 and writes it back; "" when either fails.
  std::string round(const Wkb &w, int typeCode = -1, int order = 2, int swap = 0) {
    int type = 0;
    if (Hx_ShapeFromWkb(ctx, w.data(), w.size(), &type, &shape()) != 0) return "";
    return write(&shape(), typeCode, order, swap);
  }
  std::string write(HxShape *s, int typeCode = -1, int order = 2, int swap = 0,
                    int size = 1 << 20) {
    std::vector<unsigned char> buf(static_cast<size_t>(size));
    int written = -1;
    last = Hx_ShapeToWkb(ctx, s, size, typeCode, order, swap, &written, buf.data());
    if (last != 0) return "";
    return std::string(reinterpret_cast<char *>(buf.data()), static_cast<size_t>(written));
  }

  int last = 0;
};

TEST_F(WkbWriterTest, SizesAndCodesOfEveryKind) {
  struct Case {
    const char *name;
    Wkb in;
    size_t bytes;
    uint32_t code;
  };
  auto mk = [](auto build) {
    Wkb w;
    build(w);
    return w;
  };
  const Case cases[] = {
      {"point", mk([](Wkb &w) { w.header(1).values({1, 2}); }), 21, 1},
      {"point ZM", mk([](Wkb &w) { w.header(3001).values({1, 2, 3, 4}); }), 37, 3001},
      {"line Z of 3", mk([](Wkb &w) { w.header(1002).run(3, {0, 0, 1, 1, 1, 2, 2, 0, 3}); }), 81,
       1002},
      {"multiline Z of 2 lines, 5 points", mk([](Wkb &w) {
         w.header(1005).count(2);
         w.header(1002).run(3, {0, 0, 1, 1, 1, 1});
         w.header(1002).run(3, {5, 5, 1, 6, 6, 1, 7, 5, 1});
       }),
       147, 1005},
      {"multiline ZM of 2 lines, 5 points", mk([](Wkb &w) {
         w.header(3005).count(2);
         w.header(3002).run(4, {0, 0, 1, 2, 1, 1, 1, 2});
         w.header(3002).run(4, {5, 5, 1, 2, 6, 6, 1, 2, 7, 5, 1, 2});
       }),
       187, 3005},
      {"polygon with a hole", mk([](Wkb &w) {
         w.header(3).count(2);
         w.run(2, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
         w.run(2, {2, 2, 2, 4, 4, 4, 4, 2, 2, 2});
       }),
       177, 3},
      {"multipoint of 2", mk([](Wkb &w) {
         w.header(4).count(2).header(1).values({1, 1}).header(1).values({2, 2});
       }),
       51, 4},
      {"multipolygon of a triangle and a holed triangle", mk([](Wkb &w) {
         w.header(6).count(2);
         w.header(3).count(1).run(2, {0, 0, 1, 0, 0, 1, 0, 0});
         w.header(3).count(2).run(2, {10, 10, 20, 10, 10, 20, 10, 10});
         w.run(2, {11, 11, 11, 13, 13, 11, 11, 11});
       }),
       231, 6},
      {"multipolygon M of one", mk([](Wkb &w) {
         w.header(2006).count(1).header(2003).count(1).run(3, {0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1});
       }),
       9 + 9 + 4 + 8 * 3 * 4, 2006},
  };
  for (const Case &c : cases) {
    const std::string out = round(c.in);
    ASSERT_EQ(out.size(), c.bytes) << c.name << " " << last;
    EXPECT_EQ(out[0], 1) << c.name;
    EXPECT_EQ(u32_at(out, 1), c.code) << c.name;
    // The buffer check uses the same table.
    EXPECT_EQ(write(&shape(), -1, 2, 0, static_cast<int>(c.bytes) - 1), "") << c.name;
    EXPECT_EQ(last, HX_E_BINARY_TOO_SMALL) << c.name;
    EXPECT_EQ(write(&shape(), -1, 2, 0, static_cast<int>(c.bytes)).size(), c.bytes) << c.name;
  }
}

TEST_F(WkbWriterTest, WrittenBytesReadBackToTheSamePoints) {
  // Squares of different areas, so that shell ordering keeps their order.
  Wkb mp;
  mp.header(3006, false).count(2);
  mp.header(3003, true).count(1).run(4, {0, 0, 1, 5, 4, 0, 2, 6, 4, 4, 3, 7, 0, 0, 1, 5});
  mp.header(3003, false).count(1).run(4, {10, 10, 1, 5, 15, 10, 2, 6, 15, 15, 3, 7, 10, 10, 1, 5});
  int type = 0;
  ASSERT_EQ(Hx_ShapeFromWkb(ctx, mp.data(), mp.size(), &type, &shape()), 0);
  const std::vector<HxSimpleIntPoint> xy(shape().points, shape().points + shape().numPoints);
  const std::vector<int64_t> z(shape().z, shape().z + shape().numPoints);
  const std::vector<int64_t> m(shape().m, shape().m + shape().numPoints);
  for (int order : {0, 2}) {
    const std::string out = write(&shape(), -1, order);
    ASSERT_FALSE(out.empty()) << last;
    ASSERT_EQ(Hx_ShapeFromWkb(ctx, reinterpret_cast<const unsigned char *>(out.data()), out.size(),
                              &type, &shape()),
              0);
    EXPECT_EQ(type, 3006);
    ASSERT_EQ(shape().numPoints, static_cast<int>(xy.size()));
    for (size_t i = 0; i < xy.size(); ++i) {
      EXPECT_EQ(shape().points[i].x, xy[i].x) << i;
      EXPECT_EQ(shape().points[i].y, xy[i].y) << i;
      EXPECT_EQ(shape().z[i], z[i]) << i;
      EXPECT_EQ(shape().m[i], m[i]) << i;
    }
  }
}

TEST_F(WkbWriterTest, PointOrderSwapAndFlagBitCodes) {
  Wkb square, mpz, pt;
  square.header(3).count(1).run(2, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
  // Stored counter-clockwise; order 2 writes the ring clockwise.
  std::string out = round(square, -1, 2);
  ASSERT_EQ(out.size(), 93u);
  EXPECT_EQ(double_at(out, 13), 0.0);
  EXPECT_EQ(double_at(out, 29), 0.0);
  EXPECT_EQ(double_at(out, 37), 4.0);  // second point (0, 4)
  out = round(square, -1, 0);
  EXPECT_EQ(double_at(out, 29), 4.0);  // second point (4, 0)
  EXPECT_EQ(double_at(out, 37), 0.0);

  pt.header(1).values({1, 2});
  out = round(pt, -1, 2, 1);
  EXPECT_EQ(double_at(out, 5), 2.0);
  EXPECT_EQ(double_at(out, 13), 1.0);

  mpz.header(3004).count(2).header(3001).values({1, 1, 1, 1}).header(3001).values({2, 2, 2, 2});
  out = round(mpz, 1004);
  ASSERT_EQ(out.size(), 9u + 2 * 37);
  EXPECT_EQ(u32_at(out, 1), 1004u);  // written as given, whatever the shape
  EXPECT_EQ(u32_at(out, 10), 0xC0000001u);
  out = round(mpz, -1);
  EXPECT_EQ(u32_at(out, 1), 3004u);
  EXPECT_EQ(u32_at(out, 10), 3001u);
}

TEST_F(WkbWriterTest, NilNeedsAnExplicitCode) {
  HxsShapeMakeEmpty(&shape());
  EXPECT_EQ(write(&shape(), -1), "");
  EXPECT_EQ(last, HX_E_NIL_NOT_ALLOWED);
  EXPECT_EQ(write(&shape(), 7), std::string("\x01\x07\0\0\0\0\0\0\0", 9));
  EXPECT_EQ(write(&shape(), 7, 2, 0, 8), "");
  EXPECT_EQ(last, HX_E_BINARY_TOO_SMALL);
  HxShape dead{};
  EXPECT_EQ(write(&dead), "");
  EXPECT_EQ(last, HX_E_INVALID_SHAPE_OBJECT);
  int written = 0;
  EXPECT_EQ(Hx_ShapeToWkb(ctx, &shape(), 9, 7, 2, 0, &written, nullptr), HX_E_NULL_ARGUMENT);
}

// Past 2048 vertices the writer's check for plainly separate rings hashes
// the points in a block of its own. The reader splits the loop off into a
// hole touching the outer ring at (0, 750); that shared vertex sends the
// writer to the full joined-ring test, which leaves the two rings as they
// are.
TEST_F(WkbWriterTest, LargeAreasWithAndWithoutAJoinedLoop) {
  constexpr int kSide = 1500;
  for (bool joined : {false, true}) {
    Wkb w;
    w.header(3).count(1).count(4 * kSide + 1 + (joined ? 4 : 0));
    for (int i = 0; i < kSide; ++i) w.values({0.0 + i, 0});
    for (int i = 0; i < kSide; ++i) w.values({0.0 + kSide, 0.0 + i});
    for (int i = 0; i < kSide; ++i) w.values({0.0 + kSide - i, 0.0 + kSide});
    for (int i = 0; i < kSide; ++i) {
      w.values({0, 0.0 + kSide - i});
      // A clockwise loop inside, joined at (0, 750).
      if (joined && kSide - i == 750) w.values({300, 900, 600, 750, 300, 600, 0, 750});
    }
    w.values({0, 0});
    const std::string out = round(w, -1, 0);
    const size_t rings = joined ? 2 : 1, points = 4 * kSide + 1 + (joined ? 5 : 0);
    EXPECT_EQ(out.size(), 9 + 4 * rings + 16 * points) << joined << " " << last;
  }
}

// A counter-clockwise ring whose clockwise loop touches it at (0, 5): two
// rings in the output, the shape itself unchanged.
TEST_F(WkbWriterTest, AJoinedRingIsWrittenAsSeparateRings) {
  HxShape *s = nullptr;
  ASSERT_EQ(HxShapeCreate(&ref, &s), 0);
  const double world[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5},
                             {5, 8}, {8, 5},  {5, 2},   {0, 5},  {0, 0}};
  constexpr int kN = 10;
  ASSERT_EQ(HxsShapeAllocate(s, kN, 0, 0), 0);
  for (int i = 0; i < kN; ++i)
    s->points[i] = {static_cast<int64_t>((world[i][0] + 1000) * 1000),
                    static_cast<int64_t>((world[i][1] + 1000) * 1000)};
  s->numPoints = kN;
  s->entity = 8;
  ASSERT_EQ(HxsNvelop(s), 0);
  const std::string out = write(s, -1, 0);
  ASSERT_EQ(out.size(), 9u + 2 * 4 + 11 * 16) << last;
  EXPECT_EQ(u32_at(out, 5), 2u);
  EXPECT_EQ(u32_at(out, 9), 6u);
  EXPECT_EQ(u32_at(out, 13 + 6 * 16), 5u);
  EXPECT_EQ(s->numPoints, kN);
  EXPECT_EQ(s->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS, 0);
  HxShapeFree(s);
}

}  // namespace
