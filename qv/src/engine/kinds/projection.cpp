// Projection objects: PROJECTION["name", AUTHORITY[...], DISPNAME[...]].
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_parameter.h"
#include "qv_projection.h"

// Holds optional routines beside the common part. A projection made from a registry row leaves
// them all NULL, and the accessors below then ask the registry at each call, so nothing has to be
// copied from the row except its name, code and authority.
struct qv_projection {
  qv::object_common base;
  // NULL: the registry row's routine of the code is used.
  qv_prj_point_fn forward;
  qv_prj_point_fn inverse;
  qv_hzn_horizon_fn horizon_gcs;
  qv_hzn_horizon_fn horizon_pcs;
  qv_hzn_horizon_fn horizon_gcs_raster;
  qv_hzn_horizon_fn horizon_pcs_raster;
  qv_prj_constants_fn constants;
};

namespace {

constexpr const char *kExtendedFunction = "qv_projection_new_extended";
constexpr const char *kReaderFunction = "qv_projection_from_tokens";

// The routines a caller may give a projection, in the record's order.
struct projection_routines {
  // new_extended is called with a braced list, so these members are filled by position; a change
  // of order must be repeated in qv_projection_new_errext.
  qv_prj_point_fn forward, inverse;
  qv_hzn_horizon_fn horizon_gcs, horizon_pcs, horizon_gcs_raster, horizon_pcs_raster;
  qv_prj_constants_fn constants;
};

bool valid(const void *p) { return qv::has_type(p, QV_TYPE_PROJECTION); }

// Has two outcomes: with both point routines it makes a record that carries the caller's routines,
// otherwise it falls back to the registry projection of that name.
qv_projection *new_extended(const char *name, const projection_routines &r, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kExtendedFunction)) return nullptr;
  // Forward and inverse count only as a pair. With one of them missing, a registered name gives
  // the plain registry projection, and none of the routines passed in, horizon ones included, is
  // kept; an unregistered name is an error.
  if (!r.forward || !r.inverse) {
    if (const qv_prj_vector *row = qv_projlist_from_name(cut)) return qv_projection_new_projlist(row, err);
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kNullForwardOrInverse, kExtendedFunction);
    return nullptr;
  }
  auto *p = qv::allocate_record<qv_projection>(QV_TYPE_PROJECTION, cut);
  if (!p) {
    qv::report_no_memory(err, kExtendedFunction);
    return nullptr;
  }
  p->forward = r.forward;
  p->inverse = r.inverse;
  p->horizon_gcs = r.horizon_gcs;
  p->horizon_pcs = r.horizon_pcs;
  p->horizon_gcs_raster = r.horizon_gcs_raster;
  p->horizon_pcs_raster = r.horizon_pcs_raster;
  p->constants = r.constants;
  return qv_projlist_set_code(p);
}

bool is_pair(const char *a, const char *b, const char *x, const char *y) {
  return qv_strcmp_ci(a, x) == 0 && qv_strcmp_ci(b, y) == 0;
}

// Gauss_Kruger and Transverse_Mercator are one projection under two names.
bool same_projection_name(const char *a, const char *b) {
  // Both orders are listed because is_pair compares a with x and b with y only; "Gauss_Kruger"
  // against "Transverse_Mercator" matches the first pair, the reverse the second.
  return qv_strcmp_ci(a, b) == 0 || is_pair(a, b, "Gauss_Kruger", "Transverse_Mercator") ||
         is_pair(a, b, "Transverse_Mercator", "Gauss_Kruger");
}

// Prefers the object's own routine. Both arguments are evaluated first, so the registry is
// consulted even when its answer is not used.
template <class F>
F own_or(F own, F registry) {
  return own ? own : registry;
}

}  // namespace

struct projection_kind {
  using record = qv_projection;
  static constexpr uint32_t type_bit = QV_TYPE_PROJECTION;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "projection";
  static constexpr const char *keywords[] = {"projection"};

