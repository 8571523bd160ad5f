// The factory's cache of the objects it built last. Each requested kind has
// a few slots, taken in turn, so the memory kept is bounded by the kinds.
// The cache serves only while the built-in database is the one open and
// enabled database: any other may change under it (writable object-edit
// files, plug-in libraries), and a change of the open set is seen on the
// next lookup by the database ids, which are never reused.
#include <array>
#include <bit>
#include <mutex>

#include "qv/src/factory/database_internal.h"
#include "qv/src/factory/factory_internal.h"
#include "qv_db_builtin.h"
#include "qv_err.h"
#include "qv_generic.h"

namespace qv::factory::cache {

namespace {

constexpr int kSlotsPerKind = 4;
// One row per type bit, then the three composite selectors.
constexpr int kKinds = 32 + 3;

struct slot {
  int32_t code = 0;
  void *object = nullptr;
};

struct kind_slots {
  std::array<slot, kSlotsPerKind> slots{};
  int next = 0;
};

struct store {
  std::mutex lock;
  std::array<kind_slots, kKinds> kinds{};
  int32_t builtin_id = 0;  // the database the kept objects came from, 0: none
};

// Constant-initialised and trivially destroyed: the exit routine that empties
// it finds it whatever else has run first at exit or unload, and nothing of
// it is left on the heap when the library is unloaded.
constinit store kept_store;

store &the_store() { return kept_store; }

int row_of(uint32_t type) {
  switch (type) {
    case QV_TYPE_COORDSYS:
      return 32;
    case QV_TYPE_HVDATUM:
      return 33;
    case QV_TYPE_UNIT:
      return 34;
    default:
      return std::has_single_bit(type) ? std::countr_zero(type) : -1;
  }
}

// The id of the one open database when it is the enabled built-in one,
// else 0.
int32_t serving_builtin() {
  if (qv_database_num_loaded() != 1) return 0;
  const int32_t id = qv_database_id(0);
  const qv_db *db = qv_factory_database_find(id);
  return db && db->enabled && db->vector == &qv_db_builtin_vector_tbl ? id : 0;
}

void clear_locked(store &s) {
  for (kind_slots &k : s.kinds) {
    for (slot &e : k.slots) {
      qv_object_del(e.object);
      e = {};
    }
    k.next = 0;
  }
  s.builtin_id = 0;
}

// True when the kept objects may serve: the same built-in database as when
// they were kept; a new one throws them away.
bool serving(store &s) {
  const int32_t id = serving_builtin();
  if (id != s.builtin_id) clear_locked(s);
  s.builtin_id = id;
  return id != 0;
}

}  // namespace

void *copy_of(uint32_t type, int32_t code, qv_err *err, bool &found) {
  found = false;
  const int row = row_of(type);
  if (row < 0) return nullptr;
  store &s = the_store();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!serving(s)) return nullptr;
  for (const slot &e : s.kinds[static_cast<size_t>(row)].slots) {
    if (!e.object || e.code != code) continue;
    found = true;
    void *copy = qv_object_clone(e.object);
    if (!copy) qv_err_set(err, QV_SEV_ERROR, QV_CAT_MEMORY, QV_ERR_NO_MEMORY, "qv_factory_create_by_type");
    return copy;
  }
  return nullptr;
}

void keep(uint32_t type, int32_t code, const void *object) {
  const int row = row_of(type);
  if (row < 0 || !object) return;
  store &s = the_store();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!serving(s)) return;
  kind_slots &k = s.kinds[static_cast<size_t>(row)];
  void *copy = qv_object_clone(object);
  if (!copy) return;
  slot &e = k.slots[static_cast<size_t>(k.next)];
  qv_object_del(e.object);
  e = {code, copy};
  k.next = (k.next + 1) % kSlotsPerKind;
}

void clear() {
  store &s = the_store();
  std::lock_guard<std::mutex> hold(s.lock);
  clear_locked(s);
}

}  // namespace qv::factory::cache
