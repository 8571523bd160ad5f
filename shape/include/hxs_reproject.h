/* Service layer of shape reprojection: the change of coordinate reference
   and its steps. No function here checks live tags; callers pass live
   shapes and references. */
#ifndef HXS_REPROJECT_H
#define HXS_REPROJECT_H
#include "hx_export.h"
#include "hx_shape.h"

struct qv_geogtran;

/* Datum direction of a reprojection: none, from the transformation's first
   geographic system to its second, and back. */
#define HXS_DATUM_NONE 0
#define HXS_DATUM_FORWARD 3
#define HXS_DATUM_INVERSE 4

/* The unprojection's answer for an area that reaches past the whole globe
   on every side; the driver turns it into the target's whole horizon and
   never returns it. */
#define HX_WHOLE_HORIZON (-9999)

/* Projection modes of S_ShapeProjectToPCS: from geographic coordinates, or
   straight from the source projection. */
#define HXS_PROJECT_FROM_GEOGRAPHIC 0
#define HXS_PROJECT_FROM_SOURCE 1

HX_EXTERN_C_BEGIN

/* Moves source into out, expressed in target: a unit change on one
   system, a datum step between two geographic systems, or clipping,
   unprojection, datum step and projection. gt may be NULL. 0 or a status. */
HX_EXPORT int HxsShapeChangeCoordRef(HxShape *source, HxCoordRef *target, struct qv_geogtran *gt, HxShape *out);

/* The datum step between two geographic systems: shape holds the source's
   points in source system units under a copy of the target reference and
   ends in target system units (or nil). */
int S_GeogTranConversion(HxCoordRef *source, HxShape *shape, struct qv_geogtran *gt, int direction);

/* A (source reference) into geographic coordinates of the target's
   geographic system in B, with the datum shifted and longitudes made
   continuous; 0, HX_WHOLE_HORIZON or a status. */
int S_ShapeProjectToGCS(HxShape *a, HxCoordRef *target, struct qv_geogtran *gt, int direction, HxShape *b);

/* One part of a projected source: unprojected, datum-shifted and unwrapped
   from in into out (n pairs each); straddle gets 0, 1 (across -180
   degrees) or 2 (across +180 degrees). info is not read. 0 or
   HX_E_PROJECTION. */
int S_GeoProjectAndGeoNormalize(HxCoordRef *source, struct qv_geogtran *gt, int direction, const void *info,
                                int entity, int n, const HxSimplePoint *in, double (*out)[2], int *straddle);

/* Projects s part by part into out's projected system (out empty, with the
   target reference). target is not read. */
int S_ShapeProjectToPCS(HxShape *s, HxCoordRef *target, int mode, HxShape *out);

/* 1 when the two shapes have one entity, point count and envelope and, for
   areas, areas within one part in ten million; else 0. */
int S_ShapeIsAboutEqual(HxShape *first, HxShape *second);

/* out becomes the first part of its system's projected horizon as an area. */
int S_MakePCSHorizonPolygon(HxShape *out);

HX_EXTERN_C_END
#endif
