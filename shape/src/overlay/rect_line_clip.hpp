// The clip of a plain line to a rectangle in one pass over its segments.
#pragma once

#include "hx_shape.h"

namespace hxs::overlay {

// The inside pieces of a line (entity class 2) clipped to the closed box
// (xmin < xmax, ymin < ymax), written into target exactly as
// clipLineToRectangle writes them for the rectangle ring of the box: same
// points, Z, M, parts, entity, cached values, and the same multipart bit
// left on the line. Target is empty, with the line's Z and M arrays; they
// grow as needed. 0, HX_E_NO_MEMORY, or kGeneralRoad (the line and the
// target's count and cached values untouched) for a line that road takes
// by rules of its own: one with a repeated point, a point below zero other
// than a separator, or a part of one point, and one in the box's interior,
// which it copies whole.
int clipLineToBox(HxShape *line, const HxIntEnvelope &box, HxShape *target);

}  // namespace hxs::overlay
