// The standard object family, written once. A kind declares its traits and
// one macro generates its qv_<kind>_<op> functions from these templates:
//
//   struct qv_datum { qv::object_common base; qv_spheroid *spheroid; };
//
//   struct datum_kind {
//     using record = qv_datum;
//     static constexpr uint32_t type_bit = QV_TYPE_DATUM;
//     static constexpr unsigned members = qv::kStandardMembers;
//     static constexpr const char *kind_name = "datum";       // function names in reports
//     static constexpr const char *keywords[] = {"datum"};    // tokenizer keywords, tried in order
//     static void delete_children(record &r);                 // the kind's own children
//     static bool copy_owned(record &copy);                   // in a byte copy of a record: every owned child
//                                                             // replaced by a copy of its own (NULL where that
//                                                             // failed) and caches reset; false on a failure
//   (or, where a copy must be rebuilt by its constructor:
//     static record *clone_body(const record &r);)            // children cloned, built with qv_datum_new
//     static bool equal(const record &a, const record &b);    // the kind's comparison
//     static record *from_tokens(const qv_objstring_tokens *, const char *auth, int start, int *next,
//                                qv_err *err);               // = qv_datum_from_tokens
//     static void write(record &r, const char *auth, int flags, qv::wkt_out &out);
//                                                             // header, values, children (not the tail)
//     static void after_read(record &r);                      // optional: special cases of the text reader
//   };
//   QV_DEFINE_KIND_FAMILY(datum, datum_kind)   (in the kind's .cpp, after the traits)
//
// Kinds with part of the family use the group macros instead
// (QV_DEFINE_KIND_CORE, _NAME, _ORIG_NAME, _DBID, _CODE, _AUTHORITY,
// _DISPNAME, _METADATA), matching the QV_DECLARE_KIND_* groups of their
// public header. Writers end their clause with family<K>::write_tail
// (metadata, then DISPNAME and AUTHORITY as the flags ask). Constructors
// begin with begin_construction (error record cleared, name checked and
// cut) and report a failed allocation with report_no_memory. The kind
// itself writes its constructors (allocate_record), its clause reader
// qv_<kind>_from_tokens (begin_clause, value_at, scan_children with
// authority_rule / dispname_rule, map_name, finish_read; wkt/clause.h) and
// its extra accessors; everything else of the family is generated.
//
// The templates supply what every kind shares: the type test, the header
// accessors with their defaults for an invalid object, delete (children,
// then the shared authority / display-name / metadata children, magic
// cleared, record freed), clone (shared children cloned first, then the
// record copied and its owned children copied, or the kind's body built and
// the header identity copied; every clone made so far deleted when a later
// step fails), equality of two valid objects, the text readers (456, XML,
// tokenizer report under qv_<kind>_from_wkt_errext, clause reader,
// after_read) and the writers (NULL buffer / invalid object -1, length rule,
// XML flag, multi-line layout at the top level). Records are plain C
// structures allocated through the library's hooks (allocate_record).
#ifndef QV_RUNTIME_OBJECT_FAMILY_H
#define QV_RUNTIME_OBJECT_FAMILY_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "qv/src/engine/runtime/char_class.h"
#include "qv/src/engine/wkt/clause.h"
#include "qv/src/engine/wkt/xml_bridge.h"
#include "qv_authority.h"
#include "qv_err.h"
#include "qv_memory.h"
#include "qv_object.h"
#include "qv_string.h"
#include "qv_util.h"


// Metadata objects are a kind of their own; kinds that hold one reach it
// through these.
// (The same declarations as its public header's family groups.)
extern "C" {
HX_EXPORT void qv_metadata_del(qv_metadata *object);
HX_EXPORT qv_metadata *qv_metadata_clone(const qv_metadata *object);
HX_EXPORT int qv_metadata_to_string_auth_len(qv_metadata *object, const char *auth_name, int flags, int length,
                                             char *buffer);
}

