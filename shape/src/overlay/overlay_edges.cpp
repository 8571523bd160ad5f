// The edge graph of an overlay: the intersection records are sorted along
// their segments, every touched ring is cut into edges that run from node
// to node, each edge is stored as a pair of half-edges with the labels of
// its two sides, and the untouched rings are copied whole into the ring
// list.
#include <algorithm>
#include <cstring>

#include "overlay_state.hpp"

namespace hxs::overlay {

namespace {

// Along one segment: by storage address, then by distance from its start.
bool ov_ipsort(const HxsOverlayIntersection &a, const HxsOverlayIntersection &b) {
  if (a.segment != b.segment) return reinterpret_cast<uintptr_t>(a.segment) < reinterpret_cast<uintptr_t>(b.segment);
  const HxSimpleIntPoint &s = *a.segment;
  const auto dist = [&](const HxsOverlayIntersection &r) {
    const double dx = static_cast<double>(r.x - s.x), dy = static_cast<double>(r.y - s.y);
    return dx * dx + dy * dy;
  };
  const double da = dist(a), db = dist(b);
  if (da != db) return da < db;
  return pointOrder({a.x, a.y}, {b.x, b.y}) < 0;
}

bool sameRecord(const HxsOverlayIntersection &a, const HxsOverlayIntersection &b) {
  return a.segment == b.segment && a.x == b.x && a.y == b.y;
}

const HxsOverlayIntersection *firstRecordAt(const HxsOverlayState &s, const HxSimpleIntPoint *p) {
  return std::partition_point(s.records, s.recordsEnd, [p](const HxsOverlayIntersection &r) {
    return reinterpret_cast<uintptr_t>(r.segment) < reinterpret_cast<uintptr_t>(p);
  });
}

struct RingOf {
  HxsStagedShell *ring;
  const uint8_t *flags;
  const HxSimpleIntPoint *base;
  uint8_t flag(const HxSimpleIntPoint *p) const { return flags[p - base]; }
};

template <class F>
void forEachRing(HxsOverlayState &s, F &&f) {
  const bool two = s.mode != Mode::OneShape;
  for (HxsStagedShell *r = s.stagedA.shellsBegin; r != s.stagedA.shellsEnd; ++r)
    f(RingOf{r, s.flagsA, s.stagedA.shape->points});
  if (two)
    for (HxsStagedShell *r = s.stagedB.shellsBegin; r != s.stagedB.shellsEnd; ++r)
      f(RingOf{r, s.flagsB, s.stagedB.shape->points});
}

// What becomes of a ring: cut into edges, copied whole, or dropped.
enum class Fate { Cut, Copy, Drop };

Fate fateOf(const HxsOverlayState &s, const HxsStagedShell &r) {
  const bool inside = s.mode == Mode::Union && (r.flags & kRingInsideOther);
  if (!(r.flags & kRingTouched)) return inside ? Fate::Drop : Fate::Copy;
  return inside && (r.flags & kRingSelfOnly) ? Fate::Drop : Fate::Cut;
}

// Upper bounds of what cutting and copying write, from the flags and
// records: every run of a ring ends at the closing point, at a flagged
// vertex or after one, or at one of the ring's split segments.
struct Bounds {
  uint64_t pairs = 0, splitPoints = 0, segments = 0, copiedRings = 0, copiedPoints = 0;
};

constexpr uint64_t kLowBits = 0x0101010101010101u;

// The lowest bit of each byte of w set where that byte is nonzero.
uint64_t nonzeroBytes(uint64_t w) {
  w |= w >> 4;
  w |= w >> 2;
  w |= w >> 1;
  return w & kLowBits;
}

// The vertices of first..closing, the ends aside, that carry a flag or
// follow one that does: eight flags at a time, each word of flags ORed
// with the word one flag back, a byte of the result nonzero where a run
// may end.
uint64_t flaggedEnds(const RingOf &ro) {
  const uint8_t *f = ro.flags + (ro.ring->first - ro.base);
  const int64_t n = ro.ring->closing - ro.ring->first;  // vertices 1 .. n - 1
  uint64_t count = 0;
  int64_t v = 1;
  for (; v + 8 <= n; v += 8) {
    uint64_t here, before;
    std::memcpy(&here, f + v, 8);
    std::memcpy(&before, f + v - 1, 8);
    // The sum of the eight byte bits gathers in the top byte.
    count += (nonzeroBytes(here | before) * kLowBits) >> 56;
  }
  for (; v < n; ++v)
    if (f[v] != 0 || f[v - 1] != 0) ++count;
  return count;
}

// The ring's segments that records split: its records lie together in
// the sorted records.
uint64_t splitSegmentsOf(const HxsOverlayState &s, const HxsStagedShell &ring) {
  uint64_t count = 0;
  const auto before = [](const HxSimpleIntPoint *p, const HxSimpleIntPoint *q) {
    return reinterpret_cast<uintptr_t>(p) < reinterpret_cast<uintptr_t>(q);
  };
  for (const HxsOverlayIntersection *r = firstRecordAt(s, ring.first); r != s.recordsEnd && before(r->segment, ring.closing);
       ++r)
    if (r == s.records || r[-1].segment != r->segment) ++count;
  return count;
}

Bounds boundsOf(HxsOverlayState &s) {
  Bounds b;
  uint64_t splitSegments = 0;
  for (const HxsOverlayIntersection *r = s.records; r != s.recordsEnd; ++r)
    if (r == s.records || r[-1].segment != r->segment) ++splitSegments;
  const uint64_t records = static_cast<uint64_t>(s.recordsEnd - s.records);
  b.pairs = records + splitSegments;
  b.splitPoints = records + 2 * splitSegments;
  b.segments = records;
  forEachRing(s, [&](const RingOf &ro) {
    const HxsStagedShell &r = *ro.ring;
    const uint64_t n = static_cast<uint64_t>(r.closing - r.first);
    switch (fateOf(s, r)) {
      case Fate::Copy:
        ++b.copiedRings;
        b.copiedPoints += n + 1;
        break;
      case Fate::Cut: {
        b.pairs += 2 + flaggedEnds(ro) + splitSegmentsOf(s, r);
        b.segments += n;
        break;
      }
      case Fate::Drop: break;
    }
  });
  return b;
}

// The first vertex of q..limit whose flag is not c (limit when none),
// eight flags at a time.
HxSimpleIntPoint *runEnd(const RingOf &ro, HxSimpleIntPoint *q, HxSimpleIntPoint *limit, uint8_t c) {
  const uint8_t *f = ro.flags + (q - ro.base);
  const uint64_t same = kLowBits * c;
  for (; limit - q >= 8; q += 8, f += 8) {
    uint64_t w;
    std::memcpy(&w, f, 8);
    if (const uint64_t d = nonzeroBytes(w ^ same)) return q + __builtin_ctzll(d) / 8;
  }
  for (; q != limit && *f == c; ++q, ++f) {
  }
  return q;
}

class Cutter {
 public:
  explicit Cutter(HxsOverlayState &s) : s_(s) {}

