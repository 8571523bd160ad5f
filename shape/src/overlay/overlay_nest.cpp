// Ring nesting of an overlay: every ring finds the smallest ring that
// encloses it, by a probe on its boundary and the ray rule of the kernel's
// point-in-ring tests.
#include <algorithm>
#include <cmath>

#include "../kernel/ring_probe.hpp"
#include "overlay_state.hpp"
#include "ring_sweep.hpp"

namespace hxs::overlay {

namespace {

// The ordinal of a ring left out of the search while it runs.
constexpr int32_t kUnsearched = -1;

// Ascending |area|; of equal size, an outer ring before a hole.
bool ov_arabscomp(const HxsStagedShell &a, const HxsStagedShell &b) {
  const double fa = std::fabs(a.area), fb = std::fabs(b.area);
  if (fa != fb) return fa < fb;
  return a.area > b.area;
}

bool envelopeHolds(const HxIntEnvelope &outer, const HxIntEnvelope &inner) {
  return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && inner.xmax <= outer.xmax &&
         inner.ymax <= outer.ymax;
}

// A ring's probe in the nesting search, by its height: the floor of its
// y, which sits between the y of the segment it was taken on. For a
// vertex at height v, twice the probe's y is below 2 v exactly when that
// floor is below v, so the floors order the probes against every vertex
// as their exact heights do.
struct Candidate {
  int64_t y;
  int64_t ring;
  bool odd;
};

// Resolves, for every ring before `container` whose box the container's
// holds and whose enclosing ring is not yet found, whether its probe lies
// inside the container, in one walk along the container's points. With the
// candidates sorted by height, a cursor follows the walk's height: the
// segments that hold a probe's height in their half-open y range are
// exactly those that move the cursor past it, and each of them counts as
// the ray rule counts it alone.
// The rings filed in square cells of a grid by the centres of their boxes,
// about as many cells as rings: a ring inside a container has its centre
// in the container's box, so only the cells that box covers are searched.
class CentreGrid {
 public:
  // order: the n ring positions filed, sorted here into cell order; keys:
  // room for n words, which keep each one's cell above its position, so
  // that the sort and the search compare plain words.
  CentreGrid(const HxsStagedShell *rings, int32_t *order, uint64_t *keys, int64_t n)
      : order_(order), keys_(keys), n_(n) {
    if (n == 0) return;
    box_ = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int64_t k = 0; k < n; ++k) {
      const HxSimpleIntPoint c = centre(rings, order[k]);
      box_ = {std::min(box_.xmin, c.x), std::min(box_.ymin, c.y), std::max(box_.xmax, c.x), std::max(box_.ymax, c.y)};
    }
    const double w = static_cast<double>(box_.xmax - box_.xmin) + 1, h = static_cast<double>(box_.ymax - box_.ymin) + 1;
    // A side no shorter than a 2n-th of the box's longer side keeps the
    // cells within 5n + 1 where the centres lie along a line, so that with
    // positions below 2^31 each cell fits the 33 bits above them.
    const double cells = static_cast<double>(std::max<int64_t>(1, n));
    side_ = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::max(std::sqrt(w * h / cells), std::max(w, h) / (2 * cells)))));
    columns_ = (box_.xmax - box_.xmin) / side_ + 1;
    for (int64_t k = 0; k < n; ++k)
      keys[k] = static_cast<uint64_t>(cellOf(centre(rings, order[k]))) << 31 | static_cast<uint64_t>(order[k]);
    std::sort(keys, keys + n);
    for (int64_t k = 0; k < n; ++k) order[k] = static_cast<int32_t>(keys[k] & kPositionMask);
  }

  // visit(i) for every ring whose centre may lie in the box.
  template <class Visit>
  void within(const HxIntEnvelope &b, Visit &&visit) const {
    const int64_t xlo = std::max(b.xmin, box_.xmin), xhi = std::min(b.xmax, box_.xmax);
    const int64_t ylo = std::max(b.ymin, box_.ymin), yhi = std::min(b.ymax, box_.ymax);
    if (n_ == 0 || xlo > xhi || ylo > yhi) return;
    const int64_t c0 = (xlo - box_.xmin) / side_, c1 = (xhi - box_.xmin) / side_;
    for (int64_t row = (ylo - box_.ymin) / side_, last = (yhi - box_.ymin) / side_; row <= last; ++row) {
      const uint64_t from = static_cast<uint64_t>(row * columns_ + c0) << 31;
      const uint64_t to = static_cast<uint64_t>(row * columns_ + c1 + 1) << 31;
      for (int64_t at = std::lower_bound(keys_, keys_ + n_, from) - keys_; at < n_ && keys_[at] < to; ++at)
        visit(order_[at]);
    }
  }

 private:
  static constexpr uint64_t kPositionMask = (uint64_t{1} << 31) - 1;
  static HxSimpleIntPoint centre(const HxsStagedShell *rings, int64_t i) {
    const HxIntEnvelope &e = rings[i].envelope;
    return {e.xmin + (e.xmax - e.xmin) / 2, e.ymin + (e.ymax - e.ymin) / 2};
  }
  int64_t cellOf(const HxSimpleIntPoint &c) const {
    return (c.y - box_.ymin) / side_ * columns_ + (c.x - box_.xmin) / side_;
  }

  const int32_t *order_;
  const uint64_t *keys_;
  int64_t n_;
  HxIntEnvelope box_{};
  int64_t side_ = 1, columns_ = 1;
};