namespace qv {

// Every record starts with this; the header stays the first member so that
// generic calls can read it from any object.
struct object_common {
  qv_object_header hdr;
  qv_authority *authority;
  qv_dispname *dispname;
  qv_metadata *metadata;
};

// Members of the family a kind has beyond the core (type test, delete,
// clone, equality, type, status, text forms).
enum family_member : unsigned {
  kNameMember = 1u << 0,
  kOrigNameMember = 1u << 1,
  kDbidMember = 1u << 2,
  kCodeMember = 1u << 3,
  kAuthorityMember = 1u << 4,
  kDispnameMember = 1u << 5,
  kMetadataMember = 1u << 6,
};
inline constexpr unsigned kStandardMembers =
    kNameMember | kOrigNameMember | kDbidMember | kCodeMember | kAuthorityMember | kDispnameMember;


inline bool has_type(const void *object, uint32_t bits) {
  const auto *h = static_cast<const qv_object_header *>(object);
  return h && h->magic == QV_OBJECT_MAGIC && (h->type & bits) != 0;
}

// The library's equality of two numbers: equal within 2^-48, absolute near
// zero and relative for large values. A value that is not finite equals
// only itself (NaN nothing): its tolerance would be infinite. The mean is
// taken by halves, so that two huge values cannot overflow it.
inline bool doubles_equal(double a, double b) {
  if (a == b) return true;
  return std::isfinite(a) && std::isfinite(b) &&
         std::fabs(a - b) <= (std::fabs(a) / 2 + std::fabs(b) / 2 + 1) * 0x1p-48;
}

// Copies a text of at most size-1 characters; NULL stores the empty text.
// The length is found inline: the texts are short names, often empty, for
// which a call into the C library costs more than the scan.
inline void set_text(char *field, size_t size, const char *text) {
  size_t length = 0;
  if (text)
    while (length + 1 < size && text[length]) ++length;
  if (length) std::memmove(field, text, length);
  field[length] = 0;
}

// Header of a new object: status new, built in memory, no code.
inline void init_header(qv_object_header &h, uint32_t type, const char *name) {
  h.magic = QV_OBJECT_MAGIC;
  h.type = type;
  h.status = QV_STATUS_NEW;
  h.dbid = 0;
  h.code = -1;
  set_text(h.name, sizeof h.name, name);
  h.orig_name[0] = h.auth_name[0] = h.auth_version[0] = 0;
}

// What a clone keeps of its source besides the name and the children.
inline void copy_identity(qv_object_header &to, const qv_object_header &from) {
  std::memcpy(to.orig_name, from.orig_name, sizeof to.orig_name);
  to.status = from.status;
  to.dbid = from.dbid;
  to.code = from.code;
  std::memcpy(to.auth_name, from.auth_name, sizeof to.auth_name);
  std::memcpy(to.auth_version, from.auth_version, sizeof to.auth_version);
}

// A text the writers can put between double quotes so that the reader
// gives it back: the reader ends a quoted text at '"' and drops '\'.
inline bool quotable(const char *text) { return !std::strpbrk(text, "\"\\"); }

// Steps 1 and 2 of every constructor: the error record cleared, a NULL
// name taken as empty, a name over 79 characters cut with warning 354 (the
// name itself in the function field). A name that is not quotable could not
// be written back as the same clause and is refused with `invalid_code`.
inline bool begin_construction(qv_err *err, const char *name, char (&out)[QV_NAME_SIZE], const char *function,
                               int invalid_code = QV_ERR_INVALID_NAME_SYNTAX) {
  qv_err_clear(err);
  if (!name) name = "";
  if (!quotable(name)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, invalid_code, function);
    return false;
  }
  if (std::strlen(name) >= QV_NAME_SIZE) qv_err_set(err, QV_SEV_WARNING, QV_CAT_ARGUMENT, QV_ERR_NAME_TOO_LONG, name);
  qv_strncpy(out, name, QV_NAME_SIZE);
  return true;
}

inline void report_no_memory(qv_err *err, const char *function) {
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_MEMORY, QV_ERR_NO_MEMORY, function);
}

