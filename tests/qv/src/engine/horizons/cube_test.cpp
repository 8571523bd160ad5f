// Cube horizons: the cut strips and seam lines of every face layout and of
// the hemispheres, the projected net, the nine raster pieces tiling the
// globe and the net, the information record, defaults and the extent on a
// clone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
const qv_hzn_vector &kCube = qv_hzn_cube_vector;
// Sphere radius in metres, the same as in the PROJCS texts below, so expected plane coordinates
// can be written as multiples of it.
constexpr double kA = 6378137.0;
// The cuts' half width of 2e-7 radians in degrees, about 1.146e-5.
constexpr double kEpsDeg = 2e-7 / kDegree;

// Takes the central meridian in degrees and stores it in radians in slot 2, with the option in
// slot 15. The false origin stays 0, and the returned pointer owns the horizon.
horizon_ptr gcs(double option, double cm_deg) {
  double p[16] = {};
  p[2] = cm_deg * kDegree;
  p[15] = option;
  return horizon_ptr(kCube.horizon_gcs(&hxtest::kSpherePair, p));
}

// The central meridian and the false origin stay 0, so the net is centred on x = 0. The second
// member of the pair is 0 for a sphere.
horizon_ptr pcs(double option, double a = kA) {
  double p[16] = {};
  p[15] = option;
  const qv_spheroid_pair pair{a, 0};
  return horizon_ptr(kCube.horizon_pcs(&pair, p));
}

// Horizon points are in radians and are compared in degrees. The tolerance of 1e-7 is about a
// hundredth of kEpsDeg, so a point on the wrong side of a cut fails.
void expect_point(const qv_horizon_part &p, int i, double x_deg, double y_deg, const char *what) {
  EXPECT_NEAR(p.points[i][0] / kDegree, x_deg, 1e-7) << what << " point " << i;
  EXPECT_NEAR(p.points[i][1] / kDegree, y_deg, 1e-7) << what << " point " << i;
}

// Compares part by part, with coordinates equal bit for bit and no tolerance. A null on either
// side counts as different, so two horizons that both failed to build do not pass as equal.
bool same_horizon(const qv_horizon *a, const qv_horizon *b) {
  if (!a || !b || a->nparts != b->nparts) return false;
  for (int i = 0; i < a->nparts; ++i) {
    const qv_horizon_part &p = a[i], &q = b[i];
    if (p.kind != q.kind || p.inclusive != q.inclusive || p.replicate != q.replicate ||
        p.npts != q.npts || !hxtest::same_bits(p.points, q.points, p.npts))
      return false;
  }
  return true;
}

// A central meridian that is not a number (found by fuzzing) gives no
// geographic horizon rather than strips and seams of NaN longitudes.
TEST(CubeHorizon, NoCentralMeridianGivesNoHorizon) {
  // One layout with a single strip, the option the raster pieces use, and a hemisphere.
  for (const double option : {0.0, 1.0, 901.0}) {
    double p[16] = {};
    p[2] = std::nan("");
    p[15] = option;
    qv_horizon *h = qv_hzn_cube_vector.horizon_gcs(&hxtest::kWgs84Pair, p);
    EXPECT_EQ(h, nullptr) << option;
    // Runs after a non-fatal check, so a horizon returned against expectation is still released.
    qv_horizon_del(h);
  }
}

