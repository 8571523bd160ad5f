/* Editing a shape in place, world units. Vertices are named by equal
   points: x and y, and z when the shape has Z; never M. A failed edit
   leaves the shape's geometry as it was (it may have become non-parametric
   and its arrays may have grown). */
#ifndef HX_EDIT_H
#define HX_EDIT_H

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

HX_EXPORT int HxShapeMovePoint(HxShape *shape, const HxPoint *from, const HxPoint *to);
HX_EXPORT int HxShapeDeletePoint(HxShape *shape, const HxPoint *point);
/* Extends the line part that starts or ends at from. */
HX_EXPORT int HxShapeExtendLine(HxShape *shape, const HxPoint *from, const HxPoint *points, int count);
/* Adds a hole (closed, at least 4 points) to the smallest outer ring that
   holds it. */
HX_EXPORT int HxShapeAddIsland(HxShape *shape, const HxPoint *points, int count);
/* Removes the hole that has a vertex at point. */
HX_EXPORT int HxShapeDeleteIsland(HxShape *shape, const HxSimplePoint *point);
/* Replaces the vertices between from and to (the side that passes through
   when given) by points. */
HX_EXPORT int HxShapeChangePath(HxShape *shape, const HxPoint *from, const HxPoint *through, const HxPoint *to,
                                const HxPoint *points, int count);
HX_EXPORT int HxShapeDeletePath(HxShape *shape, const HxPoint *from, const HxPoint *through, const HxPoint *to);
/* A positive radius puts the centre left of from to to; n < 0 runs the arc
   clockwise. */
HX_EXPORT int HxShapeReplacePathWithArc(HxShape *shape, const HxPoint *from, const HxPoint *through,
                                        const HxPoint *to, double radius, int n);

HX_EXTERN_C_END

#endif
