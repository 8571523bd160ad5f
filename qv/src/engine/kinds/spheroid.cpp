// The spheroid: semi-major axis and flattening.
// SPHEROID["name", axis, inverse flattening, DISPNAME?, AUTHORITY?]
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
constexpr const char *kReaderFunction = "qv_spheroid_from_tokens";

// Two spheroids whose flattenings differ by more than the double rule are
// still the same earth model when their quarter meridians agree to 1e-6 m:
// flattenings derived from inverse flattenings of 9 and 15 digits differ.
constexpr double kQuarterMeridianTolerance = 1e-6;

// An inverse flattening of exactly 1e12 in text stands for a sphere.
constexpr double kSphereInverseFlattening = 1e12;

double esquared(double f) { return f * (2 - f); }

}  // namespace

struct spheroid_kind {
  using record = qv_spheroid;
  static constexpr uint32_t type_bit = QV_TYPE_SPHEROID;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "spheroid";
  static constexpr const char *keywords[] = {"spheroid", "ellipsoid"};

  static void delete_children(record &) {}
  static bool copy_owned(record &) { return true; }
  static bool equal(const record &a, const record &b) {
    if (qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) != 0 || !qv::doubles_equal(a.axis, b.axis))
      return false;
    if (qv::doubles_equal(a.flattening, b.flattening)) return true;
    return std::fabs(qv_q90(a.axis, esquared(a.flattening)) -
                     qv_q90(b.axis, esquared(b.flattening))) < kQuarterMeridianTolerance;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_spheroid_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("spheroid", qv::written_name(r.base.hdr, auth, flags, name));
    out.character(',');
    out.number(r.axis);
    out.character(',');
    out.number(r.flattening == 0 || std::fabs(r.flattening) <= 0x1p-48 ? 0.0 : 1 / r.flattening);
    qv::family<spheroid_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(spheroid, spheroid_kind)

namespace {
using family = qv::family<spheroid_kind>;
}  // namespace

extern "C" {

qv_spheroid *qv_spheroid_new_errext(const char *name, double axis, double flattening, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  if (!(axis > 0)) {
    report_value(err, QV_CAT_ARGUMENT, kAxisArgument, kNewFunction, axis);
    return nullptr;
  }
  // f = 1 would make e^2 = 1 and the semi-minor axis 0, a division by zero
  // in every projection and geodesic: only 0 <= f < 1 builds a spheroid.
  // A flattening equal to 1 under the library's equality is refused as 1:
  // its inverse, written with 16 digits, is the 1 that no reader takes.
  if (!(flattening >= 0 && flattening < 1) || qv::doubles_equal(flattening, 1.0)) {
    report_value(err, QV_CAT_ARGUMENT, kFlatteningArgument, kNewFunction, flattening);
    return nullptr;
  }
  auto *s = new_record<qv_spheroid>(QV_TYPE_SPHEROID, cut, kNewFunction, err);
  if (!s) return nullptr;
  s->axis = axis;
  s->flattening = flattening;
  return s;
}

qv_spheroid *qv_spheroid_new(const char *name, double axis, double flattening) {
  return qv_spheroid_new_errext(name, axis, flattening, nullptr);
}

double qv_spheroid_axis(const qv_spheroid *s) { return family::valid(s) ? s->axis : 1.0; }
double qv_spheroid_flattening(const qv_spheroid *s) {
  return family::valid(s) ? s->flattening : 0.0;
}
double qv_spheroid_esquared(const qv_spheroid *s) {
  return family::valid(s) ? esquared(s->flattening) : 0.0;
}
double qv_spheroid_semiminor_axis(const qv_spheroid *s) {
  return family::valid(s) ? s->axis * (1 - s->flattening) : 1.0;
}

qv_spheroid *qv_spheroid_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                     int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, spheroid_kind::keywords, 4, kReaderFunction, err, c))
    return nullptr;
  double axis, inverse;
  if (!read_value(c, 0, kMissingAxis, kReaderFunction, err, axis)) return nullptr;
  if (!(axis > 0)) {
    report_value(err, QV_CAT_TEXT, kAxisInWkt, kReaderFunction, axis);
    return nullptr;
  }
  if (!read_value(c, 1, kMissingFlattening, kReaderFunction, err, inverse)) return nullptr;
  double flattening = 0;
  if (inverse != 0 && inverse != kSphereInverseFlattening) {
    // An inverse flattening of 1 (f = 1) is as unusable as one below 1,
    // and so is one equal to 1 under the library's equality.
    if (!(inverse > 1) || qv::doubles_equal(inverse, 1.0)) {
      report_value(err, QV_CAT_TEXT, kFlatteningInWkt, kReaderFunction, inverse);
      return nullptr;
    }
    flattening = 1 / inverse;
  }
  qv::child_rule rules[] = {qv::authority_rule(), qv::dispname_rule()};
  if (!qv::scan_children(c, start + 4, rules, auth_name, kReaderFunction, err)) return nullptr;
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  const char *library = library_name(QV_TYPE_SPHEROID, c.token(start + 1), auth_name, name, orig);
  return adopt_read(qv_spheroid_new_errext(library, axis, flattening, err), orig, rules, 0, 1);
}

}  // extern "C"
