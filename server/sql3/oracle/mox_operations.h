/* The operation entry points: a new stored geometry from one stored
   geometry (Geom_Operation) or from two (Spatial_Operations2 in one
   spatial reference, Spatial_Operations1 with a spatial reference each, the
   second geometry brought into the first's), by operation code
   (MoxOperationCode). */
#ifndef MOX_OPERATIONS_H
#define MOX_OPERATIONS_H

#include "hx_export.h"
#include "ociextp.h"

#define MOX_MSG_OPERATION_ARG "Error converting OCI Geom_Operation (operation)"
#define MOX_MSG_SPATIAL_OPERATION_ARG "Error converting OCI datatype (operation)"
#define MOX_MSG_GEOM_OPERATION "Invalid Geom_Operation"
#define MOX_MSG_SPATIAL_OPERATION "Invalid Spatial Operation function"
#define MOX_MSG_SHAPE_TO_RECTANGLE "Error coverting shape into rectangle."
/* The report of a failed operation: its name, then the table text of its
   status. */
#define MOX_MSG_OPERATION_FAILED "%s: %s.\n"

/* The result-geometry block of the three entry points. */
#define MOX_RESULT_GEOMETRY_ARGS                                                                          \
  OCINumber *numPoints, short *numPointsInd, OCINumber *entity, OCINumber *minx, OCINumber *miny,        \
      OCINumber *maxx, OCINumber *maxy, OCINumber *minz, short *minzInd, OCINumber *maxz, short *maxzInd, \
      OCINumber *minm, short *minmInd, OCINumber *maxm, short *maxmInd, OCINumber *area, OCINumber *len, \
      OCILobLocator **points, short *pointsInd
/* A spatial-reference block, its names prefixed. */
#define MOX_PREFIXED_SPATIAL_REF_ARGS(p)                                                                        \
  OCINumber *p##srid, OCINumber *p##falseX, OCINumber *p##falseY, OCINumber *p##xyUnits,               \
      OCINumber *p##falseZ, OCINumber *p##zUnits, OCINumber *p##falseM, OCINumber *p##mUnits,          \
      char *p##description, short p##descriptionInd, OCINumber *p##unread
/* An input-geometry block, its names prefixed. */
#define MOX_GEOMETRY_ARGS(p) \
  OCINumber *p##numPoints, OCINumber *p##entity, OCILobLocator *p##points, short p##pointsInd

HX_EXTERN_C_BEGIN

HX_EXPORT void Geom_Operation(OCIExtProcContext *callCtx, OCINumber *operation, OCINumber *extra,
                              OCINumber *unread1, OCINumber *unread2, MOX_PREFIXED_SPATIAL_REF_ARGS(sr),
                              MOX_GEOMETRY_ARGS(g), MOX_RESULT_GEOMETRY_ARGS);

HX_EXPORT void Spatial_Operations2(OCIExtProcContext *callCtx, OCINumber *operation, MOX_PREFIXED_SPATIAL_REF_ARGS(sr),
                                   MOX_GEOMETRY_ARGS(g1), MOX_GEOMETRY_ARGS(g2), MOX_RESULT_GEOMETRY_ARGS);

HX_EXPORT void Spatial_Operations1(OCIExtProcContext *callCtx, OCINumber *operation, MOX_PREFIXED_SPATIAL_REF_ARGS(sr1),
                                   MOX_GEOMETRY_ARGS(g1), MOX_PREFIXED_SPATIAL_REF_ARGS(sr2), MOX_GEOMETRY_ARGS(g2),
                                   MOX_RESULT_GEOMETRY_ARGS);

HX_EXTERN_C_END

#endif
