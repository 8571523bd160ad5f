// The grid methods' transform loop: the surfaces through their nodes and
// the polynomials they reproduce, the window choice at the grid's edges,
// snapping, the longitude window, the fallbacks, the fetches from memory
// and from the file (truncated, flipped, scaled, shared by threads), the
// EGM96 natural-spline window and the methods' slots through a
// transformation read from text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "grid_files.hpp"
#include "qv_constants.h"
#include "qv_vectors.h"
#include "qv_verttran.h"
#include "qv_vtm.h"
#include "vertical_grids.hpp"

namespace {

namespace fs = std::filesystem;
using hxtest::VerticalGrid;
using hxtest::vtm_one;
using hxtest::VtmHandle;

constexpr double kRad = 0.017453292519943295;

class VerticalTransform : public ::testing::Test {
 protected:
  // A grid file under the temporary data home, loaded by its format.
  VtmHandle load(const std::vector<unsigned char> &bytes, const hxtest::VtmFormat &f,
                 int interpolation, bool in_memory, const std::string &name = "grid") {
    const std::string path = home_.put(name, bytes);
    EXPECT_FALSE(path.empty());
    return hxtest::load_vtm(path, f, interpolation, in_memory);
  }
  VtmHandle vtd(const VerticalGrid &g, int interpolation, bool in_memory,
                const hxtest::VtdLayout &l = {}) {
    return load(hxtest::vtd_bytes(g, l), hxtest::kVtmVtd, interpolation, in_memory);
  }
  hxtest::TempDataHome home_{
      "vertical_transform",
      {"vertical/vtgridfiles", "vertical/egm", "vertical/geoid", "vertical/vertcon"}};
};

// Window values of no simple pattern.
std::vector<float> window_values(int k) {
  std::vector<float> w(static_cast<size_t>(k * k));
  for (int i = 0; i < k * k; ++i)
    w[i] = static_cast<float>(std::sin(1.7 * i + 0.3) * 40 + i * i * 0.5);
  return w;
}

TEST(VerticalSurfaces, PassThroughTheirNodes) {
  const struct {
    int type, k;
  } cases[] = {
      {QV_VTM_BILINEAR, 2}, {QV_VTM_SMOOTH_STEP, 2}, {QV_VTM_BIQUADRATIC, 3}, {QV_VTM_BICUBIC, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    const std::vector<float> w = window_values(c.k);
    for (int j = 0; j < c.k; ++j)
      for (int i = 0; i < c.k; ++i)
        EXPECT_NEAR(qv_vtm_interpolate(c.type, i / (c.k - 1.0), j / (c.k - 1.0), w.data()),
                    w[j * c.k + i], 1e-5)
            << i << ", " << j;
  }
  const std::vector<float> w = window_values(2);
  EXPECT_EQ(qv_vtm_interpolate(7, 0.5, 0.5, w.data()), 0);
  EXPECT_EQ(qv_vtm_interpolate(QV_VTM_BILINEAR, 0.5, 0.5, nullptr), 0);
  // Between the nodes: the bilinear mean of the corners, the smooth step's
  // weights S(1/4) and S(3/4) = 0.15625 and 0.84375 each way.
  const double a = w[0], b = w[1], c = w[2], d = w[3];
  // The bilinear differences are formed in 4-byte reals.
  EXPECT_NEAR(qv_vtm_interpolate(QV_VTM_BILINEAR, 0.5, 0.5, w.data()), (a + b + c + d) / 4, 1e-5);
  const double s1 = 0.15625, s3 = 0.84375;
  EXPECT_NEAR(qv_vtm_interpolate(QV_VTM_SMOOTH_STEP, 0.25, 0.75, w.data()),
              a * s3 * s1 + b * s1 * s1 + c * s3 * s3 + d * s1 * s3, 1e-12);
}

// Polynomials of degree k - 1 in each coordinate, on a 9 x 7 grid from
// (10, 40) by 0.5 degrees, in u = column / 8 and v = row / 6.
double polynomial(int k, double u, double v) {
  static const double c[4][4] = {{3.5, -7.25, 4.0, 2.5},
                                 {6.0, 1.5, -3.0, 5.25},
                                 {-4.5, 2.0, 8.0, -1.75},
                                 {1.25, -6.5, 3.75, 2.0}};
  double p = 0;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) p += c[i][j] * std::pow(u, i) * std::pow(v, j);
  return p;
}

TEST_F(VerticalTransform, BiquadraticAndBicubicReproduceTheirPolynomials) {
  for (int k : {3, 4}) {
    SCOPED_TRACE(k);
    VerticalGrid g;
    g.ncols = 9, g.nrows = 7, g.lon_min = 10, g.lat_min = 40, g.lon_inc = g.lat_inc = 0.5;
    for (int r = 0; r < g.nrows; ++r)
      for (int col = 0; col < g.ncols; ++col)
        g.heights.push_back(static_cast<float>(polynomial(k, col / 8.0, r / 6.0)));
    for (bool in_memory : {true, false}) {
      VtmHandle h = vtd(g, k, in_memory);
      ASSERT_TRUE(h);
      std::mt19937_64 rng(20261226);
      std::uniform_real_distribution<double> lon(10, 14), lat(40, 43);
      double worst_bilinear = 0;
      for (int i = 0; i < 200; ++i) {
        // Corners and edges too: the window is clamped into the grid there.
        const double x = i < 4 ? (i & 1 ? 14 : 10) : lon(rng),
                     y = i < 4 ? (i & 2 ? 43 : 40) : lat(rng);
        const double p = polynomial(k, (x - 10) / 4, (y - 40) / 3);
        const auto got = vtm_one(h.get(), x, y, 100);
        ASSERT_EQ(got.count, 1) << x << ", " << y;
        EXPECT_NEAR(got.height, 100 - p, 1e-4) << x << ", " << y;
        h->interpolation = QV_VTM_BILINEAR;
        worst_bilinear =
            std::fmax(worst_bilinear, std::fabs(vtm_one(h.get(), x, y, 100).height - (100 - p)));
        h->interpolation = k;
      }
      // The points lie between the nodes, where the cell alone misses.
      EXPECT_GT(worst_bilinear, 0.01);
    }
  }
}

TEST_F(VerticalTransform, EdgesSnappingLongitudeWindowModesAndRoundTrip) {
  VerticalGrid g;  // 4 x 3 from (0, 0) by 1 degree, node (r, c) = 100 r + c + 0.25
  VtmHandle h = vtd(g, QV_VTM_BILINEAR, true);
  ASSERT_TRUE(h);
  constexpr double kUlp = 0x1p-50;  // within the 2^-48 tolerance of an edge
  const struct {
    const char *what;
    double lon, lat;
    int count;
    double value;  // the grid value subtracted
  } cases[] = {
      {"east edge, last cell", 3, 1.5, 1, 153.25},
      {"north edge, last cell", 1.5, 2, 1, 201.75},
      {"north-east corner", 3, 2, 1, 203.25},
      {"south-west corner", 0, 0, 1, 0.25},
      {"within tolerance of the east edge", 3 * (1 + kUlp), 1, 1, 103.25},
      {"within tolerance of the south edge", 1, -kUlp, 1, 1.25},
      {"just outside the east edge", 3.0000001, 1, 0, 0},
      {"just outside the north edge", 1, 2.0000001, 0, 0},
      {"west of the grid", -0.5, 1, 0, 0},
      {"NaN", std::nan(""), 1, 0, 0},
      {"a turn further east", 361.5, 1.5, 1, 151.75},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = vtm_one(h.get(), c.lon, c.lat, 1000);
    EXPECT_EQ(got.count, c.count);
    EXPECT_NEAR(got.height, 1000 - c.value, 1e-9);
  }
  // Forward then inverse restores the height, and the factors apply as
  // (h A + m N) B and (h B - m N) A.
  const double xy[2][2] = {{1.25 * kRad, 0.5 * kRad}, {2.5 * kRad, 1.75 * kRad}};
  double z[2] = {10, -20};
  EXPECT_EQ(qv_vtm_transform(h.get(), 1, 0, 1, 1, 0, 2, xy, z), 2);
  EXPECT_EQ(qv_vtm_transform(h.get(), 1, 0, 1, 1, 1, 2, xy, z), 2);
  EXPECT_NEAR(z[0], 10, 1e-12);
  EXPECT_NEAR(z[1], -20, 1e-12);
  const double at[1][2] = {{0.5 * kRad, 0.5 * kRad}};  // N = 50.75
  double y = 10;
  EXPECT_EQ(qv_vtm_transform(h.get(), 1, 0, 2, 3, 0, 1, at, &y), 1);
  EXPECT_NEAR(y, (10 * 2 - 50.75) * 3, 1e-9);
  EXPECT_EQ(qv_vtm_transform(h.get(), 1, 0, 2, 3, 1, 1, at, &y), 1);
  EXPECT_NEAR(y, ((10 * 2 - 50.75) * 3 * 3 + 50.75) * 2, 1e-9);
  // An ADD grid adds forward; another mode or direction transforms nothing.
  h->mode = 2;
  EXPECT_NEAR(vtm_one(h.get(), 0.5, 0.5, 10).height, 60.75, 1e-9);
  for (int mode : {0, 3}) {
    h->mode = mode;
    EXPECT_EQ(vtm_one(h.get(), 0.5, 0.5, 10).count, 0);
  }
  h->mode = 1;
  EXPECT_EQ(vtm_one(h.get(), 0.5, 0.5, 10, 2).count, 0);
  EXPECT_EQ(qv_vtm_transform(h.get(), kRad, 0, 1, 1, 0, 0, at, &y), 0);
  EXPECT_EQ(qv_vtm_transform(h.get(), kRad, 0, 1, 1, 0, 1, nullptr, &y), 0);
  EXPECT_EQ(qv_vtm_transform(h.get(), kRad, 0, 1, 1, 0, 1, at, nullptr), 0);
  EXPECT_EQ(qv_vtm_transform(nullptr, kRad, 0, 1, 1, 0, 1, at, &y), 0);
}

TEST_F(VerticalTransform, LongitudesAreLookedUpAroundTheCentralMeridian) {
  VerticalGrid g;
  g.ncols = 37, g.nrows = 3, g.lon_inc = 10, g.lat_inc = 10;  // 0 .. 360, central meridian 180
  VtmHandle h = vtd(g, QV_VTM_BILINEAR, true);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->central_meridian, 180);
  // -170 is looked up at 190: column 19.
  EXPECT_NEAR(vtm_one(h.get(), -170, 10, 0).height, -g.at(1, 19), 1e-9);
  EXPECT_NEAR(vtm_one(h.get(), 190, 10, 0).height, -g.at(1, 19), 1e-9);
  // A position on Paris (2.33722917 degrees east) is read at its Greenwich
  // longitude, 192.33722917: 0.233722917 of the way from column 19 to 20.
  const double xy[1][2] = {{-170 * kRad, 10 * kRad}};
  double z = 0;
  EXPECT_EQ(qv_vtm_transform(h.get(), 1, 2.33722917, 1, 1, 0, 1, xy, &z), 1);
  EXPECT_NEAR(z, -(g.at(1, 19) + 0.233722917 * (g.at(1, 20) - g.at(1, 19))), 1e-6);  // fractions are floats
}