// The rings are filed in two grids: those of the graph's most common part
// (traced rings carry their part as a negative part) and the others. A
// traced ring is never searched for inside a ring of its own part, whose
// walk already cuts it out: a container of the common part searches the
// other grid only.
struct Grids {
  CentreGrid common, others;
  int32_t commonPart;
};

// Containers with at least this many candidates and segments may be swept
// (sweepPointsInRing) rather than walked: the walk passes, at each segment,
// every candidate between its ends' heights, which for a ring of long
// spikes about many small rings is their product.
constexpr int64_t kSweptCandidates = 64, kSweptSegments = 256;
constexpr uint64_t kWalkBudget = 16;

// Scratch of the nesting search, one entry per ring.
struct Scratch {
  Candidate *candidates;
  SweptPoint *swept;
  const HxsAllocator *allocator;
};

void resolveAgainst(HxsStagedShell *rings, int64_t container, const hxs::kernel::RingProbe *probes,
                    const Grids &grids, const Scratch &scratch, uint64_t &work) {
  Candidate *const candidates = scratch.candidates;
  const HxsStagedShell &other = rings[container];
  int64_t k = 0;
  const auto visit = [&](int32_t i) {
    ++work;
    if (i < container && rings[i].ordinal == 0 && !(other.part < 0 && rings[i].part == other.part) &&
        envelopeHolds(other.envelope, rings[i].envelope))
      candidates[k++] = Candidate{static_cast<int64_t>(probes[i].y2 >> 1), i, false};
  };
  grids.others.within(other.envelope, visit);
  if (!(other.part < 0 && other.part == grids.commonPart)) grids.common.within(other.envelope, visit);
  if (k == 0) return;
  work += static_cast<uint64_t>(other.closing - other.first) + static_cast<uint64_t>(k);
  std::sort(candidates, candidates + k, [](const Candidate &a, const Candidate &b) { return a.y < b.y; });
  const int64_t segments = other.closing - other.first;
  // The walk, given up (false) once it has made more than budget probe
  // tests.
  const auto walk = [&](uint64_t budget) {
    uint64_t tests = 0;
    const auto crossed = [&](Candidate &c, const HxSimpleIntPoint *segment) {
      ++tests;
      if (hxs::kernel::probeInside(probes[c.ring], segment, segment + 1)) c.odd = !c.odd;
    };
    int64_t at = std::lower_bound(candidates, candidates + k, other.first->y,
                                  [](const Candidate &c, int64_t y) { return c.y < y; }) -
                 candidates;
    const HxSimpleIntPoint *seg = other.first;
    for (; tests <= budget; ++seg) {
      // The cursor moves only at a segment ending outside the band (lo, hi]
      // of the heights next to it: those before are passed four at a time.
      const uint64_t lo = static_cast<uint64_t>(at > 0 ? candidates[at - 1].y : INT64_MIN);
      const uint64_t width = static_cast<uint64_t>(at < k ? candidates[at].y : INT64_MAX) - lo;
      const auto outside = [&](const HxSimpleIntPoint &end) { return static_cast<uint64_t>(end.y) - lo - 1 >= width; };
      while (other.closing - seg >= 4 && !(outside(seg[1]) | outside(seg[2]) | outside(seg[3]) | outside(seg[4]))) seg += 4;
      while (seg < other.closing && !outside(seg[1])) ++seg;
      if (seg == other.closing) break;
      const int64_t from = seg->y, to = seg[1].y;
      if (to > from) {
        for (; at < k && candidates[at].y < to; ++at) crossed(candidates[at], seg);
      } else if (to < from) {
        while (at > 0 && candidates[at - 1].y >= to) crossed(candidates[--at], seg);
      }
    }
    work += tests;
    return tests <= budget;
  };
  // A walk costlier than a sweep of the container would be (some sixteen
  // times its segments and candidates) gives way to the sweep.
  const bool sweepable = k >= kSweptCandidates && segments >= kSweptSegments;
  if (!walk(sweepable ? kWalkBudget * static_cast<uint64_t>(segments + k) : UINT64_MAX)) {
    SweptPoint *const swept = scratch.swept;
    for (int64_t c = 0; c < k; ++c) swept[c] = SweptPoint{probes[candidates[c].ring].x2, probes[candidates[c].ring].y2, false};
    if (sweepPointsInRing(other.first, other.closing, swept, k, scratch.allocator)) {
      work += static_cast<uint64_t>(segments);
      for (int64_t c = 0; c < k; ++c)
        if (swept[c].inside) rings[candidates[c].ring].ordinal = static_cast<int32_t>(container);
      return;
    }
    for (int64_t c = 0; c < k; ++c) candidates[c].odd = false;
    walk(UINT64_MAX);
  }
  for (int64_t c = 0; c < k; ++c)
    if (candidates[c].odd) rings[candidates[c].ring].ordinal = static_cast<int32_t>(container);
}

}  // namespace

