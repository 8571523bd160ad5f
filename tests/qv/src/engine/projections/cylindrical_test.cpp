// The normal cylindricals, Cassini, Polyconic and the ellipsoidal
// equidistant cylindrical: their worked values (by hand, or from PROJ's
// proj/cs2cs 9.1.1 and GeodSolve where said), the guards, the pole rules and
// Polyconic's failing points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr double kA = 6378137.0;
constexpr double kWgs84E2 = 0.0066943799901413165;
const qv_spheroid_pair kSphere{kA, 0.0};
const qv_spheroid_pair kWgs84{kA, kWgs84E2};

struct parms_of {
  double values[QV_PARM_SLOTS] = {};
  explicit parms_of(std::initializer_list<std::pair<int, double>> slots) {
    values[5] = 1.0;
    for (const auto &[slot, value] : slots) values[slot] = value;
  }
};

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;

// One point through fwd (or inv) of a vector with the block it builds.
struct point_case {
  const char *what;
  const qv_prj_vector &v;
  qv_spheroid_pair pair;
  parms_of parms;
  double in[2], out[2], tolerance;
};

void expect_point(const point_case &c, bool forward) {
  double xy[1][2] = {{c.in[0], c.in[1]}};
  const qv_prj_point_fn fn = forward ? c.v.fwd : c.v.inv;
  parms_of p = c.parms;  // the routines take a writable array
  ASSERT_EQ(fn(&c.pair, p.values, 1, xy, nullptr, nullptr), 1) << c.what;
  EXPECT_NEAR(xy[0][0], c.out[0], c.tolerance) << c.what;
  EXPECT_NEAR(xy[0][1], c.out[1], c.tolerance) << c.what;
}

TEST(Cylindrical, WorkedForwardValues) {
  const double sqrt_half = 0.70710678118654752;
  const point_case cases[] = {
      {"plate carree", qv_prj_plate_carree_vector, kWgs84, parms_of{{2, 0.25}},
       {1.25, 0.5}, {6378137, 3189068.5}, 1e-9},
      {"equidistant on 60N halves it", qv_prj_equidistant_cylindrical_vector, kWgs84,
       parms_of{{2, 0.25}, {3, radians(60)}}, {1.25, 0.5}, {6378137 / 2.0, 3189068.5}, 1e-8},
      {"miller at 45N", qv_prj_miller_cylindrical_vector, kWgs84, parms_of{{2, 0}},
       {0, radians(45)}, {0, kA * std::log(std::tan(radians(63))) / 0.8}, 1e-8},
      {"equal area on the equator's cylinder", qv_prj_cylindrical_eqarea_vector, kSphere,
       parms_of{{2, -1}, {3, 0}}, {-0.5, 0.7}, {kA * 0.5, kA * std::sin(0.7)}, 1e-8},
      {"gall at the pole", qv_prj_gall_stereographic_vector, kWgs84, parms_of{{2, 0}},
       {0.3, M_PI / 2}, {kA * sqrt_half * 0.3, kA * (1 + sqrt_half)}, 1e-8},
      {"behrmann on the sphere", qv_prj_behrmann_vector, kSphere, parms_of{{2, 0}},
       {1, radians(30)}, {kA * std::cos(radians(30)), kA / std::cos(radians(30)) / 2}, 1e-8},
      // proj +proj=poly +lat_0=0.5r +lon_0=0.1r +ellps=WGS84
      {"polyconic on the equator", qv_prj_polyconic_vector, kWgs84,
       parms_of{{2, 0.1}, {6, 0.5}}, {1.0, 0}, {5740323.3, -3170243.936}, 1e-3},
      {"ellipsoidal equidistant on 0.6 rad", qv_prj_equidistant_cylindrical_ellipsoidal_vector,
       kWgs84, parms_of{{2, 0}, {3, 0.6}}, {0.2, 0.7}, {1053946.049, 4441414.916}, 1e-3},
      {"ellipsoidal equidistant on a sphere", qv_prj_equidistant_cylindrical_ellipsoidal_vector,
       {6371000, 0}, parms_of{{2, 0}, {3, 0}}, {0.2, 0.7}, {1274200, 4459700}, 1e-8},
  };
  for (const point_case &c : cases) expect_point(c, true);
}

