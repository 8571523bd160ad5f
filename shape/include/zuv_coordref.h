/* The storage layer's coordinate-reference record, and the default false
   origins, units and cluster tolerances it derives from a coordinate
   system. */
#ifndef ZUV_COORDREF_H
#define ZUV_COORDREF_H

#include <stdint.h>

#include "hx_export.h"

struct qv_coordsys;

/* Options of the encoder, of the reservation routines and of the defaults. */
enum ZuvOptions {
  ZUV_OPTION_HIGH_PRECISION = 0x80,
  ZUV_OPTION_Z = 0x10000,
  ZUV_OPTION_M = 0x80000,
  ZUV_OPTION_ANNOTATION = 0x200000,
  ZUV_OPTION_CAD = 0x400000
};

/* Bits of the precision flags: either one selects the 64-bit range 2^53,
   neither the 32-bit range 2^31 - 1. */
enum ZuvPrecisionFlags { ZUV_PRECISION_64BIT = 0x1, ZUV_PRECISION_NOT_SET = 0x2 };

/* Bits of the upgrade flag word. */
enum ZuvUpgradeFlags {
  ZUV_UPGRADE_ON_READ = 0x8,  /* basic-precision bytes are moved to high precision on read */
  ZUV_UPGRADE_FORBIDDEN = 0x10 /* in the basic-precision record */
};

typedef struct ZuvLayerCoordRef {
  double falseX, falseY, xyUnits;
  double falseZ, zUnits;
  double falseM, mUnits;
  int32_t precisionFlags;
  double xyClusterTol, zClusterTol, mClusterTol;
  struct ZuvLayerCoordRef *highPrecision;
  int32_t upgradeFlags;
  struct ZuvLayerCoordRef *basicPrecision;
} ZuvLayerCoordRef;

HX_EXTERN_C_BEGIN

/* Fill the defaults of a coordinate system: XY for a projected or
   geographic system (another object leaves XY as it is), Z with
   ZUV_OPTION_Z, M with ZUV_OPTION_M, the finer Z and M resolution with
   ZUV_OPTION_HIGH_PRECISION. 0; -142 with nothing written when a projected
   system has no information record with an extent; -65 for a NULL record. */
HX_EXPORT int ZUV_coordref_get_default_offsets_units_using_cs(struct qv_coordsys *cs, int options,
                                                              ZuvLayerCoordRef *coordref);
/* The same for a coordinate system built from its code; -142 with nothing
   written when the code names none (-1, no coordinate system, included). */
HX_EXPORT int ZUV_coordref_get_default_offsets_units(int cs_code, int options, ZuvLayerCoordRef *coordref);

HX_EXTERN_C_END

#endif