// A global grid without a closing column (-180 to 170 every 10 degrees)
// reaches round to its first column: a point between 170 and 180 (or at
// -180 given as 180) is interpolated between the last and first columns,
// in memory and on demand.
TEST_F(VerticalTransform, GlobalGridWithoutClosingColumnWrapsAt180) {
  VerticalGrid g;
  g.ncols = 36, g.nrows = 3, g.lon_min = -180, g.lon_inc = 10, g.lat_inc = 10;
  for (bool in_memory : {true, false}) {
    SCOPED_TRACE(in_memory ? "in memory" : "on demand");
    VtmHandle h = vtd(g, QV_VTM_BILINEAR, in_memory);
    ASSERT_TRUE(h);
    struct Case {
      double lon, want;
    };
    const Case cases[] = {
        {175, g.at(1, 35) + 0.5 * (g.at(1, 0) - g.at(1, 35))},
        {172.5, g.at(1, 35) + 0.25 * (g.at(1, 0) - g.at(1, 35))},
        {180, g.at(1, 0)},
        {-180, g.at(1, 0)},
        {165, g.at(1, 34) + 0.5 * (g.at(1, 35) - g.at(1, 34))},
    };
    for (const Case &c : cases) {
      const auto got = vtm_one(h.get(), c.lon, 10, 0);
      EXPECT_EQ(got.count, 1) << c.lon;
      EXPECT_NEAR(got.height, -c.want, 1e-5) << c.lon;
    }
  }
}

