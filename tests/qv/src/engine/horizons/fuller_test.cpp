// Fuller horizons: the 13 cut strips of the whole net, faces, pieces and
// polar faces on the sphere, the inset projected net and face triangles,
// the information record, defaults and extent, the geographic raster
// pieces that tile the globe and their projections that tile the net.
// Distances and great-circle points come from vector formulas written here,
// not from the library's geodesics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>

#include "horizon_checks.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_measures.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
const qv_hzn_vector &kFuller = qv_hzn_fuller_vector;
constexpr double kA = 6378137.0;

horizon_ptr run(qv_hzn_horizon_fn fn, double option, double a = kA) {
  double p[16] = {};
  p[15] = option;
  const qv_spheroid_pair pair{a, 0};
  return horizon_ptr(fn(&pair, p));
}

struct vec {
  double x, y, z;
};
vec unit(double lon, double lat) {
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec cross(vec a, vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(vec a) { return std::sqrt(dot(a, a)); }
// Central angle between two points, robust at all distances.
double angle(const double *p, const double *q) {
  const vec a = unit(p[0], p[1]), b = unit(q[0], q[1]);
  return std::atan2(norm(cross(a, b)), dot(a, b));
}
// The point a fraction t along the great circle from p to q.
vec slerp(const double *p, const double *q, double t) {
  const vec a = unit(p[0], p[1]), b = unit(q[0], q[1]);
  const double w = angle(p, q);
  const double s = std::sin(w), ka = std::sin((1 - t) * w) / s, kb = std::sin(t * w) / s;
  return {ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z};
}
double angle_to(const double *p, vec v) {
  const vec a = unit(p[0], p[1]);
  return std::atan2(norm(cross(a, v)), dot(a, v));
}

void expect_deg(const double *p, double lon, double lat, const std::string &what) {
  EXPECT_NEAR(p[0] / kDegree, lon, 1e-6) << what;
  EXPECT_NEAR(p[1] / kDegree, lat, 1e-6) << what;
}

// The vertices as their degree columns give them.
constexpr double kV[14][2] = {
    {137.977584, 4.530155},   {-5.245391, 2.300882},   {36.521510, -50.103202},
    {58.157706, 10.447345},   {10.536199, 64.700000},  {-67.132327, 23.717925},
    {-57.700000, -39.100000}, {-169.463801, -64.700000}, {112.867673, -23.717925},
    {122.300000, 39.100000},  {-143.478490, 50.103202}, {-121.842294, -10.447345},
    {174.754609, -2.300882},  {135.390266, -50.159757}};

// V0 ... V13 in radians as the net defines them, for distances to the
// centimetre (the degree columns are good to about 0.1 m).
constexpr double kVrad[14][2] = {
    {2.408163135023824, 0.07906611869194431},  {-0.09154933611831, 0.04015796681551356},
    {0.6374205915920295, -0.8744658343327059}, {1.015043447221943, 0.1823405689792388},
    {0.1838913627782051, 1.129228026040331},   {-1.17168013348672, 0.413955888742599},
    {-1.007054978400728, -0.6824237375297829}, {-2.957701290811588, -1.129228026040331},
    {1.969912520103073, -0.4139558887425988},  {2.134537675189065, 0.6824237375297829},
    {-2.504172061997763, 0.8744658343327061},  {-2.126549206367851, -0.1823405689792385},
    {3.050043317471483, -0.04015796681551367}, {2.363005911721598, -0.8754529085432856}};

// A figure without a positive finite axis (found by fuzzing: a = 0) has no
// raster pieces: their point counts come from arc lengths over a.
TEST(FullerHorizon, RasterOfAFigureWithoutAnAxisIsNone) {
  for (const double a : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    const qv_spheroid_pair pair{a, 0.0};
    for (const auto fn : {qv_hzn_fuller_vector.horizon_gcs_raster, qv_hzn_fuller_vector.horizon_pcs_raster}) {
      double p[16] = {};
      qv_horizon *h = fn(&pair, p);
      EXPECT_EQ(h, nullptr) << a;
      qv_horizon_del(h);
    }
  }
}

TEST(FullerHorizon, WholeNetCutStrips) {
  const int reps[13] = {3, 2, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1};
  const int cuts[13][2] = {{1, 2}, {1, 5},  {2, 13}, {12, 0}, {7, 12}, {7, 13}, {1, 6},
                           {2, 3}, {2, 8},  {5, 4},  {7, 11}, {0, 9},  {12, 10}};
  for (double option : {0.0, -3.0, 21.0, 999.0, 0.9985, std::nan("")}) {
    horizon_ptr h = run(kFuller.horizon_gcs, option);
    hxtest::check_horizon(h.get(), true, 1, "fuller net");
    ASSERT_EQ(h->nparts, 13) << option;
    for (int k = 0; k < 13; ++k) {
      EXPECT_EQ(h.get()[k].npts, k < 6 ? 543 : 531) << k;
      EXPECT_EQ(h.get()[k].replicate, reps[k]) << k;
      EXPECT_EQ(h.get()[k].inclusive, 0);
    }
  }
  // Every point of the left and right sides lies 50 m from the great-circle
  // point it was built from; the round ends lie 50 m from their vertex.
  for (const double a : {kA, 6378206.4, 6371000.0}) {
    horizon_ptr h = run(kFuller.horizon_gcs, 0, a);
    const double r = a / kA * 50;
    for (int k = 0; k < 13; ++k) {
      const qv_horizon_part &p = h.get()[k];
      const double *vi = kVrad[cuts[k][0]], *vj = kVrad[cuts[k][1]];
      const int n = p.npts - 1;
      for (int j = 1; j <= 258; ++j) {
        const vec t = slerp(vi, vj, j / 259.0);
        EXPECT_NEAR(angle_to(p.points[12 + j], t) * a, r, 2e-3) << k << " left " << j;
        EXPECT_NEAR(angle_to(p.points[n - j], t) * a, r, 2e-3) << k << " right " << j;
      }
      for (int q = 0; q <= 12; ++q) EXPECT_NEAR(angle(p.points[q], vi) * a, r, 2e-3) << k;
      if (k < 6) {
        for (int q = 271; q <= 283; ++q) EXPECT_NEAR(angle(p.points[q], vj) * a, r, 2e-3) << k;
      } else {
        EXPECT_NEAR(angle(p.points[271], vj) * a, 0, 1);
      }
    }
    if (a == 6378206.4) {
      EXPECT_NEAR(r, 50.000544, 1e-6);
    }
  }
}

TEST(FullerHorizon, FacesAndPieces) {
  struct Case {
    double option;
    int replicate;
    int at[3][3];  // point index, vertex, longitude shift in turns
  };
  const Case cases[] = {
      {1, 3, {{0, 1, 0}, {259, 3, 0}, {518, 2, 0}}},
      {4, 2, {{0, 1, 0}, {259, 6, 0}, {518, 5, 0}}},
      {6, 1, {{0, 2, 0}, {259, 8, 0}, {518, 7, 1}}},
      {20, 2, {{0, 7, 0}, {259, 12, -1}, {518, 11, 0}}},
      {16.9995, 1, {{0, 8, 0}, {259, 9, 0}, {518, 12, 0}}},
      {7, 1, {{0, 2, 0}, {259, 3, 0}, {518, 8, 0}}},
      {8, 1, {{0, 3, 0}, {259, 9, 0}, {518, 8, 0}}},
      {9, 1, {{0, 3, 0}, {259, 4, 0}, {518, 9, 0}}},
      {206, 1, {{0, 2, 0}, {259, 8, 0}, {518, 13, 0}}},
      {217, 1, {{0, 0, 0}, {259, 9, 0}, {518, 12, 0}}},
  };
  for (const Case &c : cases) {
    horizon_ptr h = run(kFuller.horizon_gcs, c.option);
    const std::string what = "face " + std::to_string(c.option);
    hxtest::check_horizon(h.get(), true, 1, what.c_str());
    ASSERT_EQ(h->npts, 778) << what;
    EXPECT_EQ(h->replicate, c.replicate) << what;
    EXPECT_EQ(h->inclusive, 1);
    for (const auto &at : c.at)
      expect_deg(h->points[at[0]], kV[at[1]][0] + 360 * at[2], kV[at[1]][1], what);
  }
  horizon_ptr q = run(kFuller.horizon_gcs, 117);
  ASSERT_EQ(q->npts, 1037);
  EXPECT_EQ(q->replicate, 1);
  expect_deg(q->points[0], kV[12][0], kV[12][1], "117");
  expect_deg(q->points[259], kV[8][0], kV[8][1], "117");
  expect_deg(q->points[518], kV[9][0], kV[9][1], "117");
  expect_deg(q->points[777], kV[0][0], kV[0][1], "117");

  // Adjacent icosahedron vertices, from the stored table.
  horizon_ptr f1 = run(kFuller.horizon_gcs, 1);
  horizon_ptr f2 = run(kFuller.horizon_gcs, 2);
  EXPECT_NEAR(angle(f1->points[0], f1->points[259]) / kDegree, 63.434948822922, 1e-9);
  EXPECT_NEAR(angle(f2->points[259], f2->points[518]) / kDegree, 63.434948822922, 1e-9);
}

TEST(FullerHorizon, PolarFacesUnrolledOverTwoTurns) {
  struct Case {
    int face;
    double first_lon, first_lat, pole;
  };
  for (const Case c : {Case{10, 360.354311, 73.294624, 90}, Case{15, -360.165926, -56.288441, -90}}) {
    horizon_ptr h = run(kFuller.horizon_gcs, c.face);
    const std::string what = "face " + std::to_string(c.face);
    hxtest::check_horizon(h.get(), true, 1, what.c_str());
    ASSERT_EQ(h->npts, 1558);
    EXPECT_EQ(h->replicate, 0);
    const double back = c.face == 10 ? -720 : 720;
    expect_deg(h->points[0], c.first_lon, c.first_lat, what);
    expect_deg(h->points[1554], c.first_lon + back, c.first_lat, what);
    expect_deg(h->points[1555], c.first_lon + back, c.pole, what);
    expect_deg(h->points[1556], c.first_lon, c.pole, what);
    // The second copy is the first shifted by one turn.
    for (int i = 0; i < 777; i += 37)
      EXPECT_NEAR(h->points[777 + i][0], h->points[i][0] + back / 2 * kDegree, 1e-12);
  }
}

TEST(FullerHorizon, ProjectedNetAndFaces) {
  horizon_ptr h = run(kFuller.horizon_pcs, 0);
  hxtest::check_horizon(h.get(), false, 1, "net");
  ASSERT_EQ(h->npts, 167);
  EXPECT_NEAR(h->points[0][0], -12357705.679359, 1e-6);
  EXPECT_NEAR(h->points[0][1], 9173217.500699, 1e-6);
  EXPECT_NEAR(h->points[1][0], -5296159.651099, 1e-6);
  EXPECT_NEAR(h->points[1][1], 9173217.500699, 1e-6);
  // Entry 8, a 300-degree corner, is rounded from 150 degrees in 7.5-degree steps.
  const double x8 = -0.2767871794485226 * kA, y8 = 0.4794094576885254 * kA;
  for (int l = 0; l < 17; ++l) {
    const double th = (150 + 7.5 * l) * kDegree;
    EXPECT_NEAR(h->points[3 + l][0], x8 + 0.1 * std::cos(th), 1e-6) << l;
    EXPECT_NEAR(h->points[3 + l][1], y8 + 0.1 * std::sin(th), 1e-6) << l;
  }
  // The inset follows the size of a; the first corner is 2w from entry 1.
  const double insets[3][2] = {{999.99, 0.01}, {1000, 0.1}, {1e7, 1}};
  for (const auto &c : insets) {
    horizon_ptr n = run(kFuller.horizon_pcs, 0, c[0]);
    ASSERT_EQ(n->npts, 167);
    EXPECT_NEAR(std::hypot(n->points[0][0] + 1.9375102561396584 * c[0],
                           n->points[0][1] - 1.438228373065576 * c[0]),
                2 * c[1], 1e-9 * c[0]);
  }
  horizon_ptr f1 = run(kFuller.horizon_pcs, 1);
  ASSERT_EQ(f1->npts, 4);
  EXPECT_NEAR(f1->points[2][0], -8826932.751831, 1e-6);
  EXPECT_NEAR(f1->points[2][1], 3057739.200233, 1e-6);
  horizon_ptr f10 = run(kFuller.horizon_pcs, 10);
  EXPECT_NEAR(f10->points[0][1], 3057739.200233, 1e-6);
  EXPECT_NEAR(f10->points[1][1], -3057739.200233, 1e-6);
  horizon_ptr q = run(kFuller.horizon_pcs, 117);
  EXPECT_EQ(q->npts, 5);
}

TEST(FullerHorizon, InformationDefaultsAndExtent) {
  struct Info {
    double option;
    int flags;
  };
  for (const Info c : {Info{0, 0xB1}, Info{5, 0x50}, Info{206, 0x50}, Info{117, 0x10}}) {
    qv_pcsinfo info{};
    double p[16] = {};
    p[15] = c.option;
    EXPECT_EQ(kFuller.info(&info, nullptr, &hxtest::kSpherePair, 1.0, p), 0);
    EXPECT_EQ(info.flags1, c.flags) << c.option;
    EXPECT_EQ(info.pole_byte, 0x99);
    EXPECT_EQ(info.central_meridian, 1.4835298641951802);
    EXPECT_EQ(kFuller.info(&info, nullptr, &hxtest::kSpherePair, kDegree, p), 0);
    EXPECT_NEAR(info.central_meridian, 85, 1e-12);
  }
  qv_parameter *slots[16] = {};
  EXPECT_EQ(kFuller.dflts(slots), 3);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(slots[k] != nullptr, k == 0 || k == 1 || k == 15) << k;
    qv_parameter_del(slots[k]);
  }
  for (const double feet : {1.0, 0.3048}) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "PROJCS[\"Fuller\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID["
                  "\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT["
                  "\"Degree\",0.0174532925199433]],PROJECTION[\"Fuller\"],PARAMETER["
                  "\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER["
                  "\"Option\",0.0],UNIT[\"%s\",%.17g]]",
                  feet == 1.0 ? "Meter" : "Foot", feet);
    hxtest::coordsys_ptr cs = hxtest::read_cs(text);
    ASSERT_NE(cs, nullptr);
    double min[2], max[2];
    ASSERT_EQ(kFuller.pcsminmax(hxtest::as_projcs(cs), min, max), 1);
    EXPECT_NEAR(min[0] * feet, -19419252.054029, 1e-6);
    EXPECT_NEAR(max[0] * feet, 19419252.054029, 1e-6);
    EXPECT_NEAR(min[1] * feet, -9173217.600699, 1e-6);
    EXPECT_NEAR(max[1] * feet, 9173217.600699, 1e-6);
  }
}

