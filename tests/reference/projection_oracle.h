// The projection oracle every family's reference test runs: our drivers on
// a projected CS against PROJ on the same projection, over seeded random
// points of the family's area, with the seed and the largest errors
// printed.
//
//   forward:    ours against PROJ's forward image, per coordinate within
//               max(forward_m, forward_relative |coordinate|);
//   inverse:    ours of PROJ's forward image against PROJ's inverse of it,
//               within inverse_rad (only where PROJ's inverse is exact);
//   round trip: ours of PROJ's forward image against the original point,
//               a hypot(dphi, cos phi dlambda) within round_trip_m, or
//               within what the image's own rounding moves on the ground,
//               round_trip_relative |largest image coordinate| / scale
//               (scale: the smallest scale of the map over the area).
//
// The defaults are those of two implementations of the same formulas; a
// family whose formulas differ from PROJ's, or whose own series stops short,
// states its figures in its case.
#ifndef HX_TESTS_REFERENCE_PROJECTION_ORACLE_H
#define HX_TESTS_REFERENCE_PROJECTION_ORACLE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "projection_peer.h"
#include "qv_point_drivers.h"

namespace hxref {

struct oracle_tolerance {
  double forward_m = 1e-9;
  double forward_relative = 4e-15;
  double inverse_rad = 1e-12;
  bool peer_inverse_exact = true;
  double round_trip_m = 1e-9;
  double round_trip_relative = 4e-15;
  double scale = 1.0;
};

// One row of a family's table: our text, the +proj string made from our
// parameter array and pair, and the area to sample.
struct oracle_case {
  std::string label;
  std::string projcs;
  std::string (*peer)(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair);
  area region;
  oracle_tolerance tolerance{};
};

struct oracle_errors {
  double forward_m = 0, inverse_rad = 0, round_trip_m = 0;
};

// Runs one case over count points from seed; every excess is a test failure
// (the first few reported point by point).
inline oracle_errors run_oracle(const oracle_case &c, int count, unsigned seed) {
  oracle_errors worst;
  our_projcs ours(c.projcs);
  if (!ours.ok()) {
    ADD_FAILURE() << c.label << ": our text was not read: " << c.projcs;
    return worst;
  }
  const std::string definition =
      c.peer(ours.parms(), ours.pair()) + peer_false_origin(ours.parms());
  peer_projection peer(definition);
  if (!peer.ok()) {
    ADD_FAILURE() << c.label << ": PROJ refused " << definition;
    return worst;
  }
  const oracle_tolerance &tol = c.tolerance;
  const double u = ours.angular();
  const std::vector<double> degrees = sample_points(c.region, ours.parms()[2] / u, count, seed);
  const std::vector<double> radians = as_radians(degrees, u);

  std::vector<double> forward = degrees, peer_forward = radians;
  const int n = count;
  auto *points = reinterpret_cast<double(*)[2]>(forward.data());
  EXPECT_EQ(qv_geog_to_proj(ours.cs(), n, points), n) << c.label;
  peer.forward(peer_forward);

  std::vector<double> inverse = peer_forward, peer_inverse = peer_forward;
  EXPECT_EQ(qv_proj_to_geog(ours.cs(), n, reinterpret_cast<double(*)[2]>(inverse.data())), n)
      << c.label;
  peer.inverse(peer_inverse);

  int reported = 0;
  auto report = [&](bool bad, const char *what, size_t i, double error) {
    if (!bad || reported >= 5) return;
    ++reported;
    ADD_FAILURE() << c.label << ": " << what << " error " << error << " at lon " << degrees[2 * i]
                  << ", lat " << degrees[2 * i + 1] << " (" << definition << ")";
  };
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    for (int k = 0; k < 2; ++k) {
      const double peer_value = peer_forward[2 * i + k];
      const double e = std::fabs(forward[2 * i + k] - peer_value);
      const double allowed = std::max(tol.forward_m, tol.forward_relative * std::fabs(peer_value));
      worst.forward_m = std::max(worst.forward_m, e);
      report(!(e <= allowed), "forward", i, e);
    }
    const double lam = inverse[2 * i] * u, phi = inverse[2 * i + 1] * u;
    if (tol.peer_inverse_exact) {
      const double e = std::max(std::fabs(std::remainder(lam - peer_inverse[2 * i], 2 * M_PI)),
                                std::fabs(phi - peer_inverse[2 * i + 1]));
      worst.inverse_rad = std::max(worst.inverse_rad, e);
      report(!(e <= tol.inverse_rad), "inverse", i, e);
    }
    const double dlam = std::remainder(lam - radians[2 * i], 2 * M_PI);
    const double dphi = phi - radians[2 * i + 1];
    const double e = ours.pair().a * std::hypot(dphi, std::cos(radians[2 * i + 1]) * dlam);
    const double image =
        std::max(std::fabs(peer_forward[2 * i]), std::fabs(peer_forward[2 * i + 1]));
    const double allowed = std::max(tol.round_trip_m, tol.round_trip_relative * image / tol.scale);
    worst.round_trip_m = std::max(worst.round_trip_m, e);
    report(!(e <= allowed), "round trip", i, e);
  }
  std::printf("%-40s seed %u, %d points: forward %.2e m, inverse %.2e rad, round trip %.2e m\n",
              c.label.c_str(), seed, n, worst.forward_m, worst.inverse_rad, worst.round_trip_m);
  return worst;
}

}  // namespace hxref

#endif
