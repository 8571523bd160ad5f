/* GetFeature: the structure of one stored geometry returned in numbers and
   collections: point count, type, part and ring offsets, the x and y
   values, and whether its five points form an axis-parallel rectangle. */
#ifndef MOX_FEATURE_H
#define MOX_FEATURE_H

#include "hx_export.h"
#include "ociextp.h"

#define MOX_E_SHAPE_QUERY 20020
#define MOX_MSG_NUM_PARTS_QUERY "Error getting num_parts from shape - %d."
#define MOX_MSG_NUM_POINTS_QUERY "Error getting num_points from shape - %d."
#define MOX_MSG_POINTS_QUERY "Error getting points from shape - %d."

HX_EXTERN_C_BEGIN

HX_EXPORT void GetFeature(OCIExtProcContext *callCtx, OCINumber *srid, OCINumber *falseX,
                          OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ,
                          OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,
                          char *description, short descriptionInd, OCINumber *srUnread,
                          OCINumber *numPoints, OCINumber *entity, OCILobLocator *points,
                          short pointsInd, OCINumber *outNumPoints, short *outNumPointsInd,
                          OCINumber *outType, OCINumber *outNumParts, OCIColl **partOffsets,
                          short *partOffsetsInd, OCINumber *outNumRings, OCIColl **ringOffsets,
                          short *ringOffsetsInd, OCINumber *outRectangle, OCIColl **xValues,
                          short *xInd, OCIColl **yValues, short *yInd, OCIColl **zValues,
                          short *zInd, OCIColl **mValues, short *mInd);

HX_EXTERN_C_END

#endif
