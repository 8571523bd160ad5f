/* Conversion between world values (doubles) and stored 64-bit system units. */
#ifndef HXS_CONVERT_H
#define HXS_CONVERT_H

#include <stdint.h>

#include "hx_coordref.h"
#include "hx_points.h"

/* Largest stored value of single values, envelopes and 64-bit or unset
   point arrays (2^53), and of the point arrays of a 32-bit reference. */
#define HXS_SYSTEM_LIMIT_53 9007199254740992.0
#define HXS_SYSTEM_LIMIT_32 2147483647.0

/* Stored marker of a missing M (and of a missing single value). */
#define HXS_NO_VALUE ((int64_t)-1)

HX_EXTERN_C_BEGIN

HX_EXPORT int HxsValueToSystem(double falseOrigin, double units, double value, int64_t *out);
/* n values as HxsValueToSystem converts them, a missing one (NaN) refused
   with HX_E_COORD_OUT_OF_BOUNDS unless missingAllowed; stops at the first
   failure, the values before it converted. */
HX_EXPORT int HxsValuesToSystem(double falseOrigin, double units, int n, const double *values, int missingAllowed,
                                int64_t *out);
HX_EXPORT int HxsValueToPlane(double falseOrigin, double units, double roundingUnit, double halfUnit, int64_t value,
                    double *out);
HX_EXPORT int HxsLFloatValueToPlane(double falseOrigin, double units, double roundingUnit, double halfUnit, double value,
                          double *out);

HX_EXPORT int HxsSimplePointsToSystem(const HxCoordRef *ref, int n, const HxSimplePoint *xy, const double *z,
                            const double *m, HxSimpleIntPoint *xyOut, int64_t *zOut, int64_t *mOut);
HX_EXPORT int HxsSimplePointsToPlane(const HxCoordRef *ref, int n, int reverse, const HxSimpleIntPoint *xy,
                           const int64_t *z, const int64_t *m, HxSimplePoint *xyOut, double *zOut,
                           double *mOut);
HX_EXPORT int HxsPointsToSystem(const HxCoordRef *ref, int n, const HxPoint *in, HxIntPoint *out);
HX_EXPORT int HxsPointsToPlane(const HxCoordRef *ref, int n, int reverse, const HxIntPoint *in, HxPoint *out);
HX_EXPORT int HxsEnvelopeToSystem(const HxCoordRef *ref, const HxEnvelope *in, HxIntEnvelope *out);
HX_EXPORT int HxsEnvelopeToPlane(const HxCoordRef *ref, const HxIntEnvelope *in, HxEnvelope *out);

HX_EXPORT int HxsCalcCRound(double units, double *roundingUnit);
HX_EXPORT int HxsCalcHalfSU(double roundingUnit, double *halfUnit);

HX_EXTERN_C_END

#endif
