// Each ring is cut where it crosses the box's sides; the pieces inside are
// joined by the stretches of the sides from a piece's exit to the next
// entry along the boundary in the sense of the rings, and rings wholly
// inside are kept. A crossing is rounded to the grid along its side, so it
// stays on the side and the order of crossings along the boundary holds.
#include "rect_clip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "line_clip.hpp"
#include "../kernel/rings.hpp"
#include "hx_status.h"
#include "hxs_parts.h"
#include "hxs_shape.h"

namespace {

using Point = HxSimpleIntPoint;
using i128 = __int128;
using hxs::overlay::kGeneralRoad;

struct Crossing {
  int64_t pos;  // along the boundary, counter-clockwise from (xmin, ymin)
  int32_t piece;
  bool entry;
  Point p;
};

struct Piece {
  size_t first, end;  // into Clip::points
  int32_t exit = -1;  // sorted index of its exit crossing
};

enum State : uint8_t { kOut, kIn };
struct Portion {
  State state;
  Point start, end;
};

// A ring of the area: [first, closing], closing repeating first.
struct Ring {
  int32_t first, closing;
};

// The nearest integer to num / den (den != 0), halves away from zero.
int64_t roundRational(i128 num, i128 den) {
  if (den < 0) num = -num, den = -den;
  if (num >= 0) return static_cast<int64_t>((2 * num + den) / (2 * den));
  return -static_cast<int64_t>((-2 * num + den) / (2 * den));
}

// Where p lies against the ring [first, closing]: 1 inside, 0 on it, -1
// outside.
int locate(const Point &p, const Point *first, const Point *closing) {
  bool odd = false;
  for (const Point *q = first; q < closing; ++q) {
    const Point &a = q[0], &b = q[1];
    const i128 cross = (static_cast<i128>(b.x) - a.x) * (static_cast<i128>(p.y) - a.y) -
                       (static_cast<i128>(p.x) - a.x) * (static_cast<i128>(b.y) - a.y);
    if (cross == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
        p.y <= std::max(a.y, b.y))
      return 0;
    if ((a.y > p.y) != (b.y > p.y) && (cross > 0) == (b.y > a.y)) odd = !odd;
  }
  return odd ? 1 : -1;
}

// Twice the signed area of the closed ring [p, closing]. Where every point
// lies within 2^31 of origin on each axis (`narrow`), each term is taken
// in 64 bits from origin: the sum is the same, as a closed ring's is
// wherever its origin lies.
i128 twiceArea(const Point *p, const Point *closing, const Point &origin, bool narrow) {
  i128 sum = 0;
  if (narrow) {
    for (; p < closing; ++p)
      sum += (p[0].x - origin.x) * (p[1].y - origin.y) - (p[1].x - origin.x) * (p[0].y - origin.y);
    return sum;
  }
  for (; p < closing; ++p) sum += static_cast<i128>(p[0].x) * p[1].y - static_cast<i128>(p[1].x) * p[0].y;
  return sum;
}

constexpr int64_t kNarrowSpan = int64_t{1} << 31;

bool narrowBox(const HxIntEnvelope &b) {
  return b.xmin <= b.xmax && b.ymin <= b.ymax && b.xmax - b.xmin < kNarrowSpan && b.ymax - b.ymin < kNarrowSpan;
}

class Clip {
 public:
  Clip(const HxShape *area, const HxIntEnvelope &box) : area_(area), b_(box) {
    w_ = b_.xmax - b_.xmin;
    h_ = b_.ymax - b_.ymin;
  }

  // 0, or kGeneralRoad.
  int run() {
    if (!splitRings()) return kGeneralRoad;
    // A piece holds its vertices and two crossings; the joins add corners.
    points_.reserve(static_cast<size_t>(area_->numPoints) + 64);
    out.reserve(static_cast<size_t>(area_->numPoints) + 64);
    i128 largest = 0;
    // The rings of a verified area lie in its envelope.
    const HxIntEnvelope &e = area_->envelope;
    const bool narrow = e.xmin >= 0 && e.ymin >= 0 && narrowBox(e);
    for (const Ring &r : rings_) {
      const i128 twice = ::twiceArea(area_->points + r.first, area_->points + r.closing, Point{e.xmin, e.ymin}, narrow);
      const i128 mag = twice < 0 ? -twice : twice;
      if (mag > largest) largest = mag, ccw_ = twice > 0;
    }
    for (const Ring &r : rings_)
      if (!cutRing(r)) return kGeneralRoad;
    if (crossings_.empty()) {
      // Without crossings the box lies wholly inside or outside, which a
      // corner on no ring tells.
      if (touched_) return kGeneralRoad;
      if (cornerInside()) appendBox();
      return 0;
    }
    return joinPieces() ? 0 : kGeneralRoad;
  }

