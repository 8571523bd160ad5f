// The bounded decoder of the parametric block, for the readers of stored
// bytes.
#ifndef ZUV_PARAMETRIC_XDR_HPP
#define ZUV_PARAMETRIC_XDR_HPP

#include <cstddef>
#include <cstdint>

#include "hx_parametric.h"

namespace zuv {

// Decodes the block at src from at most min(available, largest block)
// bytes. The number of bytes it took, or 0 (no block is shorter than 8)
// with block untouched.
std::size_t decode_parametric_shape(const std::uint8_t *src, std::size_t available, HxParametricBlock &block);

}  // namespace zuv

#endif
