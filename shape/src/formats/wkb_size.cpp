// The size rule of well-known binary for a shape, as the writer and the
// database layer's writer check their buffers by it.
#include <cstdint>

#include "hx_status.h"
#include "hx_wkb.h"
#include "hxs_constructive.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "shape/src/formats/wkb_codes.hpp"
#include "shape/src/formats/wkb_layout.hpp"

namespace hx::formats::wkb {

namespace {

// A writable copy of the area with every joined ring cut into rings of its
// own; the caller's shape is left as it is.
int separatedCopy(HxShape *shape, OwnedShape *out) {
  HxShape *copy = nullptr;
  if (int rc = HxShapeCreate(shape->coordRef, &copy)) return rc;
  OwnedShape owned(copy);
  if (int rc = HxShapeDuplicate(shape, copy)) return rc;
  HxShapeSetReadOnly(copy, 0);  // a read-only source passes its flag on
  if (int rc = HxShapeInclusionsToRings(copy)) return rc;
  *out = std::move(owned);
  return 0;
}

}  // namespace

int layoutOf(HxShape *shape, Layout *out) {
  if (int rc = HxsShapeGenerateParametricPts(shape)) return rc;
  out->shape = shape;
  // An area that cannot be staged has no joined rings to find, but running
  // out of memory must not pass for that.
  const int joined = HxsFindJoinedRings(shape);
  if (joined == HX_E_NO_MEMORY) return joined;
  if (joined == 1) {
    if (int rc = separatedCopy(shape, &out->copy)) return rc;
    out->shape = out->copy.get();
  }
  HxShape *s = out->shape;
  // Staging settles the multipart bit, so the entity is taken after it.
  if (int rc = HxShapeGetType(s, &out->entity)) return rc;
  out->hasZ = s->z != nullptr;
  out->hasM = s->m != nullptr;
  Kind kind;
  if (out->entity != HX_ENTITY_NIL && kindOfEntity(out->entity, &kind)) {
    if (int rc = HxShapeGetNumPoints(s, 0, 0, &out->points)) return rc;
    if (kind != Kind::Point && kind != Kind::MultiPoint)
      if (int rc = HxsShapeGetPartCounts(s, &out->parts, &out->rings)) return rc;
  }
  const int64_t e = 2 + (out->hasZ ? 1 : 0) + (out->hasM ? 1 : 0);
  out->size = sizeRule(out->entity, e, out->points, out->rings, out->parts);
  return 0;
}

}  // namespace hx::formats::wkb

extern "C" int HxShapeGetWkbSize(HxShape *shape, int *size) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (size == nullptr) return HX_E_NULL_ARGUMENT;
  hx::formats::wkb::Layout l;
  if (int rc = hx::formats::wkb::layoutOf(shape, &l)) return rc;
  if (l.size > INT32_MAX) return HX_E_BINARY_TOO_SMALL;
  *size = static_cast<int>(l.size);
  return 0;
}
