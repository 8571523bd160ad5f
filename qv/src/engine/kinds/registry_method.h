// What the vertical and the parametric horizontal method kinds share: both
// stand for a row of an algorithm registry, are made from a row found by
// code or by name, are read from a clause that names a registry method
// (KEYWORD["name",AUTHORITY,DISPNAME]) and are written the same way.
//
// A kind's traits add to those of the family:
//   using row = <vector record>;
//   static const row *row_from_code(int), *row_from_name(const char *);
//   static record *new_from_row(const row *, qv_err *);
//   static constexpr int kBadCode, kBadName;             // 2xx, 3xx
//   static constexpr const char *kFromCode, *kFromName;  // function names
//   static constexpr const char *kReader;
#ifndef QV_KINDS_REGISTRY_METHOD_H
#define QV_KINDS_REGISTRY_METHOD_H

#include "qv/src/engine/runtime/object_family.h"

namespace qv {

template <class K>
struct registry_method {
  using R = typename K::record;

  static R *from_code(int code, qv_err *err) {
    qv_err_clear(err);
    const typename K::row *row = K::row_from_code(code);
    if (!row) {
      qv_err_arg(err, QV_SEV_ERROR, QV_CAT_FACTORY, K::kBadCode, K::kFromCode, 'd', code);
      return nullptr;
    }
    R *r = K::new_from_row(row, err);
    if (r) r->base.hdr.status = QV_STATUS_CODE;
    return r;
  }

  static R *from_name(const char *name, qv_err *err) {
    qv_err_clear(err);
    const typename K::row *row = name ? K::row_from_name(name) : nullptr;
    if (!row) {
      qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, K::kBadName, K::kFromName, 's', name ? name : "");
      return nullptr;
    }
    R *r = K::new_from_row(row, err);
    if (r) r->base.hdr.status = QV_STATUS_STRING;
    return r;
  }

  // The object is the registry's method of the (library) name read; a
  // clause cannot give a method routines of its own.
  static R *from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next,
                        qv_err *err) {
    qv_err_clear(err);
    clause c;
    if (!begin_clause(tokens, start, next, K::keywords, 2, K::kReader, err, c)) return nullptr;
    child_rule rules[] = {authority_rule(), dispname_rule()};
    if (!scan_children(c, start + 2, rules, auth_name, K::kReader, err)) return nullptr;
    char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
    map_name(K::type_bit, c.token(start + 1), auth_name, name, orig);
    R *r = from_name(name, err);
    if (!r) {
      delete_children(rules);
      return nullptr;
    }
    finish_read(r->base, orig, static_cast<qv_authority *>(rules[0].object),
                static_cast<qv_dispname *>(rules[1].object));
    return r;
  }

  static void write(R &r, const char *auth_name, int flags, wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header(K::kind_name, written_name(r.base.hdr, auth_name, flags, name));
    family<K>::write_tail(r, auth_name, flags, out);
  }
};

}  // namespace qv

#endif