TEST_F(VerticalTransform, EmptyValuesAndNarrowGridsFallBackOrGiveNoValue) {
  VerticalGrid g;
  g.ncols = 6, g.nrows = 6;
  g.heights.resize(36);
  for (int i = 0; i < 36; ++i)
    g.heights[i] = static_cast<float>((i / 6) * 3 + (i % 6) * 2 + 1);  // linear
  g.heights[0] = 9999;  // the empty value at node (0, 0)
  VtmHandle h = vtd(g, QV_VTM_BICUBIC, true);
  ASSERT_TRUE(h);
  // (2.5, 1.5): the 4 x 4 window from (1, 0) holds no empty value.
  EXPECT_NEAR(vtm_one(h.get(), 2.5, 1.5, 0).height, -(1.5 * 3 + 2.5 * 2 + 1), 1e-5);
  // (1.5, 1.5): the window from (0, 0) holds it; the cell does not.
  for (int type : {QV_VTM_BICUBIC, QV_VTM_BIQUADRATIC}) {
    h->interpolation = type;
    const auto got = vtm_one(h.get(), 1.5, 1.5, 0);
    EXPECT_EQ(got.count, 1) << type;
    EXPECT_NEAR(got.height, -(1.5 * 3 + 1.5 * 2 + 1), 1e-5) << type;
  }
  // A cell holding it gives no value: the height stays, uncounted.
  for (int type : {QV_VTM_BICUBIC, QV_VTM_BILINEAR, QV_VTM_SMOOTH_STEP}) {
    h->interpolation = type;
    const auto got = vtm_one(h.get(), 0.5, 0.5, 7);
    EXPECT_EQ(got.count, 0) << type;
    EXPECT_EQ(got.height, 7) << type;
  }
  h->interpolation = 5;
  EXPECT_EQ(vtm_one(h.get(), 2.5, 2.5, 7).count, 0);

  // Three rows under a bicubic window: the window cannot fit and the cell
  // is used.
  VerticalGrid narrow;  // 4 x 3, node (r, c) = 100 r + c + 0.25
  VtmHandle n = vtd(narrow, QV_VTM_BILINEAR, true);
  ASSERT_TRUE(n);
  for (int type : {QV_VTM_BICUBIC, QV_VTM_BIQUADRATIC}) {
    n->interpolation = type;
    n->nrows = type == QV_VTM_BICUBIC ? 3 : 2;
    n->lat_max = n->nrows - 1;
    const auto got = vtm_one(n.get(), 1.5, 0.5, 0);
    EXPECT_EQ(got.count, 1) << type;
    EXPECT_NEAR(got.height, -(50 + 1.5 + 0.25), 1e-5) << type;
  }
}

