// Staging: shells, paths, classes and groups of lines and areas, ring
// closure, ring-structure errors, windows, and the work block under
// allocation failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_alloc.h"
#include "memory_session.hpp"
#include "ring_area.hpp"
#include "shape/src/kernel/rings.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::kSep;
using hxtest::Staged;

const std::vector<HxSimpleIntPoint> kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
const std::vector<HxSimpleIntPoint> kSquare10{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

class Stage : public hxtest::MemorySession {};

TEST_F(Stage, UnitSquareCounterClockwiseIsOneShellOfAreaOne) {
  ArrayShape a(HX_ENTITY_AREA, kUnitSquare);
  Staged st(a.get());
  ASSERT_EQ(st.rc, 0);
  EXPECT_NE(st.s.workBlock, nullptr);
  ASSERT_EQ(st.s.numShells, 1);
  EXPECT_EQ(st.s.numParts, 1);
  EXPECT_EQ(st.s.numGroups, 1);
  EXPECT_EQ(st.s.numPaths, 4);  // east, north, west, south
  const HxsStagedShell &sh = st.s.shellsBegin[0];
  EXPECT_EQ(sh.area, 1.0);
  EXPECT_EQ(sh.first, a.shape.points);
  EXPECT_EQ(sh.closing, a.shape.points + 4);
  EXPECT_EQ(sh.part, 0);
  EXPECT_EQ(sh.ordinal, 0);
  EXPECT_EQ(sh.flags, 0);
  EXPECT_EQ(sh.envelope.xmin, 0);
  EXPECT_EQ(sh.envelope.ymax, 1);
  // Paths join end to end: each starts where the last one ended.
  for (const HxsMonotonePath *p = sh.pathsBegin + 1; p != sh.pathsEnd; ++p) EXPECT_EQ(p->first, p[-1].last);
  EXPECT_EQ(a.shape.entity, HX_ENTITY_AREA);
}

TEST_F(Stage, HoleIsASecondShellOfTheSamePartAndParts) {
  const std::vector<HxSimpleIntPoint> hole{{4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}};
  std::vector<HxSimpleIntPoint> pts = kSquare10;
  pts.insert(pts.end(), hole.begin(), hole.end());
  pts.push_back(kSep);
  for (HxSimpleIntPoint p : kUnitSquare) pts.push_back({p.x + 20, p.y + 20});
  ArrayShape a(HX_ENTITY_AREA, pts);
  Staged st(a.get());
  ASSERT_EQ(st.rc, 0);
  ASSERT_EQ(st.s.numShells, 3);
  EXPECT_EQ(st.s.numParts, 2);
  const int parts[] = {0, 0, 1};
  const double areas[] = {100, -4, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(st.s.shellsBegin[i].part, parts[i]);
    EXPECT_EQ(st.s.shellsBegin[i].ordinal, i);
    EXPECT_EQ(st.s.shellsBegin[i].area, areas[i]);
  }
  // Two parts make the entity multipart.
  EXPECT_EQ(a.shape.entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
}

// A shape not marked as of several parts is counted as one part first;
// separators, or points of negative x, send it to the count part by part.
// Marked or not, it stages alike.
TEST_F(Stage, PartsAreFoundWhetherOrNotTheShapeIsMarkedMultipart) {
  const auto shifted = [](std::vector<HxSimpleIntPoint> pts, int64_t dx, int64_t dy) {
    for (HxSimpleIntPoint &p : pts) p = {p.x + dx, p.y + dy};
    return pts;
  };
  const auto cat = [](std::initializer_list<std::vector<HxSimpleIntPoint>> runs) {
    std::vector<HxSimpleIntPoint> all;
    for (const auto &r : runs) all.insert(all.end(), r.begin(), r.end());
    return all;
  };
  const std::vector<HxSimpleIntPoint> hole{{4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}};
  struct Case {
    const char *what;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
    int parts;
    std::vector<double> areas;  // of the shells, 0 for a line
  };
  const Case cases[] = {
      {"area, hole, second part", HX_ENTITY_AREA, cat({kSquare10, hole, {kSep}, shifted(kUnitSquare, 20, 20)}), 2,
       {100, -4, 1}},
      {"the same ring twice", HX_ENTITY_AREA, cat({kSquare10, {kSep}, kSquare10}), 2, {100, 100}},
      {"ring of negative x", HX_ENTITY_AREA, shifted(kSquare10, -50, 5), 1, {100}},
      {"two-part line", HX_ENTITY_LINE, {{10, 5}, {8, 4}, {6, 9}, kSep, {5, 3}, {7, 1}}, 2, {0, 0}},
      {"line ending in a one-point part", HX_ENTITY_LINE, {{10, 5}, {8, 4}, kSep, {5, 3}}, 1, {0}},
      {"line of negative x", HX_ENTITY_LINE, {{3, 5}, {-1, 5}, {-1, 2}, {-7, 2}}, 1, {0}},
  };
  for (const Case &c : cases) {
    ArrayShape marked(c.entity | HX_ENTITY_MULTIPART, c.pts), plain(c.entity, c.pts);
    Staged a(marked.get()), b(plain.get());
    ASSERT_EQ(a.rc, 0) << c.what;
    ASSERT_EQ(b.rc, 0) << c.what;
    EXPECT_EQ(a.s.numParts, c.parts) << c.what;
    ASSERT_EQ(a.s.numShells, static_cast<int>(c.areas.size())) << c.what;
    EXPECT_EQ(b.s.numParts, a.s.numParts) << c.what;
    ASSERT_EQ(b.s.numShells, a.s.numShells) << c.what;
    ASSERT_EQ(b.s.numPaths, a.s.numPaths) << c.what;
    EXPECT_EQ(plain.shape.entity, marked.shape.entity) << c.what;
    for (int i = 0; i < a.s.numShells; ++i) {
      const HxsStagedShell &x = a.s.shellsBegin[i], &y = b.s.shellsBegin[i];
      EXPECT_EQ(x.area, c.areas[i]) << c.what << " shell " << i;
      EXPECT_EQ(y.area, x.area) << c.what << " shell " << i;
      EXPECT_EQ(y.first - plain.shape.points, x.first - marked.shape.points) << c.what << " shell " << i;
      EXPECT_EQ(y.closing - plain.shape.points, x.closing - marked.shape.points) << c.what << " shell " << i;
      EXPECT_EQ(y.part, x.part) << c.what << " shell " << i;
    }
    for (int i = 0; i < a.s.numPaths; ++i) {
      const HxsMonotonePath &x = a.s.pathsBegin[i], &y = b.s.pathsBegin[i];
      EXPECT_EQ(y.last - plain.shape.points, x.last - marked.shape.points) << c.what << " path " << i;
      EXPECT_EQ(y.dirClass, x.dirClass) << c.what << " path " << i;
    }
  }
}

TEST_F(Stage, RingStructureAndEntityErrors) {
  const std::vector<HxSimpleIntPoint> ccwHole{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}};
  std::vector<HxSimpleIntPoint> withCcwHole = kSquare10;
  withCcwHole.insert(withCcwHole.end(), ccwHole.begin(), ccwHole.end());
  // A second part whose outer ring is clockwise: the rule holds in every
  // part, not only the first.
  std::vector<HxSimpleIntPoint> clockwiseSecondPart = kSquare10;
  clockwiseSecondPart.push_back(kSep);
  for (HxSimpleIntPoint p : hxtest::reversed(kUnitSquare)) clockwiseSecondPart.push_back({p.x + 20, p.y + 20});
  struct Case {
    const char *name;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
    int rc;
  } cases[] = {
      {"clockwise outer ring", HX_ENTITY_AREA, hxtest::reversed(kUnitSquare), HX_E_SHAPE_INTEGRITY},
      {"counter-clockwise hole", HX_ENTITY_AREA, withCcwHole, HX_E_SHAPE_INTEGRITY},
      {"clockwise outer ring of a second part", HX_ENTITY_AREA, clockwiseSecondPart, HX_E_SHAPE_INTEGRITY},
      {"ring that does not close", HX_ENTITY_AREA, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, HX_E_SHAPE_INTEGRITY},
      {"flat ring of area 0", HX_ENTITY_AREA, {{0, 0}, {1, 0}, {2, 0}, {0, 0}}, HX_E_SHAPE_INTEGRITY},
      {"point shape", HX_ENTITY_POINT, {{1, 1}}, HX_E_FALSE},
      {"multipoint", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{1, 1}, {2, 2}}, HX_E_FALSE},
      {"nil", HX_ENTITY_NIL, {}, HX_E_FALSE},
      {"line", HX_ENTITY_LINE, {{0, 0}, {3, 3}}, 0},
      {"simple line", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {3, 3}}, 0},
  };
  for (Case &c : cases) {
    ArrayShape a(c.entity, c.pts);
    Staged st(a.get());
    EXPECT_EQ(st.rc, c.rc) << c.name;
    if (st.rc != 0) {
      EXPECT_EQ(st.s.workBlock, nullptr) << c.name;
    }
  }
}

