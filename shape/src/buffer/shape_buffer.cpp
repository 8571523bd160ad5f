// The buffer of a whole shape: cut into pieces whose outlines the corridor
// buffer builds safely (a circle per point, a band per run of monotone
// paths, an outward offset per small ring), the outlines united in a tree
// of unions, then the holes of the band removed or kept as the shrunk area.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "buffer_common.hpp"
#include "work_arena.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

using hxs::buffer::isSeparator;
using hxs::buffer::kMaxCoordinate;
using hxs::buffer::kSeparator;
using hxs::buffer::sameXY;

HxsScratchProvider scratchProvider = nullptr;

// Rounds of buf_genbuffer, and the widening of the distance between them.
constexpr int kOutlineRounds = 10;
constexpr double kWidening = 50.0;
constexpr int16_t kMultiArea = HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
constexpr int16_t kMultiPoint = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;

void buf_flush_out_feature(HxShape *s) {
  const size_t n = static_cast<size_t>(std::max(0, s->numPoints));
  if (s->z != nullptr) std::fill_n(s->z, n, int64_t{0});
  if (s->m != nullptr) std::memset(s->m, 0xFF, n * sizeof *s->m);
}

void buf_make_nullfeature(HxShape *s) {
  s->numPoints = 0;
  s->entity = HX_ENTITY_NIL;
  s->envelope = {HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MAX, HXS_EMPTY_ENVELOPE_MAX};
  s->area = 0;
  s->length = 0;
}

// The outline of one piece into result, verified (with the work blocks of
// the given allocator); widened and retried when it does not verify. A
// piece without outline leaves result empty. A flat start (see
// corridorOutline) is tried first, and given up for the half circle when
// that outline does not verify.
int buf_genbuffer(const HxShape *piece, double d, HxShape *result, int maxPoints, const HxsCircleTemplate *circle,
                  const HxsAllocator *allocator, bool flatStart = false) {
  int rc = HX_OK;
  for (int round = 0; round < kOutlineRounds; ++round, d += kWidening) {
    for (const int join : {HXS_JOIN_GAPS, HXS_JOIN_ARCS}) {
      const int n = hxs::buffer::corridorOutline(piece, d, result->points, std::min(maxPoints, result->capacity),
                                                 circle, join, flatStart);
      if (n <= 0) {
        result->numPoints = 0;
        return n;
      }
      HxsShapeSortStoreFree(result);
      result->numPoints = n;
      result->entity = HX_ENTITY_AREA;
      HxsShapeSetCalcFlags(result, 0);
      buf_flush_out_feature(result);
      // Running out of memory is no outline to widen.
      if ((rc = HxsShapeVerifyWith(result, allocator)) == HX_OK || rc == HX_E_NO_MEMORY) return rc;
      if (flatStart) return buf_genbuffer(piece, d, result, maxPoints, circle, allocator, false);
    }
  }
  return rc;
}

// A point's place on the Z-order curve over the envelope, 21 bits an axis;
// the index makes the order total.
struct CurveKey {
  uint64_t key;
  int64_t index;
  bool operator<(const CurveKey &o) const { return key != o.key ? key < o.key : index < o.index; }
};

uint64_t spreadBits(uint64_t v) {
  v &= 0x1FFFFF;
  v = (v | v << 32) & 0x1F00000000FFFF;
  v = (v | v << 16) & 0x1F0000FF0000FF;
  v = (v | v << 8) & 0x100F00F00F00F00F;
  v = (v | v << 4) & 0x10C30C30C30C30C3;
  v = (v | v << 2) & 0x1249249249249249;
  return v;
}

constexpr double kCurveCells = 2097151.0;  // 2^21 - 1

uint64_t curveKey(const HxSimpleIntPoint &p, const HxIntEnvelope &e) {
  const auto cell = [](int64_t v, int64_t lo, int64_t hi) {
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    const double at = span > 0 ? (static_cast<double>(v) - static_cast<double>(lo)) / span * kCurveCells : 0;
    return static_cast<uint64_t>(std::clamp(at, 0.0, kCurveCells));
  };
  return spreadBits(cell(p.x, e.xmin, e.xmax)) | spreadBits(cell(p.y, e.ymin, e.ymax)) << 1;
}

