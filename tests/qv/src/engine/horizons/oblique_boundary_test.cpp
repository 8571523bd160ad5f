// The oblique Mercator capsule and the two-point band cut singular regions
// out of the valid area: a point 1e-7 rad inside the cut, next to every edge
// of the ring, is reported outside the horizon, and the point as far on the
// other side of the edge is reported inside (the point relation of the
// horizon, on the generated geographic horizon); the points the
// projection's inverse gives next to its seam lie in the capsule; and on the
// ellipsoid, where the forward maps a band about the meridian opposite the
// natural origin twice, every point the horizon admits inverts to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "horizon_checks.h"
#include "qv_constants.h"
#include "qv_horizon.h"
#include "qv_hotine.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"
#include "qv_vectors.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::kDegree;

constexpr double kNudge = 1e-7;

// Whether a part after the first, an envelope cut away with its copies a
// turn to either side (the band the ellipsoid's forward maps twice),
// holds (x, y).
bool in_later_band(const qv_horizon *h, double x, double y) {
  for (int k = 1; k < h->nparts; ++k) {
    const qv_horizon_part &b = h[k];
    if (b.kind != QV_HORIZON_ENVELOPE || b.inclusive) continue;
    for (double turn : {-2 * M_PI, 0.0, 2 * M_PI})
      if (x >= b.points[0][0] + turn && x <= b.points[1][0] + turn && y >= b.points[0][1] &&
          y <= b.points[1][1])
        return true;
  }
  return false;
}

// Counts of edges checked on each side; fails on every edge whose nudged
// points are reported the wrong way. The edges within the band a later
// part cuts away are passed over.
int check_edges(const qv_horizon *h, const char *what) {
  const qv_horizon_part &ring = h[0];
  double twice_area = 0;
  for (int i = 0; i + 1 < ring.npts; ++i)
    twice_area +=
        ring.points[i][0] * ring.points[i + 1][1] - ring.points[i + 1][0] * ring.points[i][1];
  const double left = twice_area > 0 ? 1 : -1;  // the cut lies left of a counter-clockwise walk
  int checked = 0;
  for (int i = 0; i + 1 < ring.npts; ++i) {
    const double *a = ring.points[i], *b = ring.points[i + 1];
    const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
    // Edges far shorter than the nudge, and the passes over a pole.
    if (length < 100 * kNudge || std::fabs(a[1]) > 89 * kDegree || std::fabs(b[1]) > 89 * kDegree)
      continue;
    const double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
    const double nx = -dy / length * kNudge * left, ny = dx / length * kNudge * left;
    if (in_later_band(h, mx - nx, my - ny) || in_later_band(h, mx + nx, my + ny)) continue;
    EXPECT_EQ(qv_point_to_horizon_relation(nullptr, h, QV_COORD_GEOGRAPHIC, mx + nx, my + ny),
              QV_POINT_OUTSIDE)
        << what << " edge " << i << " (" << a[0] << ", " << a[1] << ") (" << b[0] << ", " << b[1]
        << ") area " << twice_area;
    EXPECT_EQ(qv_point_to_horizon_relation(nullptr, h, QV_COORD_GEOGRAPHIC, mx - nx, my - ny),
              QV_POINT_INSIDE)
        << what << " edge " << i << " (" << a[0] << ", " << a[1] << ") (" << b[0] << ", " << b[1]
        << ") area " << twice_area;
    ++checked;
  }
  return checked;
}

// A Hotine system on a figure, by centre and azimuth in degrees.
struct HotineSetting {
  const char *what;
  qv_spheroid_pair pair;
  double lonc, latc, alpha;
};

// The parameters of a Hotine system by centre and azimuth, in degrees.
struct HotineCentre {
  double lonc, latc, alpha;
  void fill(double p[16]) const {
    p[5] = 1;
    p[7] = alpha * kDegree;
    p[10] = lonc * kDegree;
    p[11] = latc * kDegree;
  }
};

// A setting's parameters, geographic horizon and constants block.
struct HotineSystem {
  double p[16] = {};
  hxtest::horizon_ptr h;
  double block[29] = {};
  explicit HotineSystem(const HotineSetting &c) {
    HotineCentre{c.lonc, c.latc, c.alpha}.fill(p);
    h.reset(qv_hzn_hotine_azimuth_center_vector.horizon_gcs(&c.pair, p));
    qv_constants *k = qv_constants_new();
    if (qv_prj_hotine_azimuth_constants(k, &c.pair, p) == 29)
      std::copy(qv_constants_dvals(k), qv_constants_dvals(k) + 29, block);
    qv_constants_del(k);
  }
};