  // Cuts one touched ring; false when a bound would be passed.
  bool cut(const RingOf &ro) {
    const HxsStagedShell &ring = *ro.ring;
    label_ = ringLabel(ring);
    // A ring that only its own shape touches, lying inside the other shape,
    // has the other shape on both sides.
    const uint8_t own = s_.mode == Mode::OneShape || ro.flags == s_.flagsA ? kInA : kInB;
    outside_ = static_cast<uint8_t>(label_ & ~own);
    bits_ = static_cast<uint8_t>(kEdgeTouched | (ring.flags & kRingSelfOnly ? kEdgeSelfOnly : 0));
    const HxsOverlayIntersection *rec = firstRecordAt(s_, ring.first);
    const HxsOverlayIntersection *end = s_.recordsEnd;
    HxSimpleIntPoint *p = ring.first;
    HxSimpleIntPoint *const closing = ring.closing;
    while (p < closing) {
      if (rec != end && rec->segment == p) {
        if (!cutSplitSegment(p, rec, end)) return false;
        ++p;
        continue;
      }
      // A run of segments whose starts carry one flag, the node bit aside,
      // up to the next split segment at most.
      const uint8_t c = static_cast<uint8_t>(ro.flag(p) & ~kNode);
      HxSimpleIntPoint *limit = closing;
      if (rec != end && reinterpret_cast<uintptr_t>(rec->segment) < reinterpret_cast<uintptr_t>(closing))
        limit = rec->segment;
      HxSimpleIntPoint *q = runEnd(ro, p + 1, limit, c);
      if (samePlace(*q, *p)) {
        // The run went round the whole ring: its last segment becomes an
        // edge of its own, so that no edge starts and ends at one node.
        if (q - p < 3) {
          p = q;
          continue;
        }
        --q;
      }
      if (!emitRun(p, q, c)) return false;
      p = q;
    }
    return true;
  }

 private:
  bool emit(HxSimpleIntPoint *from, HxSimpleIntPoint *to, HxSimpleIntPoint *direction, uint8_t left,
            uint8_t right) {
    if (s_.edgesCap - s_.edgesEnd < 2) return false;
    const auto at = static_cast<int32_t>(s_.edgesEnd - s_.edges);
    *s_.edgesEnd++ = HxsOverlayEdge{from, to, direction, 0, 0, left, right, bits_, 1, at + 1};
    *s_.edgesEnd++ = HxsOverlayEdge{to, from, direction, 0, 0, right, left, bits_, -1, at};
    return true;
  }

