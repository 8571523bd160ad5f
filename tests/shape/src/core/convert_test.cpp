// World values to system units and back: rounding, limits, markers and the
// truncation flag, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "hx_status.h"
#include "hxs_convert.h"
#include "server/sql3/oracle/mox_globals.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HxCoordRef makeRef(double falseXY, double units, int32_t precisionFlags) {
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  EXPECT_EQ(HxCoordRefSetXY(&ref, falseXY, falseXY, units), 0);
  EXPECT_EQ(HxCoordRefSetZ(&ref, falseXY, units), 0);
  EXPECT_EQ(HxCoordRefSetM(&ref, falseXY, units), 0);
  ref.precisionFlags = precisionFlags;
  return ref;
}

// Resets the process-wide flag even when an assertion fails.
struct TruncationOn {
  TruncationOn() { HxGlobalCoordinateTruncationFlag = 1; }
  ~TruncationOn() { HxGlobalCoordinateTruncationFlag = 0; }
};

TEST(ValueToSystem, RoundsHalfUpAndRefusesOffGridValues) {
  struct Case {
    double falseOrigin, units, value;
    int status;
    int64_t stored;
  };
  const Case cases[] = {
      {0, 1000, 0.0, 0, 0},
      {0, 1000, 1.2346, 0, 1235},
      {0, 1000, -0.0004, 0, 0},  // s = 0.1: just above 0
      {0, 1000, -0.0006, HX_E_COORD_OUT_OF_BOUNDS, 0},
      {0, 1, 100.7, 0, 101},
      {0, 1, 1e16, HX_E_COORD_OUT_OF_BOUNDS, 0},
      // Above 2^52 every double is whole: odd values stay odd, up to 2^53.
      {0, 1, 4503599627370497.0, 0, 4503599627370497},
      {0, 1, 9007199254740991.0, 0, 9007199254740991},
      {0, 1, 9007199254740992.0, 0, 9007199254740992},
      {0, 1, 4503599627370495.5, 0, 4503599627370496},  // the last half below 2^52 rounds up
      {0, 1, 0.49999999999999994, 0, 0},                // just below a half, though x + 0.5 is 1.0
      {0, 1, 2.5, 0, 3},
      {0, 1, 9007199254740994.0, HX_E_COORD_OUT_OF_BOUNDS, 0},
      {0, 1, std::numeric_limits<double>::infinity(), HX_E_COORD_OUT_OF_BOUNDS, 0},
      {0, 1, -std::numeric_limits<double>::infinity(), HX_E_COORD_OUT_OF_BOUNDS, 0},
      {100, 10, 100.25, 0, 3},
      {-50.5, 2, -50.5, 0, 0},     // the false origin itself is stored as 0
      {kNaN, 1, 3.0, HX_E_COORD_OUT_OF_BOUNDS, 0},
  };
  for (const Case &c : cases) {
    int64_t out = 77;
    EXPECT_EQ(HxsValueToSystem(c.falseOrigin, c.units, c.value, &out), c.status) << c.value;
    EXPECT_EQ(out, c.status == 0 ? c.stored : 77) << c.value;  // a refusal leaves the output alone
  }
}

