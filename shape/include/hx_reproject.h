/* Change of a shape's coordinate reference. */
#ifndef HX_REPROJECT_H
#define HX_REPROJECT_H
#include "hx_coordref.h"
#include "hx_export.h"
#include "hx_shape.h"

struct qv_geogtran;

HX_EXTERN_C_BEGIN

/* out becomes shape expressed in the target reference: the points of the
   same coordinate system converted to the target's false origin and units;
   or, between different systems, clipped to the valid areas, unprojected,
   moved by the geographic transformation gt (NULL when the two geographic
   systems are equal) and projected. A shape wholly outside the target's
   valid area gives a nil out and 0. HX_E_INVALID_SHAPE_OBJECT when shape or
   out is not live, HX_E_INVALID_COORDREF for a target that is not live or
   a system that is neither geographic nor projected, HX_E_READ_ONLY for a
   read-only out, HX_E_INCOMPATIBLE_COORDREFS when only one side has a
   system or gt does not join the two geographic systems. */
HX_EXPORT int HxShapeChangeCoordRef(HxShape *shape, HxCoordRef *target, struct qv_geogtran *gt, HxShape *out);

HX_EXTERN_C_END
#endif
