// Projected extents for the information record: the extent of a projected
// horizon, and those of the world's corners or oval outline projected about
// central meridian 0.
#include <cmath>
#include <initializer_list>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_horizon.h"
#include "qv_util.h"

namespace {

using namespace qv::hzn;

constexpr double kUnseen = 1e100;

// The world's corners or oval outline, in the clone's angular unit, through
// its projection.
int world_extent(const qv_projcs *pcs, double min[2], double max[2], bool oval) {
  const projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  const double f = angular_factor(clone.get());
  const double L = kHalfPi / f * 2.0, P = kHalfPi / f;
  double box[2][2] = {{-L, -P}, {L, P}};
  // Both ends of the equator, the poles' ends and middles, with -0 where the
  // projection may tell the sides apart.
  double outline[8][2] = {{-L, 0.0}, {-L, P},  {0.0, P},  {L, P},
                          {L, -0.0}, {L, -P}, {-0.0, -P}, {-L, -P}};
  const bool done = oval ? projected_extent(clone.get(), outline, 8, min, max)
                         : projected_extent(clone.get(), box, 2, min, max);
  return done ? 1 : 0;
}

}  // namespace

extern "C" {

int qv_horizon_default_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  min[0] = min[1] = max[0] = max[1] = qv_double_nan();
  const horizon_ptr h(qv_horizon_pcs_generate(pcs));
  if (!h) return 0;
  double lo[2] = {kUnseen, kUnseen}, hi[2] = {-kUnseen, -kUnseen};
  // Every part counts, whatever its kind or flag: the extent is that of
  // everything drawn. A NaN coordinate fails every comparison.
  for (int i = 0; i < h->nparts; ++i) {
    const qv_horizon_part &part = h.get()[i];
    for (int j = 0; j < part.npts; ++j) {
      for (int k = 0; k < 2; ++k) {
        const double v = part.points[j][k];
        if (v < lo[k]) lo[k] = v;
        if (v > hi[k]) hi[k] = v;
      }
    }
  }
  // A horizon with no finite coordinate has no extent to give.
  if (!(lo[0] <= hi[0] && lo[1] <= hi[1])) return 0;
  min[0] = lo[0];
  min[1] = lo[1];
  max[0] = hi[0];
  max[1] = hi[1];
  return 1;
}

int qv_horizon_world_box_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return world_extent(pcs, min, max, false);
}

int qv_horizon_world_oval_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return world_extent(pcs, min, max, true);
}

}  // extern "C"
