/* The binary entry points: a stored geometry from shape binary or
   well-known binary, the number of points of a stored geometry, and the
   well-known binary of a stored geometry. */
#ifndef MOX_GEOMETRY_BINARY_H
#define MOX_GEOMETRY_BINARY_H

#include "hx_export.h"
#include "ociextp.h"

HX_EXTERN_C_BEGIN

/* Function codes 1 to 7 read shape binary, 8 to 14 well-known binary, each
   run of seven asking for any geometry, a point, a linestring, a polygon,
   a multipoint, a multilinestring or a multipolygon. */
HX_EXPORT void GeomFromShape(
    OCIExtProcContext *callCtx, OCINumber *code, OCILobLocator *blob, short blobInd,
    OCINumber *srid, OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ,
    OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits, char *description,
    short descriptionInd, OCINumber *srUnread, OCINumber *numPoints, OCINumber *entity,
    OCINumber *minx, OCINumber *miny, OCINumber *maxx, OCINumber *maxy, OCINumber *minz,
    short *minzInd, OCINumber *maxz, short *maxzInd, OCINumber *minm, short *minmInd,
    OCINumber *maxm, short *maxmInd, OCINumber *area, OCINumber *len, OCILobLocator **points,
    short *pointsInd);

HX_EXPORT void GetShape(OCIExtProcContext *callCtx, OCINumber *entity, OCINumber *numPoints,
                        OCILobLocator *points, short pointsInd, OCINumber *srid,
                        OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits,
                        OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
                        OCINumber *mUnits, char *description, short descriptionInd,
                        OCINumber *srUnread, OCINumber *result, short *resultInd);

HX_EXPORT void AsBinary(OCIExtProcContext *callCtx, OCINumber *srid, OCINumber *falseX,
                        OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ,
                        OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,
                        char *description, short descriptionInd, OCINumber *srUnread,
                        OCINumber *entity, OCINumber *numPoints, OCILobLocator *points,
                        short pointsInd, OCILobLocator **wkb, short *wkbInd);

HX_EXTERN_C_END

#endif
