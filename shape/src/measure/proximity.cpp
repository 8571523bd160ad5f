// The minimum distance between two shapes: one search over staged rings,
// path groups, monotone paths and segments, pruned at each level by the
// bound between envelopes, exact work only where a box comes within the
// best distance so far. Planar values stay squared until the end.
#include <algorithm>
#include <cmath>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "proximity.hpp"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "shape/src/kernel/boxes.hpp"

namespace {

using hxs::kernel::endBox;
using hxs::proximity::Spheroid;

// The best distance at the start of a search: farther than any shape.
constexpr double kFar = 1e107;

// a - b as a double; exact below 2^53, and without overflow beyond.
double delta(int64_t a, int64_t b) {
  int64_t d;
  if (!__builtin_sub_overflow(a, b, &d)) return static_cast<double>(d);
  return static_cast<double>(static_cast<__int128>(a) - b);
}

// How far the range ending at hi lies below the value lo; 0 when they meet.
double gap(int64_t lo, int64_t hi) { return lo > hi ? delta(lo, hi) : 0.0; }

HxIntEnvelope pointBox(const HxSimpleIntPoint &p) { return {p.x, p.y, p.x, p.y}; }

// The primitives of one search, planar or on the spheroid.
class Search {
 public:
  Search(HxsProximityState *state, const HxCoordRef *ref)
      : st_(state),
        lu_(state->onSpheroid != 0),
        sph_{ref, state->semiMajorAxis, state->e2, state->angularUnit} {}

  bool done() const { return st_->best == 0; }
  void offer(double d) {
    if (d < st_->best) st_->best = d;
  }
  void finish() {
    if (!lu_) st_->best = std::sqrt(st_->best);
  }

  double windist(const HxIntEnvelope &e, const HxIntEnvelope &f) const {
    if (lu_) return hxs::proximity::windistLU(sph_, e, f);
    const double dx = std::max(gap(e.xmin, f.xmax), gap(f.xmin, e.xmax));
    const double dy = std::max(gap(e.ymin, f.ymax), gap(f.ymin, e.ymax));
    return dx * dx + dy * dy;
  }
  bool within(const HxIntEnvelope &e, const HxIntEnvelope &f) const { return windist(e, f) < st_->best; }

  double psroughdist(const HxSimpleIntPoint *s, const HxSimpleIntPoint &v) const {
    return lu_ ? 0 : windist(hxs::kernel::segmentBox(s), pointBox(v));
  }
  double psperpdist(const HxSimpleIntPoint *s, const HxSimpleIntPoint &v) const {
    if (lu_) return hxs::proximity::psdistLU(sph_, s[0], s[1], v, true, st_->best);
    HxSimpleIntPoint foot;
    if (!HxsPerp(s, &v, &foot)) return st_->best;
    return ppdist(v, foot);
  }
  double ppdist(const HxSimpleIntPoint &v, const HxSimpleIntPoint &w) const {
    if (lu_) return hxs::proximity::ppdistLU(sph_, v, w);
    const double dx = delta(v.x, w.x), dy = delta(v.y, w.y);
    return dx * dx + dy * dy;
  }

  // Point v against the segments first .. last - 1.
  void pointToSegments(const HxSimpleIntPoint &v, const HxSimpleIntPoint *first, const HxSimpleIntPoint *last) {
    for (const HxSimpleIntPoint *s = first; s < last && !done(); ++s)
      if (psroughdist(s, v) < st_->best) offer(psperpdist(s, v));
  }
  // The vertices first .. last against the points of [from, to).
  void pointsToPoints(const HxSimpleIntPoint *first, const HxSimpleIntPoint *last, const HxSimpleIntPoint *from,
                      const HxSimpleIntPoint *to) {
    for (const HxSimpleIntPoint *v = first; v <= last && !done(); ++v)
      for (const HxSimpleIntPoint *w = from; w < to && !done(); ++w) offer(ppdist(*v, *w));
  }