// A zero-filled record of a kind with its header set; NULL when memory runs
// out. The record types are C structures, so zero bytes are a valid start.
template <class R>
R *allocate_record(uint32_t type, const char *name) {
  static_assert(std::is_trivially_default_constructible_v<R> && std::is_standard_layout_v<R>);
  static_assert(offsetof(R, base) == 0, "the common part must come first");
  void *p = qv_allocate_rtn(sizeof(R));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(R));
  R *r = static_cast<R *>(p);
  init_header(r->base.hdr, type, name);
  return r;
}

// Frees a record whose children are gone; the magic is cleared first so
// that a stale pointer is refused by every type test.
inline void release_record(object_common &base) {
  base.hdr.magic = 0;
  qv_deallocate_rtn(&base);
}

// The last steps of a clause reader: the matched synonym as original name,
// status "string", and the shared children read adopted.
inline void finish_read(object_common &base, const char *orig_name, qv_authority *authority, qv_dispname *dispname,
                        qv_metadata *metadata = nullptr) {
  set_text(base.hdr.orig_name, sizeof base.hdr.orig_name, orig_name);
  base.hdr.status = QV_STATUS_STRING;
  base.authority = authority;
  base.dispname = dispname;
  base.metadata = metadata;
}

template <class K>
struct family {
  using R = typename K::record;
  static constexpr unsigned members = K::members;
  static constexpr bool has(unsigned m) { return (members & m) != 0; }

  static bool valid(const void *object) { return has_type(object, K::type_bit); }

  static void del(R *r) {
    if (!valid(r)) return;
    K::delete_children(*r);
    shared_children_delete(r->base);
    release_record(r->base);
  }

  static R *clone(const R *src) {
    if (!valid(src)) return nullptr;
    object_common shared{};
    if (!shared_children_clone(src->base, shared)) return nullptr;
    R *copy;
    if constexpr (requires(R &r) { K::copy_owned(r); }) {
      copy = byte_copy(*src);
    } else {
      copy = K::clone_body(*src);
      if (copy) copy_identity(copy->base.hdr, src->base.hdr);
    }
    if (!copy) {
      shared_children_delete(shared);
      return nullptr;
    }
    copy->base.authority = shared.authority;
    copy->base.dispname = shared.dispname;
    copy->base.metadata = shared.metadata;
    return copy;
  }

  static int eq(const R *a, const R *b) { return valid(a) && valid(b) && K::equal(*a, *b) ? 1 : 0; }
  static uint32_t type(const R *r) { return valid(r) ? r->base.hdr.type : 0; }
  static int status(const R *r) { return valid(r) ? r->base.hdr.status : 0; }
  static int dbid(const R *r) { return valid(r) ? r->base.hdr.dbid : -1; }
  static int code(const R *r) { return valid(r) ? r->base.hdr.code : -1; }

  static R *status_set(R *r, int value) {
    if (valid(r)) r->base.hdr.status = static_cast<int16_t>(value);
    return r;
  }

  static void code_set(R *r, int value, int db, const char *auth_name, const char *auth_version) {
    if (!valid(r)) return;
    r->base.hdr.code = value;
    r->base.hdr.dbid = static_cast<int16_t>(db);
    set_text(r->base.hdr.auth_name, sizeof r->base.hdr.auth_name, auth_name);
    set_text(r->base.hdr.auth_version, sizeof r->base.hdr.auth_version, auth_version);
    // A stored authority spoke for the old code; the next request makes one
    // from the new header, so the text always agrees with the header.
    if constexpr (has(kAuthorityMember)) {
      qv_authority_del(r->base.authority);
      r->base.authority = nullptr;
    }
  }

  static char *name(const R *r, char *buffer) { return header_text(r, buffer, &qv_object_header::name); }
  static char *orig_name(const R *r, char *buffer) { return header_text(r, buffer, &qv_object_header::orig_name); }

