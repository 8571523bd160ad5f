// Shape verification: the envelope, the rings of an area split and
// oriented, then every pair of segments that come close classified
// exactly. Touches the rebuild can repair are marked and repaired; any
// other contact is refused with its code.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "boxes.hpp"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "ring_nesting.hpp"
#include "ring_probe.hpp"
#include "rings.hpp"
#include "segment_sweep.hpp"
#include "side.hpp"
#include "verify_block.hpp"
#include "verify_state.hpp"

namespace {

using hxs::kernel::boxesMeet;
using hxs::kernel::endBox;
using hxs::verify::VerifyRing;
using hxs::verify::VerifyState;

int entityKind(const HxShape *shape) { return shape->entity & HX_ENTITY_CLASS_MASK; }

int sign(int64_t v) { return (v > 0) - (v < 0); }

using hxs::kernel::isSeparator;

// Direction class of the segment from point i to i + 1 (see HxsDirectionClass).
int segmentClass(const HxSimpleIntPoint *pts, const int64_t *z, int64_t i) {
  static constexpr int8_t kBySigns[9] = {HXS_CLASS_WEST,  HXS_CLASS_WEST, HXS_CLASS_NORTH,
                                         HXS_CLASS_SOUTH, -1,             HXS_CLASS_NORTH,
                                         HXS_CLASS_SOUTH, HXS_CLASS_EAST, HXS_CLASS_EAST};
  const int c = kBySigns[3 * (sign(pts[i + 1].x - pts[i].x) + 1) + sign(pts[i + 1].y - pts[i].y) + 1];
  if (c >= 0) return c;
  return z != nullptr && z[i + 1] < z[i] ? HXS_CLASS_FALLING : HXS_CLASS_STILL;
}

bool isVertical(int cls) { return cls >= HXS_CLASS_FALLING; }

// The last point of the path that starts at point i, not beyond `last`:
// the run of segments of the class of the first, each tested against the
// quadrant of that class.
int32_t pathEnd(const HxSimpleIntPoint *pts, const int64_t *z, int32_t i, int32_t last, int *cls) {
  const int c = *cls = segmentClass(pts, z, i);
  int32_t j = i + 1;
  const auto run = [&](auto inClass) {
    while (j < last && inClass(pts[j + 1].x - pts[j].x, pts[j + 1].y - pts[j].y)) ++j;
  };
  switch (c) {
    case HXS_CLASS_EAST: run([](int64_t dx, int64_t dy) { return dx > 0 && dy >= 0; }); break;
    case HXS_CLASS_NORTH: run([](int64_t dx, int64_t dy) { return dx <= 0 && dy > 0; }); break;
    case HXS_CLASS_WEST: run([](int64_t dx, int64_t dy) { return dx < 0 && dy <= 0; }); break;
    case HXS_CLASS_SOUTH: run([](int64_t dx, int64_t dy) { return dx >= 0 && dy < 0; }); break;
    default:
      while (j < last && segmentClass(pts, z, j) == c) ++j;
  }
  return j;
}

// Paths of a lone ring up to which its pairs are found without the tree.
constexpr int32_t kFewPaths = 32;  // the bits of a mask

// Rings past which the rings whose boxes meet are found by a tree.
constexpr int kJoinedRings = 64;

// Segments of a ring up to which one whose box meets no other ring's is
// tested on its own, from the verifier's own arrays.
constexpr int32_t kApartSegments = 64;

// A ring of more paths than a lone ring's test takes.
constexpr int kManyPaths = 4;

// Segments of a ring apart up to which its pairs are every two of its
// segments whose boxes meet, without paths.
constexpr int32_t kFewSegments = 8;

// ---------------------------------------------------------------- staging

// Calls f(first, closing, part) for each ring of an area (closing at the
// next later point at its place) or each part of a line; the ring's
// closing point must lie in its part.
template <class F>
int vf_parse_shells(HxShape *shape, bool area, F &&f) {
  const HxSimpleIntPoint *pts = shape->points;
  return hxs::kernel::forEachPart(shape, [&](int first, int last, int part) -> int {
    if (!area) return f(first, last, part);
    for (int p = first; p <= last;) {
      const int c = hxs::kernel::firstAtPlace(pts, p + 1, last, pts[p]);
      if (c < 0) return HX_E_INVALID_CLOSURE;
      if (int rc = f(p, c, part)) return rc;
      p = c + 1;
    }
    return 0;
  });
}

class Verifier {
 public:
  Verifier(HxShape *shape, const HxsAllocator *allocator, hxs::verify::EdgeSplits *splits, const hxs::verify::VerifyProbe &probe)
      : block_(allocator), pathBlock_(allocator), treeBlock_(allocator), work_(probe.work) {
    s_.shape = shape;
    s_.segmentsOnly = probe.segmentsOnly;
    s_.allocator = allocator;
    s_.area = entityKind(shape) == HX_ENTITY_AREA;
    if (s_.area) s_.splits = splits;
  }
  ~Verifier() {
    if (work_ != nullptr) *work_ += s_.work;
  }
  Verifier(const Verifier &) = delete;
  Verifier &operator=(const Verifier &) = delete;

  // known: a ring whose area the orientation already computed.
  int vf_stage(const hxs::verify::RingArea &known) {
    if (int rc = vf_stage_rings(known)) return rc;
    return vf_stage_paths();
  }

  // The rings with their areas, and the block of the points' marks and of
  // the rings and paths (for a path per segment at most). With apartIfMany
  // set, a shape of more than kJoinedRings rings gets no room for paths
  // here: vf_stage_apart stages the paths of only some of its rings.
  int vf_stage_rings(const hxs::verify::RingArea &known, bool apartIfMany = false) {
    HxShape *shape = s_.shape;
    int64_t rings = 0, paths = 0;
    // The first rings found, which need no search again when they are all.
    struct Found {
      int first, closing, part;
    };
    constexpr int kKept = 64;
    Found kept[kKept];
    if (int rc = vf_parse_shells(shape, s_.area, [&](int first, int closing, int part) {
          if (rings < kKept) kept[rings] = {first, closing, part};
          ++rings;
          paths += closing - first;  // a path holds at least one segment
          return 0;
        }))
      return rc;
    // The paths are written before they are read, so a shape of few
    // segments (an outline) keeps them in the verifier itself rather than
    // in the block, whose bytes the allocator clears.
    const bool withPaths = !(apartIfMany && rings > kJoinedRings), local = withPaths && paths <= kLocalPaths;
    hxs::verify::Layout layout;
    // Only the marks are read before they are written: every ring is
    // written whole below, the paths as they are parsed.
    const size_t marks = layout.add<uint8_t>(shape->numPoints),
                 ringsAt = layout.add<VerifyRing>(rings, hxs::verify::Start::Written),
                 pathsAt = layout.add<HxsMonotonePath>(local || !withPaths ? 0 : paths, hxs::verify::Start::Written);
    if (!block_.allocate(layout)) return HX_E_NO_MEMORY;
    s_.points = shape->points;
    // The envelope was just taken from the points.
    const HxIntEnvelope &e = shape->envelope;
    s_.diagonals = !HxShapeIsParametric(shape) && e.xmin >= 0 && e.ymin >= 0;
    // A simple line is simple in plan: its heights play no part.
    s_.z = s_.area ? shape->z : nullptr;
    s_.marks = block_.at<uint8_t>(marks);
    s_.rings = block_.at<VerifyRing>(ringsAt);
    s_.paths = !withPaths ? nullptr : local ? localPaths_ : block_.at<HxsMonotonePath>(pathsAt);
    const auto add = [&](int first, int closing, int part) {
      VerifyRing &r = s_.rings[s_.ringCount];
      r = VerifyRing{};
      r.first = first;
      r.closing = closing;
      r.part = part;
      r.ordinal = s_.ringCount++;
      if (s_.area) {
        r.area = first == known.first && closing == known.closing
                     ? known.area
                     : HxsShellArea(shape->points + first, shape->points + closing);
        r.kind = r.area > 0 ? hxs::verify::kOuter : hxs::verify::kHole;
      }
      // Rings joined by their boxes take them here, while their points are
      // at hand (turning a closed ring round keeps its box).
      if (!withPaths) r.box = pointsBox(first, closing);
      return 0;
    };
    // Separators come only between the parts of a shape of points.
    if ((shape->entity & HX_ENTITY_MULTIPART) != 0 || HxShapeIsParametric(shape))
      for (int i = 0; i < shape->numPoints; ++i)
        if (isSeparator(shape->points[i])) s_.marks[i] = hxs::verify::kSeparatorMark;
    if (rings > kKept) return vf_parse_shells(shape, s_.area, add);
    for (int r = 0; r < rings; ++r) add(kept[r].first, kept[r].closing, kept[r].part);
    return 0;
  }