TEST_F(Stage, RingClosesAtLastRepeatUnlessInclusionsAreRings) {
  // The outer ring's start point reappears as a vertex of the hole.
  const std::vector<HxSimpleIntPoint> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                          {2, 2}, {4, 2}, {0, 0}, {2, 4}, {2, 2}};
  int32_t counts[3];
  {
    ArrayShape a(HX_ENTITY_AREA, pts);
    // The outer ring runs to index 7; the ring from (2, 4) never closes.
    EXPECT_EQ(HxsCalcShapePaths(a.get(), counts), HX_E_FALSE);
    Staged st(a.get());
    EXPECT_EQ(st.rc, HX_E_SHAPE_INTEGRITY);
  }
  ArrayShape a(HX_ENTITY_AREA, pts, HX_SHAPE_INCLUSIONS_ARE_RINGS);
  EXPECT_EQ(HxsCalcShapePaths(a.get(), counts), 0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  Staged st(a.get());
  ASSERT_EQ(st.rc, 0);
  ASSERT_EQ(st.s.numShells, 2);
  EXPECT_EQ(st.s.shellsBegin[0].closing - a.shape.points, 4);
  EXPECT_EQ(st.s.shellsBegin[1].closing - a.shape.points, 9);
}

TEST_F(Stage, DirectionClassOfASegment) {
  const struct {
    int64_t dx, dy;
    int cls;
  } cases[] = {{0, 5, 1}, {0, -5, 3}, {5, 0, 0}, {-5, 0, 2}, {3, -1, 3}, {-3, 1, 1},
               {4, 4, 0}, {-4, 4, 1}, {-4, -4, 2}, {4, -4, 3}};
  for (const auto &c : cases) {
    ArrayShape a(HX_ENTITY_LINE, {{100, 100}, {100 + c.dx, 100 + c.dy}});
    Staged st(a.get());
    ASSERT_EQ(st.rc, 0);
    ASSERT_EQ(st.s.numPaths, 1);
    EXPECT_EQ(st.s.pathsBegin[0].dirClass, c.cls) << c.dx << "," << c.dy;
  }
}

