// What the geometry entry points share around SHAPE1: the call's coordinate
// reference on the entry point's stack, the spatial-reference block
// converted with one raise, and the release of SHAPE1's sorted-point cache
// on every way out.
#pragma once

#include "hxs_coordref.h"
#include "hxs_parts.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"

namespace mox {

// SHAPE1 refers to it during the call; its coordinate systems are deleted
// on every way out.
struct CallCoordRef {
  HxCoordRef ref;
  CallCoordRef() { MoxActivateCoordRef(&ref); }
  ~CallCoordRef() { HxsCoordRefReset(&ref); }
  CallCoordRef(const CallCoordRef &) = delete;
  CallCoordRef &operator=(const CallCoordRef &) = delete;
};

inline int make_spatial_ref(const ZuvSpatialRefArgs &sr, HxCoordRef *ref) {
  return MoxMakeSpatialRefFor(sr.falseX, sr.falseY, sr.xyUnits, sr.falseZ, sr.zUnits, sr.falseM,
                              sr.mUnits, sr.description, sr.session, ref);
}

// The block converted quietly, then the call's own 20002 raised.
inline bool spatial_ref_args(ZuvContext *ctx, OCINumber *srid, OCINumber *falseX,
                             OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ,
                             OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,
                             char *description, short descriptionInd, OCINumber *unread,
                             ZuvSpatialRefArgs *sr) {
  if (ZUV_try_get_pls_spref(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits,
                            description, descriptionInd, unread, sr) == 0)
    return true;
  raise_fixed(ctx->callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS);
  return false;
}

// A number argument converted quietly, then the call's own error raised.
inline bool int_arg(ZuvContext *ctx, const OCINumber *number, int32_t *out, int error,
                    const char *message) {
  if (ZUV_try_get_int(ctx, number, out) == 0) return true;
  raise_fixed(ctx->callCtx, error, message);
  return false;
}

struct SortCacheRelease {
  HxShape *shape;
  ~SortCacheRelease() { HxsShapeSortStoreFree(shape); }
};

}  // namespace mox