// Grids whose world values are exact in binary: units 2^k and false origins
// on the grid, m x 2^-k with m <= 0. Every system value s in [0, 2^53] then
// has the world value (s + m) x 2^-k exactly, so converting it back must
// give s again, and snapping must leave it where it is.
TEST(ValueToSystem, RandomBinaryGridsRoundTripEverySystemValue) {
  constexpr uint64_t kSeed = 20261226;
  constexpr int64_t kTop = int64_t{1} << 53;
  std::printf("seed %llu, 200 grids x 500 points\n", static_cast<unsigned long long>(kSeed));
  std::mt19937_64 random(kSeed);
  for (int g = 0; g < 200; ++g) {
    const int k = static_cast<int>(random() % 41);
    const double units = std::ldexp(1.0, k);
    const auto origin = [&] { return std::ldexp(-static_cast<double>(random() % (1u << 20)), -k); };
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    ASSERT_EQ(HxCoordRefSetXY(&ref, origin(), origin(), units), 0);
    ASSERT_EQ(HxCoordRefSetZ(&ref, origin(), units), 0);
    ASSERT_EQ(HxCoordRefSetPrecision(&ref, 64), 0);
    SCOPED_TRACE(testing::Message() << "units 2^" << k << ", false origins " << ref.falseX << " " << ref.falseY
                                    << " " << ref.falseZ);
    constexpr int kPoints = 500;
    std::vector<HxSimpleIntPoint> sys(kPoints), again(kPoints);
    std::vector<int64_t> z(kPoints), zAgain(kPoints);
    const auto systemValue = [&](int i) {
      int64_t s = static_cast<int64_t>(random() % (kTop + 1));
      if (i % 2 == 0) s = (s | int64_t{1} << 52 | 1) & (kTop - 1);  // odd and above 2^52
      if (i == 0) s = kTop;
      return s;
    };
    for (int i = 0; i < kPoints; ++i) {
      sys[i] = {systemValue(i), systemValue(i + 1)};
      z[i] = systemValue(i);
    }
    std::vector<HxSimplePoint> world(kPoints), snapped(kPoints);
    std::vector<double> zWorld(kPoints), zSnapped(kPoints);
    ASSERT_EQ(HxsSimplePointsToPlane(&ref, kPoints, 0, sys.data(), z.data(), nullptr, world.data(), zWorld.data(),
                                     nullptr),
              0);
    ASSERT_EQ(HxsSimplePointsToSystem(&ref, kPoints, world.data(), zWorld.data(), nullptr, again.data(),
                                      zAgain.data(), nullptr),
              0);
    snapped = world;
    zSnapped = zWorld;
    ASSERT_EQ(HxCoordRefSnapPointArray(&ref, snapped.data(), zSnapped.data(), nullptr, kPoints), 0);
    for (int i = 0; i < kPoints; ++i) {
      ASSERT_EQ(again[i].x, sys[i].x) << "point " << i;
      ASSERT_EQ(again[i].y, sys[i].y) << "point " << i;
      ASSERT_EQ(zAgain[i], z[i]) << "point " << i;
      ASSERT_EQ(snapped[i].x, world[i].x) << "point " << i;
      ASSERT_EQ(snapped[i].y, world[i].y) << "point " << i;
      ASSERT_EQ(zSnapped[i], zWorld[i]) << "point " << i;
    }
    // From world values anywhere in the range: world -> system -> world ->
    // system gives the first system value again.
    for (int i = 0; i < kPoints; ++i) {
      const double w = ref.falseX + std::ldexp(static_cast<double>(random() % (kTop + 1)), -k) +
                       std::ldexp(static_cast<double>(random() % 1024) / 1024.0, -k);
      int64_t first = 0, second = 0;
      if (HxsValueToSystem(ref.falseX, units, w, &first) != 0) continue;
      double back = 0;
      HxsValueToPlane(ref.falseX, units, ref.xyRound, ref.xyHalf, first, &back);
      ASSERT_EQ(HxsValueToSystem(ref.falseX, units, back, &second), 0);
      ASSERT_EQ(second, first) << "world " << w;
    }
  }
}

// Rounding half up by its definition, floor(x) + 1 when the fraction is at
// least one half, over every binade up to 2^53: random values, the halves
// and their neighbours on either side.
TEST(ValueToSystem, HalfUpMatchesItsDefinitionInEveryBinade) {
  constexpr uint64_t kSeed = 7;
  std::printf("seed %llu\n", static_cast<unsigned long long>(kSeed));
  std::mt19937_64 random(kSeed);
  const auto expectHalfUp = [](double x) {
    const double below = std::floor(x);
    const int64_t expected = static_cast<int64_t>(below) + (x - below >= 0.5 ? 1 : 0);
    int64_t out = -7;
    ASSERT_EQ(HxsValueToSystem(0, 1, x, &out), 0) << x;
    ASSERT_EQ(out, expected) << std::hexfloat << x;
  };
  for (int e = -60; e < 53; ++e) {
    const double base = std::ldexp(1.0, e);
    for (int k = 0; k < 2000; ++k) {
      const double x = base * (1.0 + static_cast<double>(random() >> 11) * 0x1p-53);
      expectHalfUp(x);
      const double half = std::floor(x) + 0.5;
      if (half < 0x1p53) {
        for (double y : {half, std::nextafter(half, 0.0), std::nextafter(half, 0x1p53)}) expectHalfUp(y);
      }
    }
  }
  for (int k = 0; k < 2000; ++k) expectHalfUp(-0.5 + std::ldexp(static_cast<double>(random() >> 11), -53) + 0x1p-60);
}

