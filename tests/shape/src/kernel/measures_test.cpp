// Envelope with compaction, lengths, areas and the longest segment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>

#include <cstdint>
#include <random>
#include <vector>

#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "ring_area.hpp"
#include "memory_session.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::kSep;

const std::vector<HxSimpleIntPoint> kSquare10{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const std::vector<HxSimpleIntPoint> kHole2{{4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}};

std::vector<HxSimpleIntPoint> concat(std::vector<HxSimpleIntPoint> a, const std::vector<HxSimpleIntPoint> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Nvelop, StatusAndEntityByCase) {
  const struct Case {
    const char *name;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
    int rc;
    int entityAfter;
    int pointsAfter;
  } cases[] = {
      {"repeat dropped from a line", HX_ENTITY_LINE, {{1, 1}, {1, 1}, {2, 2}}, 0, HX_ENTITY_LINE, 2},
      {"one point", HX_ENTITY_POINT, {{3, 4}}, 0, HX_ENTITY_POINT, 1},
      {"three points keep their repeats", HX_ENTITY_POINT, {{3, 4}, {3, 4}, {5, 6}}, 0,
       HX_ENTITY_POINT | HX_ENTITY_MULTIPART, 3},
      {"polygon part of three points", HX_ENTITY_AREA, {{1, 1}, {5, 1}, {1, 1}}, HX_E_TOO_FEW_POINTS, -1, -1},
      {"line part of one point", HX_ENTITY_LINE, {{1, 1}, kSep, {2, 2}, {3, 3}}, HX_E_TOO_FEW_POINTS, -1, -1},
      {"separator first", HX_ENTITY_LINE, {kSep, {2, 2}, {3, 3}}, HX_E_INVALID_PART_SEPARATOR, -1, -1},
      {"separator in points", HX_ENTITY_POINT, {{2, 2}, kSep, {3, 3}}, HX_E_INVALID_PART_SEPARATOR, -1, -1},
      {"no points", HX_ENTITY_LINE, {}, HX_E_TOO_FEW_POINTS, -1, -1},
      {"unknown kind", 0x10, {{1, 1}}, HX_E_INVALID_ENTITY_TYPE, -1, -1},
      {"negative minimum", HX_ENTITY_LINE, {{-5, 1}, {2, 2}}, HX_E_NEGATIVE_ENVELOPE, HX_ENTITY_LINE, 2},
      {"x = 0 is allowed", HX_ENTITY_LINE, {{0, 1}, {2, 2}}, 0, HX_ENTITY_LINE, 2},
      {"two parts", HX_ENTITY_LINE, {{1, 1}, {2, 2}, kSep, {3, 3}, {4, 4}}, 0, HX_ENTITY_LINE | HX_ENTITY_MULTIPART, 5},
      {"stale multipart bit", HX_ENTITY_LINE | HX_ENTITY_MULTIPART, {{1, 1}, {2, 2}}, 0, HX_ENTITY_LINE, 2},
      {"trailing separator and repeats", HX_ENTITY_LINE, {{1, 1}, {2, 2}, {2, 2}, kSep, kSep}, 0, HX_ENTITY_LINE, 2},
      {"deleted points", HX_ENTITY_LINE, {{1, 1}, {-1, -1}, {-1, -1}, {1, 1}, {2, 2}}, 0, HX_ENTITY_LINE, 3},
  };
  for (const Case &c : cases) {
    ArrayShape a(c.entity, c.pts);
    if (c.pts.empty()) a.shape.points = nullptr;
    EXPECT_EQ(HxsNvelop(a.get()), c.rc) << c.name;
    if (c.entityAfter >= 0) {
      EXPECT_EQ(a.shape.entity, c.entityAfter) << c.name;
    }
    if (c.pointsAfter >= 0) {
      EXPECT_EQ(a.shape.numPoints, c.pointsAfter) << c.name;
    }
  }
}

TEST(Nvelop, EnvelopeAndRanges) {
  ArrayShape line(HX_ENTITY_LINE, {{1, 1}, {1, 1}, {2, 2}});
  ASSERT_EQ(HxsNvelop(line.get()), 0);
  EXPECT_EQ(line.shape.envelope.xmin, 1);
  EXPECT_EQ(line.shape.envelope.ymin, 1);
  EXPECT_EQ(line.shape.envelope.xmax, 2);
  EXPECT_EQ(line.shape.envelope.ymax, 2);
  EXPECT_EQ(line.points[1].x, 2);

  // Equal x and y with different Z: both points stay.
  ArrayShape withZ(HX_ENTITY_LINE, {{1, 1}, {1, 1}}, std::vector<int64_t>{5, 6});
  ASSERT_EQ(HxsNvelop(withZ.get()), 0);
  EXPECT_EQ(withZ.shape.numPoints, 2);
  EXPECT_EQ(withZ.shape.zMin, 5);
  EXPECT_EQ(withZ.shape.zMax, 6);

  // M: missing values (-1) are skipped; the first one found replaces the
  // range; separators get 0 in Z and M.
  ArrayShape m(HX_ENTITY_LINE, {{1, 1}, {2, 2}, kSep, {3, 3}, {4, 9}});
  std::vector<int64_t> ms{-1, 7, -1, -1, 3};
  m.shape.m = ms.data();
  ASSERT_EQ(HxsNvelop(m.get()), 0);
  EXPECT_EQ(m.shape.mMin, 3);
  EXPECT_EQ(m.shape.mMax, 7);
  EXPECT_EQ(ms[2], 0);
  EXPECT_EQ(m.shape.envelope.ymax, 9);

  ArrayShape nil(HX_ENTITY_NIL, {{4, 4}});
  ASSERT_EQ(HxsNvelop(nil.get()), 0);
  EXPECT_EQ(nil.shape.numPoints, 0);
  EXPECT_EQ(nil.shape.envelope.xmin, INT64_MAX);
  EXPECT_EQ(nil.shape.envelope.ymin, INT64_MAX);
  EXPECT_EQ(nil.shape.envelope.xmax, 0);
  EXPECT_EQ(nil.shape.envelope.ymax, 0);
}

TEST(Measures, AreasLengthsAndLongestSegment) {
  ArrayShape square(HX_ENTITY_AREA, kSquare10);
  EXPECT_EQ(HxsShellArea(square.points.data(), square.points.data() + 4), 100.0);
  const std::vector<HxSimpleIntPoint> cw = hxtest::reversed(kSquare10);
  EXPECT_EQ(HxsShellArea(cw.data(), cw.data() + 4), -100.0);
  EXPECT_EQ(HxsShapeArea(square.get()), 100.0);
  EXPECT_EQ(HxsShapeLength(square.get()), 40.0);

  ArrayShape holed(HX_ENTITY_AREA, concat(kSquare10, kHole2));
  EXPECT_EQ(HxsShapeArea(holed.get()), 96.0);
  EXPECT_EQ(HxsShapeLength(holed.get()), 48.0);

  const HxSimpleIntPoint run[] = {{0, 0}, {3, 4}, {3, 11}};
  EXPECT_EQ(HxsPathLength(run, run + 1), 5.0);
  EXPECT_EQ(HxsPathLength(run + 1, run + 2), 7.0);
  EXPECT_EQ(HxsPathLength(run, run + 2), 12.0);
  const int64_t z[] = {0, 12, 12};
  EXPECT_EQ(HxsPathLength3D(run, run + 1, z), 13.0);

  ArrayShape line(HX_ENTITY_LINE, {{0, 0}, {3, 4}, kSep, {10, 10}, {10, 17}}, std::vector<int64_t>{0, 12, 0, 5, 5});
  EXPECT_EQ(HxsShapeLength(line.get()), 12.0);
  EXPECT_EQ(HxsShapeLength3D(line.get()), 20.0);
  EXPECT_EQ(HxsShapeArea(line.get()), HxsShellArea(line.points.data(), line.points.data() + 1) +
                                          HxsShellArea(line.points.data() + 3, line.points.data() + 4));
  EXPECT_EQ(HxsLongestSegment(line.get()), line.points.data() + 3);
  ArrayShape noZ(HX_ENTITY_LINE, {{0, 0}, {3, 4}});
  EXPECT_EQ(HxsShapeLength3D(noZ.get()), 0.0);

  // A ring that does not close: lengths 0, the area keeps what came before.
  ArrayShape open(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4}, {4, 6}, {6, 6}});
  EXPECT_EQ(HxsShapeLength(open.get()), 0.0);
  EXPECT_EQ(HxsShapeArea(open.get()), 100.0);

  ArrayShape ring(HX_ENTITY_AREA, {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}});
  EXPECT_EQ(HxsLongestSegment(ring.get()), ring.points.data());  // the first of equal segments
  ArrayShape points(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{0, 0}, {9, 9}});
  EXPECT_EQ(HxsLongestSegment(points.get()), nullptr);
  EXPECT_EQ(HxsShapeArea(points.get()), 0.0);
  EXPECT_EQ(HxsShapeLength(points.get()), 0.0);
}

