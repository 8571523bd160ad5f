// What the NTv2 reader, its checks and its trimming share: counts from
// real quotients and the relinking of the sub-grid tree.
#ifndef QV_NTV2_INTERNAL_H
#define QV_NTV2_INTERNAL_H

#include <cmath>
#include <cstdint>

#include "qv_ntv2.h"

namespace qv::ntv2 {

// int(q + 0.5) truncated toward zero; a NaN or a quotient beyond 32 bits
// gives the most negative integer instead of an undefined conversion.
inline int32_t round_count(double q) {
  const double r = q + 0.5;
  if (!(r > -2147483649.0 && r < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Rows or columns between two edges: cells + 1, or INT32_MIN.
inline int32_t node_count(double lo, double hi, double inc) {
  const int32_t cells = round_count((hi - lo) / inc);
  return cells == INT32_MIN || cells == INT32_MAX ? INT32_MIN : cells + 1;
}

// Links the active records into their tree (again after trimming): 0, or
// 207 to 210.
int fix_ptrs(qv_ntv2 *handle);

}  // namespace qv::ntv2

#endif
