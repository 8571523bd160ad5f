// Rows of a grid read on demand, kept in a bounded cache so that a point
// costs no system call once the rows it falls between are in. A row is read
// whole with one pread and kept packed (of every `stride` bytes of the
// file's row only the first `keep`, such as a node's shifts without its
// accuracies); the slots (a power of two) are direct-mapped by the row's
// key, so the rows of one sub-grid never collide while they fit, and their
// memory stays within kRowCacheBytes per grid (or four rows, for larger
// rows). A grid smaller than that is held whole once read.
#ifndef HX_QV_METHODS_GRID_ROWS_H
#define HX_QV_METHODS_GRID_ROWS_H

#include <cstdint>
#include <cstdio>

#include "qv_mutex.h"

namespace qv::grid {

inline constexpr int64_t kRowCacheBytes = int64_t{16} << 20;

struct row_layout {
  int64_t stride = 1, keep = 1;
};

struct row_cache {
  int64_t row_bytes;     // of a row in the file
  int64_t packed_bytes;  // of a row kept
  row_layout layout;
  int32_t slots;
  uint64_t *keys;        // key + 1 of the row in each slot; 0 for an empty slot
  unsigned char *data;   // slots x packed_bytes
  unsigned char *read;   // one row as the file holds it
};

// A cache for rows of at most row_bytes bytes in the file; NULL when
// memory runs out or the sizes make no sense.
row_cache *rows_create(int64_t row_bytes, row_layout layout = {});
void rows_free(row_cache *cache);

// Keys are (sub-grid << 32 | row): the rows of one sub-grid take
// consecutive slots, and sub-grids start at scattered ones.
inline uint64_t slot_of(uint64_t key, int32_t slots) {
  return (uint64_t(uint32_t(key >> 32)) * 2654435761u + uint32_t(key)) & uint64_t(slots - 1);
}

// The row with `key` read into its slot; NULL when it cannot be read whole.
const unsigned char *rows_read(row_cache *cache, FILE *file, uint64_t key, int64_t at, int64_t bytes);

// The packed row with `key` (any number naming one row of the grid), read
// as `bytes` bytes at offset `at` of file when it is not in; NULL when it
// cannot be read whole. Valid until the next call; the caller holds the
// grid's lock. A row already in costs one comparison.
inline const unsigned char *rows_get(row_cache *cache, FILE *file, uint64_t key, int64_t at, int64_t bytes) {
  if (cache) {
    const uint64_t slot = slot_of(key, cache->slots);
    if (cache->keys[slot] == key + 1 && bytes <= cache->row_bytes) return cache->data + slot * cache->packed_bytes;
  }
  return rows_read(cache, file, key, at, bytes);
}

// A grid's lock held over a run of points: a call through a grid read on
// demand takes it once per kPointsPerLock points rather than once per point
// (the readers' own entries inside are then the holder's cheap re-entries),
// and lets it go between runs so that another caller of a shared grid waits
// for one run, not a whole call. A grid in memory has no lock: nothing done.
class run_lock {
 public:
  static constexpr int kPointsPerLock = 256;
  explicit run_lock(qv_mutex *mutex) : mutex_(qv_mutex_enter(mutex)) {}
  ~run_lock() { qv_mutex_leave(mutex_); }
  run_lock(const run_lock &) = delete;
  run_lock &operator=(const run_lock &) = delete;
  // Called once per point.
  void next() {
    if (mutex_ && ++points_ == kPointsPerLock) {
      points_ = 0;
      qv_mutex_leave(mutex_);
      qv_mutex_enter(mutex_);
    }
  }

 private:
  qv_mutex *mutex_;
  int points_ = 0;
};

}  // namespace qv::grid

#endif
