// Trusted polygon reader: ring reversal, holes attached by sign, the
// unverified flag, and its refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "hx_binary.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "unit_ref.hpp"

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Host-order polygon record of the given rings.
std::vector<unsigned char> polygonRecord(int32_t code, const std::vector<Ring> &rings) {
  std::vector<unsigned char> b;
  auto i32 = [&](int32_t v) {
    unsigned char t[4];
    // Copies the value in the host's own byte order, unlike a serialiser that fixes the order byte
    // by byte.
    std::memcpy(t, &v, 4);
    b.insert(b.end(), t, t + 4);
  };
  auto f64 = [&](double v) {
    unsigned char t[8];
    std::memcpy(t, &v, 8);
    b.insert(b.end(), t, t + 8);
  };
  i32(code);
  // The four doubles of the bounding box are left at zero. The envelope checked after reading must
  // therefore come from the points.
  for (int k = 0; k < 4; ++k) f64(0);
  int n = 0;
  for (const Ring &r : rings) n += static_cast<int>(r.size());
  i32(static_cast<int32_t>(rings.size()));
  i32(n);
  int start = 0;
  for (const Ring &r : rings) {
    // Ring starts count points, not bytes: two five-point rings give 0 and 5.
    i32(start);
    start += static_cast<int>(r.size());
  }
  for (const Ring &r : rings)
    for (auto [x, y] : r) {
      f64(x);
      f64(y);
    }
  return b;
}

// Closed, with the first point repeated, so a square has five points. Clockwise is an outer ring
// in the record, the reverse of the shape's own convention.
Ring cwSquare(double x, double y, double s) { return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}}; }
Ring ccwSquare(double x, double y, double s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}}; }

class TrustedPolygon : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    HxCoordRef ref;
    hxtest::makeUnitRef(&ref);
    ASSERT_EQ(HxShapeCreate(&ref, &shape), 0);
  }
  void TearDown() override {
    // The shape goes before the memory session it was created under.
    HxShapeFree(shape);
    MemorySession::TearDown();
  }
  int read(const std::vector<unsigned char> &r) { return HxShapePolygonFromTrustedBinaryLen(r.data(), r.size(), shape); }
  double ringArea(int first, int count) {
    // The second pointer is the ring's last point, not one past it. The result is positive for a
    // counter-clockwise ring.
    return HxsShellArea(shape->points + first, shape->points + first + count - 1);
  }
  HxShape *shape = nullptr;
};

TEST_F(TrustedPolygon, OuterWithHoleBecomesOnePart) {
  // Both rings are reversed on reading. The hole follows its outer ring directly, with no
  // separator, so it starts at index 5 and the total stays 10.
  ASSERT_EQ(read(polygonRecord(5, {cwSquare(0, 0, 10), ccwSquare(2, 2, 3)})), 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_AREA);
  EXPECT_EQ(shape->numPoints, 10);
  EXPECT_GT(ringArea(0, 5), 0.0) << "outer counter-clockwise";
  EXPECT_LT(ringArea(5, 5), 0.0) << "hole clockwise";
  EXPECT_TRUE(shape->flags & HX_SHAPE_AREA_UNVERIFIED);
  EXPECT_EQ(shape->envelope.xmin, 0);
  EXPECT_EQ(shape->envelope.xmax, 10);
}

TEST_F(TrustedPolygon, TwoOuterRingsAreTwoParts) {
  // A second clockwise ring opens a new part, so a separator (-1, 0) goes in at index 5: 5 + 1 + 5
  // = 11 points.
  ASSERT_EQ(read(polygonRecord(536870963, {cwSquare(0, 0, 10), cwSquare(20, 20, 5)})), 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
  EXPECT_EQ(shape->numPoints, 11);
  EXPECT_EQ(shape->points[5].x, -1);
  EXPECT_EQ(shape->points[5].y, 0);
}

TEST_F(TrustedPolygon, SingleRingKeptWhateverItsRotation) {
  // A lone counter-clockwise ring is reversed like any other and ends up clockwise, hence the
  // negative area. It is not refused as a hole without a shell; that takes a second ring, as in
  // the first case of the refusals.
  ASSERT_EQ(read(polygonRecord(5, {ccwSquare(1, 1, 4)})), 0);
  EXPECT_EQ(shape->numPoints, 5);
  EXPECT_LT(ringArea(0, 5), 0.0);
}

TEST_F(TrustedPolygon, Refusals) {
  struct Case {
    const char *what;
    std::vector<unsigned char> rec;
    int expected;
  };
  // The three-point ring is closed but runs out to (0, 5) and straight back, so it bounds no area.
  const Case cases[] = {
      {"hole first", polygonRecord(5, {ccwSquare(0, 0, 10), cwSquare(20, 20, 3)}), HX_E_INVALID_OUTER_SHELL},
      {"polyline code", polygonRecord(3, {cwSquare(0, 0, 10)}), HX_E_INVALID_ENTITY_TYPE},
      {"three-point ring", polygonRecord(5, {{{0, 0}, {0, 5}, {0, 0}}}), HX_E_TOO_FEW_POINTS},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.rec), c.expected) << c.what;
  // Every proper prefix of a valid record is refused without reading past it.
  const auto rec = polygonRecord(5, {cwSquare(0, 0, 10), ccwSquare(2, 2, 3)});
  // Two five-point rings make a record of 212 bytes: 44 up to the ring starts, 8 for those and 160
  // of points. The cuts thus fall in each of these sections.
  for (size_t len = 0; len < rec.size(); ++len) {
    std::unique_ptr<unsigned char[]> prefix(new unsigned char[len]);
    std::memcpy(prefix.get(), rec.data(), len);
    EXPECT_EQ(HxShapePolygonFromTrustedBinaryLen(prefix.get(), len, shape), HX_E_BINARY_TOO_SMALL) << len;
  }
}

}  // namespace
