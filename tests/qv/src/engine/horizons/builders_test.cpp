// The shared builders: the world envelope, geographic circles in each of
// their cases, projected outlines (circles, world outlines with point,
// straight-line and curved poles, conics), and their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "horizon_checks.h"
#include "qv_horizon.h"

namespace {

using hxtest::horizon_ptr;
constexpr double kDeg = M_PI / 180;
constexpr double kA = 6378137.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Slot 2 holds the central meridian in radians and the other slots stay zero. The first argument
// can be null for this builder. The caller owns the returned horizon, so the test hands it
// straight to a horizon_ptr.
qv_horizon *cylindrical(double cm) {
  double parms[16] = {};
  parms[2] = cm;
  return qv_horizon_gcs_normal_cylindrical(nullptr, parms);
}

TEST(NormalCylindrical, EnvelopeAndReplicateByCentralMeridian) {
  struct Case {
    double cm, xmin, xmax;
    int replicate;
  };
  // The expected range is cm - pi to cm + pi, pulled in by 2e-7 at each end. The literals of the
  // first case already contain that inset: 3.141592453589793 is pi - 2e-7. A meridian of -pi must
  // give the same window as +pi, 0 to 2 pi, and not -2 pi to 0.
  const Case cases[] = {
      {0, -3.141592453589793, 3.141592453589793, 3},
      {M_PI, 2e-7, 2 * M_PI - 2e-7, 1},
      {-M_PI, 2e-7, 2 * M_PI - 2e-7, 1},
      {M_PI - 1e-7, -1e-7 + 2e-7, -1e-7 + 2 * M_PI - 2e-7, 1},
      {M_PI / 2, -M_PI / 2 + 2e-7, 3 * M_PI / 2 - 2e-7, 3},
      {-M_PI / 2, -3 * M_PI / 2 + 2e-7, M_PI / 2 - 2e-7, 3},
  };
  for (const Case &c : cases) {
    horizon_ptr h(cylindrical(c.cm));
    hxtest::check_horizon(h.get(), true, 1, "cylindrical");
    EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, c.replicate) << c.cm;
    // Near 3 pi / 2 or 2 pi neighbouring doubles are about 8.9e-16 apart, so 1e-15 leaves room for
    // a single rounding step there.
    EXPECT_NEAR(h->points[0][0], c.xmin, 1e-15) << c.cm;
    EXPECT_NEAR(h->points[1][0], c.xmax, 1e-15) << c.cm;
    EXPECT_EQ(h->points[0][1], -M_PI / 2);
    EXPECT_EQ(h->points[1][1], M_PI / 2);
  }
}

TEST(GeographicCircle, EnvelopeCases) {
  struct Case {
    const char *what;
    double lon0, lat0, radius;
    double xmin, ymin, xmax, ymax;
    int replicate;
  };
  // A cap centred on a pole spans -2 pi to 2 pi whatever its centre longitude, and its free edge
  // is the pole's latitude less the radius: 90 - 75 = 15, or -90 + 30 = -60. A hemisphere centred
  // on the equator spans lon0 - 90 to lon0 + 90. Of the three here, the one inside -180 to 180
  // expects replicate 3, the one reaching -210 expects 2 and the one reaching 210 expects 1.
  const Case cases[] = {
      {"north cap", 0, 90, 75, -6.283185507179586, 15 * kDeg, 6.283185507179586, M_PI / 2, 0},
      {"south cap", 40, -90, 30, -6.283185507179586, -M_PI / 2, 6.283185507179586, -60 * kDeg, 0},
      {"hemisphere at 30E", 30, 0, 90, -60 * kDeg, -M_PI / 2, 120 * kDeg, M_PI / 2, 3},
      {"hemisphere at 120W", -120, 0, 90, -210 * kDeg, -M_PI / 2, -30 * kDeg, M_PI / 2, 2},
      {"hemisphere at 120E", 120, 0, 90, 30 * kDeg, -M_PI / 2, 210 * kDeg, M_PI / 2, 1},
  };
  for (const Case &c : cases) {
    // The squared eccentricity is nonzero here, yet the expected bounds are plain sums of angles,
    // so the envelope must not depend on it. Centre and radius are passed in radians but the step
    // in degrees.
    horizon_ptr h(qv_horizon_gcs_circle_setup(kA, 0.0066943799901413165, c.lon0 * kDeg,
                                              c.lat0 * kDeg, c.radius * kDeg, 0.25));
    hxtest::check_horizon(h.get(), true, 1, c.what);
    EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE) << c.what;
    EXPECT_EQ(h->replicate, c.replicate) << c.what;
    EXPECT_NEAR(h->points[0][0], c.xmin, 1e-14) << c.what;
    EXPECT_NEAR(h->points[0][1], c.ymin, 1e-14) << c.what;
    EXPECT_NEAR(h->points[1][0], c.xmax, 1e-14) << c.what;
    EXPECT_NEAR(h->points[1][1], c.ymax, 1e-14) << c.what;
  }
}