  // A shared run is emitted once, by the ring of A: same direction, A and B
  // on the left; opposite direction, A on the left and B on the right.
  bool emitRun(HxSimpleIntPoint *p, HxSimpleIntPoint *q, uint8_t c) {
    uint8_t left = label_, right = outside_;
    if (c == kSameDirection || c == kOppositeDirection) {
      if (label_ != kInA) return true;
      left = c == kSameDirection ? kInBoth : kInA;
      right = c == kSameDirection ? 0 : kInB;
    }
    HxSimpleIntPoint *direction = pointOrder(*p, *q) < 0 ? p + 1 : q - 1;
    return emit(p, q, direction, left, right);
  }

  bool put(const HxSimpleIntPoint &p) {
    if (s_.splitEnd == s_.splitCap) return false;
    *s_.splitEnd++ = p;
    return true;
  }

  // The segment from p cut at its records, in order along it.
  bool cutSplitSegment(HxSimpleIntPoint *p, const HxsOverlayIntersection *&rec, const HxsOverlayIntersection *end) {
    HxSimpleIntPoint *start = s_.splitEnd;
    if (!put(*p)) return false;
    for (; rec != end && rec->segment == p; ++rec) {
      const HxSimpleIntPoint q{rec->x, rec->y};
      if (!samePlace(q, s_.splitEnd[-1]) && !put(q)) return false;
    }
    if (!samePlace(p[1], s_.splitEnd[-1]) && !put(p[1])) return false;
    for (HxSimpleIntPoint *u = start; u + 1 < s_.splitEnd; ++u) {
      HxSimpleIntPoint *v = u + 1;
      if (!emit(u, v, pointOrder(*u, *v) < 0 ? v : u, label_, outside_)) return false;
    }
    return true;
  }

