// The standard object family, written once. A kind declares its traits and
// one macro generates its qv_<kind>_<op> functions from these templates:
//
//   struct qv_datum { qv::object_common base; qv_spheroid *spheroid; };
//
//   struct datum_kind {
//     using record = qv_datum;
//     static constexpr uint32_t type_bit = QV_TYPE_DATUM;
//     static constexpr unsigned members = qv::kStandardMembers;
//     static void delete_children(record &r);            // the kind's own children
//     static record *clone_body(const record &r);        // children cloned, built with qv_datum_new
//     static bool equal(const record &a, const record &b); // the kind's comparison
//   };
//   QV_DEFINE_KIND_FAMILY(datum, datum_kind)   (in the kind's .cpp)
//
// The templates supply what every kind shares: the type test, the header
// accessors with their defaults for an invalid object, delete (children,
// then the shared authority / display-name / metadata children, magic
// cleared, record freed), clone (shared children cloned first, the kind's
// body, header identity copied; every clone made so far deleted when a later
// step fails) and equality of two valid objects. Records are plain C
// structures allocated through the library's hooks (allocate_record).
#ifndef QV_RUNTIME_OBJECT_FAMILY_H
#define QV_RUNTIME_OBJECT_FAMILY_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "qv_memory.h"
#include "qv_object.h"
#include "qv_string.h"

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
// zero and relative for large values.
inline bool doubles_equal(double a, double b) {
  return a == b || std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2 + 1) * 0x1p-48;
}

// Copies a text of at most size-1 characters; NULL stores the empty text.
inline void set_text(char *field, size_t size, const char *text) { qv_strncpy(field, text ? text : "", static_cast<int>(size)); }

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

template <class K>
struct family {
  using R = typename K::record;
  static constexpr unsigned members = K::members;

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
    R *copy = K::clone_body(*src);
    if (!copy) {
      shared_children_delete(shared);
      return nullptr;
    }
    copy_identity(copy->base.hdr, src->base.hdr);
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
  }

  static char *name(const R *r, char *buffer) { return header_text(r, buffer, &qv_object_header::name); }
  static char *orig_name(const R *r, char *buffer) { return header_text(r, buffer, &qv_object_header::orig_name); }

 private:
  static char *header_text(const R *r, char *buffer, char (qv_object_header::*field)[QV_NAME_SIZE]) {
    if (!buffer) return nullptr;
    buffer[0] = 0;
    if (valid(r)) std::memcpy(buffer, r->base.hdr.*field, QV_NAME_SIZE);
    return buffer;
  }

  static void shared_children_delete(object_common &base);
  static bool shared_children_clone(const object_common &from, object_common &to);
};

}  // namespace qv

// The shared children (authority, display name, metadata) of kinds whose
// traits name them; kinds without them hold NULL there.
template <class K>
void qv::family<K>::shared_children_delete(object_common &) {
  static_assert((K::members & (kAuthorityMember | kDispnameMember | kMetadataMember)) == 0,
                "kinds with authority, display-name or metadata children need the full family header");
}

template <class K>
bool qv::family<K>::shared_children_clone(const object_common &, object_common &) {
  return true;
}

// Generates the extern "C" members of a kind's family from its traits.
#define QV_DEFINE_KIND_HEADER_OPS(kind, K)                                                                 \
  extern "C" {                                                                                              \
  int qv_##kind##_p(const void *object) { return qv::family<K>::valid(object) ? 1 : 0; }                   \
  void qv_##kind##_del(qv_##kind *object) { qv::family<K>::del(object); }                                   \
  qv_##kind *qv_##kind##_clone(const qv_##kind *object) { return qv::family<K>::clone(object); }           \
  int qv_##kind##_eq(const qv_##kind *a, const qv_##kind *b) { return qv::family<K>::eq(a, b); }           \
  uint32_t qv_##kind##_type(const qv_##kind *object) { return qv::family<K>::type(object); }               \
  int qv_##kind##_status(const qv_##kind *object) { return qv::family<K>::status(object); }                \
  qv_##kind *qv_##kind##_status_set(qv_##kind *object, int status) {                                       \
    return qv::family<K>::status_set(object, status);                                                       \
  }                                                                                                         \
  char *qv_##kind##_name(const qv_##kind *object, char *buffer) { return qv::family<K>::name(object, buffer); } \
  char *qv_##kind##_orig_name(const qv_##kind *object, char *buffer) {                                      \
    return qv::family<K>::orig_name(object, buffer);                                                        \
  }                                                                                                         \
  int qv_##kind##_dbid(const qv_##kind *object) { return qv::family<K>::dbid(object); }                    \
  int qv_##kind##_code(const qv_##kind *object) { return qv::family<K>::code(object); }                    \
  void qv_##kind##_code_set(qv_##kind *object, int code, int dbid, const char *auth_name,                   \
                            const char *auth_version) {                                                     \
    qv::family<K>::code_set(object, code, dbid, auth_name, auth_version);                                   \
  }                                                                                                         \
  }

#endif