void buf_calc_win(HxIntEnvelope *w, const HxsMonotonePath *first, const HxsMonotonePath *end) {
  const HxSimpleIntPoint &a = *first->first, &b = *first->last;
  *w = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  for (const HxsMonotonePath *p = first + 1; p != end; ++p) {
    const HxSimpleIntPoint &s = *p->first, &e = *p->last;
    const int64_t lx = std::min(s.x, e.x), ly = std::min(s.y, e.y);
    if (lx < w->xmin)
      w->xmin = lx;
    else
      w->xmax = std::max(w->xmax, std::max(s.x, e.x));
    if (ly < w->ymin)
      w->ymin = ly;
    else
      w->ymax = std::max(w->ymax, std::max(s.y, e.y));
  }
}

int buf_arabscomp(const void *a, const void *b) {
  const double x = std::fabs(static_cast<const HxsStagedShell *>(a)->area);
  const double y = std::fabs(static_cast<const HxsStagedShell *>(b)->area);
  return x > y ? 1 : x < y ? -1 : 0;
}

bool strictlyInside(const HxIntEnvelope &inner, const HxIntEnvelope &outer) {
  return outer.xmin < inner.xmin && outer.ymin < inner.ymin && outer.xmax > inner.xmax && outer.ymax > inner.ymax;
}

void buf_shell_inside_tests(HxsStagedShell *shells, int count) {
  std::qsort(shells, static_cast<size_t>(count), sizeof *shells, buf_arabscomp);
  for (int i = 0; i < count; ++i) {
    shells[i].ordinal = 0;
    for (int j = i + 1; j < count; ++j) {
      if (strictlyInside(shells[i].envelope, shells[j].envelope) && HxsPointInShell(shells[i].first, &shells[j])) {
        shells[i].ordinal = j;
        break;
      }
    }
  }
}

// Staging blocks and sorted-point caches released on every exit.
struct Staged {
  HxsStagedShape s{};
  ~Staged() { HxsFree(s.workBlock); }
};

// The scratch: the stack area of the partial unions (2 maxPoints entries at
// most) and W. With a session it is the provider's one block, kept for the
// session, the stack area first. Without one, the call keeps W and the
// stack area in blocks of its own, the stack area grown as the unions need
// it rather than zero-filled at its largest on every call.
class Scratch {
 public:
  int acquire(int64_t stackPoints, int64_t wPoints) {
    limit_ = stackPoints;
    if (scratchProvider != nullptr) {
      void *block = nullptr;
      const int rc = scratchProvider((stackPoints + wPoints) * int64_t{sizeof(HxSimpleIntPoint)}, &block);
      if (rc != HX_E_FALSE) {
        if (rc != HX_OK || block == nullptr) return HX_E_NO_MEMORY;
        stack_ = static_cast<HxSimpleIntPoint *>(block);
        w_ = stack_ + stackPoints;
        capacity_ = stackPoints;
        return HX_OK;
      }
    }
    const uint64_t wBytes = static_cast<uint64_t>(std::max<int64_t>(1, wPoints)) * sizeof(HxSimpleIntPoint);
    if (wBytes > HXS_ALLOC_MAX_BYTES) return HX_E_NO_MEMORY;
    ownW_.reset(HxsMalloc(static_cast<size_t>(wBytes)));
    if (ownW_ == nullptr) return HX_E_NO_MEMORY;
    w_ = static_cast<HxSimpleIntPoint *>(ownW_.get());
    return reserve(std::min(stackPoints, std::max(kFirstStackPoints, 16 * wPoints)));
  }

  // Room for n points in the stack area; the area may move.
  int reserve(int64_t n) {
    if (n <= capacity_) return HX_OK;
    if (n > limit_) return HX_E_TOO_MANY_POINTS;
    const int64_t want = std::min(limit_, std::max(n, 2 * capacity_));
    const uint64_t bytes = static_cast<uint64_t>(want) * sizeof(HxSimpleIntPoint);
    if (bytes > HXS_ALLOC_MAX_BYTES) return HX_E_NO_MEMORY;
    void *grown = HxsRealloc(ownStack_.get(), static_cast<size_t>(bytes),
                             static_cast<size_t>(capacity_) * sizeof(HxSimpleIntPoint));
    if (grown == nullptr) return HX_E_NO_MEMORY;
    (void)ownStack_.release();
    ownStack_.reset(grown);
    stack_ = static_cast<HxSimpleIntPoint *>(grown);
    capacity_ = want;
    return HX_OK;
  }

