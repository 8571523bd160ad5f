// The lookups every algorithm registry shares over a NULL-terminated table of
// vectors: by code, by name (first match in table order wins, found through a
// hash of the names under the name rule), and the vector behind an object
// whose header carries a registry code.
#ifndef QV_OBJECTS_REGISTRY_LOOKUP_H
#define QV_OBJECTS_REGISTRY_LOOKUP_H

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "qv/src/engine/runtime/char_class.h"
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

// A hash of a name under the name rule: of its folded significant
// characters only, so that names the rule calls equal hash alike.
inline uint32_t name_hash(const char *name) {
  uint32_t h = 2166136261u;
  for (const auto *p = reinterpret_cast<const unsigned char *>(name ? name : ""); *p; ++p)
    if (uint8_t folded = kNameFold[*p]) h = (h ^ folded) * 16777619u;
  return h;
}

// Rows of a table of N rows by name: an open-addressing hash of the rows
// under the name rule, filled in table order, so that of equal names the
// first row in table order lies first on the probe path and is the row a
// scan in table order would find. Built once, on first use; no allocation.
template <size_t N>
class name_index {
 public:
  template <class NameOf>
  explicit name_index(NameOf name_of) {
    for (size_t row = 0; row < N; ++row) {
      uint32_t h = name_hash(name_of(row));
      size_t slot = h & kMask;
      while (rows_[slot] != kEmpty) slot = (slot + 1) & kMask;
      rows_[slot] = static_cast<uint16_t>(row);
      hashes_[slot] = h;
    }
  }

  // The first row in table order whose name equals name, or -1.
  template <class NameOf>
  int find(const char *name, NameOf name_of) const {
    if (!name) return -1;
    uint32_t h = name_hash(name);
    for (size_t slot = h & kMask; rows_[slot] != kEmpty; slot = (slot + 1) & kMask)
      if (hashes_[slot] == h && qv_strcmp_ci(name_of(rows_[slot]), name) == 0) return rows_[slot];
    return -1;
  }

 private:
  // At most half the slots are taken, so every probe path ends at a gap.
  static constexpr size_t kSlots = std::bit_ceil(2 * N);
  static constexpr size_t kMask = kSlots - 1;
  static constexpr uint16_t kEmpty = UINT16_MAX;
  static_assert(N < kEmpty);
  std::array<uint16_t, kSlots> rows_ = filled(kEmpty);
  std::array<uint32_t, kSlots> hashes_{};

  static constexpr std::array<uint16_t, kSlots> filled(uint16_t value) {
    std::array<uint16_t, kSlots> a{};
    a.fill(value);
    return a;
  }
};

// The first vector in table order whose name matches, by the table's index.
template <class V, size_t N>
const V *from_name(std::span<const V *const> table, const name_index<N> &index, const char *name) {
  int row = index.find(name, [&](int i) { return table[i]->name; });
  return row < 0 ? nullptr : table[row];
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
template <class V, size_t N>
void set_code(std::span<const V *const> table, const name_index<N> &index, void *object,
              uint32_t type) {
  qv_object_header *h = header_of(object, type);
  if (!h) return;
  if (const V *v = from_name(table, index, h->name)) {
    h->code = v->code;
    h->dbid = 0;
    set_text(h->auth_name, sizeof h->auth_name, v->auth_name);
    set_text(h->auth_version, sizeof h->auth_version, v->auth_version);
  }
}

}  // namespace qv::registry

// The extern "C" lookups of one registry: by code, name and index, its
// count, and set_code for the object kind that stands for its algorithms.
#define QV_DEFINE_REGISTRY_LOOKUPS(list, V, rows, count, object, type)                        \
  static_assert(rows.size() == (count));                                                      \
  static const qv::registry::name_index<count> &list##_name_index() {                         \
    static const qv::registry::name_index<count> index([](int i) { return rows[i]->name; });  \
    return index;                                                                             \
  }                                                                                           \
  const V *qv_##list##_from_code(int code) { return qv::registry::from_code(rows, code); }    \
  const V *qv_##list##_from_name(const char *name) {                                          \
    return qv::registry::from_name(rows, list##_name_index(), name);                          \
  }                                                                                           \
  const V *qv_##list##_from_indx(int index) { return qv::registry::from_index(rows, index); } \
  int qv_##list##_count(void) { return count; }                                               \
  object *qv_##list##_set_code(object *o) {                                                   \
    qv::registry::set_code(rows, list##_name_index(), o, type);                               \
    return o;                                                                                 \
  }

// One slot getter: the slot of the vector of an object's code.
#define QV_DEFINE_REGISTRY_GETTER(list, getter, V, rows, object, type, F, slot) \
  F qv_##list##_get_##getter(const object *o) {                                 \
    return qv::registry::slot_of(rows, o, type, &V::slot);                      \
  }

#endif
