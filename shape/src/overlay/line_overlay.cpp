// The line overlay: two lines split into the pieces both share, the pieces
// only the first has and those only the second has, plus the points where
// they meet without sharing. Shared pieces are collinear overlaps of one
// segment of each; a crossing becomes a vertex of every piece through it.
// With Z on both lines the tests run in three dimensions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "line_support.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"

namespace {

using hxs::overlay::envelopesMeet;
using hxs::overlay::GrowingArray;
using hxs::overlay::roundHalfAway;
using hxs::overlay::roundUp;

// Kinds of a record.
constexpr uint8_t kOverlapEnd = 0, kCrossing = 1, kOverlapStart = 2;

struct SectPoint {
  const HxSimpleIntPoint *segment;  // first point of the owner's segment
  int64_t startZ;
  int64_t x, y, z, m;
  int16_t depth;  // 1 for an overlap start
  uint8_t kind;
};

struct Pt {
  int64_t x, y, z;
};

struct LineState {
  HxShape *a, *b;
  HxsStagedShape stagedA{}, stagedB{};
  GrowingArray<uint8_t> bytes;  // marks, counts and contacts of A, marks and counts of B
  uint8_t *markA, *countA, *contactA, *markB, *countB;
  GrowingArray<SectPoint> records;
  bool threeD = false;

  ~LineState() {
    HxsFree(stagedA.workBlock);
    HxsFree(stagedB.workBlock);
  }
};

bool samePt(const Pt &p, const Pt &q, bool threeD) { return p.x == q.x && p.y == q.y && (!threeD || p.z == q.z); }

// 1 when p with its Z lies on the 3D segment s0-s1: the point of the
// segment at p's parameter along its longest axis rounds to p.
int pointOn3D(const Pt &s0, const Pt &s1, const Pt &p) {
  const int64_t lo[3] = {std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::min(s0.z, s1.z)};
  const int64_t hi[3] = {std::max(s0.x, s1.x), std::max(s0.y, s1.y), std::max(s0.z, s1.z)};
  const int64_t pv[3] = {p.x, p.y, p.z}, sv[3] = {s0.x, s0.y, s0.z};
  const double d[3] = {static_cast<double>(s1.x - s0.x), static_cast<double>(s1.y - s0.y),
                       static_cast<double>(s1.z - s0.z)};
  int axis = 0;
  for (int k = 0; k < 3; ++k) {
    if (pv[k] < lo[k] || pv[k] > hi[k]) return 0;
    if (std::fabs(d[k]) > std::fabs(d[axis])) axis = k;
  }
  if (d[axis] == 0) return 1;  // a zero-length segment at p
  const double t = static_cast<double>(pv[axis] - sv[axis]) / d[axis];
  for (int k = 0; k < 3; ++k)
    if (sv[k] + roundHalfAway(d[k] * t) != pv[k]) return 0;
  return 1;
}

bool outsideRange(const Pt &p, const Pt &s0, const Pt &s1, bool threeD) {
  const auto out = [](int64_t v, int64_t a, int64_t b) { return v < std::min(a, b) || v > std::max(a, b); };
  return out(p.x, s0.x, s1.x) || out(p.y, s0.y, s1.y) || (threeD && out(p.z, s0.z, s1.z));
}

double squaredDistance(const Pt &p, const Pt &q, bool threeD) {
  const double dx = static_cast<double>(p.x - q.x), dy = static_cast<double>(p.y - q.y);
  const double dz = threeD ? static_cast<double>(p.z - q.z) : 0.0;
  return dx * dx + dy * dy + dz * dz;
}

// One segment pair: a0-a1 of A at vertex i, b0-b1 of B at vertex j.
class PairTest {
 public:
  PairTest(LineState &s, HxsSegmentPair *pair)
      : s_(s), pair_(pair), i_(pair->segA - s.a->points), j_(pair->segB - s.b->points) {
    a0_ = at(s.a, i_);
    a1_ = at(s.a, i_ + 1);
    b0_ = at(s.b, j_);
    b1_ = at(s.b, j_ + 1);
  }

