// Converters of the kinds held in attributes: spheroid, prime meridian,
// parameter, the four units, the registry kinds (projection and methods),
// the array, and the authority, display name and metadata that other
// objects carry.
#include <cstdlib>
#include <numbers>

#include "qv_array.h"
#include "qv_authority.h"
#include "qv_gcs_extent.h"
#include "qv_htmethod.h"
#include "qv_metadata.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_primem.h"
#include "qv_projection.h"
#include "qv_spheroid.h"
#include "qv_string.h"
#include "qv_units.h"
#include "qv_util.h"
#include "qv_vtmethod.h"
#include "xml_parts.h"

using namespace qv::xml;
namespace msg = qv::msg;

namespace {

// Below this the flattening is a sphere's and is written as it is.
constexpr double kNegligibleFlattening = 0x1p-48;

constexpr const char *kAuthorityFunction = "qv_xml_xd_to_authority";

// Display name and authority of the leaves: a second one ends the walk.
constexpr child_rule kLeafRules[] = {kDispnameRule, kAuthorityRule};
// An array takes a display name but no authority, the counterpart of the tail that
// qv_xml_xd_from_array sets up.
constexpr child_rule kArrayRules[] = {kDispnameRule};
constexpr child_rule kMetadataRules[] = {kAuthorityRule};
// Metadata reaches its authority through its own getter and setter, wrapped here because the tail
// works on untyped pointers. Writing and reading are both given this one tail, so the two
// directions must go on agreeing about where the authority is kept.
constexpr tail_access kMetadataTail{
    nullptr, nullptr, [](void *o) { return qv_metadata_authority(static_cast<qv_metadata *>(o)); },
    [](void *o, qv_authority *a) { qv_metadata_authority_set(static_cast<qv_metadata *>(o), a); }, false};

// The cast checks nothing at run time, so number_element and unit_element run their kind test
// before they use it.
template <class T>
T *as(void *object) {
  return static_cast<T *>(object);
}

// The function undoes itself, so the writer and the reader of a spheroid share it: a flattening of
// 0.0025 becomes 400, and 400 becomes 0.0025 again. Zero stays zero, which avoids a division by
// zero, and a value within the threshold, such as 1e-16, passes unchanged in both directions.
double inverse_flattening(double v) { return v != 0 && std::abs(v) > kNegligibleFlattening ? 1 / v : v; }

// ---- Kinds held in a name and one number --------------------------------

template <class T>
struct number_kind {
  const char *element;
  const char *attr;
  int missing;  // code when the number is absent
  // Has to accept the object before value may be called on it.
  int (*is)(const void *);
  double (*value)(const T *);
  // Receives the name, the number and the error record. A kind with stricter rules puts its own
  // function here, as kParameter does.
  T *(*construct)(const char *, double, qv_err *);
};

constexpr number_kind<qv_primem> kPrimem{"PRIMEM",    "longitude",         msg::kMissingLongitude,
                                         qv_primem_p, qv_primem_longitude, qv_primem_new_errext};
// A parameter the registry does not know has no slot in any owner: it is
// refused as an unknown name, as the registry's look-up by name refuses it.
qv_parameter *new_known_parameter(const char *name, double value, qv_err *err) {
  // The parameter is built first because its registry index can only be asked of an object; a
  // negative index marks a name that the registry lacks.
  qv_parameter *p = qv_parameter_new_errext(name, value, err);
  if (p && qv_parameter_index(p) < 0) {
    // The refused object still belongs to this function, so it is deleted before the error return.
    // The message uses the caller's name, not text held by the deleted object.
    qv_parameter_del(p);
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, msg::kInvalidParameterName, "qv_xml_xd_to_parameter", 's', name);
    return nullptr;
  }
  return p;
}

constexpr number_kind<qv_parameter> kParameter{"PARAMETER",    "value",             msg::kMissingParameterValue,
                                               qv_parameter_p, qv_parameter_value, new_known_parameter};