TEST_F(VerticalTransform, WindowsPastTheGridRepeatItsLastColumnAndRow) {
  VerticalGrid g;  // 4 x 3
  for (bool in_memory : {true, false}) {
    SCOPED_TRACE(in_memory);
    VtmHandle h = vtd(g, QV_VTM_BILINEAR, in_memory);
    ASSERT_TRUE(h);
    float w[16];
    ASSERT_EQ(qv_vtm_std_heights(h.get(), 4, 2, 1, w), 0);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w[j * 4 + i], g.at(std::min(1 + j, 2), std::min(2 + i, 3))) << i << j;
    for (int k : {1, 5}) EXPECT_EQ(qv_vtm_std_heights(h.get(), k, 0, 0, w), -1);
    EXPECT_EQ(qv_vtm_std_heights(h.get(), 2, -1, 0, w), -1);
    // A header whose east bound passes its columns reads the last one.
    h->lon_max = 5;
    const auto got = vtm_one(h.get(), 5, 1, 0);
    EXPECT_EQ(got.count, 1);
    EXPECT_TRUE(std::isfinite(got.height));
  }
}

TEST_F(VerticalTransform, VertconShiftsByTheStoredThousandthsInMemoryAndOnDemand) {
  VerticalGrid g;
  g.ncols = 22, g.nrows = 4, g.lon_min = -100, g.lat_min = 30, g.lon_inc = g.lat_inc = 0.25;
  g.heights.assign(88, 1.25f);
  g.heights[23] = 0.5f;  // node (1, 1)
  for (bool in_memory : {true, false}) {
    SCOPED_TRACE(in_memory);
    VtmHandle h = load(hxtest::vertcon_bytes(g, in_memory), hxtest::kVtmVertcon, 2, in_memory);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->scale, 1000);
    EXPECT_NEAR(vtm_one(h.get(), -99.75, 30.25, 10).height, 10.5, 1e-6);  // ADD
    EXPECT_NEAR(vtm_one(h.get(), -99.5, 30.5, 10, 1).height, 8.75, 1e-6);
    EXPECT_NEAR(vtm_one(h.get(), -99.875, 30.25, 0).height, (0.5 + 1.25) / 2, 1e-6);
  }
}