int ov_stage_shells_only(HxsOverlayState &s) {
  const bool two = s.mode != Mode::OneShape;
  const int64_t n = (s.stagedA.shellsEnd - s.stagedA.shellsBegin) + (two ? s.stagedB.shellsEnd - s.stagedB.shellsBegin : 0);
  s.ringBlock = s.allocate(static_cast<uint64_t>(std::max<int64_t>(1, n)) * sizeof(HxsStagedShell));
  if (s.ringBlock == nullptr) return HX_E_NO_MEMORY;
  s.rings = s.ringsEnd = static_cast<HxsStagedShell *>(s.ringBlock);
  s.ringsCap = s.rings + n;
  // The copies keep the staged paths and groups, alive until the search
  // for enclosing rings is done.
  const auto take = [&](const HxsStagedShape &staged) {
    for (const HxsStagedShell *r = staged.shellsBegin; r != staged.shellsEnd; ++r)
      if (!(s.mode == Mode::Union && (r->flags & kRingInsideOther))) *s.ringsEnd++ = *r;
  };
  take(s.stagedA);
  if (two) take(s.stagedB);
  s.ringsStaged = true;
  return HX_OK;
}

// Whether ring lies inside other, probed at the exact midpoint of one of its
// segments: a midpoint rounded onto the grid may fall across an edge of the
// other ring passing within a unit and misplace the ring.
bool ringInside(const HxsStagedShell &ring, const HxsStagedShell &other) {
  const hxs::kernel::RingProbe p = hxs::kernel::ringProbe(ring.first, 0, ring.closing - ring.first);
  return p.exact ? HxsPointInShell(&p.at, &other) != 0
                 : hxs::kernel::insideAtHalf(p.x2, p.y2, other.first, other.closing);
}

bool ringInsideAlongPoints(const HxsStagedShell &ring, const HxsStagedShell &other) {
  const hxs::kernel::RingProbe p = hxs::kernel::ringProbe(ring.first, 0, ring.closing - ring.first);
  return hxs::kernel::probeInside(p, other.first, other.closing);
}

namespace {

int nestRings(HxsOverlayState &s);

}  // namespace

int ov_shell_inside_tests(HxsOverlayState &s) {
  const uint64_t before = s.workUnits;
  const int rc = nestRings(s);
  s.nestingUnits += s.workUnits - before;
  return rc;
}

