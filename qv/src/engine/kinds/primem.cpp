// The prime meridian: a longitude in degrees.
// PRIMEM["name", longitude, DISPNAME?, AUTHORITY?]
#include <cmath>

#include "kind_support.h"
#include "qv_primem.h"

struct qv_primem {
  qv::object_common base;
  double longitude;  // degrees east of Greenwich, -180 to 180
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_primem_new_errext";
constexpr const char *kReaderFunction = "qv_primem_from_tokens";

// Both ends are allowed, so 180 and -180 pass. A NaN fails the comparison and is refused like an
// infinity or 180.5.
bool in_range(double longitude) { return std::fabs(longitude) <= 180; }

}  // namespace

struct primem_kind {
  using record = qv_primem;
  static constexpr uint32_t type_bit = QV_TYPE_PRIMEM;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "primem";
  static constexpr const char *keywords[] = {"primem"};

  // The record holds no pointers beyond its base, so there is nothing of its own to delete or to
  // clone.
  static void delete_children(record &) {}
  static bool copy_owned(record &) { return true; }
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 &&
           qv::doubles_equal(a.longitude, b.longitude);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_primem_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("primem", qv::written_name(r.base.hdr, auth, flags, name));
    out.character(',');
    out.number(r.longitude);
    qv::family<primem_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(primem, primem_kind)

extern "C" {

// Refuses an out-of-range longitude as an argument error before any record is made, so there is
// nothing to release on that path.
qv_primem *qv_primem_new_errext(const char *name, double longitude, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  if (!in_range(longitude)) {
    report_value(err, QV_CAT_ARGUMENT, kLongitudeArgument, kNewFunction, longitude);
    return nullptr;
  }
  auto *p = new_record<qv_primem>(QV_TYPE_PRIMEM, cut, kNewFunction, err);
  if (!p) return nullptr;
  p->longitude = longitude;
  return p;
}

qv_primem *qv_primem_new(const char *name, double longitude) {
  return qv_primem_new_errext(name, longitude, nullptr);
}

// An object that is not a prime meridian gives 0.0, which is also a valid longitude, so the result
// cannot serve as a type check.
double qv_primem_longitude(const qv_primem *p) {
  return qv::family<primem_kind>::valid(p) ? p->longitude : 0.0;
}

qv_primem *qv_primem_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                 int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, primem_kind::keywords, 3, kReaderFunction, err, c))
    return nullptr;
  // Holds a value only once read_value has succeeded.
  double longitude;
  if (!read_value(c, 0, kMissingLongitude, kReaderFunction, err, longitude)) return nullptr;
  // The constructor tests the range again, but checking here reports the fault as one of the text,
  // under the reader's name, instead of as a bad argument.
  if (!in_range(longitude)) {
    report_value(err, QV_CAT_TEXT, kLongitudeInWkt, kReaderFunction, longitude);
    return nullptr;
  }
  // The order matters: adopt_read below is given 0 and 1 as the places of the authority and the
  // display name.
  qv::child_rule rules[] = {qv::authority_rule(), qv::dispname_rule()};
  // Keyword, name and longitude take the first three tokens, so the children begin at start + 3.
  if (!qv::scan_children(c, start + 3, rules, auth_name, kReaderFunction, err)) return nullptr;
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  const char *library = library_name(QV_TYPE_PRIMEM, c.token(start + 1), auth_name, name, orig);
  // The rules go along with the new object because the authority and display name already read
  // still need an owner.
  return adopt_read(qv_primem_new_errext(library, longitude, err), orig, rules, 0, 1);
}

}  // extern "C"
