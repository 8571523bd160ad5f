// The geographic horizons most projections share: the world cut at the
// antimeridian of the central meridian, and the area within an angular
// radius of a centre, drawn along the geodesic circle.
#include <cmath>
#include <memory>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_geodesic.h"
#include "qv_horizon.h"
#include "qv_memory.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using qv::math::lib_eq;

constexpr int kSlotCentralMeridian = 2;
// Beyond any longitude: where the search for the extreme circle points starts.
constexpr double kLongitudeSentinel = 99999.0;
// The half-width of a polar cap's envelope, a little over a full turn.
constexpr double kPolarHalfWidth = kTwoPi + kAntimeridianInset;

// The copies a part centred on longitude l needs to cover -180 to 180.
int replicate_about(double l) {
  if (std::fabs(l) < kHalfPi) return QV_HORIZON_REPLICATE_BOTH;
  return l < 0.0 ? QV_HORIZON_REPLICATE_EAST : QV_HORIZON_REPLICATE_WEST;
}

bool finite_all(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

struct block_deleter {
  void operator()(double (*p)[2]) const { qv_deallocate_rtn(p); }
};
using scratch_ptr = std::unique_ptr<double[][2], block_deleter>;

scratch_ptr scratch(int64_t n) {
  return scratch_ptr(static_cast<double(*)[2]>(qv_allocate_rtn(static_cast<size_t>(n) * sizeof(double[2]))));
}

// The circle of geodesic radius dist about the centre, one point per
// azimuth step.
struct circle {
  double a, e2, lon0, lat0, dist, step;
  void at(int64_t j, double offset, double out[2]) const {
    qv_geodesic_coordinate(a, e2, lon0, lat0, dist, static_cast<double>(j) * step + offset, &out[0],
                           &out[1]);
  }
  // The point with its longitude brought within half a turn of the centre.
  void unwrapped(int64_t j, double offset, double out[2]) const {
    at(j, offset, out);
    if (std::fabs(out[0] - lon0) > kPi) out[0] += out[0] - lon0 > 0.0 ? -kTwoPi : kTwoPi;
  }
};

// The circle about a pole it encloses, unrolled over 720 degrees of
// longitude from -2 pi to 2 pi and closed along the pole's parallel.
// NULL when the sampled circle does not cross longitude 0 on both sides.
qv_horizon *around_pole(const circle &c, int64_t n, int inclusive) {
  const bool south = c.lat0 < 0.0;
  scratch_ptr ring = scratch(n);
  if (!ring) return nullptr;
  int64_t imax = 0, imin = 0;
  double xmax = -kLongitudeSentinel, xmin = kLongitudeSentinel;
  for (int64_t j = 0; j < n; ++j) {
    c.at(j, south ? 0.0 : kPi, ring[j]);
    if (ring[j][0] > xmax) xmax = ring[j][0], imax = j;
    if (ring[j][0] < xmin) xmin = ring[j][0], imin = j;
  }
  // South: from the westernmost point eastwards; north: from the easternmost
  // westwards (the longitudes run monotonically around an enclosed pole).
  scratch_ptr rot = scratch(n);
  if (!rot) return nullptr;
  const int64_t start = south ? imin : imax;
  for (int64_t k = 0; k < n; ++k) {
    rot[k][0] = ring[(start + k) % n][0];
    rot[k][1] = ring[(start + k) % n][1];
  }
  int64_t gneg = -1, gpos = -1;
  for (int64_t k = 0; k < n; ++k) {
    const double x = rot[k][0];
    if (x < 0.0 && (gneg < 0 || x > rot[gneg][0])) gneg = k;
    if (x > 0.0 && (gpos < 0 || x < rot[gpos][0])) gpos = k;
  }
  // The crossing of longitude 0 lies after g- (south) or g+ (north).
  const int64_t before = south ? gneg : gpos;
  const int64_t after_end = south ? gpos : gneg;  // the copy on the far side runs up to here
  if (gneg < 0 || gpos < 0 || before + 1 >= n) return nullptr;

  const double (*p)[2] = rot.get();
  const double pole = south ? -kHalfPi : kHalfPi;
  const double edge = south ? -kTwoPi : kTwoPi;  // where the ring starts
  const double shift = south ? -kTwoPi : kTwoPi;  // of the copy drawn first
  double y0;
  int64_t copy_start;
  if (p[before + 1][0] == 0.0) {
    y0 = p[before + 1][1];
    copy_start = before + 2;
  } else {
    y0 = p[before][1] +
         (p[before + 1][1] - p[before][1]) / (p[before + 1][0] - p[before][0]) * (-p[before][0]);
    copy_start = before + 1;
  }
  // Past the last point written: eastwards for the south, westwards for the north.
  auto beyond = [south](double x, double last) { return south ? x <= last : x >= last; };

  scratch_ptr out = scratch(3 * n + 10);
  if (!out) return nullptr;
  ring_writer w(out.get(), 3 * n + 10);
  w.put(edge, pole);
  w.put(edge, y0);
  for (int64_t k = copy_start; k < n; ++k) w.put(p[k][0] + shift, p[k][1]);
  for (int64_t k = 0; k < n; ++k) {
    if (k == 0 && w.last() && beyond(p[0][0], w.last()[0])) continue;
    w.put(p[k][0], p[k][1]);
  }
  const int64_t from = w.last() && beyond(p[0][0] - shift, w.last()[0]) ? 1 : 0;
  for (int64_t k = from; k < after_end; ++k) w.put(p[k][0] - shift, p[k][1]);
  if (!(after_end >= 1 && p[after_end - 1][0] == 0.0)) w.put(-edge, y0);
  w.put(-edge, pole);
  w.put(edge, pole);
  if (w.count() > 3 * n + 10 || !all_finite(out.get(), w.count())) return nullptr;

  horizon_ptr h = new_part(QV_HORIZON_POLYGON, inclusive, QV_HORIZON_REPLICATE_NONE, w.count());
  if (!h) return nullptr;
  for (int64_t k = 0; k < w.count(); ++k) {
    h->points[k][0] = out[k][0];
    h->points[k][1] = out[k][1];
  }
  return h.release();
}

}  // namespace

