/* The feature-set tests: the candidates of a collection that stand in a
   relation to one query geometry (optionally buffered by a distance), their
   row identifiers appended in candidate order to a result collection.
   Test_Features2 first brings the query into the candidates' reference. */
#ifndef MOX_TEST_FEATURES_H
#define MOX_TEST_FEATURES_H

#include "hx_export.h"
#include "ociextp.h"

#define MOX_MSG_S1_NUMPTS_ARG "Error converting OCI datatype (s1_numpts)"
#define MOX_MSG_S1_ENTITY_ARG "Error converting OCI datatype (s1_entity)"
/* The four extents are only checked for conversion: one that does not convert ends the call, but
   their values do not enter the test. */
#define MOX_MSG_S1_MINX_ARG "Error converting OCI datatype (s1_minx)"
#define MOX_MSG_S1_MINY_ARG "Error converting OCI datatype (s1_miny)"
#define MOX_MSG_S1_MAXX_ARG "Error converting OCI datatype (s1_maxx)"
#define MOX_MSG_S1_MAXY_ARG "Error converting OCI datatype (s1_maxy)"
/* Also raised when a positive count exceeds the size of one of the four candidate collections,
   such as 5 candidates with 4 row identifiers. A count of zero or less skips that check and tests
   nothing. */
#define MOX_MSG_CANDIDATES_ARG "Error converting OCI datatype (boundary_rids_cnt)"
#define MOX_MSG_DISTANCE_ARG "Error converting OCI datatype (dist)"
#define MOX_MSG_PARAMETRIC_SHAPE1 "Error generating HxsShapeGenerateParametricPts shape. (SHAPE1)"
#define MOX_MSG_PARAMETRIC_SHAPE2 "Error generating HxsShapeGenerateParametricPts shape. (SHAPE2)"
/* Raised when the iterator cannot be created, and when it fails or ends before the candidate count
   is reached. */
#define MOX_MSG_NO_RIDS "Failed to get boundary rids from collection"
#define MOX_MSG_RID_APPEND "Error appending RID to RID_ARRAY collection"

/* A row identifier could not be appended to the result collection. */
#define MOX_E_RID_APPEND 20021

/* A call without a match leaves resultInd NULL and count unwritten, so read the indicator first. A
   NULL distanceInd means no buffer. Relation codes outside 1 to 8 match nothing, and 7 and 8 run
   the same test. */
HX_EXTERN_C_BEGIN

HX_EXPORT void Test_Features(
    OCIExtProcContext *callCtx, OCINumber *relation, OCINumber *srid, OCINumber *falseX,
    OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
    OCINumber *falseM, OCINumber *mUnits, char *description, short descriptionInd,
    OCINumber *srUnread, OCINumber *numPoints, OCINumber *entity, OCINumber *minx,
    OCINumber *miny, OCINumber *maxx, OCINumber *maxy, OCILobLocator *points, short pointsInd,
    OCINumber *distance, short distanceInd, OCINumber *candidates, OCIColl *entities,
    void *unread25, OCIColl *numPointsList, void *unread27, void *unread28, void *unread29,
    OCIColl *pointsList, void *unread31, OCIColl *rids, void *unread33, OCIColl **result,
    short *resultInd, OCINumber *count);

/* The candidates' eleven reference arguments follow the query's, and the rest keeps its order. The
   unread names carry their position counted from zero, hence unread25 above and unread36 here. The
   distance is applied after the query is moved, so it buffers the shape in the candidates'
   reference. */
HX_EXPORT void Test_Features2(
    OCIExtProcContext *callCtx, OCINumber *relation, OCINumber *srid, OCINumber *falseX,
    OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
    OCINumber *falseM, OCINumber *mUnits, char *description, short descriptionInd,
    OCINumber *srUnread, OCINumber *srid2, OCINumber *falseX2, OCINumber *falseY2,
    OCINumber *xyUnits2, OCINumber *falseZ2, OCINumber *zUnits2, OCINumber *falseM2,
    OCINumber *mUnits2, char *description2, short description2Ind, OCINumber *srUnread2,
    OCINumber *numPoints, OCINumber *entity, OCINumber *minx, OCINumber *miny, OCINumber *maxx,
    OCINumber *maxy, OCILobLocator *points, short pointsInd, OCINumber *distance,
    short distanceInd, OCINumber *candidates, OCIColl *entities, void *unread36,
    OCIColl *numPointsList, void *unread38, void *unread39, void *unread40, OCIColl *pointsList,
    void *unread42, OCIColl *rids, void *unread44, OCIColl **result, short *resultInd,
    OCINumber *count);

HX_EXTERN_C_END

#endif