// On the sphere the circle of radius r about (lon0, lat0) has every point at
// great-circle distance r from its centre.
double central_angle(double lon1, double lat1, double lon2, double lat2) {
  const double c = std::sin(lat1) * std::sin(lat2) +
                   std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1);
  // Rounding can push the cosine just past 1 or -1, where acos would return NaN, so it is clamped
  // first.
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

TEST(GeographicCircle, PolygonCases) {
  struct Case {
    const char *what;
    double lon0, lat0, radius;
    int npts, inclusive, replicate;
    double centre_lon, centre_lat, circle_radius;  // of the drawn circle, degrees
  };
  // A radius above 90 degrees is drawn as the complementary circle about the antipode, with
  // inclusive 0: centre (10, 20) and radius 120 become centre (-170, -20) and radius 180 - 120 =
  // 60. The count 1441 is 360 / 0.25 steps plus the closing point.
  const Case cases[] = {
      {"through the north pole", 0, 45, 45, 1441, 1, 3, 0, 45, 45},
      {"small circle", 0, 10, 75, 1441, 1, 3, 0, 10, 75},
      {"small circle east", 150, -20, 30, 1441, 1, 1, 150, -20, 30},
      {"wide circle: the antipode's is cut away", 10, 20, 120, 1441, 0, 2, -170, -20, 60},
  };
  for (const Case &c : cases) {
    horizon_ptr h(qv_horizon_gcs_circle_setup(kA, 0, c.lon0 * kDeg, c.lat0 * kDeg,
                                              c.radius * kDeg, 0.25));
    hxtest::check_horizon(h.get(), true, 1, c.what);
    EXPECT_EQ(h->kind, QV_HORIZON_POLYGON) << c.what;
    EXPECT_EQ(h->npts, c.npts) << c.what;
    EXPECT_EQ(h->inclusive, c.inclusive) << c.what;
    EXPECT_EQ(h->replicate, c.replicate) << c.what;
    for (int j = 0; j < h->npts; ++j) {
      const double *p = h->points[j];
      if (std::fabs(p[1]) == M_PI / 2) continue;  // the pole drawn as a line
      EXPECT_NEAR(central_angle(c.centre_lon * kDeg, c.centre_lat * kDeg, p[0], p[1]),
                  c.circle_radius * kDeg, 1e-9)
          << c.what << " point " << j;
      // Longitudes must stay within half a turn of the drawn circle's centre, which rules out a
      // jump of 360 degrees in the middle of the ring.
      EXPECT_LE(std::fabs(p[0] - c.centre_lon * kDeg), M_PI + 1e-12) << c.what;
    }
  }
  // With latitude 45 and radius 45 the circle just touches the pole, arriving along the meridians
  // 90 degrees either side of its centre. The ring therefore starts at +90 degrees, and its last
  // point before the closing one is at -90.
  horizon_ptr pole(qv_horizon_gcs_circle_setup(kA, 0, 0, 45 * kDeg, 45 * kDeg, 0.25));
  EXPECT_NEAR(pole->points[0][0], M_PI / 2, 1e-15);
  EXPECT_EQ(pole->points[0][1], M_PI / 2);
  EXPECT_NEAR(pole->points[1439][0], -M_PI / 2, 1e-15);
}

