// The Hotine oblique Mercator family: the equatorial central line against
// Mercator, the folded azimuth and the polar centre, the centre form's
// origin, the two-point rules, the rectification angle of the skew
// orthomorphic forms, the exported cores with and without a block, and the
// Borneo grid's point through the drivers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_hotine.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::kSpherePair;
using hxtest::kWgs84Pair;
using hxtest::radians;

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;

// The parameter array by slot: the azimuth form's centre and azimuth, the
// two points, the rotation (radians).
struct oblique_parms {
  double values[QV_PARM_SLOTS] = {};
  static oblique_parms azimuth(double lonc, double latc, double alpha, double k0 = 1.0,
                               double theta = 0.0) {
    oblique_parms p;
    p.values[5] = k0;
    p.values[7] = radians(alpha);
    p.values[10] = radians(lonc);
    p.values[11] = radians(latc);
    p.values[14] = radians(theta);
    return p;
  }
  static oblique_parms two_point(double lon1, double lat1, double lon2, double lat2, double latc,
                                 double k0 = 1.0) {
    oblique_parms p;
    p.values[3] = radians(lat1);
    p.values[4] = radians(lat2);
    p.values[5] = k0;
    p.values[8] = radians(lon1);
    p.values[9] = radians(lon2);
    p.values[11] = radians(latc);
    return p;
  }
};

using block = std::array<double, 29>;

// The block a constants routine fills (count checked).
block block_of(qv_prj_constants_fn constants, const qv_spheroid_pair &pair,
               const oblique_parms &p) {
  constants_ptr k(qv_constants_new());
  block out{};
  EXPECT_EQ(constants(k.get(), &pair, p.values), 29);
  const int *ivals = qv_constants_ivals(k.get());
  if (ivals) {
    EXPECT_EQ(ivals[0], 2);
    EXPECT_EQ(ivals[1], 29);
    std::memcpy(out.data(), qv_constants_dvals(k.get()), sizeof out);
  }
  return out;
}

enum slot { kB, kLnE, kLambda0, kSinG, kCosG, kSinA, kCosA, kUc, kHalfG, kAkB, kBAk };

using xy_points = std::vector<std::array<double, 2>>;
auto *as_xy(xy_points &p) { return reinterpret_cast<double(*)[2]>(p.data()); }

// Runs fn with the block (or none) and checks the count.
xy_points run(qv_prj_point_fn fn, const qv_spheroid_pair &pair, oblique_parms p, xy_points xy,
              const double *dvals = nullptr) {
  EXPECT_EQ(fn(&pair, p.values, static_cast<int>(xy.size()), as_xy(xy), nullptr, dvals),
            static_cast<int>(xy.size()));
  return xy;
}

xy_points degrees(std::initializer_list<std::array<double, 2>> points) {
  xy_points out;
  for (const auto &p : points) out.push_back({radians(p[0]), radians(p[1])});
  return out;
}

// A centre on the equator with azimuth 90 degrees is Mercator scaled by
// k0 (Mercator's own routine, standard parallel 0, is the reference).
TEST(HotineAzimuth, EquatorialCentreAtNinetyDegreesIsMercatorTimesK0) {
  const double k0 = 0.9996;
  for (const qv_spheroid_pair &pair : {kSpherePair, kWgs84Pair}) {
    const oblique_parms p = oblique_parms::azimuth(20, 0, 90, k0);
    const block d = block_of(qv_prj_hotine_azimuth_constants, pair, p);
    EXPECT_NEAR(d[kLnE], 0.0, 1e-15);
    EXPECT_NEAR(d[kSinG], 1.0, 1e-15);
    EXPECT_EQ(d[kCosA], 0.0);
    EXPECT_NEAR(d[kLambda0], radians(20), 1e-15);
    EXPECT_NEAR(d[kUc], 0.0, 1e-9);
    const xy_points points = degrees({{20, 0}, {25, 10}, {10, -40}, {34, 60}});
    const xy_points mercator = run(qv_prj_mercator_vector.fwd, pair, {}, points);
    for (const qv_prj_vector *v :
         {&qv_prj_hotine_azimuth_natorigin_vector, &qv_prj_hotine_azimuth_center_vector}) {
      const xy_points xy = run(v->fwd, pair, p, points, d.data());
      for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(xy[i][0], k0 * pair.a * (points[i][0] - radians(20)), 1e-6) << v->name;
        EXPECT_NEAR(xy[i][1], k0 * mercator[i][1], 1e-6) << v->name;
      }
    }
  }
}

