// Clipping a shape to an axis-parallel rectangle: the rectangle is built as
// an area in the shape's own reference, then points are box-tested, lines
// cut by the line-to-area clip and areas intersected by the area overlay. A
// plain line takes a one-pass box clip, or the line clip's rectangle road
// where that leaves it, straight into the output, with the same result; an
// area without Z or M has its rings cut and joined along the rectangle's
// sides unless the overlay must decide.
#include <cstdint>

#include "hx_generate.h"
#include "hx_shape_edit.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_convert.h"
#include "hxs_verify.h"
#include "operations.hpp"
#include "shape/src/core/generate_common.hpp"
#include "shape/src/overlay/line_clip.hpp"
#include "shape/src/overlay/rect_clip.hpp"
#include "shape/src/overlay/rect_line_clip.hpp"

namespace {

using namespace hxs::ops;
using hxs::generate::dropArrays;

bool envelopesMeet(const HxIntEnvelope &a, const HxIntEnvelope &b) {
  return !(a.xmax < b.xmin || a.ymax < b.ymin || b.xmax < a.xmin || b.ymax < a.ymin);
}

int S_point_clip(HxShape *shape, HxShape *rect, HxShape *out) {
  const HxIntEnvelope &r = rect->envelope;
  dropArrays(out, shape->z != nullptr, shape->m != nullptr);
  if (int rc = HxsShapeAllocate(out, shape->numPoints, shape->z ? 1 : 0, shape->m ? 1 : 0)) return rc;
  int kept = 0;
  for (int i = 0; i < shape->numPoints; ++i) {
    const HxSimpleIntPoint &p = shape->points[i];
    if (p.x < r.xmin || p.x > r.xmax || p.y < r.ymin || p.y > r.ymax) continue;
    out->points[kept] = p;
    if (out->z) out->z[kept] = shape->z[i];
    if (out->m) out->m[kept] = shape->m[i];
    ++kept;
  }
  out->numPoints = kept;
  out->entity = static_cast<int16_t>(kept == 0   ? HX_ENTITY_NIL
                                     : kept == 1 ? HX_ENTITY_POINT
                                                 : HX_ENTITY_POINT | HX_ENTITY_MULTIPART);
  HxsShapeSetCalcFlags(out, 0);
  return HX_OK;
}

// Each kept piece of the line clip, appended to out; a failed append stops
// the clip with its status.
int S_LinearClipFunc(void *out, HxShape *piece) { return HxsShapeAddPart(piece, static_cast<HxShape *>(out)); }

int S_line_clip(HxShape *line, HxShape *rect, HxShape *out) {
  const int64_t room = 2 * int64_t{line->numPoints};
  if (room > INT32_MAX) return HX_E_NO_MEMORY;
  const int wantZ = line->z ? 1 : 0, wantM = line->m ? 1 : 0;
  dropArrays(out, wantZ, wantM);
  if (int rc = HxsShapeAllocate(out, static_cast<int>(room), wantZ, wantM)) return rc;
  Temp work;
  if (int rc = work.create(line->coordRef)) return rc;
  if (int rc = HxsShapeAllocate(work.get(), static_cast<int>(room), wantZ, wantM)) return rc;
  const int rc = HxsLinearFClipToArea(rect, line, work.get(), S_LinearClipFunc, out);
  if (rc < 0) {
    HxsShapeMakeEmpty(out);
    return rc;
  }
  return HX_OK;
}

// The rectangle of the clip in system units, converted as the rectangle
// generator converts it; false unless it is a proper rectangle, which its
// verification would pass (the generated and verified shape then decides).
bool systemBox(const HxShape *shape, const HxEnvelope *envelope, HxIntEnvelope *box) {
  const HxSimplePoint world[2] = {{envelope->xmin, envelope->ymin}, {envelope->xmax, envelope->ymax}};
  HxSimpleIntPoint corner[2];
  if (HxsSimplePointsToSystem(shape->coordRef, 2, world, nullptr, nullptr, corner, nullptr, nullptr) != HX_OK) return false;
  *box = HxIntEnvelope{corner[0].x, corner[0].y, corner[1].x, corner[1].y};
  constexpr int64_t kLimit = int64_t{1} << 53;
  return box->xmin >= 0 && box->ymin >= 0 && box->xmin < box->xmax && box->ymin < box->ymax && box->xmax <= kLimit &&
         box->ymax <= kLimit;
}

// A plain line against a proper rectangle: the line's pieces straight into
// out, which comes back verified, by the one-pass box clip, or where that
// leaves it, by the line clip over the rectangle as the generator would
// make it, held here. kGeneralRoad when the line clip leaves it to the
// general road (piece shapes added as parts, the whole verified after).
int S_plain_line_clip(HxShape *line, const HxIntEnvelope &box, HxShape *out) {
  if (!envelopesMeet(line->envelope, box)) return HX_OK;
  HxSimpleIntPoint ring[5] = {
      {box.xmin, box.ymin}, {box.xmax, box.ymin}, {box.xmax, box.ymax}, {box.xmin, box.ymax}, {box.xmin, box.ymin}};
  HxShape rect{};
  rect.points = ring;
  rect.numPoints = rect.capacity = 5;
  rect.entity = HX_ENTITY_AREA;
  rect.envelope = box;
  const int64_t room = 2 * int64_t{line->numPoints};
  if (room > INT32_MAX) return HX_E_NO_MEMORY;
  const int wantZ = line->z ? 1 : 0, wantM = line->m ? 1 : 0;
  dropArrays(out, wantZ, wantM);
  if (int rc = HxsShapeAllocate(out, static_cast<int>(room), wantZ, wantM)) return rc;
  int rc = hxs::overlay::clipLineToBox(line, box, out);
  if (rc == hxs::overlay::kGeneralRoad) rc = hxs::overlay::clipLineToRectangle(&rect, line, out);
  if (rc < 0) HxsShapeMakeEmpty(out);
  return rc;
}

// An area without Z or M against a proper rectangle, its rings cut and
// joined along the sides; kGeneralRoad where the overlay must decide or
// the result does not verify (out then left empty for it).
int S_plain_area_clip(HxShape *area, const HxIntEnvelope &box, HxShape *out) {
  if (!envelopesMeet(area->envelope, box)) return HX_OK;
  dropArrays(out, false, false);
  const int rc = hxs::overlay::clipAreaToRectangle(area, box, out, kMinRingArea, maxSliverRatio(area));
  if (rc != HX_OK) return rc;
  if (isNil(out) || HxsShapeVerify(out) == HX_OK) return HX_OK;
  HxsShapeMakeEmpty(out);
  return hxs::overlay::kGeneralRoad;
}

class OverlayPieces {
 public:
  ~OverlayPieces() { HxsFreeOverlay(&result); }
  HxsOverlayResult result{};
};

int S_area_clip(HxShape *area, HxShape *rect, HxShape *out) {
  const int wantZ = area->z ? 1 : 0, wantM = area->m ? 1 : 0;
  dropArrays(out, wantZ, wantM);
  const double ratio = maxSliverRatio(area);
  OverlayPieces pieces;
  if (int rc = HxsOverlay(area, rect, &pieces.result, kMinRingArea, ratio)) return rc;
  HxShape *both = pieces.result.both;
  if (both == nullptr) return HX_OK;
  if (int rc = HxsShapeAllocate(out, both->numPoints, wantZ, wantM)) return rc;
  return HxsShapeMemcpy(out, both);
}

int clip(HxShape *shape, const HxEnvelope *envelope, HxShape *out) {
  if (int rc = resetTo(out, shape->coordRef)) return rc;
  if (int rc = generatedPoints(shape)) return rc;
  if (!isNil(shape)) {
    const int rc = validEnvelope(shape);
    if (rc != HX_OK) return rc == HX_E_FALSE ? HX_E_SHAPE_INTEGRITY : rc;
  }
  HxIntEnvelope box;
  if (!isNil(shape) && lowByte(shape) == HX_ENTITY_LINE && systemBox(shape, envelope, &box)) {
    const int rc = S_plain_line_clip(shape, box, out);
    if (rc != hxs::overlay::kGeneralRoad) return rc;
  }
  if (!isNil(shape) && lowByte(shape) == HX_ENTITY_AREA && systemBox(shape, envelope, &box)) {
    const int rc = S_plain_area_clip(shape, box, out);
    if (rc != hxs::overlay::kGeneralRoad) return rc;
  }
  Temp rect;
  if (int rc = rect.create(shape->coordRef)) return rc;
  if (int rc = HxShapeGenerateRectangle(envelope, rect.get())) return rc;
  if (int rc = validEnvelope(rect.get())) return rc;
  if (isNil(shape) || !envelopesMeet(shape->envelope, rect.get()->envelope)) return HX_OK;

  int rc;
  switch (lowByte(shape)) {
    case HX_ENTITY_POINT: rc = S_point_clip(shape, rect.get(), out); break;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: rc = S_line_clip(shape, rect.get(), out); break;
    case HX_ENTITY_AREA: rc = S_area_clip(shape, rect.get(), out); break;
    default: return HX_E_INVALID_ENTITY_TYPE;
  }
  if (rc == HX_OK && !isNil(out)) rc = asInvalidShape(HxsShapeVerify(out));
  return rc;
}

}  // namespace

int HxShapeClip(HxShape *shape, const HxEnvelope *envelope, HxShape *out) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (envelope == nullptr) return HX_E_NULL_ARGUMENT;
  if (envelope->xmin > envelope->xmax || envelope->ymin > envelope->ymax) return HX_E_INVALID_ENVELOPE;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  Output o(out, shape, shape);
  int rc = o.open(shape->coordRef);
  if (rc == HX_OK) rc = clip(shape, envelope, o.get());
  return o.commit(rc);
}