// A circle around an enclosed pole unrolls over 720 degrees: it starts and
// ends on the pole at the outer edge, crosses the band's edges at the
// circle's latitude at longitude 0, and every other point lies on the circle.
TEST(GeographicCircle, AroundAPoleRunsOver720Degrees) {
  struct Case {
    double lat0, radius;
  };
  for (const Case c : {Case{60, 75}, Case{-60, 75}, Case{-80, 30}}) {
    const double pole = c.lat0 > 0 ? M_PI / 2 : -M_PI / 2;
    // The starting edge changes sign with the pole so that both rings run clockwise: a northern
    // one starts at the top right and goes down, a southern one starts at the bottom left and goes
    // up.
    const double edge = c.lat0 > 0 ? 2 * M_PI : -2 * M_PI;
    horizon_ptr h(qv_horizon_gcs_circle_setup(kA, 0, 0, c.lat0 * kDeg, c.radius * kDeg, 0.25));
    hxtest::check_horizon(h.get(), true, 1, "around a pole");
    EXPECT_EQ(h->replicate, 0);
    EXPECT_EQ(h->points[0][0], edge);
    EXPECT_EQ(h->points[0][1], pole);
    // The circle's latitude on meridian 0, the centre's: towards the equator.
    const double y0 = c.lat0 > 0 ? c.lat0 - c.radius : c.lat0 + c.radius;
    // Point 1 sits at a longitude of 2 pi or -2 pi, which is meridian 0 again. The three cases
    // give 60 - 75 = -15, -60 + 75 = 15 and -80 + 30 = -50 degrees.
    EXPECT_NEAR(h->points[1][1], y0 * kDeg, 1e-6);
    EXPECT_EQ(h->points[h->npts - 2][0], -edge);
    double lo = 1e9, hi = -1e9;
    for (int j = 0; j < h->npts; ++j) {
      // The range is updated before the pole points are skipped, since they count towards the full
      // 720 degrees. They are left out of the distance check because an enclosed pole is not on
      // the circle: for latitude 60 it is 30 degrees from the centre, not 75.
      lo = std::fmin(lo, h->points[j][0]);
      hi = std::fmax(hi, h->points[j][0]);
      if (std::fabs(h->points[j][1]) == M_PI / 2) continue;
      EXPECT_NEAR(central_angle(0, c.lat0 * kDeg, h->points[j][0], h->points[j][1]),
                  c.radius * kDeg, 1e-6)
          << j;
    }
    EXPECT_EQ(lo, -2 * M_PI);
    EXPECT_EQ(hi, 2 * M_PI);
    // Two turns of points at a quarter degree, give or take the seams.
    EXPECT_NEAR(h->npts, 2 * 1440 + 4, 4);
  }
}

TEST(GeographicCircle, RefusesArgumentsItCannotDraw) {
  struct Case {
    double a, e2, lon0, lat0, radius, step;
  };
  // Besides non-finite input and steps that are not positive, tiny steps are refused: 1e-12
  // degrees would need 3.6e14 points. The last case also takes a different route, because 1.2 + 1
  // exceeds pi / 2 and the circle encloses the pole, while 0.5 + 1 does not.
  const Case cases[] = {
      {kA, 0, 0, 0.5, kNaN, 0.25},       {kA, 0, 0, kNaN, 1, 0.25},
      {kA, 0, kInf, 0.5, 1, 0.25},       {kNaN, 0, 0, 0.5, 1, 0.25},
      {kA, kNaN, 0, 0.5, 1, 0.25},       {kA, 0, 0, 0.5, 1, 0},
      {kA, 0, 0, 0.5, 1, -1},            {kA, 0, 0, 0.5, 1, 1e-300},
      {kA, 0, 0, 0.5, 1, kNaN},          {kA, 0, 0, 1.2, 1, 1e-12},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(qv_horizon_gcs_circle_setup(c.a, c.e2, c.lon0, c.lat0, c.radius, c.step), nullptr)
        << c.radius << " " << c.step;
    // The projected circle is drawn on the sphere: it does not read e2.
    if (!std::isnan(c.e2)) {
      EXPECT_EQ(qv_horizon_pcs_circle_setup(c.a, c.e2, c.lon0, c.lat0, c.radius, c.step), nullptr)
          << c.radius << " " << c.step;
    }
  }
}

