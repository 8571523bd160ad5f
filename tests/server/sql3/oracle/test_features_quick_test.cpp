// The quick answers of the feature-set intersects test: wherever it
// decides, inside the query, in its hole or outside it, the answer is the
// relation test's.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_relate.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "relate_search.hpp"
#include "server/sql3/oracle/mox_test_features_quick.hpp"

namespace {

using P = HxSimpleIntPoint;
using hxtest::VerifiedShape;
using mox::Quick;

class TestFeaturesQuick : public hxtest::MemorySession {};

// A square of 1000 with a square hole of 400 in its middle.
std::vector<P> holedSquare() {
  std::vector<P> pts;
  for (int k = 0; k < 40; ++k) pts.push_back({1000 + 25 * k, 1000});
  for (int k = 0; k < 40; ++k) pts.push_back({2000, 1000 + 25 * k});
  for (int k = 0; k < 40; ++k) pts.push_back({2000 - 25 * k, 2000});
  for (int k = 0; k < 40; ++k) pts.push_back({1000, 2000 - 25 * k});
  pts.push_back({1000, 1000});
  for (const P &p : hxtest::cw(1300, 1300, 400)) pts.push_back(p);
  return pts;
}

struct Staged {
  HxsStagedShape s{};
  explicit Staged(HxShape *shape) {
    s.shape = shape;
    EXPECT_EQ(HxsStageShape(&s, nullptr), 0);
  }
  ~Staged() { HxsFree(s.workBlock); }
};

// Wherever the quick test decides, its answer is the relation test's, for
// seeded boxes of every size and place over the holed square.
TEST_F(TestFeaturesQuick, DecisionsAgreeWithTheRelationTest_2000Boxes) {
  VerifiedShape area(HX_ENTITY_AREA, holedSquare());
  ASSERT_EQ(area.verify, 0);
  Staged query(area.get());
  std::mt19937_64 rng(7151);
  std::uniform_int_distribution<int64_t> at(800, 2200), size(1, 300);
  int decided[3] = {};
  for (int k = 0; k < 2000; ++k) {
    const int64_t x = at(rng), y = at(rng), w = size(rng), h = size(rng);
    VerifiedShape box(HX_ENTITY_AREA, hxtest::cat({{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}}));
    ASSERT_EQ(box.verify, 0);
    const Quick answer = mox::quick_intersects(query.s, box.get());
    ++decided[static_cast<int>(answer)];
    if (answer == Quick::Undecided) continue;
    int method = 0;
    hxtest::intersects(area.get(), box.get(), &method);
    EXPECT_EQ(answer == Quick::Intersects, method == 0) << x << " " << y << " " << w << " " << h;
  }
  // Most boxes miss the rings; some of those lie inside, some outside.
  EXPECT_GT(decided[static_cast<int>(Quick::Intersects)], 100);
  EXPECT_GT(decided[static_cast<int>(Quick::Disjoint)], 100);
}

}  // namespace
