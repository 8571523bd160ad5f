/* The generated-shape entry points: a parametric circle, ellipse or wedge
   area from numbers alone, stored in the call's spatial reference. */
#ifndef MOX_GENERATED_SHAPES_H
#define MOX_GENERATED_SHAPES_H

#include "hx_export.h"
#include "ociextp.h"

/* Argument checks of the generators, and the generator's own failure. */
enum MoxGeneratorError {
  /* Raised after every check has passed, when the library call itself returns a nonzero code. */
  MOX_E_GENERATE_FAILED = 20022,
  MOX_E_NUMPTS_CHECK = 20828,
  /* Shared by the ellipse's angle and both wedge angles; only the text tells a caller which one
     was refused. */
  MOX_E_ANGLE_CHECK = 20829,
  /* Covers an axis that is zero or negative as well as a major axis shorter than the minor one. */
  MOX_E_AXIS_CHECK = 20830,
  /* Covers the circle's radius and three wedge tests: the outer radius, the inner radius and their
     order. */
  MOX_E_RADIUS_CHECK = 20831
};

/* The fewest points a generated shape is made of. */
#define MOX_GENERATED_MIN_POINTS 9

/* Used at two steps, when the arguments cannot be converted and when no spatial reference can be
   built from them, so the text alone does not tell which failed. */
#define MOX_MSG_GENERATOR_SPATIAL_REF "Error converting Spatial Reference."
/* The conversion texts from here to the wedge's point count are raised with MOX_E_DATATYPE and
   name the argument that could not be read. */
#define MOX_MSG_CENTER_X_ARG "Error converting OCI datatype (center_x)"
/* The ellipse also uses this text for both of its axes, so a change here alters three errors. */
#define MOX_MSG_CENTER_Y_ARG "Error converting OCI datatype (center_y)"
#define MOX_MSG_CENTER_Z_ARG "Error converting OCI datatype (center_z)"
#define MOX_MSG_CENTER_M_ARG "Error converting OCI datatype (center_m)"
#define MOX_MSG_RADIUS_ARG "Error converting OCI datatype (radius)"
#define MOX_MSG_ANGLE_ARG "Error converting OCI datatype (angle)"
#define MOX_MSG_START_ANGLE_ARG "Error converting OCI datatype (StartAngle)"
#define MOX_MSG_END_ANGLE_ARG "Error converting OCI datatype (EndAngle)"
#define MOX_MSG_OUTER_RADIUS_ARG "Error converting OCI datatype (OuterRadius)"
#define MOX_MSG_INNER_RADIUS_ARG "Error converting OCI datatype (InnerRadius)"
/* Only the wedge uses this text; the circle and ellipse report a bad point count through
   MOX_MSG_ENTITY_S1_ARG. */
#define MOX_MSG_NUMPTS_WEDGE_ARG "Error converting OCI datatype (NumPts)"
#define MOX_MSG_NUMPTS_CHECK "Numpts must be greater than 9. "
/* The check texts are raised as they stand, with no values filled in, unlike the three failure
   texts at the end of the list. */
#define MOX_MSG_RADIUS_CHECK "Radius must be greater than 0.0. "
#define MOX_MSG_ANGLE_CHECK "Angle must be greater than 0.0 and less than 360 degrees. "
/* One text for both axes, raised when either is zero or negative, so it does not say which. */
#define MOX_MSG_AXES_CHECK "SemiMajorAxis and SemiMinorAxis must be greater than 0.0. "
#define MOX_MSG_AXES_ORDER_CHECK "SemiMajorAxis must be greater than SemiMinorAxis. "
#define MOX_MSG_START_ANGLE_CHECK "StartAngle must be greater than 0.0 and less than 360 degrees. "
#define MOX_MSG_END_ANGLE_CHECK "EndAngle must be greater than 0.0 and less than 360 degrees. "
#define MOX_MSG_OUTER_RADIUS_CHECK "OuterRadius must be greater than 0.0. "
#define MOX_MSG_INNER_RADIUS_CHECK "InnerRadius must be greater than or equal to 0.0. "
#define MOX_MSG_RADII_ORDER_CHECK "OuterRadius must be greater than InnerRadius. "
/* This and the next two are format strings given one int, the library's return code; each must
   keep exactly one %d. */
#define MOX_MSG_CIRCLE_FAILED "Error generating circle (HxShapeGenerateCircle) (%d)"
#define MOX_MSG_ELLIPSE_FAILED "Error generating ellipse (HxShapeGenerateEllipse) (%d)"
#define MOX_MSG_WEDGE_FAILED "Error generating wedge (HxShapeGenerateWedge) (%d)"

/* C linkage keeps the exported names unmangled, which lets the database find each procedure in the
   library by its name. */
HX_EXTERN_C_BEGIN

#define MOX_GENERATOR_CENTRE_PARAMS                                                  \
  OCINumber *centerX, OCINumber *centerY, OCINumber *centerZ, short centerZInd,     \
      OCINumber *centerM, short centerMInd
#define MOX_GENERATOR_TAIL_PARAMS                                                            \
  OCINumber *srid, OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits,                 \
      OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,             \
      char *description, short descriptionInd, OCINumber *srUnread, OCINumber *outNumPoints,  \
      short *outNumPointsInd, OCINumber *outEntity, OCINumber *outMinx, OCINumber *outMiny,   \
      OCINumber *outMaxx, OCINumber *outMaxy, OCINumber *outMinz, short *outMinzInd,          \
      OCINumber *outMaxz, short *outMaxzInd, OCINumber *outMinm, short *outMinmInd,           \
      OCINumber *outMaxm, short *outMaxmInd, OCINumber *outArea, OCINumber *outLen,           \
      OCILobLocator **outPoints, short *outPointsInd

HX_EXPORT void generate_circle(OCIExtProcContext *callCtx, MOX_GENERATOR_CENTRE_PARAMS,
                               OCINumber *radius, OCINumber *numPts, MOX_GENERATOR_TAIL_PARAMS);
/* The parameter order is a contract with the SQL declaration of the external procedure, so a
   reorder here has to be matched there. */
HX_EXPORT void generate_ellipse(OCIExtProcContext *callCtx, MOX_GENERATOR_CENTRE_PARAMS,
                                OCINumber *semiMajor, OCINumber *semiMinor, OCINumber *angle,
                                OCINumber *numPts, MOX_GENERATOR_TAIL_PARAMS);
HX_EXPORT void generate_wedge(OCIExtProcContext *callCtx, MOX_GENERATOR_CENTRE_PARAMS,
                              OCINumber *startAngle, OCINumber *endAngle, OCINumber *outerRadius,
                              OCINumber *innerRadius, OCINumber *numPts,
                              MOX_GENERATOR_TAIL_PARAMS);

HX_EXTERN_C_END

#endif
