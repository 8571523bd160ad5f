// The horizontal datum: a name and an owned spheroid.
#include "kind_support.h"
#include "qv_datum.h"

struct qv_datum {
  qv::object_common base;
  qv_spheroid *spheroid;  // owned, never NULL
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_datum_new_errext";

struct datum_kind {
  using record = qv_datum;
  static constexpr uint32_t type_bit = QV_TYPE_DATUM;
  static constexpr unsigned members = kLeafMembers;
  static void delete_children(record &r) { qv_spheroid_del(r.spheroid); }
  static record *clone_body(const record &r) {
    qv_spheroid *spheroid = qv_spheroid_clone(r.spheroid);
    qv_datum *copy = qv_datum_new(r.base.hdr.name, spheroid);
    if (!copy) qv_spheroid_del(spheroid);
    return copy;
  }
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_spheroid_eq(a.spheroid, b.spheroid);
  }
};

using family = qv::family<datum_kind>;

}  // namespace

QV_DEFINE_KIND_HEADER_OPS(datum, datum_kind)

extern "C" {

qv_datum *qv_datum_new_errext(const char *name, qv_spheroid *spheroid, qv_err *err) {
  err_clear(err);
  name = constructor_name(name, err);
  if (!qv_spheroid_p(spheroid)) {
    report(err, kError, kArgument, kSpheroidArgument, kNewFunction);
    return nullptr;
  }
  auto *d = new_record<qv_datum>(QV_TYPE_DATUM, name, kNewFunction, err);
  if (!d) return nullptr;
  d->spheroid = spheroid;
  return d;
}

qv_datum *qv_datum_new(const char *name, qv_spheroid *spheroid) { return qv_datum_new_errext(name, spheroid, nullptr); }

qv_spheroid *qv_datum_spheroid(const qv_datum *d) { return family::valid(d) ? d->spheroid : nullptr; }

}  // extern "C"
