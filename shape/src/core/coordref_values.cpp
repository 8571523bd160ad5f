// Coordinate reference values: false origins and units per axis, units
// derived from a world range, precision, srid and cluster tolerances.
#include <cmath>
#include <initializer_list>

#include "coordsys_link.hpp"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"

namespace {

// The fields of one axis of the grid, so the Z and M axes share one setter.
struct AxisFields {
  double HxCoordRef::*falseOrigin;
  double HxCoordRef::*units;
  double HxCoordRef::*round;
  double HxCoordRef::*half;
  double HxCoordRef::*derivedMin;
  double HxCoordRef::*derivedExtent;
  int32_t derivedFlag;
};

constexpr AxisFields kAxisZ{&HxCoordRef::falseZ,      &HxCoordRef::zUnits,         &HxCoordRef::zRound,
                            &HxCoordRef::zHalf,       &HxCoordRef::derivedZMin,    &HxCoordRef::derivedZExtent,
                            HX_DERIVED_Z_UNITS};
constexpr AxisFields kAxisM{&HxCoordRef::falseM,      &HxCoordRef::mUnits,         &HxCoordRef::mRound,
                            &HxCoordRef::mHalf,       &HxCoordRef::derivedMMin,    &HxCoordRef::derivedMExtent,
                            HX_DERIVED_M_UNITS};

double unitsSpan(const HxCoordRef *ref) {
  return (ref->precisionFlags & HX_PRECISION_64BIT) != 0 ? HX_SPAN_64BIT : HX_SPAN_32BIT;
}

void setGridUnits(double units, double *unitsField, double *round, double *half) {
  *unitsField = units;
  HxsCalcCRound(units, round);
  HxsCalcHalfSU(*round, half);
}

// Units below 1 are refused; so are non-finite origins and units, which
// would leave a grid on which nothing converts.
bool validGrid(double falseOrigin, double units) { return std::isfinite(falseOrigin) && std::isfinite(units) && units >= 1.0; }

// Explicit units are no longer derived: precision changes leave them.
int setAxis(HxCoordRef *ref, AxisFields axis, double falseOrigin, double units) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (!validGrid(falseOrigin, units)) return HX_E_INVALID_VALUE;
  ref->*axis.falseOrigin = falseOrigin;
  setGridUnits(units, &(ref->*axis.units), &(ref->*axis.round), &(ref->*axis.half));
  ref->derivedUnitsFlags &= ~axis.derivedFlag;
  ref->srid = 0;
  return HX_OK;
}

int getAxis(HxCoordRef *ref, AxisFields axis, double *falseOrigin, double *units) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (falseOrigin == nullptr || units == nullptr) return HX_E_NULL_ARGUMENT;
  *falseOrigin = ref->*axis.falseOrigin;
  *units = ref->*axis.units;
  return HX_OK;
}

// Units that spread [min, min + extent] over the span, with the false origin
// one system unit below min so that min is stored as 1. False when the range
// gives no usable grid.
bool unitsFromRange(const HxCoordRef *ref, double min, double extent, double *units) {
  const double range = (min + extent) - min;
  *units = unitsSpan(ref) / range;
  return range > 0.0 && std::isfinite(*units) && std::isfinite(min - 1.0 / *units);
}

// Derives one axis's grid from [min, min + extent] at the reference's
// precision and remembers the range. False, with nothing written, when the
// range gives no usable grid.
bool deriveAxis(HxCoordRef *ref, AxisFields axis, double min, double extent) {
  double units;
  if (!unitsFromRange(ref, min, extent, &units)) return false;
  ref->*axis.falseOrigin = min - 1.0 / units;
  setGridUnits(units, &(ref->*axis.units), &(ref->*axis.round), &(ref->*axis.half));
  ref->*axis.derivedMin = min;
  ref->*axis.derivedExtent = extent;
  ref->derivedUnitsFlags |= axis.derivedFlag;
  return true;
}

// The X/Y grid alike: both axes share the units of the wider side.
bool deriveXY(HxCoordRef *ref, double xmin, double ymin, double extent) {
  double units;
  if (!unitsFromRange(ref, xmin, extent, &units) || !std::isfinite(ymin - 1.0 / units)) return false;
  ref->falseX = xmin - 1.0 / units;
  ref->falseY = ymin - 1.0 / units;
  setGridUnits(units, &ref->xyUnits, &ref->xyRound, &ref->xyHalf);
  ref->derivedXMin = xmin;
  ref->derivedYMin = ymin;
  ref->derivedXYExtent = extent;
  ref->derivedUnitsFlags |= HX_DERIVED_XY_UNITS;
  return true;
}

