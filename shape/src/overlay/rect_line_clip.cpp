// A plain line against a rectangle in one pass. Each vertex gets an
// outcode (a bit for each side it lies beyond); a segment whose ends share
// an outside half-plane, or lie both in the interior, meets no side, and
// runs of such segments are passed in tight loops. The rest meet the sides
// by the same kernel tests, in the same order and with the same flags for
// ends on a side, runs along a side and corners passed, as the line clip's
// rectangle road, and each stretch after an event is classed in or out by
// the same rules, so crossings, their Z and M, and the pieces come out the
// same. Pieces go straight into the target as that road writes them.
#include "rect_line_clip.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "line_clip.hpp"
#include "line_support.hpp"
#include "../kernel/boxes.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"

namespace {

using Point = HxSimpleIntPoint;
using hxs::kernel::isSeparator;
using hxs::kernel::samePlace;
using hxs::overlay::envelopesMeet;
using hxs::overlay::kGeneralRoad;
using hxs::overlay::roundHalfAway;

// Two corners of each side at most, or a crossing.
constexpr int kMaxContacts = 8;
// Flags of a segment's ends and of its contacts.
constexpr uint8_t kOnBoundary = 1, kRunStarts = 2;

// A contact of a segment with a side: a crossing, or a corner it passes.
struct Contact {
  Point p;
  int64_t z, m;
  uint8_t flags;  // kOnBoundary, kRunStarts, or 0 where a run along a side ends
};

double squaredDistance(const Point &p, const Point &q) {
  const double dx = static_cast<double>(p.x - q.x), dy = static_cast<double>(p.y - q.y);
  return dx * dx + dy * dy;
}

enum Code : unsigned { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };

template <bool Z, bool M>
class BoxClip {
 public:
  BoxClip(HxShape *line, const HxIntEnvelope &box, HxShape *target)
      : line_(line), box_(box), t_(target),
        ring_{{box.xmin, box.ymin}, {box.xmax, box.ymin}, {box.xmax, box.ymax}, {box.xmin, box.ymax}, {box.xmin, box.ymin}} {}

  int run();

 private:
  unsigned code(const Point &p) const {
    return (p.x < box_.xmin ? kLeft : 0u) | (p.x > box_.xmax ? kRight : 0u) | (p.y < box_.ymin ? kBelow : 0u) |
           (p.y > box_.ymax ? kAbove : 0u);
  }
  // In the closed box but not its interior.
  bool onBoundary(const Point &p, unsigned c) const {
    return c == 0 && (p.x == box_.xmin || p.x == box_.xmax || p.y == box_.ymin || p.y == box_.ymax);
  }
  // The ray parity of the box: its left and lower sides inside, its right
  // and upper sides outside; on doubled coordinates for an exact midpoint.
  bool inHalfOpen(__int128 x, __int128 y, int scale) const {
    return x >= scale * __int128{box_.xmin} && x < scale * __int128{box_.xmax} && y >= scale * __int128{box_.ymin} &&
           y < scale * __int128{box_.ymax};
  }
  // A stretch is classed at its exact midpoint: one rounded to the grid
  // may land on a side while the stretch lies off it.
  bool midpointIn(const Point &p, const Point &q) const {
    return inHalfOpen(__int128{p.x} + q.x, __int128{p.y} + q.y, 2);
  }

  bool put(const Point &p, int64_t z, int64_t m) {
    const int32_t e = pieceEnd_;
    if (e >= t_->capacity) {
      const int64_t room = 2 * (int64_t{e} + 1);
      if (room > INT32_MAX || HxsShapeAllocate(t_, static_cast<int>(room), Z ? 1 : 0, M ? 1 : 0) != 0) return false;
    }
    t_->points[e] = p;
    if constexpr (Z) t_->z[e] = z;
    if constexpr (M) t_->m[e] = m;
    pieceEnd_ = e + 1;
    return true;
  }
  // A point onto the open piece, where a repeat of its last point (in Z
  // too) is dropped. A vertex off the boundary after one off it, with no
  // contact between, needs no such test: the line has no repeats, and
  // every contact lies on the boundary.
  bool putOnce(const Point &p, int64_t z, int64_t m) {
    const int32_t e = pieceEnd_;
    if (e > pieceFirst_ && samePlace(t_->points[e - 1], p) && (!Z || t_->z[e - 1] == z)) return true;
    return put(p, z, m);
  }
  bool inArea(const Point &p) const { return inHalfOpen(p.x, p.y, 1); }

