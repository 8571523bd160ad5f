/* The relation entry points of two stored geometries, in one spatial
   reference (SpatialRelations2) or each in its own (SpatialRelations1):
   the predicates, ST_Relate, ST_Distance and the within-distance test, by
   relation code. */
#ifndef MOX_SPATIAL_RELATIONS_H
#define MOX_SPATIAL_RELATIONS_H

#include "hx_export.h"
#include "ociextp.h"

#define MOX_MSG_NUMPTS2_ARG "Error converting OCI datatype (numpts2)"
#define MOX_MSG_RELATION_ARG "Error converting OCI datatype (relation)"
#define MOX_MSG_ENTITY1_ARG "Error converting OCI datatype (entity1)"
#define MOX_MSG_ENTITY2_ARG "Error converting OCI datatype (entity2)"
#define MOX_MSG_HAS_RELATION_ARG "Error converting OCI datatype (has_relation)"
/* The feature-set tests raise this both when a candidate's points element cannot be fetched from
   its collection and when the fetched points do not decode, so the text alone does not tell the
   two apart. */
#define MOX_MSG_GENERATE_SHAPE2 "Error generating shape. (SHAPE2)"
#define MOX_MSG_RELATION_FUNCTION "Invalid Spatial Relation function"
#define MOX_MSG_RELATE_MATRIX_NULL "ST_Relate matrix is NULL."

/* C linkage leaves the parameter types out of the exported names, so the linker cannot notice an
   argument list that has drifted from its caller's: order and types must change on both sides
   together. An input's indicator is a short passed by value after it; the result's is a pointer,
   for the callee to write. */
HX_EXTERN_C_BEGIN

HX_EXPORT void SpatialRelations2(
    OCIExtProcContext *callCtx, OCINumber *relation, char *matrix, short matrixInd,
    OCINumber *unread, OCINumber *srid, OCINumber *falseX, OCINumber *falseY,
    OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
    OCINumber *mUnits, char *description, short descriptionInd, OCINumber *srUnread,
    OCINumber *numPoints1, OCINumber *entity1, OCILobLocator *points1, short points1Ind,
    OCINumber *numPoints2, OCINumber *entity2, OCILobLocator *points2, short points2Ind,
    OCINumber *result, short *resultInd);

/* Each reference spans eleven arguments, srid to srUnread, directly before its geometry's four.
   The second block therefore moves numPoints2 and what follows eleven places on from their
   positions in SpatialRelations2. */
HX_EXPORT void SpatialRelations1(
    OCIExtProcContext *callCtx, OCINumber *relation, char *matrix, short matrixInd,
    OCINumber *unread, OCINumber *srid1, OCINumber *falseX1, OCINumber *falseY1,
    OCINumber *xyUnits1, OCINumber *falseZ1, OCINumber *zUnits1, OCINumber *falseM1,
    OCINumber *mUnits1, char *description1, short description1Ind, OCINumber *srUnread1,
    OCINumber *numPoints1, OCINumber *entity1, OCILobLocator *points1, short points1Ind,
    OCINumber *srid2, OCINumber *falseX2, OCINumber *falseY2, OCINumber *xyUnits2,
    OCINumber *falseZ2, OCINumber *zUnits2, OCINumber *falseM2, OCINumber *mUnits2,
    char *description2, short description2Ind, OCINumber *srUnread2, OCINumber *numPoints2,
    OCINumber *entity2, OCILobLocator *points2, short points2Ind, OCINumber *result,
    short *resultInd);

HX_EXTERN_C_END

#endif
