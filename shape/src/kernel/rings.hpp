// Parts of a shape's point array, the search for the point that closes a
// ring and the monotone paths of a run of points, shared by staging, the
// measures and verification.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "boxes.hpp"
#include "hx_status.h"
#include "wide.hpp"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"

namespace hxs::kernel {

inline HxIntEnvelope emptyEnvelope() {
  return {HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MAX, HXS_EMPTY_ENVELOPE_MAX};
}

inline bool isArea(const HxShape *shape) { return (shape->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA; }

// The first separator among the points [from, n), or n when there is none.
// Eight points a step, one branch for them: a separator's x of -1 is
// negative, as a system-unit coordinate is not, so the sign of the OR of
// their x tells whether the eight need a closer look.
inline int nextSeparator(const HxSimpleIntPoint *pts, int from, int n) {
  for (int at = from;;) {
    for (; at + 8 <= n; at += 8) {
      const HxSimpleIntPoint *p = pts + at;
      if (((p[0].x | p[1].x | p[2].x | p[3].x) | (p[4].x | p[5].x | p[6].x | p[7].x)) < 0) break;
    }
    for (const int stop = std::min(at + 8, n); at < stop; ++at)
      if (isSeparator(pts[at])) return at;
    if (at == n) return n;
  }
}

// The first index in [from, to] whose point lies at p's place, or -1; four
// points a test in AVX2 registers.
__attribute__((target("avx2"))) inline int firstAtPlaceWide(const HxSimpleIntPoint *pts, int from, int to,
                                                             const HxSimpleIntPoint &p) {
  const __m256i at = _mm256_set_epi64x(p.y, p.x, p.y, p.x);
  int j = from;
  for (; j + 3 <= to; j += 4) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + j));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + j + 2));
    // Bit pairs per point: x and y equal.
    const unsigned m = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(a, at)))) |
                       static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(b, at)))) << 4;
    const unsigned both = m & (m >> 1) & 0x55u;
    if (both != 0) return j + __builtin_ctz(both) / 2;
  }
  for (; j <= to; ++j)
    if (samePlace(pts[j], p)) return j;
  return -1;
}

// The last index in [from, to] whose point lies at p's place, or -1.
__attribute__((target("avx2"))) inline int lastAtPlaceWide(const HxSimpleIntPoint *pts, int from, int to,
                                                            const HxSimpleIntPoint &p) {
  const __m256i at = _mm256_set_epi64x(p.y, p.x, p.y, p.x);
  int j = to;
  for (; j - 3 >= from; j -= 4) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + j - 3));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + j - 1));
    const unsigned m = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(a, at)))) |
                       static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(b, at)))) << 4;
    const unsigned both = m & (m >> 1) & 0x55u;  // bit 2i: point j - 3 + i
    if (both != 0) return j - 3 + (31 - __builtin_clz(both)) / 2;
  }
  for (; j >= from; --j)
    if (samePlace(pts[j], p)) return j;
  return -1;
}

// The first (last) index in [from, to] whose point lies at p's place, or -1.
inline int firstAtPlace(const HxSimpleIntPoint *pts, int from, int to, const HxSimpleIntPoint &p) {
  if (hasAvx2()) return firstAtPlaceWide(pts, from, to, p);
  for (int j = from; j <= to; ++j)
    if (samePlace(pts[j], p)) return j;
  return -1;
}
inline int lastAtPlace(const HxSimpleIntPoint *pts, int from, int to, const HxSimpleIntPoint &p) {
  if (hasAvx2()) return lastAtPlaceWide(pts, from, to, p);
  for (int j = to; j >= from; --j)
    if (samePlace(pts[j], p)) return j;
  return -1;
}

// Calls f(first, last, part) for each part [first, last] of a line or area
// (a part ends before a separator or at the last point), numbering the
// visited parts from 0. Empty parts and a final part of one point are not
// visited. Stops at and returns the first nonzero result of f.
template <class F>
int forEachPart(const HxShape *shape, F &&f) {
  const HxSimpleIntPoint *pts = shape->points;
  const int n = pts != nullptr ? shape->numPoints : 0;
  int part = 0;
  for (int start = 0; start < n;) {
    const int end = nextSeparator(pts, start, n);
    const bool finalSingle = end == n && end - start == 1;
    if (end > start && !finalSingle) {
      if (int rc = f(start, end - 1, part)) return rc;
      ++part;
    }
    start = end + 1;
  }
  return 0;
}

// How the closing point of a ring starting at p is found within its part.
enum class Closure {
  Staging,  // forward under flag 0x80, else backward; above 1000 points a bounded backward reading
  Backward  // the last point of the part at p's place
};

