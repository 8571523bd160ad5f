// Parts of a shape's point array and the search for the point that closes
// a ring, shared by staging and the measures.
#pragma once

#include <algorithm>
#include <cstdint>

#include "boxes.hpp"
#include "hx_status.h"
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
    if (forward_) {
      const int end = p + std::min(limit, last_ - p);
      for (int j = p + 1; j <= end; ++j)
        if (samePlace(pts[j], pts[p])) return j;
    } else {
      const int end = last_ - std::min(limit, last_ - p);
      for (int j = last_; j > end; --j)
        if (samePlace(pts[j], pts[p])) return j;
    }
    return -1;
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

}  // namespace hxs::kernel