  int run() {
    const bool d3 = s_.threeD;
    const int code = (same(a0_, b0_) ? 1 : 0) | (same(a0_, b1_) ? 2 : 0) | (same(a1_, b0_) ? 4 : 0) |
                     (same(a1_, b1_) ? 8 : 0);
    switch (code) {
      case 3: case 12:
        if (d3) return HX_E_SHAPE_INTEGRITY;
        sharedB();
        touchB();
        return 0;
      case 5: case 10:
        if (d3) return HX_E_SHAPE_INTEGRITY;
        sharedA();
        s_.contactA[i_ + 1] |= 2;
        touchA();
        return 0;
      case 15:
        if (d3) return HX_E_SHAPE_INTEGRITY;
        [[fallthrough]];
      case 6: case 9:
        sharedA();
        sharedB();
        s_.contactA[i_ + 1] |= 2;
        touchA();
        touchB();
        return 0;
      case 1: case 2: case 4: case 8:
        return sharedEnd(code);
      default:
        break;
    }
    if (!d3) {
      // A zero-length segment lies on the other segment or meets nothing.
      // One of A shares no length with B: it is a meeting point of A.
      if (same(a0_, a1_)) {
        if (on(b0_, b1_, a0_)) {
          s_.contactA[i_] |= 1;
          touchA();
        }
        return 0;
      }
      if (same(b0_, b1_)) {
        if (on(a0_, a1_, b0_)) {
          sharedB();
          touchB();
        }
        return 0;
      }
    }
    const bool b0OnA = on(a0_, a1_, b0_), b1OnA = on(a0_, a1_, b1_);
    const bool a0OnB = on(b0_, b1_, a0_), a1OnB = on(b0_, b1_, a1_);
    if (b0OnA + b1OnA + a0OnB + a1OnB == 2) return collinear(b0OnA, b1OnA, a0OnB, a1OnB);
    return crossing();
  }

 private:
  static Pt at(const HxShape *s, ptrdiff_t k) { return Pt{s->points[k].x, s->points[k].y, s->z ? s->z[k] : 0}; }
  bool same(const Pt &p, const Pt &q) const { return samePt(p, q, s_.threeD); }
  bool on(const Pt &s0, const Pt &s1, const Pt &p) const {
    if (s_.threeD) return pointOn3D(s0, s1, p) != 0;
    const HxSimpleIntPoint seg[2] = {{s0.x, s0.y}, {s1.x, s1.y}};
    const HxSimpleIntPoint q{p.x, p.y};
    return HxsPointOnLine(seg, &q) != 0;
  }
  void touchA() { pair_->shellA->flags = 1; }
  void touchB() { pair_->shellB->flags = 1; }
  void sharedA() {
    s_.markA[i_] = 2;
    ++s_.countA[i_];
  }
  void sharedB() {
    s_.markB[j_] = 2;
    ++s_.countB[j_];
  }
  bool recordA(const Pt &p, uint8_t kind) { return record(pair_->segA, s_.a, i_, p, kind); }
  bool recordB(const Pt &p, uint8_t kind) { return record(pair_->segB, s_.b, j_, p, kind); }
  bool record(const HxSimpleIntPoint *seg, const HxShape *owner, ptrdiff_t k, const Pt &p, uint8_t kind) {
    const SectPoint r{seg, owner->z ? owner->z[k] : 0, p.x, p.y, s_.threeD ? p.z : 0, 0,
                      static_cast<int16_t>(kind == kOverlapStart ? 1 : 0), kind};
    return s_.records.push(r);
  }

