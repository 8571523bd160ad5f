// Krovak: the grid's own test point in the classical and east-north forms,
// the S-JTSK texts through the drivers (a scale written as 0 is 1), the
// apex, the reach of the Gaussian sphere, the refused equatorial pseudo
// parallel, and the round trip on northern and southern cones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

const qv_prj_vector &kKrovak = qv_prj_krovak_vector;
constexpr double kBesselF = 1 / 299.1528128;
// The pair holds a semi-major axis and e2 rather than a flattening, hence e2 = f (2 - f): with f =
// 0.00334277 that gives about 0.00667437.
constexpr qv_spheroid_pair kBessel{6377397.155, kBesselF * (2 - kBesselF)};
constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair;

// The three parts are simply added, so dms(24, 50, 0) is 24.8333 degrees in radians; a negative
// angle would need the minus sign on every part.
double dms(double d, double m, double s) { return radians(d + m / 60 + s / 3600); }

// Parameter array by slot, angles in radians; slots not set here stay zero. The defaults are the
// classical form, and a test changes only what it is about.
struct krovak_parms {
  double values[QV_PARM_SLOTS] = {};
  krovak_parms(double x_scale = 1, double y_scale = 1, double rotation = 0,
               double phip = radians(78.5), double phic = radians(49.5)) {
    values[3] = phip;
    values[5] = 0.9999;
    values[7] = dms(30, 17, 17.303);
    values[10] = dms(24, 50, 0);
    values[11] = phic;
    values[12] = x_scale;
    values[13] = y_scale;
    values[14] = rotation;
  }
};

// Longitude first, then latitude, the order in which the routines take a point.
const double kPoint[2] = {dms(16, 50, 59.179), dms(50, 12, 32.442)};

TEST(Krovak, GridTestPointInBothForms) {
  struct Case {
    krovak_parms p;
    double x, y;
  };
  // The second case shows that the scales act before the rotation: (1050538.63, 568991.00) with x
  // scale -1 is (-1050538.63, 568991.00), and a quarter turn (x, y) -> (-y, x) makes it
  // (-568991.00, -1050538.63). Turning first would give both coordinates the opposite sign.
  const Case cases[] = {{krovak_parms(), 1050538.63, 568991.00},
                        {krovak_parms(-1, 1, M_PI / 2), -568991.00, -1050538.63}};
  for (const Case &c : cases) {
    krovak_parms p = c.p;
    double xy[1][2] = {{kPoint[0], kPoint[1]}};
    ASSERT_EQ(kKrovak.fwd(&kBessel, p.values, 1, xy, nullptr, nullptr), 1);
    EXPECT_NEAR(xy[0][0], c.x, 0.01);
    EXPECT_NEAR(xy[0][1], c.y, 0.01);
    // The inverse starts from the images just written into xy, not from the rounded published
    // values, so it can be held to 1e-14 radians, about 6e-8 m on the ground.
    ASSERT_EQ(kKrovak.inv(&kBessel, p.values, 1, xy, nullptr, nullptr), 1);
    EXPECT_NEAR(xy[0][0], kPoint[0], 1e-14);
    EXPECT_NEAR(xy[0][1], kPoint[1], 1e-14);
  }
}

// The numbers come in as strings so that their spelling reaches the parser unchanged. The rotation
// is in degrees here, unlike slot 14 of krovak_parms.
std::string sjtsk_text(const char *x_scale, const char *y_scale, const char *rotation) {
  return std::string(
             "PROJCS[\"S-JTSK_Krovak_East_North\",GEOGCS[\"GCS_S_JTSK\",DATUM[\"D_S_JTSK\","
             "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0.0],UNIT["
             "\"Degree\",0.0174532925199433]],PROJECTION[\"Krovak\"],PARAMETER[\"False_Easting\","
             "0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Pseudo_Standard_Parallel_1\","
             "78.5],PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Azimuth\",30.28813975277778],"
             "PARAMETER[\"Longitude_Of_Center\",24.83333333333333],PARAMETER[\"Latitude_Of_"
             "Center\",49.5],PARAMETER[\"X_Scale\",") +
         x_scale + "],PARAMETER[\"Y_Scale\"," + y_scale + "],PARAMETER[\"XY_Plane_Rotation\"," +
         rotation + "],UNIT[\"Meter\",1.0]]";
}

// EPSG:5514 as PROJ's projinfo writes it (cs2cs: -568990.995, -1050538.631),
// and the classical form with an X_Scale written as 0.
TEST(Krovak, SjtskTextsThroughTheDrivers) {
  // The drivers get degrees, about 16.849772 and 50.209012, not the radians of kPoint.
  const double lon = 16 + 50 / 60.0 + 59.179 / 3600, lat = 50 + 12 / 60.0 + 32.442 / 3600;
  hxtest::expect_through_drivers(sjtsk_text("-1.0", "1.0", "90.0").c_str(), lon, lat,
                                 -568990.995, -1050538.631, 2e-3);
  // Taken literally, a zero X_Scale with no rotation would flatten x to 0; the expected
  // 1050538.631 shows it acting as 1.
  hxtest::expect_through_drivers(sjtsk_text("0.0", "1.0", "0.0").c_str(), lon, lat,
                                 1050538.631, 568990.995, 2e-3);
}

