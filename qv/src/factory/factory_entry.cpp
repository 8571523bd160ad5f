// The factory's public surface: one entry point per kind, the generic ones
// that check the code ranges before any database is touched, the codes of
// objects, and the unit conversions through reference codes.
#include <bit>
#include <cstring>

#include "qv/src/factory/factory_internal.h"
#include "qv_coderange.h"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_geoxyzcs.h"
#include "qv_hvcoordsys.h"
#include "qv_projcs.h"
#include "qv_units.h"
#include "qv_vertcs.h"
#include "qv_verttran.h"

namespace {

// Turns codes into objects and objects back into codes. Requests by code, typed or not, meet in
// one function that checks the code ranges and then hands over to qv_factory_create_by_type. The
// other direction looks an object up by name, builds the stored definition and compares the two,
// then writes the answer into the object itself, so a later question is answered from there.
// Validation and the unit conversions rest on that step, and may therefore modify the objects they
// are given.
constexpr const char *kByTypeFunction = "qv_factory_by_type_errext";

// Errors carry the name of the by-type function even when the call came through a per-kind entry
// point, since the range checks happen only there.
void range_error(qv_err *err, int code, int32_t requested) {
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_FACTORY, code, kByTypeFunction, 'd', requested);
}

// A linear or area unit that takes over a stored definition's code takes
// its reference code and texts too.
template <class Unit>
void adopt_refcode(void *to, const void *from,
                   int (*get)(const Unit *, qv_char16 *, qv_char16 *, qv_char16 *),
                   void (*set)(Unit *, int, const qv_char16 *, const qv_char16 *,
                               const qv_char16 *)) {
  // The getter is told no sizes, so its texts must fit 80, 80 and 16 characters, terminators
  // included. Zeroed buffers read as empty texts if it leaves one unwritten.
  qv_char16 display[80] = {}, plural[80] = {}, abbr[16] = {};
  const int ref = get(static_cast<const Unit *>(from), display, plural, abbr);
  set(static_cast<Unit *>(to), ref, display, plural, abbr);
}

// The object's name looked up (synonyms included, any authority) and the
// stored definition built and compared; on a match the object takes over
// the stored code. No do-not-use test: the question is only which code.
int32_t code_name(void *object, uint32_t type) {
  char name[QV_NAME_SIZE];
  qv_object_name(object, name);
  qv_database_rec rec;
  const uint32_t found = qv_factory_find_by_name(type, name, "*", &rec);
  if (found == 0) return 0;
  // No error record is passed: a stored definition that cannot be built just means that no code is
  // found.
  void *built = qv_factory_create_obj_by_type(found, &rec, nullptr);
  if (!built) return 0;
  int32_t code = 0;
  // The name only proposes a candidate; the content decides. An object that shares a stored name
  // but differs in its values gets no code from it.
  if (qv_object_eq(built, object) == 1) {
    code = qv_object_code(built);
    qv_object_code_set(object, code, qv_object_dbid(built), rec.authority, rec.version);
    if (type == QV_TYPE_LINUNIT)
      adopt_refcode<qv_linunit>(object, built, qv_linunit_get_refcode, qv_linunit_set_refcode);
    else if (type == QV_TYPE_AREAUNIT)
      adopt_refcode<qv_areaunit>(object, built, qv_areaunit_get_refcode, qv_areaunit_set_refcode);
  }
  // The built object is deleted whether or not it matched; by now its code, database id and unit
  // texts have been copied out.
  qv_object_del(built);
  return code > 0 ? code : 0;
}

// No authority answers the question by content alone.
int32_t code_auth(void *, uint32_t) { return 0; }

