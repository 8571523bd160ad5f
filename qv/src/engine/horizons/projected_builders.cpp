// Geographic outlines (radians) drawn so that a projection's forward turns
// them into its projected horizon: a circle about a centre, the world with
// its poles as points, straight lines or sampled curves, and a conic's
// outline from its standard parallels.
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_horizon.h"

namespace {

using namespace qv::hzn;
using qv::math::lib_eq;

constexpr double kDegree = kPi / 180.0;
constexpr int kSlotStandardParallel1 = 3;
constexpr int kSlotStandardParallel2 = 4;

// The conic outlines: a quarter-degree step, the insets from the
// antimeridian of the cylindrical and one-pole forms and of the general
// form, and how far the near pole's parallel stays off the pole.
constexpr double kConicStep = 0.25 * kDegree;
constexpr int kConicSteps = 1440;
constexpr double kCylinderInset = 2e-9;
constexpr double kConicInset = 2e-13;
constexpr double kNearPoleInset = 2e-6;

double sign_of(double v) { return v > 0.0 ? 1.0 : -1.0; }

// The reversed or the given order of one part's points.
struct source {
  const qv_horizon *g;
  bool reversed;
  const double *at(int64_t i) const { return g->points[reversed ? g->npts - 1 - i : i]; }
};

}  // namespace

extern "C" {

qv_horizon *qv_horizon_pcs_circle_setup(double a, double, double lon0, double lat0, double radius,
                                        double step) {
  if (!std::isfinite(a) || !std::isfinite(lon0) || !std::isfinite(lat0) ||
      !std::isfinite(radius) || !std::isfinite(step) || step <= 0.0)
    return nullptr;
  const int64_t n = step_count(360.0 / step);
  if (n < 1) return nullptr;
  const double s = step * kDegree;

  if (qv::math::at_pole(lat0)) {
    const bool north = lat0 >= 0.0;
    const double y = north ? kHalfPi - radius : radius - kHalfPi;
    return polygon(1, QV_HORIZON_REPLICATE_NONE, n + 1, [&](ring_writer &w) {
      double x = north ? kPi : -kPi;
      for (int64_t j = 0; j < n; ++j, x += north ? -s : s) w.put(x, y);
      w.repeat_first();
    });
  }
  if (lib_eq(radius, kHalfPi) && qv::math::negligible(lat0)) {
    // Down the eastern limb meridian and up the western one.
    const int64_t h = n / 2;
    return polygon(1, QV_HORIZON_REPLICATE_NONE, n + 1, [&](ring_writer &w) {
      w.put(lon0, kHalfPi);
      for (int64_t j = 1; j < h; ++j) w.put(lon0 + kHalfPi, kHalfPi - static_cast<double>(j) * s);
      w.put(lon0, -kHalfPi);
      for (int64_t k = h + 1; k < n; ++k)
        w.put(lon0 - kHalfPi, -kHalfPi + static_cast<double>(k - h) * s);
      w.put(lon0, kHalfPi);
    });
  }

  horizon_ptr g(qv_horizon_gcs_circle_setup(a, 0.0, lon0, lat0, radius, step));
  if (!g || g->kind != QV_HORIZON_POLYGON) return nullptr;
  // The circle about the antipode of a wide circle is traced backwards, so
  // that every outline runs the same way round.
  const source src{g.get(), g->inclusive == 0};
  const double c = std::fabs(kHalfPi - radius);
  int64_t npts, from;
  bool closed_by_copy = true;
  if (lib_eq(std::fabs(lat0), c)) {
    // Through a pole: the pole's stretch of parallel is drawn once.
    npts = n;
    from = src.reversed ? 1 : 0;
    if (g->npts != n + 1) return nullptr;
  } else if (std::fabs(lat0) < c) {
    npts = g->npts;
    from = 0;
    closed_by_copy = false;
  } else {
    // About a pole: one turn of the unrolled ring, past its opening point.
    npts = n - 2;
    from = src.reversed ? g->npts - (n - 2) : 1;
    if (npts < 2 || g->npts < n - 2) return nullptr;
  }
  if (npts < 2) return nullptr;
  return polygon(1, QV_HORIZON_REPLICATE_NONE, npts, [&](ring_writer &w) {
    const int64_t drawn = closed_by_copy ? npts - 1 : npts;
    for (int64_t i = 0; i < drawn; ++i) {
      const double *p = src.at(from + i);
      w.put(p[0], p[1]);
    }
    if (closed_by_copy) w.repeat_first();
  });
}

qv_horizon *qv_horizon_pcs_world_point_poles_setup(double step, double b) {
  if (!std::isfinite(step) || !std::isfinite(b) || step <= 0.0) return nullptr;
  const int64_t m = step_count(178.0 / step);
  if (m < 1) return nullptr;
  const double s = step * kDegree, f = 0.1 * kDegree;
  // One edge from pole to pole: tenth-degree steps for the first and last
  // degree, the given step between.
  auto edge = [&](ring_writer &w, double x, double from, double dir) {
    double y = from;
    for (int k = 1; k <= 10; ++k) w.put(x, from + dir * k * f);
    y = from + dir * 10 * f;
    for (int64_t k = 1; k <= m; ++k) w.put(x, y + dir * static_cast<double>(k) * s);
    y += dir * static_cast<double>(m) * s;
    for (int k = 1; k <= 9; ++k) w.put(x, y + dir * k * f);
  };
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 2 * m + 41, [&](ring_writer &w) {
    w.put(0.0, -kHalfPi);
    edge(w, -kPi + b, -kHalfPi, 1.0);
    w.put(0.0, kHalfPi);
    edge(w, kPi - b, kHalfPi, -1.0);
    w.put(0.0, -kHalfPi);
  });
}

