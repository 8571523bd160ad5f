/* The accessor and validation entry points of one stored geometry: its
   coordinate dimension and dimension type from the stored header alone,
   its envelope as a rectangle, closure, simplicity, ring and part counts,
   and the geometry verified (repaired where it can be). */
#ifndef MOX_ACCESSORS_H
#define MOX_ACCESSORS_H

#include "hx_export.h"
#include "ociextp.h"

/* These texts name the argument or result whose conversion failed. Converters such as ZUV_get_int
   raise 20001 with the OCI error text themselves; the ZUV_try_ forms raise nothing and leave room
   for a text like this. */
#define MOX_MSG_ENTITY_S1_ARG "Error converting OCI datatype (s1_entity)"
#define MOX_MSG_CHECK_RING_ARG "Error converting OCI datatype (check_ring)"
#define MOX_MSG_GETNUMVALUE_RESULT "Error converting OCI datatype (GetNumValue)"
#define MOX_MSG_TO_RECTANGLE "Error coverting shape into rectangle."
#define MOX_MSG_NUM_POINTS_SHAPE1 "Error getting num_points. (SHAPE1)"
#define MOX_MSG_NUM_PARTS_SHAPE1 "Error getting num parts. (SHAPE1)"
#define MOX_MSG_VERIFY_FAILED "Error verifying shape."
/* Unlike the texts above, this one and the next hold a %d, so they need a formatting raiser such
   as ZUV_raise_application_error and exactly one int argument. */
#define MOX_MSG_VERIFY_PARAMS "Error generating shape, return_code = %d"
#define MOX_MSG_VERIFY_GEOMETRY "Error generating geometry, return_code = %d"

/* GetNumValue codes. */
#define MOX_NUM_INTERIOR_RINGS 25
/* GetNumValue receives its code from the database as a number, so a changed value here must be
   changed in the SQL that passes it too. */
#define MOX_NUM_GEOMETRIES 26

HX_EXTERN_C_BEGIN

HX_EXPORT void CoordDim(OCIExtProcContext *callCtx, OCILobLocator *points, short pointsInd,
                        OCINumber *result);
HX_EXPORT void GetDimType(OCIExtProcContext *callCtx, OCILobLocator *points, short pointsInd,
                          OCINumber *result);

/* The first eleven parameters follow the order ZUV_get_pls_spref takes them in, srid to the unread
   one. External procedure arguments are matched by position, so a change here alters every entry
   point using the macro and must be repeated in GetNumValue, which spells the list out. There is
   no trailing comma; the user adds it. */
#define MOX_ACCESSOR_GEOMETRY_PARAMS                                                          \
  OCINumber *srid, OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits,                 \
      OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,             \
      char *description, short descriptionInd, OCINumber *srUnread, OCINumber *numPoints,     \
      OCINumber *entity, OCILobLocator *points, short pointsInd

/* The out-parameters keep the order of ZUV_set_geometry. Only the point count, the Z and M bounds
   and the points have a null indicator, because a shape may lack Z or M. */
HX_EXPORT void Envelope(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS,
                        OCINumber *outNumPoints, short *outNumPointsInd, OCINumber *outEntity,
                        OCINumber *outMinx, OCINumber *outMiny, OCINumber *outMaxx,
                        OCINumber *outMaxy, OCINumber *outMinz, short *outMinzInd,
                        OCINumber *outMaxz, short *outMaxzInd, OCINumber *outMinm,
                        short *outMinmInd, OCINumber *outMaxm, short *outMaxmInd,
                        OCINumber *outArea, OCINumber *outLen, OCILobLocator **outPoints,
                        short *outPointsInd);
/* Takes the same out-list as Envelope, so the answer is a whole geometry with its attributes, not
   a yes or no. */
HX_EXPORT void Verify(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS,
                      OCINumber *outNumPoints, short *outNumPointsInd, OCINumber *outEntity,
                      OCINumber *outMinx, OCINumber *outMiny, OCINumber *outMaxx,
                      OCINumber *outMaxy, OCINumber *outMinz, short *outMinzInd,
                      OCINumber *outMaxz, short *outMaxzInd, OCINumber *outMinm,
                      short *outMinmInd, OCINumber *outMaxm, short *outMaxmInd,
                      OCINumber *outArea, OCINumber *outLen, OCILobLocator **outPoints,
                      short *outPointsInd);
HX_EXPORT void IsClosed(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS,
                        OCINumber *checkRing, OCINumber *result);
HX_EXPORT void IsSimple(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS,
                        OCINumber *result);
/* Of the entry points here that give a single number, only this one has an indicator for its
   result, so it alone can answer NULL through one. */
HX_EXPORT void GetNumValue(OCIExtProcContext *callCtx, OCINumber *code, OCINumber *srid,
                           OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits,
                           OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
                           OCINumber *mUnits, char *description, short descriptionInd,
                           OCINumber *srUnread, OCINumber *numPoints, OCINumber *entity,
                           OCILobLocator *points, short pointsInd, OCINumber *result,
                           short *resultInd);

HX_EXTERN_C_END

#endif