// Inverse of each forward image gives the point back.
TEST(Cylindrical, EveryMemberComesBack) {
  struct Case {
    const qv_prj_vector &v;
    parms_of parms;
  };
  const Case cases[] = {
      {qv_prj_plate_carree_vector, parms_of{{2, 0.3}}},
      {qv_prj_equidistant_cylindrical_vector, parms_of{{2, 0.3}, {3, 0.9}}},
      {qv_prj_miller_cylindrical_vector, parms_of{{2, 0.3}}},
      {qv_prj_cylindrical_eqarea_vector, parms_of{{2, 0.3}, {3, -0.4}}},
      {qv_prj_behrmann_vector, parms_of{{2, 0.3}}},
      {qv_prj_gall_stereographic_vector, parms_of{{2, 0.3}}},
      {qv_prj_equidistant_cylindrical_ellipsoidal_vector, parms_of{{2, 0.3}, {3, 0.6}}},
  };
  const double points[][2] = {{-2.9, -1.4}, {0.31, 0.0}, {1.2, 0.7}, {3.1, 1.55}, {0.3, M_PI / 2}};
  for (const Case &c : cases) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      double xy[5][2];
      std::memcpy(xy, points, sizeof xy);
      parms_of p = c.parms;
      ASSERT_EQ(c.v.fwd(&pair, p.values, 5, xy, nullptr, nullptr), 5) << c.v.name;
      ASSERT_EQ(c.v.inv(&pair, p.values, 5, xy, nullptr, nullptr), 5) << c.v.name;
      for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(xy[i][0], points[i][0], 1e-12) << c.v.name << " e2 " << pair.e2 << " #" << i;
        EXPECT_NEAR(xy[i][1], points[i][1], 1e-12) << c.v.name << " e2 " << pair.e2 << " #" << i;
      }
    }
  }
}

TEST(Cylindrical, EqualAreaParallelAtAPoleIsRefused) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (double phi1 : {M_PI / 2, -M_PI / 2, M_PI / 2 * (1 - 0x1p-50)}) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      parms_of p{{2, 0}, {3, phi1}};
      constants_ptr k(qv_constants_new());
      EXPECT_EQ(qv_prj_cylindrical_eqarea_vector.constants(k.get(), &pair, p.values), -1);
      EXPECT_EQ(qv_constants_dvals(k.get()), nullptr) << "nothing is allocated";
      // Handed a block made for another parallel, or none: 0, untouched.
      parms_of other{{2, 0}, {3, 0.5}};
      constants_ptr block(qv_constants_new());
      ASSERT_GT(qv_prj_cylindrical_eqarea_vector.constants(block.get(), &pair, other.values), 0);
      for (const double *dvals : {static_cast<const double *>(nullptr),
                                  static_cast<const double *>(qv_constants_dvals(block.get()))}) {
        for (qv_prj_point_fn fn :
             {qv_prj_cylindrical_eqarea_vector.fwd, qv_prj_cylindrical_eqarea_vector.inv}) {
          double xy[2][2] = {{0.1, 0.2}, {kNaN, 1e300}}, before[2][2];
          std::memcpy(before, xy, sizeof xy);
          EXPECT_EQ(fn(&pair, p.values, 2, xy, nullptr, dvals), 0);
          EXPECT_TRUE(hxtest::same_bits(xy, before, 2));
        }
      }
    }
  }
}

TEST(Cylindrical, EqualAreaInverseRules) {
  parms_of p{{2, 0}, {3, 0}};
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    constants_ptr k(qv_constants_new());
    qv_prj_cylindrical_eqarea_vector.constants(k.get(), &pair, p.values);
    const double ys = qv_constants_dvals(k.get())[1];  // y of the pole
    double xy[5][2] = {{0, ys}, {0, -2 * ys}, {0, ys * (1 - 0x1p-50)}, {0, ys * 0x1p-50}, {0, kNaN}};
    ASSERT_EQ(qv_prj_cylindrical_eqarea_vector.inv(&pair, p.values, 5, xy, nullptr,
                                                   qv_constants_dvals(k.get())),
              5);
    EXPECT_EQ(xy[0][1], M_PI / 2);
    EXPECT_EQ(xy[1][1], -M_PI / 2) << "past the pole is the pole";
    EXPECT_EQ(xy[2][1], M_PI / 2) << "within the tolerance of the pole";
    EXPECT_EQ(xy[3][1], 0.0) << "within 2^-48 of the equator";
    EXPECT_TRUE(std::isnan(xy[4][1])) << "NaN is no pole";
  }
}

