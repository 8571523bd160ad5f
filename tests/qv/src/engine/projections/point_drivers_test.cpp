// The point drivers: argument checks, the rows of their failure tables with
// a caller's own projection that counts fewer, writes NaN or gives up, the
// units and false origin, latitude clamping, re-centring, the direction
// switch, the constants made once, and the library loaded as the agent
// loads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "agent.h"
#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_memory_count.hpp"
#include "qv_projcs.h"
#include "qv_vectors.h"
#include "unrouted_projcs.hpp"

namespace {

using hxtest::coordsys_ptr;
using hxtest::kDegree;
using hxtest::same_bits;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A caller's projection: 1000 m per radian both ways, with a behaviour
// chosen per test.
enum class behaviour { all, one_fewer, first_nan, nothing, antimeridian };
// Plain functions matching the library's routine signature get no test context, so the choice
// travels through this global. The fixture sets it back to all before each of its tests.
behaviour g_behaviour = behaviour::all;
// Counts calls of own_routine, those with n = 0 included, so a test can tell a driver that refused
// before projecting from one that took the routine's answer.
int g_calls = 0;
// Neither 0, -1 nor a point count used here, so seeing 42 come back proves that the driver handed
// on the routine's own answer.
constexpr int kZeroPointsAnswer = 42;  // what it answers for n = 0

// The order of the early returns matters: n = 0 leaves before anything indexes xy, and "nothing"
// leaves before the scaling, so a result of 0 comes with the points as the driver passed them.
int own_routine(int n, double (*xy)[2], double factor) {
  ++g_calls;
  if (n == 0) return kZeroPointsAnswer;
  if (g_behaviour == behaviour::nothing) return 0;
  // Ignores the input and puts each point exactly on the western edge of a window around 0, where
  // a minute shift of the centre decides whether the longitude comes out as -180 or +180.
  if (g_behaviour == behaviour::antimeridian) {
    for (int i = 0; i < n; ++i) xy[i][0] = -M_PI, xy[i][1] = 0;
    return n;
  }
  for (int i = 0; i < n; ++i) {
    xy[i][0] *= factor;
    xy[i][1] *= factor;
  }
  // Set after the scaling so that it survives. Both this and one_fewer still scale the whole
  // array; one_fewer lowers the count alone.
  if (g_behaviour == behaviour::first_nan) xy[0][0] = xy[0][1] = kNaN;
  return g_behaviour == behaviour::one_fewer ? n - 1 : n;
}
// Radians in, metres out: 10 degrees is 0.174533 rad and becomes 174.533 m, before the driver adds
// the false origin and divides by the foot.
int own_fwd(const qv_spheroid_pair *, double *, int n, double (*xy)[2], const int *,
            const double *) {
  return own_routine(n, xy, 1000.0);
}
int own_inv(const qv_spheroid_pair *, double *, int n, double (*xy)[2], const int *,
            const double *) {
  return own_routine(n, xy, 1e-3);
}

constexpr double kFoot = 0.3048;
// Given in the unit of the CS, as its parameters are. 1000 feet is 304.8 m, which is what the
// expected values add before they divide by kFoot.
constexpr double kOwnFalseEasting = 1000.0, kOwnFalseNorthing = 2000.0;  // feet

// The caller's projection in a CS in degrees and feet.
coordsys_ptr own_projcs() {
  // Only the finished PROJCS goes into an owning pointer; the GEOGCS, projection, parameters and
  // unit handed to it are not released here.
  qv_geogcs *gcs = qv_geogcs_from_string(
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"
      "],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  // The remaining slots stay null. No central meridian is given, and the expected eastings below
  // contain no longitude offset.
  qv_parameter *parameters[QV_PARM_SLOTS] = {};
  parameters[0] = qv_parameter_new("False_Easting", kOwnFalseEasting);
  parameters[1] = qv_parameter_new("False_Northing", kOwnFalseNorthing);
  qv_projcs *pcs =
      qv_projcs_new("Own", gcs, qv_projection_new("Own_Test_Projection", own_fwd, own_inv, nullptr),
                    parameters, qv_linunit_new("Foot", kFoot));
  return coordsys_ptr(reinterpret_cast<qv_coordsys *>(pcs));
}

class PointDrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_behaviour = behaviour::all;
    g_calls = 0;
    own_ = own_projcs();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may use own_
    // without checking it again.
    ASSERT_TRUE(qv_projcs_p(own_.get()));
  }
  coordsys_ptr own_;
};