// Codes whose raster horizon has two pieces, with their point counts.
struct two_pieces {
  int option, first, second;
};
void expect_two_pieces(qv_hzn_horizon_fn fn, std::initializer_list<two_pieces> rows) {
  for (const two_pieces &c : rows) {
    horizon_ptr a = run(fn, c.option);
    ASSERT_EQ(a->nparts, 2) << c.option;
    EXPECT_EQ(a.get()[0].npts, c.first) << c.option;
    EXPECT_EQ(a.get()[1].npts, c.second) << c.option;
  }
}

TEST(FullerHorizon, RasterPiecesTileTheGlobe) {
  const int counts[29][2] = {{763, 3}, {763, 3}, {763, 3}, {763, 2}, {763, 3}, {596, 1},
                             {94, 2},  {763, 1}, {763, 1}, {763, 1}, {763, 3}, {763, 2},
                             {763, 2}, {763, 2}, {809, 1}, {555, 1}, {615, 1}, {740, 1},
                             {246, 2}, {659, 1}, {497, 2}, {108, 1}, {739, 2}, {293, 1},
                             {736, 2}, {656, 1}, {582, 3}, {444, 1}, {774, 3}};
  horizon_ptr g = run(kFuller.horizon_gcs_raster, 0);
  hxtest::check_horizon(g.get(), true, 1, "raster");
  ASSERT_EQ(g->nparts, 29);
  double sphere = 0;
  for (int k = 0; k < 29; ++k) {
    const qv_horizon_part &p = g.get()[k];
    EXPECT_EQ(p.npts, counts[k][0]) << k;
    EXPECT_EQ(p.replicate, counts[k][1]) << k;
    for (int i = 0; i < p.npts; ++i) EXPECT_LE(std::fabs(p.points[i][0]), M_PI) << k;
    // The rings run clockwise.
    sphere += qv_geodetic_polygon_area(kA, 0, p.npts, p.points, 1, 0, 0);
  }
  EXPECT_NEAR(sphere / (4 * M_PI * kA * kA), 1, 1e-6);

  horizon_ptr one = run(kFuller.horizon_gcs_raster, 1);
  ASSERT_EQ(one->nparts, 1);
  EXPECT_EQ(one->npts, 763);
  EXPECT_EQ(one->replicate, 3);
  expect_deg(one->points[0], kV[2][0], kV[2][1], "raster 1");
  expect_two_pieces(kFuller.horizon_gcs_raster, {{10, 656, 582}, {15, 444, 774}, {6, 744, 94}});
  // Face 19's eastern piece: 42 + 21 + 44 points along its three pairs, closed.
  horizon_ptr nineteen = run(kFuller.horizon_gcs_raster, 19);
  EXPECT_EQ(nineteen->npts, 108);
  for (int i = 0; i < 43; ++i) EXPECT_EQ(nineteen->points[i][0], M_PI) << i;
  horizon_ptr ten = run(kFuller.horizon_gcs_raster, 10);
  expect_deg(ten->points[0], 180, 89.750280, "face 10 raster");
  expect_deg(ten.get()[1].points[0], 10.536199, 89.749505, "face 10 raster");
  EXPECT_EQ(run(kFuller.horizon_gcs_raster, 17)->npts, 763);
  EXPECT_EQ(run(kFuller.horizon_gcs_raster, 206)->npts, 615);
}

