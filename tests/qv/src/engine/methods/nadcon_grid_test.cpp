// NADCON and HARN grid pairs: header checks, trimming, the bilinear shift
// both ways, the writer and the dumps, in memory and on demand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "grid_shifts.hpp"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_gcs_extent.h"
#include "qv_generic.h"
#include "qv_parameter.h"
#include "qv_nadcon.h"
#include "qv_vectors.h"

extern "C" const qv_mth_vector qv_mth_nadcon_vector;
extern "C" const qv_mth_vector qv_mth_harn_vector;

namespace fs = std::filesystem;

namespace {

// Degrees to radians. Points are passed in radians while grid headers are in degrees, so each
// coordinate is multiplied by this on its way in.
constexpr double kRad = 0.017453292519943295;

// Shifts in arc-seconds from a bilinear field of column and row, so that
// interpolation reproduces it exactly anywhere inside.
double las_at(double c, double r) { return 0.5 + 0.125 * c - 0.25 * r + 0.0625 * c * r; }
// Positive values move a point west, which is why the expectations subtract this from the
// longitude but add las_at to the latitude. The coefficients of both fields are sums of powers of
// two, so node values survive the cast to float unchanged.
double los_at(double c, double r) { return -1.0 + 0.25 * c + 0.5 * r - 0.03125 * c * r; }

hxtest::NadconGrid field(bool big_endian = false) {
  hxtest::NadconGrid g;
  g.big_endian = big_endian;
  // Cells are stored row by row from the south, each row from west to east; the position formulas
  // in the tests depend on this order.
  for (int r = 0; r < g.nrows; ++r)
    for (int c = 0; c < g.ncols; ++c) {
      g.las.push_back(static_cast<float>(las_at(c, r)));
      g.los.push_back(static_cast<float>(los_at(c, r)));
    }
  return g;
}

// Gives each test its own directory and one constants record that keeps the loaded handle. A test
// that loads a second grid after a successful load unloads the first, because both go into the
// same record. TearDown runs before the destructor, so the directory is removed while a handle may
// still be loaded, and the record is released last.
class NadconGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = fs::temp_directory_path() / ("nadcon_test_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "harn");
    fs::create_directories(dir_ / "nadcon");
    qv_datahome_setdir(dir_.c_str());
  }
  void TearDown() override {
    qv_datahome_setdir(nullptr);
    fs::remove_all(dir_);
  }
  std::string dir() const { return dir_.string(); }

  // A loaded handle kept by a constants record, or NULL with the status in code.
  qv_mth_nh *load(const hxtest::NadconGrid &g, int in_memory, const qv_gcs_extent *extent = nullptr,
                  int *code = nullptr) {
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a pointer cannot do.
    EXPECT_TRUE(g.write(dir(), "grid"));
    qv_mth_nh *h = qv_mth_nh_open("grid", dir().c_str(), 0);
    EXPECT_NE(h, nullptr);
    const int status = qv_mth_nh_load_constants(constants_, h, in_memory, extent, -1);
    if (code) *code = status;
    return status == 1 ? h : nullptr;
  }
  qv_constants *constants_ = qv_constants_new();
  fs::path dir_;

 public:
  ~NadconGrid() override {
    qv_mth_nh_unload_constants(constants_);
    qv_constants_del(constants_);
  }
};

TEST_F(NadconGrid, BilinearFieldBothOrdersAndModes) {
  for (bool big : {false, true})
    for (int in_memory : {1, 0}) {
      // Releases the handle of the previous round; in the first round the record is still empty.
      qv_mth_nh_unload_constants(constants_);
      qv_mth_nh *h = load(field(big), in_memory);
      ASSERT_NE(h, nullptr);
      // Bytes need swapping exactly when the file's order differs from the machine's: on a
      // little-endian machine, true for the big-endian file and false for the other.
      EXPECT_EQ(h->swapped, big != (std::endian::native == std::endian::big));
      // (column, row) positions: inside, on a node, on the east edge.
      const double at[][2] = {{3.3, 1.7}, {5, 2}, {22, 1.5}, {10.75, 0.25}};
      for (const auto &p : at) {
        // Turns a grid position into degrees: column 5, row 2 is -98.75, 30.5. There las_at gives
        // 1.25 and los_at 0.9375, so the point moves 1.25 seconds north and 0.9375 seconds west.
        const double lon = -100 + 0.25 * p[0], lat = 30 + 0.25 * p[1];
        double xy[1][2] = {{lon * kRad, lat * kRad}};
        ASSERT_EQ(qv_mth_nh_fwd(h, 1, xy), 1);
        EXPECT_NEAR(xy[0][0], (lon - los_at(p[0], p[1]) / 3600) * kRad, 1e-15) << p[0];
        EXPECT_NEAR(xy[0][1], (lat + las_at(p[0], p[1]) / 3600) * kRad, 1e-15) << p[0];
        // The inverse works on the already shifted buffer, so it must bring back the starting
        // point.
        ASSERT_EQ(qv_mth_nh_inv(h, 1, xy), 1);
        EXPECT_NEAR(xy[0][0], lon * kRad, 1e-15);
        EXPECT_NEAR(xy[0][1], lat * kRad, 1e-15);
      }
    }
}

