// The constants of Eckert's six pseudocylindricals, all on the sphere of
// radius a whatever the spheroid, without a constants block.
#ifndef QV_PROJECTIONS_ECKERT_H
#define QV_PROJECTIONS_ECKERT_H

#include "qv/src/engine/projections/world_projection.h"

namespace qv::prj::eckert {

inline constexpr double kC1 = 0.9213177319235613;   // 2 sqrt(2 / (3 pi))
inline constexpr double kR6 = 4.3416075273496055;   // sqrt(6 pi)
inline constexpr double kR23 = 1.4472025091165353;  // sqrt(2 pi / 3)
inline constexpr double kK = 4.736662856426298;     // sqrt(pi (4 + pi))
inline constexpr double kQ4 = 2.6723758443732786;   // sqrt(4 + pi)
inline constexpr double kQP = 1.772453850905516;    // sqrt(pi)
inline constexpr double kS = 2.267508027238226;     // sqrt(2 + pi)
inline constexpr double kP4 = 3.5707963267948966;   // 2 + pi / 2
inline constexpr double kP6 = 2.5707963267948966;   // 1 + pi / 2

}  // namespace qv::prj::eckert

#endif