// Rows from the north in a file of the other byte order, read on demand,
// match the values held in memory; so do four threads on one open grid.
TEST_F(VerticalTransform, OnDemandMatchesMemoryAcrossLayoutsAndThreads) {
  VerticalGrid g;
  g.ncols = 41, g.nrows = 31, g.lon_min = -5, g.lat_min = 40, g.lon_inc = g.lat_inc = 0.2;
  for (int r = 0; r < g.nrows; ++r)
    for (int c = 0; c < g.ncols; ++c)
      g.heights.push_back(
          static_cast<float>(40 + 8 * std::sin(r * 0.3) * std::cos(c * 0.21) + r * 0.01));
  const std::vector<hxtest::VtdLayout> layouts = {{false, 1, 1}, {true, 2, 1}, {false, 2, 1000}};
  std::vector<double> positions;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> lon(-5, 3), lat(40, 46);
  constexpr int kPoints = 4000;
  std::vector<double> xy(2 * kPoints);
  for (int i = 0; i < kPoints; ++i) xy[2 * i] = lon(rng), xy[2 * i + 1] = lat(rng);
  const auto *pairs = reinterpret_cast<const double(*)[2]>(xy.data());
  for (const auto &l : layouts)
    for (int type : {QV_VTM_BILINEAR, QV_VTM_SMOOTH_STEP, QV_VTM_BIQUADRATIC, QV_VTM_BICUBIC}) {
      SCOPED_TRACE(testing::Message()
                   << "big " << l.big_endian << " lat_direction " << l.lat_direction << " scale "
                   << l.scale << " type " << type);
      VtmHandle mem = vtd(g, type, true, l), disk = vtd(g, type, false, l);
      ASSERT_TRUE(mem && disk);
      ASSERT_NE(disk->file, nullptr);
      std::vector<double> expected(kPoints, 0.0);
      ASSERT_EQ(qv_vtm_transform(mem.get(), kRad, 0, 1, 1, 0, kPoints, pairs, expected.data()),
                kPoints);
      std::vector<std::vector<double>> got(4, std::vector<double>(kPoints, 0.0));
      std::vector<int> counts(4);
      std::vector<std::thread> threads;
      for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
          counts[t] = qv_vtm_transform(disk.get(), kRad, 0, 1, 1, 0, kPoints, pairs, got[t].data());
        });
      for (auto &t : threads) t.join();
      for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(counts[t], kPoints);
        EXPECT_EQ(got[t], expected) << "thread " << t;
      }
    }
}