  bool ccw() const { return ccw_; }
  // Twice the signed area of a ring of out, which lies in the closed box.
  i128 twiceArea(const Point *first, const Point *closing) const {
    return ::twiceArea(first, closing, Point{b_.xmin, b_.ymin}, narrowBox(b_));
  }

  std::vector<Point> out;       // rings separated by separators
  std::vector<size_t> outRing;  // start of each ring in out

 private:
  const HxShape *area_;
  HxIntEnvelope b_;
  int64_t w_, h_;
  bool ccw_ = true;
  std::vector<Ring> rings_;
  std::vector<Point> points_;
  std::vector<Piece> pieces_;
  std::vector<Crossing> crossings_;
  bool touched_ = false;  // some ring meets the box's boundary

  bool inside(const Point &p) const { return p.x > b_.xmin && p.x < b_.xmax && p.y > b_.ymin && p.y < b_.ymax; }
  bool beyondOneSide(const Point &a, const Point &b) const {
    return (a.x < b_.xmin && b.x < b_.xmin) || (a.x > b_.xmax && b.x > b_.xmax) || (a.y < b_.ymin && b.y < b_.ymin) ||
           (a.y > b_.ymax && b.y > b_.ymax);
  }
  bool onBoundary(const Point &p) const {
    return p.x >= b_.xmin && p.x <= b_.xmax && p.y >= b_.ymin && p.y <= b_.ymax && !inside(p);
  }

  // The rings of each part, closed as staging closes them; false on a
  // part that is no chain of rings.
  bool splitRings() {
    const Point *p = area_->points;
    const int32_t n = area_->numPoints;
    int32_t first = 0;
    for (int32_t i = hxs::kernel::nextSeparator(p, 0, n);; i = hxs::kernel::nextSeparator(p, i + 1, n)) {
      const int32_t last = i - 1;
      hxs::kernel::RingCloser closer(const_cast<HxShape *>(area_), first, last, hxs::kernel::Closure::Staging);
      for (int32_t at = first; at <= last;) {
        const int32_t closing = closer.close(at);
        if (closing < at + 3) return false;
        rings_.push_back({at, closing});
        at = closing + 1;
      }
      if (i == n) break;
      first = i + 1;
    }
    return !rings_.empty();
  }

  int64_t position(const Point &p) const {
    if (p.y == b_.ymin) return p.x - b_.xmin;
    if (p.x == b_.xmax) return w_ + (p.y - b_.ymin);
    if (p.y == b_.ymax) return w_ + h_ + (b_.xmax - p.x);
    return 2 * w_ + h_ + (b_.ymax - p.y);
  }

  // A parameter along a segment, num / den with den > 0.
  struct T {
    i128 num, den;
  };
  static bool less(const T &a, const T &b) { return a.num * b.den < b.num * a.den; }

  // The point at parameter t of a-b where the segment meets the line of a
  // side (`vertical` for x = line): exact along the side, the other
  // coordinate rounded.
  static Point pointAt(const Point &a, const Point &b, const T &t, bool vertical, int64_t line) {
    if (vertical) return {line, a.y + roundRational((static_cast<i128>(b.y) - a.y) * t.num, t.den)};
    return {a.x + roundRational((static_cast<i128>(b.x) - a.x) * t.num, t.den), line};
  }

