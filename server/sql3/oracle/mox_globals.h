/* Process-wide handles of the current call and the coordinate reference made
   live in the caller's storage: what the geometry library needs of the call
   layer. */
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

/* Zero-fills the caller's record, writes the live tag and resets it to the
   defaults. Such a reference is never passed to HxCoordRefFree. */
void MoxActivateCoordRef(HxCoordRef *ref);

HX_EXTERN_C_END

#endif
