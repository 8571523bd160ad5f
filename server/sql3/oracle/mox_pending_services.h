/* Shape services the operation entry points call that the geometry library
   does not hold yet: the buffer, the convex hull, the label point and the
   change of coordinate reference. They are referenced weakly, so that the
   library links without them; a missing one reads as "not available" and
   its operation answers MOX_SERVICE_NOT_AVAILABLE, never a made-up shape.
   This is the one place to connect them. */
#ifndef MOX_PENDING_SERVICES_H
#define MOX_PENDING_SERVICES_H

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"
#include "mox_errors.h"

/* What an operation whose service is missing answers: the number of an
   unmapped geometry status. */
#define MOX_SERVICE_NOT_AVAILABLE MOX_E_UNMAPPED

HX_EXTERN_C_BEGIN

__attribute__((weak)) HX_EXPORT int HxShapeGenerateBuffer(HxShape *shape, double distance, int pointLimit,
                                                          HxShape *out);
__attribute__((weak)) HX_EXPORT int HxShapeGenerateConvexHull(HxShape *shape, HxShape *out);
__attribute__((weak)) HX_EXPORT int HxShapeGenerateLabelPoint(HxShape *shape, HxSimplePoint *point);
/* transformation: a geographic transformation, or NULL for none. */
__attribute__((weak)) HX_EXPORT int HxShapeChangeCoordRef(HxShape *shape, HxCoordRef *target, void *transformation,
                                                          HxShape *out);

HX_EXTERN_C_END

#endif