  HxSimpleIntPoint *stack() const { return stack_; }
  HxSimpleIntPoint *w() const { return w_; }

 private:
  static constexpr int64_t kFirstStackPoints = 4096;

  HxSimpleIntPoint *stack_ = nullptr, *w_ = nullptr;
  int64_t capacity_ = 0, limit_ = 0;
  hxs::Block<void> ownStack_, ownW_;
};

class Buffer {
 public:
  Buffer(const HxShape *in, HxShape *result, int maxPoints, const HxsCircleTemplate *circle)
      : in_(in), result_(result), maxPoints_(maxPoints), circle_(circle) {}
  ~Buffer() {
    for (int i = 0; i < depth_; ++i) HxsShapeSortStoreFree(&stack_[i].shape);
    HxsShapeSortStoreFree(&w_);
  }

  int run(double d) {
    const double ad = std::fabs(d);
    const int64_t r = static_cast<int64_t>(ad + 1.0);
    const bool isArea = (in_->entity & HX_ENTITY_AREA) != 0;
    const int low = in_->entity & HX_ENTITY_CLASS_MASK;
    if (in_->points == nullptr && in_->numPoints > 0) return HX_E_NULL_ARGUMENT;
    if (in_->entity == HX_ENTITY_POINT) {
      if (in_->numPoints != 1) return HX_E_INVALID_ENTITY_TYPE;
      const int rc = buf_genbuffer(in_, ad, result_, maxPoints_, circle_, nullptr);
      if (rc == HX_OK) finishOutline();
      return rc;
    }
    if (in_->entity == kMultiPoint) {
      if (in_->numPoints < 2) return HX_E_INVALID_ENTITY_TYPE;
    } else if (low != HX_ENTITY_LINE && low != HX_ENTITY_SIMPLE_LINE && low != HX_ENTITY_AREA) {
      return HX_E_INVALID_ENTITY_TYPE;
    }
    if (in_->points == nullptr || in_->numPoints < 1) return HX_E_INVALID_SHAPE;
    const bool ringFlag = low == HX_ENTITY_AREA || (low == HX_ENTITY_SIMPLE_LINE && in_->z == nullptr);

    w_ = *in_;
    w_.z = w_.m = nullptr;
    w_.coordRef = nullptr;
    w_.parametric = nullptr;
    w_.sortStore = nullptr;
    const HxIntEnvelope &e = w_.envelope;
    const bool large = e.xmax - e.xmin > 2 * r && e.ymax - e.ymin > 2 * r;
    if (!large && d < 0) {
      buf_make_nullfeature(result_);
      return HX_OK;
    }
    const bool small = !large;

    const int64_t n = in_->numPoints;
    if (int rc = scratch_.acquire(2 * int64_t{maxPoints_}, n)) return rc;
    w_.points = scratch_.w();
    w_.capacity = static_cast<int32_t>(n);
    w_.numPoints = 0;

    if (in_->entity == kMultiPoint) {
      // The circles in an order along a space-filling curve, so that the
      // partial unions are of neighbours: their overlaps go early, and the
      // unions of far-apart groups only join their parts. W's room, unused
      // here, holds the order.
      auto *order = reinterpret_cast<CurveKey *>(w_.points);
      static_assert(sizeof(CurveKey) == sizeof(HxSimpleIntPoint));
      for (int i = 0; i < in_->numPoints; ++i) order[i] = {curveKey(in_->points[i], e), i};
      std::sort(order, order + in_->numPoints);
      for (int i = 0; i < in_->numPoints; ++i)
        if (int rc = circleAt(in_->points[order[i].index], ad)) return rc;
      return finish(d, isArea, nullptr);
    }
    if (ringFlag) {
      std::memcpy(w_.points, in_->points, static_cast<size_t>(n) * sizeof *w_.points);
      w_.numPoints = static_cast<int32_t>(n);
    } else if (int rc = copyLineParts(ad)) {
      return rc;
    }
    if (w_.numPoints == 0) return finish(d, isArea, nullptr);

    const int filtered = HxsFilterFeat(&w_, HXS_BUFFER_FILTER_TOLERANCE);
    if (filtered >= 0)
      w_.numPoints = filtered;
    else if (filtered != HX_E_SHAPE_INTEGRITY)
      return filtered;  // HxsFilterFeat left W as it was
    Staged staged;
    staged.s.shape = &w_;
    if (int rc = HxsStageShape(&staged.s, nullptr)) return rc;

    if (small && ringFlag &&
        ((w_.entity == HX_ENTITY_AREA && staged.s.numParts == 1) ||
         (w_.entity == HX_ENTITY_SIMPLE_LINE && staged.s.numShells == 1))) {
      const int rc = buf_genbuffer(&w_, ad, result_, maxPoints_, circle_, nullptr);
      if (rc == HX_OK) finishOutline();
      return rc;
    }
    for (HxsStagedShell *sh = staged.s.shellsBegin; sh != staged.s.shellsEnd; ++sh) {
      const HxIntEnvelope &b = sh->envelope;
      if (ringFlag && (b.xmax - b.xmin < 2 * r || b.ymax - b.ymin < 2 * r)) {
        if (int rc = piece(sh->first, sh->closing, b, ad)) return rc;
        continue;
      }
      if (int rc = corridors(*sh, ad)) return rc;
    }
    return finish(d, isArea, &staged.s);
  }

