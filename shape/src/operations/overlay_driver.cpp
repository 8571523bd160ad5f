// The overlay driver behind overlay, intersection, difference and symmetric
// difference: checks the operands, picks the handler for the pair of
// dimensions and, when HXMAXRESOVERLAY asks for it, runs the handler on the
// operands scaled up to the full 2^53 grid and scales everything back.
#include <tuple>

#include "hx_coordref.h"
#include "hx_operations.h"
#include "hxs_alloc.h"
#include "hxs_operations.h"
#include "hxs_verify.h"
#include "handlers.hpp"
#include "operations.hpp"

namespace {

using namespace hxs::ops;

int classOf(int kind) {
  switch (kind & HX_ENTITY_CLASS_MASK) {
    case HX_ENTITY_POINT: return 0;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: return 1;
    case HX_ENTITY_AREA: return 2;
    default: return -1;
  }
}

// By comparison type: the handler, and whether it takes the operands (and
// their single outputs) swapped.
struct HandlerRow {
  PairHandler handler;
  bool swapped;
};
constexpr HandlerRow kHandlers[] = {
    {S_OverlayPointPoint, false},   {S_OverlayPointLine, false},   {S_OverlayPointLine, true},
    {S_OverlayPointPolygon, false}, {S_OverlayPointPolygon, true}, {S_OverlayLineLine, false},
    {S_OverlayLinePolygon, false},  {S_OverlayLinePolygon, true},  {S_OverlayPolygonPolygon, false},
};

int verified(HxShape *s) { return asInvalidShape(HxsShapeVerify(s)); }

// An output that is also an operand, or the other output, is written in a
// temporary and copied at the end.
class OverlayOutputs {
 public:
  OverlayOutputs(HxShape *a, HxShape *b, HxShape *onlyA, HxShape *onlyB)
      : onlyA_(onlyA, a, b), onlyB_(onlyB, onlyA == onlyB ? onlyA : a, b) {}
  int open(HxCoordRef *ref) {
    if (int rc = onlyA_.open(ref)) return rc;
    return onlyB_.open(ref);
  }
  HxShape *onlyA() const { return onlyA_.get(); }
  HxShape *onlyB() const { return onlyB_.get(); }
  int commit(int rc) {
    rc = onlyA_.commit(rc);
    return onlyB_.commit(rc);
  }

 private:
  Output onlyA_, onlyB_;
};

// The finer grid of a retry: twice the stored resolution.
constexpr int64_t kRetryFactor = 2;

template <class Call>
int scaledOverlay(HxShape *a, HxShape *b, int *count, HxShape *onlyA, HxShape ***array, HxShape *onlyB, int mask,
                  const Resolution &r, Call &&call);

int runOverlay(HxShape *a, HxShape *b, int *count, HxShape *onlyA, HxShape ***array, HxShape *onlyB, int mask) {
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  if (int rc = validEnvelope(a)) return rc;
  if (int rc = validEnvelope(b)) return rc;
  const Resolution r = resolutionOf(a, b, maxResolutionAsked());
  if (int rc = HxShapeSetCoordRef(onlyA, a->coordRef)) return rc;
  if (int rc = HxShapeSetCoordRef(onlyB, a->coordRef)) return rc;
  int type = 0;
  if (HxsFindComparisonType(a->entity, b->entity, &type) != HX_OK) return HX_E_INVALID_SHAPE;
  const HandlerRow &row = kHandlers[type];
  const auto call = [&] {
    return row.swapped ? row.handler(b, a, count, onlyB, array, onlyA) : row.handler(a, b, count, onlyA, array, onlyB);
  };
  if (r.factor <= 1) {
    int rc = call();
    if (rc != HX_E_FALSE || type != HXS_CMP_AREA_AREA) return rc;
    // Where even snapped crossings leave the faces inconsistent, the pair
    // is overlaid once more on a grid twice as fine about the combined
    // envelope's minimum; its pieces, rounded back, are verified.
    Resolution finer = resolutionOf(a, b, true);
    if (finer.span > kMaxCoordinate / kRetryFactor) return rc;
    finer.factor = kRetryFactor;
    return scaledOverlay(a, b, count, onlyA, array, onlyB, HXS_VERIFY_ONLY_A | HXS_VERIFY_COMMON | HXS_VERIFY_ONLY_B,
                         finer, call);
  }
  return scaledOverlay(a, b, count, onlyA, array, onlyB, mask, r, call);
}

// The handler on the operands scaled up by the factor, everything scaled
// back, and the outputs the mask names verified.
template <class Call>
int scaledOverlay(HxShape *a, HxShape *b, int *count, HxShape *onlyA, HxShape ***array, HxShape *onlyB, int mask,
                  const Resolution &r, Call &&call) {
  ScaledOperands scaled;
  scaled.scale(a, b, r);
  const int rc = call();
  scaled.restore();
  scaleBack(onlyA, r);
  scaleBack(onlyB, r);
  for (int i = 0; i < *count; ++i) scaleBack((*array)[i], r);
  if (rc != HX_OK) return rc;
  // Integer division can fold what was apart on the fine grid.
  if ((mask & HXS_VERIFY_ONLY_A) && !isNil(onlyA))
    if (int v = verified(onlyA)) return v;
  if ((mask & HXS_VERIFY_ONLY_B) && !isNil(onlyB))
    if (int v = verified(onlyB)) return v;
  if (mask & HXS_VERIFY_COMMON)
    for (int i = 0; i < *count; ++i)
      if (int v = verified((*array)[i])) return v;
  return HX_OK;
}

}  // namespace

