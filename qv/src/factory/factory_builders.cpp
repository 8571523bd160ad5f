// Building an object from a filled definition record: from its stored text
// when it has one, else kind by kind from its fields, each part made by its
// own code (so parts follow code changes, refuse do-not-use codes and get
// display names). One row per kind.
#include <cstring>

#include "qv/src/engine/runtime/message_codes.h"
#include "qv_datum.h"
#include "qv_factory.h"
#include "qv_gcs_extent.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_geoxyzcs.h"
#include "qv_htmethod.h"
#include "qv_hvcoordsys.h"
#include "qv_metadata.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_primem.h"
#include "qv_projcs.h"
#include "qv_projection.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_vertcs.h"
#include "qv_verttran.h"
#include "qv_vtmethod.h"

namespace {

// The parts and parameters made so far for one build. A constructor adopts
// them only when it succeeds; until adopt() everything is deleted on the
// way out, so an early return cannot leak.
class Parts {
 public:
  Parts(const qv_database_rec &rec, qv_err *err) : rec_(rec), err_(err) {}
  Parts(const Parts &) = delete;
  Parts &operator=(const Parts &) = delete;
  ~Parts() {
    if (adopted_) return;
    for (void *p : parts_)
      if (p) qv_object_del(p);
    for (qv_parameter *p : parms_)
      if (p) qv_object_del(p);
  }

  // A part by code; NULL (the error left by the lookup) fails the build.
  template <class T = void>
  T *part(uint32_t type, int32_t code) {
    void *p = qv_factory_create_by_type(type, code, err_);
    if (p) parts_[count_++] = p;
    return static_cast<T *>(p);
  }

  // The filled parameter slots; false when one cannot be made.
  bool parameters(const qv_db_parm_slot (&slots)[QV_DB_PARM_SLOTS]) {
    for (int i = 0; i < QV_DB_PARM_SLOTS; ++i) {
      if (slots[i].code == 0) continue;
      parms_[i] = qv_parmlist_parameter_from_code_value(slots[i].code, slots[i].value, err_);
      if (!parms_[i]) return false;
    }
    return true;
  }

  // The dataset a grid method reads, carried as a named parameter in the
  // last slot. A name the parameter refuses (one that could reach outside
  // the data home) fails the build rather than leaving a default name.
  bool dataset(const char *name, const char *function) {
    if (!name[0]) return true;
    qv_parameter *&slot = parms_[QV_FACTORY_DATASET_SLOT];
    if (!slot) slot = qv_parmlist_parameter_from_code(QV_FACTORY_DATASET_PARAMETER, err_);
    if (!slot) return false;
    if (qv_parameter_name_set(slot, name)) return true;
    qv_err_arg(err_, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidParameterName, function, 's',
               name);
    return false;
  }

  qv_parameter **slots() { return parms_; }
  const char *name() const { return rec_.name; }
  qv_err *err() const { return err_; }

  // The constructor's result; on success the parts are its own.
  template <class T>
  void *adopt(T *object) {
    if (object) adopted_ = true;
    return object;
  }