  // The stored authority object; made from the header's code (> 0),
  // authority name and version on first request and kept.
  static qv_authority *authority(R *r) {
    if (!valid(r)) return nullptr;
    if (!r->base.authority && r->base.hdr.code > 0)
      r->base.authority = qv_authority_new(r->base.hdr.auth_name, r->base.hdr.code, r->base.hdr.auth_version);
    return r->base.authority;
  }

  static R *authority_set(R *r, qv_authority *a) {
    if (!valid(r)) return r;
    if (r->base.authority != a) qv_authority_del(r->base.authority);
    r->base.authority = a;
    return r;
  }

  static qv_dispname *dispname(const R *r) { return valid(r) ? r->base.dispname : nullptr; }

  static R *dispname_set(R *r, qv_dispname *d) {
    if (!valid(r)) return r;
    if (r->base.dispname != d) qv_dispname_del(r->base.dispname);
    r->base.dispname = d;
    return r;
  }

  static qv_char16 *uname(const R *r, qv_char16 *buffer) {
    if (!buffer) return nullptr;
    buffer[0] = 0;
    if (!valid(r)) return buffer;
    if (r->base.dispname) return qv_dispname_uname(r->base.dispname, buffer);
    qv_str_asc_to_uni(buffer, r->base.hdr.name, QV_NAME_SIZE);
    return buffer;
  }

  static qv_char16 *uname_ext(const R *r, int flags, qv_char16 *buffer, int length) {
    if (!buffer) return nullptr;
    if (length > 0) buffer[0] = 0;
    if (!valid(r) || length <= 0) return buffer;
    const char *n = r->base.hdr.name[0] ? r->base.hdr.name : nullptr;
    return qv_str_names_to_buf(buffer, length, n, qv_dispname_uname_get(r->base.dispname), flags);
  }

  static R *uname_set(R *r, const qv_char16 *text) {
    if (!valid(r)) return r;
    qv_dispname_del(r->base.dispname);
    r->base.dispname = text && *text ? qv_dispname_new_u(text) : nullptr;
    return r;
  }

  static qv_metadata *metadata(const R *r) { return valid(r) ? r->base.metadata : nullptr; }

  static R *metadata_set(R *r, qv_metadata *m) {
    if (!valid(r)) return r;
    if (r->base.metadata != m) qv_metadata_del(r->base.metadata);
    r->base.metadata = m;
    return r;
  }

