// Hybrid relations: a line that mixes real parts with zero-length parts is
// related as two shapes, its noded line parts and its zero-length parts as
// points, each pair of present pieces in a slot of its own.
#include <algorithm>

#include "hx_operations.h"
#include "hxs_operations.h"
#include "operations.hpp"

namespace {

using namespace hxs::ops;

// The pieces of one operand of a hybrid relation.
struct Pieces {
  Temp line, point;
  HxShape *whole = nullptr;  // a point shape or an area, used as it is

  int split(HxShape *s) {
    if (!isLine(s)) {
      whole = s;
      return HX_OK;
    }
    HxShape *l = nullptr, *p = nullptr;
    const int rc = HxsShapeMakeHybrid(s, &l, &p);
    // The outputs are owned here whatever the status.
    line.reset(l);
    point.reset(p);
    return rc;
  }
  HxShape *linePart() const { return line.get() != nullptr && line.get()->numPoints > 1 ? line.get() : nullptr; }
  HxShape *pointPart() const {
    HxShape *p = whole != nullptr && isPoint(whole) ? whole : point.get();
    return p != nullptr && p->numPoints >= 1 ? p : nullptr;
  }
  HxShape *area() const { return whole != nullptr && isArea(whole) ? whole : nullptr; }
};

}  // namespace

int HxsShapeFindHybridRelation(HxShape *a, HxShape *b, HxHybridRelation *record) {
  if (a == nullptr || b == nullptr || record == nullptr) return HX_E_NULL_ARGUMENT;
  std::fill(record->flags, record->flags + HX_HYBRID_SLOTS, 0);
  int type = -1;
  (void)HxsFindComparisonType(a->entity, b->entity, &type);
  // The slots each pair of kinds fills, in order; -1 ends a row.
  static constexpr int kSlots[9][4] = {
      {-1},
      {HX_HYBRID_POINT_LINE, HX_HYBRID_POINT_POINT, -1},
      {HX_HYBRID_LINE_POINT, HX_HYBRID_POINT_POINT, -1},
      {-1},
      {-1},
      {HX_HYBRID_LINE_LINE, HX_HYBRID_POINT_LINE, HX_HYBRID_LINE_POINT, HX_HYBRID_POINT_POINT},
      {HX_HYBRID_LINE_AREA, HX_HYBRID_POINT_AREA, -1},
      {HX_HYBRID_AREA_LINE, HX_HYBRID_AREA_POINT, -1},
      {-1},
  };
  if (type < 0 || kSlots[type][0] < 0) return HX_E_INCOMPATIBLE_SHAPES;
  Pieces pa, pb;
  if (int rc = pa.split(a)) return rc;
  if (int rc = pb.split(b)) return rc;
  // By slot: the piece of A and the piece of B it relates.
  HxShape *const pairs[HX_HYBRID_SLOTS][2] = {
      {pa.linePart(), pb.linePart()},  {pa.pointPart(), pb.linePart()}, {pa.linePart(), pb.pointPart()},
      {pa.pointPart(), pb.area()},     {pa.area(), pb.pointPart()},     {pa.pointPart(), pb.pointPart()},
      {pa.linePart(), pb.area()},      {pa.area(), pb.linePart()},
  };
  int first = HX_OK;
  for (int k : kSlots[type]) {
    if (k < 0) break;
    if (pairs[k][0] == nullptr || pairs[k][1] == nullptr) continue;
    const int rc = HxsShapeFindRelation(pairs[k][0], pairs[k][1], &record->matrix[k], &record->flags[k]);
    if (first == HX_OK) first = rc;
  }
  return first;
}
