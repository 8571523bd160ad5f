// The corridor buffer: the single closed outline at distance d of one point,
// simple line or ring, walked along the offset segments and corner arcs
// with a windowed look-ahead that cuts off the loops where offsets cross on
// the outline.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "buffer_common.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"

namespace {

using hxs::buffer::kMaxCoordinate;
using hxs::buffer::roundHalfAway;
using hxs::buffer::sameXY;
using hxs::kernel::lineDistance;
using hxs::kernel::sideTest;

enum RecordKind : int16_t {
  kConcave = 0,  // end of an offset segment at a concave corner: no arc
  kStart = 1,    // start of an offset segment
  kCorner = 2    // end at a convex corner or a line end: an arc round the vertex
};

struct HxsOffsetRecord {
  double radius;  // kCorner: exact distance from the vertex to the point
  int64_t x, y;
  int32_t vertex;
  int16_t kind;
  int16_t extreme;  // kCorner whose vertex lies on the run's envelope
};

HxSimpleIntPoint pointOf(const HxsOffsetRecord &r) { return {r.x, r.y}; }

// Filtering tolerance of the run: d / 100000, at least 4, at most a tenth of
// the source's larger side, and never below one unit.
double filterTolerance(double d, const HxIntEnvelope &e) {
  const double side = static_cast<double>(std::max(e.xmax - e.xmin, e.ymax - e.ymin));
  return std::max(1.0, std::min(std::max(d / 100000.0, 4.0), side / 10.0));
}

// Rounding of the distance to whole units, where outlines start.
int64_t roundedDistance(double d) { return static_cast<int64_t>(d + 0.5); }

// An arc of this many template points or more turns the wrong way round.
int longArc(const HxsCircleTemplate *circle) { return circle->n / 2 + 3; }

void S_reverse_shell(HxSimpleIntPoint *first, HxSimpleIntPoint *closing) {
  if (closing - first > 2) std::reverse(first + 1, closing);
}

void S_rotate_offsets(HxsOffsetRecord *begin, HxsOffsetRecord *end) {
  HxsOffsetRecord *extreme = std::find_if(begin, end, [](const HxsOffsetRecord &r) { return r.extreme != 0; });
  if (extreme != end) std::rotate(begin, extreme, end);
}

struct Run {
  HxSimpleIntPoint *p;
  int k;      // points, a ring's closure included
  bool ring;
  HxIntEnvelope box;
};

// In one branch: whether a corner lies there follows the data.
bool onEnvelope(const HxSimpleIntPoint &v, const HxIntEnvelope &b) {
  return (v.x == b.xmin) | (v.x == b.xmax) | (v.y == b.ymin) | (v.y == b.ymax);
}

// Appends the records of one pass along the run's segments from..to (step
// +1 or -1). The way back along a line passes the records of the way out,
// whose offsets it takes negated: rounding them is symmetric. Every end
// record takes the distance from its vertex, which only a corner's arc
// reads: cheaper than a branch on the kind, which follows the data.
int appendPass(const Run &run, double d, int from, int to, int step, const HxsOffsetRecord *wayOut,
               HxsOffsetRecord *out) {
  int m = 0;
  const HxSimpleIntPoint *p = run.p;
  for (int i = from; i != to; i += step) {
    const int j = i + step;
    HxSimpleIntPoint off[2] = {p[i], p[j]};
    if (wayOut == nullptr) {
      HxsGenParallelLine(&p[i], &p[j], d, off);
    } else {
      // The start record of the segment from j to i on the way out.
      const HxsOffsetRecord &start = wayOut[2 * j];
      const int64_t ox = start.x - p[j].x, oy = start.y - p[j].y;
      off[0] = {p[i].x - ox, p[i].y - oy};
      off[1] = {p[j].x - ox, p[j].y - oy};
    }
    int16_t kind = kCorner;
    if (j != to) {
      kind = sideTest(p[i], p[j], p[j + step]) > 0 ? kCorner : kConcave;
    } else if (run.ring) {
      kind = sideTest(p[i], p[j], p[1]) > 0 ? kCorner : kConcave;
    }
    out[m++] = {0.0, off[0].x, off[0].y, i, kStart, 0};
    const int16_t extreme = static_cast<int16_t>((kind == kCorner) & onEnvelope(p[j], run.box));
    out[m++] = {lineDistance(p[j], off[1]), off[1].x, off[1].y, j, kind, extreme};
  }
  return m;
}

// The offset records of the run, the sentinel copy of the first after
// them; the number of records.
int S_setup_offsets(const Run &run, double d, HxsOffsetRecord *records) {
  int m = appendPass(run, d, 0, run.k - 1, 1, nullptr, records);
  if (!run.ring) m += appendPass(run, d, run.k - 1, 0, -1, records, records + m);
  if (m <= 4) return m;
  S_rotate_offsets(records, records + m);
  records[m] = records[0];
  if (records[0].kind == kCorner) {
    // Start on the axis point of the extreme vertex, certainly on the
    // buffer's boundary; the arc round it is split there.
    const HxSimpleIntPoint &v = run.p[records[0].vertex];
    const int64_t dd = roundedDistance(d);
    HxSimpleIntPoint axis = v;
    if (v.x == run.box.xmin)
      axis.x -= dd;
    else if (v.x == run.box.xmax)
      axis.x += dd;
    else if (v.y == run.box.ymin)
      axis.y -= dd;
    else
      axis.y += dd;
    if (!sameXY(axis, pointOf(records[0]))) {
      records[0].x = axis.x;
      records[0].y = axis.y;
      records[0].radius = lineDistance(v, axis);
      ++m;  // the unchanged copy is the last record now
      records[m] = records[0];
    }
  }
  return m;
}

// Whether a point lies strictly inside the buffer of the run: closer than
// d to one of its segments, or inside a ring. A crossing of two offset
// elements there is no point of the outline, whatever the offsets do.
class Interior {
 public:
  // The box of each of the run's segments widened by the whole units of
  // the reach, met by every test, and of each group of kGroup segments
  // after them. A whole difference of coordinates passes the reach where
  // it passes its whole units.
  using SegmentBox = HxIntEnvelope;
  static constexpr int kGroup = 8;
  static size_t boxesFor(int points) { return static_cast<size_t>(points) + static_cast<size_t>(points) / kGroup + 1; }