// Derives every derived grid again from its remembered range, at the
// reference's current precision: the result is the grid a derivation at
// that precision gives directly. False when a range fits no grid there.
bool rederive(HxCoordRef *ref) {
  const int32_t flags = ref->derivedUnitsFlags;
  if ((flags & HX_DERIVED_XY_UNITS) && !deriveXY(ref, ref->derivedXMin, ref->derivedYMin, ref->derivedXYExtent))
    return false;
  for (const AxisFields &axis : {kAxisZ, kAxisM})
    if ((flags & axis.derivedFlag) && !deriveAxis(ref, axis, ref->*axis.derivedMin, ref->*axis.derivedExtent))
      return false;
  return true;
}

int setAxisByRange(HxCoordRef *ref, AxisFields axis, double min, double max) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (!(min < max) || !std::isfinite(min) || !std::isfinite(max)) return HX_E_INVALID_VALUE;
  if (!deriveAxis(ref, axis, min, max - min)) return HX_E_INVALID_VALUE;
  ref->srid = 0;
  return HX_OK;
}

int getAxisRange(HxCoordRef *ref, AxisFields axis, double *min, double *max) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (min == nullptr || max == nullptr) return HX_E_NULL_ARGUMENT;
  *min = ref->*axis.falseOrigin;
  *max = ref->*axis.falseOrigin + unitsSpan(ref) / (ref->*axis.units);
  return HX_OK;
}

int setTolerance(HxCoordRef *ref, double HxCoordRef::*field, double tol) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (!(tol >= 0.0)) return HX_E_INVALID_VALUE;
  ref->*field = tol;
  ref->srid = 0;
  return HX_OK;
}

int getTolerance(HxCoordRef *ref, double HxCoordRef::*field, double *tol) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (tol == nullptr) return HX_E_NULL_ARGUMENT;
  *tol = ref->*field;
  return HX_OK;
}

// One millimetre in the horizontal system's unit, never finer than two system
// units of the axis. Without a coordinate system, two system units.
int setDefaultTolerance(HxCoordRef *ref, double HxCoordRef::*field, double HxCoordRef::*units) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  const double twoUnits = 2.0 / (ref->*units);
  double tol = twoUnits;
  if (ref->coordsys != nullptr) {
    const double mm = hxs::kCoordSysLink.millimetreInUnits(ref->coordsys);
    if (mm > tol) tol = mm;
  }
  ref->*field = tol;
  return HX_OK;
}

}  // namespace

int HxCoordRefSetXY(HxCoordRef *ref, double falseX, double falseY, double units) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (!validGrid(falseX, units) || !std::isfinite(falseY)) return HX_E_INVALID_VALUE;
  ref->falseX = falseX;
  ref->falseY = falseY;
  setGridUnits(units, &ref->xyUnits, &ref->xyRound, &ref->xyHalf);
  ref->derivedUnitsFlags &= ~HX_DERIVED_XY_UNITS;
  ref->srid = 0;
  return HX_OK;
}

int HxCoordRefSetZ(HxCoordRef *ref, double falseZ, double units) { return setAxis(ref, kAxisZ, falseZ, units); }
int HxCoordRefSetM(HxCoordRef *ref, double falseM, double units) { return setAxis(ref, kAxisM, falseM, units); }

int HxCoordRefGetXY(HxCoordRef *ref, double *falseX, double *falseY, double *units) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (falseX == nullptr || falseY == nullptr || units == nullptr) return HX_E_NULL_ARGUMENT;
  *falseX = ref->falseX;
  *falseY = ref->falseY;
  *units = ref->xyUnits;
  return HX_OK;
}

int HxCoordRefGetZ(HxCoordRef *ref, double *falseZ, double *units) { return getAxis(ref, kAxisZ, falseZ, units); }
int HxCoordRefGetM(HxCoordRef *ref, double *falseM, double *units) { return getAxis(ref, kAxisM, falseM, units); }

int HxCoordRefSetXYByEnvelope(HxCoordRef *ref, const HxEnvelope *env) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (env == nullptr) return HX_E_NULL_ARGUMENT;
  if (!(env->xmin < env->xmax) || !(env->ymin < env->ymax)) return HX_E_INVALID_ENVELOPE;
  if (!std::isfinite(env->xmin) || !std::isfinite(env->xmax) || !std::isfinite(env->ymin) ||
      !std::isfinite(env->ymax))
    return HX_E_INVALID_ENVELOPE;
  const double extent = std::fmax(env->xmax - env->xmin, env->ymax - env->ymin);
  if (!deriveXY(ref, env->xmin, env->ymin, extent)) return HX_E_INVALID_ENVELOPE;
  ref->srid = 0;
  return HX_OK;
}