  // Orients the rings of an area as the orientation does where no place
  // but a ring's first comes again in its part, at its closing point: the
  // first ring of each part counter-clockwise, the others clockwise. False,
  // with nothing changed, where a ring has no area or the parts do not lie
  // as the orientation writes them: one separator between two parts, none
  // before the first or after the last, each with the Z and M it gives a
  // separator. That holds only where each part's first ring spans the
  // part, which firstRingsSpan tells once the paths, and with them the
  // rings' boxes, are staged.
  bool orientAsGiven() {
    const HxShape *shape = s_.shape;
    if (s_.ringCount == 0 || s_.rings[0].first != 0 || s_.rings[s_.ringCount - 1].closing != shape->numPoints - 1)
      return false;
    for (int r = 0; r < s_.ringCount; ++r) {
      const VerifyRing &ring = s_.rings[r];
      if (ring.area == 0) return false;
      if (r == 0) continue;
      const VerifyRing &before = s_.rings[r - 1];
      const bool opensPart = ring.part != before.part;
      if (ring.first != before.closing + (opensPart ? 2 : 1)) return false;
      if (!opensPart) continue;
      const int32_t separator = before.closing + 1;
      if ((shape->z != nullptr && shape->z[separator] != 0) || (shape->m != nullptr && shape->m[separator] != HXS_NO_VALUE))
        return false;
    }
    const hxs::verify::PointArrays arrays = hxs::verify::PointArrays::of(s_.shape);
    for (int r = 0; r < s_.ringCount; ++r) {
      VerifyRing &ring = s_.rings[r];
      if ((ring.area < 0) != opensPart(r)) continue;
      arrays.reverse(ring.first, ring.closing);
      ring.reversed = true;
      // Computed again, as staging does after the orientation.
      ring.area = HxsShellArea(s_.points + ring.first, s_.points + ring.closing);
      ring.kind = ring.area > 0 ? hxs::verify::kOuter : hxs::verify::kHole;
    }
    return true;
  }

  // Each part's first ring spans the part (the box of all its rings): the
  // box staging took from its paths, or one taken from its points where the
  // paths could not be staged.
  bool firstRingsSpan(bool staged) const {
    const auto boxOf = [&](const VerifyRing &ring) { return staged ? ring.box : pointsBox(ring.first, ring.closing); };
    for (int r = 0; r < s_.ringCount;) {
      const HxIntEnvelope first = boxOf(s_.rings[r]);
      HxIntEnvelope part = first;
      for (++r; r < s_.ringCount && !opensPart(r); ++r) hxs::kernel::widen(part, boxOf(s_.rings[r]));
      if (first.xmin != part.xmin || first.ymin != part.ymin || first.xmax != part.xmax || first.ymax != part.ymax)
        return false;
    }
    return true;
  }

  // The box of points first to closing - 1.
  HxIntEnvelope pointsBox(int32_t first, int32_t closing) const {
    HxIntEnvelope box = endBox(s_.points[first], s_.points[first]);
    for (int32_t i = first + 1; i < closing; ++i) hxs::kernel::widen(box, endBox(s_.points[i], s_.points[i]));
    return box;
  }

  // Undoes orientAsGiven.
  void unorient() {
    const hxs::verify::PointArrays arrays = hxs::verify::PointArrays::of(s_.shape);
    for (int r = 0; r < s_.ringCount; ++r)
      if (s_.rings[r].reversed) arrays.reverse(s_.rings[r].first, s_.rings[r].closing);
  }

  // The paths of every ring, then the arrays per path and the groups; or,
  // where vf_stage_rings left no room for paths, vf_stage_apart.
  int vf_stage_paths() {
    if (s_.paths == nullptr) return vf_stage_apart();
    for (int r = 0; r < s_.ringCount; ++r) vf_parse_paths(s_.rings[r]);
    return vf_stage_groups(s_.pathCount, false);
  }

  // The rings' boxes from their points, joined before any path is staged:
  // a ring whose box meets no other's (a part clear of the others) takes
  // only the pair tests of its own paths, made at once as a lone ring's,
  // and is marked apart; only the others are staged, for every pair test.
  // Returns the first of those tests that does not come out clean.
  int vf_stage_apart() {
    // vf_stage_rings took the rings' boxes.
    for (int r = 0; r < s_.ringCount; ++r) s_.rings[r].apart = true;
    if (int rc = vf_join_rings(
            [](VerifyRing &a, VerifyRing &b) {
              a.apart = b.apart = false;
              return 0;
            },
            false))
      return rc;
    int64_t segments = 0;
    for (int r = 0; r < s_.ringCount; ++r) {
      VerifyRing &ring = s_.rings[r];
      if (ring.apart) {
        const int32_t n = ring.closing - ring.first;
        const int rc = n <= kFewSegments ? vf_test_few(ring) : n <= kApartSegments ? vf_test_apart(ring) : kManyPaths;
        if (rc == kManyPaths) {
          ring.apart = false;
        } else if (rc != 0) {
          return rc;
        }
      }
      if (!ring.apart) segments += ring.closing - ring.first;
    }
    return vf_stage_groups(segments, true);  // a path holds at least one segment
  }

  // The arrays per ring and per path, for up to n paths (and the paths
  // themselves where withPaths is set, which are then parsed), then the
  // groups of every ring not tested apart.
  int vf_stage_groups(int64_t n, bool withPaths) {
    const int64_t rings = s_.ringCount;
    hxs::verify::Layout perPath;
    // Each of them is written before it is read: the groups, the boxes of
    // the paths and the paths as they are staged, the orders and the boxes
    // of the rings by the sweep and the placement of the rings.
    constexpr hxs::verify::Start kWritten = hxs::verify::Start::Written;
    const size_t groupsAt = perPath.add<HxsPathGroup>(n, kWritten), orderAt = perPath.add<int32_t>(rings, kWritten),
                 sweptAt = perPath.add<hxs::verify::SweptPath>(n, kWritten),
                 ringOrderAt = perPath.add<int32_t>(rings, kWritten),
                 ringBoxesAt = perPath.add<HxIntEnvelope>(rings, kWritten),
                 pathsAt = perPath.add<HxsMonotonePath>(withPaths ? n : 0, kWritten);
    if (!pathBlock_.allocate(perPath)) return HX_E_NO_MEMORY;
    s_.groups = pathBlock_.at<HxsPathGroup>(groupsAt);
    s_.order = pathBlock_.at<int32_t>(orderAt);
    s_.swept = pathBlock_.at<hxs::verify::SweptPath>(sweptAt);
    s_.ringOrder = pathBlock_.at<int32_t>(ringOrderAt);
    s_.ringBoxes = pathBlock_.at<HxIntEnvelope>(ringBoxesAt);
    if (withPaths) {
      s_.paths = pathBlock_.at<HxsMonotonePath>(pathsAt);
      for (int r = 0; r < s_.ringCount; ++r)
        if (!s_.rings[r].apart) vf_parse_paths(s_.rings[r]);
    }
    // A ring tested apart keeps its box and no paths or groups.
    for (int r = 0; r < s_.ringCount; ++r)
      if (!s_.rings[r].apart) vf_group_paths(s_.rings[r]);
    return 0;
  }

  bool vertical() const { return s_.vertical; }

  // Every area ring closes in Z as well.
  bool closedInZ() const {
    if (s_.z == nullptr) return true;
    for (int r = 0; r < s_.ringCount; ++r)
      if (s_.z[s_.rings[r].first] != s_.z[s_.rings[r].closing]) return false;
    return true;
  }

  int vf_intersect_test();
  int vf_resdon();
  bool needsRebuild() const { return s_.rebuild; }
  bool needsSplits() const { return s_.splits != nullptr && !s_.splits->empty(); }
  VerifyState &state() { return s_; }
  void releaseBlock() {
    treeBlock_.release();
    pathBlock_.release();
    block_.release();
  }
  // The block of marks and rings, which the rebuild takes; the arrays per
  // path are released, as it needs none of them.
  hxs::verify::WorkBlock &blockForRebuild() {
    treeBlock_.release();
    pathBlock_.release();
    return block_;
  }