  // boxes holds boxesFor(run.k) boxes.
  Interior(const Run &run, double d, SegmentBox *boxes)
      : run_(run), reach_(d - kCrossingSlack - d / kCrossingShare),
        wholeReach_(reach_ > 0 ? static_cast<int64_t>(reach_) : 0), boxes_(boxes), groups_(boxes + run.k) {
    const int64_t w = wholeReach_;
    for (int i = 0; i + 1 < run_.k; ++i) {
      const HxSimpleIntPoint &a = run_.p[i], &b = run_.p[i + 1];
      SegmentBox &box = boxes[i];
      box = {std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w, std::max(a.y, b.y) + w};
      SegmentBox &g = groups_[i / kGroup];
      if (i % kGroup == 0)
        g = box;
      else
        g = {std::min(g.xmin, box.xmin), std::min(g.ymin, box.ymin), std::max(g.xmax, box.xmax),
             std::max(g.ymax, box.ymax)};
    }
  }

  bool contains(const HxSimpleIntPoint &q) const {
    if (reach_ > 0) {
      const double r2 = reach_ * reach_;
      // Segments whose box lies beyond reach need no distance. A group's
      // box lies beyond reach on a side where each of its segments' does.
      // All four sides are compared: no branch predicts them.
      const auto away = [&](const SegmentBox &b) {
        return (q.x < b.xmin) | (q.x > b.xmax) | (q.y < b.ymin) | (q.y > b.ymax);
      };
      const int segments = run_.k - 1;
      for (int first = 0; first < segments; first += kGroup) {
        if (away(groups_[first / kGroup])) continue;
        for (int i = first; i < std::min(segments, first + kGroup); ++i)
          if (!away(boxes_[i]) && squaredToSegment(q, run_.p[i], run_.p[i + 1]) < r2) return true;
      }
    }
    return run_.ring && insideRing(q);
  }

 private:
  // Offset points and crossings are put on the grid, and crossings of arcs
  // at a flat angle move further: a crossing on the outline may lie this
  // much closer to the run than d.
  static constexpr double kCrossingSlack = 2.0;
  static constexpr double kCrossingShare = 256.0;

  static double squaredToSegment(const HxSimpleIntPoint &q, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    const double ex = static_cast<double>(b.x - a.x), ey = static_cast<double>(b.y - a.y);
    const double qx = static_cast<double>(q.x - a.x), qy = static_cast<double>(q.y - a.y);
    const double len2 = ex * ex + ey * ey;
    const double t = len2 > 0 ? std::clamp((qx * ex + qy * ey) / len2, 0.0, 1.0) : 0.0;
    const double dx = qx - t * ex, dy = qy - t * ey;
    return dx * dx + dy * dy;
  }