// Writes any kind whose content is a name and one number. An object of another kind gives null
// before it is cast or an element is started.
template <class T>
qv_xd *number_element(const number_kind<T> &k, void *object, const char *authority, int flags) {
  if (!k.is(object)) return nullptr;
  element_out out(object, k.element, authority, flags, name_rule::synonym);
  out.attr_number(k.attr, k.value(as<T>(object)));
  return out.finish();
}

// The kind is a template argument, so each instantiation is a plain function with the builder's
// signature and needs no captured state. This is why the kind records are constants at namespace
// scope: a reference template argument needs an object with static storage.
template <const auto &K>
void *build_number(qv_xd *e, const char *name, gathered &, int, qv_err *err) {
  double value;
  // The value has no initial setting and may be read only after this call succeeds. The kind's own
  // code is passed along for the case of an absent number.
  if (!required_number(e, K.attr, K.missing, value, err)) return nullptr;
  return K.construct(name, value, err);
}

// ---- Units: one record, four kinds ---------------------------------------

using unit_text_fn = char *(*)(const qv_unit *, char *);
using unit_new_fn = qv_unit *(*)(const char *, const char *, const char *, const char *, double, qv_err *);

// What differs between the four unit kinds. They share the qv_unit object type, so one writer and
// one builder serve them all, and a new kind needs only another record and its entry points.
struct unit_kind {
  const char *element;
  int (*is)(const void *);
  unit_text_fn display, plural, abbr;
  double (*factor)(const qv_unit *);
  unit_new_fn construct;
  // The angular, linear and area kinds use the plain synonym rule, while the generic kind has a
  // rule of its own.
  name_rule rule;
};

constexpr unit_kind kAngunit{"ANGUNIT",          qv_angunit_p,       qv_angunit_display, qv_angunit_plural,
                             qv_angunit_abbr,    qv_angunit_factor,  qv_angunit_ext_utf8_new_errext,
                             name_rule::synonym};
constexpr unit_kind kLinunit{"LINUNIT",          qv_linunit_p,       qv_linunit_display, qv_linunit_plural,
                             qv_linunit_abbr,    qv_linunit_factor,  qv_linunit_ext_utf8_new_errext,
                             name_rule::synonym};
constexpr unit_kind kAreaunit{"AREAUNIT",         qv_areaunit_p,      qv_areaunit_display, qv_areaunit_plural,
                              qv_areaunit_abbr,   qv_areaunit_factor, qv_areaunit_ext_utf8_new_errext,
                              name_rule::synonym};
constexpr unit_kind kUnit{"UNIT",         qv_unit_p,      qv_unit_display, qv_unit_plural,
                          qv_unit_abbr,   qv_unit_factor, qv_unit_ext_utf8_new_errext,
                          name_rule::unit_synonym};

qv_xd *unit_element(const unit_kind &k, void *object, const char *authority, int flags) {
  if (!k.is(object)) return nullptr;
  auto *u = as<qv_unit>(object);
  element_out out(object, k.element, authority, flags, k.rule);
  // The three texts are written only on request. The reader treats each of them as optional, so an
  // element without them can still be read.
  if (flags & kUnitTexts) {
    // One buffer serves the three texts in turn, and each call overwrites the text before it. This
    // relies on attr_optional having taken its text by the time it returns.
    char text[QV_UNIT_TEXT_SIZE * 3];
    out.attr_optional("display", k.display(u, text));
    out.attr_optional("plural", k.plural(u, text));
    out.attr_optional("abbr", k.abbr(u, text));
  }
  // Written whatever the flags say, because build_unit refuses an element that has no factor.
  out.attr_number("factor", k.factor(u));
  return out.finish();
}

// Builds a unit from its name and attributes alone, so the gathered children are ignored. The
// factor is required; display, plural and abbr become empty text when absent.
template <const unit_kind &K>
void *build_unit(qv_xd *e, const char *name, gathered &, int, qv_err *err) {
  double factor;
  if (!required_number(e, "factor", msg::kMissingUnitFactor, factor, err)) return nullptr;
  return K.construct(name, qv_xd_get_attr(e, "display", ""), qv_xd_get_attr(e, "plural", ""),
                     qv_xd_get_attr(e, "abbr", ""), factor, err);
}

