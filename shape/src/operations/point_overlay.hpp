// What the point overlays share: their three outputs sized for the larger
// operand, and the frame that sets them up, lets a classifier fill them,
// verifies them and cleans up on failure.
#pragma once

#include "hx_shape.h"
#include "handlers.hpp"
#include "hx_status.h"

namespace hxs::ops {

// The outputs of a point overlay, sized for the larger operand.
struct PointOutputs {
  HxShape *first, *second, *common;
};

inline bool inBox(const HxSimpleIntPoint &p, const HxIntEnvelope &e) {
  return p.x >= e.xmin && p.x <= e.xmax && p.y >= e.ymin && p.y <= e.ymax;
}

inline void append(HxShape *s, const HxSimpleIntPoint &p) { s->points[s->numPoints++] = p; }

int S_InitPointOverlay(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                       HxShape *onlySecond, PointOutputs *out);
int S_FinishPointOverlay(const PointOutputs &out, int *count, HxShape ***array);

// The three steps every point overlay shares; classify fills the outputs.
template <class Classify>
int pointOverlay(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                 HxShape *onlySecond, Classify &&classify) {
  PointOutputs out{};
  int rc = S_InitPointOverlay(first, second, count, onlyFirst, array, onlySecond, &out);
  if (rc == HX_OK) rc = classify(out);
  if (rc == HX_OK) rc = S_FinishPointOverlay(out, count, array);
  if (rc != HX_OK) S_OverlayCleanup(count, array, onlyFirst, onlySecond);
  return rc;
}

}  // namespace hxs::ops
