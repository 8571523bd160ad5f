// A NADCON pair against PROJ's hgridshift on its NTv2 twin (PROJ reads no
// NADCON files): the same non-bilinear field of shifts written both ways,
// 10,000 fixed-seed points inside the grid, away from the 140 degree wrap
// and the mirror zone, shifted forward and back in memory and on demand.
// Agreement within 1e-9 degrees catches sign (longitudes positive west),
// orientation (rows from the south, columns from the west) and fraction
// errors. Then the same through the point driver on a transformation object,
// with the pair under the data home, in memory and on demand.
#include <gtest/gtest.h>
#include <proj.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "hgridshift_peer.h"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_point_drivers.h"
#include "qv_nadcon.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 10000;
constexpr double kToleranceDeg = 1e-9;
constexpr double kRad = 0.017453292519943295;

hxtest::NadconGrid wavy_field() {
  hxtest::NadconGrid g;
  g.ncols = 41;
  g.nrows = 31;
  g.xmin = -104;
  g.ymin = 31;
  g.dx = 0.25f;
  g.dy = 0.125f;
  for (int r = 0; r < g.nrows; ++r)
    for (int c = 0; c < g.ncols; ++c) {
      g.las.push_back(static_cast<float>(0.8 * std::sin(0.7 * c) + 0.3 * std::cos(0.45 * r) + 0.02 * c));
      g.los.push_back(static_cast<float>(-1.5 + 1.1 * std::cos(0.3 * c + 0.2 * r) - 0.03 * r));
    }
  return g;
}

using Points = hxtest::LonLat;
using hxtest::hgridshift;

Points inside(const hxtest::NadconGrid &g) {
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(0.001, 0.999);
  Points p(kPoints);
  for (auto &xy : p) {
    xy[0] = (g.xmin + u(rng) * g.dx * (g.ncols - 1)) * kRad;
    xy[1] = (g.ymin + u(rng) * g.dy * (g.nrows - 1)) * kRad;
  }
  return p;
}

TEST(NadconReference, HgridshiftOnTheNtv2TwinWithin1e9Degrees10000Points) {
  const fs::path dir = fs::temp_directory_path() / ("nadcon_reference_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const hxtest::NadconGrid g = wavy_field();
  ASSERT_TRUE(g.write(dir.string(), "wavy"));
  const std::string gsb = (dir / "wavy.gsb").string();
  ASSERT_TRUE(hxtest::write_file(gsb, hxtest::ntv2_twin(g).bytes()));

  const Points points = inside(g);
  const Points proj_fwd = hgridshift(gsb, points, PJ_FWD);
  const Points proj_inv = hgridshift(gsb, points, PJ_INV);
  std::printf("seed %u, %d points, tolerance %g degrees\n", kSeed, kPoints, kToleranceDeg);

  for (int in_memory : {1, 0}) {
    SCOPED_TRACE(in_memory ? "in memory" : "on demand");
    qv_constants *constants = qv_constants_new();
    qv_mth_nh *h = qv_mth_nh_open("wavy", dir.c_str(), 0);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(qv_mth_nh_load_constants(constants, h, in_memory, nullptr, -1), 1);
    const hxtest::ShiftRun run = hxtest::shift_all(
        points, [h](int n, double(*xy)[2]) { return qv_mth_nh_fwd(h, n, xy); },
        [h](int n, double(*xy)[2]) { return qv_mth_nh_inv(h, n, xy); });
    std::printf("%s: worst difference %.3g degrees\n", in_memory ? "in memory" : "on demand",
                hxtest::expect_agreement(run, proj_fwd, proj_inv, kToleranceDeg));
    // The shifts are large enough that a sign or orientation slip shows.
    EXPECT_GT(std::hypot(run.fwd[0][0] - points[0][0], run.fwd[0][1] - points[0][1]) / kRad, 1e-5);
    qv_mth_nh_unload_constants(constants);
    qv_constants_del(constants);
  }
  fs::remove_all(dir);
}

TEST(NadconReference, ThroughThePointDriverInMemoryAndOnDemand1000PointsWithin1e9Degrees) {
  const fs::path home = fs::temp_directory_path() / ("nadcon_driver_" + std::to_string(getpid()));
  fs::create_directories(home / "nadcon");
  qv_datahome_setdir(home.c_str());
  const hxtest::NadconGrid g = wavy_field();
  ASSERT_TRUE(g.write((home / "nadcon").string(), "wavy"));
  const std::string gsb = (home / "wavy.gsb").string();
  ASSERT_TRUE(hxtest::write_file(gsb, hxtest::ntv2_twin(g).bytes()));
  Points points = inside(g);
  points.resize(1000);
  const Points proj_fwd = hgridshift(gsb, points, PJ_FWD);
  const Points proj_inv = hgridshift(gsb, points, PJ_INV);
  for (double value : {0.0, 1.0}) {
    SCOPED_TRACE(value == 0 ? "in memory" : "on demand");
    hxtest::GeogtranPtr gt(qv_geogtran_from_string(hxtest::grid_transformation("NADCON", "wavy", value).c_str()));
    ASSERT_NE(gt, nullptr);
    // The driver takes degrees here; the peer's rows are in radians.
    auto degrees = [](Points p) {
      for (auto &xy : p) xy = {xy[0] / kRad, xy[1] / kRad};
      return p;
    };
    qv_geogtran *t = gt.get();
    hxtest::ShiftRun run = hxtest::shift_all(
        degrees(points), [t](int n, double(*xy)[2]) { return qv_geog1_to_geog2(t, n, xy, nullptr); },
        [t](int n, double(*xy)[2]) { return qv_geog2_to_geog1(t, n, xy, nullptr); });
    for (auto *set : {&run.fwd, &run.inv})
      for (auto &xy : *set) xy = {xy[0] * kRad, xy[1] * kRad};
    hxtest::expect_agreement(run, proj_fwd, proj_inv, kToleranceDeg);
    EXPECT_EQ(qv_geogtran_constants_status(t), 1);
  }
  qv_datahome_setdir(nullptr);
  fs::remove_all(home);
}

}  // namespace