 private:
  // Paths of the ring; without Z eight segments a step, in pieces of up to
  // kLocalPaths segments. A piece ends a path at its last point, which the
  // next piece takes back where its first path is of the same class: a
  // path here is a maximal run of segments of one class.
  void vf_parse_paths(VerifyRing &r) {
    r.pathsBegin = s_.pathCount;
    if (s_.z == nullptr && hxs::kernel::hasAvx2Bmi2()) {
      int32_t ends[kLocalPaths + hxs::kernel::kFlatSlack];
      int8_t classes[kLocalPaths + hxs::kernel::kFlatSlack];
      hxs::kernel::PathSums unused;
      int32_t i = r.first;  // where the next path starts
      for (int32_t a = r.first, b; a < r.closing; a = b) {
        b = static_cast<int32_t>(std::min<int64_t>(a + kLocalPaths, r.closing));
        const int n = hxs::kernel::flatPathEnds<false, false>(s_.points, a, b, ends, classes, 0, kLocalPaths, unused);
        int k = 0;
        if (a != r.first && s_.paths[s_.pathCount - 1].dirClass == classes[0]) {
          s_.paths[s_.pathCount - 1].last = s_.points + ends[0];
          i = ends[k++];
        }
        for (; k < n; i = ends[k++]) {
          if (isVertical(classes[k])) s_.vertical = true;
          s_.paths[s_.pathCount++] = {s_.points + i, s_.points + ends[k], classes[k], r.ordinal};
        }
      }
      r.pathsEnd = s_.pathCount;
      return;
    }
    for (int32_t i = r.first; i < r.closing;) {
      int cls;
      const int32_t j = pathEnd(s_.points, s_.z, i, r.closing, &cls);
      if (isVertical(cls)) s_.vertical = true;
      s_.paths[s_.pathCount++] = {s_.points + i, s_.points + j, static_cast<int16_t>(cls), r.ordinal};
      i = j;
    }
    r.pathsEnd = s_.pathCount;
  }

  // Groups of the ring's paths: runs of paths without two opposite
  // classes, or of vertical paths of one class, which cannot meet
  // themselves and are not tested within. Each path's box and group are
  // kept for the pair tests.
  void vf_group_paths(VerifyRing &r) {
    HxsMonotonePath *p = s_.paths + r.pathsBegin, *end = s_.paths + r.pathsEnd;
    r.groupsBegin = s_.groupCount;
    r.box = hxs::kernel::emptyEnvelope();
    r.widest = 0;
    const auto take = [&](HxsMonotonePath *path) {
      const int32_t i = static_cast<int32_t>(path - s_.paths);
      const HxIntEnvelope box = endBox(*path->first, *path->last);
      s_.swept[i] = {box, s_.groupCount - 1, i};
      r.widest = std::max(r.widest, box.xmax - box.xmin);
      return box;
    };
    while (p != end) {
      HxsPathGroup &g = s_.groups[s_.groupCount++];
      g.first = p;
      g.box = take(p);
      unsigned taken = 1u << p->dirClass;
      const int firstClass = p->dirClass;
      for (++p; p != end; ++p) {
        const int c = p->dirClass;
        if (isVertical(firstClass) ? c != firstClass : isVertical(c) || (taken & (1u << ((c + 2) % 4)))) break;
        taken |= 1u << c;
        hxs::kernel::widen(g.box, take(p));
      }
      g.end = p;
      hxs::kernel::widen(r.box, g.box);
    }
    r.groupsEnd = s_.groupCount;
  }

  // The pair tests of a ring apart: its paths and groups staged in the
  // verifier's own arrays, tested as a lone ring's, then dropped (the ring
  // keeps its box); kManyPaths, with nothing tested, where it has more
  // paths than that test takes. Only a verification as given tests rings
  // apart, and there any fault sends the shape to the full verification,
  // so the order of the pairs cannot change its outcome.
  int vf_test_apart(VerifyRing &ring) {
    HxsMonotonePath *paths = s_.paths;
    HxsPathGroup *groups = s_.groups;
    hxs::verify::SweptPath *swept = s_.swept;
    const int32_t pathCount = s_.pathCount, groupCount = s_.groupCount;
    s_.paths = localPaths_;
    s_.groups = apartGroups_;
    s_.swept = apartSwept_;
    s_.pathCount = s_.groupCount = 0;
    vf_parse_paths(ring);
    int rc = kManyPaths;
    if (s_.pathCount <= kFewPaths) {
      vf_group_paths(ring);
      rc = vf_intersect_lone();
    }
    s_.paths = paths;
    s_.groups = groups;
    s_.swept = swept;
    s_.pathCount = pathCount;
    s_.groupCount = groupCount;
    ring.pathsBegin = ring.pathsEnd = ring.groupsBegin = ring.groupsEnd = 0;
    return rc;
  }

  // The pair tests of a ring apart of few segments: every two of them
  // whose boxes meet. Those of one group that meet follow each other and
  // meet only at their common vertex, which leaves no trace, so the
  // pairs that leave one are those the paths give.
  int vf_test_few(const VerifyRing &ring) {
    const HxSimpleIntPoint *pts = s_.points;
    for (int32_t a = ring.first; a < ring.closing; ++a) {
      if (hxs::kernel::samePlace(pts[a], pts[a + 1])) s_.vertical = true;
      const HxIntEnvelope box = hxs::kernel::segmentBox(pts + a);
      for (int32_t b = a + 1; b < ring.closing; ++b)
        if (boxesMeet(box, hxs::kernel::segmentBox(pts + b)))
          if (int rc = classify(a, b, ring.ordinal, ring.ordinal)) return rc;
    }
    return 0;
  }

  int vf_intersect_lone();
  int vf_intersect_sweep(int64_t budget);
  int vf_intersect_tree();
  int vf_intersect_segments();
  // skipApart: the rings apart are left out.
  template <class F>
  int vf_join_rings(F &&pair, bool skipApart = true);
  bool walkAlongX(const HxsMonotonePath &p, const HxsMonotonePath &q) const;
  int vf_pathsec(const HxsMonotonePath &p, const HxsMonotonePath &q);
  template <int64_t HxSimpleIntPoint::*Axis, int64_t HxSimpleIntPoint::*Other>
  int vf_walk(const HxsMonotonePath &p, const HxsMonotonePath &q);
  int vf_2dlinetest(int32_t a, int32_t b, int ringA, int ringB);
  int classify(int32_t a, int32_t b, int ringA, int ringB) {
    ++s_.work;
    return vf_2dlinetest(a, b, ringA, ringB);
  }
  // Points i to j (i <= j) all at one place: one vertex in plan, which a
  // line with Z passes at several heights.
  bool samePlaceFrom(int32_t i, int32_t j) const {
    for (int32_t k = i + 1; k <= j; ++k)
      if (!hxs::kernel::samePlace(s_.points[k], s_.points[i])) return false;
    return true;
  }
  int contact(int code, int32_t a, int32_t b, int ringA, int ringB);
  int touchInside(int sect, int32_t a, int32_t b, int ringA, int ringB);
  void mark(int32_t i) {
    if (s_.marks[i] == hxs::verify::kPlainVertex) s_.marks[i] = hxs::verify::kNode;
  }
  // Ring r is the first of its part.
  bool opensPart(int r) const { return r == 0 || s_.rings[r].part != s_.rings[r - 1].part; }

  // Segments up to which the paths go to localPaths_.
  static constexpr int64_t kLocalPaths = 512;