TEST_F(NadconGrid, EdgesAndReach) {
  qv_mth_nh *h = load(field(), 1);
  ASSERT_NE(h, nullptr);
  // Half a cell west of the west edge at row 2: half the edge column's shifts.
  double xy[3][2] = {{(-100 - 0.125) * kRad, 30.5 * kRad},
                     {(-100 - 0.25) * kRad, 30.5 * kRad},  // a full cell beyond: untouched
                     {-100.1 * kRad, 10 * kRad}};
  const double untouched[2] = {xy[1][0], xy[1][1]};
  // The result counts shifted points. Of the three only the first is within reach; the second is a
  // full cell out and the third is twenty degrees too far south.
  EXPECT_EQ(qv_mth_nh_fwd(h, 3, xy), 1);
  EXPECT_NEAR(xy[0][0], (-100.125 - 0.5 * los_at(0, 2) / 3600) * kRad, 1e-15);
  EXPECT_NEAR(xy[0][1], (30.5 + 0.5 * las_at(0, 2) / 3600) * kRad, 1e-15);
  EXPECT_EQ(xy[1][0], untouched[0]);
  EXPECT_EQ(xy[1][1], untouched[1]);
  // A NaN coordinate counts as outside the grid, and so do an empty batch and a null handle: each
  // returns 0.
  double nan[1][2] = {{std::numeric_limits<double>::quiet_NaN(), 0.5}};
  EXPECT_EQ(qv_mth_nh_fwd(h, 1, nan), 0);
  EXPECT_EQ(qv_mth_nh_fwd(h, 0, xy), 0);
  EXPECT_EQ(qv_mth_nh_fwd(nullptr, 1, xy), 0);
}

TEST_F(NadconGrid, WrapAndMirror) {
  hxtest::NadconGrid g = field();
  g.xmin = -212;  // covers -210 (150 east) and -170
  g.ymin = 13.5;
  qv_mth_nh *h = load(g, 1);
  ASSERT_NE(h, nullptr);
  double xy[2][2] = {{150 * kRad, 14 * kRad}, {-208 * kRad, -14 * kRad}};
  ASSERT_EQ(qv_mth_nh_fwd(h, 2, xy), 2);
  // 150 east is column (-210 + 212) / 0.25 = 8, row 2.
  EXPECT_NEAR(xy[0][0], (150 - los_at(8, 2) / 3600) * kRad, 1e-14);
  // At column 8, row 2 the shifts are 2 seconds north and 1.5 west. The longitude comes back near
  // 150, not as the -210 used for the lookup.
  EXPECT_NEAR(xy[0][1], (14 + las_at(8, 2) / 3600) * kRad, 1e-15);
  // -14 at -208 is looked up at +14 and negated back.
  EXPECT_NEAR(xy[1][1], -(14 + las_at(16, 2) / 3600) * kRad, 1e-15);
}

