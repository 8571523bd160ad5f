// Every routine ends, without a sanitizer report, on edge and hostile
// values: NaN, infinities, signed zeros, tiny and huge magnitudes, the
// quadrant points and spheroids far outside the terrestrial range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "qv_complex_math.h"
#include "qv_geodesic.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"

namespace {

// A fixed seed makes std::mt19937 yield the same draws in each run, so a failing round can be
// repeated.
constexpr unsigned kSeed = 4242;
#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer slows the calls, so fewer rounds run under it.
constexpr int kRounds = 300;
#else
constexpr int kRounds = 1500;
#endif

const double kValues[] = {0.0, -0.0, 1e-300, -1e-300, 1e-17, 0.5, -0.5, 1.0, -1.0,
                          1.5707963267948966, -1.5707963267948966, 3.141592653589793,
                          -3.141592653589793, 7.0, 1e6, -1e6, 1e300, -1e300, INFINITY, -INFINITY,
                          NAN};
// Covers the sphere, a value small enough to be treated as one, a terrestrial spheroid and very
// flat ones. At 1.0 the factor 1 - e2 is zero, at 1.5 it is negative, and -0.1 lies below the
// sphere.
const double kE2[] = {0.0, 1e-15, 0.0066943799901413165, 0.01, 0.5, 0.99, 1.0, 1.5, -0.1, NAN};

TEST(HostileInput, EveryRoutineEnds) {
  std::printf("seed %u, %d rounds\n", kSeed, kRounds);
  std::mt19937 rng(kSeed);
  auto v = [&] { return kValues[rng() % (sizeof kValues / sizeof *kValues)]; };
  auto e2 = [&] { return kE2[rng() % (sizeof kE2 / sizeof *kE2)]; };
  // Volatile stores keep the compiler from dropping calls whose results are otherwise unused. The
  // values are not checked; NaN is an acceptable answer.
  volatile double sink = 0;
  for (int i = 0; i < kRounds; ++i) {
    // The radius is at least 1 when it is a number, but may still be infinite or NaN.
    double a = std::fabs(v()) + 1.0, e = e2(), x = v(), y = v(), z = v(), w = v();
    double o1, o2, o3, o4;
    sink = qv_delta(x) + qv_delta_center(x, y) + qv_cos(x) + qv_sin(x) + qv_tan_eps(x, y) +
           qv_w(e, x) + qv_m(a, e, x) + qv_n(a, e, x) + qv_auth_r(a, e) + qv_phi_to_eta(e, x) +
           qv_eta_to_phi(e, x) + qv_phi_to_phig(e, x) + qv_phig_to_phi(e, x);
    sink = qv_phi_to_chi(e, x) + qv_chi_to_phi(e, x) + qv_phi_to_beta(e, x) + qv_beta_to_phi(e, x) +
           qv_phi_to_mu(e, x) + qv_mu_to_phi(e, x) + qv_q(a, e, x) + qv_q90(a, e);
    sink = qv_rf(x, y, z) + qv_rd(x, y, z) + qv_rc(x, y) + qv_rj(x, y, z, w) + qv_ellint1(x) +
           qv_ellint2(x) + qv_ellint3(x, y) + qv_rect_r(a, e) + qv_iellint1amp(x, y) +
           qv_iellint2amp(x, y) + qv_iellint3amp(x, y, z) + qv_sn(x, y) + qv_cn(x, y) + qv_dn(x, y) +
           qv_iellint1(x, y) + qv_iellint2(x, y) + qv_iellint3(x, y, z);
    qv_zsn(x, y, z, &o1, &o2);
    qv_ziellint2(x, y, z, &o1, &o2);
    sink = qv_dcomp_sn({x, y}, z).re + qv_dcomp_iellint2({x, y}, z).im + qv_zabs(x, y);
    qv_curv_to_cart(a, e, x, y, z, &o1, &o2, &o3);
    qv_cart_to_curv(a, e, x, y, z, &o1, &o2, &o3);
    qv_great_circle_distance(a, x, y, z, w, &o1, &o2, &o3);
    qv_great_circle_coordinate(a, x, y, z, w, &o1, &o2);
    qv_great_circle_longitude_intersect(a, x, y, z, w, &o1, &o2, &o3, &o4);
    qv_great_circle_equator_intersect(a, x, y, z, &o1, &o2, &o3, &o4);
    for (int lt = 0; lt < 4; ++lt) {
      qv_geodetic_distance(a, e, x, y, z, w, &o1, &o2, &o3, lt);
      qv_geodetic_coordinate(a, e, x, y, z, w, &o1, &o2, lt);
      double pts[16][2];
      // The step may be zero, negative, infinite or NaN. The limit of 16 must match the size of
      // pts, since it is the bound that keeps writes inside the array.
      qv_geodetic_densify_segment(a, e, x, y, z, w, pts, v(), 16, lt);
    }
    qv_geodesic_longitude_intersect(a, e, x, y, z, w, &o1, &o2, &o3, &o4);
    qv_geodesic_equator_intersect(a, e, x, y, z, &o1, &o2, &o3, &o4);
    // The vertices reuse the four drawn values with swapped ordinates, so repeated points and
    // crossing edges can occur.
    const double ring[4][2] = {{x, y}, {z, w}, {y, x}, {w, z}};
    // A ring of global edges densifies into some 80,000 pieces: sampled.
    if (i % 25 == 0) sink = qv_geodetic_polygon_area(a, e, 4, ring, 0, static_cast<int>(rng() % 2), 0);
    sink = qv_lune_surface_area(a, e, x, y, z) + qv_cartesian_polygon_area(4, ring) +
           qv_point_to_poly_relation(x, y, ring, 4);
    qv_great_circle_distance_by_vectors(a, x, y, z, w, &o1, &o2, &o3);
  }
  (void)sink;
  // Reaching this point is the whole test: a crash, a hang or a sanitizer report would have ended
  // it earlier.
  SUCCEED();
}

}  // namespace
