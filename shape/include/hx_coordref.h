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
#define HX_SPAN_32BIT 2147483645.0        /* 2^31 - 3 */
#define HX_SPAN_64BIT 9007199254740990.0  /* 2^53 - 2 */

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

HX_EXPORT int HxCoordRefSnapPointArray(HxCoordRef *ref, HxSimplePoint *xy, double *z, double *m, int n);

HX_EXTERN_C_END

#endif
