// The prime meridian: a longitude in degrees.
#include <cmath>

#include "kind_support.h"
#include "qv_primem.h"

struct qv_primem {
  qv::object_common base;
  double longitude;  // degrees east of Greenwich, -180 to 180
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_primem_new_errext";

struct primem_kind {
  using record = qv_primem;
  static constexpr uint32_t type_bit = QV_TYPE_PRIMEM;
  static constexpr unsigned members = kLeafMembers;
  static void delete_children(record &) {}
  static record *clone_body(const record &r) { return qv_primem_new(r.base.hdr.name, r.longitude); }
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv::doubles_equal(a.longitude, b.longitude);
  }
};

using family = qv::family<primem_kind>;

}  // namespace

QV_DEFINE_KIND_HEADER_OPS(primem, primem_kind)

extern "C" {

qv_primem *qv_primem_new_errext(const char *name, double longitude, qv_err *err) {
  err_clear(err);
  name = constructor_name(name, err);
  if (!(std::fabs(longitude) <= 180)) {
    report_value(err, kError, kArgument, kLongitudeArgument, kNewFunction, longitude);
    return nullptr;
  }
  auto *p = new_record<qv_primem>(QV_TYPE_PRIMEM, name, kNewFunction, err);
  if (!p) return nullptr;
  p->longitude = longitude;
  return p;
}

qv_primem *qv_primem_new(const char *name, double longitude) { return qv_primem_new_errext(name, longitude, nullptr); }

double qv_primem_longitude(const qv_primem *p) { return family::valid(p) ? p->longitude : 0.0; }

}  // extern "C"
