// The NTv2 method: loading with checks and trimming, the sub-grid search and
// its edge ownership, the shift both ways in memory and on demand, the
// writer and the printouts, on written nested grids and a published one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "grid_shifts.hpp"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_gcs_extent.h"
#include "qv_generic.h"
#include "qv_ntv2.h"
#include "qv_parameter.h"
#include "qv_vectors.h"

extern "C" const qv_mth_vector qv_mth_ntv2_vector;

namespace fs = std::filesystem;
using hxtest::Ntv2File;
using hxtest::Ntv2Sub;

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;
constexpr double kEps = 3.552713678800501e-15;  // 2^-48

// Bilinear fields of latitude and longitude in degrees, in arc-seconds, so
// that interpolation reproduces them anywhere inside a grid. The child's
// differs, so the sub-grid used shows in the result.
struct Field {
  double lat0, lat_lat, lat_lon, lon0, lon_lat, lon_lon;
  double lat_shift(double lon, double lat) const { return lat0 + lat_lat * lat + lat_lon * lon; }
  double lon_shift(double lon, double lat) const { return lon0 + lon_lat * lat + lon_lon * lon; }
};
constexpr Field kParentField{1.0, 0.125, 0.0625, -2.0, 0.25, -0.375};
constexpr Field kChildField{3.5, -0.25, 0.125, 1.5, 0.0625, 0.5};

// A sub-grid in degrees (longitudes positive east) written in seconds.
Ntv2Sub sub(const char *name, const char *parent, double lat0, double lat1, double lon0, double lon1,
            double inc, const Field &f) {
  Ntv2Sub s;
  s.name = name;
  s.parent = parent;
  s.s_lat = lat0 * 3600, s.n_lat = lat1 * 3600;
  s.e_long = -lon1 * 3600, s.w_long = -lon0 * 3600;
  s.lat_inc = s.lon_inc = inc * 3600;
  const int rows = static_cast<int>(std::lround((lat1 - lat0) / inc)) + 1;
  const int cols = static_cast<int>(std::lround((lon1 - lon0) / inc)) + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const double lat = lat0 + r * inc, lon = lon1 - c * inc;
      s.values.insert(s.values.end(), {static_cast<float>(f.lat_shift(lon, lat)),
                                       static_cast<float>(f.lon_shift(lon, lat)), 0.01f * r,
                                       0.02f * c});
    }
  return s;
}

// P: 0..4 degrees both ways by 1; C inside it: 1..3 by 0.5.
Ntv2File nested() {
  Ntv2File f;
  f.subs.push_back(sub("P", "NONE", 0, 4, 0, 4, 1, kParentField));
  f.subs.push_back(sub("C", "P", 1, 3, 1, 3, 0.5, kChildField));
  return f;
}

using handle = hxtest::Ntv2Handle;

class Ntv2Method : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ntv2_method_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "ntv2");
    qv_datahome_setdir(dir_.c_str());
  }
  void TearDown() override {
    for (qv_constants *c : constants_) {
      qv_ntv2_unload(c);
      qv_constants_del(c);
    }
    qv_datahome_setdir(nullptr);
    fs::remove_all(dir_);
  }
  std::string put(const std::string &name, const std::vector<unsigned char> &bytes) {
    const std::string path = (dir_ / "ntv2" / name).string();
    EXPECT_TRUE(hxtest::write_file(path, bytes));
    return path;
  }
  // A handle loaded from the bytes, owned by the fixture; NULL with the
  // status in code.
  qv_ntv2 *load(const std::vector<unsigned char> &bytes, int in_memory,
                const qv_gcs_extent *extent = nullptr, int *code = nullptr) {
    qv_ntv2 *h = qv_ntv2_open(put("grid.gsb", bytes).c_str(), 0);
    EXPECT_NE(h, nullptr);
    constants_.push_back(qv_constants_new());
    const int status = qv_ntv2_load(constants_.back(), h, in_memory, extent);
    if (code) *code = status;
    return status == 1 ? static_cast<qv_ntv2 *>(qv_constants_data(constants_.back())) : nullptr;
  }
  fs::path dir_;
  std::vector<qv_constants *> constants_;
};

struct Shifted {
  int count;
  double lon, lat;
};

// Radians that the method turns back into exactly these degrees where
// there are such (the edges used here have them), so that a point meant
// for an edge lies on it.
double radians(double degrees) {
  const double r = degrees * kRad;
  for (double t : {r, std::nextafter(r, INFINITY), std::nextafter(r, -INFINITY)})
    if (t * kDeg == degrees) return t;
  return r;
}

