// Shape binary writer: sizes of every entity, the bytes of hand-encoded
// records, and the short-buffer refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hx_binary.h"
#include "hx_status.h"
#include "qv_util.h"
#include "hxs_parts.h"
#include "memory_session.hpp"
#include "unit_ref.hpp"

namespace {

// Checks the binary writer against shapes whose fields are filled in by hand, so no generator or
// reader has a say in what is written. The fixture builds each shape on a unit reference, hands it
// to a test and frees it at the end. One test compares sizes with a formula over kinds and Z or M
// sections, others compare bytes with records encoded separately here, and the last covers null
// arguments. Parts in a point list are divided by this separator.
constexpr HxSimpleIntPoint kSep{-1, 0};

class ShapeBinaryWriter : public hxtest::MemorySession {
 protected:
  // Sets points, count and entity directly, so nothing verifies or reorders them and a ring stays
  // in the direction given. A separator gets the missing measure -1, real points get 3. The shape
  // stays owned by the fixture, so callers must not free it.
  HxShape *make(int entity, const std::vector<HxSimpleIntPoint> &pts, bool z = false, bool m = false) {
    HxCoordRef ref;
    hxtest::makeUnitRef(&ref);
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
    const int n = static_cast<int>(pts.size());
    // An empty list skips the allocation, which is how the nil shape is made.
    if (n > 0) {
      EXPECT_EQ(HxShapeAllocate(shape, n, z ? 1 : 0, m ? 1 : 0), 0);
    }
    for (int i = 0; i < n; ++i) {
      shape->points[i] = pts[static_cast<size_t>(i)];
      if (z) shape->z[i] = 7;
      if (m) shape->m[i] = HxsIsSeparator(&pts[static_cast<size_t>(i)]) ? -1 : 3;
    }
    shape->numPoints = n;
    shape->entity = static_cast<int16_t>(entity);
    shapes_.push_back(shape);
    return shape;
  }
  void TearDown() override {
    // The shapes must go before the base class tears down its memory session.
    for (HxShape *s : shapes_) HxShapeFree(s);
    MemorySession::TearDown();
  }
  std::vector<HxShape *> shapes_;
};

const std::vector<HxSimpleIntPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};  // counter-clockwise

TEST_F(ShapeBinaryWriter, SizeMatchesBytesWrittenForEveryEntityAndSection) {
  struct Case {
    int entity;
    std::vector<HxSimpleIntPoint> pts;
    // The square has n = 5 and one part: 44 + 16 * 5 + 4 = 128 bytes, and Z and M together add 2 *
    // (16 + 40) = 112, giving 240.
    int base, perPoint, parts;  // size = base + sections * (16 + 8n) + perPoint n + 4p
  };
  const std::vector<HxSimpleIntPoint> line = {{1, 1}, {2, 2}, {3, 1}, kSep, {5, 5}, {6, 5}};
  const Case cases[] = {
      {HX_ENTITY_POINT, {{4, 5}}, 20, 0, 0},
      {HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{1, 1}, {2, 2}, {3, 3}}, 40, 16, 0},
      {HX_ENTITY_LINE | HX_ENTITY_MULTIPART, line, 44, 16, 2},
      {HX_ENTITY_AREA, kSquare, 44, 16, 1},
  };
  for (const Case &c : cases) {
    for (int zm = 0; zm < 4; ++zm) {
      const bool z = zm & 1, m = zm & 2;
      HxShape *shape = make(c.entity, c.pts, z, m);
      int n = 0;
      // The count comes from the library because the list's own size would include the separator
      // in the two-part line.
      ASSERT_EQ(HxShapeGetNumPoints(shape, 0, 0, &n), 0);
      const int sections = (z ? 1 : 0) + (m ? 1 : 0);
      // A single point has no box, count or value range, so each section costs it just 8 bytes.
      const int expected = c.entity == HX_ENTITY_POINT ? 20 + 8 * sections
                                                       : c.base + c.perPoint * n + 4 * c.parts + sections * (16 + 8 * n);
      int size = 0;
      ASSERT_EQ(HxShapeGetBinarySize(shape, &size), 0);
      EXPECT_EQ(size, expected) << c.entity << " zm " << zm;
      // Eight extra bytes stand behind the record as a guard against writing too far.
      std::vector<unsigned char> buf(static_cast<size_t>(size) + 8, 0xAB);
      int written = 0;
      ASSERT_EQ(HxShapeToBinary(shape, size, &written, buf.data()), 0);
      EXPECT_EQ(written, size);
      EXPECT_EQ(buf[static_cast<size_t>(size)], 0xAB) << "wrote past the record";
      // One byte short: refused, nothing written, size untouched.
      std::vector<unsigned char> shortBuf(static_cast<size_t>(size), 0xCD);
      // -5 is no possible size, so any store to it shows.
      written = -5;
      EXPECT_EQ(HxShapeToBinaryByteOrder(shape, size - 1, &written, shortBuf.data()), HX_E_BINARY_TOO_SMALL);
      EXPECT_EQ(written, -5);
      EXPECT_EQ(shortBuf, std::vector<unsigned char>(static_cast<size_t>(size), 0xCD));
    }
  }
  HxShape *nil = make(HX_ENTITY_NIL, {});
  int size = 0;
  ASSERT_EQ(HxShapeGetBinarySize(nil, &size), 0);
  EXPECT_EQ(size, 4);
}

