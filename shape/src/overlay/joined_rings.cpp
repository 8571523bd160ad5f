// Joined rings: an inclusion drawn as a loop of the ring around it, joined
// to that ring at a shared vertex. The test finds such vertices by
// comparing the staged area with itself; the conversion cuts each joined
// ring at them into pieces, chains the pieces into closed rings and writes
// the area again with every ring closed on its own.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"

namespace {

bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

bool inclusionsAreRings(const HxShape *shape) { return (shape->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS) != 0; }

bool isArea(const HxShape *shape) { return (shape->entity & HX_ENTITY_AREA) != 0; }

// One occurrence of a vertex at which a ring touches itself (or, with the
// flag set, another ring).
struct JoinedVertex {
  HxSimpleIntPoint *point;
  HxsStagedShell *shell;
  int32_t groupSize;  // entries of the same ring at the same place, after sorting
};

// What the pair callback collects into. With stopAtFirst the first contact
// ends the comparison and nothing is stored.
struct Collector {
  HxsStagedShape *staged = nullptr;
  JoinedVertex *list = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  bool stopAtFirst = false;
  ~Collector() { HxsFree(list); }
};

// The comparison's result when stopAtFirst met a contact; never a status.
constexpr int kFoundContact = 1;

int append(Collector *c, const JoinedVertex &v) {
  if (c->count == c->capacity) {
    // Geometric growth: a ring with many contacts would otherwise pay one
    // reallocation per entry.
    const int64_t grown = std::max<int64_t>(16, 2 * static_cast<int64_t>(c->capacity));
    size_t bytes = 0;
    if (grown > INT32_MAX || !hxs::blockBytes(static_cast<size_t>(grown), sizeof(JoinedVertex), &bytes))
      return HX_E_NO_MEMORY;
    void *block = HxsRealloc(c->list, bytes, static_cast<size_t>(c->capacity) * sizeof(JoinedVertex));
    if (block == nullptr) return HX_E_NO_MEMORY;
    c->list = static_cast<JoinedVertex *>(block);
    c->capacity = static_cast<int32_t>(grown);
  }
  c->list[c->count++] = v;
  return 0;
}

// The pair callback of the self-comparison: a contact is a segment whose
// end point meets the other segment's end points away from the segments
// next to it.
int S_find_duplicates(HxsSegmentPair *pair) {
  HxSimpleIntPoint *a = pair->segA, *b = pair->segB;
  if (a == b || a == b + 1 || b == a + 1) return 0;
  auto *c = static_cast<Collector *>(pair->user);
  const bool flagSet = inclusionsAreRings(c->staged->shape);
  if (pair->shellA == pair->shellB) {
    const HxsStagedShell *s = pair->shellA;
    const bool aFirst = a == s->first, aLast = a + 1 == s->closing;
    const bool bFirst = b == s->first, bLast = b + 1 == s->closing;
    if ((aFirst && bLast) || (aLast && bFirst)) return 0;  // they meet at the closing point
    if (flagSet) return 0;
  } else if (!flagSet) {
    return 0;
  }
  if (!samePlace(a[1], b[0]) && !samePlace(a[1], b[1])) return 0;
  if (c->stopAtFirst) return kFoundContact;
  return append(c, JoinedVertex{a + 1, pair->shellA, 0});
}

// By ring, then x, then y, then position in the point array.
int S_compare_duplicates1(const void *pa, const void *pb) {
  const auto *a = static_cast<const JoinedVertex *>(pa);
  const auto *b = static_cast<const JoinedVertex *>(pb);
  if (a->shell != b->shell) return a->shell < b->shell ? -1 : 1;
  if (a->point->x != b->point->x) return a->point->x < b->point->x ? -1 : 1;
  if (a->point->y != b->point->y) return a->point->y < b->point->y ? -1 : 1;
  if (a->point != b->point) return a->point < b->point ? -1 : 1;
  return 0;
}

// By ring, then position: each ring's entries in the order it runs.
int S_compare_duplicates2(const void *pa, const void *pb) {
  const auto *a = static_cast<const JoinedVertex *>(pa);
  const auto *b = static_cast<const JoinedVertex *>(pb);
  if (a->shell != b->shell) return a->shell < b->shell ? -1 : 1;
  if (a->point != b->point) return a->point < b->point ? -1 : 1;
  return 0;
}

// The area staged without a window; releases its work block.
struct StagedArea {
  HxsStagedShape s{};
  int rc;
  explicit StagedArea(HxShape *shape) {
    s.shape = shape;
    rc = HxsStageShape(&s, nullptr);
  }
  ~StagedArea() { HxsFree(s.workBlock); }
  StagedArea(const StagedArea &) = delete;
  StagedArea &operator=(const StagedArea &) = delete;
};

int collect(StagedArea &staged, Collector &c) {
  c.staged = &staged.s;
  return HxsCompareShapes(&staged.s, &staged.s, S_find_duplicates, 0, &c);
}

// A stretch of one ring between two cut vertices.
struct RingPiece {
  bool visited;
  HxSimpleIntPoint *begin;
  HxSimpleIntPoint *end;  // a cut vertex or the ring's closing point
  int32_t groupSize;
  RingPiece *next;  // continues this piece in the new ring; itself for a closed piece
};

// Writes the new rings into arrays sized for the shape's points plus the
// extra closing points; z and m travel with the points.
class RingWriter {
 public:
  RingWriter(HxShape *shape, HxSimpleIntPoint *points, int64_t *z, int64_t *m, int64_t capacity)
      : shape_(shape), points_(points), z_(z), m_(m), capacity_(capacity) {}