Shifted forward(qv_ntv2 *h, double lon, double lat) {
  double xy[1][2] = {{radians(lon), radians(lat)}};
  const int n = qv_ntv2_fwd(h, 1, xy);
  return {n, xy[0][0] * kDeg, xy[0][1] * kDeg};
}

TEST_F(Ntv2Method, SearchCodesAndEdgeOwnership) {
  int code;
  handle h(qv_ntv2_open(put("grid.gsb", nested().bytes()).c_str(), 0));
  ASSERT_EQ(qv_ntv2_hdrs_read(h.get(), 0), 0);
  const qv_ntv2_rec *P = &h->records[0], *C = &h->records[1];
  struct Case {
    double x, y;
    const qv_ntv2_rec *rec;
    int code;
  } cases[] = {
      {2.25, 2.25, C, 1},   {0.5, 0.5, P, 1},  {2.25, 1, C, 1},  // the child owns its south edge
      {3, 2.25, C, 1},                                        // and its east edge
      {2.25, 3, C, 2},      {1, 2.25, C, 3},   {1, 3, C, 4},   // north, west, north-west
      {0.5, 4, P, 1},                                         // a top-level grid owns its north
      {4, 2, P, 1},         {0, 4, P, 4},      {0, 2, P, 5},   // and east edges, not its west
      {2, 0, P, 5},         {-0.5, 2, P, 5},   {4.99, 4.99, P, 5},
      {-1, 2, nullptr, 0},  {2, 5, nullptr, 0}, {NAN, 2, nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(qv_ntv2_find_rec(h.get(), c.x, c.y, &code), c.rec);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(Ntv2Method, ShiftsInsideOnEdgesAndBeyondInBothModes) {
  for (int in_memory : {1, 0}) {
    SCOPED_TRACE(in_memory ? "in memory" : "on demand");
    qv_ntv2 *h = load(nested().bytes(), in_memory);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->file == nullptr, in_memory == 1);
    // Inside either grid, on nodes and on the edges of both: the field of
    // the grid that owns the point.
    struct Case {
      double x, y;
      const Field *f;
    } cases[] = {{2.25, 2.25, &kChildField}, {0.3, 0.7, &kParentField}, {2, 2, &kChildField},
                 {2.25, 1, &kChildField},   {2.25, 3, &kChildField},   {1, 2.25, &kChildField},
                 {1, 3, &kChildField},      {0.5, 4, &kParentField},   {4, 4, &kParentField},
                 {0, 2, &kParentField},     {3.75, 0, &kParentField}};
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
      const Shifted s = forward(h, c.x, c.y);
      ASSERT_EQ(s.count, 1);
      EXPECT_NEAR(s.lon, c.x - c.f->lon_shift(c.x, c.y) / 3600, 1e-13);
      EXPECT_NEAR(s.lat, c.y + c.f->lat_shift(c.x, c.y) / 3600, 1e-13);
    }
    // Half an increment outside: half the edge node's shifts.
    Shifted s = forward(h, -0.5, 2);
    ASSERT_EQ(s.count, 1);
    EXPECT_NEAR(s.lon, -0.5 - 0.5 * kParentField.lon_shift(0, 2) / 3600, 1e-13);
    EXPECT_NEAR(s.lat, 2 + 0.5 * kParentField.lat_shift(0, 2) / 3600, 1e-13);
    s = forward(h, 2, 4.5);
    EXPECT_NEAR(s.lat, 4.5 + 0.5 * kParentField.lat_shift(2, 4) / 3600, 1e-13);
    s = forward(h, 4.25, -0.5);  // a quarter east and half south of the corner
    EXPECT_NEAR(s.lat, -0.5 + 0.75 * 0.5 * kParentField.lat_shift(4, 0) / 3600, 1e-13);
    // A full increment outside: untouched and not counted.
    double xy[2][2] = {{-1 * kRad, 2 * kRad}, {2 * kRad, 5 * kRad}};
    const double before[2] = {xy[0][0], xy[1][1]};
    EXPECT_EQ(qv_ntv2_fwd(h, 2, xy), 0);
    EXPECT_EQ(qv_ntv2_inv(h, 2, xy), 0);
    EXPECT_EQ(xy[0][0], before[0]);
    EXPECT_EQ(xy[1][1], before[1]);
    EXPECT_EQ(qv_ntv2_fwd(h, 0, xy), 0);
    EXPECT_EQ(qv_ntv2_fwd(nullptr, 1, xy), 0);
    EXPECT_EQ(qv_ntv2_inv(h, 1, nullptr), 0);
  }
}

TEST_F(Ntv2Method, InverseUndoesForward) {
  qv_ntv2 *h = load(nested().bytes(), 1);
  ASSERT_NE(h, nullptr);
  for (const auto &p : std::vector<std::array<double, 2>>{{0.3, 0.7}, {2.2, 2.9}, {3.5, 3.5}, {1.2, 1.2}}) {
    SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
    double xy[1][2] = {{p[0] * kRad, p[1] * kRad}};
    ASSERT_EQ(qv_ntv2_fwd(h, 1, xy), 1);
    ASSERT_EQ(qv_ntv2_inv(h, 1, xy), 1);
    EXPECT_NEAR(xy[0][0] * kDeg, p[0], 4 * kEps);
    EXPECT_NEAR(xy[0][1] * kDeg, p[1], 4 * kEps);
  }
  // Near the outer edge the estimate walks off the grid: it is kept and
  // counted.
  double xy[1][2] = {{-0.9999 * kRad, 2 * kRad}};
  const double lon = xy[0][0];
  EXPECT_EQ(qv_ntv2_inv(h, 1, xy), 1);
  EXPECT_NE(xy[0][0], lon);
}

TEST_F(Ntv2Method, LongitudesWrapAcrossTheAntimeridian) {
  Ntv2File f;
  // A large westward shift at the eastern edge of a grid ending at 180.
  Field east{0, 0, 0, -7200, 0, 0};  // 2 degrees east
  f.subs.push_back(sub("E", "NONE", 0, 2, 177, 180, 1, east));
  qv_ntv2 *h = load(f.bytes(), 1);
  ASSERT_NE(h, nullptr);
  const Shifted s = forward(h, 179.5, 1);
  ASSERT_EQ(s.count, 1);
  EXPECT_NEAR(s.lon, -178.5, 1e-12);
}

TEST_F(Ntv2Method, LoadStatuses) {
  int code;
  // Warnings only (a range that is not a whole number of increments): the
  // grid loads, and no interpolation reads past its last row.
  Ntv2File warn;
  warn.subs.push_back(sub("W", "NONE", 0, 2, 0, 2, 1, kParentField));
  warn.subs[0].n_lat = 2.4 * 3600;
  ASSERT_NE(load(warn.bytes(), 1, nullptr, &code), nullptr);
  EXPECT_EQ(code, 1);
  qv_ntv2 *h = static_cast<qv_ntv2 *>(qv_constants_data(constants_.back()));
  for (double y : {2.0, 2.2, 2.4}) EXPECT_EQ(forward(h, 1.5, y).count, 1) << y;
  // Overlapping top-level grids (211): refused.
  Ntv2File overlap;
  overlap.subs.push_back(sub("A", "NONE", 0, 2, 0, 2, 1, kParentField));
  overlap.subs.push_back(sub("B", "NONE", 1, 3, 1, 3, 1, kParentField));
  EXPECT_EQ(load(overlap.bytes(), 1, nullptr, &code), nullptr);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(qv_constants_data(constants_.back()), nullptr);
  // A record whose edges name more nodes than it holds, followed by one
  // with only a warning (whose code validation returns last): refused in
  // both modes, before a row is read past the record.
  Ntv2File short_nodes;
  short_nodes.subs.push_back(sub("S", "NONE", 0, 2, 0, 2, 1, kParentField));
  short_nodes.subs[0].w_long = 1e6 * 3600;
  short_nodes.subs[0].count = 9;
  short_nodes.subs.push_back(sub("W", "NONE", 10, 12, 10, 12, 1, kParentField));
  short_nodes.subs[1].n_lat = 12.4 * 3600;
  for (int in_memory : {1, 0}) {
    EXPECT_EQ(load(short_nodes.bytes(), in_memory, nullptr, &code), nullptr) << in_memory;
    EXPECT_EQ(code, -1);
  }
  // A single row cannot be interpolated in.
  Ntv2File flat;
  flat.subs.push_back(sub("F", "NONE", 0, 0, 0, 2, 1, kParentField));
  flat.subs[0].n_lat = 0.4 * 3600;
  EXPECT_EQ(load(flat.bytes(), 0, nullptr, &code), nullptr);
  EXPECT_EQ(code, -1);
  // The extent misses the grid.
  const qv_gcs_extent away{10, 10, 11, 11, 0, kRad};
  EXPECT_EQ(load(nested().bytes(), 1, &away, &code), nullptr);
  EXPECT_EQ(code, -2);
  // No file under the data home.
  EXPECT_EQ(qv_mth_ntv2_vector.load(constants_.back(), "Dataset_missing", 1, nullptr), -1);
  EXPECT_EQ(qv_ntv2_load(nullptr, nullptr, 1, nullptr), -1);
}

TEST_F(Ntv2Method, VectorLoadsThroughTheDataHome) {
  put("Nested.gsb", nested().bytes());
  qv_parameter *slots[QV_PARM_SLOTS] = {};
  slots[15] = qv_parameter_new("Dataset_nested", 0);
  ASSERT_NE(slots[15], nullptr);
  EXPECT_EQ(qv_mth_ntv2_vector.usable(slots), 1);
  qv_constants *c = qv_constants_new();
  for (int in_memory : {1, 0}) {
    ASSERT_EQ(qv_mth_ntv2_vector.load(c, "Dataset_nested", in_memory, nullptr), 1);
    EXPECT_NE(qv_constants_data(c), nullptr);
    qv_mth_ntv2_vector.unload(c);
    EXPECT_EQ(qv_constants_data(c), nullptr);
  }
  EXPECT_EQ(qv_mth_ntv2_vector.load(c, "Dataset_../ntv2/nested", 1, nullptr), -1);
  qv_object_del(slots[15]);
  slots[15] = qv_parameter_new("Dataset_../ntv2/Nested", 0);
  EXPECT_EQ(qv_mth_ntv2_vector.usable(slots), 0);
  qv_object_del(slots[15]);
  slots[15] = nullptr;
  EXPECT_EQ(qv_mth_ntv2_vector.usable(slots), 0);
  qv_constants_del(c);
}

TEST_F(Ntv2Method, TrimmingKeepsWholeParentCells) {
  struct Case {
    const char *what;
    qv_gcs_extent extent;
    int code;
    int p_rows, p_cols;  // 0: dropped
    double p_lon_min, p_lat_min;
    int c_rows, c_cols;
    double c_lon_min, c_lat_max;
  } cases[] = {
      {"inside one parent cell", {0.2, 0.3, 0.4, 0.6, 0, kRad}, 0, 2, 2, 0, 0, 0, 0, 0, 0},
      {"inside one child cell", {2.1, 2.1, 2.2, 2.2, 0, kRad}, 0, 2, 2, 2, 2, 3, 3, 2, 3},
      {"child cut in parent steps", {2.6, 1.2, 3.6, 2.4, 0, kRad}, 0, 3, 3, 2, 1, 5, 3, 2, 3},
      {"edge only drops the child", {3, 0.5, 3.5, 1, 0, kRad}, 0, 2, 2, 3, 0, 0, 0, 0, 0},
      {"prime meridian 2", {-1.9, 0.2, -1.8, 0.4, 2, kRad}, 0, 2, 2, 0, 0, 0, 0, 0, 0},
      {"across the antimeridian", {3.5, 1.2, 0.5, 1.4, 0, kRad}, 0, 2, 5, 0, 1, 3, 5, 1, 2},
      {"disjoint", {5, 5, 6, 6, 0, kRad}, QV_NTV2_E_ALL_TRIMMED, 0, 0, 0, 0, 0, 0, 0, 0},
      {"covering", {-1, -1, 5, 5, 0, kRad}, 0, 5, 5, 0, 0, 5, 5, 1, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    handle h(qv_ntv2_open(put("grid.gsb", nested().bytes()).c_str(), 0));
    ASSERT_EQ(qv_ntv2_hdrs_read(h.get(), 1), 0);
    ASSERT_EQ(qv_ntv2_process_ext(h.get(), &c.extent), c.code);
    if (c.code) continue;
    const qv_ntv2_rec &p = h->records[0], &ch = h->records[1];
    ASSERT_EQ(p.active, 1);
    EXPECT_EQ(p.nrows, c.p_rows);
    EXPECT_EQ(p.ncols, c.p_cols);
    EXPECT_DOUBLE_EQ(p.lon_min, c.p_lon_min);
    EXPECT_DOUBLE_EQ(p.lat_min, c.p_lat_min);
    EXPECT_EQ(ch.active, c.c_rows ? 1 : 0);
    EXPECT_EQ(p.num_children, c.c_rows ? 1 : 0);
    if (c.c_rows) {
      EXPECT_EQ(ch.nrows, c.c_rows);
      EXPECT_EQ(ch.ncols, c.c_cols);
      EXPECT_DOUBLE_EQ(ch.lon_min, c.c_lon_min);
      EXPECT_DOUBLE_EQ(ch.lat_max, c.c_lat_max);
    }
    // The nodes kept are the nodes of the cut, read from where they lie.
    ASSERT_EQ(qv_ntv2_data_read(h.get(), 1), 0);
    const double x = p.lon_max - 0.25 * p.lon_inc, y = p.lat_min + 0.25 * p.lat_inc;
    double xy[1][2] = {{x * kRad, y * kRad}};
    int code;
    if (qv_ntv2_find_rec(h.get(), x, y, &code) == &p) {
      ASSERT_EQ(qv_ntv2_fwd(h.get(), 1, xy), 1);
      EXPECT_NEAR(xy[0][1] * kDeg, y + kParentField.lat_shift(x, y) / 3600, 1e-13);
    }
  }
  EXPECT_EQ(qv_ntv2_process_ext(nullptr, nullptr), QV_NTV2_E_NULL_HANDLE);
}

// A second cut measures its skips on the rows as they lie in the file:
// cutting in two steps reads the same nodes as cutting once.
TEST_F(Ntv2Method, TrimmingTwiceReadsTheNodesOfOneCut) {
  const qv_gcs_extent wide{1.2, 1.1, 3.5, 3.5, 0, kRad}, narrow{2.6, 1.2, 3.4, 2.4, 0, kRad};
  handle once(qv_ntv2_open(put("grid.gsb", nested().bytes()).c_str(), 0));
  ASSERT_EQ(qv_ntv2_hdrs_read(once.get(), 0), 0);
  ASSERT_EQ(qv_ntv2_process_ext(once.get(), &narrow), 0);
  ASSERT_EQ(qv_ntv2_data_read(once.get(), 1), 0);
  handle twice(qv_ntv2_open(put("grid2.gsb", nested().bytes()).c_str(), 0));
  ASSERT_EQ(qv_ntv2_hdrs_read(twice.get(), 0), 0);
  ASSERT_EQ(qv_ntv2_process_ext(twice.get(), &wide), 0);
  ASSERT_EQ(qv_ntv2_process_ext(twice.get(), &narrow), 0);
  ASSERT_EQ(qv_ntv2_data_read(twice.get(), 1), 0);
  for (int i = 0; i < 2; ++i) {
    const qv_ntv2_rec &a = once->records[i], &b = twice->records[i];
    ASSERT_EQ(a.nrows, b.nrows);
    ASSERT_EQ(a.ncols, b.ncols);
    EXPECT_EQ(std::memcmp(a.shifts, b.shifts, 8 * size_t(a.count)), 0) << i;
  }
}

// Trimmed and written, then read back: the nodes of the cut in the
// source's byte order, file units restored.
TEST_F(Ntv2Method, WriterKeepsTheCutAndTheByteOrder) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Ntv2File f = nested();
    f.big_endian = big;
    f.padded = !big;
    handle h(qv_ntv2_open(put("grid.gsb", f.bytes()).c_str(), 0));
    ASSERT_EQ(qv_ntv2_hdrs_read(h.get(), 1), 0);
    const qv_gcs_extent cut{1.6, 1.2, 3.6, 2.4, 0, kRad};
    ASSERT_EQ(qv_ntv2_process_ext(h.get(), &cut), 0);
    ASSERT_EQ(qv_ntv2_data_read(h.get(), 1), 0);
    const std::string out = (dir_ / "cut.gsb").string();
    ASSERT_EQ(qv_ntv2_file_write(h.get(), out.c_str()), 0);
    handle back(qv_ntv2_open(out.c_str(), 0));
    ASSERT_EQ(qv_ntv2_hdrs_read(back.get(), 1), 0);
    EXPECT_EQ(back->swapped, h->swapped);
    EXPECT_EQ(back->padded, 1);
    ASSERT_EQ(back->num_files, 2);
    ASSERT_EQ(qv_ntv2_data_read(back.get(), 0), 0);
    for (int i = 0; i < 2; ++i) {
      const qv_ntv2_rec &a = h->records[i], &b = back->records[i];
      EXPECT_STREQ(a.name, b.name);
      EXPECT_EQ(a.nrows, b.nrows);
      EXPECT_EQ(a.ncols, b.ncols);
      EXPECT_DOUBLE_EQ(a.lat_min, b.lat_min);
      EXPECT_DOUBLE_EQ(a.lon_max, b.lon_max);
      EXPECT_EQ(std::memcmp(a.shifts, b.shifts, 8 * size_t(a.count)), 0);  // seconds both
      EXPECT_EQ(std::memcmp(a.accuracies, b.accuracies, 8 * size_t(a.count)), 0);
    }
    EXPECT_EQ(std::memcmp(h->overview, back->overview, QV_NTV2_HEADER_SIZE), 0);
  }
}