TEST(Cylindrical, BehrmannInverseAtThePoleAndEquator) {
  parms_of p{{2, 0}};
  constants_ptr k(qv_constants_new());
  ASSERT_EQ(qv_prj_behrmann_vector.constants(k.get(), &kWgs84, p.values), 8);
  const double *d = qv_constants_dvals(k.get());
  double xy[3][2] = {{0, d[7] / d[5]}, {0, -d[7] / d[5]}, {0, 0}};
  ASSERT_EQ(qv_prj_behrmann_vector.inv(&kWgs84, p.values, 3, xy, nullptr, d), 3);
  EXPECT_EQ(xy[0][1], M_PI / 2);
  EXPECT_EQ(xy[1][1], -M_PI / 2);
  EXPECT_EQ(xy[2][1], 0.0);
  // Within a few metres of the pole the iteration still closes in (started
  // from the sphere's latitude it stops up to 0.004 degrees short).
  for (double lat : {89.99, 89.999, 89.9999}) {
    double pt[1][2] = {{0.2, radians(lat)}};
    qv_prj_behrmann_vector.fwd(&kWgs84, p.values, 1, pt, nullptr, d);
    qv_prj_behrmann_vector.inv(&kWgs84, p.values, 1, pt, nullptr, d);
    EXPECT_NEAR(pt[0][1], radians(lat), 1e-9) << lat;
  }
}

TEST(Cassini, SphereAndSeries) {
  const double k0 = 0.9999, phi0 = 0.5;
  parms_of p{{2, 0}, {5, k0}, {6, phi0}};
  // The sphere: no block, and the quarter turn's cosine is 0.
  constants_ptr k(qv_constants_new());
  EXPECT_EQ(qv_prj_cassini_vector.constants(k.get(), &kSphere, p.values), 0);
  EXPECT_EQ(qv_constants_dvals(k.get()), nullptr);
  EXPECT_EQ(qv_constants_ivals(k.get()), nullptr);
  double xy[2][2] = {{M_PI / 2, 0}, {-M_PI / 2, 0}};
  ASSERT_EQ(qv_prj_cassini_vector.fwd(&kSphere, p.values, 2, xy, nullptr, nullptr), 2);
  EXPECT_NEAR(xy[0][0], kA * M_PI / 2 * k0, 1e-8);
  EXPECT_NEAR(xy[1][0], -kA * M_PI / 2 * k0, 1e-8);
  EXPECT_NEAR(xy[0][1], -kA * phi0 * k0, 1e-8);
  EXPECT_NEAR(xy[1][1], -kA * phi0 * k0, 1e-8);
  // The ellipsoid's inverse series alone comes back short 0.1 rad out
  // (-0.0999999996, 0.2999999887); refined by Newton it inverts the
  // forward, and 0.8 rad out as well.
  double e[2][2] = {{-0.1, 0.3}, {0.8, -0.4}};
  ASSERT_EQ(qv_prj_cassini_vector.fwd(&kWgs84, p.values, 2, e, nullptr, nullptr), 2);
  ASSERT_EQ(qv_prj_cassini_vector.inv(&kWgs84, p.values, 2, e, nullptr, nullptr), 2);
  EXPECT_NEAR(e[0][0], -0.1, 1e-15);
  EXPECT_NEAR(e[0][1], 0.3, 1e-15);
  EXPECT_NEAR(e[1][0], 0.8, 1e-15);
  EXPECT_NEAR(e[1][1], -0.4, 1e-15);
}