  // Codes 1, 2, 4 and 8: one end point shared.
  int sharedEnd(int code) {
    bool ok = true;
    switch (code) {
      case 1:
        if (on(a0_, a1_, b1_)) ok = recordA(b1_, kOverlapEnd);
        else if (on(b0_, b1_, a1_)) ok = recordB(a1_, kOverlapEnd);
        else return touchOnly(i_);
        sharedA();
        sharedB();
        break;
      case 2:
        if (on(a0_, a1_, b0_)) {
          ok = recordA(b0_, kOverlapEnd);
          sharedB();
        } else if (on(b0_, b1_, a1_)) {
          ok = recordB(a1_, kOverlapStart);
        } else {
          return touchOnly(i_);
        }
        sharedA();
        break;
      case 4:
        if (on(a0_, a1_, b1_)) {
          ok = recordA(b1_, kOverlapStart);
        } else if (on(b0_, b1_, a0_)) {
          ok = recordB(a0_, kOverlapEnd);
          sharedA();
        } else {
          return touchOnly(i_ + 1);
        }
        sharedB();
        break;
      default:  // 8
        if (on(a0_, a1_, b0_)) {
          ok = recordA(b0_, kOverlapStart);
          sharedB();
        } else if (on(b0_, b1_, a0_)) {
          ok = recordB(a0_, kOverlapStart);
          sharedA();
        } else {
          return touchOnly(i_ + 1);
        }
        break;
    }
    touchA();
    touchB();
    return ok ? 0 : HX_E_NO_MEMORY;
  }

  int touchOnly(ptrdiff_t vertex) {
    s_.contactA[vertex] |= 1;
    return 0;
  }

  int collinear(bool b0OnA, bool b1OnA, bool a0OnB, bool a1OnB) {
    touchA();
    touchB();
    const bool d3 = s_.threeD;
    bool ok = true;
    if (b0OnA && b1OnA) {
      sharedB();
      const bool b0First = squaredDistance(b0_, a0_, d3) < squaredDistance(b1_, a0_, d3);
      ok = recordA(b0First ? b0_ : b1_, kOverlapStart) && recordA(b0First ? b1_ : b0_, kOverlapEnd);
    } else if (a0OnB && a1OnB) {
      sharedA();
      s_.contactA[i_ + 1] |= 2;
      const bool a0First = squaredDistance(a0_, b0_, d3) < squaredDistance(a1_, b0_, d3);
      ok = recordB(a0First ? a0_ : a1_, kOverlapStart) && recordB(a0First ? a1_ : a0_, kOverlapEnd);
    } else {
      const Pt &bOnA = b0OnA ? b0_ : b1_;
      const Pt &aOnB = a0OnB ? a0_ : a1_;
      if (outsideRange(a0_, b0_, b1_, d3)) {
        ok = recordA(bOnA, kOverlapStart);
        s_.contactA[i_ + 1] |= 2;
      } else {
        ok = recordA(bOnA, kOverlapEnd);
        sharedA();
      }
      if (outsideRange(b0_, a0_, a1_, d3)) {
        ok = recordB(aOnB, kOverlapStart) && ok;
      } else {
        ok = recordB(aOnB, kOverlapEnd) && ok;
        sharedB();
      }
    }
    return ok ? 0 : HX_E_NO_MEMORY;
  }

  int crossing() {
    Pt p{};
    if (s_.threeD) {
      const HxsIntPoint3D sa[2] = {{a0_.x, a0_.y, a0_.z}, {a1_.x, a1_.y, a1_.z}};
      const HxsIntPoint3D sb[2] = {{b0_.x, b0_.y, b0_.z}, {b1_.x, b1_.y, b1_.z}};
      HxsIntPoint3D q{};
      if (HxsLSect3D(sa, sb, &q) != 1) return 0;
      p = Pt{q.x, q.y, q.z};
    } else {
      HxSimpleIntPoint q{};
      if (HxsLinSect(pair_->segA, pair_->segB, &q) != 1) return 0;
      p = Pt{q.x, q.y, 0};
    }
    bool ok = true;
    if (same(p, a0_)) {
      s_.contactA[i_] |= 1;
    } else if (same(p, a1_)) {
      s_.contactA[i_ + 1] |= 1;
    } else {
      touchA();
      ok = recordA(p, kCrossing);
    }
    if (!same(p, b0_) && !same(p, b1_)) {
      touchB();
      ok = recordB(p, kCrossing) && ok;
    }
    return ok ? 0 : HX_E_NO_MEMORY;
  }