TEST_F(Stage, PathsAreMaximalRunsOfOneClass) {
  // East, east, north (dx = 0), north (dx < 0), then west.
  const std::vector<HxSimpleIntPoint> pts{{0, 0}, {2, 0}, {4, 1}, {4, 3}, {3, 5}, {1, 5}};
  EXPECT_EQ(HxsCalcShellPaths(pts.data(), nullptr, 6), 3);
  EXPECT_EQ(HxsCalcShellPaths(pts.data(), nullptr, 1), 0);
  ArrayShape a(HX_ENTITY_LINE, pts);
  Staged st(a.get());
  ASSERT_EQ(st.rc, 0);
  ASSERT_EQ(st.s.numPaths, 3);
  const int ends[] = {2, 4, 5};
  const int classes[] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(st.s.pathsBegin[i].last - a.shape.points, ends[i]);
    EXPECT_EQ(st.s.pathsBegin[i].dirClass, classes[i]);
    EXPECT_EQ(st.s.pathsBegin[i].shellOrdinal, 0);
  }
}

TEST_F(Stage, StandingStillIsClassFourOrFiveAndOnlyExtendsWithZ) {
  const std::vector<HxSimpleIntPoint> pts{{0, 0}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}};
  // Z: 0, 9, 7, 3 (falling), 4, 8 (rising).
  ArrayShape withZ(HX_ENTITY_LINE, pts, std::vector<int64_t>{0, 9, 7, 3, 4, 8});
  Staged st(withZ.get());
  ASSERT_EQ(st.rc, 0);
  ASSERT_EQ(st.s.numPaths, 3);
  EXPECT_EQ(st.s.pathsBegin[1].dirClass, HXS_CLASS_FALLING);
  EXPECT_EQ(st.s.pathsBegin[1].last - withZ.shape.points, 3);
  EXPECT_EQ(st.s.pathsBegin[2].dirClass, HXS_CLASS_STILL);
  EXPECT_EQ(st.s.pathsBegin[2].last - withZ.shape.points, 5);
  // Without Z every standing segment is a class-5 path of its own.
  EXPECT_EQ(HxsCalcShellPaths(pts.data(), nullptr, 6), 5);
}

