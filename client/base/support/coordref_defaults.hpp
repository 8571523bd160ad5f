// The steps of the default offsets and units, for their tests.
#ifndef ZUV_COORDREF_DEFAULTS_HPP
#define ZUV_COORDREF_DEFAULTS_HPP

#include <cstdint>

#include "qv_projcs.h"
#include "zuv_coordref.h"

namespace zuv {

// The leading fields of the projected-system information record.
struct PcsInfoView {
  double centralMeridian, xmin, ymin, xmax, ymax;
  std::uint8_t poleByte, flags1, flags2;
};
constexpr std::uint8_t kPcsInfoExtentValid = 0x04;  // in flags1

// XY of a projected system from its information record: origin at the
// extent's minimum, 0.1 mm resolution, 1 mm cluster tolerance.
void projected_xy_defaults(const qv_projcs *pcs, const PcsInfoView &info, ZuvLayerCoordRef &ref);

}  // namespace zuv

#endif
