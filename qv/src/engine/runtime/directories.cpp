// Directory walks, listings and file search.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "qv_string.h"
#include "qv_util.h"
#include "qv_vector.h"

namespace {

// Walks a directory depth first and hands matching files to a callback; the listings and the file
// search are callbacks run on that same walk. Paths are joined in 16 bits and converted to UTF-8
// for the system calls, and the 8-bit entry points widen their argument first. A nonzero value
// from the callback ends the walk at each level and becomes its result. Caller state travels
// through the context pointer, so nothing is kept between calls.
constexpr int kMaxDepth = QV_PATH_MAX / 2;  // a 255-unit path holds at most this many levels

struct DirId {
  dev_t dev;
  ino_t ino;
};

// One instance is shared by all levels of a recursive walk. The first depth entries of chain are
// the open directories from the root down to the current one.
struct Walk {
  const char *pattern;
  void *context;
  bool recursive;
  qv_dir_routine routine;
  DirId chain[kMaxDepth];  // directories on the current path, to refuse link loops
  int depth = 0;
};

// Closes the stream on each way out of walk_dir. Copying is deleted because two owners would close
// the same DIR twice.
class DirStream {
 public:
  explicit DirStream(const char *path) : dir_(path ? opendir(path) : nullptr) {}
  ~DirStream() {
    if (dir_) closedir(dir_);
  }
  DirStream(const DirStream &) = delete;
  DirStream &operator=(const DirStream &) = delete;
  DIR *get() const { return dir_; }

 private:
  DIR *dir_;
};

// A directory that is too long to convert, missing, unreadable or already on the chain yields 0,
// so the walk goes on with its siblings. Nonzero comes only from the routine.
int walk_dir(Walk &w, const qv_char16 *dir16) {
  char dir8[QV_PATH_UTF8_MAX];
  if (qv_str_uni_to_utf8_len(dir16) >= QV_PATH_UTF8_MAX) return 0;
  qv_str_uni_to_utf8(dir8, dir16, QV_PATH_UTF8_MAX);
  struct stat st;
  // The depth test also guards the write to chain further down. stat follows links, so a link to a
  // directory carries the identity of its target.
  if (stat(dir8, &st) != 0 || w.depth >= kMaxDepth) return 0;
  for (int i = 0; i < w.depth; ++i)
    if (w.chain[i].dev == st.st_dev && w.chain[i].ino == st.st_ino) return 0;  // a link back up the tree
  DirStream stream(dir8);
  if (!stream.get()) return 0;
  // Pushed only after the last early return, so the single decrement after the loop balances it.
  // Since the entry is popped there, a directory reached by two separate links is walked twice;
  // only ancestors are refused.
  w.chain[w.depth++] = DirId{st.st_dev, st.st_ino};
  int result = 0;
  while (struct dirent *entry = readdir(stream.get())) {
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    qv_char16 full[QV_PATH_MAX];
    qv_char16 name16[QV_PATH_MAX];
    if (qv_str_utf8_to_uni_len(name) >= QV_PATH_MAX) continue;
    qv_str_utf8_to_uni(name16, name, QV_PATH_MAX);
    // The path is rebuilt from dir16 for each entry, because the join appends to full in place.
    qv_strncpy_u(full, dir16, QV_PATH_MAX);
    if (qv_path_filecat_u(full, QV_PATH_MAX, name16) != 0) continue;  // longer than a path may be
    // An entry that cannot be examined (a dangling link, a race with a
    // delete) is skipped; the files after it are still seen.
    int type = qv_path_type_u(full);
    // The pattern is matched against the bare name, and a null or empty one accepts each file.
    // Directories are entered whether or not their names match.
    if (type == 1 && (!w.pattern || !*w.pattern || qv_str_glob_match_u(name16, w.pattern))) {
      result = w.routine(w.context, full);
    } else if (type == 2 && w.recursive) {
      result = walk_dir(w, full);
    }
    if (result != 0) break;
  }
  --w.depth;
  return result;
}

struct ListContext {
  qv_vector *list;
  bool utf8;
  bool failed;
};

int compare_utf8(const void *key, const void *item) {
  return qv_strcmp_ci(static_cast<const char *>(key), static_cast<const char *>(item));
}

int compare_u(const void *key, const void *item) {
  return qv_strcmp_ci_u(static_cast<const qv_char16 *>(key), static_cast<const qv_char16 *>(item));
}

// The path serves as both search key and element. The local buffers have the full element size
// that list gave the vector, with the unused tail zeroed.
int add_to_list(void *context, const qv_char16 *path) {
  auto *c = static_cast<ListContext *>(context);
  int r;
  if (c->utf8) {
    char element[QV_PATH_UTF8_MAX] = {};
    qv_str_uni_to_utf8(element, path, QV_PATH_UTF8_MAX);
    r = qv_vector_insert(c->list, element, element, compare_utf8);
  } else {
    qv_char16 element[QV_PATH_MAX] = {};
    qv_strncpy_u(element, path, QV_PATH_MAX);
    r = qv_vector_insert(c->list, element, element, compare_u);
  }
  if (r != 0) c->failed = true;
  // A failed insertion returns nonzero, which also stops the walk.
  return r;
}

// The caller owns the returned vector. A null, empty or unopenable path gives an empty list, while
// nullptr means the vector could not be created or filled.
qv_vector *list(const qv_char16 *path, const char *pattern, int recursive, bool utf8) {
  qv_vector *v = qv_vector_create(utf8 ? QV_PATH_UTF8_MAX : QV_PATH_MAX * 2, 16, 16);
  if (!v) return nullptr;
  ListContext c{v, utf8, false};
  qv_dir_process_u(path, pattern, &c, recursive, add_to_list);
  if (c.failed) {  // a partial list would hide files: report it as no list
    qv_vector_destroy(v);
    return nullptr;
  }
  return v;
}

struct FindContext {
  char *found;
  int size;
  int result;
};

// Ends the walk at the first match even when the name does not fit; result then stays 0 and found
// stays empty. A 5-byte name needs a size of at least 6 for its terminator.
int take_first(void *context, const qv_char16 *path) {
  auto *c = static_cast<FindContext *>(context);
  const qv_char16 *base = qv_path_basename_u(path);
  if (qv_str_uni_to_utf8_len(base) < c->size) {
    qv_str_uni_to_utf8(c->found, base, c->size);
    c->result = 1;
  }
  return 1;
}

// Converts an 8-bit (UTF-8) path to 16 bits; false when it is too long.
bool widen_path(qv_char16 (&out)[QV_PATH_MAX], const char *path) {
  if (qv_str_utf8_to_uni_len(path) >= QV_PATH_MAX) return false;
  qv_str_utf8_to_uni(out, path, QV_PATH_MAX);
  return true;
}

}  // namespace

