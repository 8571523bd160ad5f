// The services the relation and feature-set entry points need from other
// areas: the distance of two shapes, the buffer of a shape and the
// reprojection of a shape into another reference. One not linked into the
// library yet answers kNotLinked; the callers refuse the road it serves
// with their own error, so that no answer is ever made up.
#pragma once

#include "hx_derive.h"
#include "hx_reproject.h"
#include "hx_shape.h"
#include "server/sql3/oracle/mox_call.h"

namespace mox::awaited {

// Outside every range of geometry statuses and database numbers.
inline constexpr int kNotLinked = -99999;

// The minimum planar distance of a and b in world units, containment
// counting as distance 0: a geometry status.
inline int shape_distance(HxShape *a, HxShape *b, double *distance) {
  return HxShapeCalculateDistance(a, b, distance, 1);
}

// The buffer of shape by distance (world units) into out, at most 125000
// points: a database error number.
inline int st_buffer(ZuvContext *, HxShape *, double, HxShape *) { return kNotLinked; }

// shape reprojected into target without a geographic transformation,
// written into out: a geometry status.
inline int change_coord_ref(HxShape *shape, HxCoordRef *target, HxShape *out) {
  return HxShapeChangeCoordRef(shape, target, nullptr, out);
}

}  // namespace mox::awaited
