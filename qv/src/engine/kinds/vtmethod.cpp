// Vertical methods, VTMETHOD["name",DISPNAME,AUTHORITY]: a name, a code and
// up to four routines; a routine left NULL comes from the vertical method
// registry row of the code at each use.
#include "qv/src/engine/kinds/registry_method.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_registry.h"
#include "qv_vtmethod.h"

// Builds vertical method records and answers for their routines, coordinate system type and
// default parameters. A record is made either from a name with the caller's own routines or from a
// registry row, and creation by code, name or tokens goes through the shared registry template.
// The routine getters prefer the pointer stored in the record and otherwise ask the registry, so a
// row-made record depends on its code staying right. vtmethod_kind gives the shared templates what
// is particular to this kind.
struct qv_vtmethod {
  qv::object_common base;  // metadata stays NULL
  qv_vtm_point_fn forward;
  qv_vtm_point_fn inverse;
  qv_vtm_load_fn load;
  qv_unload_fn unload;
};

namespace {
constexpr const char *kNewFunction = "qv_vtmethod_new_extended";
constexpr const char *kNewRowFunction = "qv_vtmethod_new_vtmethlist";
}  // namespace

struct vtmethod_kind {
  using record = qv_vtmethod;
  using row = qv_vtm_vector;
  static constexpr uint32_t type_bit = QV_TYPE_VTMETHOD;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "vtmethod";
  static constexpr const char *keywords[] = {"vtmethod"};
  static constexpr int kBadCode = qv::msg::kInvalidVtmethodFactoryCode;
  static constexpr int kBadName = qv::msg::kInvalidVtmethodName;
  static constexpr const char *kFromCode = "qv_vtmethlist_vtmethod_from_code";
  static constexpr const char *kFromName = "qv_vtmethlist_vtmethod_from_name";
  static constexpr const char *kReader = "qv_vtmethod_from_tokens";

  static const row *row_from_code(int code) { return qv_vtmethlist_from_code(code); }
  static const row *row_from_name(const char *name) { return qv_vtmethlist_from_name(name); }
  static record *new_from_row(const row *r, qv_err *err) { return qv_vtmethod_new_vtmethlist(r, err); }