// The parts of each kind whose codes the validation counts.
struct PartsOf {
  uint32_t type;
  void *(*part[3])(const void *);
};
// Wraps a typed getter as a plain void pointer function so that getters of all kinds fit one
// table. The cast is unchecked, so K must be the kind named in the same row.
template <class K, class P, P *(*get)(const K *)>
void *part_of(const void *object) {
  return get(static_cast<const K *>(object));
}
// Kinds without a row count only for themselves. Methods, projections and parameters are not
// listed, so a missing code there goes uncounted.
const PartsOf kParts[] = {
    {QV_TYPE_GEOGCS,
     {part_of<qv_geogcs, qv_datum, qv_geogcs_datum>,
      part_of<qv_geogcs, qv_primem, qv_geogcs_primem>,
      part_of<qv_geogcs, qv_angunit, qv_geogcs_unit>}},
    {QV_TYPE_PROJCS,
     {part_of<qv_projcs, qv_geogcs, qv_projcs_geogcs>,
      part_of<qv_projcs, qv_linunit, qv_projcs_unit>, nullptr}},
    {QV_TYPE_GEOXYZCS,
     {part_of<qv_geoxyzcs, qv_geogcs, qv_geoxyzcs_geogcs>,
      part_of<qv_geoxyzcs, qv_linunit, qv_geoxyzcs_unit>, nullptr}},
    {QV_TYPE_VERTCS,
     {part_of<qv_vertcs, qv_hvdatum, qv_vertcs_hvdatum>,
      part_of<qv_vertcs, qv_linunit, qv_vertcs_unit>, nullptr}},
    {QV_TYPE_HVCOORDSYS,
     {part_of<qv_hvcoordsys, qv_coordsys, qv_hvcoordsys_coordsys>,
      part_of<qv_hvcoordsys, qv_vertcs, qv_hvcoordsys_vertcs>, nullptr}},
    {QV_TYPE_DATUM, {part_of<qv_datum, qv_spheroid, qv_datum_spheroid>, nullptr, nullptr}},
    {QV_TYPE_GEOGTRAN,
     {part_of<qv_geogtran, qv_geogcs, qv_geogtran_geogcs1>,
      part_of<qv_geogtran, qv_geogcs, qv_geogtran_geogcs2>, nullptr}},
    {QV_TYPE_VERTTRAN,
     {part_of<qv_verttran, qv_coordsys, qv_verttran_coordsys>,
      part_of<qv_verttran, qv_vertcs, qv_verttran_vertcs1>,
      part_of<qv_verttran, qv_vertcs, qv_verttran_vertcs2>}},
};

}  // namespace

extern "C" {

void *qv_factory_by_type_errext(uint32_t type, int32_t code, qv_err *err) {
  // Cleared before the range checks, so an error left from an earlier call cannot be taken for
  // this one's.
  qv_err_clear(err);
  if (type != 0) {
    if (!qv_factory_coderanges_check_type(type, code)) {
      range_error(err, QV_ERR_FACTORY_NOT_IN_RANGE, code);
      return nullptr;
    }
    return qv_factory_create_by_type(type, code, err);
  }
  // With no kind given, the ranges choose it: the mask has one bit for each kind whose ranges hold
  // the code.
  const uint32_t kinds = qv_factory_coderanges_mask(QV_FACTORY_MASK, code);
  if (kinds == 0) {
    range_error(err, QV_ERR_FACTORY_NO_RANGE, code);
    return nullptr;
  }
  // A mask of binary 0100 has one bit and serves directly as the type below; 0101 fits two kinds
  // and is refused rather than guessed.
  if (std::popcount(kinds) > 1) {
    range_error(err, QV_ERR_FACTORY_MULTIPLE_RANGES, code);
    return nullptr;
  }
  return qv_factory_create_by_type(kinds, code, err);
}

void *qv_factory_by_type(uint32_t type, int32_t code) {
  return qv_factory_by_type_errext(type, code, nullptr);
}
void *qv_factory(int32_t code) { return qv_factory_by_type_errext(0, code, nullptr); }
void *qv_factory_errext(int32_t code, qv_err *err) {
  return qv_factory_by_type_errext(0, code, err);
}

// Defines a pair of functions per kind, with and without an error record. The cast from void is
// unchecked, so the selector must yield objects of ctype.
#define QV_DEFINE_FACTORY_KIND(kind, ctype, selector)                                \
  ctype *qv_factory_##kind##_errext(int32_t code, qv_err *err) {                     \
    return static_cast<ctype *>(qv_factory_by_type_errext(selector, code, err));     \
  }                                                                                  \
  ctype *qv_factory_##kind(int32_t code) {                                           \
    return static_cast<ctype *>(qv_factory_by_type_errext(selector, code, nullptr)); \
  }