  // The portions of segment a-b outside, inside and outside the closed box
  // in order along it, at most three, appended to out; a run along a side
  // is inside where the area lies in the box beside it.
  int portions(const Point &a, const Point &b, Portion out[3]) {
    // Most segments lie wholly inside or beyond one side.
    if (inside(a) && inside(b)) {
      out[0] = {kIn, a, b};
      return 1;
    }
    if (beyondOneSide(a, b)) {
      out[0] = {kOut, a, b};
      return 1;
    }
    // Clipping the segment's parameter range to the closed box, side by
    // side: p t <= q for each side.
    T t0{0, 1}, t1{1, 1};
    Point p0 = a, p1 = b;
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const struct {
      int64_t p, q, line;
      bool vertical;
    } sides[4] = {{-dx, a.x - b_.xmin, b_.xmin, true},
                  {dx, b_.xmax - a.x, b_.xmax, true},
                  {-dy, a.y - b_.ymin, b_.ymin, false},
                  {dy, b_.ymax - a.y, b_.ymax, false}};
    for (const auto &side : sides) {
      if (side.p == 0) {
        if (side.q < 0) {
          out[0] = {kOut, a, b};
          return 1;
        }
        continue;
      }
      const T t = side.p < 0 ? T{-static_cast<i128>(side.q), -static_cast<i128>(side.p)} : T{side.q, side.p};
      if (side.p < 0 && less(t0, t)) {
        t0 = t;
        p0 = pointAt(a, b, t, side.vertical, side.line);
      } else if (side.p > 0 && less(t, t1)) {
        t1 = t;
        p1 = pointAt(a, b, t, side.vertical, side.line);
      }
    }
    if (!less(t0, t1)) {
      // Beyond the box, or meeting it at one point.
      if (!less(t1, t0)) touched_ = true;
      out[0] = {kOut, a, b};
      return 1;
    }
    touched_ = touched_ || onBoundary(p0) || onBoundary(p1);
    int k = 0;
    if (t0.num != 0) out[k++] = {kOut, a, p0};
    State inside = kIn;
    if (dy == 0 && (a.y == b_.ymin || a.y == b_.ymax)) inside = ((dx > 0) == (a.y == b_.ymin)) == ccw_ ? kIn : kOut;
    if (dx == 0 && (a.x == b_.xmin || a.x == b_.xmax)) inside = ((dy > 0) == (a.x == b_.xmax)) == ccw_ ? kIn : kOut;
    out[k++] = {inside, p0, p1};
    if (t1.num != t1.den) out[k++] = {kOut, p1, b};
    return k;
  }

  void addCrossing(const Point &p, bool entry) {
    crossings_.push_back({position(p), static_cast<int32_t>(pieces_.size()) - (entry ? 0 : 1), entry, p});
    if (entry) pieces_.push_back({points_.size(), 0});
    if (!entry) pieces_.back().end = points_.size();
  }

  bool cutRing(const Ring &r) {
    const Point *p = area_->points + r.first;
    const int32_t n = r.closing - r.first;
    // The walk starts at the first portion outside, held in buf.
    Portion buf[3];
    int count = 0, first = -1;
    int32_t edge = 0;
    for (; edge < n && first < 0; ++edge) {
      count = portions(p[edge], p[edge + 1], buf);
      for (int k = 0; k < count && first < 0; ++k)
        if (buf[k].state == kOut) first = k;
    }
    if (first < 0) {
      // Inside the closed box: kept as it is.
      outRing.push_back(out.size());
      out.insert(out.end(), p, p + n + 1);
      out.push_back({-1, 0});
      return true;
    }
    --edge;
    // Round the ring and back to that portion, so that the last piece ends
    // where the ring leaves the box.
    State state = kOut;
    for (int32_t j = 0, e = edge; j <= n; ++j, e = e + 1 == n ? 0 : e + 1) {
      if (j > 0 && j < n) {
        // Segments in the interior extend a piece, those beyond a side
        // extend nothing, as their single portions would: runs of them
        // are passed in tight loops, and the segment that stops a run is
        // taken below.
        const auto step = [&] {
          ++j;
          e = e + 1 == n ? 0 : e + 1;
        };
        if (state == kIn && inside(p[e])) {
          for (; j < n && inside(p[e + 1]); step())
            if (p[e + 1].x != points_.back().x || p[e + 1].y != points_.back().y) points_.push_back(p[e + 1]);
        } else if (state == kOut) {
          const Point &a = p[e];
          if (a.x < b_.xmin) {
            while (j < n && p[e + 1].x < b_.xmin) step();
          } else if (a.x > b_.xmax) {
            while (j < n && p[e + 1].x > b_.xmax) step();
          } else if (a.y < b_.ymin) {
            while (j < n && p[e + 1].y < b_.ymin) step();
          } else if (a.y > b_.ymax) {
            while (j < n && p[e + 1].y > b_.ymax) step();
          }
        }
      }
      if (j > 0 && j < n) {
        const Point &a = p[e], &b = p[e + 1];
        if (state == kIn && inside(a) && inside(b)) {
          if (b.x != points_.back().x || b.y != points_.back().y) points_.push_back(b);
          continue;
        }
        if (state == kOut && beyondOneSide(a, b)) continue;
      }
      if (j > 0) count = portions(p[e], p[e + 1], buf);
      const int from = j == 0 ? first : 0, to = j == n ? first + 1 : count;
      for (int k = from; k < to; ++k) {
        const Portion &q = buf[k];
        if (q.state != state) {
          if (!onBoundary(q.start)) return false;
          addCrossing(q.start, q.state == kIn);
          if (q.state == kIn) points_.push_back(q.start);
          state = q.state;
        }
        if (state == kIn && (q.end.x != points_.back().x || q.end.y != points_.back().y)) points_.push_back(q.end);
      }
    }
    return true;
  }