extern "C" {

qv_horizon *qv_horizon_gcs_normal_cylindrical(const qv_spheroid_pair *, double *parms) {
  if (!parms) return nullptr;
  const world_range r = world_longitudes(parms[kSlotCentralMeridian]);
  return envelope(r.replicate, r.xmin, -kHalfPi, r.xmax, kHalfPi);
}

qv_horizon *qv_horizon_gcs_circle_setup(double a, double e2, double lon0, double lat0,
                                        double radius, double step) {
  if (!finite_all({a, e2, lon0, lat0, radius, step}) || step <= 0.0) return nullptr;
  lon0 = qv_delta(lon0);
  if (qv::math::at_pole(lat0)) {
    return lat0 > 0.0 ? envelope(QV_HORIZON_REPLICATE_NONE, -kPolarHalfWidth, kHalfPi - radius,
                                 kPolarHalfWidth, kHalfPi)
                      : envelope(QV_HORIZON_REPLICATE_NONE, -kPolarHalfWidth, -kHalfPi,
                                 kPolarHalfWidth, -kHalfPi + radius);
  }
  if (lib_eq(radius, kHalfPi) && qv::math::negligible(lat0))
    return envelope(replicate_about(lon0), lon0 - kHalfPi, -kHalfPi, lon0 + kHalfPi, kHalfPi);

  const int64_t n = step_count(360.0 / step);
  if (n < 1) return nullptr;
  // Past a quarter turn the area is the world less the smaller circle about
  // the antipode.
  const bool flipped = radius > kHalfPi;
  if (flipped) {
    lon0 = qv_delta(lon0 + kPi);
    lat0 = -lat0;
  }
  const double c = std::fabs(kHalfPi - radius);
  double dist = 0.0, az12 = 0.0, az21 = 0.0;
  qv_geodesic_distance(a, e2, 0.0, c, 0.0, kHalfPi, &dist, &az12, &az21);
  if (!std::isfinite(dist)) return nullptr;
  const circle circ{a, e2, lon0, lat0, dist, step * kPi / 180.0};
  const int inclusive = flipped ? 0 : 1;
  const int replicate = replicate_about(lon0);

  if (lib_eq(std::fabs(lat0), c)) {
    // Through a pole: the pole is drawn as a stretch of its parallel a
    // quarter turn to either side of the centre's meridian.
    const bool north = lat0 > 0.0;
    const double pole = north ? kHalfPi : -kHalfPi;
    const double first = north ? lon0 + kHalfPi : lon0 - kHalfPi;
    const double last = north ? lon0 - kHalfPi : lon0 + kHalfPi;
    return polygon(inclusive, replicate, n + 1, [&](ring_writer &w) {
      w.put(first, pole);
      double pt[2];
      for (int64_t j = 1; j <= n - 2; ++j) {
        circ.unwrapped(j, north ? 0.0 : -kPi, pt);
        w.put(pt[0], pt[1]);
      }
      w.put(last, pole);
      w.repeat_first();
    });
  }
  if (std::fabs(lat0) < c) {
    return polygon(inclusive, replicate, n + 1, [&](ring_writer &w) {
      double pt[2];
      for (int64_t j = 0; j < n; ++j) {
        circ.unwrapped(j, 0.0, pt);
        w.put(pt[0], pt[1]);
      }
      w.repeat_first();
    });
  }
  return around_pole(circ, n, inclusive);
}

}  // extern "C"
