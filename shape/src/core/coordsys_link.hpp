// How a coordinate reference reaches the coordinate-reference library's
// horizontal and vertical systems that it owns, where the record's own
// lifecycle, copying, comparison and default tolerances need them: delete,
// clone, compare, and the one measure asked of a horizontal system.
#pragma once

#include "hx_coordref.h"

namespace hxs {

struct CoordSysLink {
  void (*coordsysDel)(qv_coordsys *cs);
  qv_coordsys *(*coordsysClone)(const qv_coordsys *cs);
  int (*coordsysEq)(const qv_coordsys *a, const qv_coordsys *b);
  void (*vertcsDel)(qv_vertcs *vcs);
  qv_vertcs *(*vertcsClone)(const qv_vertcs *vcs);
  int (*vertcsEq)(const qv_vertcs *a, const qv_vertcs *b);
  // One millimetre in the unit of a projected or geographic system, or 0
  // when the system is of neither kind.
  double (*millimetreInUnits)(const qv_coordsys *cs);
};

extern const CoordSysLink kCoordSysLink;

// Deletes what the reference holds and clears both slots.
void dropCoordSystems(HxCoordRef *ref);

}  // namespace hxs
