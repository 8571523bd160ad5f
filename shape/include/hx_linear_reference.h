/* Linear referencing by measures: where along a measured shape a measure
   lies, which stretches lie between two measures, and a copy with vertices
   added at regular measure steps. Comparisons are exact on the stored
   system-unit measures. */
#ifndef HX_LINEAR_REFERENCE_H
#define HX_LINEAR_REFERENCE_H

#include "hx_export.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* *shapes receives *count (0 to 2) new shapes, the points found first and
   the lines found second, in an array the caller frees with
   HxShapeFreeArray; NULL and 0 when nothing is found or on failure. The
   input changes only in that its parametric points may be generated. */
HX_EXPORT int HxShapeFindAlong(HxShape *shape, double measure, int *count, HxShape ***shapes);
/* The order of the two measures does not matter; measures below the M false
   origin are raised to it. */
HX_EXPORT int HxShapeFindBetween(HxShape *shape, double measure1, double measure2, int *count, HxShape ***shapes);
/* result (live, writable) receives the input with points inserted at every
   multiple of |interval| from each segment's first measure. */
HX_EXPORT int HxShapeInterpolateByMeasures(HxShape *shape, double interval, HxShape *result);

HX_EXTERN_C_END

#endif
