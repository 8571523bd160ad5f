// The rings a writer hands out: an area whose inclusions are joined loops
// (a hole touching its shell at a vertex) is written from a copy with them
// cut into rings of their own, so exchanged geometry always has separate
// rings.
#pragma once

#include <memory>

#include "hxs_shape.h"
#include "server/sql3/oracle/mox_call.h"

namespace mox {

struct ShapeRelease {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};
using OwnedShape = std::unique_ptr<HxShape, ShapeRelease>;

// *source is the shape itself, or a copy owned by *copy with its joined
// inclusions cut into rings; the shape is unchanged. 0 or a geometry code.
int separate_rings(ZuvContext *ctx, HxShape *shape, OwnedShape *copy, HxShape **source);

}  // namespace mox
