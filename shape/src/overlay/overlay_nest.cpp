// Ring nesting of an overlay: every ring finds the smallest ring that
// encloses it, by a probe on its boundary and the ray rule of the kernel's
// point-in-ring tests.
#include <algorithm>
#include <cmath>

#include "../kernel/ring_probe.hpp"
#include "overlay_state.hpp"

namespace hxs::overlay {

namespace {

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
void resolveAgainst(HxsStagedShell *rings, int64_t container, const hxs::kernel::RingProbe *probes,
                    Candidate *candidates) {
  const HxsStagedShell &other = rings[container];
  int64_t k = 0;
  for (int64_t i = 0; i < container; ++i)
    if (rings[i].ordinal == 0 && envelopeHolds(other.envelope, rings[i].envelope))
      candidates[k++] = Candidate{static_cast<int64_t>(probes[i].y2 >> 1), i, false};
  if (k == 0) return;
  std::sort(candidates, candidates + k, [](const Candidate &a, const Candidate &b) { return a.y < b.y; });
  const auto crossed = [&](Candidate &c, const HxSimpleIntPoint *segment) {
    if (hxs::kernel::probeInside(probes[c.ring], segment, segment + 1)) c.odd = !c.odd;
  };
  int64_t at = std::lower_bound(candidates, candidates + k, other.first->y,
                                [](const Candidate &c, int64_t y) { return c.y < y; }) -
               candidates;
  const HxSimpleIntPoint *seg = other.first;
  for (;;) {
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
    ++seg;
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

int ov_shell_inside_tests(HxsOverlayState &s) {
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
  const uint64_t probeBytes = (static_cast<uint64_t>(n) * sizeof(hxs::kernel::RingProbe) + 15) / 16 * 16;
  void *block = s.allocate(probeBytes + static_cast<uint64_t>(n) * sizeof(Candidate));
  if (block == nullptr) return HX_E_NO_MEMORY;
  auto *probes = static_cast<hxs::kernel::RingProbe *>(block);
  auto *candidates = reinterpret_cast<Candidate *>(static_cast<unsigned char *>(block) + probeBytes);
  for (int64_t i = 0; i < n; ++i) probes[i] = hxs::kernel::ringProbe(rings[i].first, 0, rings[i].closing - rings[i].first);
  for (int64_t j = 1; j < n; ++j) resolveAgainst(rings, j, probes, candidates);
  s.release(block);
  return HX_OK;
}

}  // namespace hxs::overlay