// On demand the kept nodes are read where they lie in the file, past the
// skipped rows and row ends: the same shifts as the trimmed grid in memory
// and as the whole grid.
TEST_F(Ntv2Method, TrimmedOnDemandReadsTheNodesOfTheCut) {
  const qv_gcs_extent cut{2.6, 1.2, 3.6, 2.4, 0, kRad};
  qv_ntv2 *memory = load(nested().bytes(), 1, &cut);
  qv_ntv2 *disk = load(nested().bytes(), 0, &cut);
  ASSERT_NE(memory, nullptr);
  ASSERT_NE(disk, nullptr);
  ASSERT_NE(disk->records[0].skip_south, 0);
  ASSERT_NE(disk->records[1].skip_after_row, 0);
  for (double x = 2.05; x < 4; x += 0.3)
    for (double y = 1.05; y < 3; y += 0.3) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      const Shifted a = forward(memory, x, y), b = forward(disk, x, y);
      ASSERT_EQ(a.count, 1);
      EXPECT_EQ(b.count, 1);
      EXPECT_EQ(a.lon, b.lon);
      EXPECT_EQ(a.lat, b.lat);
      const Field &f = x > 2 && x < 3 && y < 3 ? kChildField : kParentField;
      EXPECT_NEAR(a.lat, y + f.lat_shift(x, y) / 3600, 1e-12);
    }
}

