// Ring nesting of an overlay: the ring list is staged so that points can be
// tested against single rings, and every ring finds the smallest ring that
// encloses it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "../kernel/ring_probe.hpp"
#include "../kernel/rings.hpp"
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

constexpr uint64_t align8(uint64_t v) { return (v + 7) & ~uint64_t{7}; }
// Room after the groups, as staging keeps.
constexpr uint64_t kRestageReserve = 128;

// The box of a ring's points: what its staging finds, the box of its paths'
// end points (each path is monotone, so it holds its points); the empty box
// for a ring without segments, which has no paths.
HxIntEnvelope ringBox(const HxsStagedShell &r) {
  if (r.closing == r.first) return hxs::kernel::emptyEnvelope();
  HxIntEnvelope box{r.first->x, r.first->y, r.first->x, r.first->y};
  for (const HxSimpleIntPoint *p = r.first + 1; p <= r.closing; ++p) {
    box.xmin = std::min(box.xmin, p->x);
    box.ymin = std::min(box.ymin, p->y);
    box.xmax = std::max(box.xmax, p->x);
    box.ymax = std::max(box.ymax, p->y);
  }
  return box;
}

// The points the nesting search reads when it probes rings along their
// points: at most every ring whose box holds another's, once for each ring
// it may hold. Only such pairs are ever probed.
uint64_t probedPoints(const HxsStagedShell *rings, const HxsStagedShell *end) {
  uint64_t points = 0;
  for (const HxsStagedShell *a = rings; a != end; ++a)
    for (const HxsStagedShell *b = a + 1; b != end; ++b) {
      if (envelopeHolds(a->envelope, b->envelope)) points += static_cast<uint64_t>(a->closing - a->first);
      if (envelopeHolds(b->envelope, a->envelope)) points += static_cast<uint64_t>(b->closing - b->first);
    }
  return points;
}

}  // namespace

int ov_restage(HxsOverlayState &s) {
  // Most unions leave a single ring, or an outer ring and a few holes: the
  // nesting search then probes few rings, and reading those along their
  // points costs less than parsing every ring into paths. The rings need
  // their boxes only.
  s.ringsStaged = false;
  uint64_t total = 0;
  for (HxsStagedShell *r = s.rings; r != s.ringsEnd; ++r) {
    r->envelope = ringBox(*r);
    total += static_cast<uint64_t>(r->closing - r->first);
  }
  if (probedPoints(s.rings, s.ringsEnd) <= 2 * total) return HX_OK;
  // The traced rings and the whole rings both lie in the ring points, so one
  // scratch shape over them serves the path parser.
  uint64_t paths = 0, groups = 0;
  for (const HxsStagedShell *r = s.rings; r != s.ringsEnd; ++r) {
    const uint64_t n = static_cast<uint64_t>(HxsCalcShellPaths(r->first, nullptr, static_cast<int>(r->closing - r->first + 1)));
    paths += n;
    groups += n / 30 + 1;
  }
  const uint64_t shells = static_cast<uint64_t>(s.ringCount());
  const uint64_t bytes = align8(shells * sizeof(HxsStagedShell)) + align8(paths * sizeof(HxsMonotonePath)) +
                         groups * sizeof(HxsPathGroup) + kRestageReserve;
  void *block = s.allocate(bytes);
  if (block == nullptr) return HX_E_NO_MEMORY;
  // The parser writes paths and groups after the shell records, so the
  // ring records move into the new block with them.
  auto *copy = static_cast<HxsStagedShell *>(block);
  std::memcpy(copy, s.rings, static_cast<size_t>(shells) * sizeof(HxsStagedShell));
  s.scratch = HxShape{};
  s.scratch.entity = HX_ENTITY_AREA;
  s.scratch.points = s.ringPoints;
  s.scratch.numPoints = static_cast<int32_t>(s.ringPointsEnd - s.ringPoints);
  s.restaged = HxsStagedShape{};
  s.restaged.shape = &s.scratch;
  s.restaged.workBlock = block;
  s.restaged.shellsBegin = copy;
  s.restaged.shellsEnd = copy + shells;
  s.restaged.numShells = static_cast<int32_t>(shells);
  for (int32_t i = 0; i < s.restaged.numShells; ++i) copy[i].ordinal = i;
  if (int rc = HxsParsePaths(&s.restaged, nullptr)) {
    s.release(block);
    s.restaged = HxsStagedShape{};
    return rc;
  }
  s.rings = copy;
  s.ringsEnd = copy + shells;
  s.ringsCap = s.ringsEnd;
  s.ringsStaged = true;
  return HX_OK;
}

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

void ov_shell_inside_tests(HxsOverlayState &s) {
  HxsStagedShell *rings = s.rings;
  const int64_t n = s.ringsEnd - s.rings;
  if (n > 1) std::sort(rings, s.ringsEnd, ov_arabscomp);
  // Index 0 is the smallest ring and encloses nothing, so 0 means none.
  for (int64_t i = 0; i < n; ++i) {
    HxsStagedShell &r = rings[i];
    r.ordinal = 0;
    for (int64_t j = i + 1; j < n; ++j) {
      if (!envelopeHolds(rings[j].envelope, r.envelope)) continue;
      if (s.ringsStaged ? ringInside(r, rings[j]) : ringInsideAlongPoints(r, rings[j])) {
        r.ordinal = static_cast<int32_t>(j);
        break;
      }
    }
  }
}

}  // namespace hxs::overlay
