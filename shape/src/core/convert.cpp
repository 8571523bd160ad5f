// World values to stored system units and back. The one place where the two
// meet; every conversion of the geometry library goes through here.
#include <cmath>
#include <cstdint>
#include <limits>

#include "hx_status.h"
#include "hxs_convert.h"

int HxGlobalCoordinateTruncationFlag = 0;

namespace {

// Exact powers of ten: 10^k is representable for k <= 22, so a division by
// one of them is correctly rounded.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kPow10Count = sizeof kPow10 / sizeof kPow10[0];

double pow10i(int k) {
  if (k >= 0) return k < kPow10Count ? kPow10[k] : std::pow(10.0, k);
  return -k < kPow10Count ? 1.0 / kPow10[-k] : std::pow(10.0, k);
}

// One world value to system units under the given upper limit: the sum
// s = x + 0.5 decides the range, x rounded half up gives the value. s itself
// is not exact: above 2^52 it rounds every odd x up to the even value above
// it, and the largest double below one half gives 1. Adding the largest
// double below one half instead rounds exactly: a fraction below a half never
// reaches the next whole number, one of a half or more is carried over by
// the rounding of the sum, and whole values above 2^52 stay put. Past the
// range test x > -0.5, so truncation toward zero is floor there. A NaN sum
// (from a NaN origin or units) is refused like any other value off the grid.
inline int toSystem(double falseOrigin, double units, double value, double limit, int64_t *out) {
  constexpr double kBelowHalf = 0.49999999999999994;  // 0.5 - 2^-54
  const double x = (value - falseOrigin) * units;
  const double s = x + 0.5;
  if (!(s > 0.0 && s <= limit)) return HX_E_COORD_OUT_OF_BOUNDS;
  *out = static_cast<int64_t>(x + kBelowHalf);
  return HX_OK;
}

// A missing M (NaN) is stored as -1; any other M by the common rule.
inline int measureToSystem(double falseOrigin, double units, double value, double limit, int64_t *out) {
  if (std::isnan(value)) {
    *out = HXS_NO_VALUE;
    return HX_OK;
  }
  return toSystem(falseOrigin, units, value, limit, out);
}

// One system value (held as a double) to world units, snapped to the
// rounding unit while the process-wide truncation flag is set.
//
// Without the flag the value is origin + s / units rounded once: the
// division's remainder (exact by a fused multiply-add) and the rounding
// error of the sum are added back, so that a grid value comes back as the
// double nearest to it rather than one or two units in the last place off.
inline double exactPlane(double falseOrigin, double units, double s) {
  const double q = s / units;
  const double r = std::fma(-q, units, s);
  const double sum = q + falseOrigin;
  const double b = sum - q;
  const double err = (q - (sum - b)) + (falseOrigin - b);
  return sum + (err + r / units);
}

inline double toPlane(double falseOrigin, double units, double roundingUnit, double halfUnit, double s) {
  if (HxGlobalCoordinateTruncationFlag == 0) {
    if (!std::isfinite(falseOrigin) || !std::isfinite(units) || units == 0) return s / units + falseOrigin;
    return exactPlane(falseOrigin, units, s);
  }
  const double g = s / units + halfUnit;
  return g - std::fmod(g, roundingUnit) + falseOrigin;
}

// Point arrays of a 32-bit reference (neither precision bit) stop at 2^31 - 1.
inline double arrayLimit(const HxCoordRef *ref) {
  return (ref->precisionFlags & (HX_PRECISION_64BIT | HX_PRECISION_NOT_SET)) != 0 ? HXS_SYSTEM_LIMIT_53
                                                                                   : HXS_SYSTEM_LIMIT_32;
}

struct Axis {
  double falseOrigin, units, round, half;
};

inline Axis axisX(const HxCoordRef *r) { return {r->falseX, r->xyUnits, r->xyRound, r->xyHalf}; }
inline Axis axisY(const HxCoordRef *r) { return {r->falseY, r->xyUnits, r->xyRound, r->xyHalf}; }
inline Axis axisZ(const HxCoordRef *r) { return {r->falseZ, r->zUnits, r->zRound, r->zHalf}; }
inline Axis axisM(const HxCoordRef *r) { return {r->falseM, r->mUnits, r->mRound, r->mHalf}; }

inline double toPlane(const Axis &a, double s) { return toPlane(a.falseOrigin, a.units, a.round, a.half, s); }

inline int sourceIndex(int i, int n, int reverse) { return reverse == 1 ? n - 1 - i : i; }

}  // namespace