// Each case spoils one property of a good grid. A refusal must return -1, as opposed to the -2 for
// an extent that misses the grid, and must leave the constants record empty.
TEST_F(NadconGrid, HeaderFaultsRefused) {
  struct fault {
    const char *what;
    void (*apply)(hxtest::NadconGrid &);
  };
  // In the "L < 96" case a record is (20 + 1) * 4 = 84 bytes, too short for the 96-byte header.
  const fault faults[] = {
      {"ncols 1", [](hxtest::NadconGrid &g) { g.ncols = 1; }},
      {"ncols -5", [](hxtest::NadconGrid &g) { g.ncols = -5; }},
      {"nrows 1", [](hxtest::NadconGrid &g) { g.nrows = 1; }},
      {"nz -1", [](hxtest::NadconGrid &g) { g.nz = -1; }},
      {"L < 96", [](hxtest::NadconGrid &g) { g.ncols = 20, g.nz = 1; }},
      {"dx 0", [](hxtest::NadconGrid &g) { g.dx = 0; }},
      {"dx -1", [](hxtest::NadconGrid &g) { g.dx = -1; }},
      {"dy NaN", [](hxtest::NadconGrid &g) { g.dy = std::nanf(""); }},
      {"xmin inf", [](hxtest::NadconGrid &g) { g.xmin = INFINITY; }},
      {"rows beyond the file", [](hxtest::NadconGrid &g) { g.rows_written = 2; }},
  };
  for (const fault &f : faults) {
    hxtest::NadconGrid g = field();
    f.apply(g);
    int code = 0;
    EXPECT_EQ(load(g, 1, nullptr, &code), nullptr) << f.what;
    EXPECT_EQ(code, -1) << f.what;
    EXPECT_EQ(qv_constants_data(constants_), nullptr) << f.what;
  }
}

TEST_F(NadconGrid, ExtentTrims) {
  // Ends ten degrees west of the grid's west edge, so nothing is left after trimming and the
  // status is -2.
  qv_gcs_extent west{-120, 30, -110, 31, 0, kRad};
  int code = 0;
  EXPECT_EQ(load(field(), 1, &west, &code), nullptr);
  EXPECT_EQ(code, -2);
  // Trimming widens to whole cells so that the extent can still be interpolated. Longitudes -99.4
  // to -99.3 are columns 2.4 to 2.8, kept as 2 and 3; latitudes 30.3 to 30.4 are rows 1.2 to 1.6,
  // kept as 1 and 2.
  qv_gcs_extent cell{-99.4, 30.3, -99.3, 30.4, 0, kRad};
  qv_mth_nh *h = load(field(), 1, &cell);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->ncols, 2);
  EXPECT_EQ(h->nrows, 2);
  EXPECT_DOUBLE_EQ(h->xmin, -99.5);
  EXPECT_DOUBLE_EQ(h->xmax, -99.25);
  EXPECT_DOUBLE_EQ(h->ymin, 30.25);
  EXPECT_DOUBLE_EQ(h->ymax, 30.5);
  // The first cell kept is the old column 2, row 1, with the value 0.625; a trim that moved only
  // the bounds would show the old corner's 0.5.
  EXPECT_FLOAT_EQ(h->las_cells[0], las_at(2, 1));
  qv_mth_nh_unload_constants(constants_);
  // Across the antimeridian: no longitude cut.
  qv_gcs_extent across{170, 30.3, -170, 30.4, 0, kRad};
  h = load(field(), 1, &across);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->ncols, 23);
  EXPECT_EQ(h->nrows, 2);
}

// Writes a trimmed big-endian grid, opens the result as a new grid and compares the two. The equal
// swapped flags show that the writer keeps the byte order of the source.
TEST_F(NadconGrid, SubsetWriterAndDump) {
  qv_gcs_extent part{-101, 30.3, -90, 30.4, 0, kRad};
  qv_mth_nh *h = load(field(true), 1, &part);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(qv_mth_nh_write_files(h, dir().c_str(), 1), 0);
  const std::string base = "grid_-100_30_-93_31";
  qv_mth_nh *back = qv_mth_nh_open(base.c_str(), dir().c_str(), 0);
  ASSERT_NE(back, nullptr);
  // A second record lets both handles stay loaded for the comparison.
  qv_constants *c = qv_constants_new();
  ASSERT_EQ(qv_mth_nh_load_constants(c, back, 1, nullptr, -1), 1);
  EXPECT_EQ(back->swapped, h->swapped);
  EXPECT_EQ(back->ncols, h->ncols);
  EXPECT_EQ(back->nrows, h->nrows);
  EXPECT_DOUBLE_EQ(back->xmin, h->xmin);
  for (int i = 0; i < h->ncols * h->nrows; ++i) EXPECT_EQ(back->los_cells[i], h->los_cells[i]);
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  qv_mth_nh_dump_hdr(back, out, 0);
  // The stream must be closed before text and size are read, since they are only brought up to
  // date by a flush or close. The buffer is then the caller's to free.
  std::fclose(out);
  // The 20 characters after the name are the line break, 17 spaces and the two digits of the
  // column count.
  EXPECT_EQ(std::string(text).substr(0, base.size() + 20), base + "\n" + std::string(17, ' ') + "23");
  free(text);
  qv_mth_nh_unload_constants(c);
  qv_constants_del(c);
}

