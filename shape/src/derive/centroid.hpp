// The centroid of a shape, and the point of a point shape nearest to it.
#pragma once

#include "hx_points.h"
#include "hx_shape.h"

namespace hxs::derive {

// The centroid of the shape's points on the grid: over an area's rings
// weighted by area, over a line's segments by length, the mean of points;
// a measure of zero falls back to the next lower dimension. 0;
// HX_E_FALSE for a nil or empty shape; a staging status.
int centroid(HxShape *shape, HxSimpleIntPoint *out);

// The point of a point shape nearest to its centroid, the first of equally
// near ones. 0; HX_E_FALSE for a nil or empty shape.
int pointNearestCentroid(HxShape *shape, HxSimpleIntPoint *out);

}  // namespace hxs::derive
