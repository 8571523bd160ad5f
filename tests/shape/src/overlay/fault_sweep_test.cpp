// Every allocation of the constructive services fails in turn: the call
// reports HX_E_NO_MEMORY, leaves its target as it was and no block behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"

namespace {

using hxtest::ArrayShape;
using P = HxSimpleIntPoint;

class ConstructiveFaults : public hxtest::MemorySession {};

// Accepts whatever the trace hands over by returning 0; the sweep looks at memory and return
// codes, not at the rings.
int noop(void *, const HxSimpleIntPoint *, int, double) { return 0; }

TEST_F(ConstructiveFaults, EveryAllocationFailureIsReported) {
  const std::vector<P> ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // The two points inside the area already come first, so the clustering operation leaves their
  // order as it is for the operations after it.
  ArrayShape area(HX_ENTITY_AREA, ring), points(257, {{1, 1}, {5, 5}, {20, 3}});
  ASSERT_EQ(HxsNvelop(area.get()), HX_OK);
  ASSERT_EQ(HxsNvelop(points.get()), HX_OK);
  std::vector<P> out(16, P{-9, -9});
  HxShape target{};
  target.points = out.data();
  target.capacity = 16;
  std::vector<int32_t> indices(3);
  // Two squares sharing an edge: junctions of three edges.
  const std::vector<P> segs{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 10}, {0, 0},
                            {10, 0}, {20, 0}, {20, 0}, {20, 10}, {20, 10}, {10, 10}};
  std::vector<HxsIndexRecord> records(16);

  struct Op {
    const char *name;
    std::function<int()> run;
  };
  const Op ops[] = {
      {"union", [&] { return HxsPointUnion(points.get(), points.get(), &target); }},
      {"pip clust", [&] { return HxsPipClust(area.get(), points.get()); }},
      {"clpip", [&] { return HxsClpip(area.get(), points.get(), indices.data()); }},
      {"hull", [&] { return HxsCvexHull(points.get(), &target); }},
      {"index and trace",
       [&] {
         // The 14 segment ends are packed at the start of the record array, two per segment. The
         // index is then built in that same array, so the ends have to be copied in again for each
         // run.
         std::copy(segs.begin(), segs.end(), reinterpret_cast<P *>(records.data()));
         const int n = HxsMLIndex(records.data(), 7, 0, 0);
         // A negative count is the index's error and is passed on, so a failure in either call
         // reaches the sweep.
         return n < 0 ? n : HxsMConnect(records.data(), n, 2, noop, nullptr);
       }},
  };
  for (const Op &op : ops) {
    int nth = 1;
    // Fails the first allocation, then the second and so on, until the operation gets through with
    // no failure reported. That last run must return a count or success, not some other error.
    for (;; ++nth) {
      out.assign(16, P{-9, -9});
      target.numPoints = -5;
      const long long before = liveBlocks();
      failNth(HXP_SVC_MEMORY_ALLOC, nth);
      const int rc = op.run();
      // Disarms a fault that did not fire, which would otherwise hit a later call.
      hxp_fault_clear();
      EXPECT_EQ(liveBlocks(), before) << op.name << " nth " << nth;
      if (rc != HX_E_NO_MEMORY) {
        EXPECT_GE(rc, 0) << op.name << " nth " << nth;
        break;
      }
      EXPECT_EQ(target.numPoints, -5) << op.name;
      EXPECT_EQ(out[0].x, -9) << op.name;
      // Ends the test if an operation keeps reporting failure, since the loop has no other bound.
      ASSERT_LT(nth, 10) << op.name;
    }
    // Leaving the loop at nth = 1 would mean that no allocation failed and the sweep proved
    // nothing for this operation.
    EXPECT_GT(nth, 1) << op.name << " never allocated";
  }
}

}  // namespace