int HxCoordRefSetZByRange(HxCoordRef *ref, double min, double max) { return setAxisByRange(ref, kAxisZ, min, max); }
int HxCoordRefSetMByRange(HxCoordRef *ref, double min, double max) { return setAxisByRange(ref, kAxisM, min, max); }

int HxCoordRefGetXYEnvelope(HxCoordRef *ref, HxEnvelope *env) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (env == nullptr) return HX_E_NULL_ARGUMENT;
  const double extent = unitsSpan(ref) / ref->xyUnits;
  *env = {ref->falseX, ref->falseY, ref->falseX + extent, ref->falseY + extent};
  return HX_OK;
}

int HxCoordRefGetZRange(HxCoordRef *ref, double *min, double *max) { return getAxisRange(ref, kAxisZ, min, max); }
int HxCoordRefGetMRange(HxCoordRef *ref, double *min, double *max) { return getAxisRange(ref, kAxisM, min, max); }

int HxCoordRefSetSrId(HxCoordRef *ref, int srid) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (srid < 0) return HX_E_INVALID_VALUE;
  ref->srid = srid;
  return HX_OK;
}

int HxCoordRefGetSrId(HxCoordRef *ref, int *srid) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (srid == nullptr) return HX_E_NULL_ARGUMENT;
  *srid = ref->srid;
  return HX_OK;
}

int HxCoordRefSetPrecision(HxCoordRef *ref, int bits) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (bits < 0) return HX_E_INVALID_VALUE;
  const int32_t flags = ref->precisionFlags;
  const bool is64 = (flags & HX_PRECISION_64BIT) != 0;
  const bool notSet = (flags & HX_PRECISION_NOT_SET) != 0;
  if ((bits == 0 && notSet) || (bits == 32 && !is64 && !notSet) || (bits == 64 && flags == HX_PRECISION_64BIT))
    return HX_OK;
  int32_t next;
  if (bits == 0)
    next = (flags & ~HX_PRECISION_64BIT) | HX_PRECISION_NOT_SET;
  else if (bits == 32)
    next = flags & ~(HX_PRECISION_64BIT | HX_PRECISION_NOT_SET);
  else if (bits == 64)
    next = (flags | HX_PRECISION_64BIT) & ~HX_PRECISION_NOT_SET;
  else
    return HX_OK;
  // Derived grids are derived again over the new span, origins included;
  // explicit units keep their values. Nothing changes when a range fits no
  // grid at the new precision.
  HxCoordRef changed = *ref;
  changed.precisionFlags = next;
  if (!rederive(&changed)) return HX_E_INVALID_VALUE;
  *ref = changed;
  return HX_OK;
}

int HxCoordRefGetPrecision(HxCoordRef *ref, int *bits) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (bits == nullptr) return HX_E_NULL_ARGUMENT;
  if (ref->precisionFlags & HX_PRECISION_NOT_SET)
    *bits = 0;
  else
    *bits = (ref->precisionFlags & HX_PRECISION_64BIT) ? 64 : 32;
  return HX_OK;
}

int HxCoordRefSetXYClusterTol(HxCoordRef *ref, double tol) { return setTolerance(ref, &HxCoordRef::xyClusterTol, tol); }
int HxCoordRefSetZClusterTol(HxCoordRef *ref, double tol) { return setTolerance(ref, &HxCoordRef::zClusterTol, tol); }
int HxCoordRefSetMClusterTol(HxCoordRef *ref, double tol) { return setTolerance(ref, &HxCoordRef::mClusterTol, tol); }
int HxCoordRefGetXYClusterTol(HxCoordRef *ref, double *tol) { return getTolerance(ref, &HxCoordRef::xyClusterTol, tol); }
int HxCoordRefGetZClusterTol(HxCoordRef *ref, double *tol) { return getTolerance(ref, &HxCoordRef::zClusterTol, tol); }
int HxCoordRefGetMClusterTol(HxCoordRef *ref, double *tol) { return getTolerance(ref, &HxCoordRef::mClusterTol, tol); }

int HxCoordRefSetDefaultXYClusterTol(HxCoordRef *ref) {
  return setDefaultTolerance(ref, &HxCoordRef::xyClusterTol, &HxCoordRef::xyUnits);
}
int HxCoordRefSetDefaultZClusterTol(HxCoordRef *ref) {
  return setDefaultTolerance(ref, &HxCoordRef::zClusterTol, &HxCoordRef::zUnits);
}
int HxCoordRefSetDefaultMClusterTol(HxCoordRef *ref) {
  return setDefaultTolerance(ref, &HxCoordRef::mClusterTol, &HxCoordRef::mUnits);
}