 private:
  const qv_database_rec &rec_;
  qv_err *err_;
  void *parts_[4] = {};
  int count_ = 0;
  qv_parameter *parms_[QV_PARM_SLOTS] = {};
  bool adopted_ = false;
};

using Builder = void *(*)(const qv_database_rec &rec, qv_err *err);

void *build_geogcs(const qv_database_rec &rec, qv_err *err) {
  Parts p(rec, err);
  const auto &d = rec.data.geogcs;
  auto *datum = p.part<qv_datum>(QV_TYPE_DATUM, d.datum);
  if (!datum) return nullptr;
  auto *primem = p.part<qv_primem>(QV_TYPE_PRIMEM, d.primem);
  if (!primem) return nullptr;
  auto *unit = p.part<qv_angunit>(QV_TYPE_ANGUNIT, d.angunit);
  if (!unit) return nullptr;
  return p.adopt(qv_geogcs_new_errext(p.name(), datum, primem, unit, err));
}

void *build_projcs(const qv_database_rec &rec, qv_err *err) {
  Parts p(rec, err);
  const auto &d = rec.data.projcs;
  auto *geogcs = p.part<qv_geogcs>(QV_TYPE_GEOGCS, d.geogcs);
  if (!geogcs) return nullptr;
  auto *projection = p.part<qv_projection>(QV_TYPE_PROJECTION, d.projection);
  if (!projection) return nullptr;
  auto *unit = p.part<qv_linunit>(QV_TYPE_LINUNIT, d.linunit);
  if (!unit || !p.parameters(d.parms)) return nullptr;
  return p.adopt(qv_projcs_new_errext(p.name(), geogcs, projection, p.slots(), unit, err));
}

void *build_vertcs(const qv_database_rec &rec, qv_err *err) {
  Parts p(rec, err);
  const auto &d = rec.data.vertcs;
  auto *datum = p.part<qv_hvdatum>(QV_TYPE_HVDATUM, d.datum);
  if (!datum) return nullptr;
  auto *unit = p.part<qv_linunit>(QV_TYPE_LINUNIT, d.linunit);
  if (!unit || !p.parameters(d.parms)) return nullptr;
  return p.adopt(qv_vertcs_new_errext(p.name(), datum, p.slots(), unit, err));
}

void *build_geoxyzcs(const qv_database_rec &rec, qv_err *err) {
  Parts p(rec, err);
  const auto &d = rec.data.geoxyzcs;
  auto *geogcs = p.part<qv_geogcs>(QV_TYPE_GEOGCS, d.geogcs);
  if (!geogcs) return nullptr;
  auto *unit = p.part<qv_linunit>(QV_TYPE_LINUNIT, d.linunit);
  if (!unit) return nullptr;
  return p.adopt(qv_geoxyzcs_new_errext(p.name(), geogcs, unit, err));
}

void *build_hvcoordsys(const qv_database_rec &rec, qv_err *err) {
  const auto &d = rec.data.hvcoordsys;
  // A compound of nothing is no object, and no error either.
  if (d.coordsys == 0 && d.vertcs == 0) return nullptr;
  Parts p(rec, err);
  qv_coordsys *cs = nullptr;
  qv_vertcs *vcs = nullptr;
  if (d.coordsys != 0 && !(cs = p.part<qv_coordsys>(QV_TYPE_COORDSYS, d.coordsys))) return nullptr;
  if (d.vertcs != 0 && !(vcs = p.part<qv_vertcs>(QV_TYPE_VERTCS, d.vertcs))) return nullptr;
  return p.adopt(qv_hvcoordsys_new_extended_errext(p.name(), cs, vcs, err));
}

void *build_datum(const qv_database_rec &rec, qv_err *err) {
  Parts p(rec, err);
  auto *spheroid = p.part<qv_spheroid>(QV_TYPE_SPHEROID, rec.data.datum.spheroid);
  if (!spheroid) return nullptr;
  return p.adopt(qv_datum_new_errext(p.name(), spheroid, err));
}

void *build_vdatum(const qv_database_rec &rec, qv_err *err) {
  return qv_vdatum_new_errext(rec.name, err);
}

void *build_geogtran(const qv_database_rec &rec, qv_err *err) {
  Parts p(rec, err);
  const auto &d = rec.data.geogtran;
  auto *gcs1 = p.part<qv_geogcs>(QV_TYPE_GEOGCS, d.geogcs1);
  if (!gcs1) return nullptr;
  auto *gcs2 = p.part<qv_geogcs>(QV_TYPE_GEOGCS, d.geogcs2);
  if (!gcs2) return nullptr;
  auto *method = p.part<qv_method>(QV_TYPE_METHOD, d.method);
  if (!method || !p.parameters(d.parms) || !p.dataset(d.dataset, "qv_factory_create_obj_geogtran"))
    return nullptr;
  return p.adopt(qv_geogtran_new_errext(p.name(), gcs1, gcs2, method, p.slots(), err));
}

void *build_verttran(const qv_database_rec &rec, qv_err *err) {
  Parts p(rec, err);
  const auto &d = rec.data.verttran;
  qv_coordsys *cs = nullptr;
  if (d.geogcs != 0 && !(cs = p.part<qv_coordsys>(QV_TYPE_GEOGCS, d.geogcs))) return nullptr;
  auto *vcs1 = p.part<qv_vertcs>(QV_TYPE_VERTCS, d.vertcs1);
  if (!vcs1) return nullptr;
  auto *vcs2 = p.part<qv_vertcs>(QV_TYPE_VERTCS, d.vertcs2);
  if (!vcs2) return nullptr;
  auto *method = p.part<qv_vtmethod>(QV_TYPE_VTMETHOD, d.vtmethod);
  if (!method || !p.parameters(d.parms) || !p.dataset(d.dataset, "qv_factory_create_obj_verttran"))
    return nullptr;
  return p.adopt(qv_verttran_new_errext(p.name(), cs, vcs1, vcs2, method, p.slots(), err));
}

// The three unit kinds share their record; linear and area units also
// carry the reference code that ties each to its square (or root).
template <class Unit>
void *build_unit(const qv_database_rec &rec, qv_err *err,
                 Unit *(*make)(const char *, const qv_char16 *, const qv_char16 *,
                               const qv_char16 *, double, qv_err *),
                 void (*set_refcode)(Unit *, int, const qv_char16 *, const qv_char16 *,
                                     const qv_char16 *)) {
  const auto &d = rec.data.unit;
  Unit *unit = make(rec.name, d.display, d.plural, d.abbreviation, d.factor, err);
  if (unit && set_refcode) set_refcode(unit, d.reference, d.display, d.plural, d.abbreviation);
  return unit;
}
void *build_angunit(const qv_database_rec &rec, qv_err *err) {
  return build_unit<qv_angunit>(rec, err, qv_angunit_ext_new_errext, nullptr);
}
void *build_linunit(const qv_database_rec &rec, qv_err *err) {
  return build_unit<qv_linunit>(rec, err, qv_linunit_ext_new_errext, qv_linunit_set_refcode);
}
void *build_areaunit(const qv_database_rec &rec, qv_err *err) {
  return build_unit<qv_areaunit>(rec, err, qv_areaunit_ext_new_errext, qv_areaunit_set_refcode);
}

void *build_primem(const qv_database_rec &rec, qv_err *err) {
  return qv_primem_new_errext(rec.name, rec.data.primem.longitude, err);
}
void *build_spheroid(const qv_database_rec &rec, qv_err *err) {
  return qv_spheroid_new_errext(rec.name, rec.data.spheroid.axis, rec.data.spheroid.flattening,
                                err);
}
void *build_metadata(const qv_database_rec &rec, qv_err *err) {
  const auto &d = rec.data.metadata;
  const qv_gcs_extent extent{d.extent[0], d.extent[1], d.extent[2],
                             d.extent[3], d.extent[4], d.extent[5]};
  return qv_metadata_new_errext(rec.name, &extent, d.accuracy, d.area, err);
}

// The algorithm kinds come from their registries by the record's code.
template <class T, T *(*from_code)(int, qv_err *)>
void *build_registered(const qv_database_rec &rec, qv_err *err) {
  return from_code(rec.data.code, err);
}

struct KindBuilder {
  uint32_t type;
  Builder build;
};
constexpr KindBuilder kBuilders[] = {
    {QV_TYPE_GEOGCS, build_geogcs},
    {QV_TYPE_PROJCS, build_projcs},
    {QV_TYPE_VERTCS, build_vertcs},
    {QV_TYPE_GEOXYZCS, build_geoxyzcs},
    {QV_TYPE_HVCOORDSYS, build_hvcoordsys},
    {QV_TYPE_DATUM, build_datum},
    {QV_TYPE_VDATUM, build_vdatum},
    {QV_TYPE_GEOGTRAN, build_geogtran},
    {QV_TYPE_VERTTRAN, build_verttran},
    {QV_TYPE_ANGUNIT, build_angunit},
    {QV_TYPE_LINUNIT, build_linunit},
    {QV_TYPE_AREAUNIT, build_areaunit},
    {QV_TYPE_PRIMEM, build_primem},
    {QV_TYPE_SPHEROID, build_spheroid},
    {QV_TYPE_METADATA, build_metadata},
    {QV_TYPE_METHOD, build_registered<qv_method, qv_methlist_method_from_code>},
    {QV_TYPE_HTMETHOD, build_registered<qv_htmethod, qv_htmethlist_htmethod_from_code>},
    {QV_TYPE_VTMETHOD, build_registered<qv_vtmethod, qv_vtmethlist_vtmethod_from_code>},
    {QV_TYPE_PROJECTION, build_registered<qv_projection, qv_projlist_projection_from_code>},
    {QV_TYPE_PARAMETER, build_registered<qv_parameter, qv_parmlist_parameter_from_code>},
};

}  // namespace

extern "C" void *qv_factory_create_obj_by_type(uint32_t type, const qv_database_rec *rec,
                                               qv_err *err) {
  if (!rec) return nullptr;
  void *object = nullptr;
  if (rec->definition[0]) {
    object = qv_object_from_string_by_type_errext(type, rec->definition, err);
  } else {
    for (const KindBuilder &k : kBuilders)
      if (k.type == type) {
        object = k.build(*rec, err);
        break;
      }
  }
  if (!object) return nullptr;
  qv_object_code_set(object, rec->data.code, rec->dbid, rec->authority, rec->version);
  qv_object_status_set(object, static_cast<int>(rec->status));
  return object;
}
