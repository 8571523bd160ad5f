// Coordinate references created and freed by the geometry library itself.
#include <cstring>

#include "coordsys_link.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_coordref.h"

// Creates a reference as a tagged heap record holding the defaults, which the caller owns until
// the matching free drops its systems and releases it.
int HxCoordRefCreate(HxCoordRef **out) {
  if (out == nullptr) return HX_E_NULL_ARGUMENT;
  *out = static_cast<HxCoordRef *>(HxsMalloc(sizeof(HxCoordRef)));
  if (*out == nullptr) return HX_E_NO_MEMORY;
  HxsCoordRefSetActive(*out);
  HxsCoordRefReset(*out);
  return HX_OK;
}

void HxCoordRefFree(HxCoordRef *ref) {
  // Null or a record without the tag is ignored, not freed.
  if (!HxsCoordRefIsActive(ref)) return;
  hxs::dropCoordSystems(ref);
  std::memset(ref->tag, 0, sizeof ref->tag);
  HxsFree(ref);
}