// A file cut short after loading on demand: the windows it no longer holds
// give no value, the others still do. The rows cut lie beyond what the
// stream may have buffered.
TEST_F(VerticalTransform, AFailedReadOnDemandLeavesTheHeightUncounted) {
  VerticalGrid g;
  g.ncols = 40, g.nrows = 60;  // rows of 160 bytes
  const std::string path = home_.put("cut.vtd", hxtest::vtd_bytes(g));
  VtmHandle h = hxtest::load_vtm(path, hxtest::kVtmVtd, QV_VTM_BILINEAR, false);
  ASSERT_TRUE(h);
  fs::resize_file(path, 240 + 10 * 160);  // rows 0 to 9 of a file from the south
  EXPECT_EQ(vtm_one(h.get(), 2.5, 2.5, 0).count, 1);
  const auto got = vtm_one(h.get(), 2.5, 50.5, 3);
  EXPECT_EQ(got.count, 0);
  EXPECT_EQ(got.height, 3);
  // The stream reads again after the failure.
  EXPECT_NEAR(vtm_one(h.get(), 2.5, 2.5, 0).height, -(250 + 2.5 + 0.25), 1e-6);

  // The same for the natural-spline variant's corners (rows from the north;
  // its one-cell steps on a 1-degree grid).
  const std::string epath = home_.put("cut.grd", hxtest::egm96_bytes(g, false));
  VtmHandle n = hxtest::load_vtm(epath, hxtest::kVtmEgm96, QV_VTM_SMOOTH_STEP, false);
  ASSERT_TRUE(n);
  fs::resize_file(epath, 24 + 10 * 160);  // rows 59 to 50
  const auto kept = vtm_one(n.get(), 2.5, 55.5, 0, 0, qv_vtm_egm96_transform_data);
  EXPECT_EQ(kept.count, 1);
  EXPECT_NEAR(kept.height, -(5550 + 2.5 + 0.25), 1e-6);
  EXPECT_EQ(vtm_one(n.get(), 2.5, 2.5, 3, 0, qv_vtm_egm96_transform_data).count, 0);
}

// ---- EGM96_Natural_Spline

qv_vtm_hdr standard_grid() {
  qv_vtm_hdr h{};
  h.ncols = 1441, h.nrows = 721;
  h.lon_min = 0, h.lon_max = 360, h.lat_min = -90, h.lat_max = 90, h.lon_inc = h.lat_inc = 0.25;
  h.central_meridian = 180, h.mode = 1, h.interpolation = QV_VTM_SMOOTH_STEP, h.scale = 1,
  h.empty = 9999;
  return h;
}

TEST(VerticalEgm96Spline, StepsFollowTheBoxesTheLatitudeAndTheGrid) {
  qv_vtm_hdr h = standard_grid();
  qv_vtm_hdr other = h;
  other.lon_min = -180, other.lon_max = 179.75;  // not the standard grid
  qv_vtm_hdr fine = other;
  fine.lon_inc = fine.lat_inc = 1 / 12.0;  // 5 minutes
  qv_vtm_hdr coarse = other;
  coarse.lon_inc = coarse.lat_inc = 1;
  const struct {
    const qv_vtm_hdr *h;
    double lat, lon;
    int steps;
  } cases[] = {
      {&h, 30, 10, 4},     {&h, 70, 10, 8},      {&h, 75, 275, 2},   {&h, 66.6, 294, 2},
      {&h, 63, 135, 2},    {&h, 61, 209, 2},     {&h, -72.5, 25, 2}, {&h, 75.5, 275, 8},
      {&h, 74.5, 280, 8},  {&h, -60, 10, 4},     {&h, 60, 10, 8},    {&h, -60.25, 10, 8},
      {&other, 30, 10, 1}, {&other, 75, 275, 1}, {&fine, 30, 10, 3}, {&coarse, 30, 10, 1},
  };
  for (const auto &c : cases) {
    int sc = 0, sr = 0;
    EXPECT_EQ(qv_vtm_egm96_delta(c.h, QV_VTM_SMOOTH_STEP, c.lon, c.lat, &sc, &sr), 1);
    EXPECT_EQ(sc, c.steps) << c.lat << ", " << c.lon;
    EXPECT_EQ(sr, c.steps) << c.lat << ", " << c.lon;
  }
  int sc = 0, sr = 0;
  EXPECT_EQ(qv_vtm_egm96_delta(&h, QV_VTM_BILINEAR, 75, 275, &sc, &sr), 1);
  EXPECT_EQ(sc + sr, 2);
  for (int type : {QV_VTM_BIQUADRATIC, QV_VTM_BICUBIC, 0})
    EXPECT_EQ(qv_vtm_egm96_delta(&h, type, 30, 10, &sc, &sr), 0);
}

