// The vertical datum: a named surface heights are measured from, with no
// further definition. VDATUM["name", DISPNAME[...], AUTHORITY[...]];
// VERT_DATUM is read as well.
#include "kind_support.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_err.h"
#include "qv_vertcs.h"

// Gives the vertical datum its constructor, its token reader and the hooks of its kind; the record
// is a name on the common object header. vdatum_kind holds the hooks that QV_DEFINE_KIND_FAMILY is
// given for the family. A clause read by qv_vdatum_from_tokens ends in qv_vdatum_new_errext, so a
// parsed name passes the same checks as one given by a caller.
struct qv_vdatum {
  qv::object_common base;
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_vdatum_new_errext";
constexpr const char *kReaderFunction = "qv_vdatum_from_tokens";

struct vdatum_kind {
  using record = qv_vdatum;
  static constexpr uint32_t type_bit = QV_TYPE_VDATUM;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "vdatum";
  // The second spelling is tried only when the first is not found.
  static constexpr const char *keywords[] = {"vdatum", "VERT_DATUM"};

  // The record has no children beyond its base, so there is nothing to free here and nothing that
  // copy_owned could fail to copy.
  static void delete_children(record &) {}
  static bool copy_owned(record &) { return true; }
  // Only the names count: two datums with different authorities or display names are still equal.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_vdatum_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("VDATUM", qv::written_name(r.base.hdr, auth, flags, name));
    qv::family<vdatum_kind>::write_tail(r, auth, flags, out);
  }
};

}  // namespace

QV_DEFINE_KIND_FAMILY(vdatum, vdatum_kind)

extern "C" {

qv_vdatum *qv_vdatum_new_errext(const char *name, qv_err *err) {
  // A null or empty name is refused before begin_construction sees it. The error is cleared first,
  // so an earlier one cannot remain.
  if (!name || !*name) {
    qv_err_clear(err);
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, kVdatumNameArgument, kNewFunction);
    return nullptr;
  }
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction, kVdatumNameArgument)) return nullptr;
  return new_record<qv_vdatum>(QV_TYPE_VDATUM, cut, kNewFunction, err);
}

qv_vdatum *qv_vdatum_new(const char *name) { return qv_vdatum_new_errext(name, nullptr); }

qv_vdatum *qv_vdatum_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                 int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, vdatum_kind::keywords, 2, kReaderFunction, err, c))
    return nullptr;
  enum { kAuthority, kDispname, kRules };
  qv::child_rule rules[kRules] = {qv::authority_rule(), qv::dispname_rule()};
  // The keyword is at start and the name at start + 1, so the children begin at start + 2.
  if (!qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err)) return nullptr;
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  qv::map_name(QV_TYPE_VDATUM, c.token(start + 1), auth_name, name, orig);
  qv_vdatum *d = qv_vdatum_new_errext(name, err);
  // No record took over the authority and display name already read, so they are freed here.
  if (!d) {
    qv::delete_children(rules);
    return nullptr;
  }
  qv::finish_read(d->base, orig, static_cast<qv_authority *>(rules[kAuthority].object),
                  static_cast<qv_dispname *>(rules[kDispname].object));
  return d;
}

}  // extern "C"