  // Whether (xmin, ymin), on no ring, lies inside the area.
  bool cornerInside() const {
    const Point c{b_.xmin, b_.ymin};
    bool odd = false;
    for (const Ring &r : rings_)
      if (locate(c, area_->points + r.first, area_->points + r.closing) > 0) odd = !odd;
    return odd;
  }

  Point corner(int k) const {
    switch (k & 3) {
      case 0: return {b_.xmin, b_.ymin};
      case 1: return {b_.xmax, b_.ymin};
      case 2: return {b_.xmax, b_.ymax};
      default: return {b_.xmin, b_.ymax};
    }
  }

  void appendBox() {
    outRing.push_back(out.size());
    for (int k = 0; k <= 4; ++k) out.push_back(corner(ccw_ ? k : 4 - k));
    out.push_back({-1, 0});
  }

  // The corners met walking the boundary in the rings' sense from the exit
  // at position s to the entry at e.
  void appendCorners(int64_t s, int64_t e) {
    const int64_t at[4] = {0, w_, w_ + h_, 2 * w_ + h_};
    const int64_t length = 2 * (w_ + h_);
    if (ccw_) {
      const int64_t span = (e - s + length) % length;
      for (int step = 1; step <= 4; ++step) {
        const int k = static_cast<int>((std::upper_bound(at, at + 4, s) - at + step - 1) % 4);
        if ((at[k] - s + length) % length >= span) break;
        out.push_back(corner(k));
      }
    } else {
      const int64_t span = (s - e + length) % length;
      for (int step = 0; step < 4; ++step) {
        const int k = static_cast<int>(((std::lower_bound(at, at + 4, s) - at) + 3 - step) % 4);
        if ((s - at[k] + length) % length >= span) break;
        out.push_back(corner(k));
      }
    }
  }