  // Text reader of the kind: NULL or blank text 456, XML, else the
  // tokenizer with the kind's keywords and the kind's clause reader.
  static R *from_string(const char *text, const char *auth_name, qv_err *err) {
    char function[64];
    qv_err_clear(err);
    while (text && qv::is_space(static_cast<unsigned char>(*text))) ++text;
    if (!text || !*text) {
      // A kind may report the missing text under another of its readers.
      if constexpr (requires { K::empty_text_function; })
        qv_snprintf(function, sizeof function, "%s", K::empty_text_function);
      else
        qv_snprintf(function, sizeof function, "qv_%s_from_string_errext", K::kind_name);
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_NULL_WKT, function);
      return nullptr;
    }
    if (*text == '<') {
      // The kind's own special cases hold for an object read from XML too.
      R *r = static_cast<R *>(xml_read(K::type_bit, text, auth_name, err));
      if constexpr (requires { K::after_read(*r); }) {
        if (r) K::after_read(*r);
      }
      return r;
    }
    qv_objstring_tokens tokens;
    int result = -1;
    for (const char *keyword : K::keywords) {
      result = qv_objstring_to_tokens(&tokens, text, keyword);
      // The next spelling only when this one is not in the text at all: a
      // warning (a missing bracket) or another error is the text's own.
      if (result == 0 || tokens.code != QV_ERR_KEYWORD_NOT_FOUND) break;
    }
    qv_err report{};
    if (tokens.severity != 0) {
      qv_snprintf(function, sizeof function, "qv_%s_from_wkt_errext", K::kind_name);
      qv_err_str(&report, tokens.severity, QV_CAT_TEXT, tokens.code, function, tokens.message);
      if (err) *err = report;
    }
    if (result != 0) return nullptr;
    R *r = K::from_tokens(&tokens, auth_name, 0, nullptr, err);
    // The clause reader starts with a cleared record; a tokenizer warning
    // (missing closing brackets) stays in it unless something worse came.
    if (err && report.severity > err->severity) *err = report;
    if constexpr (requires { K::after_read(*r); }) {
      if (r) K::after_read(*r);
    }
    return r;
  }

  static int to_string(R *r, const char *auth_name, int flags, int length, char *buffer) {
    if (!buffer) return -1;
    if (length != 0) buffer[0] = 0;
    if (!valid(r)) return -1;
    if (length < 0) length = QV_WKT_DEFAULT_SIZE;
    if (flags & QV_WKT_XML) return xml_write(r, auth_name, flags, length, buffer);
    char scratch[1];
    wkt_out out(length ? buffer : scratch, length ? length : 1);
    K::write(*r, auth_name, flags, out);
    int result = out.finish(flags);
    if (result > 0 && expands(flags))
      return expanded_length(result, flags, [&](int n, char *b) { return to_string(r, auth_name, flags & ~kExpandFlags, n, b); });
    return result;
  }

  // Metadata (when present), then DISPNAME and AUTHORITY as the flags ask.
  static void write_tail(R &r, const char *auth_name, int flags, wkt_out &out) {
    int child = child_flags(flags);
    if constexpr ((members & kMetadataMember) != 0) {
      if (r.base.metadata)
        out.piece([&](char *b, int n) { return qv_metadata_to_string_auth_len(r.base.metadata, auth_name, child, n, b); });
    }
    if constexpr ((members & kDispnameMember) != 0) {
      // An emptied display name has no clause that reads back; it is left out.
      // Both bits together ask for neither form, as with the authority bits.
      int d = flags & (QV_WKT_DISPNAME_HERE | QV_WKT_DISPNAME_ALL);
      if ((d == QV_WKT_DISPNAME_HERE || d == QV_WKT_DISPNAME_ALL) && qv_dispname_uname_get(r.base.dispname))
        out.piece([&](char *b, int n) { return qv_dispname_to_string_auth_len(r.base.dispname, auth_name, child, n, b); });
    }
    if constexpr ((members & kAuthorityMember) != 0) {
      int a = flags & 3;
      qv_authority *auth = a == QV_WKT_AUTHORITY_HERE || a == QV_WKT_AUTHORITY_ALL ? authority(&r) : nullptr;
      if (auth) out.piece([&](char *b, int n) { return qv_authority_to_string_auth_len(auth, auth_name, child, n, b); });
    }
  }

 private:
  static char *header_text(const R *r, char *buffer, char (qv_object_header::*field)[QV_NAME_SIZE]) {
    if (!buffer) return nullptr;
    buffer[0] = 0;
    if (valid(r)) std::memcpy(buffer, r->base.hdr.*field, QV_NAME_SIZE);
    return buffer;
  }

  // A valid record copied byte for byte, its owned children then copied by
  // the kind: the source passed its constructor's checks and look-ups, so
  // they need not run again. The shared children are left to the caller.
  static R *byte_copy(const R &src) {
    static_assert(std::is_trivially_copyable_v<R>);
    void *p = qv_allocate_rtn(sizeof(R));
    if (!p) return nullptr;
    std::memcpy(p, &src, sizeof(R));
    R *copy = static_cast<R *>(p);
    copy->base.authority = nullptr;
    copy->base.dispname = nullptr;
    copy->base.metadata = nullptr;
    if (K::copy_owned(*copy)) return copy;
    K::delete_children(*copy);
    release_record(copy->base);
    return nullptr;
  }

  static void shared_children_delete(object_common &base) {
    if constexpr (has(kAuthorityMember)) qv_authority_del(base.authority);
    if constexpr (has(kDispnameMember)) qv_dispname_del(base.dispname);
    if constexpr (has(kMetadataMember)) qv_metadata_del(base.metadata);
    base.authority = nullptr;
    base.dispname = nullptr;
    base.metadata = nullptr;
  }

  static bool shared_children_clone(const object_common &from, object_common &to) {
    if constexpr (has(kAuthorityMember)) {
      if (from.authority && !(to.authority = qv_authority_clone(from.authority))) return false;
    }
    if constexpr (has(kDispnameMember)) {
      if (from.dispname && !(to.dispname = qv_dispname_clone(from.dispname))) {
        shared_children_delete(to);
        return false;
      }
    }
    if constexpr (has(kMetadataMember)) {
      if (from.metadata && !(to.metadata = qv_metadata_clone(from.metadata))) {
        shared_children_delete(to);
        return false;
      }
    }
    return true;
  }
};

}  // namespace qv

