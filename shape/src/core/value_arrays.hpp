// Copying the Z or M values of points into a target array, with the marker
// of a missing value where the source has none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hxs {

// Z values default to 0, M values to -1 (no measure).
constexpr int64_t kMissingZ = 0;
constexpr int64_t kMissingM = -1;

// Writes n values into target (when it exists): the source's, or `missing`
// for every point when the source has none. The ranges may overlap.
inline void copyValues(int64_t *target, const int64_t *source, int n, int64_t missing) {
  if (target == nullptr || n <= 0) return;
  if (source != nullptr)
    std::memmove(target, source, static_cast<size_t>(n) * sizeof(int64_t));
  else
    std::fill_n(target, n, missing);
}

}  // namespace hxs
