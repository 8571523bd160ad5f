// The walk of one shape's segments against the other shape. Every contact
// splits a segment; the stretch beside a contact lies inside the other
// area, outside it or along its boundary, read exactly from the other's
// segments through the contact point (their directions and the side of
// the area's interior). Segments without contacts lie where the stretch
// next to them on a segment with contacts does, so only the segments with
// contacts are walked, and a part without any takes one point-in-area
// test. Against a line a stretch lies on it or off it: the shared
// stretches tell which.
#include <algorithm>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "search_state.hpp"
#include "shape/src/kernel/boxes.hpp"
#include "shape/src/kernel/exact.hpp"

namespace hxs::relate {
namespace {

bool contactLess(const Contact &c, const Contact &d) {
  if (c.segment != d.segment) return c.segment < d.segment;
  if (c.kind != d.kind) return c.kind < d.kind;
  return pointLess(c.p, d.p);
}

// The cells of a stretch of shape g that lies at `place` against the other.
void addStretch(SearchState &s, int g, Place place) {
  const int o = 1 - g, own = s.innerPart(g);
  if (s.dim[o] != 2) {
    s.atLeast(g, own, place == kOutside ? kExterior : kInterior, 1);
    return;
  }
  const int other = place == kInside ? kInterior : place == kOutside ? kExterior : kBoundary;
  s.atLeast(g, own, other, 1);
  if (s.dim[g] != 2) return;
  // An area's stretch has the area's interior on its left and its exterior
  // on its right.
  const int left = place == kInside || place == kAlongSame ? kInterior : kExterior;
  const int right = place == kInside || place == kAlongOpposite ? kInterior : kExterior;
  s.atLeast(g, kInterior, left, 2);
  s.atLeast(g, kExterior, right, 2);
}

// The place of a stretch seen along -d, as seen along d: the other's
// interior changes sides.
Place reversed(Place place) {
  return place == kAlongSame ? kAlongOpposite : place == kAlongOpposite ? kAlongSame : place;
}

int placePart(Place place) { return place == kInside ? kInterior : kExterior; }

// Where the direction d from the grid point p on the other area's boundary
// goes, given the other's segments through p (the contacts of a group).
// Each gives its ends at p: the ring's interior lies on the left of its
// direction, so it lies left of an end leaving p forwards and right of one
// leaving it backwards. d lies in the sector that opens counter-clockwise
// from the end nearest to it clockwise, the one of greatest
// counter-clockwise angle from d.
Place directionPlace(const P &p, const Contact *group, const Contact *end, const Vec &d) {
  bool found = false, bestLeft = false;
  Vec best{};
  int bestHalf = 0;
  for (const Contact *c = group; c != end; ++c) {
    for (int k = 0; k < 2; ++k) {
      if (c->place == (k == 0 ? kEdgeEnd : kEdgeStart)) continue;
      const Vec u = vec(p, c->edge[k == 0 ? 1 : 0]);
      const bool left = k == 0;
      const i128 turn = cross(d, u);
      if (turn == 0 && dot(d, u) > 0) return left ? kAlongSame : kAlongOpposite;
      const int half = turn > 0 ? 0 : 1;  // the angle from d below pi, or from pi on
      if (!found || half > bestHalf || (half == bestHalf && cross(best, u) > 0)) {
        found = true;
        best = u;
        bestHalf = half;
        bestLeft = left;
      }
    }
  }
  return found && bestLeft ? kInside : kOutside;
}

// A position along a segment as a fraction num / den in [0, 1].
struct Fraction {
  u128 num, den;
};

// The first or last contact along a segment, once one is found.
struct Extreme {
  Fraction at;
  bool found;
};

// What one segment's contacts tell.
struct SegmentResult {
  bool startOn = false, endOn = false;  // its ends lie on the other shape
  Place afterStart = kOutside;          // the stretch at its start (when the start is off the other)
  Place beforeEnd = kOutside;           // the stretch at its end (when the end is off it)
};

class SegmentWalk {
 public:
  SegmentWalk(SearchState &s, int g, const P *seg) : s_(s), g_(g), o_(1 - g), seg_(seg), d_(vec(seg[0], seg[1])) {}