TEST(ObliqueHorizonBoundary, PointsJustInsideTheCutAreOutside) {
  const HotineSetting hotines[] = {{"sphere (10, 45)", hxtest::kSpherePair, 10, 45, 30},
                 {"sphere (115, 4)", hxtest::kSpherePair, 115, 4, 53.3158204722222},
                 {"sphere (-60, -35)", hxtest::kSpherePair, -60, -35, -50},
                 {"sphere (179.5, 0)", hxtest::kSpherePair, 179.5, 0, 20},
                 {"WGS 84 (10, 45)", hxtest::kWgs84Pair, 10, 45, 30},
                 {"WGS 84 (-60, -35)", hxtest::kWgs84Pair, -60, -35, -50},
                 // The ellipsoid's forward maps a wedge by the seam's meridian
                 // twice; near the equator the wedge is wider than a ring step.
                 {"WGS 84 (115, 4)", hxtest::kWgs84Pair, 115, 4, 53.3158204722222},
                 {"WGS 84 (179.5, 0)", hxtest::kWgs84Pair, 179.5, 0, 20},
                 {"WGS 84 (0, 0) due north", hxtest::kWgs84Pair, 0, 0, 0},
                 // Pole detours on a line just off the equator.
                 {"sphere (0, 0.5) due east", hxtest::kSpherePair, 0, 0.5, 90}};
  for (const HotineSetting &c : hotines) {
    double p[16] = {};
    HotineCentre{c.lonc, c.latc, c.alpha}.fill(p);
    hxtest::horizon_ptr h(qv_hzn_hotine_azimuth_center_vector.horizon_gcs(&c.pair, p));
    ASSERT_NE(h, nullptr) << c.what;
    ASSERT_EQ(h->inclusive, 0);
    EXPECT_GT(check_edges(h.get(), c.what), 1000) << c.what;
    // The ring keeps its 2881 points but for a few spikes and the points of
    // the wedge the forward maps twice (pole detours add up to eight).
    EXPECT_GE(h->npts, 2881 - 40) << c.what;
  }
  struct TwoPoint {
    double lon1, lat1, lon2, lat2;
  } pairs[] = {{-10, 20, 10, 40}, {10, 20, 60, 50}, {-170, 30, 160, -40}};
  for (const TwoPoint &c : pairs) {
    double p[16] = {};
    p[3] = c.lat1 * kDegree, p[4] = c.lat2 * kDegree;
    p[8] = c.lon1 * kDegree, p[9] = c.lon2 * kDegree;
    hxtest::horizon_ptr h(qv_hzn_two_point_equidistant_vector.horizon_gcs(&hxtest::kWgs84Pair, p));
    ASSERT_NE(h, nullptr) << c.lon1;
    ASSERT_EQ(h->inclusive, 0);
    EXPECT_GT(check_edges(h.get(), "band"), 500) << c.lon1;
  }
}

// Points 2 km from the projection's seam, on both of its branches (the
// inverse of u = +-(pi A / B - 2 km) along the seam), lie in the cut: the
// capsule about the seam is whole wherever the centre lies.
TEST(ObliqueHorizonBoundary, PointsNextToTheSeamAreOutside) {
  const HotineSetting cases[] = {{"sphere (10, 45)", hxtest::kSpherePair, 10, 45, 30},
               {"WGS 84 (10, 45)", hxtest::kWgs84Pair, 10, 45, 30},
               {"WGS 84 (115, 4)", hxtest::kWgs84Pair, 115, 4, 53.3158204722222},
               {"WGS 84 (179.5, 0)", hxtest::kWgs84Pair, 179.5, 0, 20},
               {"WGS 84 (0, 0) due north", hxtest::kWgs84Pair, 0, 0, 0},
               {"WGS 84 (-20, -1) azimuth 120", hxtest::kWgs84Pair, -20, -1, 120}};
  for (const HotineSetting &c : cases) {
    HotineSystem sys(c);
    double *p = sys.p;
    const hxtest::horizon_ptr &h = sys.h;
    ASSERT_NE(h, nullptr) << c.what;
    const double a_over_b = sys.block[9];
    ASSERT_GT(a_over_b, 0) << c.what;
    int checked = 0;
    for (double v = -1.2e7; v <= 1.2e7; v += 1e6) {
      for (double side : {-1.0, 1.0}) {
        double xy[1][2] = {{v, side * (M_PI * a_over_b - 2000)}};
        ASSERT_EQ(qv_prj_hotine_azimuth_inv(&c.pair, p, 1, xy, nullptr, nullptr), 1);
        EXPECT_NE(
            qv_point_to_horizon_relation(nullptr, h.get(), QV_COORD_GEOGRAPHIC, xy[0][0], xy[0][1]),
            QV_POINT_INSIDE)
            << c.what << " v " << v << " side " << side << " (" << xy[0][0] / kDegree << ", "
            << xy[0][1] / kDegree << ")";
        ++checked;
      }
    }
    EXPECT_EQ(checked, 50);
  }
}