template <const unit_kind &K>
void *read_unit(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kLeafRules, build_unit<K>, {}, true);
}

// ---- Registry kinds: found by name, never built from attributes ----------

template <void *(*Lookup)(const char *, qv_err *)>
void *read_registered(qv_xd *element, int flags, qv_err *err) {
  // Only the name reaches the registry look-up: the element and its gathered children are ignored
  // by the builder. Lookup is a template argument, which leaves the lambda with nothing to
  // capture.
  return read_element(
      element, flags, err, kLeafRules,
      [](qv_xd *, const char *name, gathered &, int, qv_err *e) -> void * { return Lookup(name, e); });
}

// Adapts a typed registry function to the untyped signature that read_registered expects. The
// wrapper is needed because a function returning T * does not convert to a pointer to a function
// returning void *, although the object pointer itself does.
template <class T, T *(*F)(const char *, qv_err *)>
void *lookup(const char *name, qv_err *err) {
  return F(name, err);
}

// Writes no attributes of its own, since the registry kinds are found again by name when they are
// read.
qv_xd *named_element(int (*is)(const void *), const char *element, void *object, const char *authority, int flags) {
  if (!is(object)) return nullptr;
  return element_out(object, element, authority, flags, name_rule::synonym).finish();
}

}  // namespace

extern "C" {

// ---- Spheroid, prime meridian, parameter ---------------------------------

qv_xd *qv_xml_xd_from_spheroid(void *object, const char *authority, int flags) {
  if (!qv_spheroid_p(object)) return nullptr;
  auto *s = as<qv_spheroid>(object);
  element_out out(object, "SPHEROID", authority, flags, name_rule::synonym);
  out.attr_number("axis", qv_spheroid_axis(s));
  // Despite its name the attribute holds the inverse: a flattening of 0.0025 is written as 400,
  // and a sphere's 0 as 0.
  out.attr_number("flattening", inverse_flattening(qv_spheroid_flattening(s)));
  return out.finish();
}

void *qv_xml_xd_to_spheroid(qv_xd *element, int flags, qv_err *err) {
  return read_element(
      element, flags, err, kLeafRules,
      [](qv_xd *e, const char *name, gathered &, int, qv_err *er) -> void * {
        double axis = 0, flattening = 0;
        bool ok = required_number(e, "axis", msg::kMissingAxis, axis, er);
        // The call stands before "&& ok" so that it runs even when the axis was missing; an
        // element lacking both numbers then has both checked. With the operands swapped, the
        // second check would be skipped.
        ok = required_number(e, "flattening", msg::kMissingFlattening, flattening, er) && ok;
        // Turns the stored inverse back into a flattening, so 400 reaches the constructor as
        // 0.0025.
        return ok ? qv_spheroid_new_errext(name, axis, inverse_flattening(flattening), er) : nullptr;
      },
      {}, true);
}

qv_xd *qv_xml_xd_from_primem(void *object, const char *authority, int flags) {
  return number_element(kPrimem, object, authority, flags);
}
void *qv_xml_xd_to_primem(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kLeafRules, build_number<kPrimem>, {}, true);
}

qv_xd *qv_xml_xd_from_parameter(void *object, const char *authority, int flags) {
  return number_element(kParameter, object, authority, flags);
}
// A well-formed element can still be refused here: new_known_parameter turns away a name that has
// no registry index.
void *qv_xml_xd_to_parameter(qv_xd *element, int flags, qv_err *err) {
  return read_element(element, flags, err, kLeafRules, build_number<kParameter>, {}, true);
}

// ---- Units -----------------------------------------------------------------