// A published grid cut to a box, written and read back: its nodes are the
// source's nodes at the same places, in file units.
TEST_F(Ntv2Method, TrimmedPublishedGridWrittenAndReadBack) {
  const std::string source = "/usr/share/proj/ntf_r93.gsb";
  handle whole(qv_ntv2_open(source.c_str(), 0));
  ASSERT_NE(whole, nullptr) << "proj-data is a test dependency";
  ASSERT_EQ(qv_ntv2_hdrs_read(whole.get(), 1), 0);
  ASSERT_EQ(qv_ntv2_data_read(whole.get(), 0), 0);
  handle h(qv_ntv2_open(source.c_str(), 0));
  ASSERT_EQ(qv_ntv2_hdrs_read(h.get(), 1), 0);
  const qv_gcs_extent paris{2.05, 48.63, 2.77, 49.12, 0, kRad};
  ASSERT_EQ(qv_ntv2_process_ext(h.get(), &paris), 0);
  ASSERT_EQ(qv_ntv2_data_read(h.get(), 1), 0);
  const std::string out = (dir_ / "paris.gsb").string();
  ASSERT_EQ(qv_ntv2_file_write(h.get(), out.c_str()), 0);
  handle back(qv_ntv2_open(out.c_str(), 0));
  ASSERT_EQ(qv_ntv2_hdrs_read(back.get(), 1), 0);
  ASSERT_EQ(qv_ntv2_data_read(back.get(), 0), 0);
  const qv_ntv2_rec &w = whole->records[0], &b = back->records[0];
  EXPECT_EQ(b.nrows, 7);  // 48.6 to 49.2: whole cells around the box
  EXPECT_EQ(b.ncols, 9);  // 2.0 to 2.8
  EXPECT_NEAR(b.lat_min, 48.6, 1e-9);
  EXPECT_NEAR(b.lon_max, 2.8, 1e-9);
  const int32_t row0 = static_cast<int32_t>(std::lround((b.lat_min - w.lat_min) / w.lat_inc));
  const int32_t col0 = static_cast<int32_t>(std::lround((w.lon_max - b.lon_max) / w.lon_inc));
  for (int32_t r = 0; r < b.nrows; ++r)
    for (int32_t c = 0; c < b.ncols; ++c)
      for (int k = 0; k < 2; ++k) {
        const int64_t at = (int64_t{r} * b.ncols + c) * 2 + k;
        const int64_t src = (int64_t{r + row0} * w.ncols + c + col0) * 2 + k;
        ASSERT_EQ(b.shifts[at], w.shifts[src]) << r << " " << c;
        ASSERT_EQ(b.accuracies[at], w.accuracies[src]) << r << " " << c;
      }
}