// The last index of each place among the points of a part, in a table of
// open addressing: the backward search's answer for every ring at once.
class LastAtPlace {
 public:
  LastAtPlace() = default;
  ~LastAtPlace() { HxsFree(slots_); }
  LastAtPlace(const LastAtPlace &) = delete;
  LastAtPlace &operator=(const LastAtPlace &) = delete;

  bool built() const { return slots_ != nullptr; }

  // Indexes the points [first, last]; false when the table cannot be had.
  bool build(const HxSimpleIntPoint *pts, int first, int last) {
    // At least twice as many slots as points keeps the probes short.
    const uint64_t n = static_cast<uint64_t>(last - first + 1);
    int bits = 1;
    while ((uint64_t{1} << bits) < 2 * n) ++bits;
    slots_ = static_cast<int32_t *>(HxsMalloc((size_t{1} << bits) * sizeof(int32_t)));
    if (slots_ == nullptr) return false;
    shift_ = 64 - bits;
    mask_ = (uint64_t{1} << bits) - 1;
    std::fill_n(slots_, size_t{1} << bits, kEmpty);
    // In storage order, so each place keeps its last index.
    for (int i = first; i <= last; ++i) *slotOf(pts, pts[i]) = i;
    return true;
  }

  // The last index of the indexed points at p's place, -1 when none is.
  int lastAt(const HxSimpleIntPoint *pts, const HxSimpleIntPoint &p) const { return *slotOf(pts, p); }

 private:
  static constexpr int32_t kEmpty = -1;

  int32_t *slotOf(const HxSimpleIntPoint *pts, const HxSimpleIntPoint &p) const {
    uint64_t h = static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(p.y) * 0xC2B2AE3D27D4EB4Fu;
    h ^= h >> 29;
    for (uint64_t k = (h * 0xBF58476D1CE4E5B9u) >> shift_;; k = (k + 1) & mask_)
      if (slots_[k] == kEmpty || samePlace(pts[slots_[k]], p)) return slots_ + k;
  }

  int32_t *slots_ = nullptr;
  int shift_ = 0;
  uint64_t mask_ = 0;
};

// Finds the closing points of the rings of one part [first, last].
class RingCloser {
 public:
  RingCloser(HxShape *shape, int first, int last, Closure mode)
      : shape_(shape),
        first_(first),
        last_(last),
        forward_(mode == Closure::Staging && (shape->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS)),
        large_(mode == Closure::Staging && last - first + 1 > HXS_SORTED_WALK_THRESHOLD),
        budget_(kScanRounds * (int64_t{last} - first + 1)) {}

  // A part above 1000 points, whose backward searches are bounded.
  bool large() const { return large_; }

  // The closing index of the ring at p, or -1 when the part holds none
  // after p.
  int close(int p) {
    // Searching forward, each search reads its own ring only, so the
    // searches of a part read it once.
    if (!large_ || forward_ || linearOnly_) return scan(p, last_ - p);
    // Searching backward, each search reads every point after its ring.
    // That stays linear while the points read add up to no more than a
    // few times the part (few rings, or few points after them); past
    // that, one table of each place's last index answers the remaining
    // rings.
    const HxSimpleIntPoint *pts = shape_->points;
    if (!index_.built()) {
      const int span = last_ - p;
      const int c = scan(p, static_cast<int>(std::min<int64_t>(span, budget_)));
      if (c >= 0) {
        budget_ -= last_ - c + 1;
        return c;
      }
      if (budget_ >= span) return -1;
      if (!index_.build(pts, first_, last_)) {
        linearOnly_ = true;
        return scan(p, span);
      }
    }
    const int c = index_.lastAt(pts, pts[p]);
    return c > p ? c : -1;
  }

 private:
  // The rule's search over at most `limit` points: the first later repeat
  // going forward, else the last repeat of the part going backward.
  int scan(int p, int limit) const {
    const HxSimpleIntPoint *pts = shape_->points;
    if (forward_) return firstAtPlace(pts, p + 1, p + std::min(limit, last_ - p), pts[p]);
    return lastAtPlace(pts, last_ - std::min(limit, last_ - p) + 1, last_, pts[p]);
  }

  HxShape *shape_;
  int first_, last_;
  bool forward_, large_;
  // The linear searches of a large part may read this many times its
  // points: a point read costs far less than one put into the table.
  static constexpr int64_t kScanRounds = 8;
  int64_t budget_;          // points the linear searches of a large part may still read
  bool linearOnly_ = false;  // the table could not be had
  LastAtPlace index_;
};