 private:
  // The outlines are united in a balanced tree rather than each into the
  // whole running union: a stack of partial unions in the scratch's first
  // 2 maxPoints entries, one separator apart, where two unions of equally
  // many outlines merge as soon as both exist, like the carries of a binary
  // counter. Neighbouring pieces meet first, and each point of the result
  // takes part in a few unions instead of k. The union is the same set in
  // any order.
  //   Two at a time, the first unions settle the overlaps of neighbouring
  // outlines. The groups they make mostly meet only at their ends, where
  // two at a time each round would pass every point again for little:
  // from groups of 2^kPileLevel outlines up to kBatch groups pile up and
  // are united at once, as the overlapping parts of one area; the batches
  // go two at a time again.
  struct Partial {
    HxShape shape;
    int64_t offset;  // of its points in the stack area
    int level;       // 2^level outlines below kPileLevel; a batch from kBatchLevel up
  };
  static constexpr int kMaxDepth = 64;
  static constexpr int kPileLevel = 2, kBatch = 32, kBatchLevel = kPileLevel + 5;

  // Room for n points in the stack area; the partials follow it if it moves.
  int stackRoom(int64_t n) {
    const HxSimpleIntPoint *before = scratch_.stack();
    if (int rc = scratch_.reserve(n)) return rc;
    if (scratch_.stack() != before)
      for (int i = 0; i < depth_; ++i) stack_[i].shape.points = scratch_.stack() + stack_[i].offset;
    return HX_OK;
  }

  int64_t stackTop() const { return depth_ == 0 ? 0 : stack_[depth_ - 1].offset + stack_[depth_ - 1].shape.numPoints; }

  // Unites the two partials on top of the stack. The union is written into
  // the result's points, free between outlines, and moved down into the
  // lower one's place; the last union of all (inResult) stays where it is,
  // the partial then naming the result's points. A union that would need
  // maxPoints points does not fit.
  int mergeTop(bool inResult = false) {
    Partial &a = stack_[depth_ - 2], &b = stack_[depth_ - 1];
    HxShape out{};
    out.points = result_->points;
    out.capacity = maxPoints_ - 1;
    arena_.reset();
    const int rc = HxsUnionBufferAreasWith(&a.shape, &b.shape, &out, arena_.allocator());
    HxsShapeSortStoreFree(&a.shape);
    HxsShapeSortStoreFree(&b.shape);
    HxsShapeSortStoreFree(&out);
    if (rc != HX_OK) return rc;
    if (int c = settle(a, out, std::max(a.level, b.level) + 1, inResult)) return c;
    --depth_;
    return HX_OK;
  }