qv_horizon *qv_horizon_pcs_world_straight_line_poles_setup(double step, double fine, double limit,
                                                           double b) {
  if (!std::isfinite(step) || !std::isfinite(fine) || !std::isfinite(limit) ||
      !std::isfinite(b) || step <= 0.0 || fine <= 0.0)
    return nullptr;
  const int64_t W = step_count(std::fabs(limit) / step);
  const int64_t F = step_count((90.0 - std::fabs(limit)) / fine);
  if (W < 1 || F < 1) return nullptr;
  const double s = step * kDegree, f = fine * kDegree;
  auto edge = [&](ring_writer &w, double x, double from, double dir) {
    double y = from;
    for (int64_t k = 1; k <= F; ++k) w.put(x, from + dir * static_cast<double>(k) * f);
    y = from + dir * static_cast<double>(F) * f;
    const double band = y;
    for (int64_t k = 1; k <= 2 * W; ++k) w.put(x, band + dir * static_cast<double>(k) * s);
    y = band + dir * static_cast<double>(2 * W) * s;
    for (int64_t k = 1; k <= F - 1; ++k) w.put(x, y + dir * static_cast<double>(k) * f);
  };
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 4 * (W + F) + 3, [&](ring_writer &w) {
    w.put(-kPi + b, -kHalfPi);
    edge(w, -kPi + b, -kHalfPi, 1.0);
    w.put(-kPi + b, kHalfPi);
    w.put(kPi - b, kHalfPi);
    edge(w, kPi - b, kHalfPi, -1.0);
    w.put(kPi - b, -kHalfPi);
    w.put(-kPi + b, -kHalfPi);
  });
}

qv_horizon *qv_horizon_pcs_world_curved_line_poles_setup(double step, double b) {
  if (!std::isfinite(step) || !std::isfinite(b) || step <= 0.0) return nullptr;
  const int64_t M = step_count(180.0 / step), N = step_count(360.0 / step);
  if (M < 1 || N < 1) return nullptr;
  const double s = step * kDegree;
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 2 * M + 2 * N + 1, [&](ring_writer &w) {
    for (int64_t i = 0; i < M; ++i) w.put(-kPi + b, -kHalfPi + static_cast<double>(i) * s);
    w.put(-kPi + b, kHalfPi);
    for (int64_t k = 1; k < N; ++k) w.put(-kPi + static_cast<double>(k) * s, kHalfPi);
    w.put(kPi - b, kHalfPi);
    for (int64_t i = 1; i < M; ++i) w.put(kPi - b, kHalfPi - static_cast<double>(i) * s);
    w.put(kPi - b, -kHalfPi);
    for (int64_t k = 1; k < N; ++k) w.put(kPi - static_cast<double>(k) * s, -kHalfPi);
    w.put(-kPi + b, -kHalfPi);
  });
}

qv_horizon *qv_horizon_pcs_conic1(const qv_spheroid_pair *, double *parms) {
  if (!parms) return nullptr;
  const double sp1 = parms[kSlotStandardParallel1], sp2 = parms[kSlotStandardParallel2];
  if (!std::isfinite(sp1) || !std::isfinite(sp2)) return nullptr;
  const bool pole1 = qv::math::at_pole(sp1), pole2 = qv::math::at_pole(sp2);
  // The far pole's parallel, westwards from the antimeridian for u = 1.
  auto far_parallel = [](ring_writer &w, double u, double lat) {
    for (int i = 1; i < kConicSteps; ++i) w.put((kPi - i * kConicStep) * u, lat);
  };

  if (lib_eq(sp1, sp2) && pole1) {
    // Polar azimuthal: the far pole is the outer circle.
    const double u = sign_of(sp1);
    return polygon(1, QV_HORIZON_REPLICATE_NONE, kConicSteps + 1, [&](ring_writer &w) {
      w.put(kPi * u, -u * kHalfPi);
      far_parallel(w, u, -u * kHalfPi);
      w.repeat_first();
    });
  }
  if (lib_eq(sp1, -sp2)) {
    // Cylindrical; with the parallels at opposite poles there is no map.
    if (pole1) return nullptr;
    return envelope(QV_HORIZON_REPLICATE_NONE, -(kPi - kCylinderInset), -kHalfPi,
                    kPi - kCylinderInset, kHalfPi);
  }
  if (pole1 || pole2) {
    // One parallel at a pole: the near pole is one point.
    const double u = sign_of(pole1 ? sp1 : sp2);
    return polygon(1, QV_HORIZON_REPLICATE_NONE, kConicSteps + 3, [&](ring_writer &w) {
      w.put((kPi - kCylinderInset) * u, -u * kHalfPi);
      far_parallel(w, u, -u * kHalfPi);
      w.put(-(kPi - kCylinderInset) * u, -u * kHalfPi);
      w.put(0.0, u * kHalfPi);
      w.repeat_first();
    });
  }
  const double u = sign_of(std::fabs(sp1) > std::fabs(sp2) ? sp1 : sp2);
  const double v = -u * kHalfPi, near = u * kHalfPi - u * kNearPoleInset;
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 2 * kConicSteps + 3, [&](ring_writer &w) {
    w.put((kPi - kConicInset) * u, v);
    far_parallel(w, u, v);
    w.put(-(kPi - kConicInset) * u, v);
    w.put(-(kPi - kConicInset) * u, near);
    for (int j = 1; j < kConicSteps; ++j) w.put((-kPi + j * kConicStep) * u, near);
    w.put((kPi - kConicInset) * u, near);
    w.repeat_first();
  });
}

}  // extern "C"