TEST(ProjectedCircle, OutlineCases) {
  struct Case {
    const char *what;
    double lon0, lat0, radius;
    int npts;
  };
  // Unlike the geographic outlines, a cap around a pole is a single turn here, hence about 1440
  // points and not 2880. The wide circle keeps inclusive 1, so its direction tells which side is
  // meant.
  const Case cases[] = {
      {"north polar", 0, 90, 75, 1441},       {"south polar", 0, -90, 75, 1441},
      {"hemisphere", 30, 0, 90, 1441},        {"small circle", 0, 10, 75, 1441},
      {"through a pole", 0, 45, 45, 1440},    {"around a pole", 0, 60, 75, 1438},
      {"wide, reversed", 10, 20, 120, 1441},
  };
  for (const Case &c : cases) {
    horizon_ptr h(qv_horizon_pcs_circle_setup(kA, 0.5, c.lon0 * kDeg, c.lat0 * kDeg,
                                              c.radius * kDeg, 0.25));
    hxtest::check_horizon(h.get(), true, 1, c.what);
    EXPECT_EQ(h->npts, c.npts) << c.what;
    EXPECT_EQ(h->inclusive, 1) << c.what;
    EXPECT_EQ(h->replicate, 0) << c.what;
  }
  // The polar ring starts at longitude pi and steps west a quarter degree at a time, at the
  // constant latitude 90 - 75 = 15.
  horizon_ptr polar(qv_horizon_pcs_circle_setup(kA, 0, 0, M_PI / 2, 75 * kDeg, 0.25));
  EXPECT_EQ(polar->points[0][0], M_PI);
  EXPECT_NEAR(polar->points[1][0], M_PI - 0.25 * kDeg, 1e-15);
  for (int j = 0; j < polar->npts; ++j) EXPECT_NEAR(polar->points[j][1], 15 * kDeg, 1e-15);

  // The ring runs down the eastern meridian, 30 + 90 = 120 degrees, so point j has latitude 90 -
  // 0.25 j, and the south pole comes at 180 / 0.25 = 720 with the centre's longitude.
  horizon_ptr hemi(qv_horizon_pcs_circle_setup(kA, 0, 30 * kDeg, 0, M_PI / 2, 0.25));
  EXPECT_NEAR(hemi->points[720][0], 30 * kDeg, 1e-15);
  EXPECT_EQ(hemi->points[720][1], -M_PI / 2);
  for (int j = 1; j < 720; ++j) {
    EXPECT_NEAR(hemi->points[j][0], 120 * kDeg, 1e-15);
    EXPECT_NEAR(hemi->points[j][1], (90 - 0.25 * j) * kDeg, 1e-13);
  }

  // The wide circle comes out as the geographic one, traced backwards.
  horizon_ptr g(qv_horizon_gcs_circle_setup(kA, 0, 10 * kDeg, 20 * kDeg, 120 * kDeg, 0.25));
  horizon_ptr p(qv_horizon_pcs_circle_setup(kA, 0, 10 * kDeg, 20 * kDeg, 120 * kDeg, 0.25));
  // The loop below indexes both rings with one count, so a mismatch has to stop the test here.
  ASSERT_EQ(g->npts, p->npts);
  for (int j = 0; j < g->npts; ++j) EXPECT_EQ(p->points[j][0], g->points[g->npts - 1 - j][0]);
}