using driver = int (*)(const void *, int, double (*)[2]);
// Fixes the centre at 180 degrees so that the four-argument driver fits the common pointer type
// and can share the table of refusals.
int to_geog_centred(const void *cs, int n, double (*xy)[2]) {
  return qv_proj_to_geog_center(cs, n, xy, 180.0);
}
int geog_direction_0(const void *cs, int n, double (*xy)[2]) { return qv_proj_geog(cs, n, xy, 0); }
int geog_direction_1(const void *cs, int n, double (*xy)[2]) { return qv_proj_geog(cs, n, xy, 1); }
// The switch is listed once for each direction it serves, because its refusals must match those of
// the driver behind it: 0 is the inverse, 1 the forward.
const driver kDrivers[] = {qv_geog_to_proj, qv_proj_to_geog, to_geog_centred, geog_direction_0,
                           geog_direction_1};

TEST_F(PointDrivers, BadArgumentsAreRefusedWithPointsUntouched) {
  coordsys_ptr gcs(reinterpret_cast<qv_coordsys *>(qv_geogcs_from_string(
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"
      "],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]")));
  ASSERT_TRUE(qv_geogcs_p(gcs.get()));
  for (driver d : kDrivers) {
    // The copy is compared bit by bit after four refused calls in a row, so a change made by one
    // of them would still show at the end.
    double xy[1][2] = {{10, 20}}, before[1][2] = {{10, 20}};
    EXPECT_EQ(d(nullptr, 1, xy), -1);
    EXPECT_EQ(d(gcs.get(), 1, xy), -1);  // geographic, not projected
    EXPECT_EQ(d(own_.get(), 1, nullptr), -1);
    EXPECT_EQ(d(own_.get(), -1, xy), -1);
    EXPECT_TRUE(same_bits(xy, before, 1));
  }
  // Twenty refusals, four for each of five entries, and none may have reached the projection:
  // arguments are checked before the routine runs.
  EXPECT_EQ(g_calls, 0);
}

TEST_F(PointDrivers, ForwardRowsOfACallersProjection) {
  struct Case {
    behaviour b;
    int result;
    bool first_nan;
  };
  const Case cases[] = {{behaviour::all, 3, false},
                        {behaviour::one_fewer, 2, false},
                        {behaviour::first_nan, 3, true}};
  for (const Case &c : cases) {
    g_behaviour = c.b;
    // An ordinary point, one with a latitude past the pole and one with a NaN latitude. For the
    // first, x is 174.533 m + 304.8 m = 479.333 m, or 1572.61 feet, and y is 349.066 m + 609.6 m =
    // 958.666 m, or 3145.23 feet.
    double xy[3][2] = {{10, 20}, {-30, 100}, {0, kNaN}};
    ASSERT_EQ(qv_geog_to_proj(own_.get(), 3, xy), c.result);
    // Every point gets the false origin and the foot, whatever was counted;
    // 100 degrees of latitude were projected as the pole.
    const double expected[3][2] = {{(1000 * 10 * kDegree + kOwnFalseEasting * kFoot) / kFoot,
                                    (1000 * 20 * kDegree + kOwnFalseNorthing * kFoot) / kFoot},
                                   {(1000 * -30 * kDegree + kOwnFalseEasting * kFoot) / kFoot,
                                    (1000 * M_PI / 2 + kOwnFalseNorthing * kFoot) / kFoot},
                                   {kOwnFalseEasting, kNaN}};
    // With first_nan the routine has overwritten point 0, so the numeric comparison starts at
    // point 1 and the NaN pair is checked on its own below.
    for (int i = c.first_nan ? 1 : 0; i < 3; ++i) {
      EXPECT_NEAR(xy[i][0], expected[i][0], 1e-9) << i;
      if (std::isnan(expected[i][1]))
        EXPECT_TRUE(std::isnan(xy[i][1])) << "a NaN latitude is not clamped";
      else
        EXPECT_NEAR(xy[i][1], expected[i][1], 1e-9) << i;
    }
    if (c.first_nan) {
      EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
    }
  }
}