  // The union in out, written in the result's points, becomes partial a:
  // moved down into a's place in the stack area, or left where it is when
  // it is the last.
  int settle(Partial &a, const HxShape &out, int level, bool inResult) {
    HxSimpleIntPoint *at = out.points;
    if (!inResult) {
      if (int c = stackRoom(a.offset + out.numPoints)) return c;
      at = scratch_.stack() + a.offset;
      std::memcpy(at, out.points, static_cast<size_t>(out.numPoints) * sizeof *at);
    }
    a.shape = out;
    a.shape.points = at;
    a.shape.capacity = out.numPoints;
    a.level = level;
    return HX_OK;
  }

  // Unites the partials from `from` up at once, into the first one's place
  // (or the result's points, as mergeTop): they lie one separator apart, as
  // the parts of one area. The union counts as a batch.
  int mergeFrom(int from, bool inResult = false) {
    if (depth_ - from < 2) return HX_OK;
    Partial &a = stack_[from];
    HxShape all{};
    all.points = a.shape.points;
    all.numPoints = static_cast<int32_t>(stackTop() - a.offset);
    all.capacity = all.numPoints;
    all.entity = kMultiArea;
    HxIntEnvelope &e = all.envelope;
    e = a.shape.envelope;
    for (int i = from + 1; i < depth_; ++i) {
      const HxIntEnvelope &b = stack_[i].shape.envelope;
      e = {std::min(e.xmin, b.xmin), std::min(e.ymin, b.ymin), std::max(e.xmax, b.xmax), std::max(e.ymax, b.ymax)};
    }
    HxShape out{};
    out.points = result_->points;
    out.capacity = maxPoints_ - 1;
    arena_.reset();
    const int rc = HxsUniteBufferRingsWith(&all, &out, arena_.allocator());
    HxsShapeSortStoreFree(&all);
    HxsShapeSortStoreFree(&out);
    if (rc != HX_OK && rc != HX_E_NO_MEMORY && rc != HX_E_TOO_MANY_POINTS) {
      // The outlines did not make one graph of faces together (crossings
      // of three that the grid moves apart, say): two at a time they do.
      while (depth_ - 1 > from)
        if (int c = mergeTop(inResult && depth_ - 2 == from)) return c;
      a.level = kBatchLevel;
      return HX_OK;
    }
    for (int i = from; i < depth_; ++i) HxsShapeSortStoreFree(&stack_[i].shape);
    if (rc != HX_OK) return rc;
    if (int c = settle(a, out, kBatchLevel, inResult)) return c;
    depth_ = from + 1;
    return HX_OK;
  }

  // Where the pile on top of the stack begins: the partials from the
  // piling level up to a batch's, above the last batch.
  int pileFrom() const {
    int from = depth_;
    while (from > 0 && stack_[from - 1].level < kBatchLevel) --from;
    return from;
  }

  // Pairs of equal level carry below the piling level and from a batch's
  // up; in between the partials pile up, to be united at once when a batch
  // is full.
  int carry() {
    for (;;) {
      while (depth_ >= 2 && stack_[depth_ - 1].level == stack_[depth_ - 2].level &&
             (stack_[depth_ - 1].level < kPileLevel || stack_[depth_ - 1].level >= kBatchLevel))
        if (int rc = mergeTop()) return rc;
      const int from = pileFrom();
      if (depth_ - from < kBatch || stack_[depth_ - 1].level < kPileLevel) return HX_OK;
      if (int rc = mergeFrom(from)) return rc;
    }
  }

  // The unions write into the result's points, where the next outline
  // goes: room for an outline of any size is made before it is drawn.
  int makeRoom() {
    while (depth_ == kMaxDepth || stackTop() + 1 + maxPoints_ > 2 * int64_t{maxPoints_}) {
      const int from = pileFrom();
      if (int rc = depth_ - from >= 2 ? mergeFrom(from) : mergeTop()) return rc;
    }
    return HX_OK;
  }

