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

// What makes two loads the same: the reader, the load's options and its
// files. The request (data home, folders and dataset name as asked) finds a
// grid again with one check of its files instead of a search of the folder.
struct cache_key {
  char kind;  // one letter per reader: 'n' NTv2, 'h' NADCON and HARN, 'v' vertical
  char request[2 * QV_PATH_MAX];
  char paths[2][QV_PATH_MAX];  // the files found (the second empty for a one-file grid)
  int32_t in_memory;
  int32_t interpolation;
  int32_t has_extent;
  qv_gcs_extent extent;
};

// Sets the reader, the request and the options; the paths are found later.
void set_request(cache_key *key, char kind, const char *dir1, const char *dir2, const char *name, const char *ext,
                 int in_memory, int interpolation, const qv_gcs_extent *extent);

// The handle for the key, with a reference taken: the cached one when its
// files are unchanged, else a new one from load (1 on success, any other
// value is returned with nothing kept). find fills key.paths (false: no
// such grid, -1); close frees a handle of this kind.
int acquire(cache_key &key, bool (*find)(void *context, cache_key &key), int (*load)(void *context, void **handle),
            void *context, close_fn close, void **handle);

// The same with callables for find and load.
template <class Find, class Load>
int acquire(cache_key &key, Find &&find, Load &&load, close_fn close, void **handle) {
  struct both {
    Find &find;
    Load &load;
  } c{find, load};
  return acquire(
      key, [](void *p, cache_key &k) { return static_cast<both *>(p)->find(k); },
      [](void *p, void **h) { return static_cast<both *>(p)->load(h); }, &c, close, handle);
}

// Gives back one reference; a handle the cache does not hold is closed.
void release(void *handle, close_fn close);

// Frees every cached grid that no transformation holds.
void clear();

// Loads that read a file since the process started (cache misses).
long long loads();

}  // namespace qv::grid

#endif
