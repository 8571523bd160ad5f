// Coordinate reference: defaults, liveness, copying, equality and snapping.
#include <cmath>
#include <cstring>

#include "coordsys_link.hpp"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"

namespace {

// Scales and tolerances of the value-by-value equality.
constexpr double kUnitsTolerance = 0x1p-54;
constexpr double kOriginTolerance = 0.5;  // half a system unit
constexpr double kRelativeEpsilon = 0x1p-52;

// Two values are equal when identical, when their difference in system units
// (times the scale) stays within the tolerance, or when they differ only in
// their last bits. The mean is taken as two halves: the sum of two huge
// values overflows, and an infinite bound would make any two equal.
bool nearlyEqual(double p, double q, double scale, double tolerance) {
  if (p == q) return true;
  const double d = std::fabs(p - q);
  if (d * scale <= tolerance) return true;
  return d <= (std::fabs(p) / 2.0 + std::fabs(q) / 2.0 + 1.0) * kRelativeEpsilon;
}

bool valuesEqual(const HxCoordRef *a, const HxCoordRef *b) {
  const double sxy = std::fmin(a->xyUnits, b->xyUnits);
  const double sz = std::fmin(a->zUnits, b->zUnits);
  const double sm = std::fmin(a->mUnits, b->mUnits);
  return nearlyEqual(a->xyUnits, b->xyUnits, sxy, kUnitsTolerance) &&
         nearlyEqual(a->falseX, b->falseX, sxy, kOriginTolerance) &&
         nearlyEqual(a->falseY, b->falseY, sxy, kOriginTolerance) &&
         nearlyEqual(a->zUnits, b->zUnits, sz, kUnitsTolerance) &&
         nearlyEqual(a->falseZ, b->falseZ, sz, kOriginTolerance) &&
         nearlyEqual(a->mUnits, b->mUnits, sm, kUnitsTolerance) &&
         nearlyEqual(a->falseM, b->falseM, sm, kOriginTolerance);
}

// Precision flags match when equal, or when one side is "not set" and the
// flags agree outside the two precision bits.
bool precisionEqual(int32_t a, int32_t b) {
  constexpr int32_t kBits = HX_PRECISION_64BIT | HX_PRECISION_NOT_SET;
  if (a == b) return true;
  return (a & ~kBits) == (b & ~kBits) && ((a | b) & HX_PRECISION_NOT_SET) != 0;
}

// Systems held on one side only are unequal. The vertical systems decide
// also when neither side holds a horizontal one: otherwise a copy between
// such references would be skipped and the vertical system lost.
bool coordSystemsEqual(const HxCoordRef *a, const HxCoordRef *b) {
  const hxs::CoordSysLink &link = hxs::kCoordSysLink;
  if ((a->coordsys == nullptr) != (b->coordsys == nullptr)) return false;
  if (a->coordsys != nullptr && link.coordsysEq(a->coordsys, b->coordsys) != 1) return false;
  if (a->vertcs == nullptr && b->vertcs == nullptr) return true;
  if (a->vertcs == nullptr || b->vertcs == nullptr) return false;
  return link.vertcsEq(a->vertcs, b->vertcs) == 1;
}

}  // namespace

void HxsCoordRefSetActive(void *ref) { std::memcpy(ref, HX_COORDREF_TAG, sizeof HX_COORDREF_TAG); }

int HxsCoordRefIsActive(const void *ref) {
  return ref != nullptr &&
         std::strncmp(static_cast<const char *>(ref), HX_COORDREF_TAG, sizeof HX_COORDREF_TAG) == 0;
}

void HxsCoordRefReset(HxCoordRef *ref) {
  hxs::dropCoordSystems(ref);
  HxsCoordRefSetActive(ref);
  ref->xyUnits = ref->zUnits = ref->mUnits = 1.0;
  ref->xyRound = ref->zRound = ref->mRound = 1.0;
  ref->xyHalf = ref->zHalf = ref->mHalf = 0.5;
  ref->srid = 0;
  ref->precisionFlags = HX_PRECISION_NOT_SET;
  ref->derivedUnitsFlags = 0;
  ref->derivedXMin = ref->derivedYMin = ref->derivedXYExtent = 0.0;
  ref->derivedZMin = ref->derivedZExtent = ref->derivedMMin = ref->derivedMExtent = 0.0;
  ref->xyClusterTol = ref->zClusterTol = ref->mClusterTol = 0.0;
}