  int64_t count() const { return count_; }

  int separator() {
    if (count_ >= capacity_) return HX_E_SHAPE_INTEGRITY;
    points_[count_] = HxSimpleIntPoint{-1, 0};
    if (z_) z_[count_] = 0;
    if (m_) m_[count_] = -1;
    ++count_;
    return 0;
  }

  // The points from..to, both included.
  int copy(const HxSimpleIntPoint *from, const HxSimpleIntPoint *to) {
    if (to < from) return 0;
    const int64_t n = to - from + 1;
    if (count_ + n > capacity_) return HX_E_SHAPE_INTEGRITY;
    const int64_t at = from - shape_->points;
    std::copy(from, to + 1, points_ + count_);
    if (z_) std::copy(shape_->z + at, shape_->z + at + n, z_ + count_);
    if (m_) std::copy(shape_->m + at, shape_->m + at + n, m_ + count_);
    count_ += n;
    return 0;
  }

  // The chain that starts at s: each piece without its end point, which is
  // the next piece's begin, except where the chain closes or stops. The
  // links are cleared as the chain is written.
  int chain(RingPiece *s, int64_t limit) {
    RingPiece *p = s;
    for (int64_t steps = 0; p != nullptr && steps < limit; ++steps) {
      RingPiece *next = p->next;
      const bool withEnd = next == nullptr || next <= p;
      if (int rc = copy(p->begin, withEnd ? p->end : p->end - 1)) return rc;
      p->next = nullptr;
      if (next == s || next == p) break;
      p = next;
    }
    return 0;
  }

