// Shape binary reader: the codes of the type table, count and part-index
// faults, Z and M rules, every prefix of valid records refused, and a
// round trip through both writers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "hx_binary.h"
#include "hx_generate.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "memory_session.hpp"
#include "unit_ref.hpp"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Little-endian fields written independently of the library.
struct Rec {
  std::vector<unsigned char> b;
  Rec &i32(int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
    return *this;
  }
  Rec &f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>((u >> (8 * k)) & 0xFF));
    return *this;
  }
  Rec &box() { return f64(0).f64(0).f64(0).f64(0); }
  Rec &xy(std::initializer_list<std::pair<double, double>> pts) {
    for (auto [x, y] : pts) f64(x).f64(y);
    return *this;
  }
};

Rec lineRecord(int32_t code, std::vector<int32_t> starts, std::initializer_list<std::pair<double, double>> pts) {
  Rec r;
  r.i32(code).box().i32(static_cast<int32_t>(starts.size())).i32(static_cast<int32_t>(pts.size()));
  for (int32_t s : starts) r.i32(s);
  r.xy(pts);
  return r;
}

class ShapeBinaryReader : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    HxCoordRef ref;
    hxtest::makeUnitRef(&ref);
    ASSERT_EQ(HxShapeCreate(&ref, &shape), 0);
    ASSERT_EQ(HxShapeCreate(&ref, &other), 0);
  }
  void TearDown() override {
    HxShapeFree(shape);
    HxShapeFree(other);
    MemorySession::TearDown();
  }
  int read(const Rec &r, int *code) { return HxShapeFromBinaryLen(r.b.data(), r.b.size(), code, shape); }
  HxShape *shape = nullptr;
  HxShape *other = nullptr;
};

