// The line clip's road for a line against a rectangle, for the rectangle
// clip of shapes.
#pragma once

#include "hx_shape.h"

namespace hxs::overlay {

// What clipLineToRectangle returns when it leaves the clip to the general
// road: the area is not one rectangle ring, the line not a plain line, or
// the line holds a point below zero.
constexpr int kGeneralRoad = 1;

// The inside pieces of a line (entity class 2) clipped to a rectangle area,
// put into target exactly as the line-to-area clip's pieces would be, each
// verified and added as a part, with the whole verified after: same points,
// order, parts and cached values. Target is empty, with the line's Z and M
// arrays; they grow as needed. 0, kGeneralRoad (target left empty) or a
// status.
int clipLineToRectangle(HxShape *rect, HxShape *line, HxShape *target);

}  // namespace hxs::overlay