  // All of the running union in one partial; the last union is left in
  // the result's points.
  int mergeDown() {
    const int from = pileFrom();
    if (int rc = mergeFrom(from, from == 0)) return rc;
    while (depth_ > 1)
      if (int rc = mergeTop(depth_ == 2)) return rc;
    return HX_OK;
  }

  // The running union takes the outline in result_.
  int accumulate() {
    const int64_t n = result_->numPoints;
    if (n <= 0) return HX_OK;  // no outline: nothing to add
    if (n >= maxPoints_) return HX_E_TOO_MANY_POINTS;
    const int64_t at = stackTop() + (depth_ > 0 ? 1 : 0);
    if (int rc = stackRoom(at + n)) return rc;
    if (depth_ > 0) scratch_.stack()[at - 1] = kSeparator;
    Partial &p = stack_[depth_];
    p.offset = at;
    p.level = 0;
    p.shape = HxShape{};
    p.shape.points = scratch_.stack() + p.offset;
    p.shape.capacity = static_cast<int32_t>(n);
    std::memcpy(p.shape.points, result_->points, static_cast<size_t>(n) * sizeof *p.shape.points);
    p.shape.numPoints = result_->numPoints;
    p.shape.entity = result_->entity;
    p.shape.envelope = result_->envelope;
    p.shape.area = result_->area;
    p.shape.length = result_->length;
    p.shape.flags = result_->flags;
    ++depth_;
    ++k_;
    return carry();
  }

  int outline(const HxShape &piece, double ad, bool flatStart = false) {
    if (int rc = makeRoom()) return rc;
    arena_.reset();
    if (int rc = buf_genbuffer(&piece, ad, result_, maxPoints_, circle_, arena_.allocator(), flatStart)) return rc;
    return accumulate();
  }

  int circleAt(HxSimpleIntPoint p, double ad) {
    HxShape s{};
    s.points = &p;
    s.numPoints = 1;
    s.capacity = 1;
    s.entity = HX_ENTITY_POINT;
    s.envelope = {p.x, p.y, p.x, p.y};
    return outline(s, ad);
  }

  int piece(HxSimpleIntPoint *first, HxSimpleIntPoint *last, const HxIntEnvelope &box, double ad,
            bool flatStart = false) {
    HxShape s{};
    s.points = first;
    s.numPoints = static_cast<int32_t>(last - first + 1);
    s.capacity = s.numPoints;
    s.entity = HX_ENTITY_SIMPLE_LINE;
    s.envelope = box;
    return outline(s, ad, flatStart);
  }

  // A run of paths: the piece from its first to its last point. Its start
  // is flat when the run before it ends there: that run's end cap and its
  // last segment's band hold the whole circle round the point, so the
  // start's half circle adds nothing to the union but work.
  struct Run {
    HxSimpleIntPoint *first, *last;
    HxIntEnvelope box;
    bool flatStart;
  };

  // Runs of monotone paths without two of opposite quadrants, each
  // monotone in x or in y. Neighbouring runs share an end, where their
  // outlines overlap; runs two apart mostly lie apart, and the union of
  // outlines whose envelopes do not meet only joins their parts. So the
  // runs go to the union four at a time in the order 0, 2, 1, 3: the first
  // unions of each four are mostly such joins, and one union then settles
  // all three shared ends.
  int corridors(const HxsStagedShell &sh, double ad) {
    static constexpr int kOrder[4] = {0, 2, 1, 3};
    Run runs[4];
    int held = 0;
    const auto release = [&]() {
      for (const int i : kOrder)
        if (i < held)
          if (int rc = piece(runs[i].first, runs[i].last, runs[i].box, ad, runs[i].flatStart)) return rc;
      held = 0;
      return static_cast<int>(HX_OK);
    };
    const HxSimpleIntPoint *lastEnd = nullptr;  // of the run before, in this shell
    for (const HxsMonotonePath *p = sh.pathsBegin; p != sh.pathsEnd;) {
      if (p->dirClass > HXS_CLASS_SOUTH) {
        ++p;
        continue;
      }
      bool opposite[4] = {};
      const HxsMonotonePath *end = p;
      while (end != sh.pathsEnd && end->dirClass <= HXS_CLASS_SOUTH && !opposite[end->dirClass]) {
        opposite[(end->dirClass + 2) % 4] = true;
        ++end;
      }
      Run &run = runs[held++];
      run.first = p->first;
      run.last = (end - 1)->last;
      run.flatStart = lastEnd != nullptr && sameXY(*lastEnd, *run.first);
      lastEnd = run.last;
      buf_calc_win(&run.box, p, end);
      if (held == 4)
        if (int rc = release()) return rc;
      p = end;
    }
    return release();
  }