TEST(CubeHorizon, OnePolygonStripAndSeamLines) {
  horizon_ptr h = gcs(0, 0);
  hxtest::check_horizon(h.get(), true, 1, "cube 0");
  // One strip, four northern meridians, four southern ones and the two attached edges make 11
  // parts.
  ASSERT_EQ(h->nparts, 11);
  const qv_horizon_part &strip = h.get()[0];
  EXPECT_EQ(strip.kind, QV_HORIZON_POLYGON);
  EXPECT_EQ(strip.inclusive, 0);
  EXPECT_EQ(strip.replicate, QV_HORIZON_REPLICATE_BOTH);
  ASSERT_EQ(strip.npts, 19);
  const double e = kEpsDeg;
  // North cut from the seam west to -90, back east above it, south cut to -90.
  const double ring[19][2] = {
      {180 - e, 45 - e}, {90, 45 - e},     {0, 45 - e},      {-90, 45 - e},   {-90, 45 + e},
      {0, 45 + e},       {90, 45 + e},     {180, 45 + e},    {180 + e, 45 + e}, {180 + e, -45 - e},
      {180, -45 - e},    {90, -45 - e},    {0, -45 - e},     {-90, -45 - e},  {-90, -45 + e},
      {0, -45 + e},      {90, -45 + e},    {180 - e, -45 + e}, {180 - e, 45 - e}};
  for (int i = 0; i < 19; ++i) expect_point(strip, i, ring[i][0], ring[i][1], "cube 0");
  const double meridians[4] = {0, 90, 180, -90};
  const int reps[4] = {3, 1, 1, 2};
  // Parts 1 to 4 are the northern meridians and 5 to 8 the southern ones in the same order. Both
  // sets run from south to north, so the northern lines end at the pole and the southern ones
  // start at it.
  for (int k = 0; k < 4; ++k) {
    const qv_horizon_part &north = h.get()[1 + k], &south = h.get()[5 + k];
    EXPECT_EQ(north.kind, QV_HORIZON_SEAM);
    EXPECT_EQ(north.replicate, reps[k]);
    expect_point(north, 0, meridians[k], 45, "north meridian");
    expect_point(north, 1, meridians[k], 90, "north meridian");
    expect_point(south, 0, meridians[k], -90, "south meridian");
    expect_point(south, 1, meridians[k], -45, "south meridian");
  }
  expect_point(h.get()[9], 0, -180, -45, "south edge");
  expect_point(h.get()[9], 1, -90, -45, "south edge");
  expect_point(h.get()[10], 0, -180, 45, "north edge");
  expect_point(h.get()[10], 1, -90, 45, "north edge");
  EXPECT_EQ(h.get()[10].replicate, QV_HORIZON_REPLICATE_EAST);
}

TEST(CubeHorizon, BaseAndReplicateFollowTheCentralMeridian) {
  struct Case {
    int option;
    // The seam's longitude less the half width. With the central meridian at 30, option 0 puts the
    // seam at 30 + 180 = 210, while option 15 puts it a whole turn lower, at -150.
    double cm, first_x;
    int replicate;
  };
  const Case cases[] = {
      {0, 30, 210 - kEpsDeg, 3}, {0, -100, 80 - kEpsDeg, 3}, {15, -100, 80 - kEpsDeg, 1},
      {15, 30, -150 - kEpsDeg, 3}, {5, 180, 0 - kEpsDeg, 3},
  };
  for (const Case &c : cases) {
    horizon_ptr h = gcs(c.option, c.cm);
    hxtest::check_horizon(h.get(), true, 1, "cube base");
    EXPECT_EQ(h->npts, 19);
    EXPECT_NEAR(h->points[0][0] / kDegree, c.first_x, 1e-7) << c.option << " cm " << c.cm;
    EXPECT_EQ(h->replicate, c.replicate) << c.option << " cm " << c.cm;
  }
}

TEST(CubeHorizon, TwoPolygonStripsSplitAtTheSeam) {
  // Each entry is the option, then the point counts of the west and the east strip. The two always
  // add up to 22, and only their division changes with the layout.
  const int counts[][3] = {{2, 9, 13}, {3, 11, 11}, {7, 13, 9}, {8, 9, 13}, {12, 11, 11},
                           {13, 13, 9}};
  for (const auto &c : counts) {
    for (double cm : {0.0, 30.0, -100.0, 180.0}) {
      horizon_ptr h = gcs(c[0], cm);
      hxtest::check_horizon(h.get(), true, 1, "cube split");
      // One part more than the 11 of a single-strip layout, as the strip comes in two pieces.
      ASSERT_EQ(h->nparts, 12);
      EXPECT_EQ(h.get()[0].npts, c[1]) << c[0];
      EXPECT_EQ(h.get()[1].npts, c[2]) << c[0];
      const int rep = cm == 180.0 ? 1 : 3;
      EXPECT_EQ(h.get()[0].replicate, rep);
      EXPECT_EQ(h.get()[1].replicate, rep);
      // The west strip starts beyond c - 180, the east one beyond c + 180.
      EXPECT_NEAR(h.get()[0].points[0][0] / kDegree, cm - 180 - 1e-7 / kDegree, 1e-9);
      EXPECT_NEAR(h.get()[1].points[0][0] / kDegree, cm + 180 + 1e-7 / kDegree, 1e-9);
    }
  }
  horizon_ptr h = gcs(2, 0);
  // The start lies 1e-7 radians (0.0000057 degrees) west of the seam, half the offset used in
  // latitude, which is 2e-7 radians (0.0000115 degrees).
  expect_point(h.get()[0], 0, -180.0000057, 45.0000115, "cube 2");
}

