/* Process-wide handles and context of the current call, and the coordinate
   reference made live in the caller's storage: what the geometry library
   needs of the call layer. */
#ifndef MOX_GLOBALS_H
#define MOX_GLOBALS_H

#include "hx_coordref.h"
#include "oci.h"

HX_EXTERN_C_BEGIN

/* The database client's environment and error handles of the current call;
   the session-context constructor sets them on every call before any
   geometry work, and the geometry library's allocators pass them to every
   memory-service call. Never cleared. */
extern OCIEnv *st_envhp;
extern OCIError *st_errhp;
/* The service-context handle of the current call, set with the two above. */
extern OCISvcCtx *st_svchp;

/* The session context of the current call, set by ZUV_init_ctx on every
   call; the planar buffer takes its scratch block through it. */
struct ZuvContext;
extern struct ZuvContext *pHandle;

/* The 4-byte key every session's context is filed under: generated once per
   process, by the first call that builds a context, so that sessions taking
   turns in one process each find their own. */
extern ub4 key;

/* Zero-fills the caller's record, writes the live tag and resets it to the
   defaults. Such a reference is never passed to HxCoordRefFree. */
void MoxActivateCoordRef(HxCoordRef *ref);

HX_EXTERN_C_END

#endif
