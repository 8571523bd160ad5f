// Overlays of lines and areas through the constructive engines: the
// engine's pieces are copied into the single outputs and a common array of
// live shapes, and the engine's result is released on every path.
#include "hx_generate.h"
#include "hxs_overlay.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_verify.h"
#include "handlers.hpp"
#include "operations.hpp"

namespace hxs::ops {

namespace {

class EngineResult {
 public:
  ~EngineResult() { HxsFreeOverlay(&result); }
  HxsOverlayResult result{};
  HxShape *points = nullptr;
};

// The common array from the listed pieces that are present, in order.
int commonInto(HxShape *const *common, int commons, int *count, HxShape ***array, HxCoordRef *ref) {
  int present = 0;
  for (int i = 0; i < commons; ++i) present += common[i] != nullptr;
  if (present == 0) return HX_OK;
  if (int rc = makeCommon(ref, present, array)) return rc;
  *count = present;
  int at = 0;
  for (int i = 0; i < commons; ++i)
    if (common[i] != nullptr)
      if (int rc = copyInto(common[i], (*array)[at++])) return rc;
  return HX_OK;
}

// The engine's pieces into the outputs: onlyFirst and onlySecond from the
// result's single pieces, the common array from the listed pieces.
int distribute(EngineResult &r, HxShape *onlyFirst, HxShape *onlySecond, HxShape *const *common, int commons,
               int *count, HxShape ***array, HxCoordRef *ref) {
  if (r.result.onlyA != nullptr)
    if (int rc = copyInto(r.result.onlyA, onlyFirst)) return rc;
  if (r.result.onlyB != nullptr)
    if (int rc = copyInto(r.result.onlyB, onlySecond)) return rc;
  return commonInto(common, commons, count, array, ref);
}

bool envelopesMeet(const HxShape *a, const HxShape *b) {
  const HxIntEnvelope &p = a->envelope, &q = b->envelope;
  return p.xmin <= q.xmax && q.xmin <= p.xmax && p.ymin <= q.ymax && q.ymin <= p.ymax;
}

// The rings of an area as the parts of a line.
int boundaryOf(HxShape *area, Temp &line) {
  if (int rc = line.create(area->coordRef)) return rc;
  if (int rc = HxsShapeDuplicate(area, line.get())) return rc;
  if (int rc = HxsShapeMakeNonParametric(line.get())) return rc;
  line.get()->entity = HX_ENTITY_LINE;
  HxsShapeSetCalcFlags(line.get(), 0);
  if (int rc = S_AddPolygonPointsToLine(line.get(), line.get())) return rc;
  return asInvalidShape(HxsShapeVerify(line.get()));
}

// Where two shapes whose interiors do not meet touch: the lines and points
// the line (or the boundary of the area) first shares with the boundary of
// the area second, into the common array.
int contactInto(HxShape *first, HxShape *second, int *count, HxShape ***array) {
  if (!envelopesMeet(first, second)) return HX_OK;
  Temp lineA, lineB;
  HxShape *a = first;
  if (isArea(first)) {
    if (int rc = boundaryOf(first, lineA)) return rc;
    a = lineA.get();
  }
  if (int rc = boundaryOf(second, lineB)) return rc;
  EngineResult r;
  if (int rc = HxsLinearOverlay(a, lineB.get(), &r.result, &r.points)) return rc;
  HxShape *const common[2] = {r.result.both, r.points};
  return commonInto(common, 2, count, array, first->coordRef);
}

// Runs the engine, then distributes; the outputs are emptied first and
// cleaned up on failure.
template <class Engine>
int engineOverlay(HxShape *first, int *count, HxShape *onlyFirst, HxShape ***array, HxShape *onlySecond,
                  bool withPoints, Engine &&engine) {
  HxsShapeMakeEmpty(onlyFirst);
  HxsShapeMakeEmpty(onlySecond);
  EngineResult r;
  int rc = engine(r);
  if (rc == HX_OK) {
    HxShape *const common[2] = {r.result.both, withPoints ? r.points : nullptr};
    rc = distribute(r, onlyFirst, onlySecond, common, 2, count, array, first->coordRef);
  }
  if (rc != HX_OK) S_OverlayCleanup(count, array, onlyFirst, onlySecond);
  return rc;
}

}  // namespace

// Lines are overlaid as the sets they cover: a line that runs over itself
// passes each stretch once (see passedOnce).
int S_OverlayLineLine(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                      HxShape *onlySecond) {
  Temp onceA, onceB;
  HxShape *a = first, *b = second;
  int rc = passedOnce(first, onceA, &a);
  if (rc == HX_OK) rc = passedOnce(second, onceB, &b);
  if (rc != HX_OK) {
    S_OverlayCleanup(count, array, onlyFirst, onlySecond);
    return rc;
  }
  return engineOverlay(first, count, onlyFirst, array, onlySecond, true,
                       [&](EngineResult &r) { return HxsLinearOverlay(a, b, &r.result, &r.points); });
}

// Where nothing of the first lies inside the area, what it shares with the
// area's boundary is the common part: the points where a line touches it,
// the edges and corners two areas share.
int withContact(HxShape *first, HxShape *area, int *count, HxShape *onlyFirst, HxShape ***array, HxShape *onlyArea,
                int rc) {
  if (rc != HX_OK || *count != 0) return rc;
  rc = contactInto(first, area, count, array);
  if (rc != HX_OK) S_OverlayCleanup(count, array, onlyFirst, onlyArea);
  return rc;
}

int S_OverlayLinePolygon(HxShape *line, HxShape *area, int *count, HxShape *onlyLine, HxShape ***array,
                         HxShape *onlyArea) {
  Temp once;
  HxShape *l = line;
  int rc = passedOnce(line, once, &l);
  if (rc != HX_OK) {
    S_OverlayCleanup(count, array, onlyLine, onlyArea);
    return rc;
  }
  rc = engineOverlay(line, count, onlyLine, array, onlyArea, false,
                     [&](EngineResult &r) { return HxsLineAreaOverlay(area, l, &r.result); });
  return withContact(l, area, count, onlyLine, array, onlyArea, rc);
}

int S_OverlayPolygonPolygon(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                            HxShape *onlySecond) {
  const double ratio = maxSliverRatio(first);
  const int rc = engineOverlay(first, count, onlyFirst, array, onlySecond, false, [&](EngineResult &r) {
    return HxsOverlay(first, second, &r.result, kMinRingArea, ratio);
  });
  return withContact(first, second, count, onlyFirst, array, onlySecond, rc);
}

}  // namespace hxs::ops