TEST_F(Ntv2Method, WriterRefusals) {
  handle h(qv_ntv2_open(put("grid.gsb", nested().bytes()).c_str(), 0));
  EXPECT_EQ(qv_ntv2_file_write(nullptr, "x"), QV_NTV2_E_NULL_HANDLE);
  EXPECT_EQ(qv_ntv2_file_write(h.get(), ""), QV_NTV2_E_NO_PATH);
  EXPECT_EQ(qv_ntv2_file_write(h.get(), nullptr), QV_NTV2_E_NO_PATH);
  ASSERT_EQ(qv_ntv2_hdrs_read(h.get(), 1), 0);
  EXPECT_EQ(qv_ntv2_file_write(h.get(), (dir_ / "o.gsb").c_str()), QV_NTV2_E_NO_SHIFTS);
  ASSERT_EQ(qv_ntv2_data_read(h.get(), 0), 0);
  EXPECT_EQ(qv_ntv2_file_write(h.get(), (dir_ / "no/such/dir.gsb").c_str()), QV_NTV2_E_CREATE);
  handle bare(qv_ntv2_open(put("grid.gsb", nested().bytes()).c_str(), 0));
  ASSERT_EQ(qv_ntv2_hdrs_read(bare.get(), 0), 0);
  EXPECT_EQ(qv_ntv2_file_write(bare.get(), (dir_ / "o.gsb").c_str()), QV_NTV2_E_NO_COPIES);
}