// -90 folds to +90 (cos alphac exactly 0), 120 to -60, 300 to -60; a polar
// centre is moved off the pole with the azimuth read as the meridian.
TEST(HotineAzimuth, FoldedAzimuthAndPolarCentre) {
  struct Case {
    oblique_parms given, same;
    bool bits;
  };
  const double off = 1.5707961267948967 / hxtest::kDegree;
  const Case cases[] = {
      {oblique_parms::azimuth(10, 30, -90), oblique_parms::azimuth(10, 30, 90), true},
      {oblique_parms::azimuth(10, 30, 120), oblique_parms::azimuth(10, 30, -60), false},
      {oblique_parms::azimuth(10, 30, 300), oblique_parms::azimuth(10, 30, -60), false},
      {oblique_parms::azimuth(0, 90, 30), oblique_parms::azimuth(-150, off, 0), false},
      {oblique_parms::azimuth(0, -90, 30), oblique_parms::azimuth(30, -off, 180), false},
  };
  for (const Case &c : cases) {
    const block a = block_of(qv_prj_hotine_azimuth_constants, kWgs84Pair, c.given);
    const block b = block_of(qv_prj_hotine_azimuth_constants, kWgs84Pair, c.same);
    if (c.bits) {
      EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof a), 0);
      EXPECT_EQ(a[kCosA], 0.0);
    }
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::fabs(b[i]))) << "index " << i;
  }
}

// The centre projects to (0, 0) and back; a pole point to u = (A k0 / B)
// phi and v = 0 when gamma0 is 0; counts are n and 0 for n <= 0.
TEST(HotineAzimuth, CentreFormOriginAndPolePoint) {
  for (double alpha : {30.0, 90.0, -75.0}) {
    const oblique_parms p = oblique_parms::azimuth(-100, 40, alpha, 0.9999);
    const qv_prj_vector &v = qv_prj_hotine_azimuth_center_vector;
    xy_points xy = run(v.fwd, kWgs84Pair, p, degrees({{-100, 40}}));
    EXPECT_NEAR(xy[0][0], 0.0, 1e-8) << alpha;
    EXPECT_NEAR(xy[0][1], 0.0, 1e-8) << alpha;
    xy = run(v.inv, kWgs84Pair, p, {{0.0, 0.0}});
    EXPECT_NEAR(xy[0][0], radians(-100), 1e-14);
    EXPECT_NEAR(xy[0][1], radians(40), 1e-14);
  }
  const oblique_parms p = oblique_parms::azimuth(0, 0, 0);
  const block d = block_of(qv_prj_hotine_azimuth_constants, kWgs84Pair, p);
  ASSERT_EQ(d[kHalfG], 0.0);
  const xy_points vu =
      run(qv_prj_hotine_azimuth_fwd, kWgs84Pair, p, {{0.3, M_PI / 2}, {-2.0, -M_PI / 2}}, d.data());
  EXPECT_EQ(vu[0][0], 0.0);
  EXPECT_EQ(vu[0][1], d[kAkB] * M_PI / 2);
  EXPECT_EQ(vu[1][1], -d[kAkB] * M_PI / 2);
  oblique_parms q = p;
  double one[1][2] = {{1.0, 1.0}};
  EXPECT_EQ(qv_prj_hotine_azimuth_fwd(&kWgs84Pair, q.values, 0, one, nullptr, nullptr), 0);
  EXPECT_EQ(qv_prj_hotine_azimuth_inv(&kWgs84Pair, q.values, -1, one, nullptr, nullptr), 0);
  EXPECT_EQ(one[0][0], 1.0);
}

