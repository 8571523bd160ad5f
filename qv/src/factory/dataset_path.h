// The lexical rule that keeps a dataset's file name inside the data home.
#ifndef QV_FACTORY_DATASET_PATH_H
#define QV_FACTORY_DATASET_PATH_H

#include <cstddef>

namespace qv {

// True when the name is relative and none of its components is empty, "."
// or "..". The check is lexical on purpose: a data home built of symbolic
// links keeps working. Both separators count, as the library's path
// routines split at either.
inline bool dataset_path_stays_inside(const char *name) {
  if (!name || !*name) return false;
  const char *p = name;
  for (;;) {
    const char *end = p;
    while (*end && *end != '/' && *end != '\\') ++end;
    const size_t n = static_cast<size_t>(end - p);
    if (n == 0 || (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.')) return false;
    if (!*end) return true;
    p = end + 1;
  }
}

}  // namespace qv

#endif