std::string printed(void (*print)(FILE *, const qv_ntv2 *, int), const qv_ntv2 *h, int arg) {
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  print(out, h, arg);
  std::fclose(out);
  std::string s(text, size);
  free(text);
  return s;
}

TEST_F(Ntv2Method, ListAndDump) {
  handle h(qv_ntv2_open(put("grid.gsb", nested().bytes()).c_str(), 0));
  ASSERT_EQ(qv_ntv2_hdrs_read(h.get(), 1), 0);
  const std::string path = h->path;
  const std::string list = printed([](FILE *o, const qv_ntv2 *g, int a) { qv_ntv2_list(g, o, a); },
                                   h.get(), 1);
  EXPECT_EQ(list,
            "filename\n"
            "  num sub-file par  lon-min  lat-min  lon-max  lat-max  d-lon  d-lat nrow ncol\n"
            "  --- -------- --- -------- -------- -------- -------- ------ ------ ---- ----\n" +
                path +
                "\n"
                "    0 P         --    0.000    0.000    4.000    4.000  1.000  1.000    5    5\n"
                "    1 C          0    1.000    1.000    3.000    3.000  0.500  0.500    5    5\n"
                "  tot --------        0.000    0.000    4.000    4.000\n"
                "\n");
  ASSERT_EQ(qv_ntv2_data_read(h.get(), 0), 0);
  const std::string records =
      printed([](FILE *o, const qv_ntv2 *g, int a) { qv_ntv2_dump(g, o, a); }, h.get(), 2);
  EXPECT_EQ(records.substr(0, 200),
            ("filename    " + path +
             "\n"
             "========  hdr ==============\n"
             "num-recs         2\n"
             "num-parents      1\n"
             "parents          0 [ P        ]\n"
             "conversion        0.00027778  [ seconds ]\n"
             "\n"
             "========    0 ==============\n"
             "name        P       \n")
                .substr(0, 200));
  EXPECT_NE(records.find("parent      P         [ 0 ]\nnum subs         0\n"), std::string::npos);
  EXPECT_NE(records.find("sub files        1 [ C        ]\n"), std::string::npos);
  EXPECT_NE(records.find("lon inc           0.50000000\n"), std::string::npos);
  const std::string raw = printed([](FILE *o, const qv_ntv2 *g, int a) { qv_ntv2_dump(g, o, a); },
                                  h.get(), 1);
  EXPECT_NE(raw.find("NUM_OREC   11\n"), std::string::npos);
  EXPECT_NE(raw.find("GS_TYPE  SECONDS \n"), std::string::npos);
  EXPECT_NE(raw.find("LAT_INC     1800.00000000    [       0.50000000 ]\n"), std::string::npos);
  EXPECT_NE(raw.find("GS_COUNT     25\n"), std::string::npos);
  const std::string nodes =
      printed([](FILE *o, const qv_ntv2 *g, int a) { qv_ntv2_dump(g, o, a); }, h.get(), 0x30);
  const std::string first_row =
      "   row     col       lat-shift       lon-shift    lat-accuracy    lon-accuracy\n"
      "------  ------  --------------  --------------  --------------  --------------\n"
      "     0       0      1.25000000     -3.50000000      0.00000000      0.00000000\n";
  EXPECT_EQ(nodes.substr(0, first_row.size()), first_row);
  qv_ntv2_dump(nullptr, stdout, 0x33);
  qv_ntv2_list(h.get(), nullptr, 1);
}

