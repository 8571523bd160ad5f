// The geographic transformation driver. It owns what the methods never see:
// the two geographic CSs' angular units and prime meridians, the units the
// transformation's parameters are stored in, and the first load of a grid.
// A method gets radians on Greenwich, both spheroid pairs (the first CS's
// always first) and its 16 parameters in radians, metres and plain ratios.
#include <algorithm>
#include <cmath>

#include "qv/src/engine/objects/parameter_codes.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv_datum.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_point_drivers.h"
#include "qv_primem.h"
#include "qv_spheroid.h"
#include "qv_units.h"

namespace {

using qv::prj::delta;
using qv::prj::kHalfPi;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerArcSecond = 4.84813681109536e-06;
constexpr double kPartsPerMillion = 1e-06;

// The method codes the driver treats apart from the rest.
constexpr int kLongitudeRotation = 9601;
constexpr int kNadcon = 9613;
constexpr int kNtv2 = 9615;
constexpr int kHarn = 109613;
constexpr int kNullMethod = 109600;
constexpr int kPositionVector = 9606;
constexpr int kCoordinateFrame = 9607;
constexpr int kMolodenskyBadekas = 9636;
constexpr int kBursaWolf = 109607;
constexpr int kGeographic2dOffset = 9619;

// Parameter slots the driver scales or writes.
constexpr int kSlotFirstRotation = 3;   // X, Y, Z rotations in 3, 4, 5 (arc-seconds)
constexpr int kSlotScaleDifference = 6;  // parts per million
constexpr int kSlotLongitudeRotation = 5;
constexpr int kSlotLongitudeOffset = 10;  // and the latitude offset in 11 (arc-seconds)
constexpr int kSlotDataset = QV_PARM_DATASET_SLOT;

constexpr int kBadArguments = -1;
constexpr int kCannotRun = 0;

// One geographic CS as the driver uses it.
struct side {
  qv_spheroid_pair pair{};
  double pm = 0.0;      // prime meridian, radians east of Greenwich
  double factor = 1.0;  // radians per angular unit

  explicit side(const qv_geogcs *gcs) {
    const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(gcs));
    const double f = qv_spheroid_flattening(spheroid);
    pair = {qv_spheroid_axis(spheroid), f * (2.0 - f)};
    pm = qv_primem_longitude(qv_geogcs_primem(gcs)) * kRadiansPerDegree;
    factor = qv_angunit_factor(qv_geogcs_unit(gcs));
  }
};

// What one call gathers before it touches a point.
struct transformation_call {
  qv_geogtran *gt;
  side first, second;
  qv_mth_point_fn extended[2];       // forward, inverse
  qv_mth_plain_point_fn plain[2];    // forward, inverse
  double parms[QV_PARM_SLOTS] = {};  // in the units the methods take
  bool shift_first = false, shift_second = false;

  explicit transformation_call(qv_geogtran *t)
      : gt(t),
        first(qv_geogtran_geogcs1(t)),
        second(qv_geogtran_geogcs2(t)),
        extended{qv_method_forward_ext(qv_geogtran_method(t)),
                 qv_method_inverse_ext(qv_geogtran_method(t))},
        plain{qv_method_forward(qv_geogtran_method(t)), qv_method_inverse(qv_geogtran_method(t))} {}

  bool runnable() const {
    return (extended[0] && extended[1]) || (plain[0] && plain[1]);
  }

  // Whether both sides stand on one figure. A longitude rotation joins two
  // systems of one datum that differ in their meridian, which the datum's
  // name and code often carry too ("NTF (Paris)" and "NTF"); the spheroid is
  // what they must share.
  bool same_figure() const {
    return qv::prj::lib_eq(first.pair.a, second.pair.a) &&
           qv::prj::lib_eq(first.pair.e2, second.pair.e2);
  }

  // The direction's routine, the extended form when there is one.
  int run(int direction, int n, double (*xy)[2], double *heights) const {
    if (const qv_mth_point_fn f = extended[direction])
      return f(gt, &first.pair, &second.pair, parms, n, xy, heights);
    return plain[direction](&first.pair, &second.pair, parms, nullptr, n, xy, heights, nullptr,
                            nullptr, nullptr);
  }

  // The longitude rotation from the first CS to the second: the
  // transformation's own offset where it states one (EPSG's rotations are
  // not always the meridians' difference: Tokyo 1892 to Tokyo turns 10.405"
  // between two Greenwich systems), else the meridians' difference.
  double rotation() const {
    const qv_parameter *offset = qv_geogtran_parameters_ptr(gt)[kSlotLongitudeOffset];
    if (qv_object_code(offset) == qv::parm::kLongitudeOffset)
      return qv_parameter_value(offset) * kRadiansPerArcSecond;
    return first.pm - second.pm;
  }

