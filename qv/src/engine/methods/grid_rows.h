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

namespace qv::grid {

inline constexpr int64_t kRowCacheBytes = int64_t{16} << 20;

struct row_layout {
  int64_t stride = 1, keep = 1;
};

struct row_cache;

// A cache for rows of at most row_bytes bytes in the file; NULL when
// memory runs out or the sizes make no sense.
row_cache *rows_create(int64_t row_bytes, row_layout layout = {});
void rows_free(row_cache *cache);

// The packed row with `key` (any number naming one row of the grid), read
// as `bytes` bytes at offset `at` of file when it is not in; NULL when it
// cannot be read whole. Valid until the next call; the caller holds the
// grid's lock.
const unsigned char *rows_get(row_cache *cache, FILE *file, uint64_t key, int64_t at, int64_t bytes);

}  // namespace qv::grid

#endif
