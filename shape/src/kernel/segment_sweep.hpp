// A sweep over segments in the order of their ends that hands every two
// segments sharing a point to a callback, and every two that come next to
// each other across the sweep line; its cost follows the segments and the
// pairs that meet, not the pairs whose boxes meet (long spikes side by
// side, whose boxes overlap by thousands, cost one test each).
#pragma once

#include <algorithm>
#include <cstdint>

#include "boxes.hpp"
#include "hx_points.h"
#include "side.hpp"

namespace hxs::kernel {

// A segment by its ends in the sweep's order: lo before hi by x, then y.
struct SweepSegment {
  HxSimpleIntPoint lo, hi;
};

// An end of a segment: code is twice the segment, plus one for its hi end.
struct SweepEvent {
  int64_t x, y;
  int32_t code;
};

// A node of the treap that holds the segments the sweep line crosses,
// ordered from below to above.
struct SweepNode {
  int32_t left, right, parent;
  uint32_t priority;
};

// The sweep line is taken as tilted by an infinitesimal turn, so that the
// order of ends by x, then y, is the order in which it meets them and a
// vertical segment is crossed as any other. Segments it crosses keep their
// order between two event points unless two of them cross; two that cross
// away from an event point come next to each other at the event point
// before (nothing between them can reach past their crossing without
// crossing one of them earlier), and are handed over there, so a caller
// that stops at the first crossing is handed every pair that meets before
// it. At each event point, every two segments through it are handed over,
// and the nearest segments below and above those through it.
//
// Zero-length segments must be left out. Pairs may be handed over more
// than once (two segments sharing both ends, or lying along each other).
class SegmentSweep {
 public:
  static int64_t eventsFor(int32_t n) { return 2 * static_cast<int64_t>(n); }

  // segments[0, n), events and nodes of eventsFor(n) and n entries, and
  // `through` of n entries, are the caller's; work counts side tests and
  // handed pairs.
  SegmentSweep(const SweepSegment *segments, int32_t n, SweepEvent *events, SweepNode *nodes, int32_t *through, uint64_t *work)
      : seg_(segments), n_(n), events_(events), nodes_(nodes), through_(through), work_(work) {}

  // Calls pair(i, j) for the pairs above, i and j indices of segments; a
  // nonzero result ends the sweep and is returned.
  template <class F>
  int run(F &&pair) {
    for (int32_t k = 0; k < n_; ++k) {
      events_[2 * k] = {seg_[k].lo.x, seg_[k].lo.y, 2 * k};
      events_[2 * k + 1] = {seg_[k].hi.x, seg_[k].hi.y, 2 * k + 1};
      // A fixed odd multiplier and a mix: a balanced treap whatever the
      // order of the segments, the same on every run.
      uint32_t h = static_cast<uint32_t>(k) * 0x9E3779B9u;
      h ^= h >> 16;
      nodes_[k] = {-1, -1, -1, h * 0x85EBCA6Bu};
    }
    const int64_t events = eventsFor(n_);
    std::sort(events_, events_ + events, [](const SweepEvent &a, const SweepEvent &b) {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.code < b.code;
    });
    *work_ += static_cast<uint64_t>(events);
    root_ = -1;
    for (int64_t e = 0; e < events;) {
      const HxSimpleIntPoint at{events_[e].x, events_[e].y};
      int64_t end = e;
      while (end < events && events_[end].x == at.x && events_[end].y == at.y) ++end;
      if (int rc = atPoint(at, e, end, pair)) return rc;
      e = end;
    }
    return 0;
  }

 private:
  // >0 where p lies above segment k (left of lo to hi), <0 below, 0 on it.
  double side(const HxSimpleIntPoint &p, int32_t k) {
    ++*work_;
    return sideTest(p, seg_[k].lo, seg_[k].hi);
  }

  template <class F>
  int atPoint(const HxSimpleIntPoint &at, int64_t begin, int64_t end, F &pair) {
    // The segments through the point: those the line crosses there (ending
    // at it or passing through it), then those starting at it.
    int32_t count = 0;
    for (int32_t k = firstNotBelow(at); k >= 0 && side(at, k) == 0; k = next(k)) through_[count++] = k;
    const int32_t crossed = count;
    for (int64_t e = begin; e < end; ++e)
      if ((events_[e].code & 1) == 0) through_[count++] = events_[e].code >> 1;
    for (int32_t i = 0; i < count; ++i)
      for (int32_t j = i + 1; j < count; ++j)
        if (int rc = hand(pair, through_[i], through_[j])) return rc;
    for (int64_t e = begin; e < end; ++e)
      if (events_[e].code & 1) erase(events_[e].code >> 1);
    for (int32_t i = crossed; i < count; ++i) insert(through_[i], at);
    // New neighbours: the nearest below and above the segments now through
    // the point, with the first and last of those (or with each other).
    int32_t first = firstNotBelow(at), last = -1;
    const int32_t below = first >= 0 ? prev(first) : lastNode();
    int32_t above = first;
    for (; above >= 0 && side(at, above) == 0; above = next(above)) last = above;
    if (last < 0) return below >= 0 && above >= 0 ? hand(pair, below, above) : 0;
    if (below >= 0)
      if (int rc = hand(pair, below, first)) return rc;
    return above >= 0 ? hand(pair, last, above) : 0;
  }