// The count that sizes the work block against the paths staging writes,
// on random runs of small steps (every class, turns at every kind of
// vertex, segments that stand still), near the origin and near the top of
// the coordinate range, where a difference of two coordinates would wrap.
TEST_F(Stage, PathCountMatchesThePathsWritten) {
  std::mt19937_64 rng(4501);
  std::uniform_int_distribution<int> step(-1, 1), length(2, 200);
  for (const int64_t origin : {int64_t{1000}, INT64_MAX - 1000}) {
    for (int run = 0; run < 200; ++run) {
      std::vector<HxSimpleIntPoint> pts{{origin, origin}};
      const int n = length(rng);
      while (static_cast<int>(pts.size()) < n) {
        const HxSimpleIntPoint &p = pts.back();
        pts.push_back({p.x + step(rng), p.y + step(rng)});
      }
      ArrayShape a(HX_ENTITY_LINE, pts);
      Staged st(a.get());
      ASSERT_EQ(st.rc, 0);
      EXPECT_EQ(HxsCalcShellPaths(pts.data(), nullptr, n), st.s.numPaths) << origin << " run " << run;
    }
  }
  // A run that wraps: x jumps from the bottom of the range to the top.
  const std::vector<HxSimpleIntPoint> far{{0, 5}, {INT64_MAX, 5}, {INT64_MAX, 6}, {1, 6}};
  EXPECT_EQ(HxsCalcShellPaths(far.data(), nullptr, 4), 3);
}

// The paths of a run split by the rule itself: a path ends where the class
// of the segments changes or after a segment that does not move in plan.
std::vector<std::pair<int, int>> referencePaths(const std::vector<HxSimpleIntPoint> &pts) {
  const auto cls = [&](size_t k) {
    const int64_t dx = pts[k + 1].x - pts[k].x, dy = pts[k + 1].y - pts[k].y;
    if (dx > 0 && dy >= 0) return int{HXS_CLASS_EAST};
    if (dx <= 0 && dy > 0) return int{HXS_CLASS_NORTH};
    if (dx < 0 && dy <= 0) return int{HXS_CLASS_WEST};
    if (dx >= 0 && dy < 0) return int{HXS_CLASS_SOUTH};
    return int{HXS_CLASS_STILL};
  };
  std::vector<std::pair<int, int>> paths;  // last point, class
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    const bool ends = k + 2 == pts.size() || cls(k + 1) != cls(k) || cls(k) == HXS_CLASS_STILL;
    if (ends) paths.push_back({static_cast<int>(k + 1), cls(k)});
  }
  return paths;
}

