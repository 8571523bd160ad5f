// The lookups every algorithm registry shares: linear scans of a
// NULL-terminated table of vectors in table order, first match wins, and the
// vector behind an object whose header carries a registry code.
#ifndef QV_OBJECTS_REGISTRY_LOOKUP_H
#define QV_OBJECTS_REGISTRY_LOOKUP_H

#include <span>

#include "qv/src/engine/runtime/object_family.h"
#include "qv_object.h"
#include "qv_string.h"

namespace qv::registry {

// The table without its terminating NULL.
template <class V, size_t N>
constexpr std::span<const V *const> rows(const V *const (&table)[N]) {
  return {table, N - 1};
}

template <class V>
const V *from_code(std::span<const V *const> table, int code) {
  for (const V *v : table)
    if (v->code == code) return v;
  return nullptr;
}

template <class V>
const V *from_name(std::span<const V *const> table, const char *name) {
  if (!name) return nullptr;
  for (const V *v : table)
    if (qv_strcmp_ci(v->name, name) == 0) return v;
  return nullptr;
}

template <class V>
const V *from_index(std::span<const V *const> table, int index) {
  return index >= 0 && static_cast<size_t>(index) < table.size() ? table[index] : nullptr;
}

// The header of a live object of the kind, else NULL.
inline qv_object_header *header_of(const void *object, uint32_t type) {
  return has_type(object, type) ? static_cast<qv_object_header *>(const_cast<void *>(object))
                                : nullptr;
}

// The vector of the code in a live object's header.
template <class V>
const V *for_object(std::span<const V *const> table, const void *object, uint32_t type) {
  const qv_object_header *h = header_of(object, type);
  return h ? from_code(table, h->code) : nullptr;
}

// A slot of that vector, or NULL.
template <class V, class F>
F slot_of(std::span<const V *const> table, const void *object, uint32_t type, F V::*slot) {
  const V *v = for_object(table, object, type);
  return v ? v->*slot : nullptr;
}

// Gives a live object the identity of the vector its name finds.
template <class V>
void set_code(std::span<const V *const> table, void *object, uint32_t type) {
  qv_object_header *h = header_of(object, type);
  if (!h) return;
  if (const V *v = from_name(table, h->name)) {
    h->code = v->code;
    h->dbid = 0;
    set_text(h->auth_name, sizeof h->auth_name, v->auth_name);
    set_text(h->auth_version, sizeof h->auth_version, v->auth_version);
  }
}

}  // namespace qv::registry

// The extern "C" lookups of one registry: by code, name and index, its
// count, and set_code for the object kind that stands for its algorithms.
#define QV_DEFINE_REGISTRY_LOOKUPS(list, V, rows, count, object, type)                             \
  const V *qv_##list##_from_code(int code) { return qv::registry::from_code(rows, code); }         \
  const V *qv_##list##_from_name(const char *name) { return qv::registry::from_name(rows, name); } \
  const V *qv_##list##_from_indx(int index) { return qv::registry::from_index(rows, index); }      \
  int qv_##list##_count(void) { return count; }                                                    \
  object *qv_##list##_set_code(object *o) {                                                        \
    qv::registry::set_code(rows, o, type);                                                         \
    return o;                                                                                      \
  }

// One slot getter: the slot of the vector of an object's code.
#define QV_DEFINE_REGISTRY_GETTER(list, getter, V, rows, object, type, F, slot) \
  F qv_##list##_get_##getter(const object *o) {                                 \
    return qv::registry::slot_of(rows, o, type, &V::slot);                      \
  }

#endif
