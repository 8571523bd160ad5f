/* The geometry coordinate reference: the grid on which a shape's 64-bit
   system units lie, its precision, srid, cluster tolerances and the
   coordinate-reference library's horizontal and vertical systems. */
#ifndef HX_COORDREF_H
#define HX_COORDREF_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"

/* Coordinate-reference library objects, held opaquely and owned. */
struct qv_coordsys;
struct qv_vertcs;

/* Live tag of a coordinate reference record, with its terminating zero. */
#define HX_COORDREF_TAG "CrS"

/* Precision flags. Neither bit set means 32-bit. */
enum HxPrecisionFlags { HX_PRECISION_64BIT = 0x1, HX_PRECISION_NOT_SET = 0x2 };

/* Which units were derived from a world range (they follow precision changes). */
enum HxDerivedUnitsFlags {
  HX_DERIVED_M_UNITS = 0x1,
  HX_DERIVED_XY_UNITS = 0x2,
  HX_DERIVED_Z_UNITS = 0x4
};

/* The number of system units a derived range is spread over. */
#define HX_SPAN_32BIT 2147483645.0       /* 2^31 - 3 */
#define HX_SPAN_64BIT 9007199254740990.0 /* 2^53 - 2 */

typedef struct HxCoordRef {
  char tag[4];
  double falseX, falseY;
  double xyUnits, xyRound, xyHalf;
  double falseZ, zUnits, zRound, zHalf;
  double falseM, mUnits, mRound, mHalf;
  struct qv_coordsys *coordsys;
  int32_t srid;
  int32_t precisionFlags;
  int32_t derivedUnitsFlags;
  double xyClusterTol;
  double zClusterTol;
  double mClusterTol;
  struct qv_vertcs *vertcs;
  /* The world ranges that derived units came from (valid while their
     derived-units flag is set), so that a precision change derives the grid
     again instead of scaling units under an origin that no longer fits. */
  double derivedXMin, derivedYMin, derivedXYExtent;
  double derivedZMin, derivedZExtent;
  double derivedMMin, derivedMExtent;
} HxCoordRef;

HX_EXTERN_C_BEGIN

/* While non-zero, every system-to-world conversion snaps to the rounding
   unit. Nothing in the library sets it. */
HX_EXPORT extern int HxGlobalCoordinateTruncationFlag;

HX_EXPORT int HxCoordRefCreate(HxCoordRef **out);
HX_EXPORT void HxCoordRefFree(HxCoordRef *ref);
HX_EXPORT int HxCoordRefDuplicate(HxCoordRef *source, HxCoordRef *target);

HX_EXPORT int HxCoordRefSetXY(HxCoordRef *ref, double falseX, double falseY, double units);
HX_EXPORT int HxCoordRefSetZ(HxCoordRef *ref, double falseZ, double units);
HX_EXPORT int HxCoordRefSetM(HxCoordRef *ref, double falseM, double units);
HX_EXPORT int HxCoordRefGetXY(HxCoordRef *ref, double *falseX, double *falseY, double *units);
HX_EXPORT int HxCoordRefGetZ(HxCoordRef *ref, double *falseZ, double *units);
HX_EXPORT int HxCoordRefGetM(HxCoordRef *ref, double *falseM, double *units);

HX_EXPORT int HxCoordRefSetXYByEnvelope(HxCoordRef *ref, const HxEnvelope *env);
HX_EXPORT int HxCoordRefSetZByRange(HxCoordRef *ref, double min, double max);
HX_EXPORT int HxCoordRefSetMByRange(HxCoordRef *ref, double min, double max);
HX_EXPORT int HxCoordRefGetXYEnvelope(HxCoordRef *ref, HxEnvelope *env);
HX_EXPORT int HxCoordRefGetZRange(HxCoordRef *ref, double *min, double *max);
HX_EXPORT int HxCoordRefGetMRange(HxCoordRef *ref, double *min, double *max);

HX_EXPORT int HxCoordRefSetSrId(HxCoordRef *ref, int srid);
HX_EXPORT int HxCoordRefGetSrId(HxCoordRef *ref, int *srid);
HX_EXPORT int HxCoordRefSetPrecision(HxCoordRef *ref, int bits);
HX_EXPORT int HxCoordRefGetPrecision(HxCoordRef *ref, int *bits);

