// Transformation method objects: METHOD["name", AUTHORITY[...], DISPNAME[...]].
#include "qv/src/engine/kinds/method_kind.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_method.h"
#include "qv_parameter.h"

// Describes a transformation method as a name plus, optionally, the routines that carry it out.
// There are three sorts: plain methods with a simple routine pair, extended ones with their own
// point routines and optional load and unload routines, and registry methods, which store no
// routines. The extended getters try the stored routine first and then ask the registry, so a
// registry method needs only its identity. Text carries no routines, so the clause reader always
// builds its object from a registry row.
struct qv_method {
  qv::object_common base;
  qv_mth_point_fn forward_ext;
  qv_mth_point_fn inverse_ext;
  qv_mth_load_fn constfunc;
  qv_unload_fn unloadfunc;
  qv_mth_plain_point_fn forward;
  qv_mth_plain_point_fn inverse;
};

namespace {

constexpr const char *kPlainFunction = "qv_method_new";
constexpr const char *kExtendedFunction = "qv_method_new_extended";
constexpr const char *kReaderFunction = "qv_method_from_tokens";

bool valid(const void *m) { return qv::has_type(m, QV_TYPE_METHOD); }

qv_method *new_record(const char *name, const char *function, qv_err *err) {
  auto *m = qv::allocate_record<qv_method>(QV_TYPE_METHOD, name);
  if (!m) qv::report_no_memory(err, function);
  return m;
}

}  // namespace

struct method_kind {
  using record = qv_method;
  static constexpr uint32_t type_bit = QV_TYPE_METHOD;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "method";
  static constexpr const char *keywords[] = {"method"};

  // The fields are function pointers, which the record does not own, so there is nothing to free.
  static void delete_children(record &) {}
  // Whatever kind of method the source is, the copy carries its routines.
  static bool copy_owned(record &) { return true; }
  // Registry and plain methods store no extended routines, so two of them
  // with one name are equal; an extended method equals only its own kind.
  static bool equal(const record &a, const record &b) {
    // Names are compared without regard to case. The load and unload routines and the plain pair
    // take no part.
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && a.forward_ext == b.forward_ext &&
           a.inverse_ext == b.inverse_ext;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_method_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    // Only the identity is written, never the routines, so reading the text back depends on the
    // registry knowing the name.
    out.header("METHOD", qv::written_name(r.base.hdr, auth, flags, name));
    qv::family<method_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(method, method_kind)

namespace qv {

qv_method *method_new_extended(const char *name, qv_mth_point_fn forward_ext, qv_mth_point_fn inverse_ext,
                               qv_mth_load_fn constfunc, qv_unload_fn unloadfunc, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!begin_construction(err, name, cut, kExtendedFunction)) return nullptr;
  // With either point routine missing, the name is looked up in the registry and its method is
  // returned instead. Any routine that was passed, the load and unload ones included, is then
  // ignored. Only an unregistered name makes this an error.
  if (!forward_ext || !inverse_ext) {
    // The lookup uses the name as cut to the record's size, the same text that a new object would
    // carry.
    if (const qv_mth_vector *row = qv_methlist_from_name(cut)) return qv_method_new_methlist(row, err);
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, msg::kNullForwardOrInverse, kExtendedFunction);
    return nullptr;
  }
  qv_method *m = new_record(cut, kExtendedFunction, err);
  if (!m) return nullptr;
  m->forward_ext = forward_ext;
  m->inverse_ext = inverse_ext;
  m->constfunc = constfunc;
  m->unloadfunc = unloadfunc;
  // The last step gives the object its code through the registry, and its return value is the
  // result of the whole call.
  return qv_methlist_set_code(m);
}

}  // namespace qv

extern "C" {

qv_method *qv_method_new(const char *name, qv_mth_plain_point_fn forward, qv_mth_plain_point_fn inverse) {
  return qv_method_new_errext(name, forward, inverse, nullptr);
}

qv_method *qv_method_new_errext(const char *name, qv_mth_plain_point_fn forward, qv_mth_plain_point_fn inverse,
                                qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kPlainFunction)) return nullptr;
  // Unlike the extended constructor, this one has no fallback to the registry: both routines must
  // be given, whatever the name.
  if (!forward || !inverse) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kNullForwardOrInverse, kPlainFunction);
    return nullptr;
  }
  qv_method *m = new_record(cut, kPlainFunction, err);
  if (!m) return nullptr;
  // No registry lookup is made for a plain method, so its code is 0 even when a registered method
  // has the same name.
  m->base.hdr.code = 0;
  m->forward = forward;
  m->inverse = inverse;
  return m;
}

qv_method *qv_method_ext_new(const char *name, qv_mth_point_fn forward_ext, qv_mth_point_fn inverse_ext) {
  return qv_method_ext_new_errext(name, forward_ext, inverse_ext, nullptr);
}

qv_method *qv_method_ext_new_errext(const char *name, qv_mth_point_fn forward_ext, qv_mth_point_fn inverse_ext,
                                    qv_err *err) {
  // No load or unload routine can be given this way, so the getters for those two ask the registry
  // for such a method.
  return qv::method_new_extended(name, forward_ext, inverse_ext, nullptr, nullptr, err);
}