int HxsValueToSystem(double falseOrigin, double units, double value, int64_t *out) {
  if (std::isnan(value)) {
    *out = HXS_NO_VALUE;
    return HX_OK;
  }
  return toSystem(falseOrigin, units, value, HXS_SYSTEM_LIMIT_53, out);
}

int HxsValuesToSystem(double falseOrigin, double units, int n, const double *values, int missingAllowed,
                      int64_t *out) {
  for (int i = 0; i < n; ++i) {
    if (std::isnan(values[i])) {
      if (missingAllowed == 0) return HX_E_COORD_OUT_OF_BOUNDS;
      out[i] = HXS_NO_VALUE;
    } else if (int rc = toSystem(falseOrigin, units, values[i], HXS_SYSTEM_LIMIT_53, &out[i])) {
      return rc;
    }
  }
  return HX_OK;
}

int HxsValueToPlane(double falseOrigin, double units, double roundingUnit, double halfUnit, int64_t value,
                    double *out) {
  *out = value == HXS_NO_VALUE ? std::numeric_limits<double>::quiet_NaN()
                               : toPlane(falseOrigin, units, roundingUnit, halfUnit, static_cast<double>(value));
  return HX_OK;
}

int HxsLFloatValueToPlane(double falseOrigin, double units, double roundingUnit, double halfUnit, double value,
                          double *out) {
  *out = value == -1.0 ? -1.0 : toPlane(falseOrigin, units, roundingUnit, halfUnit, value);
  return HX_OK;
}

int HxsSimplePointsToSystem(const HxCoordRef *ref, int n, const HxSimplePoint *xy, const double *z,
                            const double *m, HxSimpleIntPoint *xyOut, int64_t *zOut, int64_t *mOut) {
  if (n < 1) return HX_OK;
  const double limit = arrayLimit(ref);
  const double fx = ref->falseX, fy = ref->falseY, u = ref->xyUnits;
  // toSystem refuses NaN, so a NaN X or Y is out of bounds.
  for (int i = 0; i < n; ++i) {
    if (int rc = toSystem(fx, u, xy[i].x, limit, &xyOut[i].x)) return rc;
    if (int rc = toSystem(fy, u, xy[i].y, limit, &xyOut[i].y)) return rc;
  }
  if (zOut != nullptr) {
    if (z == nullptr) {
      for (int i = 0; i < n; ++i) zOut[i] = 0;
    } else {
      for (int i = 0; i < n; ++i)
        if (int rc = toSystem(ref->falseZ, ref->zUnits, z[i], limit, &zOut[i])) return rc;
    }
  }
  if (mOut != nullptr) {
    if (m == nullptr) {
      for (int i = 0; i < n; ++i) mOut[i] = HXS_NO_VALUE;
    } else {
      for (int i = 0; i < n; ++i)
        if (int rc = measureToSystem(ref->falseM, ref->mUnits, m[i], limit, &mOut[i])) return rc;
    }
  }
  return HX_OK;
}

int HxsSimplePointsToPlane(const HxCoordRef *ref, int n, int reverse, const HxSimpleIntPoint *xy,
                           const int64_t *z, const int64_t *m, HxSimplePoint *xyOut, double *zOut,
                           double *mOut) {
  if (n < 1) return HX_OK;
  const Axis ax = axisX(ref), ay = axisY(ref);
  for (int i = 0; i < n; ++i) {
    const HxSimpleIntPoint &p = xy[sourceIndex(i, n, reverse)];
    xyOut[i].x = toPlane(ax, static_cast<double>(p.x));
    xyOut[i].y = toPlane(ay, static_cast<double>(p.y));
  }
  if (zOut != nullptr) {
    const Axis az = axisZ(ref);
    for (int i = 0; i < n; ++i) zOut[i] = z == nullptr ? 0.0 : toPlane(az, static_cast<double>(z[sourceIndex(i, n, reverse)]));
  }
  if (mOut != nullptr) {
    const Axis am = axisM(ref);
    for (int i = 0; i < n; ++i) {
      const int64_t s = m == nullptr ? -1 : m[sourceIndex(i, n, reverse)];
      mOut[i] = s < 0 ? std::numeric_limits<double>::quiet_NaN() : toPlane(am, static_cast<double>(s));
    }
  }
  return HX_OK;
}

