// The process-wide grid cache: a list of entries under one lock. Loads run
// under the lock too, so that two sessions asking for one grid read it once.
#include "qv/src/engine/methods/grid_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "qv_datahome.h"

namespace qv::grid {

namespace {

// What identifies a file's contents without reading it.
struct identity {
  dev_t dev;
  ino_t ino;
  off_t size;
  int64_t mtime_ns, ctime_ns;  // a copy that keeps the time still changes ctime
  bool operator==(const identity &) const = default;
};

bool identify(const char *path, identity *out) {
  *out = identity{};
  if (!*path) return true;
  struct stat st;
  if (::stat(path, &st) != 0) return false;
  const auto ns = [](const timespec &t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  *out = identity{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
  return true;
}

struct entry {
  cache_key key;
  identity files[2];
  void *handle;
  close_fn close;
  long long refs;
  bool stale;  // its files changed: no longer found, freed with its last reference
  entry *next;
};

bool same_options(const cache_key &a, const cache_key &b) {
  return a.kind == b.kind && a.in_memory == b.in_memory && a.interpolation == b.interpolation &&
         a.has_extent == b.has_extent && (!a.has_extent || std::memcmp(&a.extent, &b.extent, sizeof a.extent) == 0);
}

bool same_request(const cache_key &a, const cache_key &b) {
  return a.request[0] != 0 && same_options(a, b) && std::strcmp(a.request, b.request) == 0;
}

bool same_files(const cache_key &a, const cache_key &b) {
  return same_options(a, b) && std::strcmp(a.paths[0], b.paths[0]) == 0 && std::strcmp(a.paths[1], b.paths[1]) == 0;
}

// std::mutex is constant-initialised and has nothing to destroy, so a
// transformation released by another static destructor still finds it.
std::mutex lock;
entry *first = nullptr;
bool closed = false;  // the process is exiting: handles are no longer kept
long long load_count = 0;

void unlink(entry *e) {
  for (entry **p = &first; *p; p = &(*p)->next)
    if (*p == e) {
      *p = e->next;
      return;
    }
}

void free_entry(entry *e) {
  e->close(e->handle);
  delete e;
}

void clear_locked() {
  for (entry **p = &first; *p;) {
    entry *e = *p;
    if (e->refs == 0) {
      *p = e->next;
      free_entry(e);
    } else {
      p = &e->next;
    }
  }
}

// Frees the cache at exit; grids still held are left to their holders,
// whose release then closes them directly.
struct at_exit {
  ~at_exit() {
    std::lock_guard<std::mutex> held(lock);
    clear_locked();
    closed = true;
  }
} exit_hook;

}  // namespace

void set_request(cache_key *key, char kind, const char *dir1, const char *dir2, const char *name, const char *ext,
                 int in_memory, int interpolation, const qv_gcs_extent *extent) {
  key->kind = kind;
  const int n = std::snprintf(key->request, sizeof key->request, "%s|%s|%s|%s|%s", qv_datahome_getdir(),
                              dir1 ? dir1 : "", dir2 ? dir2 : "", name ? name : "", ext ? ext : "");
  // A request too long to hold is always searched for.
  if (n < 0 || static_cast<size_t>(n) >= sizeof key->request) key->request[0] = 0;
  key->paths[0][0] = key->paths[1][0] = 0;
  key->in_memory = in_memory;
  key->interpolation = interpolation;
  key->has_extent = extent != nullptr;
  key->extent = extent ? *extent : qv_gcs_extent{};
}

int acquire(cache_key &key, bool (*find)(void *, cache_key &), int (*load)(void *, void **), void *context,
            close_fn close, void **handle) {
  *handle = nullptr;
  std::lock_guard<std::mutex> held(lock);
  // The grid asked for the same way before, its files unchanged.
  for (entry *e = first; e; e = e->next) {
    if (e->stale || !same_request(e->key, key)) continue;
    identity now[2];
    if (identify(e->key.paths[0], &now[0]) && identify(e->key.paths[1], &now[1]) && e->files[0] == now[0] &&
        e->files[1] == now[1]) {
      ++e->refs;
      *handle = e->handle;
      return 1;
    }
    break;
  }
  if (!find(context, key)) return -1;
  identity files[2];
  const bool known = identify(key.paths[0], &files[0]) && identify(key.paths[1], &files[1]);
  for (entry *e = first; e; e = e->next) {
    if (e->stale || !same_files(e->key, key)) continue;
    if (known && e->files[0] == files[0] && e->files[1] == files[1]) {
      ++e->refs;
      *handle = e->handle;
      return 1;
    }
    // Changed on disk: read again; the old grid goes with its last holder.
    e->stale = true;
    if (e->refs == 0) {
      unlink(e);
      free_entry(e);
    }
    break;
  }
  void *made = nullptr;
  const int status = load(context, &made);
  ++load_count;
  if (status != 1 || made == nullptr) return status == 1 ? -1 : status;
  // The entry is bookkeeping, not grid data: it does not come from the
  // library's allocator. Without one the handle is the transformation's alone.
  entry *e = closed || !known ? nullptr : new (std::nothrow) entry{key, {files[0], files[1]}, made, close, 1, false, first};
  if (e != nullptr) first = e;
  *handle = made;
  return 1;
}

void release(void *handle, close_fn close) {
  if (handle == nullptr) return;
  {
    std::lock_guard<std::mutex> held(lock);
    for (entry *e = first; e; e = e->next) {
      if (e->handle != handle) continue;
      --e->refs;
      if (e->refs == 0 && (e->stale || closed)) {
        unlink(e);
        free_entry(e);
      }
      return;
    }
  }
  close(handle);
}

void clear() {
  std::lock_guard<std::mutex> held(lock);
  clear_locked();
}

long long loads() {
  std::lock_guard<std::mutex> held(lock);
  return load_count;
}

}  // namespace qv::grid