 private:
  HxsProximityState *st_;
  bool lu_;
  Spheroid sph_;
};

// The segments of a monotone path in increasing order along one axis.
struct AxisWalk {
  const HxSimpleIntPoint *first;
  int count;
  bool reversed;
  bool onX;
  const HxSimpleIntPoint *segment(int k) const { return reversed ? first + (count - 1 - k) : first + k; }
  int64_t coord(const HxSimpleIntPoint &p) const { return onX ? p.x : p.y; }
  int64_t lo(int k) const { return std::min(coord(segment(k)[0]), coord(segment(k)[1])); }
  int64_t hi(int k) const { return std::max(coord(segment(k)[0]), coord(segment(k)[1])); }
};

bool still(const HxsMonotonePath &p) { return p.dirClass >= HXS_CLASS_FALLING; }

AxisWalk walkOf(const HxsMonotonePath &p, bool onX) {
  const int64_t a = onX ? p.first->x : p.first->y, b = onX ? p.last->x : p.last->y;
  return {p.first, static_cast<int>(p.last - p.first), b < a, onX};
}

// Whether two monotone paths intersect: a merge of their segments along
// the axis in which the first moving path is strictly monotone.
int prox_pathsec(const HxsMonotonePath &p, const HxsMonotonePath &q) {
  if (still(p) && still(q)) return hxs::kernel::samePlace(*p.first, *q.first) ? 1 : 0;
  const HxsMonotonePath &moving = still(p) ? q : p;
  const bool onX = moving.dirClass == HXS_CLASS_EAST || moving.dirClass == HXS_CLASS_WEST;
  const AxisWalk a = walkOf(p, onX), b = walkOf(q, onX);
  int i = 0, j = 0;
  while (i < a.count && j < b.count) {
    if (a.hi(i) < b.lo(j)) {
      ++i;
      continue;
    }
    if (b.hi(j) < a.lo(i)) {
      ++j;
      continue;
    }
    if (HxsSectync(a.segment(i), b.segment(j))) return 1;
    if (a.hi(i) < b.hi(j)) {
      ++i;
    } else if (b.hi(j) < a.hi(i)) {
      ++j;
    } else {
      // Both end at one coordinate: the next segment of b starts there too.
      if (j + 1 < b.count && HxsSectync(a.segment(i), b.segment(j + 1))) return 1;
      ++i;
    }
  }
  return 0;
}

HxIntEnvelope pathBox(const HxsMonotonePath &p) { return endBox(*p.first, *p.last); }

// Two paths whose boxes come within the best distance: vertices against
// vertices and segments, both ways.
void pathPair(Search &s, const HxsMonotonePath &p, const HxsMonotonePath &q) {
  const HxIntEnvelope bp = pathBox(p), bq = pathBox(q);
  if (hxs::kernel::boxesMeet(bp, bq) && prox_pathsec(p, q)) {
    s.offer(0);
    return;
  }
  if (!s.within(bp, bq)) return;
  // A vertex farther from the other path's box than the best cannot
  // improve it.
  for (const HxSimpleIntPoint *v = p.first; v <= p.last && !s.done(); ++v) {
    if (!s.within(pointBox(*v), bq)) continue;
    s.pointsToPoints(v, v, q.first, q.last + 1);
    s.pointToSegments(*v, q.first, q.last);
  }
  for (const HxSimpleIntPoint *v = q.first; v <= q.last && !s.done(); ++v)
    if (s.within(pointBox(*v), bp)) s.pointToSegments(*v, p.first, p.last);
}

// The item of [first, end) whose box is nearest to `to`, by its bound.
template <class T, class Box>
const T *nearest(const Search &s, const T *first, const T *end, const HxIntEnvelope &to, Box &&box) {
  const T *best = nullptr;
  double bound = 0;
  for (const T *t = first; t != end; ++t) {
    const double b = s.windist(box(*t), to);
    if (best == nullptr || b < bound) best = t, bound = b;
  }
  return best;
}

// A first best from paths that face each other, so that the pruned walk
// starts from a near distance rather than from far away: the group of
// each shape nearest the other shape, its path nearest the other shape,
// and the path of the other shape nearest to that one. The minimum does
// not depend on the order in which path pairs are visited.
void seed(Search &s, const HxsStagedShape &a, const HxsStagedShape &b) {
  const auto groupBox = [](const HxsPathGroup &g) { return g.box; };
  for (int side = 0; side < 2 && !s.done(); ++side) {
    const HxsStagedShape &x = side == 0 ? a : b, &y = side == 0 ? b : a;
    const HxsPathGroup *g = nearest(s, x.groupsBegin, x.groupsEnd, y.shape->envelope, groupBox);
    if (g == nullptr) return;
    const HxsMonotonePath *p = nearest(s, g->first, g->end, y.shape->envelope, pathBox);
    const HxsPathGroup *h = nearest(s, y.groupsBegin, y.groupsEnd, pathBox(*p), groupBox);
    if (h == nullptr) return;
    const HxsMonotonePath *q = nearest(s, h->first, h->end, pathBox(*p), pathBox);
    if (side == 0)
      pathPair(s, *p, *q);
    else
      pathPair(s, *q, *p);
  }
}

bool strictlyInside(const HxIntEnvelope &in, const HxIntEnvelope &out) {
  return in.xmin > out.xmin && in.ymin > out.ymin && in.xmax < out.xmax && in.ymax < out.ymax;
}

bool isAreaShape(const HxShape *shape) { return (shape->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA; }

// A ring of `inner` strictly inside the envelope of the area `outer` whose
// first vertex lies in that area.
bool ringInside(const HxsStagedShape &inner, const HxsStagedShape &outer) {
  for (const HxsStagedShell *r = inner.shellsBegin; r != inner.shellsEnd; ++r)
    if (strictlyInside(r->envelope, outer.shape->envelope) && HxsPointInArea(r->first, &outer)) return true;
  return false;
}

void prox1(Search &s, const HxsStagedShape &a, const HxsStagedShape &b, bool containment) {
  const HxIntEnvelope &envB = b.shape->envelope;
  seed(s, a, b);
  for (const HxsStagedShell *ra = a.shellsBegin; ra != a.shellsEnd && !s.done(); ++ra) {
    if (!s.within(ra->envelope, envB)) continue;
    for (const HxsStagedShell *rb = b.shellsBegin; rb != b.shellsEnd && !s.done(); ++rb) {
      if (!s.within(ra->envelope, rb->envelope)) continue;
      for (const HxsPathGroup *g = ra->groupsBegin; g != ra->groupsEnd && !s.done(); ++g) {
        if (!s.within(g->box, rb->envelope)) continue;
        for (const HxsPathGroup *h = rb->groupsBegin; h != rb->groupsEnd && !s.done(); ++h) {
          if (!s.within(g->box, h->box)) continue;
          for (const HxsMonotonePath *p = g->first; p != g->end && !s.done(); ++p) {
            if (!s.within(pathBox(*p), h->box)) continue;
            for (const HxsMonotonePath *q = h->first; q != h->end && !s.done(); ++q) pathPair(s, *p, *q);
          }
        }
      }
    }
  }
  if (containment && !s.done() &&
      ((isAreaShape(a.shape) && ringInside(b, a)) || (isAreaShape(b.shape) && ringInside(a, b))))
    s.offer(0);
}

// The staged shape against the points of a point shape.
void prox2(Search &s, const HxsStagedShape &staged, const HxShape &points, bool containment) {
  const HxSimpleIntPoint *from = points.points, *to = points.points + points.numPoints;
  const HxIntEnvelope &envM = points.envelope;
  for (const HxsStagedShell *r = staged.shellsBegin; r != staged.shellsEnd && !s.done(); ++r) {
    if (!s.within(r->envelope, envM)) continue;
    for (const HxsPathGroup *g = r->groupsBegin; g != r->groupsEnd && !s.done(); ++g) {
      if (!s.within(g->box, envM)) continue;
      for (const HxsMonotonePath *p = g->first; p != g->end && !s.done(); ++p) {
        if (!s.within(pathBox(*p), envM)) continue;
        s.pointsToPoints(p->first, p->last, from, to);
        for (const HxSimpleIntPoint *v = from; v < to && !s.done(); ++v) s.pointToSegments(*v, p->first, p->last);
      }
    }
  }
  if (!containment || s.done() || !isAreaShape(staged.shape)) return;
  const HxIntEnvelope &envS = staged.shape->envelope;
  if (s.windist(envS, envM) != 0) return;
  for (const HxSimpleIntPoint *v = from; v < to; ++v)
    if (strictlyInside(pointBox(*v), envS) && HxsPointInArea(v, &staged)) {
      s.offer(0);
      return;
    }
}

void prox3(Search &s, const HxShape &a, const HxShape &b) {
  s.pointsToPoints(a.points, a.points + a.numPoints - 1, b.points, b.points + b.numPoints);
}

bool needsStaging(int low) { return low == HX_ENTITY_LINE || low == HX_ENTITY_SIMPLE_LINE || low == HX_ENTITY_AREA; }

// Stages the operand unless the slot already holds its staging; a staging
// of another shape is released first.
int stageOperand(HxsStagedShape &slot, HxShape *shape) {
  if (slot.workBlock != nullptr && slot.shape == shape) return HX_OK;
  HxsFree(slot.workBlock);
  slot = HxsStagedShape{};
  slot.shape = shape;
  return HxsStageShape(&slot, nullptr);
}

int ensureEnvelope(HxShape *shape) {
  if (HxsShapeIsExtentFlagSet(shape)) return HX_OK;
  const int rc = HxsNvelop(shape);
  if (rc == HX_E_FALSE) return HX_E_SHAPE_INTEGRITY;
  if (rc != HX_OK) return rc;
  HxsShapeSetExtentFlag(shape, 1);
  return HX_OK;
}

// Releases the stagings of a state the call made itself.
struct OwnedState {
  HxsProximityState state{};
  ~OwnedState() {
    HxsFree(state.a.workBlock);
    HxsFree(state.b.workBlock);
  }
};

}  // namespace

int HxsProximityMem(HxShape *a, HxShape *b, double *out, int containment, HxsProximityState *state) {
  if (a == nullptr || b == nullptr || a->points == nullptr || b->points == nullptr || state == nullptr ||
      out == nullptr)
    return HX_E_NULL_ARGUMENT;
  // Spheroid points are read through A's coordinate reference.
  if (state->onSpheroid && a->coordRef == nullptr) return HX_E_INVALID_COORDREF;
  if (int rc = ensureEnvelope(a)) return rc;
  if (int rc = ensureEnvelope(b)) return rc;
  const int lowA = a->entity & HX_ENTITY_CLASS_MASK, lowB = b->entity & HX_ENTITY_CLASS_MASK;
  for (int low : {lowA, lowB})
    if (low != HX_ENTITY_POINT && !needsStaging(low)) return HX_E_INVALID_ENTITY_TYPE;
  const bool stagedA = needsStaging(lowA), stagedB = needsStaging(lowB);
  if (stagedA)
    if (int rc = stageOperand(state->a, a)) return rc;
  if (stagedB)
    if (int rc = stageOperand(state->b, b)) return rc;

  state->containment = containment;
  state->best = kFar;
  Search s(state, a->coordRef);
  const bool inside = containment != 0;
  if (stagedA && stagedB)
    prox1(s, state->a, state->b, inside);
  else if (stagedA)
    prox2(s, state->a, *b, inside);
  else if (stagedB)
    prox2(s, state->b, *a, inside);
  else
    prox3(s, *a, *b);
  s.finish();
  *out = state->best;
  return HX_OK;
}

int HxsProximity(HxShape *a, HxShape *b, double *out, int containment) {
  OwnedState owned;
  return HxsProximityMem(a, b, out, containment, &owned.state);
}

int HxsProximityLU(HxShape *a, HxShape *b, double *out, int containment) {
  if (a == nullptr || b == nullptr) return HX_E_NULL_ARGUMENT;
  const qv_coordsys *cs = a->coordRef != nullptr ? a->coordRef->coordsys : nullptr;
  if (cs == nullptr || !qv_geogcs_p(cs)) return HX_E_INVALID_COORDREF;
  const auto *gcs = reinterpret_cast<const qv_geogcs *>(cs);
  const qv_spheroid *sph = qv_datum_spheroid(qv_geogcs_datum(gcs));
  OwnedState owned;
  HxsProximityState &st = owned.state;
  st.onSpheroid = 1;
  st.semiMajorAxis = qv_spheroid_axis(sph);
  st.flattening = qv_spheroid_flattening(sph);
  st.e2 = st.flattening * (2 - st.flattening);
  st.angularUnit = qv_angunit_factor(qv_geogcs_unit(gcs));
  return HxsProximityMem(a, b, out, containment, &owned.state);
}
