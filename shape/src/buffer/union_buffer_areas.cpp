// The union of buffer areas, retried on finer grids about the envelopes'
// corner when the union cannot order the boundaries at a node.
#include <cstdint>
#include <memory>

#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_overlay.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "shape/src/operations/operations.hpp"

namespace {

struct ShapeDeleter {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};

bool orderingFailed(int rc) { return rc == HX_E_NODE_DEGREE || rc == HX_E_NODE_ANGLE; }

// The union unite(into) into out, and after an ordering failure the
// attempts at ever finer resolutions: the operands a and b (one shape when
// the same) scaled up and handed back exactly, each union scaled back and
// verified.
template <class Unite>
int uniteRetried(HxShape *a, HxShape *b, HxShape *out, Unite &&unite) {
  int rc = unite(out);
  if (!orderingFailed(rc)) return rc;
  // The origin is the envelopes' lower left corner.
  hxs::ops::Resolution r = hxs::ops::resolutionOf(a, b, true);
  if (r.span <= 0 || r.factor <= 1) return rc;

  HxShape *created = nullptr;
  if (int c = HxShapeCreate(out->coordRef, &created)) return c;
  std::unique_ptr<HxShape, ShapeDeleter> temp(created);
  // A union has at most twice the points of its inputs.
  const int64_t room = 2 * (int64_t{a->numPoints} + (a == b ? 0 : b->numPoints));
  if (room > INT32_MAX) return HX_E_NO_MEMORY;
  if (int c = HxsShapeAllocate(temp.get(), static_cast<int>(room), 0, 0)) return c;
  for (; r.factor > 1; r.factor /= 2) {
    {
      hxs::ops::ScaledOperands scaled;
      scaled.scale(a, b, r);
      rc = unite(temp.get());
    }
    if (rc == HX_OK) {
      hxs::ops::scaleBack(temp.get(), r);
      rc = HxsShapeVerify(temp.get());
    }
    if (rc == HX_OK) return HxsShapeMemcpy(out, temp.get());
    if (rc == HX_E_NO_MEMORY) return rc;
  }
  return rc;
}

}  // namespace

int HxsUnionBufferAreas(HxShape *a, HxShape *b, HxShape *out) { return HxsUnionBufferAreasWith(a, b, out, nullptr); }

int HxsUnionBufferAreasWith(HxShape *a, HxShape *b, HxShape *out, const HxsAllocator *allocator) {
  return uniteRetried(a, b, out, [&](HxShape *into) { return HxsUnionAreasWith(a, b, into, allocator); });
}

int HxsUniteBufferRingsWith(HxShape *parts, HxShape *out, const HxsAllocator *allocator) {
  return uniteRetried(parts, parts, out, [&](HxShape *into) { return HxsUniteRingsWith(parts, into, allocator); });
}