// With the central line due east at the centre, the centre is the line's
// vertex on the aposphere, a quarter turn from the natural origin: u_c is
// (A k0 / B) pi/2 and B (lambdac - lambda0) is pi/2, and the centre
// projects to (0, 0) at every latitude (it was centimetres off at some,
// 4 cm on the Hungarian grid, from asin of a value within rounding of 1).
TEST(HotineAzimuth, CentralLineDueEastHasItsVertexAtTheCentre) {
  const double latitudes[] = {-89.5, -60, -35, -1e-6, 1e-6, 0.5, 2, 10, 30, 46.9524055555556,
                              47.14439372222222, 47.5, 55, 75, 88};
  for (const qv_spheroid_pair &pair : {kSpherePair, kWgs84Pair})
    for (double lat : latitudes)
      for (double alpha : {90.0, -90.0}) {
        const oblique_parms p = oblique_parms::azimuth(19.04857177777778, lat, alpha, 0.99993);
        const block d = block_of(qv_prj_hotine_azimuth_constants, pair, p);
        const double s = lat < 0 ? -1.0 : 1.0;
        EXPECT_NEAR(d[kUc], s * d[kAkB] * M_PI / 2, 1e-9) << lat;
        EXPECT_NEAR(d[kB] * (p.values[10] - d[kLambda0]), s * M_PI / 2, 1e-15) << lat;
        const xy_points xy =
            run(qv_prj_hotine_azimuth_center_vector.fwd, pair, p, degrees({{19.04857177777778, lat}}));
        EXPECT_NEAR(xy[0][0], 0.0, 1e-8) << lat << " " << alpha;
        EXPECT_NEAR(xy[0][1], 0.0, 1e-8) << lat << " " << alpha;
      }
}

// The exported cores give the skew (v, u) with and without a block, and
// the variants turn exactly those: with theta 0 the skew orthomorphic forms
// are (v, u) and (v, u - u_c).
TEST(HotineCores, SkewCoordinatesWithAndWithoutABlock) {
  const oblique_parms az = oblique_parms::azimuth(8, 47, 40, 0.99, 0.0);
  const oblique_parms tp = oblique_parms::two_point(5, 45, 12, 49, 47, 0.99);
  const xy_points points = degrees({{8, 47}, {3, 40}, {15, 55}, {-4, 60}});
  struct Case {
    qv_prj_constants_fn constants;
    qv_prj_point_fn fwd, inv;
    oblique_parms p;
  };
  const Case cases[] = {
      {qv_prj_hotine_azimuth_constants, qv_prj_hotine_azimuth_fwd, qv_prj_hotine_azimuth_inv, az},
      {qv_prj_hotine_two_point_constants, qv_prj_hotine_two_point_fwd, qv_prj_hotine_two_point_inv,
       tp}};
  for (const Case &c : cases) {
    const block d = block_of(c.constants, kWgs84Pair, c.p);
    const xy_points with = run(c.fwd, kWgs84Pair, c.p, points, d.data());
    const xy_points without = run(c.fwd, kWgs84Pair, c.p, points);
    EXPECT_EQ(std::memcmp(with.data(), without.data(), with.size() * sizeof with[0]), 0);
    const xy_points back = run(c.inv, kWgs84Pair, c.p, with);
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(back[i][0], points[i][0], 1e-14);
      EXPECT_NEAR(back[i][1], points[i][1], 1e-14);
    }
  }
  const block d = block_of(qv_prj_hotine_azimuth_constants, kWgs84Pair, az);
  const xy_points vu = run(qv_prj_hotine_azimuth_fwd, kWgs84Pair, az, points);
  const xy_points natural = run(qv_prj_rso_natorigin_vector.fwd, kWgs84Pair, az, points);
  const xy_points centre = run(qv_prj_rso_center_vector.fwd, kWgs84Pair, az, points);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(natural[i][0], vu[i][0]);
    EXPECT_EQ(natural[i][1], vu[i][1]);
    EXPECT_EQ(centre[i][0], vu[i][0]);
    EXPECT_EQ(centre[i][1], vu[i][1] - d[kUc]);
  }
}