// ---- Generated extern "C" members -----------------------------------------

#define QV_DEFINE_KIND_CORE(kind, K)                                                                           \
  extern "C" {                                                                                                  \
  int qv_##kind##_p(const void *object) { return qv::family<K>::valid(object) ? 1 : 0; }                       \
  void qv_##kind##_del(qv_##kind *object) { qv::family<K>::del(object); }                                       \
  qv_##kind *qv_##kind##_clone(const qv_##kind *object) { return qv::family<K>::clone(object); }               \
  int qv_##kind##_eq(const qv_##kind *a, const qv_##kind *b) { return qv::family<K>::eq(a, b); }               \
  uint32_t qv_##kind##_type(const qv_##kind *object) { return qv::family<K>::type(object); }                   \
  int qv_##kind##_status(const qv_##kind *object) { return qv::family<K>::status(object); }                    \
  qv_##kind *qv_##kind##_status_set(qv_##kind *object, int status) {                                           \
    return qv::family<K>::status_set(object, status);                                                           \
  }                                                                                                             \
  qv_##kind *qv_##kind##_from_string_auth_errext(const char *text, const char *auth_name, qv_err *err) {       \
    return qv::family<K>::from_string(text, auth_name, err);                                                    \
  }                                                                                                             \
  qv_##kind *qv_##kind##_from_string(const char *text) { return qv::family<K>::from_string(text, nullptr, nullptr); } \
  qv_##kind *qv_##kind##_from_string_auth(const char *text, const char *auth_name) {                           \
    return qv::family<K>::from_string(text, auth_name, nullptr);                                                \
  }                                                                                                             \
  qv_##kind *qv_##kind##_from_string_errext(const char *text, qv_err *err) {                                   \
    return qv::family<K>::from_string(text, nullptr, err);                                                      \
  }                                                                                                             \
  int qv_##kind##_to_string_auth_len(qv_##kind *object, const char *auth_name, int flags, int length,          \
                                     char *buffer) {                                                            \
    return qv::family<K>::to_string(object, auth_name, flags, length, buffer);                                  \
  }                                                                                                             \
  int qv_##kind##_to_string_len(qv_##kind *object, int flags, int length, char *buffer) {                      \
    return qv::family<K>::to_string(object, nullptr, flags, length, buffer);                                    \
  }                                                                                                             \
  char *qv_##kind##_to_string_auth_ext(qv_##kind *object, const char *auth_name, int flags, char *buffer) {    \
    qv::family<K>::to_string(object, auth_name, flags, QV_WKT_DEFAULT_SIZE, buffer);                            \
    return buffer;                                                                                              \
  }                                                                                                             \
  char *qv_##kind##_to_string_ext(qv_##kind *object, int flags, char *buffer) {                                \
    return qv_##kind##_to_string_auth_ext(object, nullptr, flags, buffer);                                      \
  }                                                                                                             \
  char *qv_##kind##_to_string_auth(qv_##kind *object, const char *auth_name, char *buffer) {                   \
    return qv_##kind##_to_string_auth_ext(object, auth_name, 0, buffer);                                        \
  }                                                                                                             \
  char *qv_##kind##_to_string(qv_##kind *object, char *buffer) {                                               \
    return qv_##kind##_to_string_auth_ext(object, nullptr, 0, buffer);                                          \
  }                                                                                                             \
  }