// A run converts each value as HxsValueToSystem does, a missing one where
// allowed, and stops at the first refusal with the values before it set.
TEST(ValuesToSystem, ARunConvertsEachValueAndStopsAtTheFirstRefusal) {
  const double values[] = {1.2346, -0.0004, kNaN, 2.5, -0.0006, 7.0};
  const struct {
    int missingAllowed, status, converted;
  } cases[] = {{1, HX_E_COORD_OUT_OF_BOUNDS, 4}, {0, HX_E_COORD_OUT_OF_BOUNDS, 2}};
  for (const auto &c : cases) {
    int64_t out[6] = {77, 77, 77, 77, 77, 77};
    EXPECT_EQ(HxsValuesToSystem(0, 1000, 6, values, c.missingAllowed, out), c.status);
    const int64_t expected[] = {1235, 0, -1, 2500};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(out[i], i < c.converted ? expected[i] : 77) << "value " << i << ", missing allowed " << c.missingAllowed;
  }
  int64_t out[4] = {};
  EXPECT_EQ(HxsValuesToSystem(0, 1000, 4, values, 1, out), 0);
  for (int i = 0; i < 4; ++i) {
    int64_t one = 0;
    ASSERT_EQ(HxsValueToSystem(0, 1000, values[i], &one), 0);
    EXPECT_EQ(out[i], one) << "value " << i;
  }
  EXPECT_EQ(HxsValuesToSystem(0, 1000, 0, nullptr, 0, nullptr), 0);
}

TEST(ValueToSystem, NaNIsTheMissingMarker) {
  int64_t out = 0;
  EXPECT_EQ(HxsValueToSystem(0, 1000, kNaN, &out), 0);
  EXPECT_EQ(out, -1);
  double w = 0;
  EXPECT_EQ(HxsValueToPlane(0, 1000, 0.001, 0.0005, -1, &w), 0);
  EXPECT_TRUE(std::isnan(w));
  EXPECT_EQ(HxsLFloatValueToPlane(0, 1000, 0.001, 0.0005, -1.0, &w), 0);
  EXPECT_EQ(w, -1.0);
  EXPECT_EQ(HxsLFloatValueToPlane(10, 4, 1, 0.5, 6.0, &w), 0);
  EXPECT_EQ(w, 11.5);
}

TEST(CalcCRound, DecimalStepFinerThanOneSystemUnit) {
  struct Case {
    double units, round;
  };
  const Case cases[] = {{10, 0.1},    {11, 0.01},  {1000, 0.001}, {1001, 0.0001}, {1e9, 1e-9},
                        {1.05, 1.0},  {1.001, 100}, {1, 1},       {0.5, 1},       {2, 0.1}};
  for (const Case &c : cases) {
    double r = -1, h = -1;
    EXPECT_EQ(HxsCalcCRound(c.units, &r), 0);
    EXPECT_EQ(r, c.round) << c.units;
    EXPECT_EQ(HxsCalcHalfSU(r, &h), 0);
    EXPECT_EQ(h, c.round / 2);
  }
}

TEST(ValueToPlane, TruncationFlagSnapsToTheRoundingUnit) {
  double w = 0;
  HxsValueToPlane(0, 1000, 0.001, 0.0005, 1234, &w);
  EXPECT_DOUBLE_EQ(w, 1.234);
  TruncationOn on;
  HxsValueToPlane(0, 1000, 0.001, 0.0005, 1234, &w);
  // g = 1.2345; g - fmod(g, 0.001), worked in the same doubles.
  const double g = 1234.0 / 1000 + 0.0005;
  EXPECT_EQ(w, g - std::fmod(g, 0.001));
  EXPECT_NEAR(w, 1.234, 1e-12);
  HxsValueToPlane(5, 10, 0.1, 0.05, 17, &w);  // g = 1.75, snapped to 1.7, plus the origin
  EXPECT_NEAR(w, 6.7, 1e-12);
}

// A grid value comes back as the double nearest to origin + s / units,
// worked in quadruple precision; one rounding of each step is not enough
// (4193690.4 came back as 4193690.4000000004).
TEST(ValueToPlane, GridValuesComeBackAsTheNearestDouble) {
  auto nearest = [](double origin, double units, int64_t s) {
    return static_cast<double>(static_cast<__float128>(origin) +
                               static_cast<__float128>(s) / static_cast<__float128>(units));
  };
  double w = 0;
  HxsValueToPlane(-400000, 1000, 0.001, 0.0005, 4593690400, &w);
  EXPECT_EQ(w, 4193690.4);
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<int64_t> grid(1, int64_t(1) << 53);
  const double unitsOf[] = {1, 3, 10, 1000, 1e6, 1e8, 1e9, 7777.77};
  const double origins[] = {0, -1000, -400000, -5120900, 12.345, -1e7};
  int wrong = 0, tried = 0;
  for (double units : unitsOf)
    for (double origin : origins)
      for (int i = 0; i < 2000; ++i) {
        const int64_t s = grid(rng);
        HxsValueToPlane(origin, units, 0, 0, s, &w);
        ++tried;
        if (w != nearest(origin, units, s)) ++wrong;
      }
  EXPECT_EQ(wrong, 0) << "of " << tried << ", seed 99";
}