// Newton's steps stop once a step is below rounding's reach, which holds
// only while their Jacobian is the forward's own: a grid out to 40 degrees
// from the meridian and 80 of latitude must come back to the last digits.
TEST(Cassini, EllipsoidInverseInvertsTheForwardOverAGrid) {
  parms_of p{{2, 0.3}, {5, 0.9996}, {6, -0.6}};
  int worst_i = -1, worst_j = -1;
  double worst = 0.0;
  for (int i = -20; i <= 20; ++i) {
    for (int j = -40; j <= 40; ++j) {
      const double lon = 0.3 + radians(2.0 * i), lat = radians(2.0 * j);
      double xy[1][2] = {{lon, lat}};
      ASSERT_EQ(qv_prj_cassini_vector.fwd(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1);
      ASSERT_EQ(qv_prj_cassini_vector.inv(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1);
      const double off = std::fmax(std::fabs(xy[0][0] - lon), std::fabs(xy[0][1] - lat));
      if (!(off <= worst)) {
        worst = off;
        worst_i = i;
        worst_j = j;
      }
    }
  }
  EXPECT_LT(worst, 2e-15) << "at " << 2 * worst_i << ", " << 2 * worst_j << " degrees";
}

TEST(Cassini, ScaleFactorScalesBothAxes) {
  parms_of unit{{2, 0.2}, {5, 1.0}, {6, 0.8}}, scaled{{2, 0.2}, {5, 0.5}, {6, 0.8}};
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double a[1][2] = {{0.21, 0.9}}, b[1][2] = {{0.21, 0.9}};
    qv_prj_cassini_vector.fwd(&pair, unit.values, 1, a, nullptr, nullptr);
    qv_prj_cassini_vector.fwd(&pair, scaled.values, 1, b, nullptr, nullptr);
    EXPECT_NEAR(b[0][0], a[0][0] / 2, 1e-9);
    EXPECT_NEAR(b[0][1], a[0][1] / 2, 1e-9);
    qv_prj_cassini_vector.inv(&pair, scaled.values, 1, b, nullptr, nullptr);
    EXPECT_NEAR(b[0][0], 0.21, 1e-10);
    EXPECT_NEAR(b[0][1], 0.9, 1e-10);
  }
}

TEST(Polyconic, RoundTripsOfTheWorkedPoints) {
  parms_of p{{2, 0.1}, {6, 0.5}};
  const double points[][2] = {{0.05, 0.7}, {-0.8, 0.3}, {2.0, 1.2}, {0.3, -0.01}};
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double xy[4][2];
    std::memcpy(xy, points, sizeof xy);
    ASSERT_EQ(qv_prj_polyconic_vector.fwd(&pair, p.values, 4, xy, nullptr, nullptr), 4);
    ASSERT_EQ(qv_prj_polyconic_vector.inv(&pair, p.values, 4, xy, nullptr, nullptr), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(xy[i][0], points[i][0], 1e-15) << pair.e2 << " #" << i;
      EXPECT_NEAR(xy[i][1], points[i][1], 1e-15) << pair.e2 << " #" << i;
    }
  }
}

// Near the equator y's (1 - cos E) / tan phi would cancel; against the
// sphere's formulas in long double with 1 - cos E as its series.
TEST(Polyconic, NearTheEquatorAgainstLongDouble) {
  parms_of p{{2, 0.1}, {6, 0.5}};
  for (const double lat : {-0.01, 1e-4, -3e-7, 0.02}) {
    for (const double dlam : {0.2, -0.5}) {
      double xy[1][2] = {{0.1 + dlam, lat}};
      ASSERT_EQ(qv_prj_polyconic_vector.fwd(&kSphere, p.values, 1, xy, nullptr, nullptr), 1);
      const long double phi = lat, e = dlam * std::sin(phi), a = kA;
      const long double x = a * std::sin(e) / std::tan(phi);
      const long double e2 = e * e, versine = e2 / 2 * (1 - e2 / 12 * (1 - e2 / 30));
      const long double y = a * (phi - 0.5L + versine / std::tan(phi));
      EXPECT_NEAR(xy[0][0], static_cast<double>(x), 1e-9) << lat << " " << dlam;
      EXPECT_NEAR(xy[0][1], static_cast<double>(y), 2e-9) << lat << " " << dlam;
    }
  }
}

TEST(Polyconic, OriginOffsetAndPoles) {
  parms_of p{{2, 0.1}, {6, 0.5}};
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    constants_ptr k(qv_constants_new());
    const int count = qv_prj_polyconic_vector.constants(k.get(), &pair, p.values);
    EXPECT_EQ(count, pair.e2 == 0 ? 1 : 24);
    const double m0 = qv_constants_dvals(k.get())[0];
    double xy[3][2] = {{1e5, -m0}, {0.7, M_PI / 2}, {-0.7, -M_PI / 2}};
    ASSERT_EQ(qv_prj_polyconic_vector.fwd(&pair, p.values, 2, xy + 1, nullptr, nullptr), 2);
    EXPECT_EQ(xy[1][0], 0.0);
    EXPECT_EQ(xy[2][0], 0.0);
    ASSERT_EQ(qv_prj_polyconic_vector.inv(&pair, p.values, 3, xy, nullptr, nullptr), 3);
    EXPECT_EQ(xy[0][1], 0.0) << "y = -M0 is the equator";
    EXPECT_NEAR(xy[0][0], 0.1 + 1e5 / kA, 1e-15);
    EXPECT_NEAR(xy[1][1], M_PI / 2, 2e-8);
    EXPECT_NEAR(xy[2][1], -M_PI / 2, 2e-8);
  }
  EXPECT_NEAR(-3170243.936, [&] {
    constants_ptr k(qv_constants_new());
    qv_prj_polyconic_vector.constants(k.get(), &kWgs84, p.values);
    return -qv_constants_dvals(k.get())[0];
  }(), 1e-3);
}