  // Lines into W part by part without repeated points; a part of one
  // distinct point is buffered as a circle at once.
  int copyLineParts(double ad) {
    const HxSimpleIntPoint *p = in_->points;
    const int n = in_->numPoints;
    int w = 0;
    for (int start = 0; start < n;) {
      int end = start;
      while (end < n && !isSeparator(p[end])) ++end;
      // A separator goes before every part after the first kept one, so W
      // never holds more entries than the input.
      const int mark = w;
      if (w > 0) w_.points[w++] = kSeparator;
      const int partStart = w;
      for (int i = start; i < end; ++i)
        if (w == partStart || !sameXY(p[i], w_.points[w - 1])) w_.points[w++] = p[i];
      if (w - partStart == 1) {
        const HxSimpleIntPoint single = w_.points[partStart];
        w = mark;
        if (int rc = circleAt(single, ad)) return rc;
      } else if (w == partStart) {
        w = mark;
      }
      start = end + 1;
    }
    const bool dropped = w != n;
    w_.numPoints = w;
    if (w > 0 && dropped) return HxsNvelop(&w_);
    return HX_OK;
  }

  void finishOutline() { buf_flush_out_feature(result_); }

  // The running union into the result, and for areas the holes of the band.
  int finish(double d, bool isArea, HxsStagedShape *stagedW) {
    if (k_ == 0) {
      buf_make_nullfeature(result_);
      return HX_OK;
    }
    if (int rc = mergeDown()) return rc;
    // Even a single outline is taken from the stack: a later piece without
    // outline may have overwritten the result's points.
    const HxShape *u = &stack_[0].shape;
    if (u->numPoints > result_->capacity) return HX_E_TOO_MANY_POINTS;
    HxsShapeSortStoreFree(result_);
    if (u->points != result_->points)
      std::memcpy(result_->points, u->points, static_cast<size_t>(u->numPoints) * sizeof *u->points);
    result_->numPoints = u->numPoints;
    result_->entity = u->entity;
    result_->envelope = u->envelope;
    result_->area = u->area;
    result_->length = u->length;
    HxsShapeSetCalcFlags(result_, 0);
    HxsShapeSetExtentFlag(result_, 1);
    if (!isArea || stagedW == nullptr) {
      finishOutline();
      return HX_OK;
    }
    if (d > 0 && result_->entity != kMultiArea && sameXY(result_->points[0], result_->points[result_->numPoints - 1])) {
      finishOutline();
      return HX_OK;
    }
    return holes(d, stagedW);
  }