  bool joinPieces() {
    std::sort(crossings_.begin(), crossings_.end(), [](const Crossing &a, const Crossing &b) { return a.pos < b.pos; });
    const size_t k = crossings_.size();
    for (size_t i = 0; i < k; ++i) {
      const Crossing &c = crossings_[i], &next = crossings_[(i + 1) % k];
      // One point for two crossings leaves their order to the overlay, and
      // along the boundary exits and entries take turns.
      if (c.pos == next.pos || c.entry == next.entry) return false;
      if (!c.entry) pieces_[c.piece].exit = static_cast<int32_t>(i);
    }
    std::vector<bool> used(pieces_.size(), false);
    for (size_t first = 0; first < pieces_.size(); ++first) {
      if (used[first]) continue;
      outRing.push_back(out.size());
      size_t at = first;
      do {
        used[at] = true;
        const Piece &piece = pieces_[at];
        out.insert(out.end(), points_.begin() + static_cast<std::ptrdiff_t>(piece.first),
                   points_.begin() + static_cast<std::ptrdiff_t>(piece.end));
        const size_t exit = static_cast<size_t>(piece.exit);
        const Crossing &entry = crossings_[ccw_ ? (exit + 1) % k : (exit + k - 1) % k];
        appendCorners(crossings_[exit].pos, entry.pos);
        at = static_cast<size_t>(entry.piece);
      } while (at != first && !used[at]);
      if (at != first) return false;
      out.push_back(out[outRing.back()]);
      out.push_back({-1, 0});
    }
    return true;
  }
};

// The rings of c nested into parts in target, each outer ring followed by
// the holes it holds most closely, parts separated: 0, HX_E_NO_MEMORY, or
// kGeneralRoad (target untouched) where a ring is one the overlay drops
// (smaller than minArea, or a sliver past maxRatio), a hole lies in no
// ring, or the search would cost more than a few times the points.
int nest(const Clip &c, double minArea, double maxRatio, HxShape *target) {
  struct Span {
    const Point *first, *closing;
    double area;
  };
  std::vector<Span> outer, holes;
  size_t points = 0;
  for (size_t r = 0; r < c.outRing.size(); ++r) {
    const size_t end = r + 1 < c.outRing.size() ? c.outRing[r + 1] - 1 : c.out.size() - 1;
    const Point *first = c.out.data() + c.outRing[r], *closing = c.out.data() + end - 1;
    const i128 twice = c.twiceArea(first, closing);
    int64_t xmin = first->x, xmax = first->x, ymin = first->y, ymax = first->y;
    for (const Point *q = first + 1; q <= closing; ++q) {
      xmin = std::min(xmin, q->x), xmax = std::max(xmax, q->x);
      ymin = std::min(ymin, q->y), ymax = std::max(ymax, q->y);
    }
    const double area = std::fabs(static_cast<double>(twice)) / 2;
    const double side = static_cast<double>(std::max(xmax - xmin, ymax - ymin));
    if (!(area >= minArea && side * side / area <= maxRatio)) return kGeneralRoad;
    ((twice > 0) == c.ccw() ? outer : holes).push_back({first, closing, std::fabs(static_cast<double>(twice))});
    points += static_cast<size_t>(closing - first) + 1;
  }
  std::vector<std::vector<size_t>> holesOf(outer.size());
  double budget = 8.0 * static_cast<double>(c.out.size()) + 4096;
  for (size_t h = 0; h < holes.size(); ++h) {
    size_t best = outer.size();
    for (size_t o = 0; o < outer.size(); ++o) {
      if (best < outer.size() && outer[o].area >= outer[best].area) continue;
      budget -= static_cast<double>(outer[o].closing - outer[o].first);
      if (budget < 0) return kGeneralRoad;
      int where = 0;
      for (const Point *v = holes[h].first; v < holes[h].closing && where == 0; ++v) where = locate(*v, outer[o].first, outer[o].closing);
      if (where > 0) best = o;
    }
    if (best == outer.size()) return kGeneralRoad;
    holesOf[best].push_back(h);
  }
  if (!outer.empty()) points += outer.size() - 1;
  if (points > static_cast<size_t>(INT32_MAX)) return HX_E_NO_MEMORY;
  const int n = static_cast<int>(points);
  if (int rc = HxsShapeAllocate(target, n, 0, 0)) return rc;
  Point *at = target->points;
  for (size_t o = 0; o < outer.size(); ++o) {
    if (o > 0) *at++ = Point{-1, 0};
    at = std::copy(outer[o].first, outer[o].closing + 1, at);
    for (size_t h : holesOf[o]) at = std::copy(holes[h].first, holes[h].closing + 1, at);
  }
  target->numPoints = n;
  target->entity = n == 0 ? HX_ENTITY_NIL : HX_ENTITY_AREA;
  return 0;
}

}  // namespace

int hxs::overlay::clipAreaToRectangle(const HxShape *area, const HxIntEnvelope &box, HxShape *target, double minArea,
                                      double maxRatio) {
  if (area->z != nullptr || area->m != nullptr || area->numPoints < 4 || box.xmin >= box.xmax || box.ymin >= box.ymax)
    return kGeneralRoad;
  try {
    Clip c(area, box);
    if (c.run() != 0) return kGeneralRoad;
    return nest(c, minArea, maxRatio, target);
  } catch (const std::bad_alloc &) {
    return HX_E_NO_MEMORY;
  }
}
