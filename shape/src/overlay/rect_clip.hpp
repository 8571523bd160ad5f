// The clip of an area to a rectangle without the overlay's graph.
#pragma once

#include "hx_shape.h"

namespace hxs::overlay {

// The part of a verified area without Z or M inside the closed box
// (xmin < xmax, ymin < ymax), written into target as rings for
// verification to nest: 0, or kGeneralRoad (target untouched) where the
// overlay must decide (a vertex on the box's boundary, an edge through a
// corner, crossings rounding to one point or a corner, a piece the overlay
// would drop as smaller than minArea or a sliver past maxRatio), or
// HX_E_NO_MEMORY.
int clipAreaToRectangle(const HxShape *area, const HxIntEnvelope &box, HxShape *target, double minArea, double maxRatio);

}  // namespace hxs::overlay
