// Authority objects: AUTHORITY["name",code], optionally "name:version".
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "qv/src/engine/runtime/object_family.h"
#include "qv_authority.h"

struct qv_authority {
  qv::object_common base;  // the header's name is the authority name; its code stays -1
  int32_t authcode;
  char version[QV_VERSION_SIZE];
};

namespace {

constexpr const char *kNewFunction = "qv_authority_new_errext";
constexpr const char *kReaderFunction = "qv_authority_from_tokens";

// The version used when a caller gives none. Names other than these two get an empty text, which
// the writer then leaves out.
const char *default_version(const char *name) {
  if (qv_strcmp_ci(name, QV_MAKER_AUTHORITY) == 0) return QV_MAKER_AUTHORITY_VERSION;
  if (qv_strcmp_ci(name, "EPSG") == 0) return QV_EPSG_DEFAULT_VERSION;
  return "";
}

// Whether the part of a name an object keeps (79 characters) is blanks only.
bool blank(const char *text) {
  // An empty text counts as blank too, and so does one of 79 blanks followed by letters, because
  // the letters would be cut off.
  for (int kept = 0; *text && kept < QV_NAME_SIZE - 1; ++text, ++kept)
    if (!qv::is_space(static_cast<unsigned char>(*text))) return false;
  return true;
}

// The leading decimal integer of a token; 0 when it has none or it does not
// fit an int (both are then refused as invalid codes).
int leading_int(const char *text) {
  // strtoll sets errno on overflow but does not reset it on success, so a stale ERANGE would turn
  // a good code into 0.
  errno = 0;
  char *end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  // Text after the digits is ignored: "4326x" gives 4326, while "x4326" has no leading number and
  // gives 0.
  if (end == text || errno == ERANGE || v > INT_MAX || v < INT_MIN) return 0;
  return static_cast<int>(v);
}

}  // namespace

struct authority_kind {
  using record = qv_authority;
  static constexpr uint32_t type_bit = QV_TYPE_AUTHORITY;
  static constexpr unsigned members = qv::kNameMember | qv::kDbidMember;
  static constexpr const char *kind_name = "authority";
  static constexpr const char *keywords[] = {"authority"};

  static void delete_children(record &) {}
  // Name, code and version all lie inside the record, so its byte copy is complete and there is
  // nothing to clone.
  static bool copy_owned(record &) { return true; }
  static bool equal(const record &a, const record &b) {
    // The version takes no part: two objects with the same name and code are equal even when their
    // versions differ.
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && a.authcode == b.authcode;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_authority_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *, int flags, qv::wkt_out &out) {
    const char *name = r.base.hdr.name;
    char with_version[QV_NAME_SIZE];
    // The version is added only when name, ':' and version fit together with the terminator. With
    // a size of 80, a name of 75 and a version of 4 characters make 80 and fail the test, so the
    // bare name is written instead of a cut-off pair.
    if ((flags & QV_WKT_AUTHORITY_VERSION) && r.version[0] && qv::quotable(r.version) &&
        std::strlen(name) + std::strlen(r.version) + 1 < QV_NAME_SIZE) {
      qv_snprintf(with_version, sizeof with_version + 1, "%s:%s", name, r.version);
      name = with_version;
    }
    out.header("AUTHORITY", name);
    out.character(',');
    out.integer(r.authcode);
  }
};

QV_DEFINE_KIND_CORE(authority, authority_kind)
QV_DEFINE_KIND_NAME(authority, authority_kind)
QV_DEFINE_KIND_DBID(authority, authority_kind)

extern "C" {

qv_authority *qv_authority_new(const char *name, int code, const char *version) {
  return qv_authority_new_errext(name, code, version, nullptr);
}

qv_authority *qv_authority_new_errext(const char *name, int code, const char *version, qv_err *err) {
  qv_err_clear(err);
  // The reader splits "name:version" at the first ':' and trims blanks, so
  // a name holding ':' or whose kept part is blanks only would not read back.
  if (!name || blank(name) || std::strchr(name, ':')) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, QV_ERR_INVALID_AUTHORITY_NAME, kNewFunction);
    return nullptr;
  }
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction, QV_ERR_INVALID_AUTHORITY_NAME)) return nullptr;
  // Zero is refused along with negative codes, which is how the reader's 0 for an unreadable code
  // ends up reported here.
  if (code <= 0) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, QV_ERR_INVALID_AUTHORITY_CODE, kNewFunction, 'd', code);
    return nullptr;
  }
  // An empty version counts as none, so "EPSG" with "" gets the default EPSG version. The lookup
  // uses the cut name, the one the object keeps.
  if (!version || !*version) version = default_version(cut);
  auto *a = qv::allocate_record<qv_authority>(QV_TYPE_AUTHORITY, cut);
  if (!a) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  a->authcode = code;
  qv::set_text(a->version, sizeof a->version, version);
  return a;
}

int qv_authority_authcode(const qv_authority *authority) {
  // The constructor accepts only positive codes, so 0 cannot be mistaken for a real one.
  return qv::family<authority_kind>::valid(authority) ? authority->authcode : 0;
}

char *qv_authority_version(const qv_authority *authority, char *buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  // The whole array is copied, not just the text, so the buffer must hold QV_VERSION_SIZE bytes
  // however short the version is.
  if (qv::family<authority_kind>::valid(authority)) std::memcpy(buffer, authority->version, QV_VERSION_SIZE);
  return buffer;
}

qv_authority *qv_authority_from_tokens(const qv_objstring_tokens *tokens, const char *, int start, int *next,
                                       qv_err *err) {
  qv_err_clear(err);
  if (!qv::begin_leaf_clause(tokens, start, next, "authority", 3, kReaderFunction, err)) return nullptr;
  int code = leading_int(tokens->tokens[start + 2].text);
  char name[QV_WKT_TEXT_MAX + 1];
  // A local copy is split, which leaves the token list unchanged. `version` points into this copy.
  qv_strncpy(name, tokens->tokens[start + 1].text, sizeof name);
  const char *version = nullptr;
  // The first ':' divides the text: "A:1:2" gives name "A" and version "1:2". The split must come
  // before the constructor call, since that refuses a name holding ':'.
  if (char *colon = std::strchr(name, ':')) {
    *colon = 0;
    version = colon + 1;
  }
  qv_authority *a = qv_authority_new_errext(name, code, version, err);
  if (a) a->base.hdr.status = QV_STATUS_STRING;
  return a;
}

}  // extern "C"
