// The distance primitives of the proximity search, planar (squared values
// on the integer grid) or on a spheroid (lengths in the unit of its axis).
#pragma once

#include "hx_coordref.h"
#include "hx_points.h"
#include "hxs_proximity.h"

namespace hxs::proximity {

// Points of a geographic system in radians on its spheroid.
struct Spheroid {
  const HxCoordRef *ref;
  double a, e2, radiansPerUnit;
};

// Step limit of the foot search on the spheroid; past it the smallest
// distance met stands.
constexpr int kFootSteps = 100;

double ppdistLU(const Spheroid &s, const HxSimpleIntPoint &v, const HxSimpleIntPoint &w);
// From p to the segment a-b; in perpendicular-only mode a foot beyond the
// segment gives `best` (no improvement).
double psdistLU(const Spheroid &s, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &p,
                bool perpendicularOnly, double best);
// A lower bound between two system-unit envelopes.
double windistLU(const Spheroid &s, const HxIntEnvelope &e, const HxIntEnvelope &f);

}  // namespace hxs::proximity
