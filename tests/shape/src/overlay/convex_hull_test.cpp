/*
 * Checks HxsCvexHull, which writes the hull of a point shape as a closed area ring into arrays the
 * caller provides. Points on a side stay in the ring, while interior points and duplicates drop
 * out. Target supplies the arrays filled with -9, so a test can tell written output from an
 * untouched target. HxsNvelop runs on each source before its hull is taken.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"

namespace {

using hxtest::ArrayShape;
using P = HxSimpleIntPoint;

class ConvexHull : public hxtest::MemorySession {};

// The shape points into the vectors of the same object, so a copied Target would still write to
// the arrays of the one it was copied from.
struct Target {
  std::vector<P> points;
  std::vector<int64_t> z, m;
  HxShape shape{};
  explicit Target(int capacity, bool withZM = true)
      : points(capacity, P{-9, -9}), z(capacity, -9), m(capacity, -9) {
    shape.points = points.data();
    shape.z = withZM ? z.data() : nullptr;
    shape.m = withZM ? m.data() : nullptr;
    shape.capacity = capacity;
  }
  // Needs a numPoints that the vector can cover, as after a successful hull. The refusal test sets
  // it to 7 over 4 points, where this would read past the end.
  std::vector<P> ring() const { return {points.begin(), points.begin() + shape.numPoints}; }
};

// Compares point by point, so a ring with another start or direction counts as different even if
// it outlines the same area.
bool sameRing(const std::vector<P> &a, const std::vector<P> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST_F(ConvexHull, RingsFromTheTopOfTheLeftSideCounterClockwise) {
  struct Case {
    const char *name;
    std::vector<P> source;
    std::vector<P> ring;
  };
  const Case cases[] = {
      {"square with side points",
       {{5, 0}, {0, 0}, {10, 5}, {10, 0}, {10, 10}, {0, 5}, {0, 10}, {5, 10}},
       {{0, 10}, {0, 5}, {0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}}},
      {"triangle with interior points",
       {{4, 4}, {0, 0}, {5, 5}, {10, 5}, {4, 10}, {6, 6}},
       {{0, 0}, {10, 5}, {4, 10}, {0, 0}}},
      {"corner wrapped with collinear chord points",
       {{10, 10}, {4, 1}, {0, 6}, {2, 2}, {3, 3}, {6, 0}, {1, 4}},
       {{0, 6}, {1, 4}, {2, 2}, {4, 1}, {6, 0}, {10, 10}, {0, 6}}},
      {"two of three points coincide", {{0, 0}, {3, 3}, {0, 0}}, {{0, 0}, {3, 3}, {0, 0}}},
      {"duplicates on a side", {{0, 0}, {0, 4}, {0, 4}, {4, 0}, {4, 0}}, {{0, 4}, {0, 0}, {4, 0}, {0, 4}}},
  };
  for (const Case &c : cases) {
    ArrayShape source(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, c.source);
    ASSERT_EQ(HxsNvelop(source.get()), HX_OK) << c.name;
    // The closing point can make the ring longer than its source: the square's 8 points give a
    // ring of 9.
    Target t(2 * static_cast<int>(c.source.size()));
    ASSERT_EQ(HxsCvexHull(source.get(), &t.shape), HX_OK) << c.name;
    EXPECT_EQ(t.shape.entity, HX_ENTITY_AREA) << c.name;
    EXPECT_TRUE(sameRing(t.ring(), c.ring)) << c.name;
    EXPECT_EQ(t.shape.envelope.xmax, source.shape.envelope.xmax) << c.name;
  }
}

TEST_F(ConvexHull, CarriesZAndMOrSetsTheirDefaults) {
  ArrayShape source(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{0, 0}, {4, 0}, {0, 4}, {1, 1}}, {10, 11, 12, 13});
  ASSERT_EQ(HxsNvelop(source.get()), HX_OK);
  Target t(8);
  ASSERT_EQ(HxsCvexHull(source.get(), &t.shape), HX_OK);
  ASSERT_EQ(t.shape.numPoints, 4); // (0,4) (0,0) (4,0) (0,4)
  EXPECT_EQ(t.z[0], 12);
  EXPECT_EQ(t.z[1], 10);
  EXPECT_EQ(t.z[2], 11);
  EXPECT_EQ(t.z[3], 12);
  // The source has no M, so each ring point gets -1. Once its Z is taken away below, the same
  // target gets 0 in place of the earlier heights.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.m[i], -1) << i;
  source.shape.z = nullptr;
  ASSERT_EQ(HxsCvexHull(source.get(), &t.shape), HX_OK);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.z[i], 0) << i;
}

TEST_F(ConvexHull, RefusesWithTheTargetUnchanged) {
  ArrayShape two(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{0, 0}, {4, 4}});
  // Three coincident points span no more than one does, so they are refused just like the
  // two-point source.
  ArrayShape one(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{2, 2}, {2, 2}, {2, 2}});
  ArrayShape square(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  for (ArrayShape *s : {&two, &one, &square}) ASSERT_EQ(HxsNvelop(s->get()), HX_OK);
  Target small(4);
  // An arbitrary count that no call here would produce, so finding 7 afterwards shows that the
  // refusals did not touch it.
  small.shape.numPoints = 7;
  EXPECT_EQ(HxsCvexHull(two.get(), &small.shape), HX_E_FALSE);
  EXPECT_EQ(HxsCvexHull(one.get(), &small.shape), HX_E_FALSE);
  EXPECT_EQ(HxsCvexHull(square.get(), &small.shape), HX_E_TOO_MANY_POINTS); // the ring has 5
  EXPECT_EQ(small.shape.numPoints, 7);
  EXPECT_EQ(small.points[0].x, -9);
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  Target big(8);
  EXPECT_EQ(HxsCvexHull(square.get(), &big.shape), HX_E_NO_MEMORY);
  EXPECT_EQ(big.points[0].x, -9);
}

}  // namespace