TEST_F(PointDrivers, NothingProjectedGivesThePointsBackInDegrees) {
  g_behaviour = behaviour::nothing;
  // Both latitudes lie past a pole. The clamp happens before the routine is called and is not
  // undone, so 100 returns as 90 and -95 as -90, while the longitudes are restored.
  double xy[2][2] = {{10, 100}, {-30, -95}};
  ASSERT_EQ(qv_geog_to_proj(own_.get(), 2, xy), 0);
  // EXPECT_DOUBLE_EQ allows four units in the last place for the trip to radians and back; the
  // clamped latitudes are held to exactly 90 and -90.
  EXPECT_DOUBLE_EQ(xy[0][0], 10);
  EXPECT_EQ(xy[0][1], 90.0) << "the clamped latitude comes back as the pole";
  EXPECT_DOUBLE_EQ(xy[1][0], -30);
  EXPECT_EQ(xy[1][1], -90.0);
}

TEST_F(PointDrivers, InverseRowsOfACallersProjection) {
  // Traced through the inverse: (5000 - 1000) feet is 1219.2 m, so 1.2192 rad or 69.855 degrees.
  // For y, -9000 feet is -2743.2 m, so -157.174 degrees: the inverse does not clamp a latitude
  // past the pole.
  const double x = 5000, y = -7000;  // feet
  struct Case {
    behaviour b;
    int result;
  };
  for (const Case &c :
       {Case{behaviour::all, 2}, Case{behaviour::one_fewer, 1}, Case{behaviour::nothing, 0}}) {
    g_behaviour = c.b;
    double xy[2][2] = {{x, y}, {x, y}};
    ASSERT_EQ(qv_proj_to_geog(own_.get(), 2, xy), c.result);
    for (int i = 0; i < 2; ++i) {
      if (c.result < 1) {
        // Given back in feet, up to the rounding of the multiply-divide.
        EXPECT_DOUBLE_EQ(xy[i][0], x);
        EXPECT_DOUBLE_EQ(xy[i][1], y);
      } else {
        // Every point is in degrees, whatever was counted.
        EXPECT_NEAR(xy[i][0], (x - kOwnFalseEasting) * kFoot / 1000 / kDegree, 1e-12);
        EXPECT_NEAR(xy[i][1], (y - kOwnFalseNorthing) * kFoot / 1000 / kDegree, 1e-12);
      }
    }
  }
}

// Re-centring only for a centre more than 2^-48 rad from 0: a longitude of
// -pi moves to +pi in the window around a centre just above 0, not around
// one just below the threshold.
TEST_F(PointDrivers, CentresWithinTwoToTheMinus48AreNoCentre) {
  g_behaviour = behaviour::antimeridian;
  struct Case {
    double centre_rad;
    bool east;
  };
  // Around +2^-46 the window begins at -pi + 2^-46, so -pi lies just outside and gains a full
  // turn. Around -2^-46 it begins below -pi, which therefore stays. 2^-50 is under the threshold
  // and counts as no centre.
  for (const Case &c : {Case{0x1p-50, false}, Case{0x1p-46, true}, Case{-0x1p-46, false}}) {
    double xy[1][2] = {{0, 0}};
    // The driver takes its centre in degrees, hence the division; the cases are written in radians
    // because the threshold is.
    ASSERT_EQ(qv_proj_to_geog_center(own_.get(), 1, xy, c.centre_rad / kDegree), 1);
    // Both answers name the same meridian, so the magnitude is checked with a tolerance and the
    // sign, which is the real subject, separately.
    EXPECT_NEAR(std::fabs(xy[0][0]), 180, 1e-12);
    EXPECT_EQ(xy[0][0] > 0, c.east) << "centre " << c.centre_rad << " rad";
  }
}