TEST_F(Ntv2Method, OnDemandMatchesInMemoryOverFourThreads) {
  hxtest::LonLat points;
  for (int i = 0; i < 3000; ++i)
    points.push_back({(-0.9 + 5.8 * ((i * 37) % 3000) / 3000.0) * kRad, (-0.9 + 5.8 * i / 3000.0) * kRad});
  qv_ntv2 *memory = load(nested().bytes(), 1);
  ASSERT_NE(memory, nullptr);
  const hxtest::ShiftRun expected = hxtest::shift_all(
      points, [memory](int n, double(*xy)[2]) { return qv_ntv2_fwd(memory, n, xy); },
      [memory](int n, double(*xy)[2]) { return qv_ntv2_inv(memory, n, xy); });
  EXPECT_GT(expected.fwd_count, 2000);
  qv_ntv2 *disk = load(nested().bytes(), 0);
  ASSERT_NE(disk, nullptr);
  ASSERT_NE(disk->lock, nullptr);
  for (const hxtest::ShiftRun &run : hxtest::shift_on_threads(
           points, [disk](int n, double(*xy)[2]) { return qv_ntv2_fwd(disk, n, xy); },
           [disk](int n, double(*xy)[2]) { return qv_ntv2_inv(disk, n, xy); }))
    EXPECT_TRUE(run == expected);
}

