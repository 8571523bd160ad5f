/* The well-known-text entry points: a stored geometry from a text, and the
   text of a stored geometry. */
#ifndef MOX_GEOMETRY_TEXT_H
#define MOX_GEOMETRY_TEXT_H

#include "hx_export.h"
#include "ociextp.h"

/* Indicators passed by value are inputs and those passed by pointer are outputs, except that
   pointsInd of GeometryFromText and textInd of AsText are also read on entry and must not be null
   there. C linkage keeps the exported names unmangled. */
HX_EXTERN_C_BEGIN

HX_EXPORT void GeometryFromText(
    OCIExtProcContext *callCtx, OCILobLocator *text, short textInd, OCINumber *srid,
    OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ,
    OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits, char *description,
    short descriptionInd, OCINumber *srUnread, OCINumber *unread, OCINumber *numPoints,
    short *numPointsInd, OCINumber *entity, OCINumber *minx, OCINumber *miny, OCINumber *maxx,
    OCINumber *maxy, OCINumber *minz, short *minzInd, OCINumber *maxz, short *maxzInd,
    OCINumber *minm, short *minmInd, OCINumber *maxm, short *maxmInd, OCINumber *area,
    OCINumber *len, OCILobLocator **points, short *pointsInd);

/* Here numPoints and entity are inputs describing the stored points, and both 0 mean a nil
   geometry. The locator behind text must already refer to a writable LOB. */
HX_EXPORT void AsText(OCIExtProcContext *callCtx, OCINumber *srid, OCINumber *falseX,
                      OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
                      OCINumber *falseM, OCINumber *mUnits, char *description,
                      short descriptionInd, OCINumber *srUnread, OCINumber *numPoints,
                      OCINumber *entity, OCILobLocator *points, short pointsInd,
                      OCILobLocator **text, short *textInd);

HX_EXTERN_C_END

#endif
