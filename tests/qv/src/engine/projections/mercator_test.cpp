// Mercator: its worked values on the sphere, the pole guard, the scale of
// the standard parallel, the longitude reduction, the ignored scale factor,
// and two EPSG grids end to end through the drivers (values from PROJ's
// cs2cs 9.1.1).
#include <gtest/gtest.h>

#include <cmath>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

// Checks one projection first by calling its forward, inverse and constants routines directly, in
// radians and metres, then through the coordinate system drivers, in degrees. The routines
// overwrite the point array and return how many points they handled, so an inverse call reads what
// the forward call left there. An e2 of 0.0 gives the sphere, 0.0066943799901413165 the WGS 84
// figure.
const qv_prj_vector &kMercator = qv_prj_mercator_vector;
constexpr double kA = 6378137.0;

// phi1 fills slots 3 and 4 alike, giving a single standard parallel; slots not set here stay 0.
struct parms_of {
  double values[QV_PARM_SLOTS] = {};
  parms_of(double lambda0, double phi1, double scale = 1.0) {
    values[2] = lambda0;
    values[3] = phi1;
    values[4] = phi1;
    values[5] = scale;
  }
};

TEST(Mercator, SphereValuesOfTheWorkedExamples) {
  struct Case {
    const char *what;
    double lambda0, phi1, lon, lat;  // radians
    double x, y, tolerance;
  };
  const double a = kA;
  // On the sphere x is a * cos(phi1) * dlambda: at 60N the cosine is 0.5, so 1 radian gives a / 2.
  // The pole row has the looser 1e-7 because neighbouring doubles near 2.1e8 lie about 3e-8 apart.
  const Case cases[] = {
      {"45N on the central meridian", 0, 0, 0, radians(45), 0, 5621521.486192066, 1e-8},
      {"the pole, moved inside by the guard", 0, 0, 0, M_PI / 2, 0, 213897370.2964937, 1e-7},
      {"true scale on 60N halves the equator", 0, radians(60), 1.0, 0, a / 2, 0, 1e-8},
      {"190 east of the meridian is 170 west", radians(10), 0, radians(200), 0, a * radians(-170),
       0, 1e-8},
  };
  const qv_spheroid_pair sphere{a, 0.0};
  for (const Case &c : cases) {
    parms_of p(c.lambda0, c.phi1);
    double xy[1][2] = {{c.lon, c.lat}};
    ASSERT_EQ(kMercator.fwd(&sphere, p.values, 1, xy, nullptr, nullptr), 1) << c.what;
    EXPECT_NEAR(xy[0][0], c.x, c.tolerance) << c.what;
    EXPECT_NEAR(xy[0][1], c.y, c.tolerance) << c.what;
  }
}

TEST(Mercator, PoleComesBackWithinTheGuard) {
  const qv_spheroid_pair figures[] = {{kA, 0.0}, {kA, 0.0066943799901413165}};
  for (const qv_spheroid_pair &pair : figures) {
    parms_of p(0, 0);
    double xy[2][2] = {{0, M_PI / 2}, {0, -M_PI / 2}};
    ASSERT_EQ(kMercator.fwd(&pair, p.values, 2, xy, nullptr, nullptr), 2);
    EXPECT_TRUE(std::isfinite(xy[0][1]) && std::isfinite(xy[1][1]));
    ASSERT_EQ(kMercator.inv(&pair, p.values, 2, xy, nullptr, nullptr), 2);
    // The guard moves the pole inwards, so the latitude may come back short by 2^-48 of a quarter
    // turn, about 5.6e-15 radians.
    EXPECT_NEAR(xy[0][1], M_PI / 2, 0x1p-48 * M_PI / 2) << pair.e2;
    EXPECT_NEAR(xy[1][1], -M_PI / 2, 0x1p-48 * M_PI / 2) << pair.e2;
  }
}

TEST(Mercator, ScaleFactorChangesNothing) {
  const qv_spheroid_pair wgs84{kA, 0.0066943799901413165};
  parms_of unit(radians(51), radians(42), 1.0), scaled(radians(51), radians(42), 0.5);
  double a[2][2] = {{radians(53), radians(53)}, {radians(-20), radians(-70)}};
  double b[2][2] = {{radians(53), radians(53)}, {radians(-20), radians(-70)}};
  kMercator.fwd(&wgs84, unit.values, 2, a, nullptr, nullptr);
  kMercator.fwd(&wgs84, scaled.values, 2, b, nullptr, nullptr);
  EXPECT_TRUE(hxtest::same_bits(a, b, 2));
  // Both arrays enter the inverse bit-identical, as just checked, so a difference after it would
  // come from the inverse's own use of the scale slot.
  kMercator.inv(&wgs84, unit.values, 2, a, nullptr, nullptr);
  kMercator.inv(&wgs84, scaled.values, 2, b, nullptr, nullptr);
  EXPECT_TRUE(hxtest::same_bits(a, b, 2));
}

TEST(Mercator, ConstantsHoldTheScaleAndRadius) {
  struct Case {
    double e2, phi1;
    int count;
    double scale;  // cos phi1 / w(phi1), worked out by hand
  };
  // At 45 degrees sin squared is 1/2, so w is sqrt(1 - e2 / 2) and the scale comes to about
  // 0.70829.
  const Case cases[] = {{0.0, radians(60), 2, 0.5},
                        {0.0066943799901413165, radians(45), 20,
                         0.70710678118654752 / std::sqrt(1 - 0.0066943799901413165 / 2)}};
  for (const Case &c : cases) {
    qv_constants *k = qv_constants_new();
    const qv_spheroid_pair pair{kA, c.e2};
    parms_of p(0, c.phi1);
    ASSERT_EQ(kMercator.constants(k, &pair, p.values), c.count);
    EXPECT_EQ(qv_constants_ivals(k)[0], 2);
    EXPECT_EQ(qv_constants_ivals(k)[1], c.count);
    EXPECT_NEAR(qv_constants_dvals(k)[0], c.scale, 1e-15);
    // The second double is the radius with the scale already applied: 6378137 * 0.5 = 3189068.5
    // for the sphere at 60N.
    EXPECT_NEAR(qv_constants_dvals(k)[1], kA * c.scale, 1e-8);
    qv_constants_del(k);
  }
}

TEST(Mercator, EpsgGridsThroughTheDrivers) {
  struct Case {
    const char *text;
    double lon, lat, x, y;
  };
  // The second easting can be checked by hand: 6378137 times 10 degrees in radians is
  // 1113194.907933.
  const Case cases[] = {{hxtest::kCaspianSeaMercator, 53, 53, 165704.293311, 5171848.072896},
                        {hxtest::kWorldMercator, 10, 55, 1113194.907933, 7326837.715046}};
  for (const Case &c : cases) {
    hxtest::coordsys_ptr cs = hxtest::read_cs(c.text);
    ASSERT_TRUE(qv_projcs_p(cs.get()));
    double xy[1][2] = {{c.lon, c.lat}};
    ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1);
    EXPECT_NEAR(xy[0][0], c.x, 1e-6);
    EXPECT_NEAR(xy[0][1], c.y, 1e-6);
    ASSERT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 1);
    EXPECT_NEAR(xy[0][0], c.lon, 1e-12);
    EXPECT_NEAR(xy[0][1], c.lat, 1e-12);
  }
}

}  // namespace
