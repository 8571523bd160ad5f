// A value as a grid file's header holds it, in the host's byte order (the
// readers swap afterwards where the file's order differs). The bytes need
// not be aligned.
#ifndef HX_QV_METHODS_GRID_BYTES_H
#define HX_QV_METHODS_GRID_BYTES_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qv::grid {

template <class T>
T value_at(const unsigned char *at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The stream's length, its position kept; -1 when it cannot be sought.
inline int64_t file_size(FILE *file) {
  const off_t at = ftello(file);
  if (at < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(file);
  if (fseeko(file, at, SEEK_SET) != 0) return -1;
  return static_cast<int64_t>(end);
}

}  // namespace qv::grid

#endif