 private:
  HxShape *shape_;
  HxSimpleIntPoint *points_;
  int64_t *z_, *m_;
  int64_t capacity_;
  int64_t count_ = 0;
};

HxIntEnvelope pieceBox(const RingPiece &p) {
  HxIntEnvelope box{p.begin->x, p.begin->y, p.begin->x, p.begin->y};
  for (const HxSimpleIntPoint *q = p.begin + 1; q <= p.end; ++q) {
    box.xmin = std::min(box.xmin, q->x);
    box.ymin = std::min(box.ymin, q->y);
    box.xmax = std::max(box.xmax, q->x);
    box.ymax = std::max(box.ymax, q->y);
  }
  return box;
}

// The box of the chain from s (to its end or back to s), its pieces marked
// visited; false for no chain.
bool chainBox(RingPiece *s, int64_t limit, HxIntEnvelope *box) {
  if (s == nullptr) return false;
  *box = pieceBox(*s);
  s->visited = true;
  RingPiece *p = s->next;
  for (int64_t steps = 0; p != nullptr && p != s && steps < limit; ++steps, p = p->next) {
    const HxIntEnvelope b = pieceBox(*p);
    box->xmin = std::min(box->xmin, b.xmin);
    box->ymin = std::min(box->ymin, b.ymin);
    box->xmax = std::max(box->xmax, b.xmax);
    box->ymax = std::max(box->ymax, b.ymax);
    p->visited = true;
    if (p->next == p) break;
  }
  return true;
}

bool covers(const HxIntEnvelope &outer, const HxIntEnvelope &inner) {
  return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && outer.xmax >= inner.xmax && outer.ymax >= inner.ymax;
}

bool sameBox(const HxIntEnvelope &a, const HxIntEnvelope &b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

// Cuts one ring at its entries [e, end) and writes the rings the pieces
// chain into: the outer boundary first for an outer ring, then the loops.
int splitRing(HxsStagedShell *shell, const JoinedVertex *e, const JoinedVertex *end, RingPiece *pieces,
              RingWriter &out) {
  int64_t n = 0;
  RingPiece *start = nullptr;
  // Links the piece just made (index m) to the earlier piece that ends
  // where it begins, searching indices 0..upTo.
  const auto link = [&](int64_t m, int64_t upTo) {
    RingPiece &p = pieces[m];
    for (int64_t j = 0; j <= upTo; ++j) {
      RingPiece &q = pieces[j];
      if (q.next == nullptr && samePlace(*q.end, *p.begin)) {
        q.next = &p;
        return;
      }
    }
  };
  const auto make = [&](HxSimpleIntPoint *begin, HxSimpleIntPoint *stop, int32_t groupSize) -> RingPiece & {
    RingPiece &p = pieces[n++];
    p = RingPiece{false, begin, stop, groupSize, nullptr};
    if (samePlace(*begin, *stop)) p.next = &p;
    return p;
  };

  if (e->point != shell->first) {
    RingPiece &p = make(shell->first, e->point, 2);
    if (p.next == nullptr) start = &p;
  }
  for (const JoinedVertex *v = e; v + 1 < end; ++v) {
    RingPiece &p = make(v->point, (v + 1)->point, v->groupSize);
    if (p.next == nullptr) link(n - 1, n - 1 - p.groupSize);
    if (samePlace(*p.begin, *shell->first)) start = &p;
  }
  const JoinedVertex *lastEntry = end - 1;
  if (lastEntry->point != shell->closing) {
    RingPiece &p = make(lastEntry->point, shell->closing, lastEntry->groupSize);
    if (p.next == nullptr) link(n - 1, n - 3);
  }

  const int64_t limit = n + 1;
  if (shell->area > 0.0) {
    // The outer boundary is the chain whose box is the ring's.
    HxIntEnvelope box;
    if (!chainBox(start, limit, &box) || !covers(box, shell->envelope)) {
      for (int64_t j = 0; j < n; ++j) {
        if (pieces[j].visited) continue;
        if (chainBox(&pieces[j], limit, &box) && sameBox(box, shell->envelope)) {
          start = &pieces[j];
          break;
        }
      }
    }
  }
  if (start != nullptr)
    if (int rc = out.chain(start, limit)) return rc;
  for (int64_t j = 0; j < n; ++j)
    if (pieces[j].next != nullptr)
      if (int rc = out.chain(&pieces[j], limit)) return rc;
  return 0;
}

// 1 when no vertex repeats but where a ring closes, so that no ring can
// touch itself; 0 also when that cannot be told without staging;
// HX_E_NO_MEMORY.
// Rings close at the last repeat of their first point in the part, as
// staging closes them without the flag. Most areas have no repeats, and
// this spares them the staging and the self-comparison.
int noRepeatedVertices(const HxShape *shape) {
  const int n = shape->numPoints;
  const HxSimpleIntPoint *pts = shape->points;
  if (n < 1 || pts == nullptr) return 0;
  size_t slots = 64;
  while (slots < 2 * static_cast<size_t>(n)) slots *= 2;
  // Each slot holds 1 + the index of the last occurrence of its place.
  hxs::Block<int32_t> table(static_cast<int32_t *>(HxsCalloc(slots, sizeof(int32_t))));
  if (!table) return HX_E_NO_MEMORY;
  int32_t *t = table.get();
  const auto slotOf = [&](const HxSimpleIntPoint &p) {
    uint64_t h = static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(p.y) * 0xC2B2AE3D27D4EB4Fu;
    size_t i = static_cast<size_t>(h ^ (h >> 29)) & (slots - 1);
    while (t[i] != 0 && !samePlace(pts[t[i] - 1], p)) i = (i + 1) & (slots - 1);
    return i;
  };
  int64_t points = 0, distinct = 0;
  for (int i = 0; i < n; ++i) {
    if (pts[i].x == -1 && pts[i].y == 0) continue;
    ++points;
    const size_t k = slotOf(pts[i]);
    if (t[k] == 0) ++distinct;
    t[k] = i + 1;
  }
  int64_t rings = 0;
  for (int first = 0; first < n;) {
    int last = first;
    while (last < n && !(pts[last].x == -1 && pts[last].y == 0)) ++last;
    for (int p = first; p < last;) {
      const int c = t[slotOf(pts[p])] - 1;
      if (c <= p || c >= last) return 0;
      ++rings;
      p = c + 1;
    }
    first = last + 1;
  }
  return distinct == points - rings ? 1 : 0;
}

}  // namespace

extern "C" {

int HxShapeInclusionsAreRings(HxShape *shape) {
  return HxsShapeIsActive(shape) && inclusionsAreRings(shape) ? 1 : 0;
}

int HxShapeSetInclusionsAreRings(HxShape *shape, int on) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!isArea(shape)) return HX_E_INVALID_ENTITY_TYPE;
  S_ToggleBitMask(HX_SHAPE_INCLUSIONS_ARE_RINGS, on, &shape->flags);
  return 0;
}