namespace hxs::ops {

int OverlayRun::run(HxShape *a, HxShape *b, int mask, HxShape *onlyA, HxShape *onlyB) {
  if (!HxsShapeIsActive(a)) return HX_E_INVALID_SHAPE_OBJECT;
  for (auto [given, temp, slot] : {std::tuple{onlyA, &tempA_, &onlyA_}, std::tuple{onlyB, &tempB_, &onlyB_}}) {
    if (given == nullptr) {
      if (int rc = temp->create(a->coordRef)) return rc;
      given = temp->get();
    }
    *slot = given;
  }
  return S_ShapeOverlay(a, b, &count, onlyA_, &common, onlyB_, mask);
}

}  // namespace hxs::ops

int HxsFindComparisonType(int kindA, int kindB, int *type) {
  const int ca = classOf(kindA), cb = classOf(kindB);
  if (type == nullptr || ca < 0 || cb < 0) return HX_E_FALSE;
  static constexpr int kTypes[3][3] = {{HXS_CMP_POINT_POINT, HXS_CMP_POINT_LINE, HXS_CMP_POINT_AREA},
                                       {HXS_CMP_LINE_POINT, HXS_CMP_LINE_LINE, HXS_CMP_LINE_AREA},
                                       {HXS_CMP_AREA_POINT, HXS_CMP_AREA_LINE, HXS_CMP_AREA_AREA}};
  *type = kTypes[ca][cb];
  return HX_OK;
}

int S_ShapeOverlay(HxShape *a, HxShape *b, int *count, HxShape *onlyA, HxShape ***array, HxShape *onlyB, int mask) {
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b) || !HxsShapeIsActive(onlyA) || !HxsShapeIsActive(onlyB))
    return HX_E_INVALID_SHAPE_OBJECT;
  if (count == nullptr || array == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(onlyA) || S_ShapeIsReadOnly(onlyB)) return HX_E_READ_ONLY;
  *count = 0;
  *array = nullptr;
  if (isNil(a) || isNil(b)) return HX_OK;
  OverlayOutputs outputs(a, b, onlyA, onlyB);
  int rc = outputs.open(a->coordRef);
  if (rc == HX_OK) rc = runOverlay(a, b, count, outputs.onlyA(), array, outputs.onlyB(), mask);
  rc = outputs.commit(rc);
  // Nothing of a failed overlay is left to the caller to free.
  if (rc != HX_OK) S_OverlayCleanup(count, array, onlyA, onlyB);
  return rc;
}

int HxShapeOverlay(HxShape *a, HxShape *b, int *count, HxShape *onlyA, HxShape ***array, HxShape *onlyB) {
  return S_ShapeOverlay(a, b, count, onlyA, array, onlyB, HXS_VERIFY_ONLY_A | HXS_VERIFY_COMMON | HXS_VERIFY_ONLY_B);
}

int HxShapeIntersect(HxShape *a, HxShape *b, int *count, HxShape ***array) {
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b)) return HX_E_INVALID_SHAPE_OBJECT;
  if (count == nullptr || array == nullptr) return HX_E_NULL_ARGUMENT;
  OverlayRun r;
  const int rc = r.run(a, b, HXS_VERIFY_COMMON);
  // The common shapes pass to the caller.
  *count = r.count;
  *array = r.common;
  r.count = 0;
  r.common = nullptr;
  return rc;
}