// Node (r, c) of the standard grid holds c^2 + r / 1024, so that a corner's
// column and row show in the value.
TEST(VerticalEgm96Spline, CornersWrapColumnsAndClampRows) {
  qv_vtm_hdr h = standard_grid();
  std::vector<float> values(static_cast<size_t>(h.ncols) * h.nrows);
  for (int r = 0; r < h.nrows; ++r)
    for (int c = 0; c < h.ncols; ++c)
      values[static_cast<size_t>(r) * h.ncols + c] = static_cast<float>(c * c + r / 1024.0);
  h.values = values.data();
  auto node = [&](int r, int c) { return values[static_cast<size_t>(r) * h.ncols + c]; };
  float w[4];
  ASSERT_EQ(qv_vtm_egm96_heights(&h, 1432, 600, 8, 8, w), 0);
  EXPECT_EQ(w[0], node(600, 1432));
  EXPECT_EQ(w[1], node(600, 1440));
  EXPECT_EQ(w[2], node(608, 1432));
  ASSERT_EQ(qv_vtm_egm96_heights(&h, 1440, 600, 8, 8, w), 0);
  EXPECT_EQ(w[1], node(600, 7));  // (1440 + 8) mod 1441
  ASSERT_EQ(qv_vtm_egm96_heights(&h, 8, 716, 8, 8, w), 0);
  EXPECT_EQ(w[2], node(716, 8));  // no row past the last
  EXPECT_EQ(qv_vtm_egm96_heights(&h, 1441, 0, 1, 1, w), -1);
  EXPECT_EQ(qv_vtm_egm96_heights(&h, 0, 0, 0, 1, w), -1);

  // Through the loop at 2-degree spacing (latitude 70): lon 359.9 between
  // columns 1432 and 1440, lon 360 on column 1440 alone.
  h.interpolation = QV_VTM_BILINEAR;
  const auto bilinear_at = [&](double lon, double lat) {
    return -vtm_one(&h, lon, lat, 0, 0, qv_vtm_egm96_transform_data).height;
  };
  EXPECT_NEAR(bilinear_at(10.1, 30.3),
              node(481, 40) + (node(481, 41) - node(481, 40)) * 0.4 + 0.2 / 1024, 1e-3);
  h.interpolation = QV_VTM_SMOOTH_STEP;
  const double s = 0.95 * 0.95 * (3 - 2 * 0.95);  // S(fx), fx = (1439.6 - 1432) / 8
  const double at_359_9 = bilinear_at(359.9, 70);
  const int row = 8 * (640 / 8);  // gy = 640
  EXPECT_NEAR(at_359_9, node(row, 1432) * (1 - s) + node(row, 1440) * s, 1e-2);
  EXPECT_NEAR(bilinear_at(360, 70), node(row, 1440), 1e-6);
  // Types without steps transform nothing.
  for (int type : {QV_VTM_BIQUADRATIC, QV_VTM_BICUBIC}) {
    h.interpolation = type;
    EXPECT_EQ(vtm_one(&h, 10, 30, 0, 0, qv_vtm_egm96_transform_data).count, 0);
  }
  EXPECT_EQ(qv_vtm_egm96_transform_data(nullptr, kRad, 0, 1, 1, 0, 1, nullptr, nullptr), 0);
}

// ---- The methods' slots through a transformation read from text.