HX_EXPORT int HxCoordRefSetXYClusterTol(HxCoordRef *ref, double tol);
HX_EXPORT int HxCoordRefSetZClusterTol(HxCoordRef *ref, double tol);
HX_EXPORT int HxCoordRefSetMClusterTol(HxCoordRef *ref, double tol);
HX_EXPORT int HxCoordRefGetXYClusterTol(HxCoordRef *ref, double *tol);
HX_EXPORT int HxCoordRefGetZClusterTol(HxCoordRef *ref, double *tol);
HX_EXPORT int HxCoordRefGetMClusterTol(HxCoordRef *ref, double *tol);
HX_EXPORT int HxCoordRefSetDefaultXYClusterTol(HxCoordRef *ref);
HX_EXPORT int HxCoordRefSetDefaultZClusterTol(HxCoordRef *ref);
HX_EXPORT int HxCoordRefSetDefaultMClusterTol(HxCoordRef *ref);

/* 1 or 0, not a status. */
HX_EXPORT int HxCoordRefIsEqual(HxCoordRef *a, HxCoordRef *b);
HX_EXPORT int HxCoordRefIsEqualEx(HxCoordRef *a, HxCoordRef *b, int skipClusterTolerances);

HX_EXPORT int HxCoordRefSnapPointArray(HxCoordRef *ref, HxSimplePoint *xy, double *z, double *m,
                                       int n);

/* ---- Coordinate systems held by the reference ------------------------ */

/* Size of the description buffer, terminator included. */
#define HX_COORDREF_DESCRIPTION_SIZE 3072
/* Descriptions meaning "no coordinate system"; any case, and any text that
   begins with one of them. The first is written back for a reference that
   holds no system. */
#define HX_COORDREF_UNKNOWN "UNKNOWN"
#define HX_COORDREF_UNSPECIFIED "UNSPECIFIED"

/* Drops the held systems, then reads a horizontal and a vertical system
   from the same text; either clause may be absent, not both (-2025). A
   clause that is present but cannot be read fails the call with -2025
   (-2018 when memory ran out) and leaves the reference without systems.
   NULL text -2002, empty text -2003. */
HX_EXPORT int HxCoordRefSetByDescription(HxCoordRef *ref, const char *text);
/* The bare compound text of the held systems ("horizontal,vertical"), or
   "UNKNOWN" without systems, into text of HX_COORDREF_DESCRIPTION_SIZE. */
HX_EXPORT int HxCoordRefGetDescription(HxCoordRef *ref, char *text);

/* The setters store a clone (the caller keeps its object); an object of
   another kind, or NULL, just drops the held system. The getters hand out
   a clone that the caller deletes, or NULL without a system. */
HX_EXPORT int HxCoordRefSetCoordSys(HxCoordRef *ref, struct qv_coordsys *cs);
HX_EXPORT int HxCoordRefGetCoordSys(HxCoordRef *ref, struct qv_coordsys **cs);
HX_EXPORT int HxCoordRefSetVertCs(HxCoordRef *ref, struct qv_vertcs *vcs);
HX_EXPORT int HxCoordRefGetVertCs(HxCoordRef *ref, struct qv_vertcs **vcs);

/* The held system replaced by the factory's system of a code (srid 0);
   -2024 for a code the factory does not know, the reference then left
   without that system. The getters give the held system's code, 0 for
   none (NULL code -2002). */
HX_EXPORT int HxCoordRefSetById(HxCoordRef *ref, int code);
HX_EXPORT int HxCoordRefGetId(HxCoordRef *ref, int *code);
HX_EXPORT int HxCoordRefSetVertCsById(HxCoordRef *ref, int code);
HX_EXPORT int HxCoordRefGetVertCsId(HxCoordRef *ref, int *code);

/* 0 when coordinates of first can be carried into second exactly (units a
   whole multiple, false origins not above first's, equal systems), Z and M
   only when asked; else -2020. */
HX_EXPORT int HxCoordrefHighBasicCompatible(HxCoordRef *first, HxCoordRef *second, int withZ,
                                            int withM);

HX_EXTERN_C_END

#endif