  template <class F>
  int hand(F &pair, int32_t a, int32_t b) {
    ++*work_;
    return pair(a, b);
  }

  // Segment s, starting at `at`, lies below segment t the line crosses
  // there: by the side of `at`, then of s's other end (s leaves a point
  // on t), then by index (s lies along t).
  bool below(int32_t s, int32_t t, const HxSimpleIntPoint &at) {
    const double d = side(at, t);
    if (d != 0) return d < 0;
    const double e = side(seg_[s].hi, t);
    return e != 0 ? e < 0 : s < t;
  }

  int32_t firstNotBelow(const HxSimpleIntPoint &at) {
    int32_t found = -1;
    for (int32_t k = root_; k >= 0;) {
      if (side(at, k) > 0) {
        k = nodes_[k].right;
      } else {
        found = k;
        k = nodes_[k].left;
      }
    }
    return found;
  }

  int32_t lastNode() const {
    int32_t k = root_;
    while (k >= 0 && nodes_[k].right >= 0) k = nodes_[k].right;
    return k;
  }

  int32_t next(int32_t k) const {
    if (nodes_[k].right >= 0) {
      for (k = nodes_[k].right; nodes_[k].left >= 0;) k = nodes_[k].left;
      return k;
    }
    int32_t p = nodes_[k].parent;
    while (p >= 0 && nodes_[p].right == k) k = p, p = nodes_[p].parent;
    return p;
  }

  int32_t prev(int32_t k) const {
    if (nodes_[k].left >= 0) {
      for (k = nodes_[k].left; nodes_[k].right >= 0;) k = nodes_[k].right;
      return k;
    }
    int32_t p = nodes_[k].parent;
    while (p >= 0 && nodes_[p].left == k) k = p, p = nodes_[p].parent;
    return p;
  }

  // Makes child c of its parent take the parent's place.
  void rotateUp(int32_t c) {
    SweepNode &cn = nodes_[c];
    const int32_t p = cn.parent, g = nodes_[p].parent;
    SweepNode &pn = nodes_[p];
    if (pn.left == c) {
      pn.left = cn.right;
      if (cn.right >= 0) nodes_[cn.right].parent = p;
      cn.right = p;
    } else {
      pn.right = cn.left;
      if (cn.left >= 0) nodes_[cn.left].parent = p;
      cn.left = p;
    }
    pn.parent = c;
    cn.parent = g;
    if (g < 0)
      root_ = c;
    else if (nodes_[g].left == p)
      nodes_[g].left = c;
    else
      nodes_[g].right = c;
  }

  void insert(int32_t s, const HxSimpleIntPoint &at) {
    SweepNode &sn = nodes_[s];
    sn.left = sn.right = sn.parent = -1;
    if (root_ < 0) {
      root_ = s;
      return;
    }
    for (int32_t k = root_;;) {
      int32_t &child = below(s, k, at) ? nodes_[k].left : nodes_[k].right;
      if (child < 0) {
        child = s;
        sn.parent = k;
        break;
      }
      k = child;
    }
    while (sn.parent >= 0 && nodes_[sn.parent].priority < sn.priority) rotateUp(s);
  }

  void erase(int32_t s) {
    // Down to a leaf by turning its higher-priority child above it.
    for (;;) {
      const int32_t l = nodes_[s].left, r = nodes_[s].right;
      if (l < 0 && r < 0) break;
      rotateUp(r < 0 || (l >= 0 && nodes_[l].priority > nodes_[r].priority) ? l : r);
    }
    const int32_t p = nodes_[s].parent;
    if (p < 0)
      root_ = -1;
    else if (nodes_[p].left == s)
      nodes_[p].left = -1;
    else
      nodes_[p].right = -1;
    nodes_[s].parent = -1;
  }

  const SweepSegment *seg_;
  int32_t n_;
  SweepEvent *events_;
  SweepNode *nodes_;
  int32_t *through_;
  uint64_t *work_;
  int32_t root_ = -1;
};

}  // namespace hxs::kernel