qv_xd *qv_xml_xd_from_angunit(void *object, const char *authority, int flags) {
  return unit_element(kAngunit, object, authority, flags);
}
qv_xd *qv_xml_xd_from_linunit(void *object, const char *authority, int flags) {
  return unit_element(kLinunit, object, authority, flags);
}
qv_xd *qv_xml_xd_from_areaunit(void *object, const char *authority, int flags) {
  return unit_element(kAreaunit, object, authority, flags);
}
// A generic unit whose kind is decided is written as that kind.
qv_xd *qv_xml_xd_from_unit(void *object, const char *authority, int flags) {
  uint32_t type = qv_unit_type(as<qv_unit>(object));
  if (type == QV_TYPE_ANGUNIT) return unit_element(kAngunit, object, authority, flags);
  if (type == QV_TYPE_LINUNIT) return unit_element(kLinunit, object, authority, flags);
  // Types other than angular and linear come here, and the test in kUnit decides whether the
  // object is written.
  return unit_element(kUnit, object, authority, flags);
}

void *qv_xml_xd_to_angunit(qv_xd *element, int flags, qv_err *err) { return read_unit<kAngunit>(element, flags, err); }
void *qv_xml_xd_to_linunit(qv_xd *element, int flags, qv_err *err) { return read_unit<kLinunit>(element, flags, err); }
void *qv_xml_xd_to_areaunit(qv_xd *element, int flags, qv_err *err) {
  return read_unit<kAreaunit>(element, flags, err);
}
void *qv_xml_xd_to_unit(qv_xd *element, int flags, qv_err *err) {
  // The element's own tag picks the kind, so an ANGUNIT or LINUNIT element read through this
  // general entry point gives the specific unit. A null element gets type 0 and takes the generic
  // path, which avoids reading its name.
  uint32_t type = element ? qv_name_to_type(element->name) : 0;
  if (type == QV_TYPE_ANGUNIT) return read_unit<kAngunit>(element, flags, err);
  if (type == QV_TYPE_LINUNIT) return read_unit<kLinunit>(element, flags, err);
  return read_unit<kUnit>(element, flags, err);
}

// ---- Registry kinds ----------------------------------------------------------

qv_xd *qv_xml_xd_from_projection(void *object, const char *authority, int flags) {
  return named_element(qv_projection_p, "PROJECTION", object, authority, flags);
}
qv_xd *qv_xml_xd_from_method(void *object, const char *authority, int flags) {
  return named_element(qv_method_p, "METHOD", object, authority, flags);
}
qv_xd *qv_xml_xd_from_htmethod(void *object, const char *authority, int flags) {
  return named_element(qv_htmethod_p, "HTMETHOD", object, authority, flags);
}
qv_xd *qv_xml_xd_from_vtmethod(void *object, const char *authority, int flags) {
  return named_element(qv_vtmethod_p, "VTMETHOD", object, authority, flags);
}

void *qv_xml_xd_to_projection(qv_xd *element, int flags, qv_err *err) {
  // The look-up is fixed at compile time by the template arguments; the other three registry
  // readers differ from this one only in the type and the function they name.
  return read_registered<lookup<qv_projection, qv_projlist_projection_from_name>>(element, flags, err);
}
void *qv_xml_xd_to_method(qv_xd *element, int flags, qv_err *err) {
  return read_registered<lookup<qv_method, qv_methlist_method_from_name>>(element, flags, err);
}
void *qv_xml_xd_to_htmethod(qv_xd *element, int flags, qv_err *err) {
  return read_registered<lookup<qv_htmethod, qv_htmethlist_htmethod_from_name>>(element, flags, err);
}
void *qv_xml_xd_to_vtmethod(qv_xd *element, int flags, qv_err *err) {
  return read_registered<lookup<qv_vtmethod, qv_vtmethlist_vtmethod_from_name>>(element, flags, err);
}

// ---- Array ---------------------------------------------------------------------

qv_xd *qv_xml_xd_from_array(void *object, const char *authority, int flags) {
  if (!qv_array_p(object)) return nullptr;
  auto *a = as<qv_array>(object);
  tail_access tail;
  tail.dispname = true;
  element_out out(object, "ARRAY", authority, flags, name_rule::library, tail);
  int count = qv_array_num_values(a);
  // The reader compares this number with the VALUE children it finds, so the two must stay in
  // step.
  out.attr_int("num_values", count);
  const double *values = qv_array_values_pointer(a);
  for (int i = 0; i < count && values; ++i) {
    char text[32];
    out.child(qv_xd_new_item_e("VALUE", qv_dtoa(values[i], text, 16), kElementFlags));
  }
  return out.finish();
}

