// A coordinate reference whose system units equal world units (false
// origins 0, one unit per world unit for XY, Z and M), so a record's
// doubles and the shape's integers can be compared directly.
#pragma once

#include "hx_coordref.h"
#include "server/sql3/oracle/mox_globals.h"

namespace hxtest {

inline void makeUnitRef(HxCoordRef *ref) {
  MoxActivateCoordRef(ref);
  HxCoordRefSetXY(ref, 0, 0, 1);
  HxCoordRefSetZ(ref, 0, 1);
  HxCoordRefSetM(ref, 0, 1);
}

}  // namespace hxtest