  LineState &s_;
  HxsSegmentPair *pair_;
  ptrdiff_t i_, j_;
  Pt a0_, a1_, b0_, b1_;
};

int ov_linetest(HxsSegmentPair *pair) {
  PairTest test(*static_cast<LineState *>(pair->user), pair);
  return test.run();
}

bool anyTouched(const HxsStagedShape &s) {
  return std::any_of(s.shellsBegin, s.shellsEnd, [](const HxsStagedShell &r) { return r.flags != 0; });
}

const HxShape *ownerOf(const LineState &s, const SectPoint &r) {
  const HxSimpleIntPoint *p = r.segment;
  return p >= s.a->points && p < s.a->points + s.a->numPoints ? s.a : s.b;
}

// Z and M of every record, interpolated along its segment. A missing M at
// either end leaves the record's M missing.
void ov_interpolate_zm(LineState &s) {
  for (SectPoint &r : s.records) {
    const HxShape *owner = ownerOf(s, r);
    const HxShape *other = owner == s.a ? s.b : s.a;
    const ptrdiff_t k = r.segment - owner->points;
    const Pt v0{r.segment[0].x, r.segment[0].y, owner->z ? owner->z[k] : 0};
    const Pt v1{r.segment[1].x, r.segment[1].y, owner->z ? owner->z[k + 1] : 0};
    const double length = std::sqrt(squaredDistance(v0, v1, s.threeD));
    const double t = length > 0 ? std::sqrt(squaredDistance(v0, Pt{r.x, r.y, r.z}, s.threeD)) / length : 0.0;
    r.m = -1;
    if (owner->m != nullptr && owner->m[k] >= 0 && owner->m[k + 1] >= 0)
      r.m = owner->m[k] + roundHalfAway(t * static_cast<double>(owner->m[k + 1] - owner->m[k]));
    if (owner->z != nullptr && other->z == nullptr)
      r.z = owner->z[k] + roundHalfAway(t * static_cast<double>(owner->z[k + 1] - owner->z[k]));
  }
}

void ov_sort(LineState &s) {
  const bool d3 = s.threeD;
  std::sort(s.records.begin(), s.records.end(), [d3](const SectPoint &p, const SectPoint &q) {
    if (p.segment != q.segment) return std::less<const HxSimpleIntPoint *>()(p.segment, q.segment);
    const Pt o{p.segment->x, p.segment->y, p.startZ};
    const double dp = squaredDistance(Pt{p.x, p.y, p.z}, o, d3), dq = squaredDistance(Pt{q.x, q.y, q.z}, o, d3);
    if (dp != dq) return dp < dq;
    return p.kind > q.kind;
  });
}

int ov_stage_and_compare(LineState &s) {
  s.stagedA.shape = s.a;
  s.stagedB.shape = s.b;
  if (int rc = HxsStageShape(&s.stagedA, nullptr)) return rc;
  if (int rc = HxsStageShape(&s.stagedB, nullptr)) return rc;
  const size_t nA = static_cast<size_t>(s.a->numPoints), nB = static_cast<size_t>(s.b->numPoints);
  if (!s.bytes.reserve(3 * nA + 2 * nB)) return HX_E_NO_MEMORY;
  s.markA = s.bytes.begin();
  s.countA = s.markA + nA;
  s.contactA = s.countA + nA;
  s.markB = s.contactA + nA;
  s.countB = s.markB + nB;
  // The records grow past this start when the lines meet more often.
  const size_t p = 2 * nA * nB;
  if (!s.records.reserve(p <= 4000 ? p : std::min<size_t>(std::max(p, 4 * (nA + nB)), 50000)))
    return HX_E_NO_MEMORY;
  s.threeD = s.a->z != nullptr && s.b->z != nullptr;
  return HxsCompareShapes(&s.stagedA, &s.stagedB, ov_linetest, 1, &s);
}

// A point of a result: x, y, and Z and M where the source line has them.
using Out = GrowingArray<HxIntPoint>;
constexpr HxIntPoint kSeparator{-1, 0, 0, -1};

struct Emitter {
  Out &out;
  bool open = false;
  bool ok = true;
  void point(const HxIntPoint &p) { ok = out.push(p) && ok; }
  void openPiece() {
    if (open) return;
    if (!out.empty()) point(kSeparator);
    open = true;
  }
};

// A point of a segment's event list and the number of shared pieces that
// start there less those that end there.
struct Event {
  HxIntPoint p;
  int32_t depth;
};

HxIntPoint vertexOf(const HxShape *line, ptrdiff_t k) {
  return HxIntPoint{line->points[k].x, line->points[k].y, line->z ? line->z[k] : 0, line->m ? line->m[k] : -1};
}

// Pieces of one line whose state is wanted (2 shared, 0 not shared), in
// the line's order and direction.
bool ov_generate_result(LineState &s, const HxShape *line, const HxsStagedShape &staged, int wanted, Out &out,
                        GrowingArray<Event> &events) {
  const uint8_t *mark = line == s.a ? s.markA : s.markB;
  const uint8_t *count = line == s.a ? s.countA : s.countB;
  const SectPoint *rec = s.records.begin(), *recEnd = s.records.end();
  while (rec != recEnd && ownerOf(s, *rec) != line) ++rec;
  Emitter e{out};
  for (const HxsStagedShell *shell = staged.shellsBegin; shell != staged.shellsEnd; ++shell) {
    const ptrdiff_t first = shell->first - line->points, last = shell->closing - line->points;
    e.open = false;
    if (shell->flags == 0) {
      if (wanted != 0) continue;
      e.openPiece();
      for (ptrdiff_t k = first; k <= last; ++k) e.point(vertexOf(line, k));
      e.open = false;
      continue;
    }
    for (ptrdiff_t k = first; k <= last; ++k) {
      const HxIntPoint v = vertexOf(line, k);
      const SectPoint *runEnd = rec;
      while (k < last && runEnd != recEnd && runEnd->segment == line->points + k) ++runEnd;
      if (runEnd == rec) {
        if (k == last) {
          if (e.open) e.point(v);
        } else if (mark[k] == wanted) {
          e.openPiece();
          e.point(v);
        } else if (e.open) {
          e.point(v);
          e.open = false;
        }
        continue;
      }
      events.clear();
      if (!events.reserve(static_cast<size_t>(runEnd - rec) + 1)) return false;
      events.push(Event{v, count[k]});
      // The level counts the shared pieces open on the segment: each start
      // opens one, each end closes one, also where both fall on one point.
      for (; rec != runEnd; ++rec) {
        Event &lastEvent = events.back();
        const int32_t step = rec->kind == kOverlapStart ? 1 : rec->kind == kOverlapEnd ? -1 : 0;
        if (lastEvent.p.x == rec->x && lastEvent.p.y == rec->y && (!s.threeD || lastEvent.p.z == rec->z)) {
          lastEvent.depth += step;
        } else {
          events.push(Event{HxIntPoint{rec->x, rec->y, rec->z, rec->m}, step});
        }
      }
      int32_t level = 0;
      const HxIntPoint *emitted = nullptr;
      for (size_t n = 0; n < events.size(); ++n) {
        const Event &ev = events[n];
        level = std::max(0, level + ev.depth);
        const int state = level != 0 ? 2 : 0;
        const bool repeat = emitted != nullptr && emitted->x == ev.p.x && emitted->y == ev.p.y && emitted->z == ev.p.z;
        if (state == wanted) {
          e.openPiece();
          if (!repeat) e.point(ev.p);
          emitted = &ev.p;
        } else if (e.open) {
          if (!repeat) e.point(ev.p);
          emitted = &ev.p;
          e.open = false;
        }
      }
    }
  }
  return e.ok;
}

// The crossing records of A, then A's vertices that only touch B, less
// the points that lie on a shared piece: those are vertices of the shared
// result, where the lines share more than a point. Records at one point
// form a group, which gives points only when all of them are crossings; in
// 2D every crossing of the group gives a point, in 3D one.
bool pointResult(LineState &s, Out &shared, Out &out) {
  const auto less = [](const HxIntPoint &p, const HxIntPoint &q) {
    return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
  };
  GrowingArray<HxIntPoint> onShared;
  if (!onShared.reserve(shared.size())) return false;
  for (const HxIntPoint &p : shared) onShared.push(HxIntPoint{p.x, p.y, s.threeD ? p.z : 0, 0});
  std::sort(onShared.begin(), onShared.end(), less);
  const auto push = [&](const HxIntPoint &p) {
    const HxIntPoint key{p.x, p.y, s.threeD ? p.z : 0, 0};
    return std::binary_search(onShared.begin(), onShared.end(), key, less) || out.push(p);
  };
  const SectPoint *r = s.records.begin(), *end = s.records.end();
  while (r != end && ownerOf(s, *r) != s.a) ++r;
  while (r != end && ownerOf(s, *r) == s.a) {
    const SectPoint *g = r;
    bool allCrossing = true;
    for (; g != end && ownerOf(s, *g) == s.a && g->segment == r->segment && g->x == r->x && g->y == r->y &&
           (!s.threeD || g->z == r->z);
         ++g)
      allCrossing = allCrossing && g->kind == kCrossing;
    if (allCrossing)
      for (const SectPoint *c = r; c != (s.threeD ? r + 1 : g); ++c)
        if (!push(HxIntPoint{c->x, c->y, c->z, c->m})) return false;
    r = g;
  }
  for (int32_t k = 0; k < s.a->numPoints; ++k)
    if (s.contactA[k] == 1 && !push(vertexOf(s.a, k))) return false;
  // A point met by several segments (a ring's closing vertex, a crossing
  // at a vertex) is one point of the set.
  std::sort(out.begin(), out.end(), less);
  const auto same = [&](const HxIntPoint &p, const HxIntPoint &q) { return !less(p, q) && !less(q, p); };
  out.truncate(static_cast<size_t>(std::unique(out.begin(), out.end(), same) - out.begin()));
  return true;
}

size_t resultBytes(size_t points, bool z, bool m) { return points * (sizeof(HxSimpleIntPoint) + 8 * (z + m)); }

// Writes a result record and its arrays at block + offset; returns the
// offset after them.
size_t writeResult(unsigned char *block, size_t offset, Out &pts, const HxShape *source, int16_t entity,
                   HxShape **slot) {
  HxShape *shape = reinterpret_cast<HxShape *>(block + offset);
  *shape = HxShape{};
  const size_t n = pts.size();
  shape->numPoints = static_cast<int32_t>(n);
  shape->entity = entity;
  unsigned char *data = block + offset + sizeof(HxShape);
  shape->points = reinterpret_cast<HxSimpleIntPoint *>(data);
  data += n * sizeof(HxSimpleIntPoint);
  if (source->z != nullptr) {
    shape->z = reinterpret_cast<int64_t *>(data);
    data += n * 8;
  }
  if (source->m != nullptr) {
    shape->m = reinterpret_cast<int64_t *>(data);
    data += n * 8;
  }
  for (size_t k = 0; k < n; ++k) {
    shape->points[k] = HxSimpleIntPoint{pts[k].x, pts[k].y};
    if (shape->z) shape->z[k] = pts[k].z;
    if (shape->m) shape->m[k] = pts[k].m;
  }
  *slot = shape;
  return roundUp(static_cast<size_t>(data - block), 16);
}

int ov_create_solutions(LineState &s, HxsOverlayResult *result, HxShape **points) {
  Out both, onlyA, onlyB, meets;
  GrowingArray<Event> events;
  if (!ov_generate_result(s, s.a, s.stagedA, 2, both, events) ||
      !ov_generate_result(s, s.a, s.stagedA, 0, onlyA, events) ||
      !ov_generate_result(s, s.b, s.stagedB, 0, onlyB, events) || !pointResult(s, both, meets))
    return HX_E_NO_MEMORY;
  struct Slot {
    Out *pts;
    const HxShape *source;
    int16_t entity;
    HxShape **target;
  } slots[4] = {{&both, s.a, HX_ENTITY_LINE, &result->both},
                {&onlyA, s.a, HX_ENTITY_LINE, &result->onlyA},
                {&onlyB, s.b, HX_ENTITY_LINE, &result->onlyB},
                {&meets, s.a, static_cast<int16_t>(meets.size() > 1 ? HX_ENTITY_POINT | HX_ENTITY_MULTIPART : HX_ENTITY_POINT),
                 points}};
  size_t bytes = 0;
  for (const Slot &slot : slots)
    if (!slot.pts->empty())
      bytes += roundUp(sizeof(HxShape) + resultBytes(slot.pts->size(), slot.source->z, slot.source->m), 16);
  if (bytes == 0) return 0;
  if (bytes > HXS_ALLOC_MAX_BYTES) return HX_E_NO_MEMORY;
  auto *block = static_cast<unsigned char *>(HxsMalloc(bytes));
  if (block == nullptr) return HX_E_NO_MEMORY;
  result->block = block;
  size_t offset = 0;
  for (const Slot &slot : slots)
    if (!slot.pts->empty()) offset = writeResult(block, offset, *slot.pts, slot.source, slot.entity, slot.target);
  return 0;
}

// Lines that do not meet: byte copies of both records with their arrays.
int ov_copy_originals(HxShape *a, HxShape *b, HxsOverlayResult *result) {
  const size_t offsetB = roundUp(sizeof(HxShape) + hxs::overlay::arrayBytes(a), sizeof(HxShape));
  const size_t bytes = offsetB + sizeof(HxShape) + hxs::overlay::arrayBytes(b);
  if (bytes > HXS_ALLOC_MAX_BYTES) return HX_E_NO_MEMORY;
  auto *block = static_cast<unsigned char *>(HxsMalloc(bytes));
  if (block == nullptr) return HX_E_NO_MEMORY;
  result->block = block;
  result->onlyA = hxs::overlay::copyRecord(block, a);
  result->onlyB = hxs::overlay::copyRecord(block + offsetB, b);
  return 0;
}

bool isLine(const HxShape *s) { return (s->entity & (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE)) != 0; }

}  // namespace