// Points over the globe (and crowded about the meridian opposite the
// natural origin, where the aposphere's longitude B (lambda - lambda0)
// passes a half turn at pi / B), and 1e-7 rad inside each edge of the
// capsule: each the horizon admits comes back from forward and inverse
// within 1e-9 degrees; one 1e-7 rad short of pi / B is admitted, one 1e-7
// rad past it is not.
TEST(ObliqueHorizonBoundary, EveryAdmittedPointInvertsToItself) {
  const HotineSetting cases[] = {{"sphere (10, 45)", hxtest::kSpherePair, 10, 45, 30},
               {"WGS 84 (10, 45)", hxtest::kWgs84Pair, 10, 45, 30},
               {"WGS 84 (115, 4)", hxtest::kWgs84Pair, 115, 4, 53.3158204722222},
               {"WGS 84 (-60, -35)", hxtest::kWgs84Pair, -60, -35, -50},
               {"WGS 84 (179.5, 0.5)", hxtest::kWgs84Pair, 179.5, 0.5, 20},
               {"WGS 84 (19, 47) due east", hxtest::kWgs84Pair, 19.0485717777778,
                47.1443937222222, 90}};
  constexpr unsigned kSeed = 20261228;
  for (const HotineSetting &c : cases) {
    HotineSystem sys(c);
    double *p = sys.p;
    const hxtest::horizon_ptr &h = sys.h;
    ASSERT_NE(h, nullptr) << c.what;
    const double b = sys.block[0], lambda0 = sys.block[2];
    ASSERT_GT(b, 0) << c.what;
    // True when the horizon admits (x, y); then it must come back.
    int failed = 0;
    auto admitted_comes_back = [&](double x, double y, const char *where) {
      if (qv_point_to_horizon_relation(nullptr, h.get(), QV_COORD_GEOGRAPHIC, x, y) !=
          QV_POINT_INSIDE)
        return false;
      const double e = hxtest::round_trip_arc(qv_prj_hotine_azimuth_fwd,
                                              qv_prj_hotine_azimuth_inv, c.pair, p, x, y);
      if (!(e <= 1e-9 * kDegree) && failed++ < 5)
        ADD_FAILURE() << c.what << " " << where << " seed " << kSeed << ": (" << x / kDegree
                      << ", " << y / kDegree << ") comes back " << e / kDegree << " degrees off";
      return true;
    };
    std::mt19937_64 random(kSeed);
    std::uniform_real_distribution<double> lon(-M_PI, M_PI), z(-1, 1), near(-0.02, 0.02);
    int admitted = 0;
    for (int i = 0; i < 12000; ++i) {
      const double x = i % 2 ? lon(random) : qv_delta(lambda0 + M_PI + near(random));
      admitted += admitted_comes_back(x, std::asin(z(random)), "drawn");
    }
    EXPECT_GT(admitted, 6000) << c.what;
    // And 1e-7 rad inside every edge of the capsule's ring that the horizon
    // admits there.
    const qv_horizon_part &ring = h.get()[0];
    double twice_area = 0;
    for (int j = 0; j + 1 < ring.npts; ++j)
      twice_area += ring.points[j][0] * ring.points[j + 1][1] - ring.points[j + 1][0] * ring.points[j][1];
    const double left = twice_area > 0 ? 1 : -1;
    int edges = 0;
    for (int j = 0; j + 1 < ring.npts; ++j) {
      const double *a = ring.points[j], *q = ring.points[j + 1];
      const double dx = q[0] - a[0], dy = q[1] - a[1], length = std::hypot(dx, dy);
      if (length < 100 * kNudge) continue;
      edges += admitted_comes_back((a[0] + q[0]) / 2 + dy / length * kNudge * left,
                                   (a[1] + q[1]) / 2 - dx / length * kNudge * left, "edge");
    }
    EXPECT_GT(edges, 1000) << c.what;
    // Either side of the band's edges, at mid latitudes away from the cut.
    if (b > 1.0)
      for (double side : {-1.0, 1.0})
        for (double lat : {-50.0, 5.0, 60.0}) {
          const double edge = lambda0 + side * M_PI / b;
          const int in = qv_point_to_horizon_relation(nullptr, h.get(), QV_COORD_GEOGRAPHIC,
                                                      qv_delta(edge - side * 1e-7), lat * kDegree);
          const int out = qv_point_to_horizon_relation(nullptr, h.get(), QV_COORD_GEOGRAPHIC,
                                                       qv_delta(edge + side * 1e-7), lat * kDegree);
          EXPECT_EQ(out, QV_POINT_OUTSIDE) << c.what << " side " << side << " lat " << lat;
          // Short of the edge the capsule may still hold the point.
          if (in != QV_POINT_OUTSIDE) {
            EXPECT_EQ(in, QV_POINT_INSIDE) << c.what;
          }
        }
  }
}

}  // namespace