TEST_F(Ntv2Method, OnDemandReadFailureLeavesThePointUntouched) {
  // 401 x 401 nodes: rows far apart lie beyond the stream's buffer.
  Ntv2File f;
  f.subs.push_back(sub("P", "NONE", 0, 4, 0, 4, 0.01, kParentField));
  qv_ntv2 *h = load(f.bytes(), 0);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(forward(h, 0.5, 0.5).count, 1);
  // The file shrinks under the open handle to its headers.
  fs::resize_file(dir_ / "ntv2" / "grid.gsb", 176 * 2);
  double xy[1][2] = {{3.5 * kRad, 3.5 * kRad}};
  EXPECT_EQ(qv_ntv2_fwd(h, 1, xy), 0);
  EXPECT_EQ(qv_ntv2_inv(h, 1, xy), 0);
  EXPECT_EQ(xy[0][0], 3.5 * kRad);
  EXPECT_EQ(xy[0][1], 3.5 * kRad);
}

// Checked with PROJ 9.1's cct +proj=hgridshift on the same file.
TEST_F(Ntv2Method, PublishedGridAgreesWithTheReferencePoints) {
  const auto bytes = hxtest::read_file("/usr/share/proj/ntf_r93.gsb");
  ASSERT_FALSE(bytes.empty()) << "proj-data is a test dependency";
  for (int in_memory : {1, 0}) {
    qv_ntv2 *h = load(bytes, in_memory);
    ASSERT_NE(h, nullptr);
    Shifted s = forward(h, 2.35, 48.85);
    ASSERT_EQ(s.count, 1);
    EXPECT_NEAR(s.lon, 2.3492955937, 1e-10);
    EXPECT_NEAR(s.lat, 48.8499335626, 1e-10);
    double xy[1][2] = {{2.35 * kRad, 48.85 * kRad}};
    ASSERT_EQ(qv_ntv2_inv(h, 1, xy), 1);
    EXPECT_NEAR(xy[0][0] * kDeg, 2.3507043730, 1e-10);
    EXPECT_NEAR(xy[0][1] * kDeg, 48.8500664380, 1e-10);
  }
}

}  // namespace