  int holes(double d, HxsStagedShape *stagedW) {
    Staged res;
    res.s.shape = result_;
    if (int rc = HxsStageShape(&res.s, nullptr)) return rc;
    // Kept shells move to the front of the staged array, in order.
    HxsStagedShell *shells = res.s.shellsBegin;
    const int all = static_cast<int>(res.s.shellsEnd - res.s.shellsBegin);
    int kept = 0;
    for (int i = 0; i < all; ++i) {
      const bool inside = HxsPointInArea(shells[i].first, stagedW) != 0;
      if (inside == (d < 0)) shells[kept++] = shells[i];
    }
    if (kept == 0) {
      buf_make_nullfeature(result_);
      return HX_OK;
    }
    if (kept == all) {
      if (d < 0)
        for (int i = 0; i < kept; ++i) HxsReverseShell(&shells[i]);
      HxsShapeSetCalcFlags(result_, 0);
      HxsShapeSetExtentFlag(result_, 1);
      finishOutline();
      return HX_OK;
    }
    buf_shell_inside_tests(shells, kept);
    if (d < 0)
      for (int i = 0; i < kept; ++i) {
        HxsReverseShell(&shells[i]);
        shells[i].area = -shells[i].area;
      }
    // Rebuilt in the stack area, free now, then copied back.
    if (int rc = stackRoom(result_->numPoints)) return rc;
    HxSimpleIntPoint *out = scratch_.stack();
    int w = 0;
    int16_t entity = HX_ENTITY_AREA;
    HxIntEnvelope env = {HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MAX,
                         HXS_EMPTY_ENVELOPE_MAX};
    double area = 0;
    const auto copyShell = [&](const HxsStagedShell &s) {
      const int64_t len = s.closing - s.first + 1;
      std::memcpy(out + w, s.first, static_cast<size_t>(len) * sizeof *out);
      w += static_cast<int>(len);
      area += s.area;
    };
    for (int i = kept - 1; i >= 0; --i) {
      const HxsStagedShell &s = shells[i];
      if (!(s.area > 0)) continue;
      if (w > 0) {
        entity = kMultiArea;
        out[w++] = kSeparator;
      }
      copyShell(s);
      env = {std::min(env.xmin, s.envelope.xmin), std::min(env.ymin, s.envelope.ymin),
             std::max(env.xmax, s.envelope.xmax), std::max(env.ymax, s.envelope.ymax)};
      for (int h = 0; h < i; ++h)
        if (shells[h].area < 0 && shells[h].ordinal == i) copyShell(shells[h]);
    }
    std::memcpy(result_->points, out, static_cast<size_t>(w) * sizeof *out);
    result_->numPoints = w;
    result_->entity = w > 0 ? entity : static_cast<int16_t>(HX_ENTITY_NIL);
    result_->envelope = env;
    result_->area = area;
    HxsShapeSetCalcFlags(result_, 0);
    HxsShapeSetExtentFlag(result_, 1);
    finishOutline();
    return HX_OK;
  }

  const HxShape *in_;
  HxShape *result_;
  int maxPoints_;
  const HxsCircleTemplate *circle_;
  Scratch scratch_;
  // The work blocks of every union and outline check.
  hxs::buffer::WorkArena arena_;
  Partial stack_[kMaxDepth]{};
  int depth_ = 0;
  HxShape w_{};
  int k_ = 0;
};

}  // namespace

void HxsSetScratchProvider(HxsScratchProvider provider) { scratchProvider = provider; }

int HxsShapeBuffer(const HxShape *shape, double d, HxShape *result, int pointsPerCircle, int maxPoints) {
  if (shape == nullptr || result == nullptr || result->points == nullptr) return HX_E_NULL_ARGUMENT;
  const double ad = std::fabs(d);
  // No distance of 2^53 or more leaves an envelope inside the range.
  if (!(ad >= 1.0) || !(ad < static_cast<double>(kMaxCoordinate))) return HX_E_BUFFER_OUT_OF_BOUNDS;
  // The buffered envelope must stay inside the system-unit range.
  const int64_t r = static_cast<int64_t>(ad + 1.0);
  const HxIntEnvelope &e = shape->envelope;
  if (e.xmin <= r || e.ymin <= r || e.xmax >= kMaxCoordinate - r || e.ymax >= kMaxCoordinate - r)
    return HX_E_BUFFER_OUT_OF_BOUNDS;
  if (pointsPerCircle < HXS_TEMPLATE_MIN_POINTS || pointsPerCircle > HXS_TEMPLATE_MAX_POINTS) return HX_E_FALSE;
  HxsTemplateEntry entries[HXS_TEMPLATE_MAX_POINTS];
  HxsCircleTemplate circle{pointsPerCircle, entries};
  if (HxsGenerateCircleTemplate(&circle) != HX_OK) return HX_E_FALSE;
  if (maxPoints < 1 || maxPoints > result->capacity) return HX_E_TOO_MANY_POINTS;
  // Only areas have an inner buffer.
  if (!(shape->entity & HX_ENTITY_AREA)) d = ad;
  return Buffer(shape, result, maxPoints, &circle).run(d);
}