#define QV_DEFINE_KIND_NAME(kind, K)                                                                           \
  extern "C" char *qv_##kind##_name(const qv_##kind *object, char *buffer) {                                   \
    return qv::family<K>::name(object, buffer);                                                                 \
  }

#define QV_DEFINE_KIND_ORIG_NAME(kind, K)                                                                      \
  extern "C" char *qv_##kind##_orig_name(const qv_##kind *object, char *buffer) {                              \
    return qv::family<K>::orig_name(object, buffer);                                                            \
  }

#define QV_DEFINE_KIND_DBID(kind, K) \
  extern "C" int qv_##kind##_dbid(const qv_##kind *object) { return qv::family<K>::dbid(object); }

#define QV_DEFINE_KIND_CODE(kind, K)                                                                           \
  extern "C" {                                                                                                  \
  int qv_##kind##_code(const qv_##kind *object) { return qv::family<K>::code(object); }                        \
  void qv_##kind##_code_set(qv_##kind *object, int code, int dbid, const char *auth_name,                       \
                            const char *auth_version) {                                                         \
    qv::family<K>::code_set(object, code, dbid, auth_name, auth_version);                                       \
  }                                                                                                             \
  }

#define QV_DEFINE_KIND_AUTHORITY(kind, K)                                                                      \
  extern "C" {                                                                                                  \
  qv_authority *qv_##kind##_authority(qv_##kind *object) { return qv::family<K>::authority(object); }          \
  qv_##kind *qv_##kind##_authority_set(qv_##kind *object, qv_authority *authority) {                           \
    return qv::family<K>::authority_set(object, authority);                                                     \
  }                                                                                                             \
  }

#define QV_DEFINE_KIND_DISPNAME(kind, K)                                                                       \
  extern "C" {                                                                                                  \
  qv_dispname *qv_##kind##_dispname(const qv_##kind *object) { return qv::family<K>::dispname(object); }       \
  qv_##kind *qv_##kind##_dispname_set(qv_##kind *object, qv_dispname *dispname) {                              \
    return qv::family<K>::dispname_set(object, dispname);                                                       \
  }                                                                                                             \
  qv_char16 *qv_##kind##_uname(const qv_##kind *object, qv_char16 *buffer) {                                   \
    return qv::family<K>::uname(object, buffer);                                                                \
  }                                                                                                             \
  qv_char16 *qv_##kind##_uname_ext(const qv_##kind *object, int flags, qv_char16 *buffer, int length) {        \
    return qv::family<K>::uname_ext(object, flags, buffer, length);                                             \
  }                                                                                                             \
  qv_##kind *qv_##kind##_uname_set(qv_##kind *object, const qv_char16 *text) {                                 \
    return qv::family<K>::uname_set(object, text);                                                              \
  }                                                                                                             \
  }

#define QV_DEFINE_KIND_METADATA(kind, K)                                                                       \
  extern "C" {                                                                                                  \
  qv_metadata *qv_##kind##_metadata(const qv_##kind *object) { return qv::family<K>::metadata(object); }       \
  qv_##kind *qv_##kind##_metadata_set(qv_##kind *object, qv_metadata *metadata) {                              \
    return qv::family<K>::metadata_set(object, metadata);                                                       \
  }                                                                                                             \
  }

// The standard family (everything but metadata).
#define QV_DEFINE_KIND_FAMILY(kind, K) \
  QV_DEFINE_KIND_CORE(kind, K)         \
  QV_DEFINE_KIND_NAME(kind, K)         \
  QV_DEFINE_KIND_ORIG_NAME(kind, K)    \
  QV_DEFINE_KIND_DBID(kind, K)         \
  QV_DEFINE_KIND_CODE(kind, K)         \
  QV_DEFINE_KIND_AUTHORITY(kind, K)    \
  QV_DEFINE_KIND_DISPNAME(kind, K)

#endif
