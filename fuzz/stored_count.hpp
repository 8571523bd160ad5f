// The point count that stored bytes hold, as the stored geometry of those
// bytes would claim it: the values of the body counted to its end, over
// the values of a point. -1 when the bytes hold no body or end inside a
// value. (A body with annotation or CAD sections after its points counts
// those values too: such a count is one the decoder must refuse cleanly.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/base/support/feature_codec.hpp"
#include "zuv_varint.h"

namespace fuzzing {

inline int32_t stored_count(const uint8_t *data, size_t size) {
  zuv::FeatureHeader header;
  zuv::ByteReader body = zuv::feature_body(data, int64_t(size), header);
  if (!body.ok()) return -1;
  const int64_t perPoint =
      2 + ((header.sections & ZUV_SECTION_Z) ? 1 : 0) + ((header.sections & ZUV_SECTION_M) ? 1 : 0);
  int64_t values = 0;
  for (int64_t v; !body.at_end(); ++values)
    if (!body.varINT64(v)) return -1;
  return values / perPoint > INT32_MAX ? -1 : int32_t(values / perPoint);
}

}  // namespace fuzzing