// The count takes the segments of a run without Z eight at a time and the
// rest one by one, and keeps the first 2048 paths for the parse: the paths
// written are the rule's on runs shorter than a step, around the steps'
// bounds, and with 2048 and 2049 paths (each segment a path), as a line
// and as a ring closed by a last step back.
TEST_F(Stage, PathsWrittenAreTheRulesAcrossTheCountsSteps) {
  struct Case {
    int segments;
    int steps;  // random steps drawn from [-steps, steps]; 0 for a zigzag
  };
  const Case cases[] = {{1, 1}, {2, 1}, {7, 1}, {8, 1}, {9, 1}, {15, 2}, {16, 1}, {17, 3},
                        {200, 1}, {200, 4}, {2048, 0}, {2049, 0}, {3000, 1}};
  std::mt19937_64 rng(4502);
  for (const Case &c : cases) {
    std::uniform_int_distribution<int> step(-std::max(1, c.steps), std::max(1, c.steps));
    for (int round = 0; round < 20; ++round) {
      std::vector<HxSimpleIntPoint> pts{{100000, 100000}};
      for (int i = 0; i < c.segments; ++i) {
        const HxSimpleIntPoint &p = pts.back();
        pts.push_back(c.steps == 0 ? HxSimpleIntPoint{p.x + 1, 100000 + (i + 1) % 2}
                                   : HxSimpleIntPoint{p.x + step(rng), p.y + step(rng)});
      }
      for (const bool ring : {false, true}) {
        std::vector<HxSimpleIntPoint> run = pts;
        if (ring) run.push_back(run.front());
        const std::vector<std::pair<int, int>> want = referencePaths(run);
        // A ring is staged only as an area of counter-clockwise outer ring.
        ArrayShape a(ring ? HX_ENTITY_AREA : HX_ENTITY_LINE, run);
        Staged st(a.get());
        if (ring && st.rc != 0) continue;
        ASSERT_EQ(st.rc, 0) << c.segments;
        ASSERT_EQ(st.s.numPaths, static_cast<int>(want.size())) << c.segments << " round " << round;
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_EQ(st.s.pathsBegin[i].last - a.shape.points, want[i].first) << c.segments << " path " << i;
          EXPECT_EQ(st.s.pathsBegin[i].dirClass, want[i].second) << c.segments << " path " << i;
        }
      }
    }
  }
}

// The closing searches test four points at a time and the rest one by
// one: the first and the last repeat of a place in ranges of every length
// up to three steps, wherever the repeats lie, against a plain search.
TEST_F(Stage, PlaceSearchesFindTheFirstAndLastRepeatInEveryPosition) {
  const HxSimpleIntPoint at{7, 9};
  for (int n = 0; n <= 13; ++n) {
    for (int a = -1; a < n; ++a) {
      for (int b = a; b < n; ++b) {
        // Points differing from `at` in x, in y or in both; repeats at a and b.
        std::vector<HxSimpleIntPoint> pts;
        for (int i = 0; i < n; ++i) pts.push_back(i % 3 == 0 ? HxSimpleIntPoint{7, 8} : i % 3 == 1 ? HxSimpleIntPoint{6, 9} : HxSimpleIntPoint{1, 1});
        if (a >= 0) pts[a] = at;
        if (b >= 0) pts[b] = at;
        for (int from = 0; from <= n; ++from) {
          const int to = n - 1;
          int first = -1, last = -1;
          for (int j = from; j <= to; ++j)
            if (pts[j].x == at.x && pts[j].y == at.y) {
              if (first < 0) first = j;
              last = j;
            }
          EXPECT_EQ(hxs::kernel::firstAtPlace(pts.data(), from, to, at), first) << n << " " << a << " " << b << " " << from;
          EXPECT_EQ(hxs::kernel::lastAtPlace(pts.data(), from, to, at), last) << n << " " << a << " " << b << " " << from;
        }
      }
    }
  }
}

TEST_F(Stage, GroupsHoldThirtyOnePaths) {
  for (const auto &[segments, sizes] : std::vector<std::pair<int, std::vector<int>>>{{62, {31, 31}}, {63, {31, 31, 1}}}) {
    // A zigzag: every segment turns, so every segment is a path.
    std::vector<HxSimpleIntPoint> pts;
    for (int i = 0; i <= segments; ++i) pts.push_back({10 + i, 10 + (i % 2)});
    ArrayShape a(HX_ENTITY_LINE, pts);
    Staged st(a.get());
    ASSERT_EQ(st.rc, 0);
    ASSERT_EQ(st.s.numPaths, segments);
    ASSERT_EQ(st.s.numGroups, static_cast<int>(sizes.size())) << segments;
    for (size_t g = 0; g < sizes.size(); ++g) EXPECT_EQ(st.s.groupsBegin[g].end - st.s.groupsBegin[g].first, sizes[g]);
    const HxIntEnvelope &e = st.s.shellsBegin[0].envelope;
    EXPECT_EQ(e.xmin, 10);
    EXPECT_EQ(e.xmax, 10 + segments);
    EXPECT_EQ(e.ymax, 11);
  }
}