const char kGridTransformation[] =
    "VERTTRAN[\"T\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "VERTCS[\"A\",VDATUM[\"A\"],PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],"
    "UNIT[\"Meter\",1.0]],"
    "VERTCS[\"B\",VDATUM[\"B\"],PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],"
    "UNIT[\"Meter\",1.0]],VTMETHOD[\"%s\"],%sPARAMETER[\"Dataset_%s\",0.0]]";

TEST_F(VerticalTransform, GridMethodsRunThroughTheirSlots) {
  VerticalGrid g;
  g.ncols = 5, g.nrows = 5;  // node (r, c) = 100 r + c + 0.25
  VerticalGrid wide = g;     // a VERTCON header row needs 22 columns
  wide.ncols = 22;
  VerticalGrid e84;  // 0 to 360 and -90 to 90 by 10 degrees
  e84.ncols = 37, e84.nrows = 19, e84.lat_min = -90, e84.lon_inc = e84.lat_inc = 10;
  home_.put("vertical/vtgridfiles/t.vtd", hxtest::vtd_bytes(g));
  home_.put("vertical/egm/e.grd", hxtest::egm96_bytes(g, true));
  home_.put("vertical/egm/e84.grd", hxtest::egm84_bytes(e84));
  home_.put("vertical/geoid/g.bin", hxtest::geoid_bytes(g, false));
  home_.put("vertical/vertcon/v", hxtest::vertcon_bytes(wide, false));
  // Every position lies in the middle of the cell of nodes (2, 1) to (3, 2):
  // the bilinear and the smooth-step values agree there.
  const struct {
    const qv_vtm_vector *m;
    const char *dataset;
    double lon, lat;
    double forward;  // of 0
  } rows[] = {
      {&qv_vtm_vtgridfile_vector, "t", 1.5, 2.5, -251.75},
      {&qv_vtm_egm96_vector, "e", 1.5, 2.5, -251.75},
      {&qv_vtm_egm96_ns_vector, "e", 1.5, 2.5, -251.75},  // one-cell steps off the standard grid
      {&qv_vtm_egm84_vector, "e84", 15, -65, -251.75},
      {&qv_vtm_egm84_ns_vector, "e84", 15, -65, -251.75},
      {&qv_vtm_geoid_vector, "g", 1.5, 2.5, -251.75},
      {&qv_vtm_vertcon_vector, "v", 1.5, 2.5, 251.75},  // ADD
  };
  for (const auto &r : rows)
    for (int in_memory : {1, 0}) {
      SCOPED_TRACE(testing::Message() << r.m->name << " in_memory " << in_memory);
      char text[1024];
      const bool typed = r.m == &qv_vtm_vtgridfile_vector;
      std::snprintf(text, sizeof text, kGridTransformation, r.m->name,
                    typed ? "PARAMETER[\"Interpolation_Type\",0.0]," : "", r.dataset);
      qv_verttran *vt = qv_verttran_from_string(text);
      ASSERT_NE(vt, nullptr);
      const double xy[1][2] = {{r.lon, r.lat}};  // degrees, the angular factor 1 degree
      double z = 0;
      EXPECT_EQ(r.m->fwd(vt, nullptr, kRad, 0, 1, 1, nullptr, 1, xy, &z), 0);  // not loaded yet
      ASSERT_EQ(qv_verttran_load_constants(vt, in_memory), 1);
      EXPECT_EQ(r.m->fwd(vt, nullptr, kRad, 0, 1, 1, nullptr, 1, xy, &z), 1);
      EXPECT_NEAR(z, r.forward, 1e-5);
      EXPECT_EQ(r.m->inv(vt, nullptr, kRad, 0, 1, 1, nullptr, 1, xy, &z), 1);
      EXPECT_NEAR(z, 0, 1e-5);
      EXPECT_EQ(r.m->fwd(vt, nullptr, kRad, 0, 1, 1, nullptr, 1, nullptr, &z), 0);
      EXPECT_EQ(r.m->fwd(vt, nullptr, kRad, 0, 1, 1, nullptr, 0, xy, &z), 0);
      qv_verttran_del(vt);
    }
}

}  // namespace
