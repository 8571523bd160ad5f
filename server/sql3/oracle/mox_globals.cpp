#include "server/sql3/oracle/mox_globals.h"

#include <cstring>

#include "hxs_coordref.h"

void MoxActivateCoordRef(HxCoordRef *ref) {
  if (ref == nullptr) return;
  std::memset(ref, 0, sizeof *ref);
  HxsCoordRefSetActive(ref);
  HxsCoordRefReset(ref);
}
