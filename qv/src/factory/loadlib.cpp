// Shared libraries loaded at run time for the plug-in databases.
#include "qv/src/factory/loadlib.h"

#include <dlfcn.h>

#include <cstring>

#include "qv_loadlib.h"
#include "qv_memory.h"
#include "qv_object.h"
#include "qv_string.h"

struct qv_loadlib {
  void *handle;
  char path[QV_PATH_MAX];
  qv_char16 upath[QV_PATH_MAX];
};

namespace qv {

bool loadlib_path(char (&path)[QV_PATH_MAX], const char *name) {
  path[0] = 0;
  if (!name || !*name || strnlen(name, QV_PATH_MAX) >= QV_PATH_MAX) return false;
  const char *file = qv_path_basename(name);
  // A bare library name gets "lib" in front, unless it is there, and ".so".
  char file_name[QV_PATH_MAX] = "";
  if (!qv_path_ext_get(file) && std::strncmp(file, "lib", 3) != 0) std::strcpy(file_name, "lib");
  if (std::strlen(file_name) + std::strlen(file) >= sizeof file_name) return false;
  std::strcat(file_name, file);
  if (!qv_path_ext_get(file) && !qv_path_ext_set(file_name, QV_PATH_MAX, "so")) return false;
  const size_t dir_length = static_cast<size_t>(file - name);
  char built[QV_PATH_MAX];
  std::memcpy(built, name, dir_length);
  built[dir_length] = 0;
  if (qv_path_filecat(built, QV_PATH_MAX, file_name) != 0) return false;
  std::strcpy(path, built);
  return true;
}

}  // namespace qv

extern "C" {

qv_loadlib *qv_loadlib_open(const char *name) {
  char path[QV_PATH_MAX];
  if (!qv::loadlib_path(path, name)) return nullptr;
  auto *library = static_cast<qv_loadlib *>(qv_allocate_rtn(sizeof(qv_loadlib)));
  if (!library) return nullptr;
  std::strcpy(library->path, path);
  qv_str_utf8_to_uni(library->upath, path, QV_PATH_MAX);
  // Immediate binding: a library with an unresolved symbol fails here, not
  // at its first call.
  library->handle = dlopen(path, RTLD_NOW);
  if (!library->handle) {
    qv_deallocate_rtn(library);
    return nullptr;
  }
  return library;
}

void *qv_loadlib_address(qv_loadlib *library, const char *symbol) {
  if (!library || !library->handle || !symbol) return nullptr;
  return dlsym(library->handle, symbol);
}

qv_loadlib *qv_loadlib_close(qv_loadlib *library, int unload) {
  if (!library) return nullptr;
  if (unload && library->handle) dlclose(library->handle);
  qv_deallocate_rtn(library);
  return library;
}

}  // extern "C"