extern "C" {

// Returns 0 both for a finished walk and for a path that cannot be used, so callers that must tell
// them apart need state in their context, as the listings do.
int qv_dir_process_u(const qv_char16 *path, const char *pattern, void *context, int recursive,
                     qv_dir_routine routine) {
  if (!path || !*path || !routine || qv_strlen_u(path) >= QV_PATH_MAX) return 0;
  Walk w{pattern, context, recursive != 0, routine, {}, 0};
  return walk_dir(w, path);
}

int qv_dir_process(const char *path, const char *pattern, void *context, int recursive, qv_dir_routine routine) {
  qv_char16 wide[QV_PATH_MAX];
  if (!path || !*path || !widen_path(wide, path)) return 0;
  return qv_dir_process_u(wide, pattern, context, recursive, routine);
}

qv_vector *qv_dir_list(const char *path, const char *pattern, int recursive) {
  qv_char16 wide[QV_PATH_MAX] = {0};
  // A path too long to widen is treated as an empty one, which gives an empty list rather than
  // nullptr.
  if (path && *path && !widen_path(wide, path)) wide[0] = 0;
  return list(wide, pattern, recursive, true);
}

qv_vector *qv_dir_list_u(const qv_char16 *path, const char *pattern, int recursive) {
  return list(path, pattern, recursive, false);
}

// Stores the base name without its directory. Subdirectories are not searched, and among several
// matches the one that readdir returns first wins, not the first by name.
int qv_dir_find_file(const char *directory, const char *pattern, char *found, int size) {
  if (!found || size <= 0) return 0;
  found[0] = 0;
  FindContext c{found, size, 0};
  qv_dir_process(directory, pattern, &c, 0, take_first);
  return c.result;
}

}  // extern "C"
