// What the reprojection steps share about horizons: the working list of
// horizon entries (a part of a qv_horizon, or an owned copy shifted by 360
// degrees, with its envelope), the routines that make, shift, copy, free and
// convert entries, and the two clips of a shape to the valid area of a
// coordinate system.
//
// Memory of entries, copies and point buffers comes from HxsMalloc and
// HxsRealloc and goes back through HxsFree; horizons stay the
// coordinate-reference library's and are released with qv_horizon_del.
#pragma once

#include <cstdint>

#include "hx_points.h"
#include "hx_shape.h"
#include "qv_horizon.h"

// Directions of a 360-degree shift.
enum HxsHorizonShift { HXS_SHIFT_WEST = 1, HXS_SHIFT_EAST = 2 };

// One element of an entry list (a growable array of entries and a count).
struct HxsHorizonEntry {
  qv_horizon_part *part; // NULL once the entry has been removed
  int32_t borrowed;      // 1: part points into the horizon; 0: owned copy
  double xmin, ymin, xmax, ymax; // the entry's envelope, in the horizon's units
};

// A borrowed entry for a part of kind envelope or polygon: an envelope takes
// the part's two corners, a polygon the bounding box of its points.
void S_MakeHorizonEntry(qv_horizon_part *part, HxsHorizonEntry *entry);

// Moves the entry 360 degrees west (direction 1) or east (2) in the unit of
// factor (radians per unit) and sets its part's replicate code to 0.
// 0, or HX_E_INVALID_VALUE for another direction.
int S_ShiftHorizonCoords(HxsHorizonEntry *entry, int direction, double factor);

// Appends to the list a copy of entry index, with its own part and points,
// shifted in the direction. 0, or HX_E_NO_MEMORY; a copy whose points could
// not be allocated is still counted, so that S_FreeHorizonList frees it.
int S_ReplicateHorizon(int index, int direction, double factor, HxsHorizonEntry **list, int *count);

// Frees the owned parts with their points, then the list. NULL is ignored.
void S_FreeHorizonList(HxsHorizonEntry *list, int count);

// One closed ring, counter-clockwise from the lower-left corner, with one
// vertex per degree along every side (factor: radians per unit). *points is
// from HxsMalloc. 0; HX_E_INVALID_VALUE for a non-finite envelope or factor
// or a factor that is not positive; HX_E_NO_MEMORY.
int S_DensifyEnvelopeToPolygon(const HxEnvelope *envelope, double factor, HxSimplePoint **points, int *count);

// A new shape in the reference for the entry: an envelope becomes a
// densified polygon for entity 8 (area) and a rectangle for any other
// entity; a polygon part becomes a one-part polygon; any other kind a nil
// shape. On failure *shape is NULL and the status is returned.
int S_HorizonEntry2Shape(const HxsHorizonEntry *entry, HxCoordRef *ref, int entity, double factor,
                         HxShape **shape);

// A new non-parametric copy of the shape whose reference has its false x and
// y lowered by the whole-unit ceilings of dx and dy, points and envelope
// re-expressed in it (Z and M untouched). On failure *copy is NULL.
int S_ShiftCoordsAndCopy(HxShape *shape, HxShape **copy, double dx, double dy);

// The part of a projected shape inside the projected horizon of its own
// system, into output (with the shape's reference, possibly with a lowered
// false origin). 0 (an empty output for a shape wholly outside), or a status
// with the output empty.
int S_ClipProjectedToHorizon(HxShape *shape, HxShape *output);

// The part of a shape in geographic coordinates inside the geographic
// horizon of the system its reference names (with the horizon's 360-degree
// copies), or inside the world box of a geographic system. Sets flag 0x1 on
// an area before intersecting it. Results as S_ClipProjectedToHorizon.
int S_ClipGeographicToHorizon(HxShape *shape, HxShape *output);

// The steps both clips share, on a horizon the caller made and keeps:
// geographic nonzero for the geographic clip's way (360-degree copies, areas
// cut by densified envelopes with flag 0x1, factor its radians per unit),
// zero for the projected clip's (false-origin lowering, rectangles; factor
// not read). Results as S_ClipProjectedToHorizon.
int S_ClipShapeToHorizon(HxShape *shape, HxShape *output, qv_horizon *horizon, double factor, int geographic);

namespace hxs::reproject {

// Gives `to` (an area cut from `from` on the same grid) the Z and M arrays
// that `from` has and it lacks: a vertex of `from` keeps its values, any
// other vertex takes them interpolated along the nearest edge of `from`.
// 0, HX_E_NO_MEMORY or HX_E_SHAPE_INTEGRITY.
int carryZM(const HxShape *from, HxShape *to);

// Overlay operations (clip, intersection, difference, union) the two clips
// have run in this process: what pruning and containment removal save.
long long horizonOverlayCalls();

}  // namespace hxs::reproject
