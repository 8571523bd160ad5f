// A value as a grid file's header holds it, in the host's byte order (the
// readers swap afterwards where the file's order differs). The bytes need
// not be aligned.
#ifndef HX_QV_METHODS_GRID_BYTES_H
#define HX_QV_METHODS_GRID_BYTES_H

#include <cstring>

namespace qv::grid {

template <class T>
T value_at(const unsigned char *at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace qv::grid

#endif