// The rings one search found, in order, with their parts and areas, kept
// for a second pass over the same points (staging counts first, then
// parses): up to kRings of them, complete when none was left out.
struct RingMemo {
  static constexpr int kRings = 256;
  int32_t first[kRings], closing[kRings], part[kRings];
  double area[kRings];
  bool opensPart[kRings];  // the ring starts its part: the outer ring
  int n = 0;
  bool complete = true;

  void clear() {
    n = 0;
    complete = true;
  }

  void put(int p, int c, int inPart, bool opens, double ringArea) {
    if (n == kRings) {
      complete = false;
      return;
    }
    first[n] = p;
    closing[n] = c;
    part[n] = inPart;
    area[n] = ringArea;
    opensPart[n] = opens;
    ++n;
  }
};

// Calls f(p, c, large) for each ring [p, c] of the part [first, last] found
// by the given search; large for a part above 1000 points under staging's
// search.
// Returns the first nonzero result of f, or `broken` when a ring does not
// close inside the part.
template <class F>
int forEachRing(HxShape *shape, int first, int last, Closure mode, int broken, F &&f) {
  RingCloser closer(shape, first, last, mode);
  for (int p = first; p <= last;) {
    const int c = closer.close(p);
    if (c < 0) return broken;
    if (int rc = f(p, c, closer.large())) return rc;
    p = c + 1;
  }
  return 0;
}

// Entries past the capacity given to flatPathEnds that it may write.
constexpr int kFlatSlack = 8;

// The range about a run's first point within which flatPathEnds' area
// terms are exact.
constexpr uint64_t kFlatNear = uint64_t{1} << 22;

// What flatPathEnds takes over a run's points besides the paths: the OR of
// their x (negative exactly when a path end's is, as the x of each point
// lies between those of its path's ends); with the sums, the terms
// (x_b - x_a)(y_a + y_b - 2 y_0) of the segments modulo 2^64 and the OR of
// the coordinates biased by 2^22 minus the first point's. Around a closed
// ring the terms sum to the trapezoid terms (x_b - x_a)(y_a + y_b), as the
// x steps sum to zero; each is exact in 32-bit factors when every point
// lies within 2^22 of the first one, which the biased OR tells.
struct PathSums {
  int64_t xs = 0;
  uint64_t sum = 0, spread = 0;
};

