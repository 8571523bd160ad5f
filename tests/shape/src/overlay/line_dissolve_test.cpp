// A line passing a stretch more than once, with each stretch kept at its
// first pass: cut points, parts, Z and M of the cuts, and lines left as
// they are.
#include <gtest/gtest.h>

#include <vector>

#include "hx_shape_flags.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape/src/overlay/line_dissolve.hpp"

namespace {

using P = HxSimpleIntPoint;
constexpr P kSep{-1, 0};

class LineDissolve : public hxtest::MemorySession {};

TEST_F(LineDissolve, EachStretchKeptAtItsFirstPass) {
  struct Case {
    const char *name;
    std::vector<P> line;
    std::vector<int64_t> z;
    bool changed;
    std::vector<P> want;
    std::vector<int64_t> wantZ;
  };
  const Case cases[] = {
      // The cut stays a vertex of the first pass.
      {"folding back", {{0, 0}, {10, 0}, {4, 0}}, {}, true, {{0, 0}, {4, 0}, {10, 0}}, {}},
      {"folding back and on", {{0, 0}, {10, 0}, {4, 0}, {4, 6}}, {}, true, {{0, 0}, {4, 0}, {10, 0}, kSep, {4, 0}, {4, 6}}, {}},
      {"a part over another", {{0, 0}, {10, 0}, kSep, {12, 0}, {5, 0}}, {}, true,
       {{0, 0}, {5, 0}, {10, 0}, kSep, {12, 0}, {10, 0}}, {}},
      // Z of a cut: linear along the segment it cuts.
      {"Z of the cut", {{0, 0}, {10, 0}, {4, 0}}, {0, 100, 70}, true, {{0, 0}, {4, 0}, {10, 0}}, {0, 40, 100}},
      {"Z of the cut inside", {{0, 0}, {10, 0}, kSep, {2, 0}, {6, 0}}, {0, 100, 0, 7, 9}, true,
       {{0, 0}, {2, 0}, {6, 0}, {10, 0}}, {0, 20, 60, 100}},
      {"crossing only", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {}, false, {}, {}},
      {"touching end to end", {{0, 0}, {10, 0}, kSep, {10, 0}, {20, 0}}, {}, false, {}, {}},
  };
  for (const Case &c : cases) {
    hxtest::LiveShape line(HX_ENTITY_LINE | HX_ENTITY_MULTIPART, c.line, c.z);
    line.get()->envelope = {0, 0, 20, 10};
    hxtest::LiveShape out(0, {});
    bool changed = !c.changed;
    ASSERT_EQ(hxs::overlay::dissolveLine(line.get(), out.get(), &changed), 0) << c.name;
    EXPECT_EQ(changed, c.changed) << c.name;
    if (!c.changed) {
      EXPECT_EQ(out.get()->numPoints, 0) << c.name;
      continue;
    }
    EXPECT_EQ(out.points(), c.want) << c.name;
    if (!c.wantZ.empty()) {
      std::vector<int64_t> z = out.z();
      // Separators carry no Z of their own.
      std::vector<int64_t> kept;
      for (size_t k = 0; k < z.size(); ++k)
        if (!(c.want[k] == kSep)) kept.push_back(z[k]);
      EXPECT_EQ(kept, c.wantZ) << c.name;
    }
  }
}

}  // namespace
