// Operands and outputs of the set operations: kinds, valid envelopes,
// copies into outputs that may alias an operand, and the resolution
// scaling that runs an overlay on the full 2^53 grid of its operands.
#include <algorithm>
#include <cstdlib>

#include "hx_coordref.h"
#include "hxs_kernel.h"
#include "hxs_operations.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "operations.hpp"
#include "shape/src/overlay/line_dissolve.hpp"

namespace hxs::ops {

int dimension(const HxShape *s) {
  switch (lowByte(s)) {
    case HX_ENTITY_POINT: return 0;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: return 1;
    case HX_ENTITY_AREA: return 2;
    default: return -1;
  }
}

int validEnvelope(HxShape *s) {
  if (HxsShapeIsExtentFlagSet(s)) return HX_OK;
  if (int rc = HxsNvelop(s)) return rc;
  HxsShapeSetExtentFlag(s, 1);
  return HX_OK;
}

int generatedPoints(HxShape *s) { return HxsShapeGenerateParametricPts(s); }

int copyInto(HxShape *source, HxShape *target) {
  if (source == target) return HX_OK;
  const int rc = HxsShapeDuplicate(source, target);
  // A copy of a read-only operand must not make the output one: it could
  // then be neither written nor freed.
  S_ToggleBitMask(HX_SHAPE_READ_ONLY, 0, &target->flags);
  if (rc != HX_OK) HxsShapeMakeEmpty(target);
  return rc;
}

int passedOnce(HxShape *shape, Temp &temp, HxShape **use) {
  *use = shape;
  if (!isLine(shape)) return HX_OK;
  if (int rc = temp.create(shape->coordRef)) return rc;
  bool changed = false;
  if (int rc = hxs::overlay::dissolveLine(shape, temp.get(), &changed)) return rc;
  if (changed) *use = temp.get();
  return HX_OK;
}

int resetTo(HxShape *target, HxCoordRef *ref) {
  HxsShapeMakeEmpty(target);
  return HxShapeSetCoordRef(target, ref);
}

int Output::commit(int rc) {
  if (aliased_ && rc == HX_OK) rc = copyInto(temp_.get(), out_);
  if (rc != HX_OK) HxsShapeMakeEmpty(out_);
  return rc;
}

bool maxResolutionAsked() { return std::getenv("HXMAXRESOVERLAY") != nullptr; }

Resolution resolutionOf(const HxShape *a, const HxShape *b, bool asked) {
  Resolution r;
  const HxIntEnvelope &ea = a->envelope, &eb = b->envelope;
  const int64_t ox = std::min(ea.xmin, eb.xmin), oy = std::min(ea.ymin, eb.ymin);
  r.span = std::max({ea.xmax - ox, ea.ymax - oy, eb.xmax - ox, eb.ymax - oy});
  if (!asked) return r;
  r.ox = ox;
  r.oy = oy;
  r.factor = r.span >= 1 ? kMaxCoordinate / r.span : 0;
  return r;
}

void ScaledOperands::save(Saved &s, HxShape *shape) {
  s = {shape, shape->envelope, shape->area, shape->length, shape->flags};
  S_AdjustShapeResolution(shape, r_.factor, r_.ox, r_.oy, 1);
  // The engines read the cached measures of operands that do not meet.
  const double f = static_cast<double>(r_.factor);
  shape->area *= f * f;
  shape->length *= f;
}

void ScaledOperands::scale(HxShape *a, HxShape *b, const Resolution &r) {
  restore();
  r_ = r;
  active_ = true;
  save(a_, a);
  // One shape passed as both operands is scaled once.
  if (b != a) save(b_, b);
}

void ScaledOperands::restore() {
  if (!active_) return;
  active_ = false;
  for (Saved *s : {&a_, &b_}) {
    if (s->shape == nullptr) continue;
    S_AdjustShapeResolution(s->shape, r_.factor, r_.ox, r_.oy, 0);
    s->shape->envelope = s->envelope;
    s->shape->area = s->area;
    s->shape->length = s->length;
    s->shape->flags = s->flags;
    s->shape = nullptr;
  }
}

void scaleBack(HxShape *result, const Resolution &r) {
  S_AdjustShapeResolution(result, r.factor, r.ox, r.oy, 0);
  HxsShapeSetAreaFlag(result, 0);
  HxsShapeSetLengthFlag(result, 0);
}

}  // namespace hxs::ops

void S_AdjustShapeResolution(HxShape *shape, int64_t factor, int64_t ox, int64_t oy, int up) {
  if (shape == nullptr || factor < 1) return;
  HxsShapeSortStoreFree(shape);
  if (shape->numPoints <= 0 || shape->points == nullptr) return;
  const auto map = [&](int64_t v, int64_t o) { return up ? (v - o) * factor : o + v / factor; };
  for (int32_t i = 0; i < shape->numPoints; ++i) {
    HxSimpleIntPoint &p = shape->points[i];
    if (hxs::ops::isSeparator(p)) continue;
    p = {map(p.x, ox), map(p.y, oy)};
  }
  HxIntEnvelope &e = shape->envelope;
  e = {map(e.xmin, ox), map(e.ymin, oy), map(e.xmax, ox), map(e.ymax, oy)};
}