TEST_F(Stage, WindowKeepsOnlyPathsWhoseBoxMeetsIt) {
  ArrayShape a(HX_ENTITY_AREA, kSquare10);
  const HxIntEnvelope rightOfSquare{10, 0, 20, 10};
  Staged st(a.get(), &rightOfSquare);
  ASSERT_EQ(st.rc, 0);
  // The east, north and west paths reach x = 10; the south one does not.
  EXPECT_EQ(st.s.numPaths, 3);
  const HxIntEnvelope nowhere{50, 50, 60, 60};
  Staged none(a.get(), &nowhere);
  ASSERT_EQ(none.rc, 0);
  EXPECT_EQ(none.s.numPaths, 0);
  EXPECT_EQ(none.s.numGroups, 0);
  const HxsStagedShell &sh = none.s.shellsBegin[0];
  EXPECT_EQ(sh.envelope.xmin, INT64_MAX);
  EXPECT_EQ(sh.envelope.ymin, INT64_MAX);
  EXPECT_EQ(sh.envelope.xmax, 0);
  EXPECT_EQ(sh.envelope.ymax, 0);
  const HxSimpleIntPoint inside{5, 5};
  EXPECT_EQ(HxsPointInArea(&inside, none.get()), 0);
}

TEST_F(Stage, ReverseShellSwapsInnerPointsOnly) {
  std::vector<HxSimpleIntPoint> pts = kSquare10;
  ArrayShape a(HX_ENTITY_AREA, pts);
  Staged st(a.get());
  ASSERT_EQ(st.rc, 0);
  HxsReverseShell(&st.s.shellsBegin[0]);
  const std::vector<HxSimpleIntPoint> want = hxtest::reversed(kSquare10);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(a.points[i].x, want[i].x) << i;
    EXPECT_EQ(a.points[i].y, want[i].y) << i;
  }
  Staged again(a.get());
  EXPECT_EQ(again.rc, HX_E_SHAPE_INTEGRITY);  // now clockwise
}

// The rings of a part by the plain backward search, as an independent
// statement of the closure rule: first and closing index of each.
std::vector<std::pair<int, int>> ringsByBackwardSearch(const std::vector<HxSimpleIntPoint> &pts, int first, int last) {
  std::vector<std::pair<int, int>> rings;
  for (int p = first; p <= last;) {
    int c = last;
    while (c > p && !(pts[c].x == pts[p].x && pts[c].y == pts[p].y)) --c;
    if (c == p) return {};
    rings.push_back({p, c});
    p = c + 1;
  }
  return rings;
}

TEST_F(Stage, SortedAndLinearClosureAgreeOnLargeParts) {
  const unsigned seed = 19001;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  for (int round = 0; round < 8; ++round) {
    // A star of 1200 points with holes: over 1000 points, so the closure
    // is searched among sorted references; each allocation failure in turn
    // makes it fall back to the linear search (or fails the work block).
    // The last rounds' holes make the linear searches read far more than
    // the part, so that the table of places is built.
    const int holes = round < 6 ? 1 + round : 40 + 40 * (round - 6);
    const hxtest::Polygon p = hxtest::starPolygon(rng, 1200, holes, 1 << 20, 1 << 20, 1 << 18);
    const std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints({p});
    const auto want = ringsByBackwardSearch(pts, 0, static_cast<int>(pts.size()) - 1);
    ASSERT_EQ(want.size(), 1u + holes);
    for (long long nth = 0;; ++nth) {
      ArrayShape a(HX_ENTITY_AREA, pts);
      if (nth > 0) failNth(HXP_SVC_MEMORY_ALLOC, nth);
      Staged st(a.get());
      const bool fired = hxp_fault_fired() != 0;
      hxp_fault_clear();
      if (st.rc == HX_E_NO_MEMORY) {
        EXPECT_EQ(st.s.workBlock, nullptr);
        continue;
      }
      ASSERT_EQ(st.rc, 0) << "round " << round << " fault " << nth;
      ASSERT_EQ(st.s.numShells, static_cast<int>(want.size()));
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(st.s.shellsBegin[i].first - a.shape.points, want[i].first);
        EXPECT_EQ(st.s.shellsBegin[i].closing - a.shape.points, want[i].second);
      }
      if (nth > 0 && !fired) break;
    }
  }
}