int HxsPointsToSystem(const HxCoordRef *ref, int n, const HxPoint *in, HxIntPoint *out) {
  const double limit = arrayLimit(ref);
  for (int i = 0; i < n; ++i) {
    if (int rc = toSystem(ref->falseX, ref->xyUnits, in[i].x, limit, &out[i].x)) return rc;
    if (int rc = toSystem(ref->falseY, ref->xyUnits, in[i].y, limit, &out[i].y)) return rc;
    if (int rc = toSystem(ref->falseZ, ref->zUnits, in[i].z, limit, &out[i].z)) return rc;
    if (int rc = measureToSystem(ref->falseM, ref->mUnits, in[i].m, limit, &out[i].m)) return rc;
  }
  return HX_OK;
}

int HxsPointsToPlane(const HxCoordRef *ref, int n, int reverse, const HxIntPoint *in, HxPoint *out) {
  const Axis ax = axisX(ref), ay = axisY(ref), az = axisZ(ref), am = axisM(ref);
  for (int i = 0; i < n; ++i) {
    const HxIntPoint &p = in[sourceIndex(i, n, reverse)];
    out[i].x = toPlane(ax, static_cast<double>(p.x));
    out[i].y = toPlane(ay, static_cast<double>(p.y));
    out[i].z = toPlane(az, static_cast<double>(p.z));
    out[i].m = p.m == HXS_NO_VALUE ? std::numeric_limits<double>::quiet_NaN() : toPlane(am, static_cast<double>(p.m));
  }
  return HX_OK;
}

int HxsEnvelopeToSystem(const HxCoordRef *ref, const HxEnvelope *in, HxIntEnvelope *out) {
  // A NaN bound would become the missing-value marker and an infinite one
  // could pass as an inverted (empty) envelope: neither bounds anything.
  if (!std::isfinite(in->xmin) || !std::isfinite(in->ymin) || !std::isfinite(in->xmax) || !std::isfinite(in->ymax))
    return HX_E_COORD_OUT_OF_BOUNDS;
  if (in->xmin > in->xmax || in->ymin > in->ymax) {
    *out = {INT64_MAX, INT64_MAX, 0, 0};
    return HX_OK;
  }
  HxIntEnvelope e;
  if (int rc = HxsValueToSystem(ref->falseX, ref->xyUnits, in->xmin, &e.xmin)) return rc;
  if (int rc = HxsValueToSystem(ref->falseY, ref->xyUnits, in->ymin, &e.ymin)) return rc;
  if (int rc = HxsValueToSystem(ref->falseX, ref->xyUnits, in->xmax, &e.xmax)) return rc;
  if (int rc = HxsValueToSystem(ref->falseY, ref->xyUnits, in->ymax, &e.ymax)) return rc;
  *out = e;
  return HX_OK;
}

int HxsEnvelopeToPlane(const HxCoordRef *ref, const HxIntEnvelope *in, HxEnvelope *out) {
  if (in->xmax < in->xmin || in->ymax < in->ymin) {
    constexpr double kEmptyMin = 9223372036854775808.0;  // 2^63
    *out = {kEmptyMin, kEmptyMin, 0.0, 0.0};
    return HX_OK;
  }
  const Axis ax = axisX(ref), ay = axisY(ref);
  HxsValueToPlane(ax.falseOrigin, ax.units, ax.round, ax.half, in->xmin, &out->xmin);
  HxsValueToPlane(ay.falseOrigin, ay.units, ay.round, ay.half, in->ymin, &out->ymin);
  HxsValueToPlane(ax.falseOrigin, ax.units, ax.round, ax.half, in->xmax, &out->xmax);
  HxsValueToPlane(ay.falseOrigin, ay.units, ay.round, ay.half, in->ymax, &out->ymax);
  return HX_OK;
}

int HxsCalcCRound(double units, double *roundingUnit) {
  // The rounding unit is the decimal step just finer than one system unit.
  if (!(units > 1.0) || !std::isfinite(units)) {
    *roundingUnit = 1.0;
    return HX_OK;
  }
  const int k = static_cast<int>(std::log10(units - 1.0) + 1.0);
  *roundingUnit = pow10i(-k);
  return HX_OK;
}

int HxsCalcHalfSU(double roundingUnit, double *halfUnit) {
  *halfUnit = roundingUnit * 0.5;
  return HX_OK;
}
