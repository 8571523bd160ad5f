// The data home and the object-edit home: process-wide directories taken
// from their environment variables on first use.
#include <cstring>

#include "qv/src/factory/dataset_path.h"
#include "qv_datahome.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

struct home_setting {
  const char *variable;
  bool cut_long_texts;  // else a text too long for the buffer leaves it empty
  char text[QV_PATH_MAX];
  bool set;

  void assign(const char *value) {
    set = true;
    text[0] = 0;
    if (!value) return;
    const size_t n = strnlen(value, sizeof text);
    if (n >= sizeof text && !cut_long_texts) return;
    const size_t kept = n < sizeof text ? n : sizeof text - 1;
    std::memcpy(text, value, kept);
    text[kept] = 0;
  }
  const char *get() {
    if (!set) assign(qv_getenv(variable));
    return text;
  }
};

home_setting data_home{"QVDATAHOME", false, {}, false};
home_setting objedit_home{"QVOBJEDITHOME", true, {}, false};

constexpr char kDatasetPrefix[] = "Dataset_";
constexpr size_t kDatasetPrefixLength = sizeof kDatasetPrefix - 1;

// The dataset name without its "Dataset_" (any case, '-' for '_').
const char *file_part_of(const char *name) {
  if (strnlen(name, kDatasetPrefixLength) < kDatasetPrefixLength) return name;
  char head[kDatasetPrefixLength + 1];
  std::memcpy(head, name, kDatasetPrefixLength);
  head[kDatasetPrefixLength] = 0;
  return qv_strcmp_i(head, kDatasetPrefix) == 0 ? name + kDatasetPrefixLength : name;
}

// A directory argument is held to the rule of the name: it may name
// subdirectories of the home, never a way out of it.
bool append_dir(char (&path)[QV_PATH_MAX], const char *dir) {
  if (!dir || !*dir) return true;
  return qv::dataset_path_stays_inside(dir) && qv_path_dircat(path, QV_PATH_MAX, dir) == 0;
}

int find(char *out, const char *dir1, const char *dir2, const char *name, const char *ext,
         int mode) {
  if (mode != 0 && mode != 1) return 0;
  const char *home = qv_datahome_getdir();
  if (!*home || !name) return 0;
  char path[QV_PATH_MAX];
  std::strcpy(path, home);
  if (!append_dir(path, dir1) || !append_dir(path, dir2) || !qv_path_dir_exists(path)) return 0;

  const char *file = file_part_of(name);
  if (!qv::dataset_path_stays_inside(file)) return 0;
  char with_dirs[QV_PATH_MAX];
  if (strnlen(file, sizeof with_dirs) >= sizeof with_dirs) return 0;
  std::strcpy(with_dirs, path);
  if (qv_path_dircat(with_dirs, QV_PATH_MAX, file) != 0) return 0;
  if (ext && *ext && !qv_path_ext_set(with_dirs, QV_PATH_MAX, ext)) return 0;

  // The name may hold subdirectories: split the joined path again.
  char directory[QV_PATH_MAX];
  if (!qv_path_dirname(directory, QV_PATH_MAX, with_dirs)) return 0;
  char base[QV_PATH_MAX];
  std::strcpy(base, qv_path_basename(with_dirs));
  if (mode == 1) {
    char found[QV_PATH_MAX];
    // The scan matches a pattern; only a file whose whole name agrees counts.
    if (!qv_dir_find_file(directory, base, found, QV_PATH_MAX) || qv_strcmp_i(found, base) != 0)
      return 0;
    std::strcpy(base, found);
  }
  std::strcpy(path, directory);
  if (qv_path_filecat(path, QV_PATH_MAX, base) != 0 || !qv_path_file_exists(path)) return 0;
  if (out) std::strcpy(out, path);
  return 1;
}

}  // namespace

extern "C" {

void qv_datahome_setdir(const char *text) { data_home.assign(text); }
void qv_datahome_setfunc(qv_home_routine routine) {
  data_home.assign(routine ? routine() : nullptr);
}
const char *qv_datahome_getdir(void) { return data_home.get(); }

int qv_datahome_find(char *path, const char *dir1, const char *dir2, const char *name,
                     const char *ext, int mode) {
  return find(path, dir1, dir2, name, ext, mode);
}

FILE *qv_datahome_open(char *path, const char *dir1, const char *dir2, const char *name,
                       const char *ext, int mode) {
  char local[QV_PATH_MAX];
  if (!path) path = local;
  return find(path, dir1, dir2, name, ext, mode) ? qv_path_fopen(path, "rb") : nullptr;
}

void qv_objedithome_setdir(const char *text) { objedit_home.assign(text); }
void qv_objedithome_setfunc(qv_home_routine routine) {
  objedit_home.assign(routine ? routine() : nullptr);
}
const char *qv_objedithome_getdir(void) { return objedit_home.get(); }

}  // extern "C"
