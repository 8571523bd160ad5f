// The fixture of the exchange-format tests: a memory session, the unit
// reference, a target shape on it, and live shapes of the test's points
// made on the same reference.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "unit_ref.hpp"

namespace hxtest {

inline constexpr HxSimpleIntPoint kSeparatorPoint{-1, 0};

// Bytes from hexadecimal pairs, blanks between them ignored.
inline std::vector<unsigned char> hexBytes(const char *s) {
  std::vector<unsigned char> out;
  for (; *s;) {
    if (*s == ' ') {
      ++s;
      continue;
    }
    out.push_back(static_cast<unsigned char>(std::stoi(std::string(s, 2), nullptr, 16)));
    s += 2;
  }
  return out;
}

class FormatFixture : public MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    makeUnitRef(&ref);
    ASSERT_EQ(HxShapeCreate(&ref, &shape), 0);
  }
  void TearDown() override {
    HxShapeFree(shape);
    made.clear();
    MemorySession::TearDown();
  }
  // A shape of the unit reference holding the points, Z and M.
  HxShape *make(int entity, const std::vector<HxSimpleIntPoint> &pts, const std::vector<int64_t> &z = {},
                const std::vector<int64_t> &m = {}) {
    made.push_back(std::make_unique<LiveShape>(entity, pts, z, m));
    EXPECT_EQ(made.back()->rc, 0);
    HxShapeSetCoordRef(made.back()->get(), &ref);
    return made.back()->get();
  }
  std::vector<HxSimpleIntPoint> points() const { return {shape->points, shape->points + shape->numPoints}; }

  // One call of a sweep: what it runs on a fresh target, whether it writes
  // the target (a writer must leave no block; a reader's target is freed
  // after it), and the number of points of its whole result.
  struct SweepCall {
    const char *what;
    std::function<int(HxShape *target)> run;
    bool readsIntoTarget;
    int wholePoints;
  };
  // Every allocation and resize failing in turn: HX_E_NO_MEMORY and no
  // block left behind. The polygon generator answers a failed first
  // verification with its rebuild, which may then succeed: a reader may
  // give its whole result instead.
  void sweepAllocations(const std::vector<SweepCall> &calls) {
    for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
      for (const SweepCall &c : calls) {
        int nth = 1;
        for (;; ++nth) {
          HxShape *target = nullptr;
          ASSERT_EQ(HxShapeCreate(&ref, &target), 0);
          const long long before = liveBlocks();
          failNth(service, nth);
          const int rc = c.run(target);
          const bool fired = hxp_fault_fired() != 0;
          hxp_fault_clear();
          if (!c.readsIntoTarget) {
            EXPECT_EQ(liveBlocks(), before) << c.what << " " << nth;
          }
          const bool whole = rc == 0 && c.readsIntoTarget && target->numPoints == c.wholePoints;
          HxShapeFree(target);
          if (!fired) {
            EXPECT_EQ(rc, 0) << c.what;
            break;
          }
          if (!whole) {
            EXPECT_EQ(rc, HX_E_NO_MEMORY) << service << " " << c.what << " " << nth;
          }
          ASSERT_LT(nth, 80);
        }
        if (service == HXP_SVC_MEMORY_ALLOC) {
          EXPECT_GT(nth, 1) << c.what << " never allocated";
        }
      }
    }
  }

  HxCoordRef ref;
  HxShape *shape = nullptr;
  std::vector<std::unique_ptr<LiveShape>> made;
};

}  // namespace hxtest