TEST_F(PointDrivers, ZeroPointsRunTheRoutineAndTouchNothing) {
  // A NaN never equals itself, so only the comparison of bits can show that this point was left
  // alone.
  double xy[1][2] = {{kNaN, 7}}, before[1][2] = {{kNaN, 7}};
  EXPECT_EQ(qv_geog_to_proj(own_.get(), 0, xy), kZeroPointsAnswer);
  EXPECT_EQ(qv_proj_to_geog_center(own_.get(), 0, xy, 180), kZeroPointsAnswer);
  // One call from each driver: an empty array is no reason to skip the routine.
  EXPECT_EQ(g_calls, 2);
  EXPECT_TRUE(same_bits(xy, before, 1));
}

TEST_F(PointDrivers, OtherDirectionsDoNothing) {
  double xy[1][2] = {{10, 20}}, before[1][2] = {{10, 20}};
  for (int direction : {2, -1, 100}) EXPECT_EQ(qv_proj_geog(own_.get(), 1, xy, direction), 0);
  // A null CS gives 0 here, whereas directions 0 and 1 answer -1 for it: an unknown direction is
  // dismissed before the arguments are looked at.
  EXPECT_EQ(qv_proj_geog(nullptr, 1, xy, 2), 0);
  EXPECT_TRUE(same_bits(xy, before, 1));
  EXPECT_EQ(g_calls, 0);
}

TEST(PointDriversMercator, DirectionsMatchTheDrivers) {
  coordsys_ptr cs = hxtest::read_cs(hxtest::kCaspianSeaMercator);
  double a[2][2] = {{53, 53}, {40, -10}}, b[2][2] = {{53, 53}, {40, -10}};
  EXPECT_EQ(qv_proj_geog(cs.get(), 2, a, 1), 2);
  EXPECT_EQ(qv_geog_to_proj(cs.get(), 2, b), 2);
  EXPECT_TRUE(same_bits(a, b, 2));
  // The inverse starts from the forward results, already shown to be identical in both arrays, so
  // a difference here can only come from the inverse path.
  EXPECT_EQ(qv_proj_geog(cs.get(), 2, a, 0), 2);
  EXPECT_EQ(qv_proj_to_geog(cs.get(), 2, b), 2);
  EXPECT_TRUE(same_bits(a, b, 2));
}

TEST(PointDriversMercator, UnitsAndFalseOrigin) {
  // Grads and degrees name the same place.
  coordsys_ptr degrees = hxtest::read_cs(hxtest::mercator_text("Degree", kDegree, "Meter", 1, 0));
  coordsys_ptr grads = hxtest::read_cs(hxtest::mercator_text("Grad", M_PI / 200, "Meter", 1, 0));
  // A right angle is 90 degrees or 100 grads, so 10 degrees is 100/9 grads and 45 degrees is 50
  // grads.
  double d[1][2] = {{10, 45}}, g[1][2] = {{100.0 / 9, 50}};
  ASSERT_EQ(qv_geog_to_proj(degrees.get(), 1, d), 1);
  ASSERT_EQ(qv_geog_to_proj(grads.get(), 1, g), 1);
  EXPECT_NEAR(g[0][0], d[0][0], 1e-8);
  EXPECT_NEAR(g[0][1], d[0][1], 1e-8);

  // A false easting of 2,000,000 US feet on the central meridian.
  coordsys_ptr feet = hxtest::read_cs(
      hxtest::mercator_text("Degree", kDegree, "Foot_US", 0.3048006096012192, 2000000, -75));
  double xy[1][2] = {{-75, 30}};
  ASSERT_EQ(qv_geog_to_proj(feet.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], 2000000, 1e-9);
  // Replaces the projected easting by the exact false easting, so that the inverse starts on the
  // central meridian without the forward rounding. The northing is kept, as it carries the
  // latitude of 30.
  xy[0][0] = 2000000;
  ASSERT_EQ(qv_proj_to_geog(feet.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], -75, 1e-13);
  EXPECT_NEAR(xy[0][1], 30, 1e-12);
}