  SegmentResult run(Contact *first, Contact *last) {
    const bool area = s_.dim[o_] == 2;
    for (Contact *c = first; c != last;) {
      if (c->kind == kAtPoint) {
        const Contact *group = c;
        while (c != last && c->kind == kAtPoint && samePoint(c->p, group->p)) ++c;
        atPoint(group, c, area);
      } else if (c->kind == kCrossing) {
        crossing(*c, area);
        ++c;
      } else {
        alongLine(c, last);  // the shared stretches sort last
        c = last;
      }
    }
    // Against a line, what the shared stretches leave of the segment lies
    // off it.
    if (!area && !covered_) addStretch(s_, g_, kOutside);
    return result_;
  }

 private:
  void atPoint(const Contact *group, const Contact *end, bool area) {
    const P &p = group->p;
    s_.atLeast(g_, s_.partAt(g_, p), s_.partAt(o_, p), 0);
    const bool atStart = samePoint(p, seg_[0]), atEnd = samePoint(p, seg_[1]);
    result_.startOn = result_.startOn || atStart;
    result_.endOn = result_.endOn || atEnd;
    if (!area) return;
    const Fraction at{static_cast<u128>(dot(vec(seg_[0], p), d_)), static_cast<u128>(dot(d_, d_))};
    if (!atEnd) forward(at, directionPlace(p, group, end, d_));
    if (!atStart) backward(at, reversed(directionPlace(p, group, end, neg(d_))));
  }

  void crossing(const Contact &c, bool area) {
    s_.atLeast(g_, s_.innerPart(g_), s_.innerPart(o_), 0);
    if (!area) return;
    const Vec edge = vec(c.edge[0], c.edge[1]);
    const Place ahead = cross(edge, d_) > 0 ? kInside : kOutside;
    const hxs::kernel::Crossing x = hxs::kernel::crossing(seg_, c.edge);
    const i128 flip = x.a < 0 ? -1 : 1;
    const Fraction at{static_cast<u128>(x.b * flip), static_cast<u128>(x.a * flip)};
    forward(at, ahead);
    backward(at, ahead == kInside ? kOutside : kInside);
  }

  // Shared stretches with a line, then whether they cover the segment.
  void alongLine(Contact *first, Contact *last) {
    const i128 len = dot(d_, d_);
    const auto param = [&](const P &q) { return dot(vec(seg_[0], q), d_); };
    std::sort(first, last, [&](const Contact &x, const Contact &y) {
      return std::min(param(x.p), param(x.q)) < std::min(param(y.p), param(y.q));
    });
    addStretch(s_, g_, kAlongSame);
    i128 reached = 0;
    for (const Contact *c = first; c != last; ++c) {
      const i128 lo = std::min(param(c->p), param(c->q)), hi = std::max(param(c->p), param(c->q));
      if (lo > reached) return;
      reached = std::max(reached, hi);
    }
    covered_ = reached >= len;
  }

  // The stretch after a contact at `at` (ahead) or before it: its cells,
  // and the place of the segment's last or first stretch when it is the
  // last or first contact yet.
  void forward(const Fraction &at, Place place) { stretch(at, place, last_, result_.beforeEnd, true); }
  void backward(const Fraction &at, Place place) { stretch(at, place, first_, result_.afterStart, false); }
  void stretch(const Fraction &at, Place place, Extreme &extreme, Place &end, bool latest) {
    addStretch(s_, g_, place);
    if (!extreme.found ||
        (latest ? ratioLess(extreme.at.num, extreme.at.den, at.num, at.den)
                : ratioLess(at.num, at.den, extreme.at.num, extreme.at.den))) {
      extreme = {at, true};
      end = place;
    }
  }

