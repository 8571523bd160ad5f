// How a coordinate reference reaches the coordinate-reference library's
// horizontal and vertical systems that it owns: delete, clone and compare.
// The coordinate-system facade is not part of the library yet, so these
// routines are NULL and a reference can hold no system; the facade fills
// the table when it arrives.
#pragma once

#include "hx_coordref.h"

namespace hxs {

struct CoordSysLink {
  void (*coordsysDel)(qv_coordsys *cs);
  qv_coordsys *(*coordsysClone)(qv_coordsys *cs);
  int (*coordsysEq)(qv_coordsys *a, qv_coordsys *b);
  void (*vertcsDel)(qv_vertcs *vcs);
  qv_vertcs *(*vertcsClone)(qv_vertcs *vcs);
  int (*vertcsEq)(qv_vertcs *a, qv_vertcs *b);
  // One millimetre in the unit of a projected or geographic system, or 0
  // when the system is of neither kind.
  double (*millimetreInUnits)(qv_coordsys *cs);
};

extern const CoordSysLink kCoordSysLink;

// Deletes what the reference holds and clears both slots.
void dropCoordSystems(HxCoordRef *ref);

}  // namespace hxs