int HxsFindJoinedRings(HxShape *shape) {
  if (!HxsShapeIsActive(shape) || !isArea(shape)) return 0;
  if (!inclusionsAreRings(shape)) {
    const int plain = noRepeatedVertices(shape);
    if (plain != 0) return plain == 1 ? 0 : plain;
  }
  StagedArea staged(shape);
  if (staged.rc == HX_E_INVALID_SHAPE && inclusionsAreRings(shape)) return 1;
  if (staged.rc != 0) return staged.rc;
  Collector c;
  c.stopAtFirst = true;
  const int rc = collect(staged, c);
  return rc == kFoundContact ? 1 : rc;
}

int HxShapeHasJoinedRings(HxShape *shape) { return HxsFindJoinedRings(shape) == 1 ? 1 : 0; }

int HxShapeInclusionsToRings(HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (!isArea(shape)) return HX_E_INVALID_ENTITY_TYPE;
  if (inclusionsAreRings(shape)) return 0;

  StagedArea staged(shape);
  if (staged.rc != 0) return staged.rc;
  Collector c;
  if (int rc = collect(staged, c)) return rc;
  if (c.count == 0) return 0;

  // Groups of one ring at one place; a pair of segments may report the
  // same occurrence more than once.
  std::qsort(c.list, static_cast<size_t>(c.count), sizeof(JoinedVertex), S_compare_duplicates1);
  int32_t kept = 0;
  for (int32_t i = 0; i < c.count; ++i)
    if (kept == 0 || c.list[i].point != c.list[kept - 1].point || c.list[i].shell != c.list[kept - 1].shell)
      c.list[kept++] = c.list[i];
  c.count = kept;
  for (int32_t i = 0; i < c.count;) {
    int32_t j = i + 1;
    while (j < c.count && c.list[j].shell == c.list[i].shell && samePlace(*c.list[j].point, *c.list[i].point)) ++j;
    for (int32_t k = i; k < j; ++k) c.list[k].groupSize = j - i;
    i = j;
  }
  // A ring gains one point per chain its pieces make after the first: as
  // a rule one per cut vertex but the first of its group (the extra), and
  // at most one per cut vertex, which is what room is made for.
  const int64_t capacity = static_cast<int64_t>(shape->numPoints) + c.count;
  if (capacity > INT32_MAX) return HX_E_TOO_MANY_POINTS;

  const size_t cap = static_cast<size_t>(capacity);
  hxs::Block<HxSimpleIntPoint> points(static_cast<HxSimpleIntPoint *>(HxsCalloc(cap, sizeof(HxSimpleIntPoint))));
  hxs::Block<int64_t> z(shape->z ? static_cast<int64_t *>(HxsCalloc(cap, sizeof(int64_t))) : nullptr);
  hxs::Block<int64_t> m(shape->m ? static_cast<int64_t *>(HxsCalloc(cap, sizeof(int64_t))) : nullptr);
  // A ring of k entries is cut into at most k + 1 pieces.
  hxs::Block<RingPiece> pieces(
      static_cast<RingPiece *>(HxsCalloc(static_cast<size_t>(c.count) + 2, sizeof(RingPiece))));
  if (!points || (shape->z && !z) || (shape->m && !m) || !pieces) return HX_E_NO_MEMORY;

  std::qsort(c.list, static_cast<size_t>(c.count), sizeof(JoinedVertex), S_compare_duplicates2);
  RingWriter out(shape, points.get(), z.get(), m.get(), capacity);
  const JoinedVertex *e = c.list, *listEnd = c.list + c.count;
  for (HxsStagedShell *shell = staged.s.shellsBegin; shell != staged.s.shellsEnd; ++shell) {
    if (out.count() > 0 && shell->area > 0.0)
      if (int rc = out.separator()) return rc;
    const JoinedVertex *end = e;
    while (end != listEnd && end->shell == shell) ++end;
    const int rc = e == end ? out.copy(shell->first, shell->closing) : splitRing(shell, e, end, pieces.get(), out);
    if (rc) return rc;
    e = end;
  }

  HxsShapeSortStoreFree(shape);  // its references point into the old array
  HxsFree(shape->points);
  HxsFree(shape->z);
  HxsFree(shape->m);
  shape->points = points.release();
  shape->z = z.release();
  shape->m = m.release();
  shape->numPoints = static_cast<int32_t>(out.count());
  shape->capacity = static_cast<int32_t>(out.count());
  shape->flags = static_cast<int16_t>(shape->flags | HX_SHAPE_INCLUSIONS_ARE_RINGS);
  return 0;
}

}  // extern "C"