  SearchState &s_;
  int g_, o_;
  const P *seg_;
  Vec d_;
  SegmentResult result_;
  Extreme first_{}, last_{};
  bool covered_ = false;
};

// Where a vertex of shape g that lies off the other shape lies.
Place offPlace(const SearchState &s, int g, const P &v) {
  const int o = 1 - g;
  if (s.dim[o] != 2 || !hxs::kernel::inBox(v, s.shape(o).envelope)) return kOutside;
  return HxsPointInArea(&v, s.staged[o]) ? kInside : kOutside;
}

}  // namespace

int walkShape(SearchState &s, int g) {
  Contacts &contacts = *s.contacts[g];
  std::sort(contacts.begin(), contacts.end(), contactLess);
  const HxShape &shape = s.shape(g);
  const HxsStagedShape &staged = *s.staged[g];
  const LineBoundary *ends = s.dim[g] == 1 ? s.ends[g] : nullptr;
  for (const HxsStagedShell *shell = staged.shellsBegin; shell != staged.shellsEnd; ++shell) {
    const int32_t firstIndex = static_cast<int32_t>(shell->first - shape.points);
    const int32_t closingIndex = static_cast<int32_t>(shell->closing - shape.points);
    Contact *c = std::lower_bound(contacts.begin(), contacts.end(), firstIndex,
                                  [](const Contact &x, int32_t k) { return x.segment < k; });
    const bool open = ends != nullptr && !samePoint(*shell->first, *shell->closing);
    if (c == contacts.end() || c->segment >= closingIndex) {
      const HxIntEnvelope &box = shell->envelope;
      if (box.xmin == box.xmax && box.ymin == box.ymax) {
        // A part that does not move in plan is a point of the shape.
        bool vertex, inside;
        const int part = locatePoint(*shell->first, *s.staged[1 - g], s.dim[1 - g], s.ends[1 - g], &vertex, &inside);
        s.atLeast(g, kInterior, part, 0);
        if (vertex || inside) *s.mask |= vertex ? HX_REL_COMMON_VERTEX : HX_REL_VERTEX_ON_SEGMENT;
        continue;
      }
      // Without contacts the whole part lies on one side of the other.
      const Place place = offPlace(s, g, *shell->first);
      addStretch(s, g, place);
      if (open && ends->contains(*shell->first)) s.atLeast(g, kBoundary, placePart(place), 0);
      if (open && ends->contains(*shell->closing)) s.atLeast(g, kBoundary, placePart(place), 0);
      continue;
    }
    // Only segments with contacts are walked: a run of segments without
    // any lies where the stretch next to it on a segment with contacts
    // does, whose cells that segment fills.
    SegmentResult first, last;
    int32_t firstContacted = -1, lastContacted = -1;
    while (c != contacts.end() && c->segment < closingIndex) {
      Contact *from = c;
      const int32_t k = c->segment;
      while (c != contacts.end() && c->segment == k) ++c;
      SegmentWalk walk(s, g, shape.points + k);
      last = walk.run(from, c);
      if (firstContacted < 0) {
        first = last;
        firstContacted = k;
      }
      lastContacted = k;
    }
    if (!open) continue;
    // The ends of a line that are its boundary and lie off the other shape;
    // those on it were filled with their contacts. An end reached through
    // segments without contacts lies where that run does.
    const P *pts = shape.points;
    int32_t head = firstIndex, tail = closingIndex - 1;
    while (head < closingIndex && samePoint(pts[head], pts[head + 1])) ++head;
    while (tail > firstIndex && samePoint(pts[tail], pts[tail + 1])) --tail;
    const bool startOn = head == firstContacted && first.startOn;
    const bool endOn = tail == lastContacted && last.endOn;
    if (!startOn && ends->contains(*shell->first)) s.atLeast(g, kBoundary, placePart(first.afterStart), 0);
    if (!endOn && ends->contains(*shell->closing)) s.atLeast(g, kBoundary, placePart(last.beforeEnd), 0);
  }
  return HX_OK;
}

}  // namespace hxs::relate