TEST(CubeHorizon, HemisphereEnvelopeAndMeridians) {
  horizon_ptr h = gcs(901, 30);
  hxtest::check_horizon(h.get(), true, 1, "cube 901");
  ASSERT_EQ(h->nparts, 5);
  EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
  // The envelope spans a whole turn either side of 0 plus the margin, and does not shift with the
  // central meridian of 30. Only the meridian lines do.
  expect_point(h.get()[0], 0, -360 - kEpsDeg, 0, "envelope");
  expect_point(h.get()[0], 1, 360 + kEpsDeg, 90, "envelope");
  // These are the central meridian less 90, itself, plus 90 and plus 180, the last brought back by
  // a turn: 210 - 360 = -150.
  const double x[4] = {-60, 30, 120, -150};
  const int reps[4] = {2, 1, 1, 2};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(h.get()[1 + j].kind, QV_HORIZON_SEAM);
    EXPECT_EQ(h.get()[1 + j].replicate, reps[j]);
    expect_point(h.get()[1 + j], 0, x[j], 0, "meridian");
    expect_point(h.get()[1 + j], 1, x[j], 90, "meridian");
  }
  horizon_ptr s = gcs(902, 0);
  expect_point(s.get()[0], 0, -360 - kEpsDeg, -90, "south envelope");
  expect_point(s.get()[0], 1, 360 + kEpsDeg, 0, "south envelope");
}

TEST(CubeHorizon, OptionDecoding) {
  // Each pair is an option as given and the option it must act as. Small negatives become 0,
  // 0.9995 becomes 1, and 40 and 900 become 15. NaN, infinity and huge values become 15 whatever
  // their sign, so -1e300 does not follow -3 to 0.
  const double pairs[][2] = {{-3, 0},  {-1.5, 0}, {40, 15},     {900, 15},
                             {0.9995, 1}, {NAN, 15}, {1e300, 15}, {-1e300, 15}, {INFINITY, 15}};
  for (const auto &p : pairs) {
    for (double cm : {0.0, 30.0}) {
      // The temporary owners live until the comparison has returned, so the raw pointers stay
      // valid during it.
      EXPECT_TRUE(same_horizon(gcs(p[0], cm).get(), gcs(p[1], cm).get())) << p[0];
      EXPECT_TRUE(same_horizon(pcs(p[0]).get(), pcs(p[1]).get())) << p[0];
    }
  }
}

TEST(CubeHorizon, ProjectedNet) {
  // Half the side of a face. A side is a quarter of the equator, pi a / 2, so corners of the net
  // fall on whole multiples of u.
  const double u = M_PI * kA / 4;
  horizon_ptr h = pcs(0);
  hxtest::check_horizon(h.get(), false, 1, "cube pcs 0");
  ASSERT_EQ(h->nparts, 5);
  ASSERT_EQ(h->npts, 15);
  // Four equatorial faces run from x = -4 to 4 between y = -1 and 1, and both polar faces sit on
  // the first column, x from -4 to -2. The last point repeats the first.
  const int ring[15][2] = {{-4, 1}, {-4, 3}, {-2, 3},  {-2, 1},  {0, 1},   {2, 1},  {4, 1}, {4, -1},
                           {2, -1}, {0, -1}, {-2, -1}, {-2, -3}, {-4, -3}, {-4, -1}, {-4, 1}};
  for (int i = 0; i < 15; ++i) {
    EXPECT_NEAR(h->points[i][0], ring[i][0] * u, 1e-6) << i;
    EXPECT_NEAR(h->points[i][1], ring[i][1] * u, 1e-6) << i;
  }
  // Option 6 puts the north face on the second column, x from -2u to 0, and the south face on the
  // third, x from 0 to 2u. The diagonals move with them.
  horizon_ptr six = pcs(6);
  EXPECT_NEAR(six.get()[1].points[0][0], -2 * u, 1e-6);  // north diagonal from x = -2
  EXPECT_NEAR(six.get()[1].points[1][0], 0, 1e-6);
  EXPECT_NEAR(six.get()[3].points[0][0], 0, 1e-6);  // south diagonal from x = 0
  EXPECT_NEAR(six.get()[3].points[1][0], 2 * u, 1e-6);
  struct Hemi {
    int option;
    // Lower left corner in units of u. The hemisphere's envelope is a square of side 4u from
    // there, so 901 covers x from -5u to -u and y from 0 to 4u.
    double x0, y0;
  };
  for (const Hemi c : {Hemi{901, -5, 0}, Hemi{902, -3, -4}}) {
    horizon_ptr m = pcs(c.option);
    hxtest::check_horizon(m.get(), false, 1, "cube hemisphere");
    ASSERT_EQ(m->nparts, 3);
    EXPECT_NEAR(m->points[0][0], c.x0 * u, 1e-6);
    EXPECT_NEAR(m->points[0][1], c.y0 * u, 1e-6);
    EXPECT_NEAR(m->points[1][0], (c.x0 + 4) * u, 1e-6);
    EXPECT_NEAR(m->points[1][1], (c.y0 + 4) * u, 1e-6);
    EXPECT_EQ(m.get()[2].kind, QV_HORIZON_SEAM);
    EXPECT_NEAR(m.get()[2].points[0][1], (c.y0 + 4) * u, 1e-6);
  }
}

