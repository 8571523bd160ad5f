// The geographic coordinate system: datum, prime meridian, angular unit
// and optional metadata, each owned.
#include "kind_support.h"
#include "qv_geogcs.h"

struct qv_geogcs {
  qv::object_common base;
  qv_datum *datum;      // owned, required
  qv_primem *primem;    // owned, required
  qv_angunit *angunit;  // owned, required
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_geogcs_new_errext";

// A copy built from cloned children, which it adopts; on failure they are
// deleted.
qv_geogcs *build(const char *name, qv_datum *datum, qv_primem *primem, qv_angunit *unit) {
  qv_geogcs *copy = qv_geogcs_new(name, datum, primem, unit);
  if (copy) return copy;
  qv_datum_del(datum);
  qv_primem_del(primem);
  qv_angunit_del(unit);
  return nullptr;
}

struct geogcs_kind {
  using record = qv_geogcs;
  static constexpr uint32_t type_bit = QV_TYPE_GEOGCS;
  static constexpr unsigned members = kLeafMembers;
  static void delete_children(record &r) {
    qv_datum_del(r.datum);
    qv_primem_del(r.primem);
    qv_angunit_del(r.angunit);
    qv_metadata_del(r.base.metadata);
  }
  static record *clone_body(const record &r) {
    return build(r.base.hdr.name, qv_datum_clone(r.datum), qv_primem_clone(r.primem), qv_angunit_clone(r.angunit));
  }
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_datum_eq(a.datum, b.datum) &&
           qv_primem_eq(a.primem, b.primem) && qv_angunit_eq(a.angunit, b.angunit);
  }
};

using family = qv::family<geogcs_kind>;

}  // namespace

QV_DEFINE_KIND_HEADER_OPS(geogcs, geogcs_kind)

extern "C" {

qv_geogcs *qv_geogcs_new_errext(const char *name, qv_datum *datum, qv_primem *primem, qv_angunit *unit,
                                qv_err *err) {
  err_clear(err);
  name = constructor_name(name, err);
  int missing = !qv_datum_p(datum)    ? kDatumArgument
                : !qv_primem_p(primem) ? kPrimemArgument
                : !qv_angunit_p(unit)  ? kAngunitArgument
                                       : 0;
  if (missing) {
    report(err, kError, kArgument, missing, kNewFunction);
    return nullptr;
  }
  auto *g = new_record<qv_geogcs>(QV_TYPE_GEOGCS, name, kNewFunction, err);
  if (!g) return nullptr;
  g->datum = datum;
  g->primem = primem;
  g->angunit = unit;
  return g;
}

qv_geogcs *qv_geogcs_new(const char *name, qv_datum *datum, qv_primem *primem, qv_angunit *unit) {
  return qv_geogcs_new_errext(name, datum, primem, unit, nullptr);
}

qv_datum *qv_geogcs_datum(const qv_geogcs *g) { return family::valid(g) ? g->datum : nullptr; }
qv_primem *qv_geogcs_primem(const qv_geogcs *g) { return family::valid(g) ? g->primem : nullptr; }
qv_angunit *qv_geogcs_unit(const qv_geogcs *g) { return family::valid(g) ? g->angunit : nullptr; }

qv_metadata *qv_geogcs_metadata(const qv_geogcs *g) { return family::valid(g) ? g->base.metadata : nullptr; }

qv_geogcs *qv_geogcs_metadata_set(qv_geogcs *g, qv_metadata *metadata) {
  if (family::valid(g)) {
    qv_metadata_del(g->base.metadata);
    g->base.metadata = metadata;
  }
  return g;
}

qv_geogcs *qv_geogcs_clone_alterunits(const qv_geogcs *g, const qv_angunit *unit) {
  if (!family::valid(g)) return nullptr;
  if (!qv_angunit_p(unit)) return qv_geogcs_clone(g);
  qv_geogcs *copy =
      build(g->base.hdr.name, qv_datum_clone(g->datum), qv_primem_clone(g->primem), qv_angunit_clone(unit));
  if (!copy) return nullptr;
  qv_geogcs_metadata_set(copy, qv_metadata_clone(g->base.metadata));
  std::memcpy(copy->base.hdr.orig_name, g->base.hdr.orig_name, sizeof copy->base.hdr.orig_name);
  // TODO(display name): clone the source's display name once the kind exists.
  return copy;
}

}  // extern "C"
