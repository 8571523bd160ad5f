// The horizontal datum: a name and an owned spheroid.
// DATUM["name", SPHEROID[...], DISPNAME?, AUTHORITY?]
#include "kind_support.h"
#include "qv_datum.h"

struct qv_datum {
  qv::object_common base;
  // The constructor refuses an invalid spheroid and a copy fails when its clone does, so the
  // methods here use the pointer without testing it.
  qv_spheroid *spheroid;  // owned, never NULL
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_datum_new_errext";
constexpr const char *kReaderFunction = "qv_datum_from_tokens";

// A datum read on its own under a name that two definitions share gets the
// name of the one its spheroid identifies.
void rename_special_cases(qv_datum &d) {
  // Name, spheroid name, axis and flattening must all match before the datum is renamed. The
  // divisor 297.0 keeps the division in floating point, giving about 0.003367.
  const qv_spheroid *s = d.spheroid;
  char spheroid_name[QV_NAME_SIZE];
  if (qv_strcmp_ci(d.base.hdr.name, "D_Hong_Kong_1963") == 0 &&
      qv_strcmp_ci(qv_spheroid_name(s, spheroid_name), "International_1924") == 0 &&
      qv::doubles_equal(qv_spheroid_axis(s), 6378388.0) &&
      qv::doubles_equal(qv_spheroid_flattening(s), 1 / 297.0))
    qv::set_text(d.base.hdr.name, sizeof d.base.hdr.name, "D_Hong_Kong_1963_67");
}

}  // namespace

struct datum_kind {
  using record = qv_datum;
  static constexpr uint32_t type_bit = QV_TYPE_DATUM;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "datum";
  static constexpr const char *keywords[] = {"datum"};

  static void delete_children(record &r) { qv_spheroid_del(r.spheroid); }
  // The copy starts out pointing at the source's spheroid. Storing the clone's result even when it
  // is NULL keeps a failed copy from holding, and later deleting, a spheroid it does not own.
  static bool copy_owned(record &c) { return (c.spheroid = qv_spheroid_clone(c.spheroid)) != nullptr; }
  // Only the name and the spheroid decide; a differing authority or display name does not make two
  // datums unequal.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 &&
           qv_spheroid_eq(a.spheroid, b.spheroid);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_datum_from_tokens(t, auth, start, next, err);
  }
  static void after_read(record &r) { rename_special_cases(r); }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("datum", qv::written_name(r.base.hdr, auth, flags, name));
    // The spheroid writes itself straight into the output through the buffer and room passed to
    // the lambda, with flags adapted for a child clause. It must come before the tail to keep the
    // clause order.
    out.piece([&](char *b, int n) {
      return qv_spheroid_to_string_auth_len(r.spheroid, auth, qv::child_flags(flags), n, b);
    });
    qv::family<datum_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(datum, datum_kind)

extern "C" {

qv_datum *qv_datum_new_errext(const char *name, qv_spheroid *spheroid, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  if (!qv_spheroid_p(spheroid)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, kSpheroidArgument, kNewFunction);
    return nullptr;
  }
  auto *d = new_record<qv_datum>(QV_TYPE_DATUM, cut, kNewFunction, err);
  if (!d) return nullptr;
  // The datum takes over the caller's spheroid without copying it, so the caller must not delete
  // it after a success. On each failure return above, the spheroid remains the caller's.
  d->spheroid = spheroid;
  return d;
}

qv_datum *qv_datum_new(const char *name, qv_spheroid *spheroid) {
  return qv_datum_new_errext(name, spheroid, nullptr);
}

qv_spheroid *qv_datum_spheroid(const qv_datum *d) {
  // The spheroid still belongs to the datum; a caller that wants to keep it longer needs a clone.
  return qv::family<datum_kind>::valid(d) ? d->spheroid : nullptr;
}

qv_datum *qv_datum_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start,
                               int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, datum_kind::keywords, 2, kReaderFunction, err, c))
    return nullptr;
  // The order of the rules is fixed by their use below: entry 0 is read back as the spheroid, and
  // 1 and 2 are passed to adopt_read as the positions of authority and display name.
  qv::child_rule rules[] = {
      qv::child<qv_spheroid_from_tokens, qv_spheroid_del>("spheroid", "ellipsoid", kDuplicateSpheroid),
      qv::authority_rule(),
      qv::dispname_rule(),
  };
  // Scanning starts at start + 2, past the keyword and the datum's name.
  if (!qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err)) return nullptr;
  auto *spheroid = static_cast<qv_spheroid *>(rules[0].object);
  if (!spheroid) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, kMissingSpheroid, kReaderFunction);
    // An authority or display name may already have been read, and with no datum to take them over
    // they must be deleted here.
    qv::delete_children(rules);
    return nullptr;
  }
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  // The datum is built under the name this lookup returns, while `orig` goes to adopt_read
  // separately.
  const char *library = library_name(QV_TYPE_DATUM, c.token(start + 1), auth_name, name, orig);
  return adopt_read(qv_datum_new_errext(library, spheroid, err), orig, rules, 1, 2);
}

}  // extern "C"