// Signed area, positive for an anticlockwise ring. The sum does not wrap round, so the last point
// must repeat the first. The closed unit square sums to 2 and gives 1.
double shoelace(const qv_horizon_part &p) {
  double s = 0;
  for (int i = 0; i + 1 < p.npts; ++i)
    s += p.points[i][0] * p.points[i + 1][1] - p.points[i + 1][0] * p.points[i][1];
  return 0.5 * s;
}

TEST(CubeHorizon, RasterPiecesTileTheGlobeAndTheNet) {
  double p[16] = {};
  p[15] = 1;
  // A whole turn has to be accepted like meridian 0, whereas 0.1 radians is refused further down.
  p[2] = 2 * M_PI;
  p[0] = 500000;
  p[1] = 100;
  horizon_ptr g(kCube.horizon_gcs_raster(&hxtest::kSpherePair, p));
  horizon_ptr q(kCube.horizon_pcs_raster(&hxtest::kSpherePair, p));
  hxtest::check_horizon(g.get(), true, 1, "cube gcs raster");
  hxtest::check_horizon(q.get(), false, 1, "cube pcs raster");
  ASSERT_EQ(g->nparts, 9);
  ASSERT_EQ(q->nparts, 9);
  // Each geographic piece is a box with edges along meridians and parallels.
  double sphere = 0, plane = 0;
  for (int k = 0; k < 9; ++k) {
    const qv_horizon_part &b = g.get()[k];
    // Starting bounds lie beyond any coordinate in radians, so the first point replaces them all.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int i = 0; i < b.npts; ++i) {
      x0 = std::fmin(x0, b.points[i][0]), x1 = std::fmax(x1, b.points[i][0]);
      y0 = std::fmin(y0, b.points[i][1]), y1 = std::fmax(y1, b.points[i][1]);
    }
    // The area of a box on the sphere is a squared times the longitude width times the difference
    // of the sines of latitude. The nine boxes must add up to 4 pi a squared.
    sphere += kA * kA * (x1 - x0) * (std::sin(y1) - std::sin(y0));
    // The absolute value keeps pieces drawn in opposite directions from cancelling.
    plane += std::fabs(shoelace(q.get()[k]));
  }
  EXPECT_NEAR(sphere / (4 * M_PI * kA * kA), 1, 1e-12);
  const double u = M_PI * kA / 4;
  // Six faces of side 2u have 4u squared each, 24u squared together.
  EXPECT_NEAR(plane / (24 * u * u), 1, 1e-12);
  // The net reaches 4u = pi a either side of the origin, and the false easting and northing are
  // added on top.
  EXPECT_NEAR(q->points[0][0], -M_PI * kA + 500000, 1e-6);
  EXPECT_NEAR(q->points[2][0], M_PI * kA + 500000, 1e-6);
  EXPECT_NEAR(q->points[1][1], u + 100, 1e-6);
  const int reps[9] = {3, 2, 2, 1, 1, 2, 2, 1, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(g.get()[k].replicate, reps[k]);

  struct Refused {
    double option, cm;
  };
  // The refusals cover options other than 1 and a central meridian off a whole turn. NaN is
  // refused here although the vector horizons take it as 15.
  for (const Refused r : {Refused{0, 0}, Refused{1, 0.1}, Refused{901, 0}, Refused{NAN, 0}}) {
    double s[16] = {};
    s[15] = r.option;
    s[2] = r.cm;
    EXPECT_EQ(kCube.horizon_gcs_raster(&hxtest::kSpherePair, s), nullptr) << r.option;
    EXPECT_EQ(kCube.horizon_pcs_raster(&hxtest::kSpherePair, s), nullptr) << r.option;
  }
}

