// The NTv2 method against PROJ's hgridshift on the four published grids of
// proj-data: 10,000 fixed-seed points per grid, each at least one increment
// inside the edges (PROJ refuses points outside and has no taper there),
// forward and inverse within 1e-9 degrees, loaded in memory and on demand,
// and from the grids rewritten byte-swapped and with 12-byte integer records;
// then BETA2007 and ntf_r93 on transformation objects through the point
// driver, in memory and on demand, against the same PROJ rows.
#include <gtest/gtest.h>
#include <proj.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "hgridshift_peer.h"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_geogtran.h"
#include "qv_point_drivers.h"
#include "qv_ntv2.h"

namespace fs = std::filesystem;

namespace {

// Shifts random points through an NTv2 grid and requires the result to match PROJ's hgridshift on
// the published file. The first test calls the method directly: it takes the grid extent from a
// probe load, computes the PROJ rows once, then reuses them for every file layout and load mode.
// The second reaches the grids by name through a transformation object, so the files must be in
// place under the data home before the first shift. Points are held in radians, while the grid
// records, the point driver and the tolerance use degrees.
constexpr unsigned kSeed = 20261227;
constexpr int kPoints = 10000;
// About 0.1 mm on the ground, since a degree of latitude is roughly 111 km.
constexpr double kToleranceDeg = 1e-9;
constexpr double kRad = 0.017453292519943295;
constexpr char kProjData[] = "/usr/share/proj";
const char *const kGrids[] = {"ntf_r93.gsb", "BETA2007.gsb", "nzgd2kgrid0005.gsb", "CHENYX06.gsb"};

using Points = hxtest::LonLat;
using hxtest::hgridshift;

// Ties a loaded grid to the life of a scope. The handle h is usable only while this object lives,
// because the destructor unloads the constants it was loaded into, and it stays null when opening
// or loading fails, so callers check it first.
struct Loaded {
  qv_constants *constants = qv_constants_new();
  qv_ntv2 *h = nullptr;
  Loaded(const std::string &path, int in_memory) {
    qv_ntv2 *open = qv_ntv2_open(path.c_str(), 0);
    if (open && qv_ntv2_load(constants, open, in_memory, nullptr) == 1) h = open;
  }
  ~Loaded() {
    // Unloading goes through the constants object and so has to come before that object is
    // deleted.
    qv_ntv2_unload(constants);
    qv_constants_del(constants);
  }
};

// Points at least one increment inside the single sub-grid.
Points inside(const qv_ntv2_rec &r, unsigned seed) {
  std::mt19937_64 rng(seed);
  // Bounds are in degrees and shrink by one increment on each side; the draws are converted to
  // radians below.
  std::uniform_real_distribution<double> lon(r.lon_min + r.lon_inc, r.lon_max - r.lon_inc);
  std::uniform_real_distribution<double> lat(r.lat_min + r.lat_inc, r.lat_max - r.lat_inc);
  Points p(kPoints);
  // A braced list evaluates left to right, so longitude is drawn before latitude and the seed
  // gives a fixed sequence.
  for (auto &xy : p) xy = {lon(rng) * kRad, lat(rng) * kRad};
  return p;
}

TEST(Ntv2Reference, HgridshiftOnFourPublishedGridsWithin1e9Degrees10000PointsEach) {
  // The process id keeps concurrent runs from writing into each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("ntv2_reference_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("seed %u, %d points per grid, tolerance %g degrees\n", kSeed, kPoints, kToleranceDeg);
  for (const char *grid : kGrids) {
    SCOPED_TRACE(grid);
    const std::string source = std::string(kProjData) + "/" + grid;
    const auto bytes = hxtest::read_file(source);
    ASSERT_FALSE(bytes.empty()) << "proj-data is a test dependency";
    Points points;
    {
      // Scoped so that the probe is unloaded before the runs under test load their own copy.
      Loaded probe(source, 1);
      ASSERT_NE(probe.h, nullptr);
      // The points come from the extent of records[0] alone, which is enough only when the file
      // holds a single sub-grid.
      ASSERT_EQ(probe.h->num_files, 1);
      points = inside(probe.h->records[0], kSeed);
    }
    // Both directions start from the same points, so the inverse is compared with PROJ's inverse
    // directly and not as a round trip.
    const Points proj_fwd = hgridshift(source, points, PJ_FWD);
    const Points proj_inv = hgridshift(source, points, PJ_INV);

    struct Variant {
      const char *what;
      std::string path;
    };
    std::vector<Variant> variants = {{"published", source}};
    for (bool big : {false, true})
      for (bool padded : {false, true}) {
        // Skips little-endian with padding, which leaves three rewritten layouts. With the
        // published file that makes four variants, each run in two load modes: eight runs per
        // grid.
        if (!big && padded) continue;
        // Layout and grid name both go into the file name, so the rewrites of all grids can share
        // one directory.
        const std::string path =
            (dir / (std::string(big ? "be_" : "le_") + (padded ? "padded_" : "unpadded_") + grid))
                .string();
        ASSERT_TRUE(hxtest::write_file(path, hxtest::ntv2_relayout(bytes, big, padded)));
        variants.push_back({big ? (padded ? "big-endian" : "big-endian unpadded") : "unpadded", path});
      }
    for (const Variant &v : variants)
      for (int in_memory : {1, 0}) {
        SCOPED_TRACE(testing::Message() << v.what << (in_memory ? ", in memory" : ", on demand"));
        Loaded loaded(v.path, in_memory);
        ASSERT_NE(loaded.h, nullptr);
        qv_ntv2 *h = loaded.h;
        const hxtest::ShiftRun run = hxtest::shift_all(
            points, [h](int n, double(*xy)[2]) { return qv_ntv2_fwd(h, n, xy); },
            [h](int n, double(*xy)[2]) { return qv_ntv2_inv(h, n, xy); });
        // The comparison with PROJ happens inside this argument list: expect_agreement does the
        // checking and returns the worst difference. Removing the print would remove the check.
        std::printf("%s, %s, %s: worst difference %.3g degrees\n", grid, v.what,
                    in_memory ? "in memory" : "on demand", hxtest::expect_agreement(run, proj_fwd, proj_inv, kToleranceDeg));
      }
  }
  fs::remove_all(dir);
}

TEST(Ntv2Reference, ThroughThePointDriverInMemoryAndOnDemand1000PointsWithin1e9Degrees) {
  const fs::path home = fs::temp_directory_path() / ("ntv2_driver_" + std::to_string(getpid()));
  fs::create_directories(home / "ntv2");
  // The data home must point here before a transformation looks up its grid, since the
  // transformation carries only the grid's name and no path.
  qv_datahome_setdir(home.c_str());
  constexpr int kDriverPoints = 1000;
  for (const char *grid : {"BETA2007", "ntf_r93"}) {
    SCOPED_TRACE(grid);
    const std::string source = std::string(kProjData) + "/" + grid + ".gsb";
    fs::copy_file(source, home / "ntv2" / (std::string(grid) + ".gsb"));
    Points points;
    {
      Loaded probe(source, 1);
      ASSERT_NE(probe.h, nullptr);
      // A different seed from the direct test gives other points. The full set is drawn and then
      // cut to its first 1000.
      points = inside(probe.h->records[0], kSeed + 1);
      points.resize(kDriverPoints);
    }
    const Points proj_fwd = hgridshift(source, points, PJ_FWD);
    const Points proj_inv = hgridshift(source, points, PJ_INV);
    // The stored parameter runs opposite to the in_memory flag of the direct test: 0 means in
    // memory and 1 means on demand.
    for (double value : {0.0, 1.0}) {
      SCOPED_TRACE(value == 0 ? "in memory" : "on demand");
      hxtest::GeogtranPtr gt(qv_geogtran_from_string(hxtest::grid_transformation("NTv2", grid, value).c_str()));
      ASSERT_NE(gt, nullptr);
      // The driver overwrites its input, so each direction needs its own copy of the points.
      Points fwd = points, inv = points;
      for (auto *set : {&fwd, &inv})
        for (auto &xy : *set) xy = {xy[0] / kRad, xy[1] / kRad};
      // The cast views the contiguous two-element arrays as the plain rows the driver expects. The
      // return value is the number of points shifted, so a partial run fails here.
      EXPECT_EQ(qv_geog1_to_geog2(gt.get(), kDriverPoints, reinterpret_cast<double(*)[2]>(fwd.data()), nullptr),
                kDriverPoints);
      EXPECT_EQ(qv_geog2_to_geog1(gt.get(), kDriverPoints, reinterpret_cast<double(*)[2]>(inv.data()), nullptr),
                kDriverPoints);
      EXPECT_EQ(qv_geogtran_constants_status(gt.get()), 1);
      for (int i = 0; i < kDriverPoints; ++i)
        for (int k = 0; k < 2; ++k) {
          // PROJ's rows are in radians and are divided by kRad, so the tolerance applies in
          // degrees. The assertion stops at the first mismatch instead of reporting up to a
          // thousand.
          ASSERT_NEAR(fwd[i][k], proj_fwd[i][k] / kRad, kToleranceDeg) << "forward point " << i;
          ASSERT_NEAR(inv[i][k], proj_inv[i][k] / kRad, kToleranceDeg) << "inverse point " << i;
        }
    }
  }
  // A missing file fails the first call and every call after it.
  hxtest::GeogtranPtr missing(qv_geogtran_from_string(hxtest::grid_transformation("NTv2", "missing", 0).c_str()));
  ASSERT_NE(missing, nullptr);
  double xy[1][2] = {{10, 50}};
  EXPECT_EQ(qv_geog1_to_geog2(missing.get(), 1, xy, nullptr), -1);
  // Repeated on the same object to check that the failed load is remembered and does not turn into
  // a pass-through.
  EXPECT_EQ(qv_geog1_to_geog2(missing.get(), 1, xy, nullptr), -1);
  // A failed call must leave the coordinates as they were.
  EXPECT_EQ(xy[0][0], 10);
  // Reset before the directory is removed, so that later tests in this process do not look for
  // grids in a deleted path.
  qv_datahome_setdir(nullptr);
  fs::remove_all(home);
}

}  // namespace
