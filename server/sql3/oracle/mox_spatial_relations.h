/* The relation entry point of two stored geometries in one spatial
   reference: the predicates and ST_Relate, by relation code. */
#ifndef MOX_SPATIAL_RELATIONS_H
#define MOX_SPATIAL_RELATIONS_H

#include "hx_export.h"
#include "ociextp.h"

#define MOX_MSG_NULL_SRID_SHAPE1 "Invalid SRID for primary shape."
#define MOX_MSG_SPATIAL_REF_ARGS_SHAPE1 "Error converting Spatial Reference (SHAPE1)"
#define MOX_MSG_NUMPTS2_ARG "Error converting OCI datatype (numpts2)"
#define MOX_MSG_RELATION_ARG "Error converting OCI datatype (relation)"
#define MOX_MSG_ENTITY1_ARG "Error converting OCI datatype (entity1)"
#define MOX_MSG_ENTITY2_ARG "Error converting OCI datatype (entity2)"
#define MOX_MSG_HAS_RELATION_ARG "Error converting OCI datatype (has_relation)"
#define MOX_MSG_GENERATE_SHAPE2 "Error generating shape. (SHAPE2)"
#define MOX_MSG_RELATION_FUNCTION "Invalid Spatial Relation function"
#define MOX_MSG_RELATE_MATRIX_NULL "ST_Relate matrix is NULL."

HX_EXTERN_C_BEGIN

HX_EXPORT void SpatialRelations2(
    OCIExtProcContext *callCtx, OCINumber *relation, char *matrix, short matrixInd,
    OCINumber *unread, OCINumber *srid, OCINumber *falseX, OCINumber *falseY,
    OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
    OCINumber *mUnits, char *description, short descriptionInd, OCINumber *srUnread,
    OCINumber *numPoints1, OCINumber *entity1, OCILobLocator *points1, short points1Ind,
    OCINumber *numPoints2, OCINumber *entity2, OCILobLocator *points2, short points2Ind,
    OCINumber *result, short *resultInd);

HX_EXTERN_C_END

#endif
