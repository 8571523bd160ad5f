/* Parametric circles, ellipses and wedges: the service layer of their
   points and counts, and their measures taken from the description, in
   system units. No function here checks the live tag. */
#ifndef HXS_PARAMETRIC_H
#define HXS_PARAMETRIC_H

#include <stdint.h>
#include <stdio.h>

#include "hx_export.h"
#include "hx_shape.h"

/* The four axis directions an arc passes, as 1 or 0. */
typedef struct HxsArcExtrema {
  int32_t east, north, west, south;
} HxsArcExtrema;

/* Fewest points of a generated ring, its closing point included. */
#define HXS_PARAMETRIC_MIN_POINTS 9

HX_EXTERN_C_BEGIN

/* Sets the envelope and the Z and M ranges, not the extent flag; 0,
   HX_E_FALSE when the shape is not parametric, HX_E_INVALID_SHAPE for kind 0
   or an unknown kind (the shape then unchanged). */
HX_EXPORT int HxsParametricNvelop(HxShape *shape);
/* 0 for a shape that is not parametric, kind 0 and unknown kinds. */
HX_EXPORT double HxsParametricShapeLength(HxShape *shape);
HX_EXPORT double HxsParametricShapeLength3D(HxShape *shape);
HX_EXPORT double HxsParametricShapeArea(HxShape *shape);
/* Which directions the counter-clockwise arc from start to end passes
   (radians in [0, 2 pi)). */
HX_EXPORT void S_CheckExtremaContained(double start, double end, HxsArcExtrema *out);
/* The world x and y of the label point into xy[0], xy[1]. */
HX_EXPORT int HxsShapeGenerateParametricLabelPoint(HxShape *shape, double *xy);
/* Bytes of the block in a compressed feature; the largest for NULL, -1 for
   an unknown kind. */
HX_EXPORT int32_t HxsParametricShapeXDRBufferSize(const HxParametricBlock *block);
/* Writes a description of the block, each line led by prefix; nothing for a
   shape that is not parametric. */
HX_EXPORT void HxsShapePrintParameters(HxShape *shape, const char *prefix, FILE *file);

/* Points of the description, made at most once per state. */
HX_EXPORT int HxsShapeGenerateParametricPts(HxShape *shape);
HX_EXPORT int HxsShapeRemoveParametricPts(HxShape *shape);
HX_EXPORT int HxsShapeMakeNonParametric(HxShape *shape);

/* The counts the accessors report for a parametric shape. */
HX_EXPORT int HxsShapeGetNumParametricPts(HxShape *shape, int part, int subPart, int *count);
HX_EXPORT int HxsShapeGetNumParametricParts(HxShape *shape, int *parts, int *subParts);
HX_EXPORT int HxsShapeGetNumParametricSubParts(HxShape *shape, int part, int *count);

/* Per-part measures: parts 0 and 1 give the whole shape's value through the
   public getter, others HX_E_INVALID_PART_NUMBER; HX_E_INVALID_SHAPE for a
   shape that is not parametric, kind 0 or an unknown kind. */
HX_EXPORT int HxsShapeGetParametricExtent(HxShape *shape, int part, HxEnvelope *env);
HX_EXPORT int HxsShapeGetParametricArea(HxShape *shape, int part, double *area);
HX_EXPORT int HxsShapeGetParametricLength(HxShape *shape, int part, int threeD, double *length);
HX_EXPORT int HxsShapeGetParametricZRange(HxShape *shape, int part, double *min, double *max);
HX_EXPORT int HxsShapeGetParametricMRange(HxShape *shape, int part, double *min, double *max);

HX_EXTERN_C_END

#endif