// The files are called "Grid" and the dataset "grid". The HARN usable check refuses that
// difference in case while the NADCON one accepts it, yet loading the same dataset through the
// HARN vector succeeds.
TEST_F(NadconGrid, HarnCaseRules) {
  ASSERT_TRUE(field().write(dir() + "/harn", "Grid"));
  ASSERT_TRUE(field().write(dir() + "/nadcon", "Grid"));
  qv_parameter *slots[QV_PARM_SLOTS] = {};
  slots[15] = qv_parameter_new("Dataset_grid", 0);
  ASSERT_NE(slots[15], nullptr);
  EXPECT_EQ(qv_mth_harn_vector.usable(slots), 0);
  EXPECT_EQ(qv_mth_nadcon_vector.usable(slots), 1);
  EXPECT_EQ(qv_mth_harn_vector.load(constants_, "Dataset_grid", 1, nullptr), 1);
  EXPECT_NE(qv_constants_data(constants_), nullptr);
  qv_mth_harn_vector.unload(constants_);
  // The path leads back to a pair that exists, but a dataset name that climbs out of its directory
  // is still refused.
  EXPECT_EQ(qv_mth_harn_vector.load(constants_, "Dataset_../harn/Grid", 1, nullptr), -1);
  qv_object_del(slots[15]);
}

// Points over the whole reach, the edges and beyond included.
std::vector<std::array<double, 2>> sweep(int n) {
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < n; ++i) {
    // Columns advance evenly from -1.5 to just under 23.5. Rows jump about: 7919 shares no factor
    // with 4000, so each of the 4000 row steps comes up once. For i = 1 the remainder is 3919 and
    // the row about 5.06.
    const double c = -1.5 + 25.0 * i / n, r = -1.5 + 6.7 * ((i * 7919) % n) / n;
    points.push_back({(-100 + 0.25 * c) * kRad, (30 + 0.25 * r) * kRad});
  }
  return points;
}

TEST_F(NadconGrid, OnDemandMatchesInMemoryOverFourThreads) {
  const auto points = sweep(4000);
  qv_mth_nh *memory = load(field(), 1);
  ASSERT_NE(memory, nullptr);
  const hxtest::ShiftRun expected = hxtest::shift_all(
      points, [memory](int n, double(*xy)[2]) { return qv_mth_nh_fwd(memory, n, xy); },
      [memory](int n, double(*xy)[2]) { return qv_mth_nh_inv(memory, n, xy); });
  // Guards the sweep itself: some points must be shifted and some missed, or the comparison below
  // would prove little.
  EXPECT_GT(expected.fwd_count, 2000);
  EXPECT_LT(expected.fwd_count, 4000);
  // The expected results are already stored, so the in-memory handle can go before the record
  // takes the next one.
  qv_mth_nh_unload_constants(constants_);

  qv_mth_nh *disk = load(field(), 0);
  ASSERT_NE(disk, nullptr);
  // A null cell array marks an on-demand handle. The threads share this one handle and its files,
  // hence the mutex.
  ASSERT_EQ(disk->las_cells, nullptr);
  ASSERT_NE(disk->mutex, nullptr);
  for (const hxtest::ShiftRun &run : hxtest::shift_on_threads(
           points, [disk](int n, double(*xy)[2]) { return qv_mth_nh_fwd(disk, n, xy); },
           [disk](int n, double(*xy)[2]) { return qv_mth_nh_inv(disk, n, xy); }))
    EXPECT_TRUE(run == expected);
}

