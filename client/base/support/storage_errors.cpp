// Geometry status codes to the storage layer's codes. The geometry codes
// -2001 to -2053 are contiguous, so the map is one row per code in order.
#include <cstddef>
#include <iterator>

#include "hx_status.h"
#include "zuv_status.h"

namespace {

constexpr int kFirst = HX_E_INVALID_SHAPE_OBJECT;  // -2001, row 0
constexpr int kLast = HX_E_INVALID_LINEAR_UNIT;    // -2053

constexpr int kStorageCode[] = {
    -134,  ZUV_E_NULL_ARGUMENT, -66,  -27,  -135, -29,  -136, -82,  -30,  -75,  // -2001 to -2010
    -76,   -36,  -67,  -72,  -81,  -123, -94,  ZUV_E_NO_MEMORY,  // -2011 to -2018
    -137,  -138, -139, -58,  -141, ZUV_E_INVALID_CS_ID,          // -2019 to -2024
    -143,  -145, -147, -148, -149, -150,                         // -2025 to -2030
    -151,  -152, -153, -154, -155, -157, -200, -201,             // -2031 to -2038
    ZUV_E_BINARY_TOO_SMALL, -198, -199, -203, -197, -206, -207,  // -2039 to -2045
    -204,  -205, -208, -217, -375, -1017, -495, -124,            // -2046 to -2053
};
static_assert(std::size(kStorageCode) == std::size_t(kFirst - kLast + 1));
static_assert(kStorageCode[kFirst - HX_E_INVALID_CS_ID] == ZUV_E_INVALID_CS_ID);
static_assert(kStorageCode[kFirst - HX_E_BINARY_TOO_SMALL] == ZUV_E_BINARY_TOO_SMALL);

constexpr int kUnknownCode = -83;  // -2999

}  // namespace

extern "C" HX_EXPORT int ZUV_map_shape_error_to_mox(int code) {
  if (code == HX_OK) return ZUV_OK;
  if (code == HX_E_2999) return kUnknownCode;
  if (code <= kFirst && code >= kLast) return kStorageCode[kFirst - code];
  return ZUV_E_PARAMETRIC;  // -1: -2000 and every code outside the table
}