void *qv_xml_xd_to_array(qv_xd *element, int flags, qv_err *err) {
  return read_element(
      element, flags, err, kArrayRules, [](qv_xd *e, const char *name, gathered &, int, qv_err *er) -> void * {
        const char *function = name_of(e);
        // Earlier writers named the count num; both spellings are read.
        const char *num = qv_xd_get_attr(e, "num_values", qv_xd_get_attr(e, "num", nullptr));
        // An absent count is reported twice: as missing, and as the general mismatch that a wrong
        // count also gets.
        if (!num) {
          report(er, msg::kMissingArrayCount, function);
          report(er, msg::kArrayCountMismatch, function);
          return nullptr;
        }
        // Text that is not a number becomes 0 here, which the range check below refuses.
        int count = std::atoi(num);
        // An array holds 1 to 16 values, and this size, the store guard and the range check must
        // change together.
        double values[16] = {};
        int found = 0;
        for (qv_xd *c = e->child; c; c = c->next) {
          // Other children, such as a display name, are passed over and do not count as values.
          if (qv_strcmp_ci(c->name, "VALUE") != 0) continue;
          if (found < 16) values[found] = qv_atod(c->value);
          // Counts values past the sixteenth as well, although they are not stored, so that a
          // surplus is noticed. With num_values 2 and three VALUE children, found is 3 and the
          // array is refused rather than cut short.
          ++found;
        }
        if (count < 1 || count > 16 || found != count) {
          report(er, msg::kArrayCountMismatch, function);
          return nullptr;
        }
        return qv_array_new_errext(name, count, values, er);
      });
}

// ---- Authority and display name: items with attributes only -------------------

qv_xd *qv_xml_xd_from_authority(void *object, const char *, int) {
  if (!qv_authority_p(object)) return nullptr;
  auto *a = as<qv_authority>(object);
  // Sixteen bytes hold any 32-bit code: the longest, -2147483648, takes 11 characters and the
  // terminator.
  char name[QV_NAME_SIZE], version[QV_VERSION_SIZE], code[16];
  qv_snprintf(code, sizeof code, "%d", qv_authority_authcode(a));
  qv_xd *item = qv_xd_new_item_e("AUTHORITY", "", kElementFlags);
  qv_authority_version(a, version);
  // The chain stops at the first attribute that cannot be added. An empty version is left out and
  // does not count as a failure; the reader takes an absent authver as empty text.
  bool ok = item && qv_xd_add_attr(item, "authname", qv_authority_name(a, name)) == 0 &&
            qv_xd_add_attr(item, "authcode", code) == 0 && (!version[0] || qv_xd_add_attr(item, "authver", version) == 0);
  // A partly filled item is never handed out: after a failure it is freed, and the result of that
  // call is the answer.
  return ok ? item : qv_xd_free_list(item);
}

void *qv_xml_xd_to_authority(qv_xd *element, int, qv_err *err) {
  // The caller may pass no error record. The reports then go into this local one and vanish with
  // it, so the code below can use err without testing it.
  qv_err scratch;
  if (!err) err = &scratch;
  qv_err_clear(err);
  if (!element) return nullptr;
  const char *name = qv_xd_get_attr(element, "authname", nullptr);
  const char *code = qv_xd_get_attr(element, "authcode", nullptr);
  // Both attributes are checked before returning, so an element lacking the two gets both reports.
  if (!name) report(err, msg::kMissingAuthorityName, kAuthorityFunction);
  if (!code) report(err, msg::kMissingAuthorityCode, kAuthorityFunction);
  if (!name || !code) return nullptr;
  // A code that is not a number is read as 0 and passed on; only an absent one is refused above.
  // The version is optional.
  return qv_authority_new_errext(name, std::atoi(code), qv_xd_get_attr(element, "authver", ""), err);
}

