// The clip of a plain line to a rectangle in one pass over its segments.
#pragma once

#include "hx_shape.h"

namespace hxs::overlay {

// The inside pieces of a line (entity class 2) clipped to the closed box
// (xmin < xmax, ymin < ymax), written into target exactly as
// clipLineToRectangle writes them for the rectangle ring of the box: same
// points, Z, M, parts, entity, cached values, and the same multipart bit
// left on the line. Each segment is met by its ends' outcodes; only one
// whose ends lie apart outside is tested against the sides. Target is
// empty, with the line's Z and M arrays; they grow as needed. 0,
// HX_E_NO_MEMORY, or kGeneralRoad (the line and the target's count
// and cached values untouched)
// for what the rectangle ring's road decides by rules of its own: a vertex
// on the boundary, a repeated point, a corner on a segment, a point below
// zero other than a separator, a part of one point, or a line inside the
// box's interior (which that road copies whole).
int clipLineToBox(HxShape *line, const HxIntEnvelope &box, HxShape *target);

}  // namespace hxs::overlay
