/* ST_Transform: a stored geometry moved from its spatial reference into a
   second one, with an optional geographic transformation by code. */
#ifndef MOX_TRANSFORM_H
#define MOX_TRANSFORM_H

#include "hx_export.h"
#include "ociextp.h"

#define MOX_MSG_ENTITY_ARG "Error converting OCI datatype (entity)"
#define MOX_MSG_REFERENCES_INCOMPATIBLE "Spatial References are not compatible."
/* The same error when the datum step could not move every point: the
   format takes the transformation's name. */
#define MOX_MSG_DATUM_SHIFT_INCOMPLETE \
  "Spatial References are not compatible. Transformation \"%s\" does not reach every point."

HX_EXTERN_C_BEGIN

HX_EXPORT void Transform(
    OCIExtProcContext *callCtx, OCINumber *code,
    /* source spatial reference */
    OCINumber *srid1, OCINumber *falseX1, OCINumber *falseY1, OCINumber *xyUnits1,
    OCINumber *falseZ1, OCINumber *zUnits1, OCINumber *falseM1, OCINumber *mUnits1,
    char *description1, short description1Ind, OCINumber *srUnread1,
    /* source geometry: count, entity, sixteen values not read, points */
    OCINumber *numPoints, OCINumber *entity, OCINumber *u1, OCINumber *u2, OCINumber *u3,
    OCINumber *u4, OCINumber *u5, OCINumber *u6, OCINumber *u7, OCINumber *u8, OCINumber *u9,
    OCINumber *u10, OCINumber *u11, OCINumber *u12, OCINumber *u13, OCINumber *u14,
    OCINumber *u15, OCINumber *u16, OCILobLocator *points, short pointsInd,
    /* target spatial reference */
    OCINumber *srid2, OCINumber *falseX2, OCINumber *falseY2, OCINumber *xyUnits2,
    OCINumber *falseZ2, OCINumber *zUnits2, OCINumber *falseM2, OCINumber *mUnits2,
    char *description2, short description2Ind, OCINumber *srUnread2,
    /* result geometry */
    OCINumber *outNumPoints, short *outNumPointsInd, OCINumber *outEntity, OCINumber *minx,
    OCINumber *miny, OCINumber *maxx, OCINumber *maxy, OCINumber *minz, short *minzInd,
    OCINumber *maxz, short *maxzInd, OCINumber *minm, short *minmInd, OCINumber *maxm,
    short *maxmInd, OCINumber *area, OCINumber *len, OCILobLocator **outPoints,
    short *outPointsInd);

HX_EXTERN_C_END

#endif