TEST(CubeHorizon, InformationDefaultsAndExtent) {
  qv_pcsinfo info{};
  double p[16] = {};
  p[2] = 30 * kDegree;
  EXPECT_EQ(kCube.info(&info, nullptr, &hxtest::kSpherePair, kDegree, p), 0);
  // The record gives the central meridian in the angular unit passed in, so the 30 degrees stored
  // as radians come back as 30.
  EXPECT_NEAR(info.central_meridian, 30, 1e-12);
  EXPECT_EQ(info.pole_byte, 0x99);
  EXPECT_EQ(info.flags1, 0xB2);

  qv_parameter *slots[16] = {};
  EXPECT_EQ(kCube.dflts(slots), 4);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(slots[k] != nullptr, k == 0 || k == 1 || k == 2 || k == 15) << k;
    // Called for each of the 16 slots, including those left null.
    qv_parameter_del(slots[k]);
  }

  struct Case {
    int option;
    double xmin, xmax, ymin, ymax;  // units of pi a / 4 (false origin 0)
  };
  // The central meridian of 40 in the text does not move these extents, which match the net and
  // the hemisphere square above. The y values of 901 are zeros that are not compared.
  const Case cases[] = {{0, -4, 4, -3, 3}, {6, -4, 4, -3, 3}, {901, -5, -1, 0, 0}};
  for (const Case &c : cases) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "PROJCS[\"Cube\",GEOGCS[\"GCS_Sphere\",DATUM[\"D_Sphere\",SPHEROID[\"Sphere\","
                  "6378137.0,0.0]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
                  "PROJECTION[\"Cube\"],PARAMETER[\"False_Easting\",0.0],PARAMETER["
                  "\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",40.0],PARAMETER["
                  "\"Option\",%d],UNIT[\"Meter\",1.0]]",
                  c.option);
    hxtest::coordsys_ptr cs = hxtest::read_cs(text);
    ASSERT_NE(cs, nullptr) << c.option;
    qv_projcs *projcs = hxtest::as_projcs(cs);
    double before[16], after[16], min[2], max[2];
    qv_projcs_parm_array(projcs, before);
    ASSERT_EQ(kCube.pcsminmax(projcs, min, max), 1) << c.option;
    qv_projcs_parm_array(projcs, after);
    // Compares the whole parameter array byte for byte, so any change to the caller's projection
    // made while working out the extent would show.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    const double u = M_PI * kA / 4;
    EXPECT_NEAR(min[0] / u, c.xmin, 1e-6) << c.option;
    EXPECT_NEAR(max[0] / u, c.xmax, 1e-6) << c.option;
    if (c.option != 901) {
      EXPECT_NEAR(min[1] / u, c.ymin, 1e-6) << c.option;
      EXPECT_NEAR(max[1] / u, c.ymax, 1e-6) << c.option;
    }
  }
}

TEST(CubeHorizon, SeamLinesArePassedOverByPointTests) {
  const auto cs = hxtest::read_cs(
      "PROJCS[\"Cube\",GEOGCS[\"GCS_Sphere\",DATUM[\"D_Sphere\",SPHEROID[\"Sphere\",6378137.0,"
      "0.0]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Cube\"],"
      "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER["
      "\"Central_Meridian\",0.0],PARAMETER[\"Option\",0.0],UNIT[\"Meter\",1.0]]");
  ASSERT_NE(cs, nullptr);
  horizon_ptr h(qv_horizon_gcs_generate(cs.get()));
  ASSERT_NE(h, nullptr);
  struct Case {
    double lon, lat;
    // The expected answer: 4 for inside and 0 for outside.
    int relation;
  };
  // On the seam meridians and the attached edge the surrounding parts
  // decide: inside; on the cuts (north of column 1, at the seam): outside.
  const Case cases[] = {{0, 60, 4}, {90, -70, 4}, {-135, 45, 4}, {-135, -45, 4},
                        {100, 45, 0}, {-20, -45, 0}, {180, 10, 0}, {30, 10, 4}};
  // With option 0 and meridian 0, (-135, 45) lies on the attached edge and is inside, while (100,
  // 45) lies on the cut along the same parallel and is outside. The point (30, 10) touches no line
  // and serves as the plain case.
  for (const Case &c : cases)
    EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), h.get(), QV_COORD_GEOGRAPHIC, c.lon, c.lat),
              c.relation)
        << c.lon << ", " << c.lat;
}

}  // namespace
