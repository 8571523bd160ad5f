/*
 * Defines the process-wide handles of the current call and prepares a coordinate reference in
 * storage the caller owns.
 */
#include "server/sql3/oracle/mox_globals.h"

#include <cstring>

#include "hxs_coordref.h"

OCIEnv *st_envhp = nullptr;
OCIError *st_errhp = nullptr;
OCISvcCtx *st_svchp = nullptr;
ZuvContext *pHandle = nullptr;
ub4 key = 0;

void MoxActivateCoordRef(HxCoordRef *ref) {
  if (ref == nullptr) return;
  std::memset(ref, 0, sizeof *ref);
  HxsCoordRefSetActive(ref);
  HxsCoordRefReset(ref);
}
