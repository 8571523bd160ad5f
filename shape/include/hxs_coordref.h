/* Service layer of the coordinate reference: no live-tag checks unless said. */
#ifndef HXS_COORDREF_H
#define HXS_COORDREF_H

#include <stdint.h>

#include "hx_coordref.h"

HX_EXTERN_C_BEGIN

/* Writes the defaults: units 1, rounding unit 1, half unit 0.5 on every
   axis, no coordinate systems (deleted), srid 0, precision not set,
   tolerances 0. False origins are left. */
HX_EXPORT void HxsCoordRefReset(HxCoordRef *ref);

/* 1 when ref is not NULL and carries the live tag. */
HX_EXPORT int HxsCoordRefIsActive(const void *ref);

/* Writes the live tag at the start of the record. */
HX_EXPORT void HxsCoordRefSetActive(void *ref);

/* Copies source into target, giving the target its own clones of the
   source's coordinate systems. Nothing when either is NULL or both are the
   same record. 0, or HX_E_NO_MEMORY when a clone could not be made (the
   target then holds no system in that slot). */
HX_EXPORT int HxsCoordRefMemcpy(HxCoordRef *target, const HxCoordRef *source);

/* What a duplicate does: nothing when both carry the same srid other than
   0; the whole record, systems cloned, when the two are not equal; else
   every value of the source while the target keeps its own (equal)
   systems. Nothing when either is NULL or both are the same record. 0, or
   HX_E_NO_MEMORY as HxsCoordRefMemcpy. */
HX_EXPORT int HxsCoordRefCopy(HxCoordRef *target, const HxCoordRef *source);

/* As HxCoordRefSetByDescription, for an owner (a session, numbered from 1
   by the caller; 0 keeps nothing): the systems read are kept, and the very
   same text set again for the same owner takes clones of them instead of
   being read again. At most four texts of one owner are kept, on the
   process heap; setting a description for another owner first frees them.
   Calls for owners are serial; owner 0 touches nothing kept. */
HX_EXPORT int HxsCoordRefSetByDescriptionFor(HxCoordRef *ref, const char *text, uint64_t owner);

HX_EXTERN_C_END

#endif