// Past the images of the meridians 180 degrees from the centre a point
// lies on a parallel's circle (or the equator's line) but has no
// longitude: refused, not wrapped onto the far side. The points are 2%
// past the edge along their parallel, by the textbook forward.
TEST(Polyconic, PastTheMapsEdgeIsRefused) {
  parms_of p{{2, 0.1}, {6, 0.5}};
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    constants_ptr k(qv_constants_new());
    qv_prj_polyconic_vector.constants(k.get(), &pair, p.values);
    const double m0 = qv_constants_dvals(k.get())[0];
    double xy[5][2] = {{1.02 * M_PI * kA, -m0}, {0, 0}, {0, 0}, {0, 0}, {1e5, 2e5}};
    const double phis[] = {0.3, -0.6, 1.2};
    for (int i = 0; i < 3; ++i) {
      const double phi = phis[i], s = std::sin(phi);
      // The meridian distance of phi: the forward's own y on the
      // central meridian.
      double on_meridian[1][2] = {{0.1, phi}};
      qv_prj_polyconic_vector.fwd(&pair, p.values, 1, on_meridian, nullptr, nullptr);
      const double n = kA / std::sqrt(1 - pair.e2 * s * s), e = (i == 1 ? -1.02 : 1.02) * M_PI * s;
      xy[i + 1][0] = n * std::sin(e) / std::tan(phi);
      xy[i + 1][1] = on_meridian[0][1] + n * (1 - std::cos(e)) / std::tan(phi);
    }
    ASSERT_EQ(qv_prj_polyconic_vector.inv(&pair, p.values, 5, xy, nullptr, nullptr), 1) << pair.e2;
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(std::isnan(xy[i][0]) && std::isnan(xy[i][1])) << pair.e2 << " #" << i;
    EXPECT_TRUE(std::isfinite(xy[4][0]) && std::isfinite(xy[4][1]));
  }
}

// A point whose latitude does not settle gets NaN and is not counted; the
// others go on. When none settles the call answers 0 with every point as
// it was, so the inverse driver gives the caller its own values back.
TEST(Polyconic, FailingPointsAreNaNAndNotCounted) {
  parms_of p{{2, 0.1}, {6, 0.5}};
  const double far[2] = {1e7, -1e14}, huge[2] = {1e300, 0};
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double xy[4][2] = {{far[0], far[1]}, {1e5, 2e5}, {huge[0], huge[1]}, {-3e5, 1e6}};
    ASSERT_EQ(qv_prj_polyconic_vector.inv(&pair, p.values, 4, xy, nullptr, nullptr), 2);
    for (int i : {0, 2}) {
      EXPECT_TRUE(std::isnan(xy[i][0]) && std::isnan(xy[i][1])) << pair.e2 << " #" << i;
    }
    for (int i : {1, 3}) EXPECT_TRUE(std::isfinite(xy[i][0]) && std::isfinite(xy[i][1]));
    double only[2][2] = {{far[0], far[1]}, {huge[0], huge[1]}}, before[2][2];
    std::memcpy(before, only, sizeof only);
    EXPECT_EQ(qv_prj_polyconic_vector.inv(&pair, p.values, 2, only, nullptr, nullptr), 0);
    EXPECT_TRUE(hxtest::same_bits(only, before, 2));
  }
}