TEST(PointDriversMercator, LatitudesPastThePoleProjectAsThePole) {
  coordsys_ptr cs = hxtest::read_cs(hxtest::kWorldMercator);
  double xy[3][2] = {{5, 100}, {5, 90}, {5, kNaN}};
  ASSERT_EQ(qv_geog_to_proj(cs.get(), 3, xy), 3);
  // Exact equality, since 100 is replaced by the pole before projecting and both points then
  // follow the same arithmetic. The ordinate must also be finite, although Mercator's true
  // ordinate at a pole is infinite.
  EXPECT_EQ(xy[0][1], xy[1][1]);
  EXPECT_TRUE(std::isfinite(xy[0][1]));
  EXPECT_TRUE(std::isnan(xy[2][1]));
}

// Definitions with no projection move no point either way: a latitude
// parameter beyond a pole, or a figure flatter than any spheroid (b = 0.9 m
// for a = 9999999 m). Up to 2^-48 past the pole is the pole.
TEST(PointDriversDefinitions, WithoutAProjectionNothingMoves) {
  struct Case {
    const char *projection;
    double phi1, phi2, phi0, a, rf;
    int answer;
  };
  // A relative excess of 2^-50 on 90 degrees is pi/2 * 2^-50 rad, about 0.39 * 2^-48, and so still
  // counts as the pole.
  constexpr double kGrs80 = 298.257222101, kBeyond = 90 * (1 + 0x1p-50);
  const Case cases[] = {
      {"Albers", 900, 50, 0, 6378137, kGrs80, 0},
      {"Albers", 91, 50, 0, 6378137, kGrs80, 0},
      {"Lambert_Conformal_Conic", 10, -91, 0, 6378137, kGrs80, 0},
      {"Equidistant_Conic", 10, 50, 90.5, 6378137, kGrs80, 0},
      {"Winkel_I", 91, 91, 0, 6378137, 0, 0},
      {"Albers", 10, 50, 0, 9999999, 1.0000000900000081, 0},
      {"Albers", kBeyond, 50, 0, 6378137, kGrs80, 1},
      {"Albers", 10, 50, 0, 6378137, kGrs80, 1},
  };
  for (const Case &c : cases) {
    char text[640];
    // Seventeen significant digits bring a double back unchanged from text; with fewer, the tiny
    // excess of kBeyond could be lost before the library reads it.
    std::snprintf(
        text, sizeof text,
        "PROJCS[\"T\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",%.17g,%.17g]],PRIMEM[\"Greenwich\","
        "0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"%s\"],PARAMETER[\"Central_"
        "Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",%.17g],PARAMETER[\"Standard_Parallel_"
        "2\",%.17g],PARAMETER[\"Latitude_Of_Origin\",%.17g],UNIT[\"Meter\",1.0]]",
        c.a, c.rf, c.projection, c.phi1, c.phi2, c.phi0);
    coordsys_ptr cs = hxtest::read_cs(text);
    ASSERT_TRUE(cs) << text;
    double xy[1][2] = {{5, 20}};
    EXPECT_EQ(qv_geog_to_proj(cs.get(), 1, xy), c.answer) << c.projection << " " << c.phi1;
    if (c.answer == 0) {
      EXPECT_EQ(xy[0][0], 5.0);
      EXPECT_EQ(xy[0][1], 20.0);
    }
    double back[1][2] = {{1000, 2000}};
    EXPECT_EQ(qv_proj_to_geog(cs.get(), 1, back), c.answer) << c.projection << " " << c.phi1;
  }
}