TEST_F(ShapeBinaryReader, TypeCodesGiveTheirEntities) {
  int code = -1;
  EXPECT_EQ(read(Rec().i32(0), &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_NIL);

  Rec mp;
  mp.i32(8).box().i32(1).xy({{3, 4}});
  EXPECT_EQ(read(mp, &code), 0);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(shape->entity, HX_ENTITY_POINT | HX_ENTITY_MULTIPART);
  EXPECT_EQ(shape->numPoints, 1);

  const Rec alias = lineRecord(536870962, {0}, {{1, 1}, {5, 5}});
  EXPECT_EQ(read(alias, &code), 0);
  EXPECT_EQ(code, 536870962);
  EXPECT_EQ(shape->entity & HX_ENTITY_CLASS_MASK, HX_ENTITY_SIMPLE_LINE);

  const Rec crossing = lineRecord(3, {0}, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  EXPECT_EQ(read(crossing, &code), 0);
  EXPECT_EQ(shape->entity & HX_ENTITY_CLASS_MASK, HX_ENTITY_LINE);

  code = 77;
  EXPECT_EQ(read(Rec().i32(7), &code), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(code, 77) << "a failed read leaves the code alone";
}

TEST_F(ShapeBinaryReader, CountAndPartFaults) {
  struct Case {
    const char *what;
    Rec rec;
    int expected;
  };
  Rec negativeN;
  negativeN.i32(8).box().i32(-3);
  Rec zeroN;
  zeroN.i32(8).box().i32(0);
  Rec hugeParts;
  hugeParts.i32(3).box().i32(0x7FFFFFF0).i32(0x7FFFFFF0);
  Rec manyPoints;
  manyPoints.i32(8).box().i32(0x7FFFFFFF);
  const Case cases[] = {
      {"two equal points", lineRecord(3, {0}, {{1, 1}, {1, 1}}), HX_E_TOO_FEW_POINTS},
      {"part indexes 0, 1", lineRecord(3, {0, 1}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}), HX_E_INVALID_PART_OFFSET},
      {"last part of one point", lineRecord(3, {0, 2}, {{1, 1}, {2, 2}, {3, 3}}), HX_E_INVALID_PART_OFFSET},
      {"first index not 0", lineRecord(3, {1}, {{1, 1}, {2, 2}, {3, 3}}), HX_E_INVALID_PART_OFFSET},
      {"no parts", lineRecord(3, {}, {{1, 1}, {2, 2}}), HX_E_INVALID_NUM_PARTS},
      {"negative multipoint count", negativeN, HX_E_TOO_FEW_POINTS},
      {"zero multipoint count", zeroN, HX_E_TOO_FEW_POINTS},
      {"totals past INT32_MAX", hugeParts, HX_E_TOO_MANY_POINTS},
      {"count past the bytes", manyPoints, HX_E_BINARY_TOO_SMALL},
  };
  for (const Case &c : cases) {
    int code = -1;
    EXPECT_EQ(read(c.rec, &code), c.expected) << c.what;
    EXPECT_EQ(code, -1) << c.what;
  }
}

TEST_F(ShapeBinaryReader, ZAndMValues) {
  int code;
  Rec mNaN;
  mNaN.i32(21).f64(1).f64(2).f64(kNaN);
  ASSERT_EQ(read(mNaN, &code), 0);
  ASSERT_NE(shape->m, nullptr);
  EXPECT_EQ(shape->m[0], -1);
  EXPECT_EQ(shape->z, nullptr);

  Rec zNaN;
  zNaN.i32(9).f64(1).f64(2).f64(kNaN);
  EXPECT_EQ(read(zNaN, &code), HX_E_COORD_OUT_OF_BOUNDS);
  Rec mHuge;
  mHuge.i32(21).f64(1).f64(2).f64(-1e39);
  EXPECT_EQ(read(mHuge, &code), HX_E_COORD_OUT_OF_BOUNDS);

  Rec zm;
  zm.i32(11).f64(1).f64(2).f64(30).f64(40);
  ASSERT_EQ(read(zm, &code), 0);
  EXPECT_EQ(shape->points[0].x, 1);
  EXPECT_EQ(shape->points[0].y, 2);
  EXPECT_EQ(shape->z[0], 30);
  EXPECT_EQ(shape->m[0], 40);

  // Missing M written as NaN reads back missing.
  int size = 0;
  shape->m[0] = -1;
  unsigned char full[36];
  ASSERT_EQ(HxShapeToBinary(shape, 35, &size, full), HX_E_BINARY_TOO_SMALL);
  ASSERT_EQ(HxShapeToBinary(shape, 36, &size, full), 0);
  ASSERT_EQ(HxShapeFromBinaryLen(full, 36, &code, other), 0);
  EXPECT_EQ(other->m[0], -1);
}

TEST_F(ShapeBinaryReader, KeepOnFailureCountsOnlyWhatWasRead) {
  // Five points announced, two present: the count kept is what was read.
  Rec r;
  r.i32(8).box().i32(5).xy({{1, 1}, {2, 2}});
  int code;
  EXPECT_EQ(HxShapeFromBinaryByteOrderLen(r.b.data(), r.b.size(), &code, shape, 1), HX_E_BINARY_TOO_SMALL);
  EXPECT_LE(shape->numPoints, shape->capacity);
  // With the count checked first nothing is read at all.
  EXPECT_EQ(shape->numPoints, 0);
  EXPECT_EQ(shape->entity, HX_ENTITY_POINT | HX_ENTITY_MULTIPART);
}

// With keepOnFailure a line or area that fails while its parts are read
// keeps nothing, an area keeps the ring it last enveloped at the front, and
// one that fails in ordering or verification keeps all it holds.
TEST_F(ShapeBinaryReader, KeepOnFailureLeavesTheRingLastEnveloped) {
  const std::pair<double, double> square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  // Code 19 (polygon with Z) of the square and a second ring; one z value
  // NaN makes its ring fail after the point was read.
  const auto zPolygon = [&](int nanAt, std::initializer_list<std::pair<double, double>> second) {
    Rec r;
    const int n = 5 + static_cast<int>(second.size());
    r.i32(19).box().i32(2).i32(n).i32(0).i32(5);
    for (auto [x, y] : square) r.f64(x).f64(y);
    r.xy(second);
    r.f64(0).f64(0);
    for (int i = 0; i < n; ++i) r.f64(i == nanAt ? kNaN : 7);
    return r;
  };
  struct Case {
    const char *what;
    Rec rec;
    int expected;
    int points;
    HxIntEnvelope envelope;
  };
  const std::initializer_list<std::pair<double, double>> hole = {{2, 2}, {5, 2}, {5, 5}, {2, 5}, {2, 2}};
  const Case cases[] = {
      {"first ring's z NaN: nothing enveloped", zPolygon(2, hole), HX_E_COORD_OUT_OF_BOUNDS, 0, {0, 0, 0, 0}},
      {"second ring's z NaN: the square kept", zPolygon(7, hole), HX_E_COORD_OUT_OF_BOUNDS, 5, {0, 0, 10, 10}},
      {"second ring open: that ring kept", zPolygon(-1, {{20, 20}, {20, 30}, {30, 30}, {30, 20}, {21, 21}}),
       HX_E_INVALID_CLOSURE, 5, {20, 20, 30, 30}},
      {"polyline part unreadable: nothing kept", lineRecord(3, {0}, {{1, 1}, {kNaN, 2}, {3, 3}}),
       HX_E_COORD_OUT_OF_BOUNDS, 0, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    int code = -1;
    EXPECT_EQ(HxShapeFromBinaryByteOrderLen(c.rec.b.data(), c.rec.b.size(), &code, shape, 1), c.expected) << c.what;
    EXPECT_EQ(code, -1) << c.what;
    EXPECT_EQ(shape->numPoints, c.points) << c.what;
    EXPECT_EQ(shape->envelope.xmin, c.envelope.xmin) << c.what;
    EXPECT_EQ(shape->envelope.ymin, c.envelope.ymin) << c.what;
    EXPECT_EQ(shape->envelope.xmax, c.envelope.xmax) << c.what;
    EXPECT_EQ(shape->envelope.ymax, c.envelope.ymax) << c.what;
    if (c.points > 0) {
      EXPECT_EQ(shape->points[0].x, c.envelope.xmin) << c.what << ": the ring at the front";
      EXPECT_EQ(shape->points[0].y, c.envelope.ymin) << c.what;
      EXPECT_EQ(shape->z[0], 7) << c.what;
    }
  }
  // A ring that crosses itself fails verification and is kept whole.
  const Rec bowtie = lineRecord(5, {0}, {{0, 0}, {10, 10}, {10, 0}, {0, 20}, {0, 0}});
  int code = -1;
  EXPECT_EQ(HxShapeFromBinaryByteOrderLen(bowtie.b.data(), bowtie.b.size(), &code, shape, 1), HX_E_SELF_INTERSECTING);
  EXPECT_EQ(shape->numPoints, 5);
  EXPECT_EQ(shape->entity, HX_ENTITY_AREA);
}

// Holes whose edges run within a unit of the outer ring's edge from (2,0)
// up to the right. A ring's role is probed at a segment midpoint; rounded
// onto the grid, the first triangle's (4,3) lies right of that edge
// (x = 3.85 at y = 3) and the second's (4,2) too (x = 3.93 at y = 2), so
// each read as an island over its outer ring, or, written back clockwise,
// as the hole (or failed the rebuild). Probed exactly both are holes in
// every direction, and the round trip gives the shape back.
TEST_F(ShapeBinaryReader, HolesNearTheOuterEdgeStayHolesAcrossARoundTrip) {
  struct Case {
    const char *what;
    Rec rec;
    int points;
  };
  const Case cases[] = {
      {"triangle near the edge", lineRecord(5, {0, 5}, {{0, 0}, {2, 10}, {10, 13}, {2, 0}, {0, 0},
                                                         {2, 2}, {3, 2}, {5, 5}, {2, 2}}), 9},
      {"triangle touching the outer ring at (3,0)",
       lineRecord(5, {0, 5}, {{0, 0}, {2, 10}, {10, 15}, {3, 0}, {0, 0}, {3, 0}, {5, 5}, {2, 2}, {3, 0}}), 0},
  };
  for (const Case &c : cases) {
    int code = -1;
    ASSERT_EQ(read(c.rec, &code), 0) << c.what;
    EXPECT_EQ(shape->entity, HX_ENTITY_AREA) << c.what;
    if (c.points > 0) {
      EXPECT_EQ(shape->numPoints, c.points) << c.what;
      EXPECT_EQ(shape->area, 48.5) << c.what << ": the outer ring's 50 less the hole's 1.5";
    }
    int size = 0;
    ASSERT_EQ(HxShapeGetBinarySize(shape, &size), 0);
    std::vector<unsigned char> out(static_cast<size_t>(size));
    ASSERT_EQ(HxShapeToBinary(shape, size, &size, out.data()), 0);
    ASSERT_EQ(HxShapeFromBinaryLen(out.data(), out.size(), &code, other), 0) << c.what;
    EXPECT_EQ(other->entity, shape->entity) << c.what;
    ASSERT_EQ(other->numPoints, shape->numPoints) << c.what;
    for (int i = 0; i < shape->numPoints; ++i) {
      EXPECT_EQ(other->points[i].x, shape->points[i].x) << c.what << " " << i;
      EXPECT_EQ(other->points[i].y, shape->points[i].y) << c.what << " " << i;
    }
  }
}

// Seeded shapes of every entity, with and without Z and M, through both
// writers and back; every proper prefix of each record is refused.
TEST_F(ShapeBinaryReader, RoundTripAndEveryPrefixRefused) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> coord(1, 1000);
  for (int trial = 0; trial < 24; ++trial) {
    const int kind = trial % 4;
    const bool hasZ = (trial / 4) % 2, hasM = (trial / 8) % 2;
    std::vector<HxSimplePoint> pts;
    std::vector<int> offsets = {0};
    int rc = 0;
    std::vector<double> z, m;
    auto zp = [&]() { return hasZ ? z.data() : nullptr; };
    auto mp = [&]() { return hasM ? m.data() : nullptr; };
    if (kind == 0 || kind == 1) {
      const int n = kind == 0 ? 1 : 5;
      for (int i = 0; i < n; ++i) pts.push_back({std::floor(coord(rng)), std::floor(coord(rng))});
    } else if (kind == 2) {
      pts = {{1, 1}, {50, 80}, {90, 10}, {200, 200}, {300, 250}};
      offsets = {0, 3};
    } else {
      const double s = std::floor(coord(rng));
      pts = {{10, 10}, {10 + s, 10}, {10 + s, 10 + s}, {10, 10 + s}, {10, 10}};
    }
    for (size_t i = 0; i < pts.size(); ++i) {
      z.push_back(pts[i].x + 1);  // a function of the point, so rings close in Z and M too
      m.push_back(i == 1 ? kNaN : pts[i].y);
    }
    const int n = static_cast<int>(pts.size());
    const int p = static_cast<int>(offsets.size());
    if (kind <= 1) rc = HxShapeGeneratePoint(n, pts.data(), zp(), mp(), other);
    if (kind == 2) rc = HxShapeGenerateSimpleLine(n, p, offsets.data(), pts.data(), zp(), mp(), other);
    if (kind == 3) rc = HxShapeGeneratePolygon(n, p, offsets.data(), pts.data(), zp(), mp(), other);
    ASSERT_EQ(rc, 0) << trial;
    if (kind == 1) other->entity = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
    int size = 0;
    ASSERT_EQ(HxShapeGetBinarySize(other, &size), 0);
    for (int host = 0; host < 2; ++host) {
      std::vector<unsigned char> buf(static_cast<size_t>(size));
      int written = 0;
      ASSERT_EQ((host ? HxShapeToBinaryByteOrder : HxShapeToBinary)(other, size, &written, buf.data()), 0);
      ASSERT_EQ(written, size);
      int code = 0;
      ASSERT_EQ(host ? HxShapeFromBinaryByteOrderLen(buf.data(), buf.size(), &code, shape, 0)
                     : HxShapeFromBinaryLen(buf.data(), buf.size(), &code, shape),
                0)
          << trial;
      EXPECT_EQ(shape->entity, other->entity) << trial;
      ASSERT_EQ(shape->numPoints, other->numPoints) << trial;
      for (int i = 0; i < shape->numPoints; ++i) {
        EXPECT_EQ(shape->points[i].x, other->points[i].x) << trial << " " << i;
        EXPECT_EQ(shape->points[i].y, other->points[i].y) << trial << " " << i;
        if (hasZ) {
          EXPECT_EQ(shape->z[i], other->z[i]);
        }
        if (hasM) {
          EXPECT_EQ(shape->m[i], other->m[i]);
        }
      }
      // Every proper prefix, copied to an exact-size block so asan sees any overread.
      for (size_t len = 0; len < buf.size(); ++len) {
        std::unique_ptr<unsigned char[]> prefix(new unsigned char[len]);
        std::memcpy(prefix.get(), buf.data(), len);
        int rc2 = host ? HxShapeFromBinaryByteOrderLen(prefix.get(), len, &code, shape, 1)
                       : HxShapeFromBinaryLen(prefix.get(), len, &code, shape);
        EXPECT_EQ(rc2, HX_E_BINARY_TOO_SMALL) << trial << " len " << len;
        EXPECT_LE(shape->numPoints, shape->capacity);
      }
    }
  }
}

// Each allocation of a read and of a write failing in turn: no memory is
// reported, and once the shapes are freed no block is left behind.
TEST_F(ShapeBinaryReader, AllocationFaultsReportNoMemoryAndLeakNothing) {
  const Rec polygon = lineRecord(5, {0, 5}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0},
                                              {2, 2}, {5, 2}, {5, 5}, {2, 5}, {2, 2}});
  HxShapeFree(shape);
  HxShapeFree(other);
  shape = other = nullptr;
  HxCoordRef ref;
  hxtest::makeUnitRef(&ref);
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    for (long long nth = 1; nth < 200; ++nth) {
      HxShape *target = nullptr;
      ASSERT_EQ(HxShapeCreate(&ref, &target), 0);
      hxp_fault_arm(service, nth);
      int code = 0;
      int rc = HxShapeFromBinaryLen(polygon.b.data(), polygon.b.size(), &code, target);
      if (rc == 0) {
        std::vector<unsigned char> out(256);
        int written = 0;
        rc = HxShapeToBinary(target, 256, &written, out.data());
      }
      const bool fired = hxp_fault_fired() != 0;
      hxp_fault_clear();
      HxShapeFree(target);
      EXPECT_EQ(newBlocks(), 0) << nth;
      if (!fired) {
        EXPECT_EQ(rc, 0);
        if (service == HXP_SVC_MEMORY_ALLOC) {
          EXPECT_GT(nth, 3) << "the read and write allocate";
        }
        break;
      }
      EXPECT_TRUE(rc == HX_E_NO_MEMORY || rc == 0) << nth << " " << rc;
    }
  }
}

}  // namespace