namespace {

int nestRings(HxsOverlayState &s) {
  HxsStagedShell *rings = s.rings;
  const int64_t n = s.ringsEnd - s.rings;
  if (n > 1) std::sort(rings, s.ringsEnd, ov_arabscomp);
  // Index 0 is the smallest ring and encloses nothing, so 0 means none.
  for (int64_t i = 0; i < n; ++i) rings[i].ordinal = 0;
  if (s.ringsStaged) {
    for (int64_t i = 0; i < n; ++i) {
      HxsStagedShell &r = rings[i];
      for (int64_t j = i + 1; j < n; ++j) {
        if (!envelopeHolds(rings[j].envelope, r.envelope)) continue;
        if (ringInside(r, rings[j])) {
          r.ordinal = static_cast<int32_t>(j);
          break;
        }
      }
    }
    return HX_OK;
  }
  // The enclosing ring of each is the first larger one that holds its
  // probe: the rings are taken as containers in order, each resolving the
  // rings still open before it.
  if (n < 2) return HX_OK;
  if (n > INT32_MAX) return HX_E_NO_MEMORY;
  const uint64_t probeBytes = (static_cast<uint64_t>(n) * sizeof(hxs::kernel::RingProbe) + 15) / 16 * 16;
  const uint64_t candidateBytes = static_cast<uint64_t>(n) * sizeof(Candidate);
  const uint64_t sweptBytes = static_cast<uint64_t>(n) * sizeof(SweptPoint);
  const uint64_t keyBytes = static_cast<uint64_t>(n) * sizeof(uint64_t);
  void *block = s.allocate(probeBytes + sweptBytes + keyBytes + candidateBytes + static_cast<uint64_t>(n) * sizeof(int32_t));
  if (block == nullptr) return HX_E_NO_MEMORY;
  auto *probes = static_cast<hxs::kernel::RingProbe *>(block);
  auto *swept = reinterpret_cast<SweptPoint *>(static_cast<unsigned char *>(block) + probeBytes);
  auto *keys = reinterpret_cast<uint64_t *>(static_cast<unsigned char *>(block) + probeBytes + sweptBytes);
  auto *candidates = reinterpret_cast<Candidate *>(static_cast<unsigned char *>(block) + probeBytes + sweptBytes + keyBytes);
  auto *order =
      reinterpret_cast<int32_t *>(static_cast<unsigned char *>(block) + probeBytes + sweptBytes + keyBytes + candidateBytes);
  for (int64_t i = 0; i < n; ++i) probes[i] = hxs::kernel::ringProbe(rings[i].first, 0, rings[i].closing - rings[i].first);
  // A traced face of a part of the graph that is traced round its outside
  // too (a hole of the face about it) lies inside that walk of its own
  // part, which assembly takes as no enclosing ring: it is not searched.
  // Traced rings carry their part as a negative part; order lends its slots
  // to the sorted parts of the outside walks.
  int64_t walks = 0;
  for (int64_t i = 0; i < n; ++i)
    if (rings[i].part < 0 && rings[i].area < 0) order[walks++] = rings[i].part;
  std::sort(order, order + walks);
  for (int64_t i = 0; i < n; ++i)
    if (rings[i].part < 0 && rings[i].area > 0 && std::binary_search(order, order + walks, rings[i].part))
      rings[i].ordinal = kUnsearched;
  // The most common part, by the parts sorted in order's slots.
  int64_t traced = 0;
  for (int64_t i = 0; i < n; ++i)
    if (rings[i].part < 0) order[traced++] = rings[i].part;
  std::sort(order, order + traced);
  int32_t commonPart = 0;
  for (int64_t a = 0, best = 0; a < traced;) {
    int64_t b = a;
    while (b < traced && order[b] == order[a]) ++b;
    if (b - a > best) {
      best = b - a;
      commonPart = order[a];
    }
    a = b;
  }
  int64_t inCommon = 0, inOthers = n;
  for (int64_t i = 0; i < n; ++i)
    order[rings[i].part < 0 && rings[i].part == commonPart ? inCommon++ : --inOthers] = static_cast<int32_t>(i);
  const Grids grids{CentreGrid(rings, order, keys, inCommon),
                    CentreGrid(rings, order + inCommon, keys + inCommon, n - inCommon), commonPart};
  const Scratch scratch{candidates, swept, s.allocator};
  for (int64_t j = 1; j < n; ++j) resolveAgainst(rings, j, probes, grids, scratch, s.workUnits);
  for (int64_t i = 0; i < n; ++i)
    if (rings[i].ordinal == kUnsearched) rings[i].ordinal = 0;
  s.release(block);
  return HX_OK;
}

}  // namespace

}  // namespace hxs::overlay