// Little-endian fields of a record, written independently of the library.
struct Bytes {
  std::vector<unsigned char> b;
  void i32(int32_t v) {
    // The cast to unsigned makes the shifts well defined for negative values; 5 becomes 05 00 00
    // 00.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
  }
  void f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>((u >> (8 * k)) & 0xFF));
  }
};

TEST_F(ShapeBinaryWriter, PolygonRecordIsLittleEndianWithTheRingClockwise) {
  HxShape *shape = make(HX_ENTITY_AREA, kSquare);
  Bytes want;
  want.i32(5);
  for (double v : {0.0, 0.0, 10.0, 10.0}) want.f64(v);
  want.i32(1);
  want.i32(5);
  want.i32(0);
  // Stored counter-clockwise, written in reverse.
  for (auto p : {HxSimpleIntPoint{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}) {
    want.f64(static_cast<double>(p.x));
    want.f64(static_cast<double>(p.y));
  }
  // 4 for the code, 32 for the box, 4 each for part count, point count and part start, and 80 for
  // five points.
  ASSERT_EQ(want.b.size(), 128u);
  std::vector<unsigned char> buf(128);
  int written = 0;
  ASSERT_EQ(HxShapeToBinary(shape, 128, &written, buf.data()), 0);
  EXPECT_EQ(written, 128);
  EXPECT_EQ(buf, want.b);
  // The host-order writer gives the same bytes here only on a little-endian
  // host; elsewhere every 4- and 8-byte field is reversed.
  std::vector<unsigned char> host(128);
  ASSERT_EQ(HxShapeToBinaryByteOrder(shape, 128, &written, host.data()), 0);
  if (qv_is_little_endian()) {
    EXPECT_EQ(host, want.b);
  } else {
    EXPECT_NE(host, want.b);
  }
}

TEST_F(ShapeBinaryWriter, PointWithMissingMeasureWritesNaN) {
  HxShape *shape = make(HX_ENTITY_POINT, {{4, 5}}, false, true);
  // Replaces the 3 that make stored with the mark for a missing measure.
  shape->m[0] = -1;
  unsigned char buf[28];
  int written = 0;
  ASSERT_EQ(HxShapeToBinary(shape, 28, &written, buf), 0);
  Bytes head;
  head.i32(21);
  head.f64(4);
  head.f64(5);
  // Only code, x and y are compared bytewise. Many bit patterns are NaN, so the measure is decoded
  // and tested by meaning.
  EXPECT_EQ(std::memcmp(buf, head.b.data(), 20), 0);
  double m;
  unsigned char *cursor = buf + 20;
  ASSERT_EQ(HxGetDouble(&cursor, 1, 1, &m), 0);
  EXPECT_TRUE(std::isnan(m));
}

TEST_F(ShapeBinaryWriter, RefusesDeadShapesAndNullArguments) {
  HxShape *shape = make(HX_ENTITY_POINT, {{4, 5}});
  // Twenty bytes are exactly enough for this point, so the refusals cannot come from a short
  // buffer.
  unsigned char buf[20];
  int size = 0;
  EXPECT_EQ(HxShapeToBinary(nullptr, 20, &size, buf), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeToBinary(shape, 20, nullptr, buf), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeToBinary(shape, 20, &size, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeGetBinarySize(shape, nullptr), HX_E_NULL_ARGUMENT);
}

}  // namespace
