// Overlays of lines and areas through the constructive engines: the
// engine's pieces are copied into the single outputs and a common array of
// live shapes, and the engine's result is released on every path.
#include "hxs_overlay.h"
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

// The engine's pieces into the outputs: onlyFirst and onlySecond from the
// result's single pieces, the common array from the listed pieces that
// are present, in order.
int distribute(EngineResult &r, HxShape *onlyFirst, HxShape *onlySecond, HxShape *const *common, int commons,
               int *count, HxShape ***array, HxCoordRef *ref) {
  if (r.result.onlyA != nullptr)
    if (int rc = copyInto(r.result.onlyA, onlyFirst)) return rc;
  if (r.result.onlyB != nullptr)
    if (int rc = copyInto(r.result.onlyB, onlySecond)) return rc;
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

int S_OverlayLineLine(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                      HxShape *onlySecond) {
  return engineOverlay(first, count, onlyFirst, array, onlySecond, true,
                       [&](EngineResult &r) { return HxsLinearOverlay(first, second, &r.result, &r.points); });
}

int S_OverlayLinePolygon(HxShape *line, HxShape *area, int *count, HxShape *onlyLine, HxShape ***array,
                         HxShape *onlyArea) {
  return engineOverlay(line, count, onlyLine, array, onlyArea, false,
                       [&](EngineResult &r) { return HxsLineAreaOverlay(area, line, &r.result); });
}

int S_OverlayPolygonPolygon(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                            HxShape *onlySecond) {
  const double ratio = maxSliverRatio(first);
  return engineOverlay(first, count, onlyFirst, array, onlySecond, false, [&](EngineResult &r) {
    return HxsOverlay(first, second, &r.result, kMinRingArea, ratio);
  });
}

}  // namespace hxs::ops
