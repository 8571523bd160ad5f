// Where the public buffer and coordinate filter find the planar buffer and
// the path filter. Until the planar buffer is part of the library both are
// absent and the public functions answer HX_E_BUFFER_NOT_AVAILABLE.
#pragma once

#include "hx_shape.h"
#include "hx_status.h"

namespace hxs::derive {

// The status of a buffer or filter asked for while the library has none.
constexpr int HX_E_BUFFER_NOT_AVAILABLE = HX_E_2999;

inline constexpr int (*kPlanarBuffer)(const HxShape *, double, HxShape *, int, int) = nullptr;
inline constexpr int (*kPlanarFilter)(HxShape *, double) = nullptr;

}  // namespace hxs::derive
