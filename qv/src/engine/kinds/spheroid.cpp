// The spheroid: semi-major axis and flattening.
#include <cmath>

#include "kind_support.h"
#include "qv_spheroid.h"
#include "qv_spheroid_math.h"

struct qv_spheroid {
  qv::object_common base;
  double axis;        // metres, > 0
  double flattening;  // 0 <= f < 1
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_spheroid_new_errext";

// Two spheroids whose flattenings differ by more than the double rule are
// still the same earth model when their quarter meridians agree to 1e-6 m:
// flattenings derived from inverse flattenings of 9 and 15 digits differ.
constexpr double kQuarterMeridianTolerance = 1e-6;

double esquared(double f) { return f * (2 - f); }

struct spheroid_kind {
  using record = qv_spheroid;
  static constexpr uint32_t type_bit = QV_TYPE_SPHEROID;
  static constexpr unsigned members = kLeafMembers;
  static void delete_children(record &) {}
  static record *clone_body(const record &r) { return qv_spheroid_new(r.base.hdr.name, r.axis, r.flattening); }
  static bool equal(const record &a, const record &b) {
    if (qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) != 0 || !qv::doubles_equal(a.axis, b.axis)) return false;
    if (qv::doubles_equal(a.flattening, b.flattening)) return true;
    return std::fabs(qv_q90(a.axis, esquared(a.flattening)) - qv_q90(b.axis, esquared(b.flattening))) <
           kQuarterMeridianTolerance;
  }
};

using family = qv::family<spheroid_kind>;

}  // namespace

QV_DEFINE_KIND_HEADER_OPS(spheroid, spheroid_kind)

extern "C" {

qv_spheroid *qv_spheroid_new_errext(const char *name, double axis, double flattening, qv_err *err) {
  err_clear(err);
  name = constructor_name(name, err);
  if (!(axis > 0)) {
    report_value(err, kError, kArgument, kAxisArgument, kNewFunction, axis);
    return nullptr;
  }
  // f = 1 would make e^2 = 1 and the semi-minor axis 0, a division by zero
  // in every projection and geodesic: only 0 <= f < 1 builds a spheroid.
  if (!(flattening >= 0 && flattening < 1)) {
    report_value(err, kError, kArgument, kFlatteningArgument, kNewFunction, flattening);
    return nullptr;
  }
  auto *s = new_record<qv_spheroid>(QV_TYPE_SPHEROID, name, kNewFunction, err);
  if (!s) return nullptr;
  s->axis = axis;
  s->flattening = flattening;
  return s;
}

qv_spheroid *qv_spheroid_new(const char *name, double axis, double flattening) {
  return qv_spheroid_new_errext(name, axis, flattening, nullptr);
}

double qv_spheroid_axis(const qv_spheroid *s) { return family::valid(s) ? s->axis : 1.0; }
double qv_spheroid_flattening(const qv_spheroid *s) { return family::valid(s) ? s->flattening : 0.0; }
double qv_spheroid_esquared(const qv_spheroid *s) { return family::valid(s) ? esquared(s->flattening) : 0.0; }
double qv_spheroid_semiminor_axis(const qv_spheroid *s) {
  return family::valid(s) ? s->axis * (1 - s->flattening) : 1.0;
}

}  // extern "C"
