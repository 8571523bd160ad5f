// Noding of two areas that meet: the vertices a contact of end points flags
// as nodes, in each of the four ways two segments can share an end, and
// the records of a vertex inside the other's edge and of crossings, and
// the direction flags of edges the two share; and the splits of snap
// rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "memory_session.hpp"
#include "overlay_pieces.hpp"
#include "shape/src/overlay/overlay_state.hpp"

namespace {

using Ring = hxtest::Run;
using hxtest::square;
using hxtest::VerifiedArea;
namespace ov = hxs::overlay;

class Noding : public hxtest::MemorySession {};

// (shape 0 for A or 1 for B, index of the split segment's first point, x, y)
using Record = std::tuple<int, long, int64_t, int64_t>;

// Both areas verified, staged into s and compared.
void stagePair(const VerifiedArea &a, const VerifiedArea &b, ov::HxsOverlayState &s) {
  ASSERT_EQ(a.verify, 0);
  ASSERT_EQ(b.verify, 0);
  s.stagedA.shape = a.get();
  s.stagedB.shape = b.get();
  ASSERT_EQ(ov::ov_stage_and_compare(s), 0);
}

TEST_F(Noding, ContactsFlagTheSharedVertexAndSplitsRecordTheirPoints) {
  // A corner touch meets the two segments of each ring at the corner in all
  // four pairings of their ends; a ring's first vertex is also its last.
  const Ring diamond{{10, 5}, {15, 0}, {20, 5}, {15, 10}, {10, 5}};  // its first vertex on the square's east edge
  const struct Row {
    const char *name;
    Ring a, b;
    std::vector<int> nodesA, nodesB;
    std::vector<Record> records;
    // Vertices whose segment the other shape shares.
    std::vector<int> sharedA = {}, sharedB = {};
  } rows[] = {
      {"corner of A to the first corner of B", square(0, 0, 10), square(10, 10, 10), {2}, {0, 4}, {}},
      {"first corner of A to a corner of B", square(10, 10, 10), square(0, 0, 10), {0, 4}, {2}, {}},
      {"vertex of B inside an edge of A", square(0, 0, 10), diamond, {}, {0, 4}, {{0, 1, 10, 5}, {0, 1, 10, 5}}},
      {"crossing edges",
       square(0, 0, 10),
       square(5, 5, 10),
       {},
       {},
       {{0, 1, 10, 5}, {0, 2, 5, 10}, {1, 0, 10, 5}, {1, 3, 5, 10}}},
      // Segments that are one flag the direction they share; the contacts of
      // their neighbours flag the nodes.
      {"an edge shared in opposite directions", square(0, 0, 10), square(10, 0, 10), {1, 2}, {0, 3, 4}, {}, {1}, {3}},
      {"an edge shared in the same direction",
       square(0, 0, 10),
       hxtest::rect(0, 0, 10, 5),
       {0, 1, 4},
       {0, 1, 2, 3, 4},
       {{0, 1, 10, 5}, {0, 1, 10, 5}, {0, 3, 0, 5}, {0, 3, 0, 5}},
       {0},
       {0}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    VerifiedArea a({{row.a, {}}}), b({{row.b, {}}});
    ov::HxsOverlayState s{ov::Mode::Overlay};
    ASSERT_NO_FATAL_FAILURE(stagePair(a, b, s));
    const auto nodes = [](const uint8_t *flags, int n, uint8_t flag) {
      std::vector<int> at;
      for (int i = 0; i < n; ++i)
        if (flags[i] & flag) at.push_back(i);
      return at;
    };
    EXPECT_EQ(nodes(s.flagsA, a.get()->numPoints, ov::kNode), row.nodesA);
    EXPECT_EQ(nodes(s.flagsB, b.get()->numPoints, ov::kNode), row.nodesB);
    constexpr uint8_t kShared = ov::kSameDirection | ov::kOppositeDirection;
    EXPECT_EQ(nodes(s.flagsA, a.get()->numPoints, kShared), row.sharedA);
    EXPECT_EQ(nodes(s.flagsB, b.get()->numPoints, kShared), row.sharedB);
    std::vector<Record> records;
    for (const ov::HxsOverlayIntersection *r = s.records; r != s.recordsEnd; ++r) {
      const bool inA = r->segment >= a.get()->points && r->segment < a.get()->points + a.get()->numPoints;
      const HxShape *owner = inA ? a.get() : b.get();
      records.emplace_back(inA ? 0 : 1, static_cast<long>(r->segment - owner->points), r->x, r->y);
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, row.records);
  }
}

// Snap rounding: every segment is split at the centre of every hot pixel
// it passes through, the unit squares about the rounded crossings and the
// vertices, closed on their left and lower sides only (as rounding half up
// makes them). Each row's splits were found by exact rational arithmetic
// apart from the library.
TEST_F(Noding, SegmentsAreSplitAtEveryHotPixelTheyPass) {
  // (0 for A or 1 for B, start of the split segment, split point)
  using Split = std::tuple<int, int64_t, int64_t, int64_t, int64_t>;
  const std::vector<hxtest::HotPixelPair> pairs = hxtest::hotPixelPairs();
  const struct Row {
    const hxtest::HotPixelPair &pair;
    std::vector<Split> splits;
  } rows[] = {
      // B's vertex (475, 1862) lies within a unit of A's edge from
      // (446, 1915), which crosses B's edge 12 units before it.
      {pairs[0],
       {{0, 1502, 38, 469, 1873}, {0, 1502, 38, 470, 1872}, {0, 446, 1915, 469, 1873}, {0, 446, 1915, 475, 1862},
        {1, 22, 2648, 469, 1873}, {1, 22, 2648, 470, 1872}, {1, 475, 1862, 469, 1873}, {1, 475, 1862, 470, 1872}}},
      // B's edge from (10, 74) passes 0.58 from A's vertex (22, 68).
      {pairs[1],
       {{0, 22, 68, 24, 67}, {0, 28, 62, 281, 27}, {0, 28, 62, 353, 17}, {0, 401, 10, 306, 25}, {0, 401, 10, 353, 17},
        {1, 10, 74, 22, 68}, {1, 10, 74, 24, 67}, {1, 28, 64, 281, 27}, {1, 381, 12, 306, 25}, {1, 381, 12, 353, 17}}},
      // The diagonals from (18, 10) and from (10, 19) cross at (18.5, 10.5)
      // and pass the open corners of (18, 11), (19, 10), (19, 12) and
      // (18, 10) without entering them.
      {pairs[2],
       {{0, 143, 167, 18, 11}, {0, 143, 167, 19, 11}, {0, 143, 167, 19, 12}, {0, 18, 10, 19, 11},
        {1, 10, 19, 18, 11}, {1, 10, 19, 19, 11}, {1, 19, 10, 19, 11}, {1, 19, 10, 19, 12}}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.pair.name);
    VerifiedArea a({{row.pair.a, {}}}), b({{row.pair.b, {}}});
    ov::HxsOverlayState s{ov::Mode::Overlay};
    ASSERT_NO_FATAL_FAILURE(stagePair(a, b, s));
    std::vector<Split> splits;
    for (const ov::HxsOverlayIntersection *r = s.records; r != s.recordsEnd; ++r) {
      const bool inA = r->segment >= a.get()->points && r->segment < a.get()->points + a.get()->numPoints;
      const HxSimpleIntPoint at{r->x, r->y};
      // A record at an end of its own segment splits nothing.
      if (hxtest::detail::samePlace(r->segment[0], at) || hxtest::detail::samePlace(r->segment[1], at)) continue;
      splits.emplace_back(inA ? 0 : 1, r->segment[0].x, r->segment[0].y, r->x, r->y);
    }
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    std::vector<Split> expected = row.splits;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(splits, expected);
  }
}

}  // namespace