// The closing points of a part's rings by the shape's sorted references,
// the road the large parts took before: the last repeat of each ring's
// start, or the next one under flag 0x80.
std::vector<std::pair<int, int>> ringsBySortedReferences(HxShape *shape, int first, int last) {
  POINT_REF *refs = nullptr;
  int count = 0;
  std::vector<std::pair<int, int>> rings;
  if (HxsShapeSortPointArray(shape, first, last, &refs, &count) != HX_OK) return rings;
  for (int p = first; p <= last;) {
    const POINT_REF key{shape->points[p].x, shape->points[p].y, p};
    POINT_REF found;
    if (HxsShapeSearchPointRef(shape, &key, refs, count, &found) != HX_OK || found.index <= p) break;
    rings.push_back({p, found.index});
    p = found.index + 1;
  }
  HxsFree(refs);
  HxsShapeSortStoreFree(shape);
  return rings;
}

TEST_F(Stage, ManyRingsCloseAsTheSortedReferencesCloseThem) {
  const unsigned seed = 19002;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  struct Case {
    int points, holes;
    uint16_t flags;
    bool sharedStarts;  // starts of early rings repeated late in the part
  };
  const Case cases[] = {
      {1100, 12, 0, false},   // backward searches past the part's size, still linear
      {1100, 40, 0, false},   // past several times the part's size: the table
      {1100, 120, 0, false},  // the table from an early ring on
      {1200, 3, 0, false},    // linear throughout
      {1100, 40, HX_SHAPE_INCLUSIONS_ARE_RINGS, false},
      {1100, 24, 0, true},    // last repeats beyond the first
      {1100, 24, HX_SHAPE_INCLUSIONS_ARE_RINGS, true},
  };
  for (const Case &c : cases) {
    for (int round = 0; round < 3; ++round) {
      hxtest::Polygon p = hxtest::starPolygon(rng, c.points, c.holes, 1 << 20, 1 << 20, 1 << 18);
      std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints({p});
      if (c.sharedStarts) {
        // Searching backward, the outer ring closes at the last repeat of
        // its start and the rings after it break; searching forward, the
        // repeats change nothing. Only the counts are compared.
        std::uniform_int_distribution<size_t> at(pts.size() / 2, pts.size() - 2);
        for (int k = 0; k < 8; ++k) pts[at(rng)] = pts[static_cast<size_t>(k) * 7];
      }
      ArrayShape a(HX_ENTITY_AREA, pts, c.flags);
      const int last = static_cast<int>(pts.size()) - 1;
      const auto want = ringsBySortedReferences(a.get(), 0, last);
      ASSERT_FALSE(want.empty());
      if (c.flags == 0 && !c.sharedStarts) {
        ASSERT_EQ(want, ringsByBackwardSearch(pts, 0, last));
      }
      int32_t counts[3];
      const bool closes = want.back().second == last;
      ASSERT_EQ(HxsCalcShapePaths(a.get(), counts), closes ? HX_OK : HX_E_FALSE)
          << c.holes << " holes, flags " << c.flags << ", round " << round;
      if (!closes) continue;
      EXPECT_EQ(counts[1], static_cast<int32_t>(want.size()));
      if (c.sharedStarts) continue;
      Staged st(a.get());
      ASSERT_EQ(st.rc, 0);
      ASSERT_EQ(st.s.numShells, static_cast<int>(want.size()));
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(st.s.shellsBegin[i].first - a.shape.points, want[i].first);
        EXPECT_EQ(st.s.shellsBegin[i].closing - a.shape.points, want[i].second);
      }
    }
  }
}