TEST(PointDriversMercator, InverseLongitudesAroundACentre) {
  coordsys_ptr cs = hxtest::read_cs(hxtest::kWorldMercator);
  struct Case {
    double center, lon;
  };
  // The input is -179 each time and comes back within 180 degrees of the centre: 180 gives -179 +
  // 360 = 181, and 540 gives -179 + 720 = 541. A centre of 1e-20 is under the threshold and acts
  // as 0.
  const Case cases[] = {{180, 181}, {0, -179}, {1e-20, -179}, {-180, -179}, {540, 541}};
  for (const Case &c : cases) {
    double xy[1][2] = {{-179, 10}};
    ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1);
    ASSERT_EQ(qv_proj_to_geog_center(cs.get(), 1, xy, c.center), 1);
    EXPECT_NEAR(xy[0][0], c.lon, 1e-11) << "centre " << c.center;
    EXPECT_NEAR(xy[0][1], 10, 1e-12);
  }
}

TEST(PointDriversMercator, ConstantsAreMadeOnceAndKept) {
  coordsys_ptr cs = hxtest::read_cs(hxtest::kCaspianSeaMercator);
  qv_projcs *pcs = hxtest::as_projcs(cs);
  // Reading the CS makes no constants; the first projection does, in either direction.
  EXPECT_EQ(qv_projcs_constants_status(pcs), QV_CONSTANTS_NOT_LOADED);
  double xy[1][2] = {{53, 53}};
  ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1);
  EXPECT_EQ(qv_projcs_constants_status(pcs), QV_CONSTANTS_LOADED);
  const qv_constants *made = qv_projcs_constants(pcs);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 1);
  // The same address after the inverse shows that it used the block the forward call had made.
  EXPECT_EQ(qv_projcs_constants(pcs), made);
  EXPECT_NEAR(xy[0][0], 53, 1e-12);
  EXPECT_NEAR(xy[0][1], 53, 1e-12);
}

// A projection from a registry row without routines answers "not
// available" with the points untouched.
TEST(PointDriversUnbuilt, NoRoutineGivesZeroWithPointsUntouched) {
  coordsys_ptr cs(reinterpret_cast<qv_coordsys *>(hxtest::unrouted_projcs()));
  ASSERT_TRUE(qv_projcs_p(cs.get()));
  const qv_projection *projection = qv_projcs_projection(hxtest::as_projcs(cs));
  // Preconditions of the test: the zeros below mean something only if the projection really has
  // neither routine.
  ASSERT_EQ(qv_projection_forward(projection), nullptr);
  ASSERT_EQ(qv_projection_inverse(projection), nullptr);
  double xy[1][2] = {{10, 20}}, before[1][2] = {{10, 20}};
  // The answer is 0, not the -1 of a bad argument: the CS is a valid one that merely cannot be
  // projected.
  EXPECT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 0);
  EXPECT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 0);
  EXPECT_TRUE(same_bits(xy, before, 1));
}