  bool strictlyInside(const Point &q) const {
    return (q.x > box_.xmin) & (q.x < box_.xmax) & (q.y > box_.ymin) & (q.y < box_.ymax);
  }
  // From vertex k in the interior with the piece open: each vertex whose
  // segment ends in the interior too goes onto the piece; the vertex where
  // that stops, not yet put, or -1 for a repeat.
  int32_t copyInterior(int32_t k) {
    const Point *p = line_->points;
    const int32_t n = line_->numPoints, cap = t_->capacity;
    Point *out = t_->points;
    int32_t e = pieceEnd_;
    for (; k + 1 < n && e < cap; ++k, ++e) {
      const Point q = p[k + 1];
      if (!strictlyInside(q)) break;
      if (samePlace(q, p[k])) return -1;
      out[e] = p[k];
      if constexpr (Z) t_->z[e] = line_->z[k];
      if constexpr (M) t_->m[e] = line_->m[k];
    }
    pieceEnd_ = e;
    return k;
  }
  int32_t skipInterior(int32_t k) const {
    const Point *p = line_->points;
    const int32_t n = line_->numPoints;
    for (; k + 1 < n && strictlyInside(p[k + 1]); ++k)
      if (samePlace(p[k + 1], p[k])) return -1;
    return k;
  }
  // From vertex k beyond a side (outcode *c): past every segment whose
  // ends share an outside half-plane; separators and points below zero
  // stop it.
  int32_t skipOutside(int32_t k, unsigned *c) const {
    const Point *p = line_->points;
    const int32_t n = line_->numPoints;
    // Beyond one side at a time, one comparison a vertex: a segment that
    // shares another half-plane is taken by the caller's step.
    const auto skip = [&](auto beyond) {
      for (; k + 1 < n; ++k) {
        const Point &q = p[k + 1];
        if (!beyond(q) || (q.x | q.y) < 0) break;
        if (samePlace(q, p[k])) return false;
      }
      return true;
    };
    const HxIntEnvelope &b = box_;
    bool ok;
    if (*c & kLeft) ok = skip([&](const Point &q) { return q.x < b.xmin; });
    else if (*c & kRight) ok = skip([&](const Point &q) { return q.x > b.xmax; });
    else if (*c & kBelow) ok = skip([&](const Point &q) { return q.y < b.ymin; });
    else ok = skip([&](const Point &q) { return q.y > b.ymax; });
    if (!ok) return -1;
    *c = code(p[k]);
    return k;
  }
  void measure(int32_t first, int32_t end);
  void close();
  // A segment's contacts with the sides and the flags of its ends.
  struct Contacts {
    Contact at[kMaxContacts];
    int n = 0;
    uint8_t startFlags = 0, endFlags = 0;
  };
  bool event(const Point &p, int64_t z, int64_t m, bool in);
  Contacts contacts(int32_t k) const;
  bool events(int32_t k, bool first, uint8_t flag, bool nextOnBoundary, const Contacts &c);
  void finish(int parts);

