// Where the public buffer and coordinate filter find the planar buffer and
// the path filter. Until the planar buffer is part of the library it is
// absent and the public buffer answers HX_E_BUFFER_NOT_AVAILABLE.
#pragma once

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_buffer.h"

namespace hxs::derive {

// The status of a buffer asked for while the library has none.
constexpr int HX_E_BUFFER_NOT_AVAILABLE = HX_E_2999;

inline constexpr int (*kPlanarBuffer)(const HxShape *, double, HxShape *, int, int) = nullptr;
inline constexpr int (*kPlanarFilter)(HxShape *, double) = HxsFilterFeat;

}  // namespace hxs::derive
