/* The edit engine, system units: each edit works on a copy of the shape's
   state, changes the arrays in place, verifies, and puts the old state back
   when verification fails. No function here checks the live tag. */
#ifndef HXS_EDIT_H
#define HXS_EDIT_H

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

HX_EXPORT int HxsShapeMovePoint(HxShape *shape, const HxIntPoint *from, const HxIntPoint *to);
HX_EXPORT int HxsShapeDeletePoint(HxShape *shape, const HxIntPoint *point);
HX_EXPORT int HxsShapeExtendLine(HxShape *shape, const HxIntPoint *from, const HxIntPoint *points, int count);
HX_EXPORT int HxsShapeAddDonut(HxShape *shape, const HxIntPoint *points, int count);
HX_EXPORT int HxsShapeDeleteDonut(HxShape *shape, const HxSimpleIntPoint *point);
HX_EXPORT int HxsShapeChangePath(HxShape *shape, const HxIntPoint *from, const HxIntPoint *through,
                                 const HxIntPoint *to, const HxIntPoint *points, int count);
HX_EXPORT int HxsShapeDeletePath(HxShape *shape, const HxIntPoint *from, const HxIntPoint *through,
                                 const HxIntPoint *to);
HX_EXPORT int HxsShapeReplacePathWithArc(HxShape *shape, const HxIntPoint *from, const HxIntPoint *through,
                                         const HxIntPoint *to, double radius, int n);
/* Opens a single-ring area at the segment from-to into a simple line. */
HX_EXPORT int HxsShapeDepolygonize(HxShape *shape, const HxIntPoint *from, const HxIntPoint *to);

HX_EXTERN_C_END

#endif