// Each projected raster piece is its geographic piece drawn on the face its
// code names, so the 29 pieces of the whole net tile the net: their areas
// add up to 20 triangles of side s a, each piece with the same turn.
TEST(FullerHorizon, ProjectedRasterPiecesTileTheNet) {
  horizon_ptr g = run(kFuller.horizon_gcs_raster, 0);
  horizon_ptr h = run(kFuller.horizon_pcs_raster, 0);
  ASSERT_TRUE(g && h);
  hxtest::check_horizon(h.get(), false, 1, "projected raster");
  ASSERT_EQ(h->nparts, 29);
  // Pieces of codes 6, 10 and 15 (the 6th and 7th of the list are 106,
  // which keeps its points) leave one point out.
  const std::set<int> shorter = {25, 26, 27, 28};
  double signed_sum = 0, unsigned_sum = 0;
  for (int k = 0; k < 29; ++k) {
    const qv_horizon_part &p = h.get()[k];
    EXPECT_EQ(p.npts, g.get()[k].npts - (shorter.count(k) ? 1 : 0)) << k;
    EXPECT_EQ(p.replicate, 0) << k;
    double twice = 0;
    for (int i = 0; i + 1 < p.npts; ++i)
      twice += p.points[i][0] * p.points[i + 1][1] - p.points[i + 1][0] * p.points[i][1];
    signed_sum += twice / 2;
    unsigned_sum += std::fabs(twice / 2);
  }
  const double side = 1.1071487177940904 * kA;
  const double net = 20 * std::sqrt(3.0) / 4 * side * side;
  EXPECT_NEAR(std::fabs(signed_sum) / net, 1, 1e-9);
  EXPECT_NEAR(unsigned_sum / net, 1, 1e-9);

  expect_two_pieces(kFuller.horizon_pcs_raster, {{10, 655, 581}, {15, 443, 773}, {6, 743, 93}});
  // Face 1 alone: its edge V1-V2 is drawn on face 1's triangle, (-7 .. -3,
  // 9) in the grid, not on face 5's.
  horizon_ptr one = run(kFuller.horizon_pcs_raster, 1);
  ASSERT_EQ(one->nparts, 1);
  const double gx = 1.1071487177940904 / 4 * kA;
  const double top = 9 * 1.1071487177940904 * std::sqrt(3.0) / 12 * kA;
  for (int i = 0; i < one->npts; ++i) {
    EXPECT_GE(one->points[i][0], -7 * gx - 1e-6) << i;
    EXPECT_LE(one->points[i][0], -3 * gx + 1e-6) << i;
    EXPECT_LE(one->points[i][1], top + 1e-6) << i;
  }
}

}  // namespace
