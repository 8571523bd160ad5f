// Loaded grids kept for the whole process: every transformation that names
// the same files with the same extent, mode and interpolation shares one
// handle, so that a transformation made for one call does not read its grid
// again. A file changed on disk (another size, time or inode) is read again;
// what is no longer referenced is freed at exit or by clear().
#ifndef HX_QV_METHODS_GRID_CACHE_H
#define HX_QV_METHODS_GRID_CACHE_H

#include <cstdint>

#include "qv_gcs_extent.h"
#include "qv_util.h"

namespace qv::grid {

using close_fn = void (*)(void *handle);
using load_fn = int (*)(void *context, void **handle);

// What makes two loads the same: the reader, its resolved files (the
// second empty for a one-file grid) and the load's options.
struct cache_key {
  char kind;  // one letter per reader: 'n' NTv2, 'h' NADCON and HARN, 'v' vertical
  char paths[2][QV_PATH_MAX];
  int32_t in_memory;
  int32_t interpolation;
  int32_t has_extent;
  qv_gcs_extent extent;
};

// Fills the key's options; paths are left to the caller.
void set_options(cache_key *key, char kind, int in_memory, int interpolation, const qv_gcs_extent *extent);

// The handle for the key, with a reference taken: the cached one when its
// files are unchanged, else a new one from load (1 on success, any other
// value is returned with nothing kept). close frees a handle of this kind.
int acquire(const cache_key &key, close_fn close, load_fn load, void *context, void **handle);

template <class Load>
int acquire(const cache_key &key, close_fn close, Load &&load, void **handle) {
  return acquire(
      key, close, [](void *c, void **h) { return (*static_cast<Load *>(c))(h); }, &load, handle);
}

// Gives back one reference; a handle the cache does not hold is closed.
void release(void *handle, close_fn close);

// Frees every cached grid that no transformation holds.
void clear();

// Loads that read a file since the process started (cache misses).
long long loads();

}  // namespace qv::grid

#endif