// The rectification angle: +-720 degrees is gamma0, an azimuth inside
// (-90, 90) gives the Hotine form's points, +-90 a quarter turn exactly.
TEST(RectifiedSkewOrthomorphic, RotationAngles) {
  const xy_points points = degrees({{115, 4}, {112, 1}, {118, 7}, {116.5, 2.5}});
  const double alpha = 53.3158204722222, gamma = 53.1301023611111;
  const block d =
      block_of(qv_prj_hotine_azimuth_constants, kWgs84Pair, oblique_parms::azimuth(115, 4, alpha));
  ASSERT_NEAR(std::asin(d[kSinG]) / hxtest::kDegree, gamma, 2e-3);  // the Borneo grid's gamma
  struct Case {
    const qv_prj_vector *rso, *same;
    double theta_given, theta_same;
  };
  const Case cases[] = {
      {&qv_prj_rso_natorigin_vector, &qv_prj_rso_natorigin_vector, 720,
       std::asin(d[kSinG]) / hxtest::kDegree},
      {&qv_prj_rso_center_vector, &qv_prj_rso_center_vector, -720,
       std::asin(d[kSinG]) / hxtest::kDegree},
      {&qv_prj_rso_natorigin_vector, &qv_prj_hotine_azimuth_natorigin_vector, alpha, 0},
      {&qv_prj_rso_center_vector, &qv_prj_hotine_azimuth_center_vector, alpha, 0},
  };
  for (const Case &c : cases) {
    const xy_points a = run(c.rso->fwd, kWgs84Pair,
                            oblique_parms::azimuth(115, 4, alpha, 1, c.theta_given), points);
    const xy_points b = run(c.same->fwd, kWgs84Pair,
                            oblique_parms::azimuth(115, 4, alpha, 1, c.theta_same), points);
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(a[i][0], b[i][0], 1e-7) << c.rso->name << " " << c.theta_given;
      EXPECT_NEAR(a[i][1], b[i][1], 1e-7) << c.rso->name << " " << c.theta_given;
    }
  }
  // theta exactly +-pi/2: x = +-u, y = -+v with no trace of cos theta.
  for (double sign : {1.0, -1.0}) {
    oblique_parms p = oblique_parms::azimuth(115, 4, alpha);
    p.values[14] = sign * M_PI / 2;
    const xy_points vu = run(qv_prj_hotine_azimuth_fwd, kWgs84Pair, p, points);
    const xy_points xy = run(qv_prj_rso_natorigin_vector.fwd, kWgs84Pair, p, points);
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(xy[i][0], sign * vu[i][1]);
      EXPECT_EQ(xy[i][1], -sign * vu[i][0]);
    }
  }
}

TEST(HotineTwoPoint, RefusedPointsLeaveEverythingAsItWas) {
  const oblique_parms refused[] = {
      oblique_parms::two_point(10, 40, 10, 40, 40),   // one point twice
      oblique_parms::two_point(10, 90, -50, 90, 60),  // both at the north pole
      oblique_parms::two_point(0, 10, 30, 15, 80),    // the line never reaches 80 degrees
  };
  for (const oblique_parms &p : refused) {
    constants_ptr k(qv_constants_new());
    EXPECT_EQ(qv_prj_hotine_two_point_constants(k.get(), &kWgs84Pair, p.values), -1);
    EXPECT_EQ(qv_constants_dvals(k.get()), nullptr);
    EXPECT_EQ(qv_constants_ivals(k.get()), nullptr);
    for (const qv_prj_vector *v :
         {&qv_prj_hotine_two_point_natorigin_vector, &qv_prj_hotine_two_point_center_vector}) {
      for (qv_prj_point_fn fn : {v->fwd, v->inv}) {
        oblique_parms q = p;
        double xy[1][2] = {{0.1, 0.2}};
        EXPECT_EQ(fn(&kWgs84Pair, q.values, 1, xy, nullptr, nullptr), 0);
        EXPECT_EQ(xy[0][0], 0.1);
        EXPECT_EQ(xy[0][1], 0.2);
      }
    }
  }
  // The cores refuse only the coinciding points.
  oblique_parms p = oblique_parms::two_point(10, 40, 10, 40, 40);
  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(qv_prj_hotine_two_point_fwd(&kWgs84Pair, p.values, 1, xy, nullptr, nullptr), 0);
  p = oblique_parms::two_point(0, 10, 30, 15, 80);
  EXPECT_EQ(qv_prj_hotine_two_point_fwd(&kWgs84Pair, p.values, 1, xy, nullptr, nullptr), 1);
}