  HxShape *line_;
  HxIntEnvelope box_;
  HxShape *t_;
  Point ring_[5];
  bool open_ = false;
  // The kept parts end at at_, the open piece runs from pieceFirst_ to
  // pieceEnd_; the slot at at_ takes the separator before the next part.
  int32_t at_ = 0, pieceFirst_ = 0, pieceEnd_ = 0, partsKept_ = 0;
  // What verification would find of the kept parts, taken as they are kept.
  HxIntEnvelope envelope_{};
  int64_t zMin_ = 0, zMax_ = 0, mMin_ = -1, mMax_ = -1;
  double length_ = 0;
  bool started_ = false;
};

// The part's length summed as the kernel sums a path, segment by segment
// in order; its box, Z range and the range of the measures present, from
// the first kept point's.
template <bool Z, bool M>
void BoxClip<Z, M>::measure(int32_t first, int32_t end) {
  const Point *p = t_->points;
  // Two roots at once; the sum still runs in order.
  double length = 0;
  int32_t j = first + 1;
  for (; j + 1 < end; j += 2) {
    double roots[2];
    _mm_storeu_pd(roots, _mm_sqrt_pd(_mm_set_pd(squaredDistance(p[j + 1], p[j]), squaredDistance(p[j], p[j - 1]))));
    length += roots[0];
    length += roots[1];
  }
  if (j < end) length += std::sqrt(squaredDistance(p[j], p[j - 1]));
  length_ += length;
  int32_t i = first;
  if (!started_) {
    envelope_ = HxIntEnvelope{p[i].x, p[i].y, p[i].x, p[i].y};
    zMin_ = zMax_ = Z ? t_->z[i] : 0;
    mMin_ = mMax_ = M ? t_->m[i] : -1;
    started_ = true;
    ++i;
  }
  HxIntEnvelope env = envelope_;
  for (int32_t j = i; j < end; ++j) {
    env.xmin = std::min(env.xmin, p[j].x);
    env.ymin = std::min(env.ymin, p[j].y);
    env.xmax = std::max(env.xmax, p[j].x);
    env.ymax = std::max(env.ymax, p[j].y);
  }
  envelope_ = env;
  if constexpr (Z)
    for (int32_t j = i; j < end; ++j) {
      zMin_ = std::min(zMin_, t_->z[j]);
      zMax_ = std::max(zMax_, t_->z[j]);
    }
  if constexpr (M)
    for (int32_t j = i; j < end; ++j) {
      const int64_t m = t_->m[j];
      if (m < 0) continue;
      if (mMin_ == -1) {
        mMin_ = mMax_ = m;
      } else {
        mMin_ = std::min(mMin_, m);
        mMax_ = std::max(mMax_, m);
      }
    }
}

// The open piece kept as a part behind a separator, or dropped when fewer
// than two points are left of it.
template <bool Z, bool M>
void BoxClip<Z, M>::close() {
  if (pieceEnd_ - pieceFirst_ >= 2) {
    if (at_ > 0) {
      t_->points[at_] = Point{-1, 0};
      if constexpr (Z) t_->z[at_] = 0;
      if constexpr (M) t_->m[at_] = 0;
    }
    measure(pieceFirst_, pieceEnd_);
    at_ = pieceEnd_;
    pieceFirst_ = at_ + 1;
    ++partsKept_;
  }
  pieceEnd_ = pieceFirst_;
  open_ = false;
}

// A point that ends the open piece or starts one, by what follows it.
template <bool Z, bool M>
bool BoxClip<Z, M>::event(const Point &p, int64_t z, int64_t m, bool in) {
  if (open_) {
    if (!putOnce(p, z, m)) return false;
    if (!in) close();
    return true;
  }
  if (in) {
    if (!putOnce(p, z, m)) return false;
    open_ = true;
  }
  return true;
}

// Segment k against each side whose box meets its box, as the line clip
// meets an area segment: ends at corners, ends on a side, runs along a
// side, corners inside the segment, and proper crossings; then the
// contacts in order along it, each place once with its flags joined, Z and
// M interpolated.
template <bool Z, bool M>
typename BoxClip<Z, M>::Contacts BoxClip<Z, M>::contacts(int32_t k) const {
  Contacts c;
  const Point *b = line_->points + k;
  const HxIntEnvelope sb = hxs::kernel::segmentBox(b);
  if (!envelopesMeet(sb, box_) ||
      (sb.xmin > box_.xmin && sb.xmax < box_.xmax && sb.ymin > box_.ymin && sb.ymax < box_.ymax))
    return c;
  const auto record = [&c](const Point &p, uint8_t flags) { c.at[c.n++] = Contact{p, 0, -1, flags}; };
  for (int s = 0; s < 4; ++s) {
    const Point *a = ring_ + s;
    const HxIntEnvelope side = hxs::kernel::segmentBox(a);
    if (!envelopesMeet(side, sb)) continue;
    const bool c00 = samePlace(a[0], b[0]), c01 = samePlace(a[0], b[1]), c10 = samePlace(a[1], b[0]),
               c11 = samePlace(a[1], b[1]);
    const bool b0At = c00 || c10, b1At = c01 || c11;
    if (b0At && b1At) {
      c.startFlags |= kRunStarts;
      continue;
    }
    // On an axis-parallel side, the kernel's point-on-segment test is its box.
    const bool b0On = b0At || hxs::kernel::inBox(b[0], side);
    const bool b1On = b1At || hxs::kernel::inBox(b[1], side);
    if (b0On) c.startFlags |= kOnBoundary;
    if (b1On) c.endFlags |= kOnBoundary;
    if (b0On && b1On) {
      c.startFlags |= kRunStarts;
      continue;
    }
    // A corner inside the segment, not at one of its ends.
    const auto inside = [b, &sb](const Point &p) {
      return hxs::kernel::inBox(p, sb) && !samePlace(p, b[0]) && !samePlace(p, b[1]) && HxsPointOnLine(b, &p);
    };
    const bool a0In = inside(a[0]), a1In = inside(a[1]);
    if (b1On) {
      if (a0In) record(a[0], kRunStarts);
      if (a1In) record(a[1], kRunStarts);
    } else if (a0In || a1In) {
      const uint8_t flags = b0On ? 0 : kOnBoundary;
      if (b0On) c.startFlags |= kRunStarts;
      const int first = c.n;
      if (a0In) record(a[0], flags);
      if (a1In) record(a[1], flags);
      // The segment passes along the whole side: the nearer end starts the run.
      if (a0In && a1In) c.at[first + (squaredDistance(a[0], b[0]) < squaredDistance(a[1], b[0]) ? 0 : 1)].flags |= kRunStarts;
    } else if (!b0On && !c00 && !c01 && !c10 && !c11) {
      Point p{};
      if (HxsLinSect(a, b, &p) == 1) record(p, kOnBoundary);
    }
  }
  // By distance from the segment's start, then by place, so that the order
  // does not hang on the order of the sides.
  const auto distance = [b](const Contact &r) { return squaredDistance(r.p, b[0]); };
  const auto before = [&](const Contact &p, const Contact &q) {
    const double dp = distance(p), dq = distance(q);
    if (dp != dq) return dp < dq;
    return p.p.x != q.p.x ? p.p.x < q.p.x : p.p.y < q.p.y;
  };
  for (int i = 1; i < c.n; ++i)
    for (int j = i; j > 0 && before(c.at[j], c.at[j - 1]); --j) std::swap(c.at[j], c.at[j - 1]);
  int kept = 0;
  for (int i = 0; i < c.n; ++i) {
    if (kept > 0 && samePlace(c.at[kept - 1].p, c.at[i].p)) {
      c.at[kept - 1].flags |= c.at[i].flags;
      continue;
    }
    c.at[kept++] = c.at[i];
  }
  c.n = kept;
  const double length = std::sqrt(squaredDistance(b[0], b[1]));
  for (int i = 0; i < c.n; ++i) {
    Contact &r = c.at[i];
    const double t = length > 0 ? std::sqrt(distance(r)) / length : 0.0;
    if constexpr (Z) r.z = line_->z[k] + roundHalfAway(static_cast<double>(line_->z[k + 1] - line_->z[k]) * t);
    if constexpr (M)
      if (line_->m[k] >= 0 && line_->m[k + 1] >= 0)
        r.m = line_->m[k] + roundHalfAway(static_cast<double>(line_->m[k + 1] - line_->m[k]) * t);
  }
  return c;
}

// Vertex k with its flags and the contacts of its segment (k not the
// part's last): the vertex is an event where the part starts, where it
// lies on the boundary without starting a run, or where it starts a run
// outside a piece; each contact is one, in or out by the stretch after it.
template <bool Z, bool M>
bool BoxClip<Z, M>::events(int32_t k, bool first, uint8_t flag, bool nextOnBoundary, const Contacts &c) {
  const Point *pts = line_->points;
  const Point &v = pts[k];
  const auto stretchToEnd = [&](const Point &from) { return nextOnBoundary ? midpointIn(from, pts[k + 1]) : inArea(pts[k + 1]); };
  const bool isEvent = first || flag == kOnBoundary || ((flag & kRunStarts) && !open_);
  if (isEvent) {
    bool in;
    if (flag & kRunStarts) in = true;
    else if (c.n > 0) in = flag != 0 ? midpointIn(v, c.at[0].p) : inArea(v);
    else if (flag == 0) in = inArea(v);
    else in = stretchToEnd(v);
    if (!event(v, Z ? line_->z[k] : 0, M ? line_->m[k] : -1, in)) return false;
  } else if (open_ && !putOnce(v, Z ? line_->z[k] : 0, M ? line_->m[k] : -1)) {
    return false;
  }
  for (int i = 0; i < c.n; ++i) {
    const Contact &r = c.at[i];
    bool in;
    if (r.flags & kRunStarts) in = true;
    else if (i + 1 < c.n) in = midpointIn(r.p, c.at[i + 1].p);
    else in = stretchToEnd(r.p);
    if (!event(r.p, r.z, r.m, in)) return false;
  }
  return true;
}

template <bool Z, bool M>
void BoxClip<Z, M>::finish(int parts) {
  line_->entity = static_cast<int16_t>(parts >= 2 ? line_->entity | HX_ENTITY_MULTIPART
                                                  : line_->entity & ~HX_ENTITY_MULTIPART);
  if (at_ == 0) return;
  HxShape *t = t_;
  t->numPoints = at_;
  t->envelope = envelope_;
  t->zMin = zMin_;
  t->zMax = zMax_;
  t->mMin = mMin_;
  t->mMax = mMax_;
  t->entity = static_cast<int16_t>(partsKept_ > 1 ? HX_ENTITY_LINE | HX_ENTITY_MULTIPART : HX_ENTITY_LINE);
  t->area = 0;
  t->length = length_;
  HxsShapeSetCalcFlags(t, 1);
}

template <bool Z, bool M>
int BoxClip<Z, M>::run() {
  const Point *p = line_->points;
  const int32_t n = line_->numPoints;
  const HxIntEnvelope &e = line_->envelope;
  if (n < 2 || (e.xmin > box_.xmin && e.xmax < box_.xmax && e.ymin > box_.ymin && e.ymax < box_.ymax))
    return kGeneralRoad;
  int parts = 0;
  for (int32_t i = 0;;) {
    // A part from i: a leading or trailing separator, or two together, go
    // to the other road with everything below zero.
    if (i >= n || (p[i].x | p[i].y) < 0) return kGeneralRoad;
    unsigned cp = code(p[i]);
    bool bp = onBoundary(p[i], cp);
    ++parts;
    open_ = false;
    // Flags of the current vertex from the segment before it.
    uint8_t carried = 0;
    int32_t k = i;
    for (;; ++k) {
      // Runs of segments with no contact, in the interior or beyond a side,
      // stop short of the first segment that needs more.
      if (k != i && cp == 0 && !bp) {
        k = open_ ? copyInterior(k) : skipInterior(k);
        if (k < 0) return kGeneralRoad;
      } else if (k != i && cp != 0 && !open_) {
        k = skipOutside(k, &cp);
        if (k < 0) return kGeneralRoad;
      }
      if (k + 1 == n || isSeparator(p[k + 1])) {
        if (k == i) return kGeneralRoad;  // a part of one point
        if (open_ && !putOnce(p[k], Z ? line_->z[k] : 0, M ? line_->m[k] : -1)) return HX_E_NO_MEMORY;
        break;
      }
      const Point &q = p[k + 1];
      if ((q.x | q.y) < 0 || samePlace(q, p[k])) return kGeneralRoad;
      const unsigned cq = code(q);
      const bool bq = onBoundary(q, cq);
      // Ends in one outside half-plane, or both in the interior: no contact.
      if ((cp & cq) != 0 || (cp | cq | bp | bq) == 0) {
        if (k != i && carried == 0) {
          if (open_ && !put(p[k], Z ? line_->z[k] : 0, M ? line_->m[k] : -1)) return HX_E_NO_MEMORY;
        } else if (!events(k, k == i, carried, bq, Contacts{})) {
          return HX_E_NO_MEMORY;
        }
        carried = 0;
      } else {
        const Contacts c = contacts(k);
        const uint8_t flag = carried | c.startFlags;
        if (k != i && flag == 0 && c.n == 0) {
          if (open_ && !put(p[k], Z ? line_->z[k] : 0, M ? line_->m[k] : -1)) return HX_E_NO_MEMORY;
        } else if (!events(k, k == i, flag, c.endFlags != 0 || bq, c)) {
          return HX_E_NO_MEMORY;
        }
        carried = c.endFlags;
      }
      cp = cq;
      bp = bq;
    }
    if (open_) close();
    if (k + 1 == n) break;
    i = k + 2;
  }
  finish(parts);
  return 0;
}

template <bool Z, bool M>
int clipWith(HxShape *line, const HxIntEnvelope &box, HxShape *target) {
  return BoxClip<Z, M>(line, box, target).run();
}

}  // namespace

int hxs::overlay::clipLineToBox(HxShape *line, const HxIntEnvelope &box, HxShape *target) {
  if (line == nullptr || target == nullptr || line->points == nullptr ||
      (line->entity & HX_ENTITY_CLASS_MASK) != HX_ENTITY_LINE || box.xmin >= box.xmax || box.ymin >= box.ymax)
    return kGeneralRoad;
  if (!envelopesMeet(line->envelope, box)) return 0;
  const bool z = line->z != nullptr, m = line->m != nullptr;
  // The target carries exactly the line's arrays.
  if ((target->z != nullptr) != z || (target->m != nullptr) != m || target->points == nullptr) return kGeneralRoad;
  if (z) return m ? clipWith<true, true>(line, box, target) : clipWith<true, false>(line, box, target);
  return m ? clipWith<false, true>(line, box, target) : clipWith<false, false>(line, box, target);
}