// Constants that cannot be made: 0 with the points untouched, the failure
// remembered, and nothing left behind. Needs its own process (the hooks).
TEST(PointDriversMemory, FailedConstantsGiveZeroAndLeakNothing) {
  ASSERT_TRUE(hxtest::QvMemoryCount::install()) << "run one test per process";
  {
    coordsys_ptr cs = hxtest::read_cs(hxtest::kCaspianSeaMercator);
    qv_projcs *pcs = hxtest::as_projcs(cs);
    const double start[2][2] = {{53, 53}, {50, -20}};
    int failures = 0;
    // Fails the first allocation, then the second, and so on, until a call finishes because its
    // nth allocation is never reached. With three allocations, rounds 1 to 3 fail and round 4
    // projects both points.
    for (long long nth = 1; nth < 100; ++nth) {
      // Forgets the failure of the round before; otherwise the driver would answer 0 at once and
      // the nth allocation would never be tried. It comes before the live count is read, so that
      // count is a clean baseline.
      qv_projcs_unload_constants(pcs);
      const long long live = hxtest::QvMemoryCount::live();
      double xy[2][2] = {{53, 53}, {50, -20}};
      hxtest::QvMemoryCount::failNth(nth);
      const int r = qv_geog_to_proj(cs.get(), 2, xy);
      // Disarmed at once, so that nothing after the tested call can run into the planned failure.
      hxtest::QvMemoryCount::failNth(0);
      if (r == 2) break;
      ++failures;
      EXPECT_EQ(r, 0) << "allocation " << nth;
      EXPECT_TRUE(same_bits(xy, start, 2)) << "allocation " << nth;
      EXPECT_EQ(hxtest::QvMemoryCount::live(), live) << "allocation " << nth;
      EXPECT_EQ(qv_projcs_constants_status(pcs), QV_CONSTANTS_FAILED);
      // Remembered: neither driver tries again until the CS unloads.
      EXPECT_EQ(qv_proj_to_geog(cs.get(), 2, xy), 0);
      EXPECT_TRUE(same_bits(xy, start, 2));
    }
    EXPECT_EQ(failures, 3) << "the container, its integer block and its double block";
  }
  // Checked outside the inner scope, after the CS and what it owns have been destroyed.
  EXPECT_EQ(hxtest::QvMemoryCount::live(), 0);
}

// The drivers as the agent finds them: by name in the shared library.
TEST(PointDriversLibrary, CaspianSeaThroughTheLoadedLibrary) {
  hxagent::Library library(HX_LIBRARY_PATH);
  ASSERT_TRUE(library.loaded()) << library.error();
  using read_fn = qv_coordsys *(*)(const char *);
  using del_fn = void (*)(qv_coordsys *);
  using centre_fn = int (*)(const void *, int, double(*)[2], double);
  using geog_fn = int (*)(const void *, int, double(*)[2], int);
  auto read = reinterpret_cast<read_fn>(library.symbol("qv_coordsys_from_string"));
  auto del = reinterpret_cast<del_fn>(library.symbol("qv_coordsys_del"));
  auto forward = reinterpret_cast<driver>(library.symbol("qv_geog_to_proj"));
  auto inverse = reinterpret_cast<driver>(library.symbol("qv_proj_to_geog"));
  auto centred = reinterpret_cast<centre_fn>(library.symbol("qv_proj_to_geog_center"));
  auto either = reinterpret_cast<geog_fn>(library.symbol("qv_proj_geog"));
  // A name missing from the library gives a null pointer, which must be caught before the first
  // call through it.
  ASSERT_TRUE(read && del && forward && inverse && centred && either);
  qv_coordsys *cs = read(hxtest::kCaspianSeaMercator);
  ASSERT_NE(cs, nullptr);
  double xy[1][2] = {{53, 53}};
  EXPECT_EQ(forward(cs, 1, xy), 1);
  EXPECT_NEAR(xy[0][0], 165704.293311, 1e-6);
  EXPECT_NEAR(xy[0][1], 5171848.072896, 1e-6);
  EXPECT_EQ(inverse(cs, 1, xy), 1);
  EXPECT_NEAR(xy[0][0], 53, 1e-12);
  EXPECT_NEAR(xy[0][1], 53, 1e-12);
  EXPECT_EQ(either(cs, 1, xy, 1), 1);
  // The forward call just before turned the point into metres again. Around 360 the window runs
  // from 180 to 540, so 53 comes back as 413.
  EXPECT_EQ(centred(cs, 1, xy, 360), 1);
  EXPECT_NEAR(xy[0][0], 413, 1e-11);
  // A raw pointer from the loaded library, so it is given back through that library's own delete
  // function.
  del(cs);
}

}  // namespace