int HxsLinearOverlay(HxShape *a, HxShape *b, HxsOverlayResult *result, HxShape **points) {
  if (a == nullptr || b == nullptr || result == nullptr || a->points == nullptr || b->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  *result = HxsOverlayResult{};
  if (points != nullptr) *points = nullptr;
  if (!isLine(a) || !isLine(b)) return HX_E_INVALID_ENTITY_TYPE;
  HxShape *meets = nullptr;
  int rc = 0;
  bool contact = false;
  {
    LineState s;
    s.a = a;
    s.b = b;
    if (envelopesMeet(a->envelope, b->envelope)) {
      rc = ov_stage_and_compare(s);
      if (rc == 0) {
        contact = anyTouched(s.stagedA) || anyTouched(s.stagedB) ||
                  std::any_of(s.contactA, s.contactA + a->numPoints, [](uint8_t c) { return c != 0; });
      }
      if (rc == 0 && contact) {
        if (!s.records.empty()) {
          ov_interpolate_zm(s);
          ov_sort(s);
        }
        // A touch at the start of a shared piece is no meeting point.
        for (int32_t k = 0; k < a->numPoints; ++k)
          if (s.contactA[k] == 1 && s.markA[k] == 2) s.contactA[k] = 0;
        rc = ov_create_solutions(s, result, &meets);
      }
    }
  }
  if (rc == 0 && !contact) rc = ov_copy_originals(a, b, result);
  if (rc != 0) {
    HxsFreeOverlay(result);
    *result = HxsOverlayResult{};
    return rc;
  }
  if (points != nullptr) *points = meets;
  return 0;
}