TEST(HotineTwoPoint, PolesAntimeridianAndTheSphere) {
  // North and south pole: the second longitude's meridian, gamma0 = 0.
  block d = block_of(qv_prj_hotine_two_point_constants, kWgs84Pair,
                     oblique_parms::two_point(10, 90, 40, -90, 20));
  EXPECT_NEAR(d[kLambda0], radians(40), 1e-12);
  EXPECT_NEAR(d[kSinG], 0.0, 1e-12);
  // A pole point takes the other point's longitude.
  const block pole = block_of(qv_prj_hotine_two_point_constants, kWgs84Pair,
                              oblique_parms::two_point(77, 90, 40, 30, 50));
  const block same =
      block_of(qv_prj_hotine_two_point_constants, kWgs84Pair,
               oblique_parms::two_point(40, 1.5707961267948967 / hxtest::kDegree, 40, 30, 50));
  EXPECT_EQ(std::memcmp(pole.data(), same.data(), sizeof pole), 0);
  // 170 and -170 is the short way: -170 read as 190.
  const block across = block_of(qv_prj_hotine_two_point_constants, kWgs84Pair,
                                oblique_parms::two_point(170, 20, -170, 30, 25));
  const block short_way = block_of(qv_prj_hotine_two_point_constants, kWgs84Pair,
                                   oblique_parms::two_point(170, 20, 190, 30, 25));
  for (size_t i = 0; i < across.size(); ++i)
    EXPECT_NEAR(across[i], short_way[i], 1e-12 * (1 + std::fabs(short_way[i])));
  // The sphere from the equator: the great circle's azimuth, folded.
  struct Case {
    double lon2, lat2;
  };
  for (const Case &c : {Case{30, 20}, Case{-20, 50}, Case{150, -30}}) {
    d = block_of(qv_prj_hotine_two_point_constants, kSpherePair,
                 oblique_parms::two_point(0, 0, c.lon2, c.lat2, 0.0));
    const double l = radians(c.lon2), f = radians(c.lat2);
    double az = std::atan2(std::sin(l) * std::cos(f), std::sin(f));
    if (std::fabs(az) > M_PI / 2) az -= std::copysign(M_PI, az);
    EXPECT_NEAR(std::asin(d[kSinG]), az, 1e-12) << c.lon2 << " " << c.lat2;
  }
}

