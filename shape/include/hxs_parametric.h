/* Measures of a parametric circle, ellipse or wedge from its description,
   in system units. */
#ifndef HXS_PARAMETRIC_H
#define HXS_PARAMETRIC_H

#include "hx_export.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* Sets the envelope and the Z and M ranges; 0, or HX_E_FALSE when the shape
   is not parametric. */
HX_EXPORT int HxsParametricNvelop(HxShape *shape);
HX_EXPORT double HxsParametricShapeLength(HxShape *shape);
HX_EXPORT double HxsParametricShapeLength3D(HxShape *shape);
HX_EXPORT double HxsParametricShapeArea(HxShape *shape);

HX_EXTERN_C_END

#endif