// Twice a ring's area by cross products of the vertices relative to the
// first, exactly in 128 bits (differences below 2^62, at most 64 terms).
double shellAreaReference(const std::vector<HxSimpleIntPoint> &ring) {
  return hxtest::ringAreaReference(ring, 0, ring.size() - 1);
}

TEST(Measures, ShellAreaIsExactAtEveryMagnitude) {
  const unsigned seed = 5104;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  // Rings round centres on both sides of 2^46, where the sum stops being
  // taken without checks, up to differences near 2^61.
  const struct {
    int centreBits, radiusBits;
  } cases[] = {{20, 10}, {45, 40}, {46, 30}, {47, 44}, {52, 51}, {60, 58}, {61, 60}};
  for (const auto &c : cases) {
    for (int round = 0; round < 20; ++round) {
      const int64_t centre = int64_t{1} << c.centreBits;
      const double radius = std::ldexp(1.0, c.radiusBits);
      std::vector<HxSimpleIntPoint> ring = hxtest::starRing(rng, 48, centre, centre, 0.5 * radius, radius);
      EXPECT_EQ(HxsShellArea(ring.data(), ring.data() + ring.size() - 1), shellAreaReference(ring))
          << "centre 2^" << c.centreBits << ", radius 2^" << c.radiusBits << ", round " << round;
    }
  }
}