// Two points on the equator with the centre there: the central line is the
// equator (the constants' quotient is 0 / 0), its origin midway between the
// points, and both forms are Mercator scaled by k0 about that meridian, as
// the azimuth form with azimuth 90 degrees at the midpoint gives.
TEST(HotineTwoPoint, BothPointsOnTheEquatorGiveMercator) {
  const xy_points points = degrees({{20, 0}, {25, 10}, {-10, -40}, {34, 60}});
  for (const qv_spheroid_pair &pair : {kSpherePair, kWgs84Pair})
    for (const double lon2 : {30.0, -50.0}) {
      const oblique_parms tp = oblique_parms::two_point(10, 0, lon2, 0, 0, 0.9996);
      const block d = block_of(qv_prj_hotine_two_point_constants, pair, tp);
      EXPECT_NEAR(d[kLambda0], radians((10 + lon2) / 2), 1e-15) << lon2;
      const oblique_parms az = oblique_parms::azimuth((10 + lon2) / 2, 0, 90, 0.9996);
      for (auto [two, one] : {std::pair{&qv_prj_hotine_two_point_center_vector,
                                        &qv_prj_hotine_azimuth_center_vector},
                              std::pair{&qv_prj_hotine_two_point_natorigin_vector,
                                        &qv_prj_hotine_azimuth_natorigin_vector}}) {
        const xy_points a = run(two->fwd, pair, tp, points), b = run(one->fwd, pair, az, points);
        for (size_t i = 0; i < points.size(); ++i) {
          EXPECT_NEAR(a[i][0], b[i][0], 1e-6) << two->name << " " << lon2;
          EXPECT_NEAR(a[i][1], b[i][1], 1e-6) << two->name << " " << lon2;
        }
        const xy_points back = run(two->inv, pair, tp, a);
        for (size_t i = 0; i < points.size(); ++i) {
          EXPECT_NEAR(back[i][0], points[i][0], 1e-14) << two->name;
          EXPECT_NEAR(back[i][1], points[i][1], 1e-14) << two->name;
        }
      }
    }
}

// lambda0 (index 2) is what the horizon information routine reads; both
// forms of one parameter set give the same block.
TEST(HotineTwoPoint, BothFormsShareTheBlockAndMatchTheAzimuthForm) {
  const oblique_parms p = oblique_parms::two_point(-5, 42, 15, 52, 47, 0.9996);
  const block a = block_of(qv_prj_hotine_two_point_natorigin_vector.constants, kWgs84Pair, p);
  const block b = block_of(qv_prj_hotine_two_point_center_vector.constants, kWgs84Pair, p);
  EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof a), 0);
  // The centre's azimuth and longitude give the azimuth form of that line.
  xy_points centre = {{0.0, 0.0}};
  centre = run(qv_prj_hotine_two_point_center_vector.inv, kWgs84Pair, p, centre);
  EXPECT_NEAR(centre[0][1], radians(47), 1e-12);
  const oblique_parms az = oblique_parms::azimuth(centre[0][0] / hxtest::kDegree, 47,
                                                  std::asin(a[kSinA]) / hxtest::kDegree, 0.9996);
  const block c = block_of(qv_prj_hotine_azimuth_constants, kWgs84Pair, az);
  for (int i : {kB, kLnE, kLambda0, kSinG, kCosG, kSinA, kCosA, kUc})
    EXPECT_NEAR(a[i], c[i], 1e-9 * (1 + std::fabs(c[i]))) << "index " << i;
}

// The Borneo RSO grid (Everest 1830 (1967)), its published point.
TEST(RectifiedSkewOrthomorphic, BorneoGridThroughTheDrivers) {
  const char *text =
      "PROJCS[\"Timbalai_1948_RSO_Borneo\",GEOGCS[\"GCS_Timbalai_1948\",DATUM[\"D_Timbalai_"
      "1948\",SPHEROID[\"Everest_Definition_1967\",6377298.556,300.8017]],PRIMEM[\"Greenwich\","
      "0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Rectified_Skew_Orthomorphic_"
      "Center\"],PARAMETER[\"False_Easting\",590476.87],PARAMETER[\"False_Northing\",442857.65],"
      "PARAMETER[\"Scale_Factor\",0.99984],PARAMETER[\"Azimuth\",53.31582047222222],PARAMETER["
      "\"Longitude_Of_Center\",115.0],PARAMETER[\"Latitude_Of_Center\",4.0],PARAMETER[\"XY_"
      "Plane_Rotation\",53.13010236111111],UNIT[\"Meter\",1.0]]";
  const double lon = 115 + 48 / 60.0 + 19.8196 / 3600, lat = 5 + 23 / 60.0 + 14.1129 / 3600;
  hxtest::expect_through_drivers(text, lon, lat, 679245.728, 596562.777, 1e-3);
}

}  // namespace