TEST(SimplePointsToSystem, LimitFollowsPrecisionOfTheArrays) {
  // s = 2147483647.5 + 1: above 2^31 - 1 but far below 2^53.
  const HxSimplePoint p{2147483648.0, 1.0};
  struct Case {
    int32_t flags;
    int status;
  };
  const Case cases[] = {{0, HX_E_COORD_OUT_OF_BOUNDS}, {HX_PRECISION_64BIT, 0}, {HX_PRECISION_NOT_SET, 0}};
  for (const Case &c : cases) {
    const HxCoordRef ref = makeRef(0, 1, c.flags);
    HxSimpleIntPoint out{};
    EXPECT_EQ(HxsSimplePointsToSystem(&ref, 1, &p, nullptr, nullptr, &out, nullptr, nullptr), c.status);
  }
  int64_t single = 0;
  EXPECT_EQ(HxsValueToSystem(0, 1, p.x, &single), 0);
  EXPECT_EQ(single, 2147483648);
}

TEST(SimplePointsToSystem, MarkersAndOrderOfRefusal) {
  const HxCoordRef ref = makeRef(0, 10, HX_PRECISION_64BIT);
  const HxSimplePoint xy[] = {{1, 2}, {3, 4}, {5, 6}};
  const double z[] = {0.5, 1.5, 2.5};
  const double m[] = {kNaN, 7, 8};
  HxSimpleIntPoint out[3];
  int64_t zOut[3], mOut[3];
  ASSERT_EQ(HxsSimplePointsToSystem(&ref, 3, xy, z, m, out, zOut, mOut), 0);
  EXPECT_EQ(out[2].x, 50);
  EXPECT_EQ(out[2].y, 60);
  EXPECT_EQ(zOut[1], 15);
  EXPECT_EQ(mOut[0], -1);
  EXPECT_EQ(mOut[2], 80);

  // Absent Z and M inputs give 0 and the no-measure marker.
  ASSERT_EQ(HxsSimplePointsToSystem(&ref, 3, xy, nullptr, nullptr, out, zOut, mOut), 0);
  EXPECT_EQ(zOut[2], 0);
  EXPECT_EQ(mOut[2], -1);

  // A NaN Y or Z is refused; points before it stay written.
  const HxSimplePoint bad[] = {{1, 1}, {2, kNaN}};
  out[0] = out[1] = {0, 0};
  EXPECT_EQ(HxsSimplePointsToSystem(&ref, 2, bad, nullptr, nullptr, out, nullptr, nullptr),
            HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(out[0].x, 10);
  const double badZ[] = {1, kNaN, 1};
  EXPECT_EQ(HxsSimplePointsToSystem(&ref, 3, xy, badZ, nullptr, out, zOut, nullptr), HX_E_COORD_OUT_OF_BOUNDS);
  const double badM[] = {1, -5, 1};
  EXPECT_EQ(HxsSimplePointsToSystem(&ref, 3, xy, nullptr, badM, out, nullptr, mOut), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(HxsSimplePointsToSystem(&ref, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(SimplePointsToPlane, ReverseAndMeasureMarkers) {
  const HxCoordRef ref = makeRef(100, 2, HX_PRECISION_64BIT);
  const HxSimpleIntPoint xy[] = {{0, 2}, {4, 6}, {-1, 0}, {8, 10}, {12, 14}};
  const int64_t z[] = {2, 4, 6, 8, 10};
  const int64_t m[] = {-1, 4, -7, 8, 0};
  HxSimplePoint out[5];
  double zOut[5], mOut[5];
  ASSERT_EQ(HxsSimplePointsToPlane(&ref, 5, 1, xy, z, m, out, zOut, mOut), 0);
  EXPECT_EQ(out[0].x, 106);  // the last input point comes first
  EXPECT_EQ(out[0].y, 107);
  EXPECT_EQ(out[2].x, 99.5);  // a separator converts like any other point
  EXPECT_EQ(zOut[0], 105);
  EXPECT_EQ(mOut[0], 100);
  EXPECT_TRUE(std::isnan(mOut[2]));  // any negative M is no measure
  EXPECT_TRUE(std::isnan(mOut[4]));
  ASSERT_EQ(HxsSimplePointsToPlane(&ref, 5, 2, xy, nullptr, nullptr, out, zOut, mOut), 0);
  EXPECT_EQ(out[0].x, 100);  // reverse other than 1 keeps the order
  EXPECT_EQ(zOut[3], 0.0);
  EXPECT_TRUE(std::isnan(mOut[3]));
}

TEST(PointsToSystem, FourValuePointsRoundTrip) {
  const HxCoordRef ref = makeRef(-10, 1000, HX_PRECISION_64BIT);
  const HxPoint in[] = {{1.5, 2.25, 3.125, kNaN}, {-9.999, 0, 0, 4}};
  HxIntPoint sys[2];
  ASSERT_EQ(HxsPointsToSystem(&ref, 2, in, sys), 0);
  EXPECT_EQ(sys[0].x, 11500);
  EXPECT_EQ(sys[0].y, 12250);
  EXPECT_EQ(sys[0].z, 13125);
  EXPECT_EQ(sys[0].m, -1);
  EXPECT_EQ(sys[1].x, 1);
  EXPECT_EQ(sys[1].m, 14000);
  HxPoint back[2];
  ASSERT_EQ(HxsPointsToPlane(&ref, 2, 1, sys, back), 0);
  EXPECT_DOUBLE_EQ(back[1].x, 1.5);
  EXPECT_TRUE(std::isnan(back[1].m));
  EXPECT_DOUBLE_EQ(back[0].m, 4);
  const HxPoint nanZ[] = {{1, 1, kNaN, 1}};
  EXPECT_EQ(HxsPointsToSystem(&ref, 1, nanZ, sys), HX_E_COORD_OUT_OF_BOUNDS);
}

TEST(Envelope, InvertedEnvelopesAreEmptyBothWays) {
  const HxCoordRef ref = makeRef(0, 10, HX_PRECISION_64BIT);
  HxIntEnvelope sys{};
  const HxEnvelope inverted{5, 0, 1, 1};
  ASSERT_EQ(HxsEnvelopeToSystem(&ref, &inverted, &sys), 0);
  EXPECT_EQ(sys.xmin, INT64_MAX);
  EXPECT_EQ(sys.ymin, INT64_MAX);
  EXPECT_EQ(sys.xmax, 0);
  HxEnvelope world{};
  ASSERT_EQ(HxsEnvelopeToPlane(&ref, &sys, &world), 0);
  EXPECT_EQ(world.xmin, 9223372036854775808.0);
  EXPECT_EQ(world.ymax, 0.0);

  const HxEnvelope env{1, 2, 3, 4};
  ASSERT_EQ(HxsEnvelopeToSystem(&ref, &env, &sys), 0);
  EXPECT_EQ(sys.xmin, 10);
  EXPECT_EQ(sys.ymax, 40);
  ASSERT_EQ(HxsEnvelopeToPlane(&ref, &sys, &world), 0);
  EXPECT_EQ(world.ymin, 2.0);
  const HxEnvelope below{-1, 2, 3, 4};
  EXPECT_EQ(HxsEnvelopeToSystem(&ref, &below, &sys), HX_E_COORD_OUT_OF_BOUNDS);
}

TEST(Envelope, NonFiniteBoundsAreRefused) {
  const HxCoordRef ref = makeRef(0, 10, HX_PRECISION_64BIT);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const HxEnvelope cases[] = {
      {0, 0, kNaN, 5}, {kNaN, 0, 1, 1}, {0, kNaN, 1, 1}, {0, 0, 1, kNaN},
      {0, 0, kInf, 5}, {-kInf, 0, 1, 1},
      {5, 0, -kInf, 1},  // inverted only through the infinite bound
      {kInf, kInf, -kInf, -kInf},
  };
  for (const HxEnvelope &env : cases) {
    HxIntEnvelope sys{7, 7, 7, 7};
    EXPECT_EQ(HxsEnvelopeToSystem(&ref, &env, &sys), HX_E_COORD_OUT_OF_BOUNDS)
        << env.xmin << " " << env.ymin << " " << env.xmax << " " << env.ymax;
    EXPECT_EQ(sys.xmin, 7);
    EXPECT_EQ(sys.ymax, 7);
  }
}

}  // namespace