  static void delete_children(record &) {}
  // A registry-made source (routines NULL) becomes its row again.
  static bool copy_owned(record &) { return true; }
  // Stored routines only: two registry-made methods compare by name.
  static bool equal(const record &a, const record &b) {
    // Load, unload and code take no part. A method built with explicit routines does not equal a
    // registry-made one of the same name, since a stored pointer is compared with NULL, even where
    // both getters would return the same function.
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && a.forward == b.forward && a.inverse == b.inverse;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_vtmethod_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    qv::registry_method<vtmethod_kind>::write(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(vtmethod, vtmethod_kind)

namespace {
using family = qv::family<vtmethod_kind>;
using registry = qv::registry_method<vtmethod_kind>;
}  // namespace

extern "C" {

qv_vtmethod *qv_vtmethod_new(const char *name, qv_vtm_point_fn forward, qv_vtm_point_fn inverse) {
  return qv_vtmethod_new_extended(name, forward, inverse, nullptr, nullptr, nullptr);
}

qv_vtmethod *qv_vtmethod_new_errext(const char *name, qv_vtm_point_fn forward, qv_vtm_point_fn inverse,
                                    qv_err *err) {
  return qv_vtmethod_new_extended(name, forward, inverse, nullptr, nullptr, err);
}

qv_vtmethod *qv_vtmethod_new_extended(const char *name, qv_vtm_point_fn forward, qv_vtm_point_fn inverse,
                                      qv_vtm_load_fn load, qv_unload_fn unload, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  if (!forward || !inverse) {
    // One missing routine is enough to take this path, and the row then replaces the whole
    // request: with forward given, inverse null and a known name, the given forward is dropped
    // along with load and unload.
    if (const qv_vtm_vector *row = qv_vtmethlist_from_name(cut)) return qv_vtmethod_new_vtmethlist(row, err);
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kNullForwardOrInverse, kNewFunction);
    return nullptr;
  }
  auto *m = qv::allocate_record<qv_vtmethod>(QV_TYPE_VTMETHOD, cut);
  if (!m) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  // The code is looked up even though the routines are the caller's own; a load or unload left
  // null can then still be found through the registry.
  qv_vtmethlist_set_code(m);
  m->forward = forward;
  m->inverse = inverse;
  m->load = load;
  m->unload = unload;
  return m;
}

qv_vtmethod *qv_vtmethod_new_vtmethlist(const qv_vtm_vector *row, qv_err *err) {
  qv_err_clear(err);
  // err has just been cleared, so a null row gives a null result with no error set here.
  if (!row) return nullptr;
  auto *m = qv::allocate_record<qv_vtmethod>(QV_TYPE_VTMETHOD, row->name);
  if (!m) {
    qv::report_no_memory(err, kNewRowFunction);
    return nullptr;
  }
  // Only the code and authority are taken over from the row; the routine pointers stay null, which
  // is what sends the getters back to the registry.
  family::code_set(m, row->code, 0, row->auth_name, row->auth_version);
  qv_vtmethlist_set_code(m);
  return m;
}

qv_vtmethod *qv_vtmethlist_vtmethod_from_code(int code, qv_err *err) { return registry::from_code(code, err); }

qv_vtmethod *qv_vtmethlist_vtmethod_from_name(const char *name, qv_err *err) {
  return registry::from_name(name, err);
}

qv_vtmethod *qv_vtmethod_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start,
                                     int *next, qv_err *err) {
  return registry::from_tokens(tokens, auth_name, start, next, err);
}

qv_vtm_point_fn qv_vtmethod_forward(const qv_vtmethod *vtmethod) {
  if (!family::valid(vtmethod)) return nullptr;
  return vtmethod->forward ? vtmethod->forward : qv_vtmethlist_get_forward(vtmethod);
}

qv_vtm_point_fn qv_vtmethod_inverse(const qv_vtmethod *vtmethod) {
  if (!family::valid(vtmethod)) return nullptr;
  return vtmethod->inverse ? vtmethod->inverse : qv_vtmethlist_get_inverse(vtmethod);
}

// Falls back independently of forward and inverse: a method from qv_vtmethod_new under a known
// name runs the caller's own pair, yet its load routine is asked of the registry.
qv_vtm_load_fn qv_vtmethod_constfunc(const qv_vtmethod *vtmethod) {
  if (!family::valid(vtmethod)) return nullptr;
  return vtmethod->load ? vtmethod->load : qv_vtmethlist_get_constfunc(vtmethod);
}

qv_unload_fn qv_vtmethod_unloadfunc(const qv_vtmethod *vtmethod) {
  if (!family::valid(vtmethod)) return nullptr;
  return vtmethod->unload ? vtmethod->unload : qv_vtmethlist_get_unloadfunc(vtmethod);
}

// Read from the row of the record's code, not from the record, so a method with its own routines
// still gives 0 when its code has no row.
int qv_vtmethod_coordsys_type(const qv_vtmethod *vtmethod) {
  const qv_vtm_vector *row = family::valid(vtmethod) ? qv_vtmethlist_from_code(vtmethod->base.hdr.code) : nullptr;
  return row ? row->coordsys_type : 0;
}

int qv_vtmethod_defaults(const qv_vtmethod *vtmethod, qv_parameter *slots[QV_PARM_SLOTS]) {
  if (!vtmethod || !slots) return 0;
  return qv_parameter_vtmethod_defaults(vtmethod, slots);
}

// Only code 0 skips the check: a method under a name the registry does not
// know (code -1) is refused until its code is set to 0.
int qv_vtmethod_valid(qv_parameter_slots slots, const char *name, int code, qv_err *err) {
  // With slots null the code is not tested here and the call goes straight on to the parameter
  // check.
  if (slots && code != 0 && !qv_vtmethlist_from_code(code)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidVtmethodCode, name);
    return 0;
  }
  return qv_parameter_vtmethod_valid(slots, name, code, err);
}

}  // extern "C"
