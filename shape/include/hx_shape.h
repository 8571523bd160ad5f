/* The shape record of the geometry library and its public lifecycle. */
#ifndef HX_SHAPE_H
#define HX_SHAPE_H

#include <stdint.h>

#include "hx_coordref.h"
#include "hx_export.h"
#include "hx_parametric.h"
#include "hx_points.h"
#include "hx_shape_flags.h"

/* Live tag of a shape record, with its terminating zero. */
#define HX_SHAPE_TAG "HiL"

/* Capacity of a new shape, and the step by which arrays grow. */
#define HX_SHAPE_GROWTH 50

struct HxsSortStoreEntry;

/* Parts follow one another in the point array, separated by the point
   x = -1, y = 0; point shapes have no separators. */
typedef struct HxShape {
  char tag[4];
  int32_t numPoints; /* separators included */
  int16_t entity;    /* HxEntityType bits */
  HxIntEnvelope envelope; /* valid under HX_SHAPE_EXTENT_VALID, as are the ranges */
  int64_t zMin, zMax;
  int64_t mMin, mMax;
  double area;   /* square system units, valid under HX_SHAPE_AREA_VALID */
  double length; /* system units, valid under HX_SHAPE_LENGTH_VALID */
  HxSimpleIntPoint *points;
  int64_t *z; /* NULL or one per point */
  int64_t *m; /* NULL or one per point; -1 means no measure */
  int32_t capacity; /* points each of the three arrays holds */
  int16_t flags;    /* HxShapeFlags bits */
  HxCoordRef *coordRef;
  HxParametricBlock *parametric;
  struct HxsSortStoreEntry *sortStore;
} HxShape;

HX_EXTERN_C_BEGIN

HX_EXPORT int HxShapeCreate(HxCoordRef *ref, HxShape **out);
HX_EXPORT void HxShapeFree(HxShape *shape);
HX_EXPORT void HxShapeFreeArray(int count, HxShape **shapes);
HX_EXPORT int HxShapeDuplicate(HxShape *source, HxShape *target);
HX_EXPORT int HxShapeAllocate(HxShape *shape, int n, int wantZ, int wantM);
HX_EXPORT int HxShapeSetCoordRef(HxShape *shape, HxCoordRef *ref);
HX_EXPORT int HxShapeSetReadOnly(HxShape *shape, int on);

/* 1 when the shape carries a parametric block and the parametric flag; no
   live-tag check. */
HX_EXPORT int HxShapeIsParametric(const HxShape *shape);

/* ---- Accessors: world units; part and ring numbers 1-based, 0 the whole
   shape (part) or the whole part (ring) ------------------------------- */

HX_EXPORT int HxShapeGetType(HxShape *shape, int *type);
/* rings may be NULL. */
HX_EXPORT int HxShapeGetNumParts(HxShape *shape, int *parts, int *rings);
HX_EXPORT int HxShapeGetNumSubParts(HxShape *shape, int part, int *rings);
HX_EXPORT int HxShapeGetNumPoints(HxShape *shape, int part, int ring, int *count);
/* order 2 gives the rings of an area reversed. The caller appends closing
   offsets itself when it needs them. */
HX_EXPORT int HxShapeGetPoints(HxShape *shape, int part, int order, int *ringOffsets, HxSimplePoint *points,
                               double *z, double *m);
HX_EXPORT int HxShapeGetAllPoints(HxShape *shape, int order, int *partOffsets, int *ringOffsets,
                                  HxSimplePoint *points, double *z, double *m);
/* A nil shape's extent is (2^63, 2^63, 0, 0). */
HX_EXPORT int HxShapeGetExtent(HxShape *shape, int part, HxEnvelope *env);
HX_EXPORT int HxShapeGetZRange(HxShape *shape, int part, double *min, double *max);
HX_EXPORT int HxShapeGetMRange(HxShape *shape, int part, double *min, double *max);
HX_EXPORT int HxShapeGetArea(HxShape *shape, int part, double *area);
HX_EXPORT int HxShapeGetLength(HxShape *shape, int part, double *length);
HX_EXPORT int HxShapeGet3DLength(HxShape *shape, int part, double *length);
/* The whole shape's area (square metres) or length (metres) on its
   coordinate system, geodesic on a geographic one. A named unit is not
   available yet: HX_E_INVALID_LINEAR_UNIT. */
HX_EXPORT int HxShapeGetAreaLU(HxShape *shape, const char *unit, double *area);
HX_EXPORT int HxShapeGetLengthLU(HxShape *shape, const char *unit, double *length);
HX_EXPORT int HxShapeGetCoordRef(HxShape *shape, HxCoordRef *ref);

/* Predicates: 1 or 0; 0 for a shape that is not live. */
HX_EXPORT int HxShapeIsPoint(HxShape *shape);
HX_EXPORT int HxShapeIsLine(HxShape *shape);
HX_EXPORT int HxShapeIsSimpleLine(HxShape *shape);
HX_EXPORT int HxShapeIsPolygon(HxShape *shape);
HX_EXPORT int HxShapeIsMultipart(HxShape *shape);
HX_EXPORT int HxShapeIsNil(HxShape *shape);
HX_EXPORT int HxShapeIs3D(HxShape *shape);
HX_EXPORT int HxShapeIsMeasured(HxShape *shape);
HX_EXPORT int HxShapeIsReadOnly(HxShape *shape);
/* Every x and y at most 2^31 - 1. */
HX_EXPORT int HxShapeIs32bitSafe(HxShape *shape);

/* ---- Parametric circles, ellipses and wedges: world units, angles in
   degrees counter-clockwise from +x. Argument failures and read-only leave
   the shape as it was; later failures leave it nil. ------------------- */

HX_EXPORT int HxShapeGenerateCircleZM(const HxPoint *centre, double radius, int numpts, int hasZ, int hasM,
                                      HxShape *shape);
HX_EXPORT int HxShapeGenerateEllipseZM(const HxPoint *centre, double semiMajor, double semiMinor, double angle,
                                       int numpts, int hasZ, int hasM, HxShape *shape);
HX_EXPORT int HxShapeGenerateWedgeZM(const HxPoint *centre, double startAngle, double endAngle, double outerRadius,
                                     double innerRadius, int numpts, int hasZ, int hasM, HxShape *shape);
HX_EXPORT int HxShapeGenerateCircle(double x, double y, double radius, int numpts, HxShape *shape);
HX_EXPORT int HxShapeGenerateEllipse(double x, double y, double semiMajor, double semiMinor, double angle,
                                     int numpts, HxShape *shape);
HX_EXPORT int HxShapeGenerateWedge(double x, double y, double startAngle, double endAngle, double outerRadius,
                                   double innerRadius, int numpts, HxShape *shape);
/* The block's kind, 0 for a shape that is not parametric. */
HX_EXPORT int HxShapeGetParametricType(HxShape *shape, int *kind);
/* HX_E_FALSE for a shape that is not parametric or of another kind. */
HX_EXPORT int HxShapeGetCircle(HxShape *shape, HxPoint *centre, double *radius, int *numpts, int *hasZ, int *hasM);
HX_EXPORT int HxShapeGetEllipse(HxShape *shape, HxPoint *centre, double *semiMajor, double *semiMinor,
                                double *angle, int *numpts, int *hasZ, int *hasM);
HX_EXPORT int HxShapeGetWedge(HxShape *shape, HxPoint *centre, double *startAngle, double *endAngle,
                              double *outerRadius, double *innerRadius, int *numpts, int *hasZ, int *hasM);

HX_EXTERN_C_END

#endif