// On the sphere the turned pole lies at (lambda0, 90 degrees - alpha).
TEST(Krovak, TurnedPoleOnTheApexSideIsTheOrigin) {
  krovak_parms p;
  // With the default azimuth this is latitude 59.712 degrees. The cone's radius vanishes there, so
  // both coordinates are compared with zero exactly.
  double xy[1][2] = {{p.values[10], M_PI / 2 - p.values[7]}};
  ASSERT_EQ(kKrovak.fwd(&kSphere, p.values, 1, xy, nullptr, nullptr), 1);
  EXPECT_EQ(xy[0][0], 0.0);
  EXPECT_EQ(xy[0][1], 0.0);
}

TEST(Krovak, BeyondTheGaussianSpheresReachIsNaN) {
  krovak_parms p;
  const double lambda0 = p.values[10];
  // On the ellipsoid the longitude difference is stretched by sqrt(1 + e2 cos^4 phic / (1 - e2)),
  // about 1.0005975 here, so pi - 1e-4 becomes about pi + 0.0018, past the half turn. The equal
  // points on either side show that the failure neither stops the loop nor disturbs its
  // neighbours.
  double xy[3][2] = {{kPoint[0], kPoint[1]}, {lambda0 + M_PI - 1e-4, 0.3}, {kPoint[0], kPoint[1]}};
  EXPECT_EQ(kKrovak.fwd(&kBessel, p.values, 3, xy, nullptr, nullptr), 2);
  EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
  EXPECT_EQ(xy[0][0], xy[2][0]);
  // The sphere has no such limit.
  double on_sphere[1][2] = {{lambda0 + M_PI - 1e-4, 0.3}};
  // With e2 = 0 the stretch is exactly 1, and the difference stays below pi.
  EXPECT_EQ(kKrovak.fwd(&kSphere, p.values, 1, on_sphere, nullptr, nullptr), 1);
}

// An equatorial pseudo parallel makes no cone: no block, and both
// directions leave the points as they are, even handed a block.
TEST(Krovak, EquatorialPseudoParallelIsRefused) {
  // 0x1p-50 is about 8.9e-16 and -0x1p-49 about -1.8e-15: the refusal covers a small band on both
  // sides of the equator, not just an exact zero.
  for (double phip : {0.0, 0x1p-50, -0x1p-49}) {
    krovak_parms p(1, 1, 0, phip), good;
    for (const qv_spheroid_pair &pair : {kSphere, kBessel}) {
      qv_constants *k = qv_constants_new();
      EXPECT_EQ(kKrovak.constants(k, &pair, p.values), -1);
      // Filling k from the good set provides a usable block, so a refusal below can only come from
      // the parallel in p.
      ASSERT_GT(kKrovak.constants(k, &pair, good.values), 0);
      for (qv_prj_point_fn fn : {kKrovak.fwd, kKrovak.inv}) {
        const double *blocks[] = {nullptr, qv_constants_dvals(k)};
        for (const double *dvals : blocks) {
          double xy[1][2] = {{0.25, 0.5}};
          // A refused parameter set counts 0 and keeps the input, whereas a single point out of
          // reach becomes NaN.
          EXPECT_EQ(fn(&pair, p.values, 1, xy, nullptr, dvals), 0);
          EXPECT_EQ(xy[0][0], 0.25);
          EXPECT_EQ(xy[0][1], 0.5);
        }
      }
      qv_constants_del(k);
    }
  }
}

TEST(Krovak, RoundTripOnNorthernAndSouthernCones) {
  struct Case {
    krovak_parms p;
    double lat_c;
  };
  // The latitude in degrees repeats each case's phic, so that the grid surrounds the centre. The
  // third case has unequal scales, one of them negative, which the inverse must divide out after
  // undoing the rotation.
  const Case cases[] = {
      {krovak_parms(), 49.5},
      {krovak_parms(-1, 1, M_PI / 2), 49.5},
      {krovak_parms(2, -0.5, radians(33), radians(-60), radians(-40)), -40},
      {krovak_parms(1, 1, radians(-10), radians(45), radians(10)), 10},
  };
  for (const Case &c : cases) {
    for (const qv_spheroid_pair &pair : {kSphere, kBessel}) {
      krovak_parms p = c.p;
      double worst = 0;
      for (double dl = -10; dl <= 10; dl += 2.5) {
        for (double dphi = -10; dphi <= 10; dphi += 2.5) {
          const double lambda = p.values[10] + radians(dl), phi = radians(c.lat_c + dphi);
          double xy[1][2] = {{lambda, phi}};
          ASSERT_EQ(kKrovak.fwd(&pair, p.values, 1, xy, nullptr, nullptr), 1);
          ASSERT_EQ(kKrovak.inv(&pair, p.values, 1, xy, nullptr, nullptr), 1);
          // Error as metres on the ground: the longitude part shrinks with cos phi, so 1e-15
          // radians of longitude near latitude 60 counts about 3.2e-9 m.
          worst = std::max(worst, pair.a * std::hypot(xy[0][1] - phi,
                                                      std::cos(phi) * qv_delta(xy[0][0] - lambda)));
        }
      }
      // Images of up to 2e6 m: 4e-9 m at most here.
      EXPECT_LE(worst, 1e-8) << c.lat_c << " " << pair.e2;
    }
  }
}

}  // namespace
