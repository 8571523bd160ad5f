// Parametric horizontal methods, HTMETHOD["name",DISPNAME,AUTHORITY], and
// the default coefficient array of a method.
#include "qv/src/engine/kinds/registry_method.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_htmethod.h"
#include "qv_registry.h"

// Represents a named horizontal method as a pair of point routines, forward and inverse. A method
// is made either from routines the caller supplies or from a registry row, which also brings its
// code and authority; lookups by code or name and the text reader go through the shared
// registry_method template. The getters fall back on the registry when a record has no routine of
// its own.
struct qv_htmethod {
  qv::object_common base;  // metadata stays NULL
  qv_htm_point_fn forward;
  qv_htm_point_fn inverse;
};

namespace {
constexpr const char *kNewFunction = "qv_htmethod_new_errext";
constexpr const char *kNewRowFunction = "qv_htmethod_new_htmethlist";
}  // namespace

struct htmethod_kind {
  using record = qv_htmethod;
  using row = qv_htm_vector;
  static constexpr uint32_t type_bit = QV_TYPE_HTMETHOD;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "htmethod";
  static constexpr const char *keywords[] = {"htmethod"};
  // These values and the row functions below are not used elsewhere in this file; they are this
  // kind's side of the registry_method template.
  static constexpr int kBadCode = qv::msg::kInvalidHtmethodFactoryCode;
  static constexpr int kBadName = qv::msg::kInvalidHtmethodName;
  static constexpr const char *kFromCode = "qv_htmethlist_htmethod_from_code";
  static constexpr const char *kFromName = "qv_htmethlist_htmethod_from_name";
  static constexpr const char *kReader = "qv_htmethod_from_tokens";

  static const row *row_from_code(int code) { return qv_htmethlist_from_code(code); }
  static const row *row_from_name(const char *name) { return qv_htmethlist_from_name(name); }
  static record *new_from_row(const row *r, qv_err *err) { return qv_htmethod_new_htmethlist(r, err); }

  // The routines are plain function pointers and not owned, so there is nothing to delete, and the
  // pointers already in a copy are enough.
  static void delete_children(record &) {}
  static bool copy_owned(record &) { return true; }
  // Registry-made methods carry their row's routines, so two of one
  // method are equal.
  static bool equal(const record &a, const record &b) {
    // The same name is not enough: a method made with a caller's own routines differs from the
    // registry's method of that name.
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && a.forward == b.forward && a.inverse == b.inverse;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_htmethod_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    qv::registry_method<htmethod_kind>::write(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(htmethod, htmethod_kind)

namespace {
using family = qv::family<htmethod_kind>;
using registry = qv::registry_method<htmethod_kind>;
}  // namespace

extern "C" {

qv_htmethod *qv_htmethod_new(const char *name, qv_htm_point_fn forward, qv_htm_point_fn inverse) {
  return qv_htmethod_new_errext(name, forward, inverse, nullptr);
}

// Both routines are needed for a method of the caller's own. If either is null, the name has to be
// one the registry knows.
qv_htmethod *qv_htmethod_new_errext(const char *name, qv_htm_point_fn forward, qv_htm_point_fn inverse,
                                    qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  if (!forward || !inverse) {
    // The row supplies both routines. Given a forward routine, a null inverse and a registered
    // name, the caller's forward is dropped in favour of the row's.
    if (const qv_htm_vector *row = qv_htmethlist_from_name(cut)) return qv_htmethod_new_htmethlist(row, err);
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kNullForwardOrInverse, kNewFunction);
    return nullptr;
  }
  auto *m = qv::allocate_record<qv_htmethod>(QV_TYPE_HTMETHOD, cut);
  if (!m) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  // Only the header is filled in at this point; the routines are stored afterwards, so this call
  // cannot rely on them.
  qv_htmethlist_set_code(m);
  m->forward = forward;
  m->inverse = inverse;
  return m;
}

// A null row returns null with err cleared and no message set, so callers must test the result and
// not just the error.
qv_htmethod *qv_htmethod_new_htmethlist(const qv_htm_vector *row, qv_err *err) {
  qv_err_clear(err);
  if (!row) return nullptr;
  auto *m = qv::allocate_record<qv_htmethod>(QV_TYPE_HTMETHOD, row->name);
  if (!m) {
    qv::report_no_memory(err, kNewRowFunction);
    return nullptr;
  }
  // The code and authority come straight from the row, so no search by name is needed here.
  family::code_set(m, row->code, 0, row->auth_name, row->auth_version);
  m->forward = row->fwd;
  m->inverse = row->inv;
  return m;
}

qv_htmethod *qv_htmethlist_htmethod_from_code(int code, qv_err *err) { return registry::from_code(code, err); }

qv_htmethod *qv_htmethlist_htmethod_from_name(const char *name, qv_err *err) {
  return registry::from_name(name, err);
}

qv_htmethod *qv_htmethod_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start,
                                     int *next, qv_err *err) {
  return registry::from_tokens(tokens, auth_name, start, next, err);
}

// Within this file a null routine can only come from a registry row without one, since the other
// constructor refuses nulls. The registry is then asked, and the record itself is not updated.
qv_htm_point_fn qv_htmethod_forward(const qv_htmethod *htmethod) {
  if (!family::valid(htmethod)) return nullptr;
  return htmethod->forward ? htmethod->forward : qv_htmethlist_get_forward(htmethod);
}

qv_htm_point_fn qv_htmethod_inverse(const qv_htmethod *htmethod) {
  if (!family::valid(htmethod)) return nullptr;
  return htmethod->inverse ? htmethod->inverse : qv_htmethlist_get_inverse(htmethod);
}

// The four arguments are passed on unread; what they must point to depends on the method. An
// invalid method gives null before the registry is asked.
qv_array *qv_array_htmethod_default(const qv_htmethod *htmethod, void *arg1, void *arg2, void *arg3, void *arg4) {
  if (!family::valid(htmethod)) return nullptr;
  return qv_htmethlist_array(htmethod, arg1, arg2, arg3, arg4);
}

}  // extern "C"