TEST_F(NadconGrid, OnDemandReadFailureLeavesThePointUntouched) {
  // Rows wider than the stream's buffer, so that each fetch reads the file.
  hxtest::NadconGrid g;
  g.ncols = 3000;
  // With 3000 columns this spacing spans about three degrees, from -100 to -97, so all longitudes
  // used below are inside.
  g.dx = 0.001f;
  g.las.assign(size_t(g.ncols) * g.nrows, 2.0f);
  g.los = g.las;
  qv_mth_nh *h = load(g, 0);
  ASSERT_NE(h, nullptr);
  // Latitude 30.1 is row 0.4, which needs rows 0 and 1 only, the ones that survive the cut.
  double south[1][2] = {{-99.5 * kRad, 30.1 * kRad}};
  ASSERT_EQ(qv_mth_nh_fwd(h, 1, south), 1);
  // The files shrink under the open handle to the header and rows 0 and 1.
  const int64_t record = (g.ncols + g.nz) * 4;
  fs::resize_file(dir_ / "grid.las", record * 3);
  fs::resize_file(dir_ / "grid.los", record * 3);
  // Latitude 30.6 is row 2.4, which needs rows 2 and 3, both now past the end of the files.
  double north[1][2] = {{-99 * kRad, 30.6 * kRad}};
  const double before[2] = {north[0][0], north[0][1]};
  EXPECT_EQ(qv_mth_nh_fwd(h, 1, north), 0);
  EXPECT_EQ(qv_mth_nh_inv(h, 1, north), 0);
  EXPECT_EQ(north[0][0], before[0]);
  EXPECT_EQ(north[0][1], before[1]);
  // Row 0 and the row above it are still in the files.
  south[0][0] = -98.5 * kRad, south[0][1] = 30.1 * kRad;
  // Uses another longitude than the first call, about a thousand columns further east, and shows
  // that the handle still works after a failed read.
  EXPECT_EQ(qv_mth_nh_fwd(h, 1, south), 1);
}

TEST_F(NadconGrid, OnDemandHandleNeitherWritesNorDumps) {
  qv_mth_nh *h = load(field(), 0);
  ASSERT_NE(h, nullptr);
  // A separate directory, because dir_ already holds the source grid and could not be checked for
  // being empty.
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  EXPECT_EQ(qv_mth_nh_write_files(h, out.c_str(), 0), -1);
  EXPECT_TRUE(fs::is_empty(out));
  char *text = nullptr;
  size_t size = 0;
  FILE *stream = open_memstream(&text, &size);
  qv_mth_nh_dump_data(h, stream);
  std::fclose(stream);
  EXPECT_EQ(size, 0u);
  free(text);
}

TEST_F(NadconGrid, PathsThatDoNotFitAreRefusedNotCut) {
  // "dir/name.las" of 255 characters fits the 256-byte buffer; one more
  // does not, and its cut form names a file that exists.
  const size_t fits = 255 - dir().size() - 1 - 4;
  const std::string name(fits, 'g');
  ASSERT_TRUE(field().write(dir(), name));
  qv_mth_nh *h = qv_mth_nh_open(name.c_str(), dir().c_str(), 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::strlen(h->las_path), 255u);
  qv_mth_nh_close(h);
  const std::string longer = name + "g";
  // One more letter makes the path 256 characters; cut to 255 it would end in ".la". These files
  // exist so that opening a cut path would succeed and be noticed.
  ASSERT_TRUE(hxtest::write_file(dir() + "/" + longer + ".la", field().bytes(false)));
  ASSERT_TRUE(hxtest::write_file(dir() + "/" + longer + ".lo", field().bytes(true)));
  EXPECT_EQ(qv_mth_nh_open(longer.c_str(), dir().c_str(), 0), nullptr);
  EXPECT_EQ(qv_mth_nh_open(std::string(400, 'g').c_str(), dir().c_str(), 0), nullptr);
  EXPECT_EQ(qv_mth_nh_open(std::string(400, 'g').c_str(), "nadcon", 1), nullptr);
  EXPECT_EQ(qv_mth_nh_open(nullptr, dir().c_str(), 0), nullptr);
  // Through the vector, a name longer than a path can hold loads nothing.
  const std::string dataset = "Dataset_" + std::string(300, 'g');
  EXPECT_EQ(qv_mth_nadcon_vector.load(constants_, dataset.c_str(), 1, nullptr), -1);
  EXPECT_EQ(qv_constants_data(constants_), nullptr);
}

}  // namespace

// Each handle has a single reason to be refused. The narrow one has cells but a record that is too
// short; the other has records of at least 30 * 4 = 120 bytes, long enough for the header, but no
// cells.
TEST(NadconGridWriter, RefusesWhatCannotBeReadBack) {
  EXPECT_EQ(qv_mth_nh_write_files(nullptr, ".", 0), -1);
  qv_mth_nh narrow{};
  float cells[4] = {};
  narrow.las_cells = narrow.los_cells = cells;
  narrow.ncols = narrow.nrows = 2;
  narrow.nz = 1;  // a record of 12 bytes cannot hold the header
  EXPECT_EQ(qv_mth_nh_write_files(&narrow, ".", 0), -1);
  qv_mth_nh on_demand{};
  on_demand.ncols = 30;
  on_demand.nrows = 2;
  EXPECT_EQ(qv_mth_nh_write_files(&on_demand, ".", 0), -1);
}