  VerifyState s_;
  hxs::verify::WorkBlock block_, pathBlock_, treeBlock_;
  uint64_t *work_;
  HxsMonotonePath localPaths_[kLocalPaths];
  HxsPathGroup apartGroups_[kFewPaths];
  hxs::verify::SweptPath apartSwept_[kFewPaths];
  static_assert(kApartSegments <= kLocalPaths);
};

// ------------------------------------------------------------ pair tests


// Candidates of the sweeps a path may have on average before the tree
// takes over.
constexpr int64_t kSweepBudget = 8, kSweepBudgetBase = 4096;

// Over budget: the sweeps would visit many pairs whose boxes miss in y.
constexpr int kOverBudget = 1;

// Segment pairs the tree may classify, a segment on average, before the
// sweep over segments takes over: paths whose boxes meet but whose
// segments do not (long spikes side by side) cost the tree a pair each.
constexpr uint64_t kTreeBudget = 4, kTreeBudgetBase = 4096;

// Candidate pairs: paths whose boxes meet. Most shapes' paths lie apart
// along x, where sweeps over the rings' and paths' x ranges find them at
// little cost; where the sweeps meet many paths that overlap in x but lie
// apart in y (a zigzag, or teeth stacked across x) they stop, and the join
// of a tree over all paths' boxes finds the pairs instead. Pairs the
// sweeps tested are tested again by the tree, which leaves the same marks
// and splits (these go in once). Pairs of one group are left out. Each
// pair is tested with the earlier path (by ring, then by position) first,
// so a ring's consecutive segments always come in storage order. The
// order of the pairs cannot change the outcome: a fault is -2035 whichever
// pair shows it first.
int Verifier::vf_intersect_test() {
  if (s_.segmentsOnly) return vf_intersect_segments();
  if (s_.ringCount == 1 && s_.pathCount <= kFewPaths) return vf_intersect_lone();
  const int rc = vf_intersect_sweep(kSweepBudget * s_.pathCount + kSweepBudgetBase);
  return rc == kOverBudget ? vf_intersect_tree() : rc;
}

int Verifier::vf_intersect_tree() {
  using hxs::verify::SweptPath;
  using Join = hxs::kernel::BoxJoin<SweptPath>;
  hxs::verify::Layout layout;
  const size_t nodesAt = layout.add<hxs::kernel::BoxNode>(Join::nodesFor(s_.pathCount)),
               scratchAt = layout.add<uint64_t>(Join::scratchFor(s_.pathCount, Join::Leaves::AsTheyCome));
  if (!treeBlock_.allocate(layout)) return HX_E_NO_MEMORY;
  HxIntEnvelope box = s_.rings[0].box;
  for (int r = 1; r < s_.ringCount; ++r) hxs::kernel::widen(box, s_.rings[r].box);
  // The paths in ring order, as staging made them, each by the next; the
  // sweeps sorted them.
  for (int32_t g = 0; g < s_.groupCount; ++g)
    for (const HxsMonotonePath *p = s_.groups[g].first; p != s_.groups[g].end; ++p) {
      const int32_t i = static_cast<int32_t>(p - s_.paths);
      s_.swept[i] = {hxs::kernel::endBox(*p->first, *p->last), g, i};
    }
  int64_t segments = 0;
  for (int32_t i = 0; i < s_.pathCount; ++i) segments += s_.paths[i].last - s_.paths[i].first;
  uint64_t candidates = 0;
  const uint64_t budget = s_.work + kTreeBudget * static_cast<uint64_t>(segments) + kTreeBudgetBase;
  int rc;
  {
    Join tree(s_.swept, s_.pathCount, box, treeBlock_.at<hxs::kernel::BoxNode>(nodesAt), treeBlock_.at<uint64_t>(scratchAt),
              &s_.work, Join::Leaves::AsTheyCome);
    rc = tree.join([&](const SweptPath &a, const SweptPath &b) -> int {
      if (a.group == b.group) return 0;
      if (s_.work + ++candidates > budget) return kOverBudget;
      return a.path < b.path ? vf_pathsec(s_.paths[a.path], s_.paths[b.path]) : vf_pathsec(s_.paths[b.path], s_.paths[a.path]);
    });
  }
  treeBlock_.release();
  return rc == kOverBudget ? vf_intersect_segments() : rc;
}

// The pairs of the segments themselves, from a sweep over their ends
// (segment_sweep.hpp): for paths whose boxes overlap by many but whose
// segments meet few others (a ring of long spikes side by side). It hands
// over every two segments that meet, unless a crossing ends the tests
// first, and some that do not, which leave no trace. Pairs of one group
// are left out, and each pair is tested with the earlier path first, as
// the other pair tests do.
int Verifier::vf_intersect_segments() {
  using hxs::kernel::SegmentSweep;
  using hxs::kernel::SweepSegment;
  // A segment's first point in storage, its path and its group.
  struct Owner {
    int32_t point, path, group;
  };
  int64_t count = 0;
  for (int32_t i = 0; i < s_.pathCount; ++i)
    for (const HxSimpleIntPoint *a = s_.paths[i].first; a < s_.paths[i].last; ++a) count += !hxs::kernel::samePlace(a[0], a[1]);
  if (count > INT32_MAX / 2) return HX_E_NO_MEMORY;
  const int32_t n = static_cast<int32_t>(count);
  hxs::verify::Layout layout;
  const size_t segmentsAt = layout.add<SweepSegment>(n), ownersAt = layout.add<Owner>(n),
               eventsAt = layout.add<hxs::kernel::SweepEvent>(SegmentSweep::eventsFor(n)),
               nodesAt = layout.add<hxs::kernel::SweepNode>(n), throughAt = layout.add<int32_t>(n);
  if (!treeBlock_.allocate(layout)) return HX_E_NO_MEMORY;
  SweepSegment *segments = treeBlock_.at<SweepSegment>(segmentsAt);
  Owner *owners = treeBlock_.at<Owner>(ownersAt);
  int32_t k = 0;
  for (int32_t g = 0; g < s_.groupCount; ++g)
    for (const HxsMonotonePath *p = s_.groups[g].first; p != s_.groups[g].end; ++p)
      for (const HxSimpleIntPoint *a = p->first; a < p->last; ++a) {
        if (hxs::kernel::samePlace(a[0], a[1])) continue;
        const bool forward = a[0].x != a[1].x ? a[0].x < a[1].x : a[0].y < a[1].y;
        segments[k] = forward ? SweepSegment{a[0], a[1]} : SweepSegment{a[1], a[0]};
        owners[k++] = {static_cast<int32_t>(a - s_.points), static_cast<int32_t>(p - s_.paths), g};
      }
  SegmentSweep sweep(segments, n, treeBlock_.at<hxs::kernel::SweepEvent>(eventsAt), treeBlock_.at<hxs::kernel::SweepNode>(nodesAt),
                     treeBlock_.at<int32_t>(throughAt), &s_.work);
  const int rc = sweep.run([&](int32_t i, int32_t j) -> int {
    if (owners[i].group == owners[j].group) return 0;
    if (owners[j].path < owners[i].path) std::swap(i, j);
    return classify(owners[i].point, owners[j].point, s_.paths[owners[i].path].shellOrdinal, s_.paths[owners[j].path].shellOrdinal);
  });
  treeBlock_.release();
  return rc;
}

// Calls pair(a, b) for every two rings whose boxes meet, found by the join
// of a tree over the rings' boxes, whose cost follows the rings that lie
// near each other (the parts of a large multipolygon cost no search of
// each other, however they lie along x); a nonzero result ends the join
// and is returned. Each ring learns whether another's box holds its box
// and whether its box holds another's, known once the join is whole.
template <class F>
int Verifier::vf_join_rings(F &&pair, bool skipApart) {
  struct RingBox {
    HxIntEnvelope box;
    int32_t ring;
  };
  using Join = hxs::kernel::BoxJoin<RingBox>;
  // Rings apart meet no other ring's box, and their pairs were tested.
  const auto joined = [&](int32_t r) { return !s_.rings[r].apart || !skipApart; };
  int32_t n = 0;
  for (int32_t r = 0; r < s_.ringCount; ++r) n += joined(r);
  // Fewer than two meet no box: the join that found the rings apart set
  // every ring's flags.
  if (n < 2 && skipApart) return 0;
  // The entries are written below, the nodes and the sort's keys by the
  // join as it is built.
  constexpr hxs::verify::Start kWritten = hxs::verify::Start::Written;
  hxs::verify::Layout layout;
  const size_t entriesAt = layout.add<RingBox>(n, kWritten),
               nodesAt = layout.add<hxs::kernel::BoxNode>(Join::nodesFor(n), kWritten),
               scratchAt = layout.add<uint64_t>(Join::scratchFor(n), kWritten);
  if (!treeBlock_.allocate(layout)) return HX_E_NO_MEMORY;
  RingBox *entries = treeBlock_.at<RingBox>(entriesAt);
  HxIntEnvelope all = hxs::kernel::emptyEnvelope();
  for (int32_t r = 0, k = 0; r < s_.ringCount; ++r) {
    if (!joined(r)) continue;
    entries[k++] = {s_.rings[r].box, r};
    hxs::kernel::widen(all, s_.rings[r].box);
  }
  Join tree(entries, n, all, treeBlock_.at<hxs::kernel::BoxNode>(nodesAt), treeBlock_.at<uint64_t>(scratchAt), &s_.work);
  const auto holds = [](const HxIntEnvelope &outer, const HxIntEnvelope &inner) {
    return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && outer.xmax >= inner.xmax && outer.ymax >= inner.ymax;
  };
  const int rc = tree.join([&](const RingBox &ea, const RingBox &eb) -> int {
    VerifyRing &a = s_.rings[ea.ring], &b = s_.rings[eb.ring];
    if (holds(a.box, b.box)) a.boxHolds = b.boxHeld = true;
    if (holds(b.box, a.box)) b.boxHolds = a.boxHeld = true;
    return pair(a, b);
  });
  treeBlock_.release();
  s_.nestingKnown = rc == 0;
  return rc;
}

// The sweeps: rings by their x ranges (or, where they are many, by the
// join of vf_join_rings), and the paths of a ring, or of two rings whose
// boxes meet, by theirs; kOverBudget once they have met more than
// `budget` candidates.
int Verifier::vf_intersect_sweep(int64_t budget) {
  using hxs::verify::SweptPath;
  SweptPath *swept = s_.swept;
  for (int r = 0; r < s_.ringCount; ++r)
    std::sort(swept + s_.rings[r].pathsBegin, swept + s_.rings[r].pathsEnd, [](const SweptPath &a, const SweptPath &b) {
      return a.box.xmin != b.box.xmin ? a.box.xmin < b.box.xmin : a.path < b.path;
    });

  int64_t candidates = 0;
  const auto pair = [&](const SweptPath &a, const SweptPath &b) -> int {
    if (++candidates > budget) return kOverBudget;
    ++s_.work;
    if ((b.box.ymin > a.box.ymax) | (a.box.ymin > b.box.ymax) | (a.group == b.group)) return 0;
    return a.path < b.path ? vf_pathsec(s_.paths[a.path], s_.paths[b.path]) : vf_pathsec(s_.paths[b.path], s_.paths[a.path]);
  };
  // Every pair of a ring's sorted paths whose x ranges meet.
  const auto sweepRing = [&](const VerifyRing &r) -> int {
    const SweptPath *ra = swept + r.pathsBegin;
    const int na = r.pathsEnd - r.pathsBegin;
    for (int i = 0; i < na; ++i)
      for (int k = i + 1; k < na && ra[k].box.xmin <= ra[i].box.xmax; ++k)
        if (int rc = pair(ra[i], ra[k])) return rc;
    return 0;
  };
  // The run of ring a's sorted paths that can meet ring b's box: from the
  // first that reaches its left side (none before it starts further left
  // than a's widest path) to the last that starts by its right side.
  const auto window = [&](const VerifyRing &a, const VerifyRing &b, int *n) {
    const SweptPath *first = swept + a.pathsBegin, *end = swept + a.pathsEnd;
    const int64_t left = b.box.xmin < INT64_MIN + a.widest ? INT64_MIN : b.box.xmin - a.widest;
    first = std::partition_point(first, end, [&](const SweptPath &p) { return p.box.xmin < left; });
    end = std::partition_point(first, end, [&](const SweptPath &p) { return p.box.xmin <= b.box.xmax; });
    *n = static_cast<int>(end - first);
    return first;
  };
  // Every pair of the sorted paths of two rings whose x ranges meet, in
  // the order of one sweep over both. Paths outside the window of the other
  // ring's box, or whose boxes miss it, meet none of its paths: the sweep
  // leaves them out and makes the same pairs in the same order.
  const auto sweepPair = [&](const VerifyRing &a, const VerifyRing &b) -> int {
    int na, nb;
    const SweptPath *ra = window(a, b, &na), *rb = window(b, a, &nb);
    for (int i = 0, k = 0; i < na && k < nb;) {
      const bool fromA = ra[i].box.xmin <= rb[k].box.xmin;
      const SweptPath &p = fromA ? ra[i] : rb[k];
      const SweptPath *other = fromA ? rb : ra;
      const int on = fromA ? nb : na;
      if (boxesMeet(p.box, fromA ? b.box : a.box))
        for (int j = fromA ? k : i; j < on && other[j].box.xmin <= p.box.xmax; ++j)
          if (int rc = pair(p, other[j])) return rc;
      if (++candidates > budget) return kOverBudget;
      ++s_.work;
      (fromA ? i : k)++;
    }
    return 0;
  };

  if (s_.ringCount > kJoinedRings) {
    for (int r = 0; r < s_.ringCount; ++r)
      if (int rc = sweepRing(s_.rings[r])) return rc;
    return vf_join_rings([&](const VerifyRing &a, const VerifyRing &b) -> int {
      if (++candidates > budget) return kOverBudget;
      ++s_.work;
      return sweepPair(a, b);
    });
  }
  int32_t *rings = s_.ringOrder;
  for (int r = 0; r < s_.ringCount; ++r) {
    rings[r] = r;
    s_.ringBoxes[r] = s_.rings[r].box;
  }
  const HxIntEnvelope *ringBox = s_.ringBoxes;
  std::sort(rings, rings + s_.ringCount, [ringBox](int32_t a, int32_t b) {
    return ringBox[a].xmin != ringBox[b].xmin ? ringBox[a].xmin < ringBox[b].xmin : a < b;
  });
  for (int i = 0; i < s_.ringCount; ++i) {
    const VerifyRing &ri = s_.rings[rings[i]];
    if (int rc = sweepRing(ri)) return rc;
    for (int k = i + 1; k < s_.ringCount && s_.rings[rings[k]].box.xmin <= ri.box.xmax; ++k) {
      if (++candidates > budget) return kOverBudget;
      ++s_.work;
      const VerifyRing &rk = s_.rings[rings[k]];
      if (!boxesMeet(ri.box, rk.box)) continue;
      if (int rc = sweepPair(ri, rk)) return rc;
    }
  }
  return 0;
}

// A lone ring or line of few paths (a corridor outline): every pair of
// paths of two groups whose boxes meet, in storage order, without the
// sort and sweep. The sweep would make the same pairs in another order,
// and the order cannot change the outcome: all rings lie in one part, so
// every fault gets the one code HX_E_SELF_INTERSECTING, and the marks a
// clean test leaves do not depend on it.
int Verifier::vf_intersect_lone() {
  const hxs::verify::SweptPath *swept = s_.swept;
  const HxsPathGroup *groups = s_.groups;
  // Whether two boxes meet, as one test of the four comparisons: which
  // boxes meet follows the data, so branches on each would mispredict.
  const auto meet = [](const HxIntEnvelope &a, const HxIntEnvelope &b) {
    return (a.xmin <= b.xmax) & (b.xmin <= a.xmax) & (a.ymin <= b.ymax) & (b.ymin <= a.ymax);
  };
  const auto index = [&](const HxsMonotonePath *path) { return static_cast<int32_t>(path - s_.paths); };
  for (int g = 0; g < s_.groupCount; ++g)
    for (int h = g + 1; h < s_.groupCount; ++h) {
      if (!meet(groups[g].box, groups[h].box)) continue;
      const int32_t kBegin = index(groups[h].first), kEnd = index(groups[h].end);
      for (int32_t i = index(groups[g].first), iEnd = index(groups[g].end); i < iEnd; ++i) {
        // The paths of h that i meets, as bits from kBegin (fewer than 32).
        uint32_t meeting = 0;
        for (int32_t k = kBegin; k < kEnd; ++k) meeting |= static_cast<uint32_t>(meet(swept[i].box, swept[k].box)) << (k - kBegin);
        for (; meeting != 0; meeting &= meeting - 1)
          if (int rc = vf_pathsec(s_.paths[i], s_.paths[kBegin + std::countr_zero(meeting)])) return rc;
      }
    }
  return 0;
}

// Segments of two paths together up to which a pair is first tested for
// lying apart across a diagonal.
constexpr int32_t kDiagonalPass = 128;

// The ranges of x + y and x - y over a path's points, which hold its
// segments; exact for points of the positive quadrant.
struct DiagonalRanges {
  uint64_t sumLo, sumHi;
  int64_t differenceLo, differenceHi;
};

DiagonalRanges diagonalRanges(const HxsMonotonePath &path) {
  const auto sum = [](const HxSimpleIntPoint &p) { return static_cast<uint64_t>(p.x) + static_cast<uint64_t>(p.y); };
  const auto difference = [](const HxSimpleIntPoint &p) { return p.x - p.y; };
  const uint64_t s0 = sum(*path.first), s1 = sum(*path.last);
  const int64_t d0 = difference(*path.first), d1 = difference(*path.last);
  DiagonalRanges r{std::min(s0, s1), std::max(s0, s1), std::min(d0, d1), std::max(d0, d1)};
  // Along an east or west path x + y runs one way, along a north or south
  // one x - y does (a vertical path stays at one place): that range is the
  // ends', the other is taken over the points between.
  if (path.dirClass % 2 == 0) {
    for (const HxSimpleIntPoint *p = path.first + 1; p < path.last; ++p) {
      r.differenceLo = std::min(r.differenceLo, difference(*p));
      r.differenceHi = std::max(r.differenceHi, difference(*p));
    }
  } else {
    for (const HxSimpleIntPoint *p = path.first + 1; p < path.last; ++p) {
      r.sumLo = std::min(r.sumLo, sum(*p));
      r.sumHi = std::max(r.sumHi, sum(*p));
    }
  }
  return r;
}

// Two paths whose ranges along a diagonal do not meet share no point, so
// no pair of their segments touches: the walk would classify only pairs
// that do not meet, which leave no trace.
bool apartAcrossDiagonals(const HxsMonotonePath &p, const HxsMonotonePath &q) {
  const DiagonalRanges a = diagonalRanges(p), b = diagonalRanges(q);
  return (a.sumHi < b.sumLo) | (b.sumHi < a.sumLo) | (a.differenceHi < b.differenceLo) | (b.differenceHi < a.differenceLo);
}

// The axis the walk of two paths takes. Any axis finds every pair whose
// boxes meet; the one on which the paths' ranges overlap least visits the
// fewest pairs (two paths that meet at an end often run side by side on
// one axis and only touch on the other). The order of the pairs cannot
// change the outcome: every fault a pair shows gets one code.
bool Verifier::walkAlongX(const HxsMonotonePath &p, const HxsMonotonePath &q) const {
  const bool byClass = (isVertical(p.dirClass) ? q.dirClass : p.dirClass) % 2 == 0;
  // The share of each path's range that lies in the overlap, a stand-in for
  // the share of its segments the walk visits.
  // The ranges come from the paths' boxes, inline, so that they are
  // selected rather than branched on.
  const HxIntEnvelope pb = endBox(*p.first, *p.last), qb = endBox(*q.first, *q.last);
  const auto cost = [&](int64_t plo, int64_t phi, int64_t qlo, int64_t qhi) {
    const double overlap = static_cast<double>(std::min(phi, qhi)) - static_cast<double>(std::max(plo, qlo));
    const auto share = [&](int64_t lo, int64_t hi, const HxsMonotonePath &path) {
      return hi > lo ? overlap / (static_cast<double>(hi) - static_cast<double>(lo)) * static_cast<double>(path.last - path.first)
                     : static_cast<double>(path.last - path.first);
    };
    return share(plo, phi, p) + share(qlo, qhi, q);
  };
  const double cx = cost(pb.xmin, pb.xmax, qb.xmin, qb.xmax), cy = cost(pb.ymin, pb.ymax, qb.ymin, qb.ymax);
  return cx != cy ? cx < cy : byClass;
}

// Walks two monotone paths along one axis, handing every pair of their
// segments whose boxes meet to the classifier. Both paths are monotone in
// x and in y (weakly in one), so the segments of each, taken in ascending
// order of the axis, have ascending ranges on it.
int Verifier::vf_pathsec(const HxsMonotonePath &p, const HxsMonotonePath &q) {
  const HxSimpleIntPoint *base = s_.points;
  const int32_t p0 = static_cast<int32_t>(p.first - base), pn = static_cast<int32_t>(p.last - p.first);
  const int32_t q0 = static_cast<int32_t>(q.first - base), qn = static_cast<int32_t>(q.last - q.first);
  // Short paths (the spikes of a jagged ring) and vertical steps are
  // paired directly; a walk pays off only over long paths.
  if (static_cast<int64_t>(pn) * qn <= 4 || (isVertical(p.dirClass) && isVertical(q.dirClass))) {
    for (int32_t a = p0; a < p0 + pn; ++a) {
      const HxIntEnvelope abox = hxs::kernel::segmentBox(base + a);
      for (int32_t b = q0; b < q0 + qn; ++b)
        if (boxesMeet(abox, hxs::kernel::segmentBox(base + b)))
          if (int rc = classify(a, b, p.shellOrdinal, q.shellOrdinal)) return rc;
    }
    return 0;
  }
  // Paths without a common end whose boxes meet mostly lie apart across a
  // diagonal (two sides of a corridor, a loop of a ring passing another),
  // which their boxes do not show. The ranges take a pass over the points,
  // which only short paths repay: a long path meets many others, and the
  // walk narrows it by searches.
  if (s_.diagonals && pn + qn <= kDiagonalPass && p.last != q.first && !hxs::kernel::samePlace(*p.first, *q.last) &&
      apartAcrossDiagonals(p, q))
    return 0;
  return walkAlongX(p, q) ? vf_walk<&HxSimpleIntPoint::x, &HxSimpleIntPoint::y>(p, q)
                          : vf_walk<&HxSimpleIntPoint::y, &HxSimpleIntPoint::x>(p, q);
}

// Segments of two paths together past which their walk first narrows
// each to the segments that reach the other's range across the axis.
constexpr int32_t kLongWalk = 64;

// The walk of vf_pathsec along one axis. Each path's points are taken in
// ascending order of the axis, so segment t of a path runs from its point
// t to t + 1 in that order and spans their values. Narrowing keeps the
// pairs of the full walk whose boxes can meet, in the same order.
template <int64_t HxSimpleIntPoint::*Axis, int64_t HxSimpleIntPoint::*Other>
int Verifier::vf_walk(const HxsMonotonePath &p, const HxsMonotonePath &q) {
  const HxSimpleIntPoint *base = s_.points;
  const auto at = [&](int32_t i) { return base[i].*Axis; };
  const auto across = [&](int32_t i) { return base[i].*Other; };
  // A path as its points in ascending order: start + step * t.
  struct Run {
    int32_t start, step, count;
    int32_t point(int32_t t) const { return start + step * t; }
    int32_t segment(int32_t t) const { return step > 0 ? start + t : start - t - 1; }  // its first point in storage
  };
  const auto ascending = [&](const HxsMonotonePath &path) {
    const int32_t first = static_cast<int32_t>(path.first - base), n = static_cast<int32_t>(path.last - path.first);
    return at(first + n) < at(first) ? Run{first + n, -1, n} : Run{first, 1, n};
  };
  const Run rp = ascending(p), rq = ascending(q);
  const auto lo = [&](const Run &r, int32_t t) { return at(r.point(t)); };
  const auto hi = [&](const Run &r, int32_t t) { return at(r.point(t + 1)); };
  // The first t of [from, to) where a predicate that turns true once holds
  // (to where it never does), by a binary search that selects instead of
  // branching: the outcomes follow the data, so branches on them mispredict.
  // The answer lies in [base, base + count].
  const auto firstWhere = [](int32_t from, int32_t to, auto holds) {
    if (from >= to) return from;
    int32_t base = from, count = to - from;
    while (count > 1) {
      const int32_t half = count / 2;
      base = holds(base + half) ? base : base + half;
      count -= half;
    }
    return holds(base) ? base : base + 1;
  };
  // The segments of a path whose range across the axis meets [vlo, vhi]:
  // a run of them, as the path is monotone across the axis too. A segment
  // outside it meets no segment of a path within [vlo, vhi].
  const auto meetingAcross = [&](const Run &r, int64_t vlo, int64_t vhi, int32_t *to) {
    const auto v = [&](int32_t t) { return across(r.point(t)); };
    if (v(r.count) >= v(0)) {
      *to = firstWhere(0, r.count, [&](int32_t t) { return v(t) > vhi; });
      return firstWhere(0, *to, [&](int32_t t) { return v(t + 1) >= vlo; });
    }
    *to = firstWhere(0, r.count, [&](int32_t t) { return v(t) < vlo; });
    return firstWhere(0, *to, [&](int32_t t) { return v(t + 1) <= vhi; });
  };
  const auto rangeAcross = [&](const Run &r) {
    const int64_t u = across(r.point(0)), v = across(r.point(r.count));
    return std::pair<int64_t, int64_t>{std::min(u, v), std::max(u, v)};
  };
  // Narrowed only where the paths are long enough to repay the searches.
  int32_t pBegin = 0, pEnd = rp.count, qBegin = 0, qEnd = rq.count;
  if (rp.count + rq.count > kLongWalk) {
    const auto [plo, phi] = rangeAcross(rp);
    const auto [qlo, qhi] = rangeAcross(rq);
    pBegin = meetingAcross(rp, qlo, qhi, &pEnd);
    qBegin = meetingAcross(rq, plo, phi, &qEnd);
    if (pBegin >= pEnd || qBegin >= qEnd) return 0;
  }
  // The first segment from `from` on whose range along the axis reaches
  // v: ranges ascend (a long path is met by many short ones).
  const auto reaching = [&](int32_t from, int64_t v) {
    return firstWhere(from, qEnd, [&](int32_t u) { return hi(rq, u) >= v; });
  };
  const int64_t qTop = hi(rq, qEnd - 1);
  int32_t from = qBegin;
  for (int32_t t = firstWhere(pBegin, pEnd, [&](int32_t t) { return hi(rp, t) >= lo(rq, qBegin); }); t < pEnd; ++t) {
    const int64_t alo = lo(rp, t), ahi = hi(rp, t);
    if (alo > qTop) break;
    if (hi(rq, from) < alo) from = reaching(from, alo);
    if (from == qEnd) break;
    const int32_t a = rp.segment(t);
    const HxIntEnvelope abox = hxs::kernel::segmentBox(base + a);
    // Segment u of q runs from its point u to the next in the run's order.
    const HxSimpleIntPoint *uFirst = base + rq.point(from);
    for (int32_t u = from; u < qEnd && uFirst->*Axis <= ahi; ++u, uFirst += rq.step)
      if (boxesMeet(abox, endBox(uFirst[0], uFirst[rq.step])))
        if (int rc = classify(a, rq.segment(u), p.shellOrdinal, q.shellOrdinal)) return rc;
  }
  return 0;
}

bool boxWithin(const HxIntEnvelope &inner, const HxIntEnvelope &outer) {
  return inner.xmin >= outer.xmin && inner.xmax <= outer.xmax && inner.ymin >= outer.ymin && inner.ymax <= outer.ymax;
}

// Contact codes: which ends of the two segments coincide, as the end-point
// bits of a simple line (8 a1 first, 4 b1 last, 2 a2 first, 1 b2 last).
constexpr int kStartStart = 10, kStartEnd = 9, kEndStart = 6, kEndEnd = 5;

int Verifier::contact(int code, int32_t a, int32_t b, int ringA, int ringB) {
  const VerifyRing &ra = s_.rings[ringA], &rb = s_.rings[ringB];
  if (!s_.area) {
    const int ends = (samePlaceFrom(ra.first, a) ? 8 : 0) | (samePlaceFrom(a + 1, ra.closing) ? 4 : 0) |
                     (samePlaceFrom(rb.first, b) ? 2 : 0) | (samePlaceFrom(b + 1, rb.closing) ? 1 : 0);
    return (code & ~ends) != 0 ? HX_E_SELF_INTERSECTING : 0;
  }
  s_.rebuild = true;
  return s_.repairEnds ? hxs::verify::kRepairFound : 0;
}

// Segments a (a1 to b1) and b (a2 to b2) that meet without a common end
// (sect as HxsSectync gives it): they overlap along a length, cross, or an
// end of one lies inside the other. In an area, an end inside an edge whose ring stays on one side of
// the edge there only touches it: the edge is split at it later, and the
// touch is then one at a vertex. A ring passing through crosses.
int Verifier::touchInside(int sect, int32_t a, int32_t b, int ringA, int ringB) {
  if (s_.splits == nullptr || sect == 2) return HX_E_SELF_INTERSECTING;
  const HxSimpleIntPoint *pts = s_.points;
  struct Candidate {
    int32_t vertex, segment;
    int ring;
  };
  const Candidate candidates[4] = {{a, b, ringA}, {a + 1, b, ringA}, {b, a, ringB}, {b + 1, a, ringB}};
  for (const Candidate &c : candidates) {
    const HxSimpleIntPoint &v = pts[c.vertex], &t0 = pts[c.segment], &t1 = pts[c.segment + 1];
    if (!hxs::kernel::inBox(v, hxs::kernel::segmentBox(pts + c.segment)) || hxs::kernel::sideTest(v, t0, t1) != 0) continue;
    const VerifyRing &r = s_.rings[c.ring];
    const int32_t before = c.vertex == r.first ? r.closing - 1 : c.vertex - 1;
    const int32_t after = c.vertex == r.closing ? r.first + 1 : c.vertex + 1;
    const double sb = hxs::kernel::sideTest(pts[before], t0, t1), sa = hxs::kernel::sideTest(pts[after], t0, t1);
    if ((sb > 0 && sa < 0) || (sb < 0 && sa > 0)) return HX_E_SELF_INTERSECTING;
    if (s_.repairEnds) return hxs::verify::kRepairFound;
    return s_.splits->push({c.segment, v}) ? 0 : HX_E_NO_MEMORY;
  }
  return HX_E_SELF_INTERSECTING;  // a crossing
}

// Points equal in x and y (and, in an area with Z, in Z) are the same
// vertex. A line with Z keeps its steps in height alone, segments that do
// not move in plan: their vertex is the end of the segments about them,
// which are tested, and the segments on either side of such steps follow
// each other.
int Verifier::vf_2dlinetest(int32_t a, int32_t b, int ringA, int ringB) {
  const HxSimpleIntPoint *pts = s_.points;
  if (hxs::kernel::samePlace(pts[a], pts[a + 1]) || hxs::kernel::samePlace(pts[b], pts[b + 1])) return 0;
  // Segments that follow each other meet at their common vertex alone,
  // which is no contact, unless the second runs back along the first: then
  // each step of it goes against the first's (the closing point of a ring
  // follows its last segment into its first).
  const auto turnsBack = [](const HxSimpleIntPoint &p, const HxSimpleIntPoint &q, const HxSimpleIntPoint &r) {
    return sign(r.x - q.x) == -sign(q.x - p.x) && sign(r.y - q.y) == -sign(q.y - p.y);
  };
  const VerifyRing &ra = s_.rings[ringA];
  if (b == a + 1 && !turnsBack(pts[a], pts[b], pts[b + 1])) return 0;
  if (ringA == ringB && a == ra.first && b + 1 == ra.closing && hxs::kernel::samePlace(pts[a], pts[b + 1]) &&
      (s_.z == nullptr || s_.z[a] == s_.z[b + 1]) && !turnsBack(pts[b], pts[a], pts[a + 1]))
    return 0;
  const int r = HxsSectync(pts + a, pts + b);
  if (r == 0) return 0;
  const auto same = [&](int32_t i, int32_t j) {
    return hxs::kernel::samePlace(pts[i], pts[j]) && (s_.z == nullptr || s_.z[i] == s_.z[j]);
  };
  const int32_t a1 = a, b1 = a + 1, a2 = b, b2 = b + 1;
  if (r == 2) {
    if (same(a1, a2) && same(b1, b2)) return HX_E_SELF_INTERSECTING;
    if (same(a1, b2) && same(b1, a2)) {
      if (!s_.area) return HX_E_SELF_INTERSECTING;
      s_.marks[a1] = s_.marks[a2] = hxs::verify::kSharedEdge;
      mark(b1);
      mark(b2);
      s_.rebuild = true;
      return s_.repairEnds ? hxs::verify::kRepairFound : 0;
    }
  }
  int code = 0;
  if (same(a1, a2)) {
    mark(a1), mark(a2), code = kStartStart;
  } else if (same(a1, b2)) {
    if (!(ringA == ringB && a1 == ra.first && b2 == ra.closing)) mark(a1), mark(b2), code = kStartEnd;
  } else if (same(b1, a2)) {
    if (!(b1 == a2 || (!s_.area && samePlaceFrom(b1, a2)))) mark(b1), mark(a2), code = kEndStart;
  } else if (same(b1, b2)) {
    mark(b1), mark(b2), code = kEndEnd;
  } else {
    return touchInside(r, a, b, ringA, ringB);
  }
  if (code != 0)
    if (int rc = contact(code, a, b, ringA, ringB)) return rc;
  const HxIntEnvelope ba = hxs::kernel::segmentBox(pts + a), bb = hxs::kernel::segmentBox(pts + b);
  if (r == 2 && (boxWithin(ba, bb) || boxWithin(bb, ba))) return HX_E_SELF_INTERSECTING;  // overlap along a length
  return 0;
}

// ------------------------------------------------------------- placement


// Each ring, from the largest down, lies in the smallest larger ring that
// holds its probe: an outer ring only in a hole of another part, a hole
// only in its own part's outer ring. Returns -2034, or the number of holes
// out of place.
int Verifier::vf_resdon() {
  // A ring whose box no other ring's holds lies in no ring, and one whose
  // box holds none holds no ring: where the pair tests told which rings
  // those are, rings that are both are placed at once and the others are
  // ranked and searched among themselves alone, which leaves every ring
  // where the search of all would.
  int n = 0, misplaced = 0;
  int32_t *order = s_.order;
  for (int i = 0; i < s_.ringCount; ++i) {
    VerifyRing &r = s_.rings[i];
    if (!s_.nestingKnown || r.boxHeld || r.boxHolds) {
      order[n++] = i;
    } else if (r.kind != hxs::verify::kOuter) {
      r.kind = hxs::verify::kSetAside;
      ++misplaced;
    }
  }
  std::sort(order, order + n, [&](int32_t a, int32_t b) {
    const double fa = std::fabs(s_.rings[a].area), fb = std::fabs(s_.rings[b].area);
    return fa != fb ? fa < fb : a < b;  // equal areas keep ring order
  });
  HxIntEnvelope *boxes = s_.ringBoxes;  // by rank
  for (int i = 0; i < n; ++i) boxes[i] = s_.rings[order[i]].box;
  hxs::kernel::RingNesting nesting(boxes, n, treeBlock_, &s_.work);
  if (!nesting.ready()) return HX_E_NO_MEMORY;
  for (int i = n - 1; i >= 0; --i) {
    VerifyRing &r = s_.rings[order[i]];
    // Taken once a ring's box is found to hold this one's.
    std::optional<hxs::kernel::RingProbe> at;
    const int32_t k = nesting.firstHolding(i, [&](int32_t rank) {
      if (!at) at = hxs::kernel::ringProbe(s_.points, r.first, r.closing);
      const hxs::kernel::RingProbe &probe = *at;
      // Either probe takes the ring's group and path boxes.
      const HxsStagedShell shell = hxs::verify::shellView(s_, order[rank]);
      return probe.exact ? HxsPointInShell(&probe.at, &shell) != 0 : hxs::kernel::insideAtHalf(probe.x2, probe.y2, shell);
    });
    const VerifyRing *around = k < 0 ? nullptr : &s_.rings[order[k]];
    if (r.kind == hxs::verify::kOuter) {
      if (around != nullptr && !(around->kind == hxs::verify::kHole && around->part != r.part))
        return HX_E_OUTER_SHELLS_OVERLAP;
    } else if (around == nullptr || around->kind != hxs::verify::kOuter || around->part != r.part) {
      r.kind = hxs::verify::kSetAside;
      ++misplaced;
    }
  }
  return misplaced;
}

// Stores area and length; an area's ring-closure and unverified-area bits
// no longer apply.
void vf_flush_out_feature(HxShape *shape) {
  const int kind = entityKind(shape);
  shape->area = 0;
  shape->length = 0;
  if (kind == HX_ENTITY_LINE || kind == HX_ENTITY_SIMPLE_LINE || kind == HX_ENTITY_AREA) {
    if (kind == HX_ENTITY_AREA) {
      shape->flags = static_cast<int16_t>(shape->flags & ~HX_SHAPE_INCLUSIONS_ARE_RINGS);
      shape->area = HxsShapeArea(shape);
    }
    shape->length = HxsShapeLength(shape);
    if (kind == HX_ENTITY_AREA) shape->flags = static_cast<int16_t>(shape->flags & ~HX_SHAPE_AREA_UNVERIFIED);
  }
  HxsShapeSetCalcFlags(shape, 1);
}

// The flush of a shape whose staged rings are the rings the measures walk:
// a verified area without touches has no ring start at a place repeated
// after its closing point in the part (any such repeat is a touch, which
// sends the shape to the rebuild), so the measures' backward closing
// search finds the closing points staging found, and both sums run over
// the same rings in the same order. The rings' areas are those staging
// computed.
void vf_flush_staged(HxShape *shape, const VerifyState &s) {
  const int kind = entityKind(shape);
  if ((kind != HX_ENTITY_AREA && kind != HX_ENTITY_SIMPLE_LINE) || HxShapeIsParametric(shape)) {
    vf_flush_out_feature(shape);
    return;
  }
  double area = 0, length = 0;
  for (int r = 0; r < s.ringCount; ++r) {
    const VerifyRing &ring = s.rings[r];
    if (kind == HX_ENTITY_AREA) area += ring.area;
    length += HxsPathLength(s.points + ring.first, s.points + ring.closing);
  }
  if (kind == HX_ENTITY_AREA)
    shape->flags = static_cast<int16_t>(shape->flags & ~(HX_SHAPE_INCLUSIONS_ARE_RINGS | HX_SHAPE_AREA_UNVERIFIED));
  shape->area = area;
  shape->length = length;
  HxsShapeSetCalcFlags(shape, 1);
}

// Not decided by the one-part verification: the shape is as it came.
constexpr int kUndecided = 1;

// An area whose rings each close at the first repeat of their first place
// (an outline, a union, the parts of a multipolygon read as given),
// verified without the table of repeated places the orientation builds:
// its rings are oriented and staged as if no place but each ring's first
// came again in its part (at its closing point), and the result is kept
// only where every test comes out clean. Any other repeat of a place is a
// contact of two segments of different rings or of different groups of
// one ring (a group never comes back to a place), which the pair tests
// see; so a clean result is the one the full verification gets, which
// orients each part on its own. Anything else is undone and left to it.
int verifyAsGiven(HxShape *shape, const HxsAllocator *allocator, hxs::verify::EdgeSplits *splits, const hxs::verify::VerifyProbe &probe) {
  Verifier v(shape, allocator, splits, probe);
  // Many rings are joined by their boxes before their paths are staged, and
  // those clear of the others tested on their own; the forced sweep over
  // segments takes every ring's pairs.
  if (int rc = v.vf_stage_rings(hxs::verify::RingArea{}, !probe.segmentsOnly)) return rc == HX_E_NO_MEMORY ? rc : kUndecided;
  if (!v.orientAsGiven()) return kUndecided;
  // The first repair found settles it: the full verification makes it.
  v.state().repairEnds = true;
  int rc = v.vf_stage_paths();
  if (!v.firstRingsSpan(rc == 0)) {
    v.unorient();
    return kUndecided;
  }
  if (rc == 0 && !v.vertical() && v.closedInZ()) rc = v.vf_intersect_test();
  if (rc == 0 && !v.vertical() && v.closedInZ() && !v.needsRebuild() && v.state().ringCount > 1 && v.vf_resdon() != 0)
    rc = kUndecided;
  if (rc != 0 || v.vertical() || !v.closedInZ() || v.needsRebuild() || v.needsSplits()) {
    if (splits != nullptr) splits->clear();
    v.unorient();
    return rc == HX_E_NO_MEMORY ? rc : kUndecided;  // a failed allocation is no shape to retry
  }
  vf_flush_staged(shape, v.state());  // stores the area too
  return HX_OK;
}

// Edges split where a vertex touches inside them: the shape is verified
// again with them.
constexpr int kSplitEdges = 2;

int verifyPass(HxShape *shape, const HxsAllocator *allocator, hxs::verify::EdgeSplits *splits, const hxs::verify::VerifyProbe &probe) {
  if (int rc = HxsNvelop(shape)) return rc;
  const int kind = entityKind(shape);
  if (kind == HX_ENTITY_NIL || kind == HX_ENTITY_POINT || kind == HX_ENTITY_LINE) {
    vf_flush_out_feature(shape);
    return HX_OK;
  }
  if (kind == HX_ENTITY_AREA && !HxShapeIsParametric(shape))
    if (int rc = verifyAsGiven(shape, allocator, splits, probe); rc != kUndecided) return rc;
  hxs::verify::RingArea oriented;
  if (kind == HX_ENTITY_AREA)
    if (int rc = hxs::verify::verrotKeepingArea(shape, allocator, &oriented)) return rc;
  Verifier v(shape, allocator, splits, probe);
  if (int rc = v.vf_stage(oriented)) return rc;
  if (kind == HX_ENTITY_AREA) {
    if (v.vertical()) return HX_E_VERTICAL_LINE;
    if (!v.closedInZ()) return HX_E_INVALID_CLOSURE;
  }
  if (int rc = v.vf_intersect_test()) return rc;
  if (v.needsSplits()) return kSplitEdges;
  if (v.needsRebuild()) {
    int rc = hxs::verify::vf_rebuild(v.state(), v.blockForRebuild());
    v.releaseBlock();
    if (rc == 0) vf_flush_out_feature(shape);
    HxsShapeSortStoreFree(shape);
    HxsShapeSetCalcFlags(shape, 1);
    return rc;
  }
  if (kind == HX_ENTITY_AREA && v.state().ringCount > 1) {
    const int placed = v.vf_resdon();
    if (placed < 0) return placed;
    if (placed > 0) return HX_E_INVALID_OUTER_SHELL;
  }
  vf_flush_staged(shape, v.state());
  return HX_OK;
}

int verifyShape(HxShape *shape, const HxsAllocator *allocator, const hxs::verify::VerifyProbe &probe) {
  if (shape == nullptr) return HX_E_NULL_ARGUMENT;
  hxs::verify::EdgeSplits splits(allocator);
  const int rc = verifyPass(shape, allocator, &splits, probe);
  if (rc != kSplitEdges) return rc;
  if (int split = hxs::verify::insertSplits(shape, splits)) return split;
  // Every place a vertex touched inside an edge is now a vertex of both,
  // and a split adds no place: a second pass finds nothing to split.
  splits.clear();
  return verifyPass(shape, allocator, nullptr, probe);
}

}  // namespace

int HxsShapeVerifyWith(HxShape *shape, const HxsAllocator *allocator) { return verifyShape(shape, allocator, {}); }

int hxs::verify::verifyCountingWork(HxShape *shape, const HxsAllocator *allocator, uint64_t *work) {
  *work = 0;
  return verifyShape(shape, allocator, {work, false});
}

int hxs::verify::verifyProbed(HxShape *shape, const HxsAllocator *allocator, const VerifyProbe &probe) {
  if (probe.work != nullptr) *probe.work = 0;
  return verifyShape(shape, allocator, probe);
}
int HxsShapeVerify(HxShape *shape) { return HxsShapeVerifyWith(shape, nullptr); }
