/* What the geometry library needs of the call layer: the coordinate
   reference made live in the caller's storage. */
#ifndef MOX_GLOBALS_H
#define MOX_GLOBALS_H

#include "hx_coordref.h"

HX_EXTERN_C_BEGIN

/* Zero-fills the caller's record, writes the live tag and resets it to the
   defaults. Such a reference is never passed to HxCoordRefFree. */
void MoxActivateCoordRef(HxCoordRef *ref);

HX_EXTERN_C_END

#endif