std::string world_equidistant(const char *projection) {
  return std::string(
             "PROJCS[\"WGS_1984_World_Equidistant_Cylindrical\",GEOGCS[\"GCS_WGS_1984\",DATUM["
             "\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\","
             "0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"") +
         projection +
         "\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER["
         "\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";
}

// EPSG:4087 as PROJ's projinfo writes it names the spherical form, which
// gives cs2cs's y; the ellipsoidal form gives the meridian arc (GeodSolve).
TEST(Cylindrical, WorldEquidistantTwoWays) {
  struct Case {
    const char *projection;
    double y;
  };
  const Case cases[] = {{"Equidistant_Cylindrical", 6122571.993630},
                        {"Equidistant_Cylindrical_Ellipsoidal", 6097230.313}};
  for (const Case &c : cases) {
    hxtest::coordsys_ptr cs = hxtest::read_cs(world_equidistant(c.projection));
    ASSERT_TRUE(qv_projcs_p(cs.get())) << c.projection;
    double xy[1][2] = {{10, 55}};
    ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1);
    EXPECT_NEAR(xy[0][0], 1113194.907933, 1e-6) << c.projection;
    EXPECT_NEAR(xy[0][1], c.y, 1e-3) << c.projection;
    ASSERT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 1);
    EXPECT_NEAR(xy[0][0], 10, 1e-12);
    EXPECT_NEAR(xy[0][1], 55, 1e-12);
  }
}

TEST(Cylindrical, EllipsoidalEquidistantConstants) {
  parms_of p{{2, 0}, {3, 0.6}};
  constants_ptr k(qv_constants_new());
  ASSERT_EQ(qv_prj_equidistant_cylindrical_ellipsoidal_vector.constants(k.get(), &kWgs84,
                                                                         p.values),
            21);
  EXPECT_NEAR(qv_constants_dvals(k.get())[0], 5264103.6229, 1e-4);
  EXPECT_NEAR(qv_constants_dvals(k.get())[1], 0.998932275109454, 1e-15);
}

// The meridian distance and its latitude are summed in place from their own
// sine and cosine; every 0.001 degree, and next to the poles, they agree
// with the library's rectifying latitudes to the last unit or two.
TEST(Cylindrical, EllipsoidalEquidistantSeriesIsTheLibrarys) {
  parms_of p{{2, 0}, {3, 0.6}};
  constants_ptr k(qv_constants_new());
  ASSERT_EQ(qv_prj_equidistant_cylindrical_ellipsoidal_vector.constants(k.get(), &kWgs84,
                                                                         p.values),
            21);
  const double *d = qv_constants_dvals(k.get());
  const double rr = qv_rect_r(kWgs84.a, kWgs84.e2);
  std::vector<double> lats;
  for (int i = -90000; i <= 90000; ++i) lats.push_back(radians(i * 0.001));
  for (double off : {1e-9, 1e-12, 1e-15}) {
    lats.push_back(M_PI / 2 - off);
    lats.push_back(-M_PI / 2 + off);
  }
  int bad_fwd = 0, bad_inv = 0;
  for (double lat : lats) {
    double pt[1][2] = {{0.1, lat}};
    qv_prj_equidistant_cylindrical_ellipsoidal_vector.fwd(&kWgs84, p.values, 1, pt, nullptr, d);
    const double y = rr * qv_phi_to_mu_wconst(kWgs84.e2, lat, d + 3);
    if (!(std::fabs(pt[0][1] - y) <= 4.5e-16 * std::fabs(y))) ++bad_fwd;
    pt[0][1] = y;
    qv_prj_equidistant_cylindrical_ellipsoidal_vector.inv(&kWgs84, p.values, 1, pt, nullptr, d);
    const double phi = qv_mu_to_phi_wconst(kWgs84.e2, y / rr, d + 3);
    if (!(std::fabs(pt[0][1] - phi) <= 4.5e-16 * std::fabs(phi))) ++bad_inv;
  }
  EXPECT_EQ(bad_fwd, 0);
  EXPECT_EQ(bad_inv, 0);
}

// Through the drivers, a pole parallel leaves the constants refused and the
// caller's points as they were.
TEST(Cylindrical, EqualAreaPoleParallelThroughTheDrivers) {
  std::string text = world_equidistant("Cylindrical_Equal_Area");
  text.replace(text.find("\"Standard_Parallel_1\",0.0"), 25, "\"Standard_Parallel_1\",90.0");
  hxtest::coordsys_ptr cs = hxtest::read_cs(text);
  ASSERT_TRUE(qv_projcs_p(cs.get()));
  double xy[1][2] = {{10, 55}};
  EXPECT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 0);
  EXPECT_EQ(xy[0][0], 10);
  EXPECT_EQ(xy[0][1], 55);
}

}  // namespace