int HxsCoordRefMemcpy(HxCoordRef *target, const HxCoordRef *source) {
  if (target == nullptr || source == nullptr || target == source) return HX_OK;
  hxs::dropCoordSystems(target);
  std::memcpy(target, source, sizeof *target);
  target->coordsys = nullptr;
  target->vertcs = nullptr;
  // The target owns its own objects, never the source's.
  const hxs::CoordSysLink &link = hxs::kCoordSysLink;
  int status = HX_OK;
  if (source->coordsys != nullptr) {
    target->coordsys = link.coordsysClone(source->coordsys);
    if (target->coordsys == nullptr) status = HX_E_NO_MEMORY;
  }
  if (source->vertcs != nullptr) {
    target->vertcs = link.vertcsClone(source->vertcs);
    if (target->vertcs == nullptr) status = HX_E_NO_MEMORY;
  }
  return status;
}

int HxsCoordRefCopy(HxCoordRef *target, const HxCoordRef *source) {
  if (target == nullptr || source == nullptr || target == source) return HX_OK;
  // An srid stands for the whole record.
  if (source->srid != 0 && source->srid == target->srid) return HX_OK;
  auto *src = const_cast<HxCoordRef *>(source);  // equality only reads
  if (HxCoordRefIsEqual(target, src) == 0) return HxsCoordRefMemcpy(target, source);
  // Equal records may still differ in the srid (0 against a number), the
  // precision flags (not set against 64-bit) and values within the
  // tolerances: the copy takes them all. Only the systems, equal by the
  // test, are kept rather than cloned again.
  qv_coordsys *cs = target->coordsys;
  qv_vertcs *vcs = target->vertcs;
  std::memcpy(target, source, sizeof *target);
  target->coordsys = cs;
  target->vertcs = vcs;
  return HX_OK;
}

int HxCoordRefDuplicate(HxCoordRef *source, HxCoordRef *target) {
  if (!HxsCoordRefIsActive(source) || !HxsCoordRefIsActive(target)) return HX_E_INVALID_COORDREF;
  return HxsCoordRefCopy(target, source);
}

int HxCoordRefIsEqual(HxCoordRef *a, HxCoordRef *b) { return HxCoordRefIsEqualEx(a, b, 0); }

int HxCoordRefIsEqualEx(HxCoordRef *a, HxCoordRef *b, int skipClusterTolerances) {
  if (!HxsCoordRefIsActive(a) || !HxsCoordRefIsActive(b)) return 0;
  if (a->srid != 0 && a->srid == b->srid) return 1;
  if (a->srid != 0 && b->srid != 0) return 0;
  if (!valuesEqual(a, b)) return 0;
  if (skipClusterTolerances != 1 &&
      (a->xyClusterTol != b->xyClusterTol || a->zClusterTol != b->zClusterTol ||
       a->mClusterTol != b->mClusterTol))
    return 0;
  if (!precisionEqual(a->precisionFlags, b->precisionFlags)) return 0;
  return coordSystemsEqual(a, b) ? 1 : 0;
}

int HxCoordRefSnapPointArray(HxCoordRef *ref, HxSimplePoint *xy, double *z, double *m, int n) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (xy == nullptr) return HX_E_NULL_ARGUMENT;
  for (int i = 0; i < n; ++i) {
    HxSimpleIntPoint s;
    int64_t zs, ms;
    double *zi = z != nullptr ? &z[i] : nullptr;
    double *mi = m != nullptr ? &m[i] : nullptr;
    if (int rc = HxsSimplePointsToSystem(ref, 1, &xy[i], zi, mi, &s, zi ? &zs : nullptr,
                                         mi ? &ms : nullptr))
      return rc;
    HxsSimplePointsToPlane(ref, 1, 0, &s, zi ? &zs : nullptr, mi ? &ms : nullptr, &xy[i], zi, mi);
  }
  return HX_OK;
}