  // Ray parity towards decreasing x over half-open y intervals.
  bool insideRing(const HxSimpleIntPoint &q) const {
    bool in = false;
    for (int i = 0; i + 1 < run_.k; ++i) {
      const HxSimpleIntPoint &a = run_.p[i], &b = run_.p[i + 1];
      if ((a.y <= q.y) == (b.y <= q.y)) continue;
      const double x = static_cast<double>(a.x) + static_cast<double>(q.y - a.y) * static_cast<double>(b.x - a.x) /
                                                     static_cast<double>(b.y - a.y);
      if (x < static_cast<double>(q.x)) in = !in;
    }
    return in;
  }

  const Run &run_;
  double reach_;
  int64_t wholeReach_;
  const SegmentBox *boxes_;
  SegmentBox *groups_;
};

HxIntEnvelope segmentBox(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// What the look-ahead makes of a candidate record: its element's box, and
// the element lengthened (a segment at both ends, an arc turned on at both
// ends; before that the arc itself). Whether it is lengthened yet is kept
// apart, in one byte a record, so that a walk starts by clearing only
// those.
struct CandidateElement {
  enum Made : int8_t { kBox, kStretched };
  HxIntEnvelope box;
  union {
    HxSimpleIntPoint seg[2];  // of a segment's start record
    HxsArc arc;               // of a corner record
  };
};

// For the records from one to the last, the farthest any of them reaches
// back towards one side of a current element, and that one's own reach
// (see ShellWalk::skipAway): a table a side, as the skip reads them.
struct Reach {
  int64_t back, own;
};

// Where the walk goes on from a record, so that it steps over the records
// it has no use for without a branch on each: the first record from it on
// that is no concave end, the end of the window search from it (the first
// extreme record from it on, or the last), and the last corner at or
// before it (-1 for none).
struct RecordLinks {
  int32_t live, extreme, corner;
};

// The look-ahead's tables of a walk over at most `slots` records.
struct WalkTables {
  CandidateElement *elements;
  CandidateElement::Made *made;
  Reach *reaches;  // 4 slots
  Interior::SegmentBox *boxes;
  RecordLinks *links;
};

// The outline walk over records R[0..m-1] (R[m] the sentinel).
class ShellWalk {
 public:
  ShellWalk(HxSimpleIntPoint *out, int capacity, const HxsCircleTemplate *circle, double d,
            const HxsOffsetRecord *r, int m, const Run &run, int joinMode, const WalkTables &tables)
      : out_(out), capacity_(capacity), circle_(circle), d_(d), r_(r), m_(m), p_(run.p), join_(joinMode),
        slack_(static_cast<int64_t>(d * 1.01 + 2.0)), interior_(run, d, tables.boxes), elements_(tables.elements),
        made_(tables.made), links_(tables.links),
        reaches_{tables.reaches, tables.reaches + m, tables.reaches + 2 * m, tables.reaches + 3 * m} {}

  // The outline; the arc of record cap (-1 for none), when drawn whole
  // from its record to the next, is noted for flattenCap.
  int run(int cap = -1) {
    const int limit = capacity_ - 1;
    if (limit < 1) return HX_E_TOO_MANY_POINTS;
    prepare();
    int c = 0;  // index of the cursor point
    out_[0] = pointOf(r_[0]);
    int windowEnd = -1;
    for (int j = 0; j < m_;) {
      if (j >= windowEnd) windowEnd = window(j);
      const HxsOffsetRecord &cur = r_[j];
      if (cur.kind == kConcave) {
        if (c > 0) --c;
        if (c < capTo_) capFrom_ = capTo_ = -1;  // the arc's end is gone
        ++j;
        continue;
      }
      HxSimpleIntPoint t = pointOf(r_[j + 1]);
      if (sameXY(out_[c], t)) {
        ++j;
        continue;
      }
      const HxSimpleIntPoint origin = out_[c], end = t;
      HxsArc arc{};
      HxIntEnvelope box;
      if (cur.kind != kStart) arc = {origin, end, p_[cur.vertex], cur.radius};
      if (sameXY(origin, pointOf(cur))) {
        box = elements_[j].box;  // the element whole, as a candidate
      } else if (cur.kind == kStart) {
        box = segmentBox(origin, end);
      } else {
        HxsCalcPosarcEnvelope(&arc, &box);
      }
      const int first = cur.kind == kCorner && r_[j + 1].kind == kStart ? j + 2 : j + 1;
      // The current element met longer at its end, made when first needed.
      bool lengthened = false;
      HxSimpleIntPoint seg[2]{};
      HxsArc xarc{};
      const auto lengthen = [&]() {
        if (lengthened) return;
        if (cur.kind == kStart)
          seg[0] = origin, seg[1] = stretched(origin, end);
        else
          xarc = {origin, turned(arc, end, 1), arc.centre, arc.radius};
        lengthened = true;
      };
      int target = -1;
      // Concave ends are no candidates. A crossing at the cursor leaves
      // nothing of the current element to cross.
      for (int ci = links_[first].live; ci <= windowEnd && ci < m_ && !sameXY(out_[c], t);) {
        const HxsOffsetRecord &cand = r_[ci];
        if (const int next = skipAway(box, elements_[ci].box, ci, windowEnd); next > 0) {
          ci = links_[next].live;
          continue;
        }
        const Element &ce = element(ci);
        const HxSimpleIntPoint cs[2] = {pointOf(cand), pointOf(r_[ci + 1])};
        HxSimpleIntPoint hit[2];
        int n;
        lengthen();
        if (cur.kind == kStart)
          n = cand.kind == kStart ? HxsGetSect(seg, ce.seg, hit) : HxsSectAL(seg, &ce.arc, hit);
        else
          n = cand.kind == kStart ? HxsSectAL(ce.seg, &xarc, hit) : HxsSectAA(&xarc, &ce.arc, hit);
        // Crossings inside the buffer cut off outline, not a loop.
        int kept = 0;
        for (int h = 0; h < n; ++h)
          if (!interior_.contains(hit[h])) hit[kept++] = hit[h];
        n = kept;
        if (n > 0) {
          t = hit[0];
          if (cur.kind == kStart && n == 2 && squared(hit[1], origin) <= squared(hit[0], origin)) t = hit[1];
          target = ci;
        } else if (join_ == HXS_JOIN_GAPS && cur.kind == kStart && cand.kind == kStart && ci == j + 2) {
          const HxSimpleIntPoint &e = end, &q = cs[0];
          const double gap = lineDistance(e, q);
          if (gap < lineDistance(origin, e) && gap < lineDistance(cs[0], cs[1]) && gap < d_) {
            t = {(e.x + q.x + 1) / 2, (e.y + q.y + 1) / 2};
            target = ci;
          }
        }
        ci = links_[ci + 1].live;
      }
      if (!sameXY(out_[c], t)) {
        if (cur.kind == kStart) {
          if (c >= limit) return HX_E_TOO_MANY_POINTS;
          out_[++c] = t;
        } else {
          if (c > limit - longArc(circle_)) return HX_E_TOO_MANY_POINTS;
          const HxSimpleIntPoint from = out_[c];
          const int a = HxsTemplateArcSegment(&from, &t, &p_[cur.vertex], cur.radius, circle_, out_ + c,
                                              out_ + capacity_);
          if (a < 0) return a;
          if (a < longArc(circle_)) {
            if (j == cap && target < 0 && sameXY(from, pointOf(cur)) && sameXY(t, pointOf(r_[j + 1]))) {
              capFrom_ = c;
              capTo_ = c + a - 1;
            }
            c += a - 1;
          } else {
            target = -1;  // turns the long way round: not drawn
          }
        }
        if (c > limit) return HX_E_TOO_MANY_POINTS;
      }
      j = target >= 0 ? target : j + 1;
    }
    const int count = c + 1;
    if (!sameXY(out_[c], out_[0])) out_[c] = out_[0];
    return count;
  }

  // The outline of count points with the noted arc replaced by its chord,
  // the straight segment through the line's first point, where no other
  // edge of the outline meets the chord: the outline stays simple and
  // loses the half disc beyond the first point. Otherwise as it was.
  int flattenCap(int count) const {
    const int from = capFrom_, to = capTo_;
    if (from < 0 || to >= count - 1 || to - from < 2) return count;
    const HxSimpleIntPoint a = out_[from], b = out_[to];
    const HxIntEnvelope chord = segmentBox(a, b);
    for (int i = 0; i + 1 < count; ++i) {
      if (i >= from && i < to) continue;  // the arc's own edges
      const HxSimpleIntPoint &p = out_[i], &q = out_[i + 1];
      const HxIntEnvelope e = segmentBox(p, q);
      if (e.xmax < chord.xmin || e.xmin > chord.xmax || e.ymax < chord.ymin || e.ymin > chord.ymax) continue;
      const double sp = sideTest(p, a, b), sq = sideTest(q, a, b);
      // The edges before and after the arc meet the chord at its ends.
      if (i + 1 == from) {
        if (sp == 0) return count;
        continue;
      }
      if (i == to) {
        if (sq == 0) return count;
        continue;
      }
      if ((sp > 0 && sq > 0) || (sp < 0 && sq < 0)) continue;
      const double sa = sideTest(a, p, q), sb = sideTest(b, p, q);
      if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) continue;
      // Both straddle or touch; collinear edges meet within both boxes.
      return count;
    }
    std::copy(out_ + to, out_ + count, out_ + from + 1);
    return count - (to - from - 1);
  }

 private:
  static double squared(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    const double dx = static_cast<double>(a.x - b.x), dy = static_cast<double>(a.y - b.y);
    return dx * dx + dy * dy;
  }

  // The move by the stretch along a to b, on the grid; none when a = b.
  // From b to a it is the opposite move, for rounding is symmetric.
  static HxSimpleIntPoint stretch(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    if (sameXY(a, b)) return {0, 0};
    const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    // A coordinate of the move by 2 along (dx, dy) is 2 dx / |(dx, dy)|:
    // at least 0.5 where 15 dx^2 >= dy^2, at least 1.5 where 7 dx^2 >=
    // 9 dy^2. The squares decide without root and divisions unless the
    // move lies within 1e-8 of a half, where gridMove and its own
    // rounding do; beyond, the few roundings of either way cannot
    // cross a half.
    static_assert(kStretch == 2.0);
    const double xx = dx * dx, yy = dy * dy, margin = 1e-7 * (xx + yy);
    // Past 1.5 is past 0.5; the outcomes follow the data, which no branch
    // predicts.
    const auto units = [&](double own, double other) {
      const double half = 15 * own - other, oneAndHalf = 7 * own - 9 * other;
      if ((std::fabs(half) < margin) | (std::fabs(oneAndHalf) < margin)) return -1;
      return static_cast<int>(half >= 0) + static_cast<int>(oneAndHalf >= 0);
    };
    const int64_t ux = units(xx, yy), uy = units(yy, xx);
    if ((ux | uy) >= 0) return {dx < 0 ? -ux : ux, dy < 0 ? -uy : uy};
    return nearHalf(dx, dy);
  }

  // The rare move next to a half, out of line so that the common one
  // stays inline in its callers.
  [[gnu::noinline]] static HxSimpleIntPoint nearHalf(double dx, double dy) {
    const hxs::buffer::GridMove move = hxs::buffer::gridMove(dx, dy, kStretch);
    return {move.x, move.y};
  }

  // b moved on away from a by the stretch.
  static HxSimpleIntPoint stretched(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    const HxSimpleIntPoint s = stretch(a, b);
    return {b.x + s.x, b.y + s.y};
  }

  // An end p of the arc moved on along its tangent by the stretch, forward
  // (sense 1, counter-clockwise) or back (-1); the stretch is short beside
  // the radius, so the point stays on the circle to well within a unit.
  static HxSimpleIntPoint turned(const HxsArc &a, const HxSimpleIntPoint &p, int sense) {
    if (sameXY(a.start, a.end) || !(a.radius > kStretch)) return p;
    const double k = sense * kStretch / a.radius;
    const double x = static_cast<double>(p.x - a.centre.x), y = static_cast<double>(p.y - a.centre.y);
    return {p.x - roundHalfAway(k * y), p.y + roundHalfAway(k * x)};
  }

  // Units by which elements are met longer than they are.
  static constexpr double kStretch = 2.0;

  using Element = CandidateElement;

  // A crossing at an element's end can round to just beyond it and be
  // missed: candidates are met a little longer at both ends, the current
  // element at its end only (its start is the cursor).
  const Element &element(int ci) {
    Element &e = elements_[ci];
    if (made_[ci] != Element::kStretched) {
      const HxSimpleIntPoint a = pointOf(r_[ci]), b = pointOf(r_[ci + 1]);
      if (r_[ci].kind == kStart) {
        const HxSimpleIntPoint s = stretch(a, b);
        e.seg[0] = {a.x - s.x, a.y - s.y};
        e.seg[1] = {b.x + s.x, b.y + s.y};
      } else {
        e.arc = {turned(e.arc, a, -1), turned(e.arc, b, 1), e.arc.centre, e.arc.radius};
      }
      made_[ci] = Element::kStretched;
    }
    return e;
  }

  // The end of the look-ahead window of record j: the next extreme record
  // (or the last), pulled back to every corner right of the chord to it.
  int window(int j) const {
    int end = links_[j + 1].extreme;
    for (int i = links_[end - 1].corner; i > j; i = links_[i - 1].corner)
      if (sideTest(p_[r_[i].vertex], p_[r_[j].vertex], p_[r_[end].vertex]) < 0) end = i;
    return end;
  }

  enum Side { kLeft, kBelow, kRight, kAbove };

  // What a reach is compared with, by side.
  static void bounds(const HxIntEnvelope &b, int64_t bound[4]) {
    bound[kLeft] = b.xmin;
    bound[kBelow] = b.ymin;
    bound[kRight] = -b.xmax;
    bound[kAbove] = -b.ymax;
  }

  // A candidate's element depends on its record only, and is met again by
  // every current element whose window holds it: its box is made once a
  // walk, and the reach of each record and of all records after it, and
  // the links. A record comes back from the left of a box when its reach
  // towards the left is at least the box's xmin, from the right when it is
  // at most the box's xmax, and so on; the reach towards the right and
  // above is kept negated, so that each side is one comparison with the
  // box's bound of that side (see bounds). A segment reaches back by its
  // farther end, an arc by its vertex and the slack, a concave record not
  // at all.
  void prepare() {
    int64_t back[4] = {INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
    const auto put = [&](int side, int i, int64_t own) {
      back[side] = std::max(back[side], own);
      reaches_[side][i] = {back[side], own};
    };
    links_[m_] = links_[m_ + 1] = {m_, m_, -1};
    for (int i = m_ - 1; i >= 0; --i) {
      const HxsOffsetRecord &r = r_[i];
      Element &e = elements_[i];
      int64_t own[4];
      if (r.kind == kStart) {
        e.box = segmentBox(pointOf(r), pointOf(r_[i + 1]));
        own[kLeft] = e.box.xmax;
        own[kBelow] = e.box.ymax;
        own[kRight] = -e.box.xmin;
        own[kAbove] = -e.box.ymin;
      } else if (r.kind == kCorner) {
        const HxSimpleIntPoint &v = p_[r.vertex];
        e.arc = {pointOf(r), pointOf(r_[i + 1]), v, r.radius};
        HxsCalcPosarcEnvelope(&e.arc, &e.box);
        own[kLeft] = v.x + slack_;
        own[kBelow] = v.y + slack_;
        own[kRight] = slack_ - v.x;
        own[kAbove] = slack_ - v.y;
      } else {
        own[kLeft] = own[kBelow] = own[kRight] = own[kAbove] = INT64_MIN;
      }
      put(kLeft, i, own[kLeft]);
      put(kBelow, i, own[kBelow]);
      put(kRight, i, own[kRight]);
      put(kAbove, i, own[kAbove]);
      links_[i].live = r.kind != kConcave ? i : links_[i + 1].live;
      links_[i].extreme = i >= m_ - 1 || r.extreme != 0 ? i : links_[i + 1].extreme;
    }
    for (int i = 0, last = -1; i < m_; ++i) {
      last = r_[i].kind == kCorner ? i : last;
      links_[i].corner = last;
    }
    std::fill_n(made_, m_, Element::kBox);
  }

  // A candidate wholly on one side of the current element: the first later
  // record that can come back within reach (or one past the window), else 0.
  int skipAway(const HxIntEnvelope &b, const HxIntEnvelope &c, int ci, int windowEnd) const {
    // The first side it lies on, in the order of Side, in one branch:
    // the sides follow the data.
    const unsigned sides = static_cast<unsigned>(c.xmax < b.xmin) << kLeft |
                           static_cast<unsigned>(c.ymax < b.ymin) << kBelow |
                           static_cast<unsigned>(c.xmin > b.xmax) << kRight |
                           static_cast<unsigned>(c.ymin > b.ymax) << kAbove;
    if (sides == 0) return 0;
    const int side = std::countr_zero(sides);
    const int stop = std::min(windowEnd + 1, m_);
    int64_t bound[4];
    bounds(b, bound);
    const int64_t limit = bound[side];
    const Reach *reach = reaches_[side];
    for (int i = ci + 1; i < stop; ++i) {
      // None of the records from i on comes back: none of the window's.
      if (reach[i].back < limit) return stop;
      if (reach[i].own >= limit) return i;
    }
    return stop;
  }

  HxSimpleIntPoint *out_;
  int capacity_;
  const HxsCircleTemplate *circle_;
  double d_;
  const HxsOffsetRecord *r_;
  int m_;
  const HxSimpleIntPoint *p_;
  int join_;
  int64_t slack_;
  Interior interior_;
  CandidateElement *elements_;
  CandidateElement::Made *made_;
  RecordLinks *links_;  // m_ + 2 records
  Reach *reaches_[4];  // by Side, m_ records each
  int capFrom_ = -1, capTo_ = -1;  // the noted arc's first and last point
};

int S_generate_shell(HxSimpleIntPoint *out, int capacity, const HxsCircleTemplate *circle, double d,
                     const HxsOffsetRecord *records, int m, const Run &run, int joinMode, const WalkTables &tables,
                     int cap) {
  ShellWalk walk(out, capacity, circle, d, records, m, run, joinMode, tables);
  const int count = walk.run(cap);
  return count > 0 ? walk.flattenCap(count) : count;
}

// One full template circle round the centre, starting due east.
int circleOutline(const HxSimpleIntPoint &centre, double d, HxSimpleIntPoint *out, int capacity,
                  const HxsCircleTemplate *circle) {
  if (capacity < circle->n + 1) return HX_E_TOO_MANY_POINTS;
  const HxSimpleIntPoint start{centre.x + roundedDistance(d), centre.y};
  return HxsTemplateArcSegment(&start, &start, &centre, d, circle, out, out + capacity);
}

// A 2-point line: two half circles joined by the two offset sides; with a
// flat start the first is the straight segment between its offsets.
int bandOutline(const HxsOffsetRecord *r, const HxSimpleIntPoint *p, HxSimpleIntPoint *out, int capacity,
                const HxsCircleTemplate *circle, bool flatStart) {
  const HxSimpleIntPoint *limit = out + capacity;
  if (capacity < 1) return HX_E_TOO_MANY_POINTS;
  out[0] = pointOf(r[0]);
  const HxSimpleIntPoint q1 = pointOf(r[1]), q2 = pointOf(r[2]), q3 = pointOf(r[3]), q0 = pointOf(r[0]);
  const int a = HxsTemplateArcSegment(&q1, &q2, &p[1], lineDistance(p[1], q1), circle, out + 1, limit);
  if (a < 0) return a;
  if (flatStart) {
    if (limit - (out + 1 + a) < 2) return HX_E_TOO_MANY_POINTS;
    out[1 + a] = q3;
    out[2 + a] = q0;
    return a + 3;
  }
  const int b = HxsTemplateArcSegment(&q3, &q0, &p[0], lineDistance(p[0], q3), circle, out + 1 + a, limit);
  if (b < 0) return b;
  return a + b + 1;
}

// Room for the run, its records and what the look-ahead makes of them, and
// its segments' boxes, for a source of at most kSmallRun points (a line's
// two passes take 4 records a point and 2 more).
constexpr int kSmallRun = 32;
struct SmallRunSpace {
  static constexpr int kSlots = 4 * kSmallRun + 2;
  HxSimpleIntPoint points[kSmallRun];
  HxsOffsetRecord records[kSlots];
  CandidateElement elements[kSlots];
  Reach reaches[4 * kSlots];
  Interior::SegmentBox boxes[kSmallRun + kSmallRun / Interior::kGroup + 1];
  RecordLinks links[kSlots];
  CandidateElement::Made made[kSlots];
};

}  // namespace

int HxsCorBuf(const HxShape *source, double d, HxSimpleIntPoint *out, int capacity, const HxsCircleTemplate *circle,
              int joinMode) {
  return hxs::buffer::corridorOutline(source, d, out, capacity, circle, joinMode, false);
}

int hxs::buffer::corridorOutline(const HxShape *source, double d, HxSimpleIntPoint *out, int capacity,
                                 const HxsCircleTemplate *circle, int joinMode, bool flatStart) {
  if (source == nullptr || out == nullptr || circle == nullptr || source->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  const int entity = source->entity;
  if (entity != HX_ENTITY_POINT && entity != HX_ENTITY_SIMPLE_LINE && entity != HX_ENTITY_AREA)
    return HX_E_INVALID_ENTITY_TYPE;
  if (!(d >= 1.0) || !(d < static_cast<double>(kMaxCoordinate))) return HX_E_BUFFER_OUT_OF_BOUNDS;
  // The outline reaches the rounded distance from the source, and template
  // points one unit more: it must stay inside the system-unit range.
  const int64_t reach = roundedDistance(d) + 1;
  const HxIntEnvelope &e = source->envelope;
  if (e.xmin < reach || e.ymin < reach || e.xmax > kMaxCoordinate - reach || e.ymax > kMaxCoordinate - reach)
    return HX_E_BUFFER_OUT_OF_BOUNDS;

  if (entity == HX_ENTITY_POINT) return circleOutline(source->points[0], d, out, capacity, circle);

  int n = source->numPoints;
  if (entity == HX_ENTITY_AREA) {
    while (n > 1 && !sameXY(source->points[n - 1], source->points[0])) --n;
    if (n < 4) return HX_E_INVALID_SHAPE;
  } else if (n < 2) {
    return HX_E_INVALID_SHAPE;
  }

  // A short run, as most pieces of a buffer are, works on the stack.
  // Every slot the outline reads is written first.
  SmallRunSpace small;
  const bool onStack = n <= kSmallRun;
  hxs::Block<HxSimpleIntPoint> filtered(
      onStack ? nullptr
              : static_cast<HxSimpleIntPoint *>(HxsCalloc(static_cast<size_t>(n), sizeof(HxSimpleIntPoint))));
  if (!onStack && !filtered) return HX_E_NO_MEMORY;
  HxSimpleIntPoint *runPoints = onStack ? small.points : filtered.get();
  Run run{runPoints, HxsFilter(source->points, n, runPoints, filterTolerance(d, e)), false, {}};
  const bool closed = run.k >= 2 && sameXY(run.p[0], run.p[run.k - 1]);
  bool diagonal = run.k < 2;
  if (entity == HX_ENTITY_SIMPLE_LINE && closed) {
    if (run.k > 3)
      run.ring = true;
    else
      diagonal = true;
  } else if (entity == HX_ENTITY_AREA) {
    if (run.k < 4)
      diagonal = true;
    else
      run.ring = true;
  }
  if (diagonal) {
    run.p[0] = {e.xmin, e.ymin};
    run.p[1] = {e.xmax, e.ymax};
    run.k = 2;
    run.ring = false;
    // A source that shrinks to one place is buffered as a point.
    if (sameXY(run.p[0], run.p[1])) return circleOutline(run.p[0], d, out, capacity, circle);
  }
  if (run.ring && entity == HX_ENTITY_SIMPLE_LINE) {
    const double area = HxsShellArea(run.p, run.p + run.k - 1);
    if (area == 0) return HX_E_INVALID_SHAPE;
    if (area < 0) S_reverse_shell(run.p, run.p + run.k - 1);
  }
  run.box = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (int i = 0; i < run.k; ++i) {
    run.box.xmin = std::min(run.box.xmin, run.p[i].x);
    run.box.ymin = std::min(run.box.ymin, run.p[i].y);
    run.box.xmax = std::max(run.box.xmax, run.p[i].x);
    run.box.ymax = std::max(run.box.ymax, run.p[i].y);
  }

  // The records and, beside them, what the look-ahead makes of each and
  // the reaches, then the segments' boxes and the look-ahead's progress.
  using SegmentBox = Interior::SegmentBox;
  const size_t slots = run.ring ? 2 * static_cast<size_t>(run.k) + 2 : 4 * static_cast<size_t>(run.k) + 2;
  constexpr size_t kSlotBytes = sizeof(HxsOffsetRecord) + sizeof(CandidateElement) + 4 * sizeof(Reach) +
                                sizeof(RecordLinks) + sizeof(CandidateElement::Made);
  static_assert(sizeof(HxsOffsetRecord) % alignof(CandidateElement) == 0);
  static_assert(sizeof(CandidateElement) % alignof(Reach) == 0);
  static_assert(sizeof(Reach) % alignof(SegmentBox) == 0);
  static_assert(sizeof(SegmentBox) % alignof(RecordLinks) == 0);
  const size_t workBytes = slots * kSlotBytes + Interior::boxesFor(run.k) * sizeof(SegmentBox);
  hxs::Block<unsigned char> work(onStack ? nullptr : static_cast<unsigned char *>(HxsCalloc(workBytes, 1)));
  if (!onStack && !work) return HX_E_NO_MEMORY;
  auto *records = onStack ? small.records : reinterpret_cast<HxsOffsetRecord *>(work.get());
  WalkTables tables;
  if (onStack) {
    tables = {small.elements, small.made, small.reaches, small.boxes, small.links};
  } else {
    tables.elements = reinterpret_cast<CandidateElement *>(records + slots);
    tables.reaches = reinterpret_cast<Reach *>(tables.elements + slots);
    tables.boxes = reinterpret_cast<SegmentBox *>(tables.reaches + 4 * slots);
    tables.links = reinterpret_cast<RecordLinks *>(tables.boxes + Interior::boxesFor(run.k));
    tables.made = reinterpret_cast<CandidateElement::Made *>(tables.links + slots);
  }
  const int m = S_setup_offsets(run, d, records);
  // A line that shrank to its envelope's diagonal starts elsewhere.
  flatStart = flatStart && !diagonal && !run.ring;
  if (m == 4) return bandOutline(records, run.p, out, capacity, circle, flatStart);
  if (m < 4) return 0;
  // The half circle round the first point is the one corner of vertex 0.
  int cap = -1;
  for (int i = 1; flatStart && i < m; ++i)
    if (records[i].kind == kCorner && records[i].vertex == 0) cap = cap < 0 ? i : m;
  if (cap >= m) cap = -1;
  return S_generate_shell(out, capacity, circle, d, records, m, run, joinMode, tables, cap);
}