  // The routines are plain function pointers: there is nothing to release, and a copy can share
  // them.
  static void delete_children(record &) {}
  // A registry projection (no routines) is rebuilt from the registry by name.
  static bool copy_owned(record &) { return true; }
  // The constants routine is not compared.
  static bool equal(const record &a, const record &b) {
    return a.forward == b.forward && a.inverse == b.inverse && a.horizon_gcs == b.horizon_gcs &&
           a.horizon_pcs == b.horizon_pcs && a.horizon_gcs_raster == b.horizon_gcs_raster &&
           a.horizon_pcs_raster == b.horizon_pcs_raster && same_projection_name(a.base.hdr.name, b.base.hdr.name);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_projection_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("PROJECTION", qv::written_name(r.base.hdr, auth, flags, name));
    qv::family<projection_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(projection, projection_kind)

extern "C" {

qv_projection *qv_projection_new(const char *name, qv_prj_point_fn forward, qv_prj_point_fn inverse,
                                 qv_hzn_horizon_fn horizon_gcs) {
  return qv_projection_new_errext(name, forward, inverse, horizon_gcs, nullptr);
}

qv_projection *qv_projection_new_errext(const char *name, qv_prj_point_fn forward, qv_prj_point_fn inverse,
                                        qv_hzn_horizon_fn horizon_gcs, qv_err *err) {
  // Only the horizon in geographic coordinates can be given here; the other horizons and the
  // constants routine stay NULL and come from the registry.
  return new_extended(name, {forward, inverse, horizon_gcs, nullptr, nullptr, nullptr, nullptr}, err);
}

// Makes a projection with no routines of its own. A NULL row gives NULL without a report, so
// callers that need a message, like the two look-ups below, test the row first.
qv_projection *qv_projection_new_projlist(const qv_prj_vector *row, qv_err *err) {
  static constexpr const char *kFunction = "qv_projection_new_projlist";
  qv_err_clear(err);
  if (!row) return nullptr;
  auto *p = qv::allocate_record<qv_projection>(QV_TYPE_PROJECTION, row->name);
  if (!p) {
    qv::report_no_memory(err, kFunction);
    return nullptr;
  }
  qv_projection_code_set(p, row->code, 0, row->auth_name, row->auth_version);
  return p;
}

// Reports an unknown code as a factory error. The status set at the end records that the
// projection came from a code, where the look-up by name records a string.
qv_projection *qv_projlist_projection_from_code(int code, qv_err *err) {
  static constexpr const char *kFunction = "qv_projlist_projection_from_code";
  qv_err_clear(err);
  const qv_prj_vector *row = qv_projlist_from_code(code);
  if (!row) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_FACTORY, qv::msg::kInvalidProjectionFactoryCode, kFunction, 'd', code);
    return nullptr;
  }
  return qv_projection_status_set(qv_projection_new_projlist(row, err), QV_STATUS_CODE);
}

// Also the last step of reading a projection from text, where an unknown name makes the whole
// clause fail.
qv_projection *qv_projlist_projection_from_name(const char *name, qv_err *err) {
  static constexpr const char *kFunction = "qv_projlist_projection_from_name";
  qv_err_clear(err);
  const qv_prj_vector *row = qv_projlist_from_name(name);
  if (!row) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidProjectionName, kFunction, 's',
               name ? name : "");
    return nullptr;
  }
  return qv_projection_status_set(qv_projection_new_projlist(row, err), QV_STATUS_STRING);
}

// This and the following accessors return the object's own routine or else the registry's, and
// NULL for an object that is not a projection.
qv_prj_point_fn qv_projection_forward(const qv_projection *p) {
  return valid(p) ? own_or(p->forward, qv_projlist_get_forward(p)) : nullptr;
}
qv_prj_point_fn qv_projection_inverse(const qv_projection *p) {
  return valid(p) ? own_or(p->inverse, qv_projlist_get_inverse(p)) : nullptr;
}
// The horizon routines fall back to the horizon list, a separate table look-up from the one for
// the point routines.
qv_hzn_horizon_fn qv_projection_horizon_gcs(const qv_projection *p) {
  return valid(p) ? own_or(p->horizon_gcs, qv_horzlist_get_horizon_gcs(p)) : nullptr;
}
qv_hzn_horizon_fn qv_projection_horizon_pcs(const qv_projection *p) {
  return valid(p) ? own_or(p->horizon_pcs, qv_horzlist_get_horizon_pcs(p)) : nullptr;
}
qv_hzn_horizon_fn qv_projection_horizon_gcs_raster(const qv_projection *p) {
  return valid(p) ? own_or(p->horizon_gcs_raster, qv_horzlist_get_raster_gcs(p)) : nullptr;
}
qv_hzn_horizon_fn qv_projection_horizon_pcs_raster(const qv_projection *p) {
  return valid(p) ? own_or(p->horizon_pcs_raster, qv_horzlist_get_raster_pcs(p)) : nullptr;
}
// A NULL answer for a valid projection makes qv_projcs_load_constants settle on "none needed" and
// not on a failure.
qv_prj_constants_fn qv_projection_constfunc(const qv_projection *p) {
  return valid(p) ? own_or(p->constants, qv_projlist_get_constfunc(p)) : nullptr;
}

int qv_projection_defaults(const qv_projection *projection, qv_parameter *parameters[QV_PARM_SLOTS]) {
  return qv_parameter_projection_defaults(projection, parameters);
}

// The constructor of the projected CS calls this with its own name, so that a missing parameter is
// reported under that name and not the projection's.
int qv_projection_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err) {
  return qv_parameter_projection_valid(parameters, name, code, err);
}

// A projection read from text is always the registry's: its routines are
// never written, and an unregistered name is refused.
qv_projection *qv_projection_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start,
                                         int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  // Keyword and name are the first two tokens; the optional children start right after them.
  if (!qv::begin_clause(tokens, start, next, projection_kind::keywords, 2, kReaderFunction, err, c))
    return nullptr;
  // The order fixes the indices used below: 0 is the authority, 1 the display name.
  qv::child_rule rules[] = {qv::authority_rule(), qv::dispname_rule()};
  if (!qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err)) return nullptr;
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  // The look-up that follows needs the library's name, so a spelling peculiar to auth_name is
  // translated first; orig is kept for finish_read, which gets it for the record.
  qv::map_name(QV_TYPE_PROJECTION, c.token(start + 1), auth_name, name, orig);
  qv_projection *p = qv_projlist_projection_from_name(name, err);
  if (!p) {
    // The authority and display name were read before the name was looked up, so they must be
    // deleted when it turns out to be unknown.
    qv::delete_children(rules);
    return nullptr;
  }
  // From here the authority and display name belong to p, so the rules must not be deleted any
  // more.
  qv::finish_read(p->base, orig, static_cast<qv_authority *>(rules[0].object),
                  static_cast<qv_dispname *>(rules[1].object));
  return p;
}

}  // extern "C"
