// The thin strip cut out of the world along a meridian, shared by the
// interrupted maps: from pole to pole, or from the equator to one pole.
#ifndef QV_HORIZONS_MERIDIAN_SLIVER_H
#define QV_HORIZONS_MERIDIAN_SLIVER_H

#include <cstdint>

#include "qv_horizon.h"

namespace qv::hzn {

// Half the width of a sliver in longitude, radians; also the distance
// within which a cut on longitude 0 needs copies on both sides.
inline constexpr double kSliverHalfWidth = 2e-7;

// Where a sliver reaches: pole to pole, or from the equator to the north or
// the south pole.
inline constexpr int kSliverWhole = 0;
inline constexpr int kSliverNorth = 1;
inline constexpr int kSliverSouth = -1;

// The points a sliver of the given extent holds: 1443 from pole to pole,
// 722 from the equator.
int64_t sliver_points(int extent);

// Draws the sliver about longitude l into the part (whose npts must be
// sliver_points(extent)), in quarter-degree steps: pole to pole up the west
// side and down the east one; from the equator to a pole along one side
// and back along the other.
void draw_sliver(qv_horizon_part &part, double l, int extent);

// The copies a cut at longitude l (within [-pi, pi]) needs: both within the
// half-width of 0, else the one towards the other side.
int sliver_replicate(double l);

}  // namespace qv::hzn

#endif
