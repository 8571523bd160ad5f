// The interrupted and polynomial projections against PROJ where PROJ has
// them. Where a case departs from the oracle's defaults it says why:
//
// - New_Zealand_Map_Grid: nzmg, which fixes its own origin (173 E, 41 S)
//   and false origin (2510000, 6023150); ours is given the same. Within 7
//   degrees of the origin the forward is the same polynomials; PROJ's
//   inverse iterates to convergence while ours takes two Newton steps,
//   which hold the point to 1e-10 rad (under 1 mm) there.
#include <gtest/gtest.h>

#include <string>

#include "projection_oracle.h"

namespace {

using hxref::figure;

constexpr figure kInternational{"International 1924", "International_1924", 6378388.0, 297.0};
constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 4000;

std::string peer_nzmg(const double *, const qv_spheroid_pair &pair) {
  return "+proj=nzmg" + hxref::peer_figure(pair);
}

TEST(ProjectionsInterruptedReference, NewZealandMapGridNearItsOrigin) {
  const hxref::oracle_case c{
      "New_Zealand_Map_Grid",
      hxref::projcs_text("New_Zealand_Map_Grid", kInternational,
                         {{"False_Easting", 2510000.0},
                          {"False_Northing", 6023150.0},
                          {"Longitude_Of_Origin", 173.0},
                          {"Latitude_Of_Origin", -41.0}}),
      peer_nzmg,
      {-7.0, 7.0, -48.0, -34.0},
      {.forward_m = 1e-8, .inverse_rad = 1.6e-10, .round_trip_m = 1e-3}};
  hxref::run_oracle(c, kPoints, kSeed);
}

}  // namespace
