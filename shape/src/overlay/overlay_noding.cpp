// Noding of an area overlay: every pair of nearby segments of the two
// shapes (and of each shape with itself) is tested exactly. A meeting
// becomes a vertex flag (a node, or a segment shared with the other
// boundary) or an intersection record (a point at which a segment must be
// split), and marks both rings touched.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "../kernel/compare_self.hpp"
#include "../kernel/verify_block.hpp"
#include "overlay_state.hpp"

namespace hxs::overlay {

namespace {

// Records the block holds at first: one for every two points, as far as
// 50,000; the block grows when the shapes cross more often. Unions of
// valid areas record about one for every forty points, and every byte of
// the block is cleared by the allocator; the sort keys of ordering, which
// take the spent block where it has room, take a block of their own
// otherwise.
constexpr uint64_t kPointsPerRecord = 2;
constexpr uint64_t kInitialRecordsCap = 50000;
constexpr size_t kRecordsAlign = 64;

// One segment of a pair with the shape it belongs to. The flags are reached
// through the state's pointer each time: the flag arrays share their block
// with the records, which moves when a record of the same pair grows it.
struct Side {
  HxSimpleIntPoint *seg;
  HxsStagedShell *ring;
  uint8_t *const *flags;
  const HxSimpleIntPoint *base;
  uint8_t &flag(const HxSimpleIntPoint *p) const { return (*flags)[p - base]; }
};

bool growRecords(HxsOverlayState &s) {
  const uint64_t used = static_cast<uint64_t>(s.recordsEnd - s.records);
  const uint64_t cap = std::max<uint64_t>(64, 2 * static_cast<uint64_t>(s.recordsCap - s.records));
  size_t bytes;
  if (!hxs::blockBytes(cap, sizeof(HxsOverlayIntersection), &bytes) || bytes > HXS_ALLOC_MAX_BYTES - s.recordsOffset)
    return false;
  void *grown = s.allocate(s.recordsOffset + bytes);
  if (grown == nullptr) return false;
  std::memcpy(grown, s.work, s.recordsOffset + used * sizeof(HxsOverlayIntersection));
  s.release(s.work);
  // The records point into A and B, never into the block, so it may move.
  const ptrdiff_t flagsBOffset = s.flagsB - s.flagsA;
  s.work = grown;
  auto *base = static_cast<unsigned char *>(grown);
  s.flagsA = base;
  s.flagsB = base + flagsBOffset;
  s.records = reinterpret_cast<HxsOverlayIntersection *>(base + s.recordsOffset);
  s.recordsEnd = s.records + used;
  s.recordsCap = s.records + cap;
  return true;
}

// Keeps a pair that is not far apart, with the ends (see
// HxsOverlayNearPair) that may lie in the other's pixels; false when the
// block cannot grow.
bool keepNear(HxsOverlayState &s, const HxsSegmentPair *pair, uint8_t ends) {
  if (s.nearEnd == s.nearCap) {
    const uint64_t used = static_cast<uint64_t>(s.nearEnd - s.nearPairs);
    const uint64_t cap = std::max<uint64_t>(256, 2 * used);
    auto *grown = static_cast<HxsOverlayNearPair *>(s.allocate(cap * sizeof(HxsOverlayNearPair)));
    if (grown == nullptr) return false;
    if (used != 0) std::memcpy(grown, s.nearPairs, used * sizeof(HxsOverlayNearPair));
    s.release(s.nearPairs);
    s.nearPairs = grown;
    s.nearEnd = grown + used;
    s.nearCap = grown + cap;
  }
  *s.nearEnd++ = HxsOverlayNearPair{pair->segA, pair->segB, pair->shellA, pair->shellB, ends};
  return true;
}

bool appendRecord(HxsOverlayState &s, HxSimpleIntPoint *segment, const HxSimpleIntPoint &p) {
  if (s.recordsEnd == s.recordsCap && !growRecords(s)) return false;
  *s.recordsEnd++ = HxsOverlayIntersection{segment, p.x, p.y};
  return true;
}

// Splits segment at point, which becomes a node of its own boundary.
bool ov_addperp(HxsOverlayState &s, const Side &pointSide, HxSimpleIntPoint *point, HxSimpleIntPoint *segment) {
  pointSide.flag(point) |= kNode;
  return appendRecord(s, segment, *point);
}

void markTouched(bool self, HxsStagedShell *x, HxsStagedShell *y) {
  if (self) {
    // A ring first met by its own shape: the cross pass, which ran first,
    // found nothing of the other shape on it.
    if (!(x->flags & kRingTouched)) x->flags |= kRingSelfOnly;
    if (!(y->flags & kRingTouched)) y->flags |= kRingSelfOnly;
  }
  x->flags |= kRingTouched;
  y->flags |= kRingTouched;
}

// Where the ends of t lie from the line through s: c0 and c1 are the cross
// products of s with t's ends, the length of s times the ends' distances
// from its line. An end whose distance is beyond one unit by a margin is
// far: no point that far from a segment can round onto it, and no crossing
// can round onto both segments when both ends of t lie that far on one
// side.
struct Reach {
  double c0, c1;
  double bound;  // the squared length of s, times (1.001)^2
  // The squared length of s where c0 and c1 are exact and HxsPointOnLine
  // probes s plainly (see off); infinite elsewhere.
  double length2;
  // |c| > 1.001 length + 1 without a root; the margin covers the rounding
  // of the double products by far. The tests here are combined without a
  // branch: their outcomes vary from pair to pair, and all are cheap.
  bool far(double c) const {
    const double beyond = std::fabs(c) - 1;
    return (beyond > 0) & (beyond * beyond > bound);
  }
  bool far0() const { return far(c0); }
  bool far1() const { return far(c1); }
  // An end farther than sqrt(1/2) from s's line is not on s for
  // HxsPointOnLine: it rounds the foot of the perpendicular from the end,
  // which lies at that distance, half up in each coordinate, and only a
  // foot that rounds onto the end counts. 2 c^2 is exact wherever it can
  // be below length2, which is below 2^53.
  bool off(double c) const { return far(c) | (2 * c * c > length2); }
  bool off0() const { return off(c0); }
  bool off1() const { return off(c1); }
  // Both ends far on one side: t keeps that distance along its length, so
  // the exact tests below would find nothing. Most pairs whose boxes meet
  // are of this kind.
  bool farOnOneSide() const { return ((c0 > 0) == (c1 > 0)) & far0() & far1(); }
};

// Whether the ends of segments s and t lie within 2^26 of each other on
// both axes: then every difference of their coordinates multiplies exactly
// in doubles and two such products subtract exactly, which gives the
// 128-bit value; the usual case, without 128-bit arithmetic. The spans are
// taken unsigned, which cannot overflow as the largest is not below the
// least.
inline __attribute__((always_inline)) bool closeTogether(const HxSimpleIntPoint *s, const HxSimpleIntPoint *t) {
  const auto span = [](int64_t a, int64_t b, int64_t c, int64_t d) {
    const int64_t low = std::min(std::min(a, b), std::min(c, d)), high = std::max(std::max(a, b), std::max(c, d));
    return static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  };
  constexpr uint64_t kSmall = uint64_t{1} << 26;
  return (span(s[0].x, s[1].x, t[0].x, t[1].x) | span(s[0].y, s[1].y, t[0].y, t[1].y)) < kSmall;
}

// The reach of t's ends from s's line, Close when closeTogether(s, t).
template <bool Close>
inline __attribute__((always_inline)) Reach reach(const HxSimpleIntPoint *s, const HxSimpleIntPoint *t) {
  if constexpr (Close) {
    const auto diff = [](int64_t v, int64_t w) { return static_cast<double>(v - w); };
    const double fx = diff(s[1].x, s[0].x), fy = diff(s[1].y, s[0].y);
    const double c0 = fx * diff(t[0].y, s[0].y) - fy * diff(t[0].x, s[0].x);
    const double c1 = fx * diff(t[1].y, s[0].y) - fy * diff(t[1].x, s[0].x);
    // Within 2^52 of the origin the probe of HxsPointOnLine is the plain
    // perpendicular through the end, whose foot it computes exactly.
    constexpr uint64_t kNear = uint64_t{1} << 52;
    const bool plain =
        static_cast<uint64_t>(s[0].x) + kNear <= 2 * kNear && static_cast<uint64_t>(s[0].y) + kNear <= 2 * kNear;
    const double squared = fx * fx + fy * fy;
    return {c0, c1, 1.002001 * squared, plain ? squared : HUGE_VAL};
  } else {
    const __int128 dx = static_cast<__int128>(s[1].x) - s[0].x, dy = static_cast<__int128>(s[1].y) - s[0].y;
    const __int128 ex0 = static_cast<__int128>(t[0].x) - s[0].x, ey0 = static_cast<__int128>(t[0].y) - s[0].y;
    const __int128 ex1 = static_cast<__int128>(t[1].x) - s[0].x, ey1 = static_cast<__int128>(t[1].y) - s[0].y;
    const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
    return {static_cast<double>(dx * ey0 - dy * ex0), static_cast<double>(dx * ey1 - dy * ex1),
            1.002001 * (fx * fx + fy * fy), HUGE_VAL};
  }
}

// The reaches of a near pair: b's ends from a's line, and a's from b's.
struct Nearness {
  Reach ofB, ofA;
  // The ends within sqrt(1/2) of the other's line, as HxsOverlayNearPair
  // marks them: only those can lie in a pixel the other passes through.
  // An end shared with the other segment (contact code k, see Contact)
  // is one of its ends, whose pixel never splits it: left out, as most
  // near pairs of a buffer's pieces share one.
  uint8_t ends(int k) const {
    const unsigned shared = ((k & (1 | 4)) ? 1u : 0u) | ((k & (2 | 8)) ? 2u : 0u) | ((k & (1 | 2)) ? 4u : 0u) |
                            ((k & (4 | 8)) ? 8u : 0u);
    const unsigned close = (ofB.off0() ? 0u : 1u) | (ofB.off1() ? 0u : 2u) | (ofA.off0() ? 0u : 4u) | (ofA.off1() ? 0u : 8u);
    return static_cast<uint8_t>(close & ~shared);
  }
};

// This test, closeTogether and testNear are inlined into the two pair
// tests, which run for every candidate pair: the calls cost about as much
// as the tests of a pair far apart.
template <bool Close>
inline __attribute__((always_inline)) bool farApartAs(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b,
                                                     Nearness &near) {
  near.ofB = reach<Close>(a, b);
  if (near.ofB.farOnOneSide()) return true;
  near.ofA = reach<Close>(b, a);
  return near.ofA.farOnOneSide();
}

// What a contact code (bit 1: a0 on b0, 2: a0 on b1, 4: a1 on b0, 8: a1
// on b1) flags: the end of a and of b that take the flag, and whether the
// test ends there (the two segments are one). Codes of a segment that
// meets itself flag nothing.
struct Contact {
  uint8_t endA, endB, flag;
  bool one;
};
constexpr Contact kContacts[16] = {
    {0, 0, 0, false},      {0, 0, kNode, false}, {0, 1, kNode, false}, {0, 0, 0, false},
    {1, 0, kNode, false},  {0, 0, 0, false},     {0, 0, kOppositeDirection, true},  // 6: opposite directions
    {0, 0, 0, false},      {1, 1, kNode, false}, {0, 0, kSameDirection, true},      // 9: same direction
    {0, 0, 0, false},      {0, 0, 0, false},     {0, 0, 0, false},
    {0, 0, 0, false},      {0, 0, 0, false},     {0, 0, 0, false}};

// The contact code of segments a and b: which end points coincide.
int contactCode(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b) {
  const int k = samePlace(a[0], b[0]) ? 1 : samePlace(a[0], b[1]) ? 2 : 0;
  return k + (samePlace(a[1], b[0]) ? 4 : samePlace(a[1], b[1]) ? 8 : 0);
}

// Whether segments a and b are far apart; if not, near holds both reaches.
bool farApart(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b, Nearness &near) {
  return closeTogether(a, b) ? farApartAs<true>(a, b, near) : farApartAs<false>(a, b, near);
}

// farApart for segments of contact code k. An end that two segments share
// lies on both lines, so a pair with a contact is never far; a pair that
// shares both ends is one segment, whose test reads no reach (near is
// cleared instead). The pairs of two shapes that meet share ends often
// (the caps of two outlines at one vertex coincide): the contact code
// comes first there.
bool farApart(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b, int k, Nearness &near) {
  const bool close = closeTogether(a, b);
  if (k == 0) return close ? farApartAs<true>(a, b, near) : farApartAs<false>(a, b, near);
  near = kContacts[k].one ? Nearness{}
         : close          ? Nearness{reach<true>(a, b), reach<true>(b, a)}
                          : Nearness{reach<false>(a, b), reach<false>(b, a)};
  return false;
}

// The exact test of segments a and b of contact code k that are not far
// apart; HX_E_NO_MEMORY when a record cannot be stored, which stops the
// pass. The probes to make are found without a branch on them, as nothing
// predicts them.
inline __attribute__((always_inline)) int testNear(HxsOverlayState &s, const Side &a, const Side &b,
                                                   const Nearness &near, int k, bool self) {
  HxSimpleIntPoint *a0 = a.seg, *a1 = a.seg + 1, *b0 = b.seg, *b1 = b.seg + 1;
  if (k != 0) markTouched(self, a.ring, b.ring);
  const Contact contact = kContacts[k];
  a.flag(a0 + contact.endA) |= contact.flag;
  b.flag(b0 + contact.endB) |= contact.flag;
  if (contact.one) return 0;
  // An end point lying inside the other segment splits it; one at a
  // contact or off the other's line is not tested.
  bool split = false;
  const struct {
    const Side &pointSide;
    HxSimpleIntPoint *point;
    HxSimpleIntPoint *segment;
  } probes[] = {{a, a0, b.seg}, {a, a1, b.seg}, {b, b0, a.seg}, {b, b1, a.seg}};
  const unsigned tested = static_cast<unsigned>(!(k & (1 | 2)) & !near.ofA.off0()) |
                          static_cast<unsigned>(!(k & (4 | 8)) & !near.ofA.off1()) << 1 |
                          static_cast<unsigned>(!(k & (1 | 4)) & !near.ofB.off0()) << 2 |
                          static_cast<unsigned>(!(k & (2 | 8)) & !near.ofB.off1()) << 3;
  for (unsigned m = tested; m != 0; m &= m - 1) {
    const auto &probe = probes[__builtin_ctz(m)];
    if (!HxsPointOnLine(probe.segment, probe.point)) continue;
    if (!ov_addperp(s, probe.pointSide, probe.point, probe.segment)) return HX_E_NO_MEMORY;
    split = true;
  }
  // Segments without a shared end can cross besides: a vertex within a
  // unit of the other segment may lie beyond it while the two cross a few
  // units away, where they run nearly parallel. The crossing's unit square
  // is a hot pixel like any other (see snap rounding below); a crossing at
  // an end that splits already is that split.
  if (k == 0) {
    HxSimpleIntPoint p;
    if (HxsLinSect(a.seg, b.seg, &p) == 1 &&
        !(split && (samePlace(*a0, p) || samePlace(*a1, p) || samePlace(*b0, p) || samePlace(*b1, p)))) {
      if (!appendRecord(s, a.seg, p) || !appendRecord(s, b.seg, p)) return HX_E_NO_MEMORY;
      split = true;
    }
  }
  if (!split) return 0;
  markTouched(self, a.ring, b.ring);
  return 0;
}

uint8_t *const *flagsOf(HxsOverlayState &s, const HxsStagedShape *staged) {
  return staged == &s.stagedA ? &s.flagsA : &s.flagsB;
}

Side sideOf(HxsOverlayState &s, HxsStagedShape *staged, HxSimpleIntPoint *seg, HxsStagedShell *ring) {
  return Side{seg, ring, flagsOf(s, staged), staged->shape->points};
}

int ov_linetest(HxsSegmentPair *pair) {
  HxsOverlayState &s = *static_cast<HxsOverlayState *>(pair->user);
  ++s.workUnits;
  const int k = contactCode(pair->segA, pair->segB);
  Nearness near;
  if (farApart(pair->segA, pair->segB, k, near)) return 0;
  if (!keepNear(s, pair, near.ends(k))) return HX_E_NO_MEMORY;
  const Side a = sideOf(s, pair->stagedA, pair->segA, pair->shellA);
  const Side b = sideOf(s, pair->stagedB, pair->segB, pair->shellB);
  return testNear(s, a, b, near, k, false);
}

// A pair of segments of one shape, handed once by the walk. The test runs
// in both orders: the point a crossing rounds to may depend on the order,
// and what a walk of each pair in both orders found is kept. Flags are
// or-ed and records sorted and made unique later, so nothing depends on
// when a pair is tested.
int ov_selflinetest(HxsSegmentPair *pair) {
  HxsOverlayState &s = *static_cast<HxsOverlayState *>(pair->user);
  ++s.workUnits;
  HxSimpleIntPoint *p = pair->segA, *q = pair->segB;
  // A segment meets itself and its neighbours in storage, and a ring's
  // last segment meets its first, at their shared vertices only.
  if (p == q || p + 1 == q || q + 1 == p) return 0;
  if (pair->shellA == pair->shellB) {
    const HxsStagedShell *r = pair->shellA;
    if ((p == r->first && q + 1 == r->closing) || (q == r->first && p + 1 == r->closing)) return 0;
  }
  Nearness near;
  if (farApart(p, q, near)) return 0;
  const int k = contactCode(p, q);
  if (!keepNear(s, pair, near.ends(k))) return HX_E_NO_MEMORY;
  const Side a = sideOf(s, pair->stagedA, p, pair->shellA), b = sideOf(s, pair->stagedB, q, pair->shellB);
  if (int rc = testNear(s, a, b, near, k, true)) return rc;
  return testNear(s, b, a, Nearness{near.ofA, near.ofB}, contactCode(q, p), true);
}

// Snap rounding. A crossing rounded to the grid moves by less than a unit,
// and a segment passing that close to it may then cross the edges that
// meet there. The unit squares about the rounded crossings and about the
// vertices are the hot pixels; every segment passing through one is split
// at its centre, which leaves no crossings but at hot pixels among the
// pieces.
namespace snap {

// Whether segment a..b meets the pixel of p: the unit square about p that
// holds the points rounding to p, closed on its left and lower sides and
// open on the others, as rounding half up makes it. Exact, in doubled
// coordinates (within 2^55, products within 2^111), where the ends lie on
// even values and the sides on odd ones, so the box test never ties.
// The open sides are moved in by an infinitesimal: a corner on the line
// through the segment takes the side its moved copy lies on.
bool throughPixel(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &p) {
  const __int128 ax = 2 * static_cast<__int128>(a.x), ay = 2 * static_cast<__int128>(a.y);
  const __int128 bx = 2 * static_cast<__int128>(b.x), by = 2 * static_cast<__int128>(b.y);
  const __int128 px = 2 * static_cast<__int128>(p.x), py = 2 * static_cast<__int128>(p.y);
  if (std::max(ax, bx) < px - 1 || std::min(ax, bx) > px + 1 || std::max(ay, by) < py - 1 || std::min(ay, by) > py + 1)
    return false;
  const __int128 ex = bx - ax, ey = by - ay;
  int positive = 0, negative = 0;
  for (int right = 0; right <= 1; ++right)
    for (int top = 0; top <= 1; ++top) {
      const __int128 c = ex * (py + (top ? 1 : -1) - ay) - ey * (px + (right ? 1 : -1) - ax);
      // The corner moved left (right side) and down (top side) by e adds
      // e (ey right - ex top) to c.
      const __int128 side = c != 0 ? c : ey * right - ex * top;
      positive += side > 0;
      negative += side < 0;
    }
  return positive != 4 && negative != 4;
}

// A record of the first passes whose point lies off its segment's ends:
// a hot pixel's centre and a segment it already splits.
struct Hot {
  const HxSimpleIntPoint *segment;
  int64_t x, y;
};

// Whether a segment runs more in y than in x: its records are ordered by
// y then.
bool steep(const HxSimpleIntPoint *seg) {
  const uint64_t dx = static_cast<uint64_t>(std::max(seg[0].x, seg[1].x)) - static_cast<uint64_t>(std::min(seg[0].x, seg[1].x));
  const uint64_t dy = static_cast<uint64_t>(std::max(seg[0].y, seg[1].y)) - static_cast<uint64_t>(std::min(seg[0].y, seg[1].y));
  return dy > dx;
}

// Runs of records longer than this are searched along their segment.
constexpr std::ptrdiff_t kLongRun = 8;

// The places along t (its x, or y where steep) of t's records whose pixel
// segment seg may pass through. Such a pixel's centre lies within sqrt(1/2)
// of seg's line, and every record of t within sqrt(1/2) of t, so its foot
// on t's line lies within sqrt(2) of seg's line and within a unit of it
// along t. Along t's line the cross product with seg is linear in the
// place, exact in doubles where the two lie close together; the window
// is widened by far more than its rounding. Elsewhere the whole run.
std::pair<int64_t, int64_t> reachAlong(const HxSimpleIntPoint *seg, const HxSimpleIntPoint *t, bool byY) {
  constexpr std::pair<int64_t, int64_t> kAll{INT64_MIN, INT64_MAX};
  if (!closeTogether(seg, t)) return kAll;
  const auto diff = [](int64_t v, int64_t w) { return static_cast<double>(v - w); };
  const double fx = diff(seg[1].x, seg[0].x), fy = diff(seg[1].y, seg[0].y);
  const double c0 = fx * diff(t[0].y, seg[0].y) - fy * diff(t[0].x, seg[0].x);
  const double c1 = fx * diff(t[1].y, seg[0].y) - fy * diff(t[1].x, seg[0].x);
  const double reach = 1.5 * std::sqrt(fx * fx + fy * fy) + 1;
  const int64_t k0 = byY ? t[0].y : t[0].x, k1 = byY ? t[1].y : t[1].x;
  if (k0 == k1) return kAll;
  // The cross product per unit along t; t is no shorter along its key.
  const double slope = (c1 - c0) / diff(k1, k0);
  // Records lie within a unit of t's box: no window need reach past it.
  constexpr double kSpan = double{uint64_t{1} << 27};
  if (std::fabs(slope) * kSpan <= reach) {
    if (std::fabs(c0) > 2 * reach && std::fabs(c1) > 2 * reach && (c0 > 0) == (c1 > 0)) return {1, 0};
    return kAll;
  }
  double from = (-reach - c0) / slope, to = (reach - c0) / slope;
  if (from > to) std::swap(from, to);
  from = std::clamp(from, -kSpan, kSpan);
  to = std::clamp(to, -kSpan, kSpan);
  const auto at = [k0](double offset) {
    const __int128 v = __int128{k0} + static_cast<int64_t>(offset);
    return static_cast<int64_t>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX));
  };
  return {at(std::floor(from) - 2), at(std::ceil(to) + 2)};
}

bool bySegment(const Hot &a, const Hot &b) {
  if (a.segment != b.segment) return a.segment < b.segment;
  return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// The staged ring holding segment seg, of the shape whose points hold it.
HxsStagedShell *ringOf(HxsOverlayState &s, const HxSimpleIntPoint *seg) {
  for (HxsStagedShape *staged : {&s.stagedA, s.mode != Mode::OneShape ? &s.stagedB : nullptr}) {
    if (staged == nullptr) continue;
    const HxShape *shape = staged->shape;
    if (seg < shape->points || seg >= shape->points + std::max(0, shape->numPoints)) continue;
    HxsStagedShell *r = std::upper_bound(staged->shellsBegin, staged->shellsEnd, seg,
                                         [](const HxSimpleIntPoint *p, const HxsStagedShell &q) { return p < q.first; });
    if (r != staged->shellsBegin && seg < r[-1].closing) return r - 1;
  }
  return nullptr;
}

// The flag of a point of A or of B.
uint8_t &flagOf(HxsOverlayState &s, const HxSimpleIntPoint *p) {
  const HxShape *a = s.stagedA.shape;
  if (s.mode == Mode::OneShape || (p >= a->points && p < a->points + std::max(0, a->numPoints)))
    return s.flagsA[p - a->points];
  return s.flagsB[p - s.stagedB.shape->points];
}

// Whether two points lie in one shape's array.
bool sameShape(const HxsOverlayState &s, const HxSimpleIntPoint *p, const HxSimpleIntPoint *q) {
  if (s.mode == Mode::OneShape) return true;
  const HxShape *a = s.stagedA.shape;
  const auto inA = [a](const HxSimpleIntPoint *u) { return u >= a->points && u < a->points + std::max(0, a->numPoints); };
  return inA(p) == inA(q);
}

// The segments that can pass through the hot pixel of a crossing on a
// segment t lie within a unit or so of t, where noding met them as near
// pairs, or follow t in its ring; those that pass through the pixel of one
// of t's ends lie within a unit of t. Each is split at every such pixel it
// passes through that does not split it yet; an end of t that splits it
// becomes a node of t's boundary.
int splitThroughHotPixels(HxsOverlayState &s) {
  const uint64_t records = static_cast<uint64_t>(s.recordsEnd - s.records);
  // Without a record nothing moved off its segment: the vertices' pixels
  // split nothing a crossing could reach.
  if (records == 0) return HX_OK;
  // A copy: the records grow, and may move, while the pass adds to them.
  auto *hot = static_cast<Hot *>(s.allocate(records * sizeof(Hot)));
  if (hot == nullptr) return HX_E_NO_MEMORY;
  uint64_t n = 0;
  for (const HxsOverlayIntersection *r = s.records; r != s.recordsEnd; ++r) {
    const HxSimpleIntPoint p{r->x, r->y};
    if (!samePlace(r->segment[0], p) && !samePlace(r->segment[1], p)) hot[n++] = Hot{r->segment, r->x, r->y};
  }
  std::sort(hot, hot + n, bySegment);
  Hot *const end = hot + n;
  // Each segment's records, ordered along it: by x, or by y where it is
  // steep, as records lie within a unit of their segment. Where each
  // segment's run starts in hot, plus one (0: none), and where it ends,
  // by the index of its first point in A, then B: every near pair looks
  // up both of its segments, and most have no record. The block bounds
  // hot below 2^32 records.
  const HxShape *shapeA = s.stagedA.shape;
  const uint64_t na = static_cast<uint64_t>(std::max(0, shapeA->numPoints));
  const HxShape *shapeB = s.mode != Mode::OneShape ? s.stagedB.shape : nullptr;
  const uint64_t nb = shapeB != nullptr ? static_cast<uint64_t>(std::max(0, shapeB->numPoints)) : 0;
  auto *starts = static_cast<uint32_t *>(s.allocate(2 * (na + nb) * sizeof(uint32_t)));
  if (starts == nullptr) {
    s.release(hot);
    return HX_E_NO_MEMORY;
  }
  uint32_t *const stops = starts + (na + nb);
  std::memset(starts, 0, (na + nb) * sizeof(uint32_t));
  const auto indexOf = [&](const HxSimpleIntPoint *seg) -> uint64_t {
    return seg >= shapeA->points && seg < shapeA->points + na ? static_cast<uint64_t>(seg - shapeA->points)
                                                              : na + static_cast<uint64_t>(seg - shapeB->points);
  };
  for (Hot *run = hot, *runEnd; run != end; run = runEnd) {
    runEnd = run + 1;
    while (runEnd != end && runEnd->segment == run->segment) ++runEnd;
    if (steep(run->segment))
      std::sort(run, runEnd, [](const Hot &a, const Hot &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const uint64_t at = indexOf(run->segment);
    starts[at] = static_cast<uint32_t>(run - hot + 1);
    stops[at] = static_cast<uint32_t>(runEnd - hot);
  }
  const auto on = [&](const HxSimpleIntPoint *seg) {
    const uint64_t at = indexOf(seg);
    if (starts[at] == 0) return std::pair<const Hot *, const Hot *>{end, end};
    return std::pair<const Hot *, const Hot *>{hot + (starts[at] - 1), hot + stops[at]};
  };
  // Splits seg (of ring) at p where it passes through p's pixel and is
  // not split there yet; whether it was. Most pixels tried lie off the
  // segment's box: that test (splitAt) is inlined into the loops, the
  // rest (splitPassing) is not.
  const auto splitPassing = [&](HxSimpleIntPoint *seg, HxsStagedShell *ring, const HxSimpleIntPoint &p,
                                bool &split) __attribute__((noinline)) -> int {
    if (samePlace(seg[0], p) || samePlace(seg[1], p)) return 0;
    // Most records tried against seg are its own crossings with t: its
    // records come before the exact pixel test.
    const auto [own, ownEnd] = on(seg);
    if (own != ownEnd) {
      const bool byY = steep(seg);
      const int64_t key = byY ? p.y : p.x;
      const Hot *r = std::lower_bound(own, ownEnd, key, [byY](const Hot &h, int64_t k) { return (byY ? h.y : h.x) < k; });
      for (; r != ownEnd && (byY ? r->y : r->x) == key; ++r)
        if (r->x == p.x && r->y == p.y) return 0;
    }
    if (!throughPixel(seg[0], seg[1], p)) return 0;
    if (!appendRecord(s, seg, p)) return HX_E_NO_MEMORY;
    markTouched(false, ring, ring);
    split = true;
    return 0;
  };
  const auto splitAt = [&](HxSimpleIntPoint *seg, HxsStagedShell *ring, const HxSimpleIntPoint &p,
                           bool &split) __attribute__((always_inline)) -> int {
    split = false;
    const int64_t xlo = std::min(seg[0].x, seg[1].x) - 1, xhi = std::max(seg[0].x, seg[1].x) + 1;
    const int64_t ylo = std::min(seg[0].y, seg[1].y) - 1, yhi = std::max(seg[0].y, seg[1].y) + 1;
    if (p.x < xlo || p.x > xhi || p.y < ylo || p.y > yhi) return 0;
    return splitPassing(seg, ring, p, split);
  };
  // seg (of ring) split at the hot pixels of the records on t: those of
  // t's run whose place along t lies within seg's reach (see reachAlong).
  const auto through = [&](HxSimpleIntPoint *seg, HxsStagedShell *ring, const HxSimpleIntPoint *t) -> int {
    auto [first, stop] = on(t);
    if (stop - first > kLongRun) {
      const bool byY = steep(t);
      const auto keyOf = [byY](const Hot &h) { return byY ? h.y : h.x; };
      const auto [lo, hi] = reachAlong(seg, t, byY);
      first = std::lower_bound(first, stop, lo, [&](const Hot &h, int64_t k) { return keyOf(h) < k; });
      stop = std::upper_bound(first, stop, hi, [&](int64_t k, const Hot &h) { return k < keyOf(h); });
    }
    bool split;
    for (const Hot *h = first; h != stop; ++h) {
      ++s.workUnits;
      if (int rc = splitAt(seg, ring, HxSimpleIntPoint{h->x, h->y}, split)) return rc;
    }
    return 0;
  };
  // seg (of ring) split at the pixels of t's ends (t of tRing) that ends
  // marks (bit 0 the first, 1 the second), which become nodes.
  const auto throughEnds = [&](HxSimpleIntPoint *seg, HxsStagedShell *ring, HxSimpleIntPoint *t,
                               HxsStagedShell *tRing, unsigned ends) -> int {
    for (unsigned m = ends & 3; m != 0; m &= m - 1) {
      HxSimpleIntPoint *v = t + __builtin_ctz(m);
      ++s.workUnits;
      bool split;
      if (int rc = splitAt(seg, ring, *v, split)) return rc;
      if (!split) continue;
      flagOf(s, v) |= kNode;
      markTouched(sameShape(s, seg, v), ring, tRing);
    }
    return 0;
  };
  int rc = HX_OK;
  for (const HxsOverlayNearPair *q = s.nearPairs; rc == HX_OK && q != s.nearEnd; ++q) {
    rc = through(q->segment, q->ring, q->other);
    if (rc == HX_OK) rc = through(q->other, q->otherRing, q->segment);
    if (rc == HX_OK) rc = throughEnds(q->segment, q->ring, q->other, q->otherRing, q->ends);
    if (rc == HX_OK) rc = throughEnds(q->other, q->otherRing, q->segment, q->ring, q->ends >> 2);
  }
  // The segments next to t in its ring, which the pairs of one shape leave out.
  for (const Hot *h = hot; rc == HX_OK && h != end; ++h) {
    if (h != hot && h[-1].segment == h->segment) continue;
    HxSimpleIntPoint *t = const_cast<HxSimpleIntPoint *>(h->segment);
    HxsStagedShell *ring = ringOf(s, t);
    if (ring == nullptr) continue;
    HxSimpleIntPoint *before = t == ring->first ? ring->closing - 1 : t - 1;
    HxSimpleIntPoint *after = t + 1 == ring->closing ? ring->first : t + 1;
    rc = through(before, ring, t);
    if (rc == HX_OK && after != before) rc = through(after, ring, t);
  }
  s.release(starts);
  s.release(hot);
  return rc;
}

}  // namespace snap

// Labels each ring with its own shape and decides whether edge work is
// needed; a ring that only its own shape touches may still lie inside the
// other shape.
void labelRings(HxsOverlayState &s) {
  const bool two = s.mode != Mode::OneShape;
  for (int which = 0; which < (two ? 2 : 1); ++which) {
    HxsStagedShape &own = which == 0 ? s.stagedA : s.stagedB;
    const HxsStagedShape &other = which == 0 ? s.stagedB : s.stagedA;
    const uint8_t bit = which == 0 || !two ? kInA : kInB;
    for (HxsStagedShell *r = own.shellsBegin; r != own.shellsEnd; ++r) {
      setRingLabel(*r, bit);
      if (!(r->flags & kRingTouched)) continue;
      const bool dropped = s.mode == Mode::Union && (r->flags & kRingInsideOther) && (r->flags & kRingSelfOnly);
      if (!dropped) s.found = 1;
      if (s.mode == Mode::Overlay && (r->flags & kRingSelfOnly) && HxsPointInArea(r->first, &other))
        setRingLabel(*r, static_cast<uint8_t>(bit | (kInBoth ^ bit)));
    }
  }
}

}  // namespace

void *HxsOverlayState::allocate(uint64_t bytes) const {
  if (bytes > HXS_ALLOC_MAX_BYTES) return nullptr;
  const HxsAllocator *a = hxs::verify::orDefault(allocator);
  return a->allocate(a->context, static_cast<size_t>(bytes));
}

void HxsOverlayState::release(void *block) const {
  if (block == nullptr) return;
  const HxsAllocator *a = hxs::verify::orDefault(allocator);
  a->release(a->context, block);
}

void HxsOverlayState::releaseNoding() {
  release(work);
  work = nullptr;
  release(nearPairs);
  nearPairs = nearEnd = nearCap = nullptr;
  flagsA = flagsB = nullptr;
  records = recordsEnd = recordsCap = nullptr;
}

void HxsOverlayState::releaseStaged() {
  release(stagedA.workBlock);
  release(stagedB.workBlock);
  stagedA.workBlock = stagedB.workBlock = nullptr;
}

void HxsOverlayState::releaseEdges() {
  release(edgeBlock);
  edgeBlock = nullptr;
  edges = edgesEnd = edgesCap = nullptr;
  split = splitEnd = splitCap = nullptr;
  twinsKnown = false;
  releaseOrdering();
}

void HxsOverlayState::releaseOrdering() {
  releaseNoding();
  release(keyBlock);
  keyBlock = nullptr;
  sortKeys = nullptr;
  edgeSlots = nullptr;
}

HxsOverlayState::~HxsOverlayState() {
  releaseOrdering();
  releaseStaged();
  releaseEdges();
  release(ringBlock);
}

int ov_stage_and_compare(HxsOverlayState &s) {
  s.found = 0;
  const bool two = s.mode != Mode::OneShape;
  if (int rc = HxsStageShapeWith(&s.stagedA, nullptr, s.allocator)) return rc;
  if (two) {
    if (int rc = HxsStageShapeWith(&s.stagedB, nullptr, s.allocator)) {
      s.releaseStaged();
      return rc;
    }
  }
  const uint64_t na = static_cast<uint64_t>(std::max(0, s.stagedA.shape->numPoints));
  const uint64_t nb = two ? static_cast<uint64_t>(std::max(0, s.stagedB.shape->numPoints)) : 0;
  const uint64_t cap = std::max<uint64_t>(1, std::min((na + nb) / kPointsPerRecord, kInitialRecordsCap));
  const uint64_t offset = (na + nb + kRecordsAlign - 1) / kRecordsAlign * kRecordsAlign;
  const uint64_t bytes = offset + cap * sizeof(HxsOverlayIntersection);
  void *block = s.allocate(bytes);
  if (block == nullptr) {
    s.releaseStaged();
    return HX_E_NO_MEMORY;
  }
  s.work = block;
  s.recordsOffset = static_cast<size_t>(offset);
  s.flagsA = static_cast<uint8_t *>(block);
  s.flagsB = s.flagsA + na;
  s.records = s.recordsEnd = reinterpret_cast<HxsOverlayIntersection *>(s.flagsA + offset);
  s.recordsCap = s.records + cap;

  // The cross pass runs first, so that a ring first touched in a self pass
  // is known not to meet the other shape.
  int rc = two ? HxsCompareShapes(&s.stagedA, &s.stagedB, ov_linetest, 0, &s) : 0;
  if (rc == 0) rc = hxs::kernel::compareWithItself(&s.stagedA, ov_selflinetest, 0, &s, true);
  if (rc == 0 && two) rc = hxs::kernel::compareWithItself(&s.stagedB, ov_selflinetest, 0, &s, true);
  if (rc == 0) {
    const uint64_t before = s.workUnits;
    rc = snap::splitThroughHotPixels(s);
    s.hotPixelUnits += s.workUnits - before;
  }
  if (rc != 0) {
    s.releaseNoding();
    s.releaseStaged();
    return rc;
  }
  if (s.mode == Mode::Union) ov_flag_null_shells(s);
  labelRings(s);
  return HX_OK;
}

void ov_flag_null_shells(HxsOverlayState &s) {
  for (int which = 0; which < 2; ++which) {
    HxsStagedShape &own = which == 0 ? s.stagedA : s.stagedB;
    const HxsStagedShape &other = which == 0 ? s.stagedB : s.stagedA;
    for (HxsStagedShell *r = own.shellsBegin; r != own.shellsEnd; ++r) {
      // Rings the other shape crosses are never inside it.
      if ((r->flags & kRingTouched) && !(r->flags & kRingSelfOnly)) continue;
      if (HxsPointInArea(r->first, &other)) r->flags |= kRingInsideOther;
    }
  }
}

}  // namespace hxs::overlay