TEST(WorldOutlines, CountsAndLandmarks) {
  // Each side takes 10 steps for the degree next to a pole, 178 / 0.25 = 712 between latitudes -89
  // and 89, and 10 more, 732 in all; two sides and the closing point make 1465. The inset moves
  // the sides, while the north pole point stays at longitude 0.
  horizon_ptr point(qv_horizon_pcs_world_point_poles_setup(0.25, 2e-13));
  hxtest::check_horizon(point.get(), true, 1, "point poles");
  ASSERT_EQ(point->npts, 1465);
  EXPECT_NEAR(point->points[10][1], -89 * kDeg, 1e-13);
  EXPECT_NEAR(point->points[722][1], 89 * kDeg, 1e-12);
  EXPECT_EQ(point->points[732][0], 0);
  EXPECT_EQ(point->points[732][1], M_PI / 2);
  EXPECT_EQ(point->points[1464][1], -M_PI / 2);
  EXPECT_EQ(point->points[1][0], -M_PI + 2e-13);
  EXPECT_EQ(point->points[733][0], M_PI - 2e-13);

  // Fine steps of 0.1 degrees start at latitude 89, so F = 1 / 0.1 = 10 and W = 89 / 0.25 = 356.
  // Each pole is now a line between two corners, which adds two points to the 1465 of the
  // point-pole outline.
  horizon_ptr straight(qv_horizon_pcs_world_straight_line_poles_setup(0.25, 0.1, 89, 2e-13));
  hxtest::check_horizon(straight.get(), true, 1, "straight poles");
  ASSERT_EQ(straight->npts, 1467);
  // W = 356, F = 10: the north pole line follows the west edge's 2W + 2F - 1 points.
  const int north = 1 + 2 * 356 + 2 * 10 - 1;
  EXPECT_EQ(straight->points[north][0], -M_PI + 2e-13);
  EXPECT_EQ(straight->points[north][1], M_PI / 2);
  EXPECT_EQ(straight->points[north + 1][0], M_PI - 2e-13);
  EXPECT_EQ(straight->points[north + 1][1], M_PI / 2);

  horizon_ptr curved(qv_horizon_pcs_world_curved_line_poles_setup(0.25, 2e-13));
  hxtest::check_horizon(curved.get(), true, 1, "curved poles");
  EXPECT_EQ(curved->npts, 4321);

  EXPECT_EQ(qv_horizon_pcs_world_point_poles_setup(0, 0), nullptr);
  EXPECT_EQ(qv_horizon_pcs_world_point_poles_setup(kNaN, 0), nullptr);
  // A fine zone starting at 90 degrees would have no length, so it is refused like a bad step.
  EXPECT_EQ(qv_horizon_pcs_world_straight_line_poles_setup(0.25, 0.1, 90, 0), nullptr);
  EXPECT_EQ(qv_horizon_pcs_world_straight_line_poles_setup(0.25, kInf, 89, 0), nullptr);
  EXPECT_EQ(qv_horizon_pcs_world_curved_line_poles_setup(-1, 0), nullptr);
}

TEST(ConicOutline, FormsByStandardParallels) {
  struct Case {
    const char *what;
    double sp1, sp2;
    int kind, npts;
  };
  // Two parallels give one line of 1441 points along each pole plus the closing point, 2883.
  // Parallels that cancel, such as 60 and -60, turn the cone into a cylinder, and a two-point
  // envelope is enough.
  const Case cases[] = {
      {"two parallels", 20, 60, QV_HORIZON_POLYGON, 2883},
      {"southern", -60, -20, QV_HORIZON_POLYGON, 2883},
      {"polar azimuthal", 90, 90, QV_HORIZON_POLYGON, 1441},
      {"one parallel at a pole", 90, 30, QV_HORIZON_POLYGON, 1443},
      {"cylindrical", 60, -60, QV_HORIZON_ENVELOPE, 2},
  };
  for (const Case &c : cases) {
    double parms[16] = {};
    parms[3] = c.sp1 * kDeg;
    parms[4] = c.sp2 * kDeg;
    horizon_ptr h(qv_horizon_pcs_conic1(nullptr, parms));
    hxtest::check_horizon(h.get(), true, 1, c.what);
    EXPECT_EQ(h->kind, c.kind) << c.what;
    EXPECT_EQ(h->npts, c.npts) << c.what;
  }
  double parms[16] = {};
  parms[3] = 20 * kDeg;
  parms[4] = 60 * kDeg;
  horizon_ptr h(qv_horizon_pcs_conic1(nullptr, parms));
  EXPECT_EQ(h->points[0][1], -M_PI / 2);
  // Index 1441 is the first point after the southern line. The pole on the parallels' side is held
  // 2e-6 short, while the opposite one is exact.
  EXPECT_EQ(h->points[1441][1], M_PI / 2 - 2e-6);
  parms[3] = 60 * kDeg;
  parms[4] = -60 * kDeg;
  horizon_ptr cyl(qv_horizon_pcs_conic1(nullptr, parms));
  EXPECT_EQ(cyl->points[0][0], -(M_PI - 2e-9));
  EXPECT_EQ(cyl->points[1][0], M_PI - 2e-9);
  // These parallels also cancel, but they lie on opposite poles, so the builder must refuse them
  // and not fall back to the cylinder.
  parms[3] = M_PI / 2;
  parms[4] = -M_PI / 2;
  EXPECT_EQ(qv_horizon_pcs_conic1(nullptr, parms), nullptr);
  parms[3] = kNaN;
  EXPECT_EQ(qv_horizon_pcs_conic1(nullptr, parms), nullptr);
}

}  // namespace
