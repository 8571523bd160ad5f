// Slivers cut out along meridians.
#include "qv/src/engine/horizons/meridian_sliver.h"

#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"

namespace qv::hzn {

namespace {
constexpr double kStep = 0.25 * kPi / 180.0;
constexpr int64_t kPoleToPole = 720;     // 180 / 0.25
constexpr int64_t kEquatorToPole = 360;  // 90 / 0.25
}  // namespace

int64_t sliver_points(int extent) {
  // Both outlines count the repeated first point. Whole: 720 steps and a pole on each side, plus
  // the closing point, 2 * 721 + 1 = 1443. Half: 1 + 359 + 1 + 360 + 1 = 722.
  return extent == kSliverWhole ? 2 * kPoleToPole + 3 : 2 * kEquatorToPole + 2;
}

void draw_sliver(qv_horizon_part &part, double l, int extent) {
  ring_writer w(part.points, part.npts);
  const double e = kSliverHalfWidth;
  if (extent == kSliverWhole) {
    for (int64_t h = 0; h < kPoleToPole; ++h) w.put(l - e, -kHalfPi + static_cast<double>(h) * kStep);
    // The pole is put as the exact constant, so no rounding from the steps leaves the edge short
    // of it.
    w.put(l - e, kHalfPi);
    for (int64_t h = 0; h < kPoleToPole; ++h) w.put(l + e, kHalfPi - static_cast<double>(h) * kStep);
    w.put(l + e, -kHalfPi);
    w.repeat_first();
    return;
  }
  // North: up the west side and down the east one; south: down the east
  // side and up the west one.
  const double u = extent == kSliverNorth ? 1.0 : -1.0;
  // A half sliver starts as a single point on the meridian, so the loop below begins at step 1.
  w.put(l, 0.0);
  // With u = -1 both side and latitude flip, which keeps the ring clockwise.
  for (int64_t i = 1; i < kEquatorToPole; ++i) w.put(l - u * e, u * static_cast<double>(i) * kStep);
  w.put(l - u * e, u * kHalfPi);
  for (int64_t i = 0; i < kEquatorToPole; ++i)
    w.put(l + u * e, u * (kHalfPi - static_cast<double>(i) * kStep));
  w.repeat_first();
}

int sliver_replicate(double l) {
  // The bound is included, so a sliver whose edge just touches longitude 0 gets both copies.
  if (std::fabs(l) <= kSliverHalfWidth) return QV_HORIZON_REPLICATE_BOTH;
  return l > 0.0 ? QV_HORIZON_REPLICATE_WEST : QV_HORIZON_REPLICATE_EAST;
}

}  // namespace qv::hzn