QV_DEFINE_FACTORY_KIND(geogcs, qv_geogcs, QV_TYPE_GEOGCS)
QV_DEFINE_FACTORY_KIND(projcs, qv_projcs, QV_TYPE_PROJCS)
QV_DEFINE_FACTORY_KIND(geoxyzcs, qv_geoxyzcs, QV_TYPE_GEOXYZCS)
QV_DEFINE_FACTORY_KIND(vertcs, qv_vertcs, QV_TYPE_VERTCS)
QV_DEFINE_FACTORY_KIND(hvcoordsys, qv_hvcoordsys, QV_TYPE_HVCOORDSYS)
QV_DEFINE_FACTORY_KIND(datum, qv_datum, QV_TYPE_DATUM)
QV_DEFINE_FACTORY_KIND(vdatum, qv_vdatum, QV_TYPE_VDATUM)
QV_DEFINE_FACTORY_KIND(geogtran, qv_geogtran, QV_TYPE_GEOGTRAN)
QV_DEFINE_FACTORY_KIND(linunit, qv_unit_record, QV_TYPE_LINUNIT)
QV_DEFINE_FACTORY_KIND(angunit, qv_unit_record, QV_TYPE_ANGUNIT)
QV_DEFINE_FACTORY_KIND(unit, qv_unit_record, QV_TYPE_UNIT)
QV_DEFINE_FACTORY_KIND(primem, qv_primem, QV_TYPE_PRIMEM)
QV_DEFINE_FACTORY_KIND(spheroid, qv_spheroid, QV_TYPE_SPHEROID)
QV_DEFINE_FACTORY_KIND(method, qv_method, QV_TYPE_METHOD)
QV_DEFINE_FACTORY_KIND(htmethod, qv_htmethod, QV_TYPE_HTMETHOD)
QV_DEFINE_FACTORY_KIND(projection, qv_projection, QV_TYPE_PROJECTION)
QV_DEFINE_FACTORY_KIND(parameter, qv_parameter, QV_TYPE_PARAMETER)
QV_DEFINE_FACTORY_KIND(verttran, qv_verttran, QV_TYPE_VERTTRAN)
QV_DEFINE_FACTORY_KIND(vtmethod, qv_vtmethod, QV_TYPE_VTMETHOD)
QV_DEFINE_FACTORY_KIND(areaunit, qv_unit_record, QV_TYPE_AREAUNIT)
QV_DEFINE_FACTORY_KIND(coordsys, qv_coordsys, QV_TYPE_COORDSYS)
QV_DEFINE_FACTORY_KIND(hvdatum, qv_hvdatum, QV_TYPE_HVDATUM)
#undef QV_DEFINE_FACTORY_KIND

int32_t qv_factory_code(void *object) {
  if (!qv_object_p(object)) return 0;
  const int32_t code = qv_object_code(object);
  // A negative code means not yet looked up. Zero is a settled answer, so an object without a
  // stored definition is searched for only once.
  if (code >= 0) return code;
  const uint32_t type = qv_object_type(object);
  if (!(type & QV_FACTORY_MASK)) return 0;
  if (const int32_t found = code_name(object, type)) return found;
  code_auth(object, type);
  // Settled: no stored definition has this content.
  qv_object_code_set(object, 0, 0, "", "");
  return 0;
}

// Counts the objects without a code in the whole tree, the object itself included. If a projected
// system and its datum lack codes but all other parts have one, the result is 1 + 1 = 2. A part
// reached twice, such as one geographic system on both sides of a transformation, counts twice.
int32_t qv_factory_code_validate(void *object) {
  if (!qv_object_p(object)) return 0;
  int32_t missing = qv_factory_code(object) == 0 ? 1 : 0;
  const uint32_t type = qv_object_type(object);
  for (const PartsOf &row : kParts) {
    if (row.type != type) continue;
    for (auto *get : row.part)
      if (get) missing += qv_factory_code_validate(get(object));
  }
  return missing;
}

qv_unit_record *qv_factory_linunit_to_areaunit(const qv_unit_record *linunit) {
  // The const is cast away because qv_factory_code may write a code and reference texts into the
  // caller's unit.
  auto *unit = const_cast<qv_unit_record *>(linunit);
  // The code must be settled before the reference code is read, as the lookup may be what fills
  // the reference code in.
  if (!qv_linunit_p(unit) || qv_factory_code(unit) <= 0) return nullptr;
  return qv_factory_areaunit(qv_linunit_refcode(unit));
}

qv_unit_record *qv_factory_areaunit_to_linunit(const qv_unit_record *areaunit) {
  auto *unit = const_cast<qv_unit_record *>(areaunit);
  if (!qv_areaunit_p(unit) || qv_factory_code(unit) <= 0) return nullptr;
  // The reference code passes the same range check as any requested code, and failure gives null
  // without an error record.
  return qv_factory_linunit(qv_areaunit_refcode(unit));
}

}  // extern "C"