// Rings of one to six segments (each count splits into pairs of terms and
// a rest differently) with corners at the ends of the range summed without
// checks, [-2^46, 2^46), and one unit beyond it on either side.
TEST(Measures, ShellAreaAtTheEdgesOfTheUncheckedRange) {
  constexpr int64_t kEdge = int64_t{1} << 46;
  const struct {
    int64_t lo, hi;
  } ranges[] = {{-kEdge, kEdge - 1}, {-kEdge - 1, kEdge - 1}, {-kEdge, kEdge}, {kEdge - 7, kEdge + 5}, {-3, 4}};
  for (const auto &r : ranges) {
    const std::vector<HxSimpleIntPoint> corners{{r.lo, r.lo}, {r.hi, r.lo + 1}, {r.hi, r.hi},
                                                {r.hi - 1, r.hi}, {r.lo + 1, r.hi - 1}, {r.lo, r.hi}};
    for (size_t k = 1; k <= corners.size(); ++k) {
      std::vector<HxSimpleIntPoint> ring(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(k));
      ring.push_back(corners[0]);
      EXPECT_EQ(HxsShellArea(ring.data(), ring.data() + ring.size() - 1), shellAreaReference(ring))
          << r.lo << ".." << r.hi << ", " << k << " corners";
    }
  }
}

TEST(Measures, ParametricShapesAskTheirDescription) {
  // The points (a square) are not what a parametric shape measures.
  ArrayShape circle(HX_ENTITY_AREA, kSquare10);
  HxParametricBlock block{};
  block.kind = HX_PARAMETRIC_CIRCLE;
  block.centre = {100, 100, 0, -1};
  block.u.circle.radius = 10;
  block.u.circle.numPoints = 9;
  circle.shape.parametric = &block;
  circle.shape.flags = HX_SHAPE_PARAMETRIC;
  EXPECT_EQ(HxsNvelop(circle.get()), 0);
  EXPECT_EQ(circle.shape.envelope.xmin, 90);
  EXPECT_EQ(circle.shape.envelope.ymax, 110);
  EXPECT_DOUBLE_EQ(HxsShapeArea(circle.get()), 100 * M_PI);
  EXPECT_DOUBLE_EQ(HxsShapeLength(circle.get()), 20 * M_PI);
  EXPECT_EQ(HxsShapeLength3D(circle.get()), 0.0);  // no Z
}

class MeasuresLarge : public hxtest::MemorySession {};

TEST_F(MeasuresLarge, LengthOfLargeAreaUsesTheSortedClosureAndFreesIt) {
  std::mt19937_64 rng(5);
  const hxtest::Polygon p = hxtest::starPolygon(rng, 3000, 3, 1 << 20, 1 << 20, 1 << 18);
  ArrayShape a(HX_ENTITY_AREA, hxtest::areaPoints({p}));
  double want = HxsPathLength(p.outer.data(), &p.outer.back());
  for (const hxtest::Run &h : p.holes) want += HxsPathLength(h.data(), &h.back());
  EXPECT_DOUBLE_EQ(HxsShapeLength(a.get()), want);
  HxsShapeSortStoreFree(a.get());
}

// Rings of many points within 2^27 of the first one, whose terms are summed
// in 64 bits 64 at a time, and the same rings with one point just beyond
// that range or far off, in the first block, a later one or the last term.
TEST(Measures, ShellAreaExactInAndBeyondTheBlockRange) {
  const unsigned seed = 4527;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  constexpr int64_t kNear = int64_t{1} << 27;
  const int64_t centre = int64_t{1} << 40;
  for (const int n : {3, 4, 63, 64, 65, 66, 127, 128, 129, 200}) {
    const std::vector<HxSimpleIntPoint> ring = hxtest::starRing(rng, n, centre, centre, 0.3 * kNear, 0.49 * kNear);
    EXPECT_EQ(HxsShellArea(ring.data(), ring.data() + n), shellAreaReference(ring)) << n << " points";
    // The range about the first point is [o - 2^27, o + 2^27).
    for (const int64_t off : {kNear - 1, kNear, -kNear, -kNear - 1, int64_t{1} << 45}) {
      for (const int at : {1, n / 2, n - 1}) {
        const std::vector<HxSimpleIntPoint> moved = hxtest::movedOff(ring, at, off);
        EXPECT_EQ(HxsShellArea(moved.data(), moved.data() + n), shellAreaReference(moved))
            << n << " points, point " << at << " off by " << off;
      }
    }
  }
}

}  // namespace