  HxsOverlayState &s_;
  uint8_t label_ = 0, outside_ = 0, bits_ = 0;
};

// A whole ring into the ring list, its points into the ring points.
bool copyRing(HxsOverlayState &s, const HxsStagedShell &r) {
  const int64_t n = r.closing - r.first + 1;
  if (s.ringsEnd == s.ringsCap || s.ringPointsCap - s.ringPointsEnd < n) return false;
  HxsStagedShell &out = *s.ringsEnd++;
  out = HxsStagedShell{};
  std::memcpy(s.ringPointsEnd, r.first, static_cast<size_t>(n) * sizeof(HxSimpleIntPoint));
  out.first = s.ringPointsEnd;
  out.closing = s.ringPointsEnd + n - 1;
  out.area = r.area;
  out.envelope = r.envelope;
  out.part = r.part;
  out.flags = r.flags;
  s.ringPointsEnd += n;
  return true;
}

uint64_t roundUp64(uint64_t bytes) { return (bytes + 63) / 64 * 64; }

// The sort keys, then the slots, of ordering: one each per half-edge.
uint64_t keyBytes(uint64_t halfEdges) {
  const uint64_t n = std::max<uint64_t>(1, halfEdges);
  return roundUp64(n * sizeof(HxsOverlaySortKey)) + n * sizeof(int32_t);
}

// Where in the record block the edge block and the ring block may lie:
// past the records, which cutting still reads, and past the sort keys and
// slots that take their place once the rings are cut. Zero when the block
// is too small.
uint64_t spareOffset(const HxsOverlayState &s, uint64_t halfEdges, uint64_t bytes) {
  const auto *room = reinterpret_cast<const unsigned char *>(s.records);
  if (room == nullptr) return 0;
  const auto spare = static_cast<uint64_t>(reinterpret_cast<const unsigned char *>(s.recordsCap) - room);
  const auto used = static_cast<uint64_t>(reinterpret_cast<const unsigned char *>(s.recordsEnd) - room);
  const uint64_t offset = roundUp64(std::max(used, keyBytes(halfEdges)));
  return offset + bytes <= spare ? offset : 0;
}

bool allocate(HxsOverlayState &s, const Bounds &b) {
  // Half-edges, then the split points on a 64-byte boundary.
  const uint64_t halfEdges = 2 * b.pairs;
  const uint64_t splitOffset = roundUp64(halfEdges * sizeof(HxsOverlayEdge));
  const uint64_t edgeBytes = splitOffset + std::max<uint64_t>(1, b.splitPoints) * sizeof(HxSimpleIntPoint);
  // A traced ring takes at least one half-edge (a loop from a node back to
  // it, as a hole touching its shell at a vertex is); its points are those
  // of its half-edges less one each, and its closing point. The union
  // traces once, after the removal, and places its rings then (see
  // ov_union_connect_step2): here only the copied ones.
  const bool tracedHere = s.mode == Mode::Overlay;
  const uint64_t rings = (tracedHere ? halfEdges : 0) + b.copiedRings + 1;
  const uint64_t points = (tracedHere ? 2 * b.segments + halfEdges : 0) + b.copiedPoints + 1;
  const uint64_t pointsOffset = roundUp64(rings * sizeof(HxsStagedShell));
  const uint64_t ringBytes = pointsOffset + points * sizeof(HxSimpleIntPoint);
  if (edgeBytes > HXS_ALLOC_MAX_BYTES || ringBytes > HXS_ALLOC_MAX_BYTES) return false;
  unsigned char *e = nullptr, *r = nullptr;
  // The record block (which the buffer's workspace holds anyway) serves
  // where it has room, for both blocks or for the larger ring block: no
  // block of the allocator is cleared for nothing. The ring list outlives
  // the records, so the state's ring block takes the record block over.
  auto *room = reinterpret_cast<unsigned char *>(s.records);
  if (const uint64_t at = spareOffset(s, halfEdges, roundUp64(edgeBytes) + ringBytes)) {
    e = room + at;
    r = e + roundUp64(edgeBytes);
  } else if (const uint64_t at = spareOffset(s, halfEdges, ringBytes)) {
    r = room + at;
  }
  if (r != nullptr) {
    s.ringBlock = s.work;
    s.work = nullptr;
  }
  if (e == nullptr) {
    s.edgeBlock = s.allocate(edgeBytes);
    if (s.edgeBlock == nullptr) return false;
    e = static_cast<unsigned char *>(s.edgeBlock);
  }
  if (r == nullptr) {
    s.ringBlock = s.allocate(ringBytes);
    if (s.ringBlock == nullptr) {
      s.releaseEdges();
      return false;
    }
    r = static_cast<unsigned char *>(s.ringBlock);
  }
  s.edges = s.edgesEnd = reinterpret_cast<HxsOverlayEdge *>(e);
  s.edgesCap = s.edges + halfEdges;
  s.split = s.splitEnd = reinterpret_cast<HxSimpleIntPoint *>(e + splitOffset);
  s.splitCap = s.split + b.splitPoints;
  s.rings = s.ringsEnd = reinterpret_cast<HxsStagedShell *>(r);
  s.ringsCap = s.rings + rings;
  s.ringPoints = s.ringPointsEnd = reinterpret_cast<HxSimpleIntPoint *>(r + pointsOffset);
  s.ringPointsCap = s.ringPoints + points;
  return true;
}

// The sort keys and slots of ordering, one each per half-edge: in the
// record block, whose records are spent once the rings are cut, or in a
// block of their own where the records leave too little room.
bool placeSortKeys(HxsOverlayState &s) {
  const uint64_t n = std::max<uint64_t>(1, static_cast<uint64_t>(s.edgeCount()));
  const uint64_t slotsOffset = roundUp64(n * sizeof(HxsOverlaySortKey));
  const uint64_t bytes = keyBytes(n);
  auto *room = reinterpret_cast<unsigned char *>(s.records);
  const auto spare = static_cast<uint64_t>(reinterpret_cast<unsigned char *>(s.recordsCap) - room);
  if (room == nullptr || bytes > spare) {
    s.keyBlock = s.allocate(bytes);
    if (s.keyBlock == nullptr) return false;
    room = static_cast<unsigned char *>(s.keyBlock);
  }
  s.sortKeys = reinterpret_cast<HxsOverlaySortKey *>(room);
  s.edgeSlots = reinterpret_cast<int32_t *>(room + slotsOffset);
  return true;
}

}  // namespace

int ov_generate_ldex(HxsOverlayState &s) {
  if (s.recordsEnd - s.records > 1) {
    std::sort(s.records, s.recordsEnd, ov_ipsort);
    s.recordsEnd = std::unique(s.records, s.recordsEnd, sameRecord);
  }
  if (!allocate(s, boundsOf(s))) return HX_E_NO_MEMORY;
  Cutter cutter(s);
  bool ok = true;
  forEachRing(s, [&](const RingOf &ro) {
    if (!ok) return;
    switch (fateOf(s, *ro.ring)) {
      case Fate::Copy: ok = copyRing(s, *ro.ring); break;
      case Fate::Cut: ok = cutter.cut(ro); break;
      case Fate::Drop: break;
    }
  });
  s.pointsCommitted = s.ringPointsEnd;
  s.twinsKnown = ok;
  if (!ok) {
    // The bounds above hold every edge; passing one means the records
    // contradict the flags.
    s.broken = true;
    return HX_E_FALSE;
  }
  return placeSortKeys(s) ? HX_OK : HX_E_NO_MEMORY;
}

}  // namespace hxs::overlay