// The monotone paths of the run [first, last] of points without Z: a path
// ends where the class of the segments changes and, under StillAlone,
// after each segment that does not move in plan (else such segments make
// one path). The k-th path's last point and class go to last[k] and
// cls[k] from k = n on; past cap they all go to entry cap, which with
// kFlatSlack entries after it the arrays must hold. Returns n plus the
// paths. Eight segments a step without a branch per path end (which
// mispredicts once a path): their classes by the signs of their steps
// through one table, the ends packed by bit selection. Needs AVX2, BMI2
// and POPCNT (hasAvx2Bmi2).
template <bool StillAlone, bool Summed>
__attribute__((target("avx2,bmi2,popcnt"))) int flatPathEnds(const HxSimpleIntPoint *pts, int64_t first, int64_t last,
                                                             int32_t *lastOf, int8_t *clsOf, int n, int cap,
                                                             PathSums &out) {
  using u64 = uint64_t;
  constexpr int kStill = HXS_CLASS_STILL;
  out = PathSums{};
  if (first == last) {
    out.xs = pts[first].x;
    return n;
  }
  // By the nibble (dx > 0, dy > 0, dx < 0, dy < 0) of a segment; nibbles
  // that no step has take any class.
  const __m128i classes = _mm_setr_epi8(kStill, HXS_CLASS_EAST, HXS_CLASS_NORTH, HXS_CLASS_EAST, HXS_CLASS_WEST, 0,
                                        HXS_CLASS_NORTH, 0, HXS_CLASS_SOUTH, HXS_CLASS_SOUTH, 0, 0, HXS_CLASS_WEST, 0, 0, 0);
  const auto classOf = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    if (dx > 0) return dy >= 0 ? int{HXS_CLASS_EAST} : int{HXS_CLASS_SOUTH};
    if (dx < 0) return dy > 0 ? int{HXS_CLASS_NORTH} : int{HXS_CLASS_WEST};
    return dy > 0 ? int{HXS_CLASS_NORTH} : dy < 0 ? int{HXS_CLASS_SOUTH} : kStill;
  };
  const auto put = [&](int64_t at, int c) {
    const int s = std::min(n, cap);
    lastOf[s] = static_cast<int32_t>(at);
    clsOf[s] = static_cast<int8_t>(c);
    ++n;
  };
  constexpr u64 kNear = kFlatNear;
  const HxSimpleIntPoint &o = pts[first];
  const u64 bx = kNear - static_cast<u64>(o.x), by = kNear - static_cast<u64>(o.y);
  const u64 twoY0 = 2 * static_cast<u64>(o.y);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bias = _mm256_set_epi64x(static_cast<int64_t>(by), static_cast<int64_t>(bx), static_cast<int64_t>(by),
                                         static_cast<int64_t>(bx));
  const __m256i shiftY = _mm256_set1_epi64x(static_cast<int64_t>(twoY0));
  const __m128i stillBytes = _mm_set1_epi8(kStill);
  __m256i sums = zero, spreads = zero, xs = zero;
  int prev = classOf(pts[first], pts[first + 1]);
  uint32_t keep = 0xFE;  // no path ends at the run's first point
  int64_t k = first;
  // (No lambda in the loop: it would not take the function's target.)
  for (; k + 8 <= last; k += 8) {
    u64 g = 0, l = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 8; j += 2) {
      // Points k + j to k + j + 2: the steps of segments k + j and k + j + 1.
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + k + j));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + k + j + 1));
      const __m256i d = _mm256_sub_epi64(b, a);
      g |= static_cast<u64>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(d, zero)))) << (2 * j);
      l |= static_cast<u64>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(zero, d)))) << (2 * j);
      xs = _mm256_or_si256(xs, a);
      if constexpr (Summed) {
        spreads = _mm256_or_si256(spreads, _mm256_add_epi64(a, bias));
        // y_a + y_b - 2 y_0 into the low half of each x lane, zero in the y lanes.
        const __m256i ys = _mm256_srli_si256(_mm256_sub_epi64(_mm256_add_epi64(a, b), shiftY), 8);
        sums = _mm256_add_epi64(sums, _mm256_mul_epi32(d, ys));
      }
    }
    const u64 nibbles = _pdep_u64(g, 0x0303030303030303u) | _pdep_u64(l, 0x0C0C0C0C0C0C0C0Cu);
    const u64 cls = static_cast<u64>(
        _mm_cvtsi128_si64(_mm_shuffle_epi8(classes, _mm_cvtsi64_si128(static_cast<int64_t>(nibbles)))));
    const u64 before = cls << 8 | static_cast<u64>(prev);  // the class of the segment before each
    const __m128i c = _mm_cvtsi64_si128(static_cast<int64_t>(cls)), p = _mm_cvtsi64_si128(static_cast<int64_t>(before));
    uint32_t ends = ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, p)));
    if constexpr (StillAlone) ends |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, stillBytes)));
    ends &= keep & 0xFF;  // bit i: a path ends at point k + i
    keep = 0xFF;
    const u64 picked = _pdep_u64(ends, 0x0101010101010101u) * 0xFF;
    const u64 where = _pext_u64(0x0706050403020100u, picked), endClasses = _pext_u64(before, picked);
    const int s = std::min(n, cap);
    const __m256i index = _mm256_add_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(where))),
                                           _mm256_set1_epi32(static_cast<int32_t>(k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i_u *>(lastOf + s), index);
    std::memcpy(clsOf + s, &endClasses, 8);
    n += _mm_popcnt_u32(ends);
    prev = static_cast<int>(cls >> 56);
  }
  alignas(32) u64 lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), xs);
  int64_t x = static_cast<int64_t>(lanes[0] | lanes[2]);
  u64 sum = 0, spread = 0;
  if constexpr (Summed) {
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), sums);
    sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), spreads);
    spread = lanes[0] | lanes[1] | lanes[2] | lanes[3];
  }
  for (; k < last; ++k) {
    const HxSimpleIntPoint &a = pts[k], &b = pts[k + 1];
    const int c = classOf(a, b);
    if (k != first && (c != prev || (StillAlone && prev == kStill))) put(k, prev);
    prev = c;
    x |= a.x;
    if constexpr (Summed) {
      spread |= (static_cast<u64>(a.x) + bx) | (static_cast<u64>(a.y) + by);
      sum += (static_cast<u64>(b.x) - static_cast<u64>(a.x)) * (static_cast<u64>(a.y) + static_cast<u64>(b.y) - twoY0);
    }
  }
  put(last, prev);
  const HxSimpleIntPoint &e = pts[last];
  out.xs = x | e.x;
  if constexpr (Summed) {
    out.sum = sum;
    out.spread = spread | (static_cast<u64>(e.x) + bx) | (static_cast<u64>(e.y) + by);
  }
  return n;
}

}  // namespace hxs::kernel
