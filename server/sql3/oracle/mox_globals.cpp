#include "server/sql3/oracle/mox_globals.h"

#include <cstring>

#include "hxs_coordref.h"

OCIEnv *st_envhp = nullptr;
OCIError *st_errhp = nullptr;

void MoxActivateCoordRef(HxCoordRef *ref) {
  if (ref == nullptr) return;
  std::memset(ref, 0, sizeof *ref);
  HxsCoordRefSetActive(ref);
  HxsCoordRefReset(ref);
}
