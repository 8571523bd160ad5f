/* Distance between shapes, planar on the integer grid or on the spheroid
   of a geographic coordinate system, and the points placed inside an
   area from it: the label point, the outer-ring centroid and the interior
   point on a vertical line. No function checks the live tag. */
#ifndef HXS_PROXIMITY_H
#define HXS_PROXIMITY_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"
#include "hxs_kernel.h"

/* The state of one distance search, zero-filled by the caller before its
   first use. A staging kept in operand a or b between calls is reused for
   the same shape; the caller releases both work blocks with HxsFree. */
typedef struct HxsProximityState {
  HxsStagedShape a, b;
  double best;         /* squared during a planar search */
  int32_t containment; /* nonzero: a shape inside an area is at distance 0 */
  int32_t onSpheroid;
  double semiMajorAxis;
  double flattening;
  double e2;          /* flattening (2 - flattening) */
  double angularUnit; /* radians per angular unit */
} HxsProximityState;

HX_EXTERN_C_BEGIN

/* The planar distance in system units. */
HX_EXPORT int HxsProximity(HxShape *a, HxShape *b, double *out, int containment);
/* The distance on the spheroid of a's geographic coordinate system, in the
   unit of its semi-major axis. */
HX_EXPORT int HxsProximityLU(HxShape *a, HxShape *b, double *out, int containment);
/* The search with a caller-owned state: planar unless state->onSpheroid,
   whose spheroid values the caller has then set. */
HX_EXPORT int HxsProximityMem(HxShape *a, HxShape *b, double *out, int containment, HxsProximityState *state);

/* A point well inside an area, for its label. */
HX_EXPORT int HxsCalcAreaLabelPoint(HxShape *shape, HxSimpleIntPoint *out);
/* The centroid of the first part's outer ring. */
HX_EXPORT int HxsCalcOuterCenterOfGravity(HxShape *shape, HxSimpleIntPoint *out);
/* The point midway between the two lowest boundary crossings of the
   vertical line at the given fraction of the x-extent. */
HX_EXPORT int S_CalcPCentroid(HxShape *shape, double fraction, HxSimpleIntPoint *out);
HX_EXPORT int HxsCalcPCentroid(HxShape *shape, HxSimpleIntPoint *out);
/* The pseudo-angle of the direction a to b: its class 0 to 3 plus the
   slope within the class; 0 when a = b, -1 for a NULL argument. */
HX_EXPORT int HxsPseudoVector(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b);

HX_EXTERN_C_END

#endif