qv_method *qv_method_new_methlist(const qv_mth_vector *row, qv_err *err) {
  static constexpr const char *kFunction = "qv_method_new_methlist";
  qv_err_clear(err);
  // A NULL row gives NULL with the error record cleared and nothing reported. The two lookup
  // functions below therefore test the row themselves and report what was not found.
  if (!row) return nullptr;
  qv_method *m = new_record(row->name, kFunction, err);
  // The row's code and authority are recorded, but its routines are not copied. The extended
  // getters fetch them from the registry when asked.
  if (m) qv_method_code_set(m, row->code, 0, row->auth_name, row->auth_version);
  return m;
}

qv_method *qv_methlist_method_from_code(int code, qv_err *err) {
  static constexpr const char *kFunction = "qv_methlist_method_from_code";
  qv_err_clear(err);
  const qv_mth_vector *row = qv_methlist_from_code(code);
  if (!row) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_FACTORY, qv::msg::kInvalidMethodFactoryCode, kFunction, 'd', code);
    return nullptr;
  }
  // The status records that the object came from a code. When memory ran out, the NULL passes
  // through this call as well.
  return qv_method_status_set(qv_method_new_methlist(row, err), QV_STATUS_CODE);
}

qv_method *qv_methlist_method_from_name(const char *name, qv_err *err) {
  static constexpr const char *kFunction = "qv_methlist_method_from_name";
  qv_err_clear(err);
  const qv_mth_vector *row = qv_methlist_from_name(name);
  if (!row) {
    // The name goes into the message as a string, so a NULL is replaced by an empty one.
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidMethodName, kFunction, 's', name ? name : "");
    return nullptr;
  }
  // Marked as coming from text, the status that a method built by the clause reader also ends up
  // with.
  return qv_method_status_set(qv_method_new_methlist(row, err), QV_STATUS_STRING);
}

// This pair returns only what qv_method_new stored, without asking the registry, so registry and
// extended methods give NULL here.
qv_mth_plain_point_fn qv_method_forward(const qv_method *m) { return valid(m) ? m->forward : nullptr; }
qv_mth_plain_point_fn qv_method_inverse(const qv_method *m) { return valid(m) ? m->inverse : nullptr; }

qv_mth_point_fn qv_method_forward_ext(const qv_method *m) {
  if (!valid(m)) return nullptr;
  // A stored routine wins, so an extended method keeps its own behaviour even when its name is
  // also registered.
  return m->forward_ext ? m->forward_ext : qv_methlist_get_forward(m);
}

qv_mth_point_fn qv_method_inverse_ext(const qv_method *m) {
  if (!valid(m)) return nullptr;
  return m->inverse_ext ? m->inverse_ext : qv_methlist_get_inverse(m);
}

qv_mth_load_fn qv_method_constfunc(const qv_method *m) {
  if (!valid(m)) return nullptr;
  // An extended method made without a load routine also reaches the registry here, since NULL is
  // the only sign that none was stored.
  return m->constfunc ? m->constfunc : qv_methlist_get_constfunc(m);
}

// A stored load routine comes with its own unload routine (or none), never
// the registry's.
qv_unload_fn qv_method_unloadfunc(const qv_method *m) {
  if (!valid(m)) return nullptr;
  // The test is on the load routine, not on the unload routine. With a load routine stored and no
  // unload routine, the answer is NULL, which keeps the registry from releasing data that it did
  // not load.
  return m->constfunc ? m->unloadfunc : qv_methlist_get_unloadfunc(m);
}

int qv_method_defaults(const qv_method *method, qv_parameter *parameters[QV_PARM_SLOTS]) {
  return qv_parameter_method_defaults(method, parameters);
}

int qv_method_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err) {
  return qv_parameter_method_valid(parameters, name, code, err);
}

// A method read from text is always the registry's (its routines are never
// written); an unregistered name is refused.
qv_method *qv_method_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next,
                                 qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, method_kind::keywords, 2, kReaderFunction, err, c)) return nullptr;
  qv::child_rule rules[] = {qv::authority_rule(), qv::dispname_rule()};
  if (!qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err)) return nullptr;
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  // Synonyms are resolved before the lookup, so that a name in another spelling still finds its
  // registry row. The matched synonym is kept in orig for the finished object.
  qv::map_name(QV_TYPE_METHOD, c.token(start + 1), auth_name, name, orig);
  qv_method *m = qv_methlist_method_from_name(name, err);
  if (!m) {
    // Nothing has adopted the authority and display name yet, so they must be deleted here.
    qv::delete_children(rules);
    return nullptr;
  }
  // The indices follow the order of the rules above: 0 is the authority and 1 the display name.
  // From here on the method owns them.
  qv::finish_read(m->base, orig, static_cast<qv_authority *>(rules[0].object),
                  static_cast<qv_dispname *>(rules[1].object));
  return m;
}

}  // extern "C"