TEST_F(Stage, SortedSearchRefusesARingClosingAtItsSecondPoint) {
  std::mt19937_64 rng(11);
  std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints({hxtest::starPolygon(rng, 1100, 0, 5000, 5000, 3000)});
  pts.insert(pts.begin() + 1, pts[0]);  // the ring's start repeated at once
  int32_t counts[3];
  ArrayShape rings(HX_ENTITY_AREA, pts, HX_SHAPE_INCLUSIONS_ARE_RINGS);
  EXPECT_EQ(HxsCalcShapePaths(rings.get(), counts), HX_E_INVALID_SHAPE);
  {
    Staged st(rings.get());
    EXPECT_EQ(st.rc, HX_E_INVALID_SHAPE);
  }
  HxsShapeSortStoreFree(rings.get());
  // Without the flag the ring closes at the last repeat and stages.
  ArrayShape plain(HX_ENTITY_AREA, pts);
  Staged st(plain.get());
  EXPECT_EQ(st.rc, 0);
}

TEST_F(Stage, FailedWorkBlockLeavesNothingAllocated) {
  std::mt19937_64 rng(7);
  const std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints({hxtest::starPolygon(rng, 40, 2, 1000, 1000, 500)});
  ArrayShape a(HX_ENTITY_AREA, pts);
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  HxsStagedShape st{};
  st.shape = a.get();
  EXPECT_EQ(HxsStageShape(&st, nullptr), HX_E_NO_MEMORY);
  EXPECT_EQ(st.workBlock, nullptr);
  EXPECT_EQ(newBlocks(), 0);
}

// The count sums a ring's area in 64 bits while every point lies within
// 2^22 of the first one: the shell areas stay exact inside that range, at
// its edges, beyond it (one point moved off, at the start, middle or end),
// with repeated points, with Z, and for a hole.
TEST_F(Stage, ShellAreasExactInAndBeyondTheRangeSummedWithTheCount) {
  const unsigned seed = 2207;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  constexpr int64_t kNear = int64_t{1} << 22;
  const int64_t centre = int64_t{1} << 36;
  for (const int n : {4, 9, 64, 300}) {
    for (const int64_t off : {int64_t{0}, kNear - 1, kNear, -kNear, -kNear - 1, int64_t{1} << 44}) {
      for (const int at : {1, n / 2, n - 1}) {
        std::vector<HxSimpleIntPoint> outer = hxtest::starRing(rng, n, centre, centre, 0.3 * kNear, 0.49 * kNear);
        if (off != 0) outer = hxtest::movedOff(outer, at, off);
        // A repeated point: a segment that does not move.
        outer.insert(outer.begin() + 2, outer[2]);
        std::vector<HxSimpleIntPoint> hole =
            hxtest::reversed(hxtest::starRing(rng, 8, centre, centre, 0.01 * kNear, 0.02 * kNear));
        std::vector<HxSimpleIntPoint> pts = outer;
        pts.insert(pts.end(), hole.begin(), hole.end());
        const double outerArea = hxtest::ringAreaReference(pts, 0, outer.size() - 1);
        const double holeArea = hxtest::ringAreaReference(pts, outer.size(), pts.size() - 1);
        ArrayShape flat(HX_ENTITY_AREA, pts);
        ArrayShape withZ(HX_ENTITY_AREA, pts, std::vector<int64_t>(pts.size(), 7));
        for (ArrayShape *a : {&flat, &withZ}) {
          Staged st(a->get());
          const std::string what = std::to_string(n) + " points, point " + std::to_string(at) + " off by " +
                                   std::to_string(off) + (a == &withZ ? ", with Z" : "");
          // A moved point may turn the outer ring clockwise.
          ASSERT_EQ(st.rc, outerArea > 0 ? 0 : HX_E_SHAPE_INTEGRITY) << what;
          if (st.rc != 0) continue;
          ASSERT_EQ(st.s.numShells, 2) << what;
          EXPECT_EQ(st.s.shellsBegin[0].area, outerArea) << what;
          EXPECT_EQ(st.s.shellsBegin[1].area, holeArea) << what;
        }
      }
    }
  }
}

}  // namespace