  // The transformation's own parameters in the methods' units; the
  // prime-meridian shifts of the CSs whose meridian is not Greenwich.
  void stored_parameters(int code) {
    qv_parameter *const *slots = qv_geogtran_parameters_ptr(gt);
    for (int k = 0; k < QV_PARM_SLOTS; ++k) parms[k] = qv_parameter_value(slots[k]);
    switch (code) {
      case kPositionVector:
      case kCoordinateFrame:
      case kMolodenskyBadekas:
      case kBursaWolf:
        for (int k = kSlotFirstRotation; k < kSlotFirstRotation + 3; ++k)
          parms[k] *= kRadiansPerArcSecond;
        parms[kSlotScaleDifference] *= kPartsPerMillion;
        break;
      case kGeographic2dOffset:
        parms[kSlotLongitudeOffset] *= kRadiansPerArcSecond;
        parms[kSlotLongitudeOffset + 1] *= kRadiansPerArcSecond;
        break;
      default:
        break;
    }
    shift_first = first.pm != 0.0;
    shift_second = second.pm != 0.0;
  }
};

// A grid method's data, loaded on the transformation's first call: true
// when it is there, false when the load failed now or before (the
// transformation keeps any other status as a failure and never retries).
bool grid_ready(qv_geogtran *gt) {
  switch (qv_geogtran_constants_status(gt)) {
    case QV_CONSTANTS_LOADED:
    case QV_CONSTANTS_NONE_NEEDED:
      return true;
    case QV_CONSTANTS_NOT_LOADED: {
      // A Dataset_ value of 0 asks for the whole grid in memory.
      const qv_parameter *dataset = qv_geogtran_parameters_ptr(gt)[kSlotDataset];
      const int in_memory = qv_parameter_value(dataset) == 0.0 ? 1 : 0;
      return qv_geogtran_load_constants_with_extent(gt, in_memory, nullptr) != 0;
    }
    default:
      return false;
  }
}

// Into radians on the method's meridian, latitudes past a pole at the pole.
void to_method(const side &from, bool shift, int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) {
    double x = xy[i][0] * from.factor;
    xy[i][1] = std::clamp(xy[i][1] * from.factor, -kHalfPi, kHalfPi);
    if (shift) x = delta(x + from.pm);
    xy[i][0] = x;
  }
}

// Out of the method's radians into the target CS's meridian and unit.
void from_method(const side &to, bool shift, int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) {
    double x = xy[i][0];
    if (shift) x = delta(x - to.pm);
    xy[i][0] = x / to.factor;
    xy[i][1] = std::clamp(xy[i][1], -kHalfPi, kHalfPi) / to.factor;
  }
}

}  // namespace

extern "C" {

int qv_geog_to_geog(qv_geogtran *gt, int n, double xy[][2], double *heights, int direction) {
  if (!qv_geogtran_p(gt) || !xy || n < 0) return kBadArguments;
  if (direction != 0 && direction != 1) return kBadArguments;
  transformation_call call(gt);
  if (!call.runnable()) return kCannotRun;

  const int code = qv_method_code(qv_geogtran_method(gt));
  switch (code) {
    case kLongitudeRotation:
      // A change of meridian on one datum: the method adds the difference
      // itself, so neither side is shifted.
      if (!call.same_figure()) return kCannotRun;
      call.parms[kSlotLongitudeRotation] =
          direction == 0 ? call.rotation() : -call.rotation();
      break;
    case kNadcon:
    case kNtv2:
    case kHarn:
      // Grid methods read their loaded data, never the parameters.
      if (!grid_ready(gt)) return kBadArguments;
      break;
    case kNullMethod:
      break;
    default:
      call.stored_parameters(code);
      break;
  }

  if (n == 0) return call.run(direction, 0, xy, heights);
  const side &source = direction == 0 ? call.first : call.second;
  const side &target = direction == 0 ? call.second : call.first;
  const bool shift_source = direction == 0 ? call.shift_first : call.shift_second;
  const bool shift_target = direction == 0 ? call.shift_second : call.shift_first;
  to_method(source, shift_source, n, xy);
  const int r = call.run(direction, n, xy, heights);
  // Every point goes back into the caller's terms, whatever was counted:
  // the ones a method leaves alone (outside a grid) are still in radians.
  from_method(target, shift_target, n, xy);
  return r;
}

int qv_geog1_to_geog2(qv_geogtran *gt, int n, double xy[][2], double *heights) {
  return qv_geog_to_geog(gt, n, xy, heights, 0);
}

int qv_geog2_to_geog1(qv_geogtran *gt, int n, double xy[][2], double *heights) {
  return qv_geog_to_geog(gt, n, xy, heights, 1);
}

}  // extern "C"