qv_xd *qv_xml_xd_from_dispname(void *object, const char *, int) {
  if (!qv_dispname_p(object)) return nullptr;
  qv_char16 uname[QV_NAME_SIZE];
  // A 16-bit unit needs at most three bytes in UTF-8, since a surrogate pair takes four bytes for
  // its two units. The extra byte is for the terminator.
  char utf8[QV_NAME_SIZE * 3 + 1];
  qv_str_uni_to_utf8(utf8, qv_dispname_uname(as<qv_dispname>(object), uname), static_cast<int>(sizeof utf8));
  qv_xd *item = qv_xd_new_item_e("DISPNAME", "", kElementFlags);
  // An item without its name is freed rather than returned, and the result of the free call
  // replaces the pointer, so the stale one cannot escape.
  if (item && qv_xd_add_attr(item, "uname", utf8) != 0) item = qv_xd_free_list(item);
  return item;
}

void *qv_xml_xd_to_dispname(qv_xd *element, int, qv_err *err) {
  qv_err_clear(err);
  if (!element) return nullptr;
  // An absent uname is passed on as empty text, leaving the constructor to accept or refuse it.
  return qv_dispname_new_errext(qv_xd_get_attr(element, "uname", ""), err);
}

// ---- Metadata -------------------------------------------------------------------

qv_xd *qv_xml_xd_from_metadata(void *object, const char *authority, int flags) {
  if (!qv_metadata_p(object)) return nullptr;
  auto *m = as<qv_metadata>(object);
  element_out out(object, "METADATA", authority, flags, name_rule::library, kMetadataTail);
  const qv_gcs_extent *x = qv_metadata_gcs_extent_ptr(m);
  const qv_gcs_extent empty{};
  // The reader requires the four bounds, so metadata without an extent is written with zeros
  // instead of lacking the attributes. Read back, it has an extent of zeros, not an absent one.
  if (!x) x = &empty;
  // The bounds map as llon to xmin, slat to ymin, rlon to xmax and nlat to ymax;
  // qv_xml_xd_to_metadata uses the same pairs, so a change here must be made there too.
  out.attr_number("llon", x->xmin);
  out.attr_number("slat", x->ymin);
  out.attr_number("rlon", x->xmax);
  out.attr_number("nlat", x->ymax);
  out.attr_number("primem", x->primem);
  out.attr_number("factor", x->unit_factor);
  out.attr_number("accuracy", qv_metadata_accuracy(m));
  out.attr_int("areacode", qv_metadata_areacode(m));
  return out.finish();
}

void *qv_xml_xd_to_metadata(qv_xd *element, int flags, qv_err *err) {
  return read_element(
      element, flags, err, kMetadataRules,
      [](qv_xd *e, const char *name, gathered &, int, qv_err *er) -> void * {
        qv_gcs_extent x{};
        bool ok = required_number(e, "llon", msg::kMissingExtentValue, x.xmin, er);
        // As with the spheroid, each call precedes "&& ok" so that every bound is checked even
        // after one was found missing.
        ok = required_number(e, "slat", msg::kMissingExtentValue, x.ymin, er) && ok;
        ok = required_number(e, "rlon", msg::kMissingExtentValue, x.xmax, er) && ok;
        ok = required_number(e, "nlat", msg::kMissingExtentValue, x.ymax, er) && ok;
        if (!ok) return nullptr;
        x.primem = optional_number(e, "primem", 0);
        // Without a factor the bounds are taken as degrees: pi / 180, about 0.0174533, is the
        // number of radians in one.
        x.unit_factor = optional_number(e, "factor", std::numbers::pi / 180);
        double accuracy = optional_number(e, "accuracy", 999);
        const char *areacode = qv_xd_get_attr(e, "areacode", nullptr);
        // The name, extent and accuracy go in with the area code, which is 0 when the attribute is
        // absent or is not a number.
        return qv_metadata_new_errext(name, &x, accuracy, areacode ? std::atoi(areacode) : 0, er);
      },
      kMetadataTail);
}

}  // extern "C"
