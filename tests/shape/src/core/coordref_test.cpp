// Coordinate reference values, derived units, precision, tolerances and
// equality, on references made live in the test's own storage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"
#include "server/sql3/oracle/mox_globals.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Holds the reference by value and activates it in the constructor, so a test needs no create or
// free call. The arrow operator reaches the fields directly, while get() yields the pointer that
// the functions under test take.
struct LiveRef {
  HxCoordRef ref;
  LiveRef() { MoxActivateCoordRef(&ref); }
  HxCoordRef *operator->() { return &ref; }
  HxCoordRef *get() { return &ref; }
};

TEST(CoordRefValues, ActivatedReferenceHasTheDefaults) {
  HxCoordRef ref;
  // Filling the storage with a non-zero pattern first means that a field which activation fails to
  // set shows up as garbage instead of passing as a lucky zero.
  std::memset(&ref, 0x5A, sizeof ref);
  MoxActivateCoordRef(&ref);
  EXPECT_TRUE(HxsCoordRefIsActive(&ref));
  EXPECT_STREQ(ref.tag, "CrS");
  const double units[] = {ref.xyUnits, ref.zUnits, ref.mUnits, ref.xyRound, ref.zRound, ref.mRound};
  for (double u : units) EXPECT_EQ(u, 1.0);
  EXPECT_EQ(ref.xyHalf, 0.5);
  EXPECT_EQ(ref.mHalf, 0.5);
  EXPECT_EQ(ref.falseX, 0.0);
  EXPECT_EQ(ref.falseM, 0.0);
  // Both start at -1 so that the zeros checked below can only come from the getters writing them.
  int bits = -1, srid = -1;
  EXPECT_EQ(HxCoordRefGetPrecision(&ref, &bits), 0);
  EXPECT_EQ(bits, 0);
  EXPECT_EQ(HxCoordRefGetSrId(&ref, &srid), 0);
  EXPECT_EQ(srid, 0);
  EXPECT_EQ(ref.xyClusterTol, 0.0);
  EXPECT_EQ(ref.coordsys, nullptr);
  EXPECT_EQ(ref.vertcs, nullptr);
}

TEST(CoordRefValues, NotLiveAndNullArguments) {
  // Value initialization leaves the tag empty instead of "CrS", so this reference counts as not
  // live.
  HxCoordRef dead{};
  double a, b, c;
  EXPECT_EQ(HxCoordRefSetXY(&dead, 0, 0, 10), HX_E_INVALID_COORDREF);
  // A null reference yields the same code as one that is not live.
  EXPECT_EQ(HxCoordRefGetZ(nullptr, &a, &b), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefSetPrecision(&dead, 64), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefSetDefaultXYClusterTol(&dead), HX_E_INVALID_COORDREF);
  // The same null arrays give HX_E_NULL_ARGUMENT on a live reference below, so the reference is
  // checked before the other arguments.
  EXPECT_EQ(HxCoordRefSnapPointArray(&dead, nullptr, nullptr, nullptr, 1), HX_E_INVALID_COORDREF);
  LiveRef ref;
  EXPECT_EQ(HxCoordRefGetXY(ref.get(), &a, nullptr, &c), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCoordRefGetMRange(ref.get(), &a, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCoordRefGetSrId(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCoordRefGetXYEnvelope(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCoordRefSetXYByEnvelope(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCoordRefSnapPointArray(ref.get(), nullptr, nullptr, nullptr, 1), HX_E_NULL_ARGUMENT);
}

TEST(CoordRefValues, SettersDeriveTheGridAndClearTheSrid) {
  LiveRef ref;
  // The srid is written straight to the field so that the next checks can tell a refused setter,
  // which keeps it, from a successful one, which resets it to 0.
  ref->srid = 7;
  EXPECT_EQ(HxCoordRefSetXY(ref.get(), 0, 0, 0.5), HX_E_INVALID_VALUE);
  EXPECT_EQ(ref->srid, 7);  // a failed setter changes nothing
  ASSERT_EQ(HxCoordRefSetXY(ref.get(), 100, 200, 1000), 0);
  EXPECT_EQ(ref->xyRound, 0.001);
  EXPECT_EQ(ref->xyHalf, 0.0005);
  EXPECT_EQ(ref->srid, 0);
  double fx, fy, u;
  ASSERT_EQ(HxCoordRefGetXY(ref.get(), &fx, &fy, &u), 0);
  EXPECT_EQ(fx, 100);
  EXPECT_EQ(fy, 200);
  EXPECT_EQ(u, 1000);

  ref->srid = 7;
  ASSERT_EQ(HxCoordRefSetZ(ref.get(), -5, 11), 0);
  // The rounding unit is a power of ten no larger than 1 / units, not the quotient itself: 1 / 11
  // is about 0.09 and gives 0.01. In the same way 1 / 1001 lies just below 0.001 and gives 0.0001.
  EXPECT_EQ(ref->zRound, 0.01);
  EXPECT_EQ(ref->srid, 0);
  ASSERT_EQ(HxCoordRefSetM(ref.get(), 3, 1001), 0);
  EXPECT_EQ(ref->mRound, 0.0001);
  ASSERT_EQ(HxCoordRefGetM(ref.get(), &fx, &u), 0);
  EXPECT_EQ(fx, 3);
  EXPECT_EQ(u, 1001);

  // Values that would leave a grid on which nothing converts.
  const double bad[][2] = {{0, kNaN}, {0, kInf}, {kNaN, 10}, {kInf, 10}};
  // Each pair is an origin and a units value. For XY the bad origin goes in as x with y at 0, so a
  // bad y origin needs its own check after the loop.
  for (const auto &b : bad) {
    EXPECT_EQ(HxCoordRefSetZ(ref.get(), b[0], b[1]), HX_E_INVALID_VALUE);
    EXPECT_EQ(HxCoordRefSetXY(ref.get(), b[0], 0, b[1]), HX_E_INVALID_VALUE);
  }
  EXPECT_EQ(HxCoordRefSetXY(ref.get(), 0, kNaN, 10), HX_E_INVALID_VALUE);
  // Still the 11 set earlier, so none of the refused calls stored its units.
  EXPECT_EQ(ref->zUnits, 11);
}

TEST(CoordRefValues, UnitsFromARangeFollowPrecision) {
  LiveRef ref;
  // The span equals the number of steps a 32-bit grid offers, so units come out as 2147483645 /
  // 2147483645 = 1. The false origin then sits one step below the minimum, at 0 - 1 / 1 = -1.
  ASSERT_EQ(HxCoordRefSetZByRange(ref.get(), 0, 2147483645), 0);
  EXPECT_EQ(ref->zUnits, 1.0);
  EXPECT_EQ(ref->falseZ, -1.0);
  EXPECT_EQ(ref->derivedUnitsFlags, HX_DERIVED_Z_UNITS);

  LiveRef wide;
  ASSERT_EQ(HxCoordRefSetPrecision(wide.get(), 64), 0);
  ASSERT_EQ(HxCoordRefSetZByRange(wide.get(), 0, 2147483645), 0);
  // At 64 bits the step count is 9007199254740990, which is 2^53 - 2, and dividing it by the span
  // of 2147483645 gives this value.
  EXPECT_NEAR(wide->zUnits, 4194304.005859374, 1e-9);
  EXPECT_DOUBLE_EQ(wide->falseZ, -1.0 / wide->zUnits);
  double round;
  HxsCalcCRound(wide->zUnits, &round);
  EXPECT_EQ(wide->zRound, round);

  // The stored range starts one system unit above the false origin.
  ASSERT_EQ(HxCoordRefSetMByRange(ref.get(), 10, 20), 0);
  int64_t s = 0;
  // The false origin is 10 - 1 / mUnits, so the minimum converts to (10 - falseM) * mUnits = 1.
  ASSERT_EQ(HxsValueToSystem(ref->falseM, ref->mUnits, 10, &s), 0);
  EXPECT_EQ(s, 1);
  // The flags accumulate: deriving M keeps the Z flag set by the earlier call.
  EXPECT_EQ(ref->derivedUnitsFlags, HX_DERIVED_Z_UNITS | HX_DERIVED_M_UNITS);

  // In order: an empty range, a reversed one, a NaN bound and an infinite bound at either end.
  const double bad[][2] = {{5, 5}, {6, 5}, {kNaN, 5}, {0, kInf}, {-kInf, 0}};
  for (const auto &b : bad) EXPECT_EQ(HxCoordRefSetZByRange(ref.get(), b[0], b[1]), HX_E_INVALID_VALUE);
}

TEST(CoordRefValues, UnitsFromAnEnvelope) {
  LiveRef ref;
  const HxEnvelope env{-100, 50, 100, 100};  // the wider side (200) sets the units
  ASSERT_EQ(HxCoordRefSetXYByEnvelope(ref.get(), &env), 0);
  EXPECT_DOUBLE_EQ(ref->xyUnits, 2147483645.0 / 200);
  EXPECT_DOUBLE_EQ(ref->falseX, -100 - 200 / 2147483645.0);
  // Y is shifted by 200 / 2147483645 as well, although its own side is only 50 long, because both
  // axes share one xyUnits.
  EXPECT_DOUBLE_EQ(ref->falseY, 50 - 200 / 2147483645.0);
  EXPECT_EQ(ref->derivedUnitsFlags, HX_DERIVED_XY_UNITS);
  // In order: no width, no height, xmin above xmax, and a NaN corner. Both sides must be positive,
  // not just the wider one.
  const HxEnvelope flat[] = {{0, 0, 0, 1}, {0, 1, 1, 1}, {1, 0, 0, 1}, {kNaN, 0, 1, 1}};
  for (const HxEnvelope &e : flat) EXPECT_EQ(HxCoordRefSetXYByEnvelope(ref.get(), &e), HX_E_INVALID_ENVELOPE);
}

TEST(CoordRefValues, StorableRangeBySpan) {
  LiveRef ref;
  // Writing the field directly selects 32-bit without going through the setter.
  ref->precisionFlags = 0;  // 32-bit
  HxEnvelope env;
  ASSERT_EQ(HxCoordRefGetXYEnvelope(ref.get(), &env), 0);
  EXPECT_EQ(env.xmin, 0);
  EXPECT_EQ(env.ymin, 0);
  EXPECT_EQ(env.xmax, 2147483645);
  EXPECT_EQ(env.ymax, 2147483645);
  ASSERT_EQ(HxCoordRefSetPrecision(ref.get(), 64), 0);
  ASSERT_EQ(HxCoordRefSetZ(ref.get(), 10, 4), 0);
  double lo, hi;
  ASSERT_EQ(HxCoordRefGetZRange(ref.get(), &lo, &hi), 0);
  EXPECT_EQ(lo, 10);
  // The upper end is the origin plus the step count divided by the units, so finer units shorten
  // the range that can be stored.
  EXPECT_EQ(hi, 10 + 9007199254740990.0 / 4);
}

TEST(CoordRefValues, PrecisionRescalesOnlyDerivedUnits) {
  LiveRef derived, explicitUnits;
  const HxEnvelope env{0, 0, 1000, 1000};
  ASSERT_EQ(HxCoordRefSetXYByEnvelope(derived.get(), &env), 0);
  ASSERT_EQ(HxCoordRefSetXY(explicitUnits.get(), 0, 0, 1000), 0);
  const double first = derived->xyUnits;
  for (LiveRef *r : {&derived, &explicitUnits}) {
    ASSERT_EQ(HxCoordRefSetPrecision(r->get(), 64), 0);
    int bits;
    HxCoordRefGetPrecision(r->get(), &bits);
    EXPECT_EQ(bits, 64);
  }
  // Units grow by the ratio of the two step counts. Here they are near 9e12, where neighbouring
  // doubles lie about 0.002 apart, so a tolerance of about 2e-6 accepts only the very same double.
  EXPECT_NEAR(derived->xyUnits, first * (9007199254740990.0 / 2147483645.0), first * 1e-12);
  ASSERT_EQ(HxCoordRefSetPrecision(derived.get(), 32), 0);
  EXPECT_NEAR(derived->xyUnits, first, first * 1e-12);
  EXPECT_EQ(explicitUnits->xyUnits, 1000);
  // The rounding unit follows the derived units back.
  EXPECT_EQ(derived->xyRound, [&] { double r; HxsCalcCRound(first, &r); return r; }());

  // Repeating the current precision changes nothing; other positive values are accepted.
  const double before = derived->xyUnits;
  EXPECT_EQ(HxCoordRefSetPrecision(derived.get(), 32), 0);
  // Going from 32 to 48 is accepted and leaves the derived units as they were, which the next line
  // checks.
  EXPECT_EQ(HxCoordRefSetPrecision(derived.get(), 48), 0);
  EXPECT_EQ(derived->xyUnits, before);
  EXPECT_EQ(HxCoordRefSetPrecision(derived.get(), -1), HX_E_INVALID_VALUE);
  ASSERT_EQ(HxCoordRefSetPrecision(derived.get(), 0), 0);
  int bits;
  HxCoordRefGetPrecision(derived.get(), &bits);
  EXPECT_EQ(bits, 0);
  EXPECT_EQ(derived->xyUnits, before);  // from 32-bit to unset: no rescale
}

// What a derivation at the given precision gives directly.
HxCoordRef derivedAt(int bits, const HxEnvelope &env, double zMin, double zMax, double mMin, double mMax) {
  // Precision is set before the envelope and ranges, so each grid is derived once at its final
  // precision and can serve as the expected value for references that got there by changes.
  HxCoordRef r;
  MoxActivateCoordRef(&r);
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  EXPECT_EQ(HxCoordRefSetPrecision(&r, bits), 0);
  EXPECT_EQ(HxCoordRefSetXYByEnvelope(&r, &env), 0);
  EXPECT_EQ(HxCoordRefSetZByRange(&r, zMin, zMax), 0);
  EXPECT_EQ(HxCoordRefSetMByRange(&r, mMin, mMax), 0);
  return r;
}

// Compares origins, units, rounding units and half units exactly, with no tolerance. Flags, srid,
// cluster tolerances and coordinate systems are left out, so two references can pass here and
// still differ in those.
void expectSameGrid(const HxCoordRef &a, const HxCoordRef &b) {
  const double HxCoordRef::*fields[] = {&HxCoordRef::falseX, &HxCoordRef::falseY, &HxCoordRef::xyUnits,
                                        &HxCoordRef::xyRound, &HxCoordRef::xyHalf,  &HxCoordRef::falseZ,
                                        &HxCoordRef::zUnits,  &HxCoordRef::zRound,  &HxCoordRef::zHalf,
                                        &HxCoordRef::falseM,  &HxCoordRef::mUnits,  &HxCoordRef::mRound,
                                        &HxCoordRef::mHalf};
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(a.*fields[i], b.*fields[i]) << "field " << i;
}

TEST(CoordRefValues, PrecisionChangesDeriveDerivedGridsAgain) {
  const HxEnvelope env{0, 0, 1000, 1000};
  struct Case {
    const char *what;
    std::vector<int> steps;  // the first precision, then the changes
  };
  const Case cases[] = {
      {"unset to 64", {0, 64}},           {"32 to 64", {32, 64}},       {"64 to 32", {64, 32}},
      {"64 to unset", {64, 0}},           {"unset to 64 to 32 to 64", {0, 64, 32, 64}},
      {"64 to 32 to unset", {64, 32, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    ASSERT_EQ(HxCoordRefSetPrecision(&ref, c.steps[0]), 0);
    ASSERT_EQ(HxCoordRefSetZByRange(&ref, 0, 1000), 0);
    ASSERT_EQ(HxCoordRefSetXYByEnvelope(&ref, &env), 0);
    ASSERT_EQ(HxCoordRefSetMByRange(&ref, -5, 5), 0);
    for (size_t i = 1; i < c.steps.size(); ++i) ASSERT_EQ(HxCoordRefSetPrecision(&ref, c.steps[i]), 0);
    const int last = c.steps.back();
    // Exact equality with a direct derivation means that a chain such as 0, 64, 32, 64 may not
    // pile up rounding errors from its intermediate grids.
    expectSameGrid(ref, derivedAt(last, env, 0, 1000, -5, 5));
    // The corner of the envelope and the ends of the ranges are stored.
    const HxSimplePoint corner{1000, 1000};
    const double z = 1000, m = 5;
    HxSimpleIntPoint s;
    int64_t zs, ms;
    EXPECT_EQ(HxsSimplePointsToSystem(&ref, 1, &corner, &z, &m, &s, &zs, &ms), 0);
    // The minimum is stored at 1, so the maximum lands at 1 plus the step count: 1 + 2147483645 =
    // 2147483646, or 1 + 9007199254740990 at 64 bits.
    EXPECT_EQ(s.x, last == 64 ? 9007199254740991 : 2147483646);
  }

  // A range that has a grid at 32 bits but none at 64: the change is
  // refused and the reference left as it was.
  HxCoordRef tiny;
  MoxActivateCoordRef(&tiny);
  // At 32 bits the units are about 2.1e9 / 1e-295 = 2.1e304, still finite. At 64 bits they would
  // be about 9e15 / 1e-295 = 9e310, beyond the largest double.
  ASSERT_EQ(HxCoordRefSetZByRange(&tiny, 0, 1e-295), 0);
  const HxCoordRef before = tiny;
  EXPECT_EQ(HxCoordRefSetPrecision(&tiny, 64), HX_E_INVALID_VALUE);
  // Comparing the bytes of the whole struct also catches a change to the precision or the flags,
  // not just to the Z grid.
  EXPECT_EQ(std::memcmp(&tiny, &before, sizeof tiny), 0);
}

TEST(CoordRefValues, ExplicitUnitsAreNotRescaledByAPrecisionChange) {
  const HxEnvelope env{0, 0, 1000, 1000};
  struct Axis {
    const char *what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    int (*set)(HxCoordRef *);  // explicit units 1000 at origin 0
    double HxCoordRef::*units;
    int32_t flag;
  };
  const Axis axes[] = {
      {"XY", [](HxCoordRef *r) { return HxCoordRefSetXY(r, 0, 0, 1000); }, &HxCoordRef::xyUnits, HX_DERIVED_XY_UNITS},
      {"Z", [](HxCoordRef *r) { return HxCoordRefSetZ(r, 0, 1000); }, &HxCoordRef::zUnits, HX_DERIVED_Z_UNITS},
      {"M", [](HxCoordRef *r) { return HxCoordRefSetM(r, 0, 1000); }, &HxCoordRef::mUnits, HX_DERIVED_M_UNITS},
  };
  // Expected units for the axes that stay derived, taken from the same envelope and ranges
  // directly at 64 bits.
  const HxCoordRef wide = derivedAt(64, env, 0, 1000, 0, 1000);
  for (const Axis &axis : axes) {
    SCOPED_TRACE(axis.what);
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    ASSERT_EQ(HxCoordRefSetXYByEnvelope(&ref, &env), 0);
    ASSERT_EQ(HxCoordRefSetZByRange(&ref, 0, 1000), 0);
    ASSERT_EQ(HxCoordRefSetMByRange(&ref, 0, 1000), 0);
    ASSERT_EQ(axis.set(&ref), 0);
    // Setting explicit units clears that axis's own derived flag and keeps the other two, which is
    // what lets the precision change below tell the axes apart.
    EXPECT_EQ(ref.derivedUnitsFlags, (HX_DERIVED_XY_UNITS | HX_DERIVED_Z_UNITS | HX_DERIVED_M_UNITS) & ~axis.flag);
    ASSERT_EQ(HxCoordRefSetPrecision(&ref, 64), 0);
    EXPECT_EQ(ref.*axis.units, 1000);
    int64_t s = 0;
    ASSERT_EQ(HxsValueToSystem(0, ref.*axis.units, 1.0, &s), 0);
    EXPECT_EQ(s, 1000);
    // The axes still derived follow the precision.
    for (const Axis &other : axes) {
      // Both loops walk the same array by reference, so comparing addresses identifies the axis
      // that was set explicitly.
      if (&other != &axis) {
        EXPECT_EQ(ref.*other.units, wide.*other.units) << other.what;
      }
    }
  }
}

TEST(CoordRefValues, SridAndTolerances) {
  LiveRef ref;
  EXPECT_EQ(HxCoordRefSetSrId(ref.get(), -1), HX_E_INVALID_VALUE);
  ASSERT_EQ(HxCoordRefSetSrId(ref.get(), 4326), 0);
  ASSERT_EQ(HxCoordRefSetXYClusterTol(ref.get(), 0.25), 0);
  // Setting a cluster tolerance resets the srid, just as setting the grid does.
  EXPECT_EQ(ref->srid, 0);
  EXPECT_EQ(HxCoordRefSetZClusterTol(ref.get(), -0.1), HX_E_INVALID_VALUE);
  EXPECT_EQ(HxCoordRefSetMClusterTol(ref.get(), kNaN), HX_E_INVALID_VALUE);
  ASSERT_EQ(HxCoordRefSetMClusterTol(ref.get(), 3), 0);
  double tol;
  ASSERT_EQ(HxCoordRefGetXYClusterTol(ref.get(), &tol), 0);
  EXPECT_EQ(tol, 0.25);
  ASSERT_EQ(HxCoordRefGetMClusterTol(ref.get(), &tol), 0);
  EXPECT_EQ(tol, 3);
  EXPECT_EQ(HxCoordRefGetZClusterTol(ref.get(), nullptr), HX_E_NULL_ARGUMENT);
}

TEST(CoordRefValues, DefaultTolerancesWithoutCoordinateSystemAreTwoSystemUnits) {
  LiveRef ref;
  ASSERT_EQ(HxCoordRefSetXY(ref.get(), 0, 0, 1000), 0);
  ASSERT_EQ(HxCoordRefSetZ(ref.get(), 0, 4), 0);
  ASSERT_EQ(HxCoordRefSetM(ref.get(), 0, 1e6), 0);
  ref->srid = 9;
  ASSERT_EQ(HxCoordRefSetDefaultXYClusterTol(ref.get()), 0);
  ASSERT_EQ(HxCoordRefSetDefaultZClusterTol(ref.get()), 0);
  ASSERT_EQ(HxCoordRefSetDefaultMClusterTol(ref.get()), 0);
  // Each default is 2 / units of its own axis: 2 / 1000 here, then 2 / 4 = 0.5 for Z and 2 / 1e6
  // for M.
  EXPECT_EQ(ref->xyClusterTol, 0.002);
  EXPECT_EQ(ref->zClusterTol, 0.5);
  EXPECT_EQ(ref->mClusterTol, 2e-6);
  EXPECT_EQ(ref->srid, 9);  // defaults leave the srid
}

// Builds a live reference with the same false origin for x and y. The precision goes straight into
// the field after the grid is set, and a srid has to be assigned afterwards because
// HxCoordRefSetXY clears it.
HxCoordRef grid(double falseXY, double units, int32_t precision = HX_PRECISION_NOT_SET) {
  HxCoordRef r;
  MoxActivateCoordRef(&r);
  HxCoordRefSetXY(&r, falseXY, falseXY, units);
  r.precisionFlags = precision;
  return r;
}

TEST(CoordRefEquality, TableOfCases) {
  struct Case {
    const char *what;
    HxCoordRef a, b;
    int equal;
  };
  HxCoordRef srid5 = grid(0, 10), srid5b = grid(0, 99), srid6 = grid(0, 10), zeroSrid = grid(0, 10);
  srid5.srid = 5;
  srid5b.srid = 5;
  srid6.srid = 6;
  HxCoordRef tolA = grid(0, 10), tolB = grid(0, 10);
  tolB.zClusterTol = 1;
  // Two non-zero srids decide alone, and with a 0 on either side the values are compared. Origins
  // may differ by less than half a system unit: 0.0004 * 1000 = 0.4 passes and 0.6 does not.
  // Equality is not transitive, since unset precision equals both 32-bit and 64-bit while those
  // two differ.
  const Case cases[] = {
      {"same srid, other units", srid5, srid5b, 1},
      {"srid 5 and 6", srid5, srid6, 0},
      {"srid 5 and 0, same values", srid5, zeroSrid, 1},
      {"srid 5 and 0, other values", srid5b, zeroSrid, 0},
      {"origins 0.4 system units apart", grid(0, 1000), grid(0.0004, 1000), 1},
      {"origins 0.6 system units apart", grid(0, 1000), grid(0.0006, 1000), 0},
      {"origins differing in the last bit", grid(1e15, 1e6), grid(std::nextafter(1e15, 2e15), 1e6), 1},
      {"units differ", grid(0, 1000), grid(0, 1000.001), 0},
      {"unset and 64-bit", grid(0, 10), grid(0, 10, HX_PRECISION_64BIT), 1},
      {"unset and 32-bit", grid(0, 10), grid(0, 10, 0), 1},
      {"32-bit and 64-bit", grid(0, 10, 0), grid(0, 10, HX_PRECISION_64BIT), 0},
      {"cluster tolerances differ", tolA, tolB, 0},
      // Huge values: the mean of two of them must not overflow to infinity.
      {"units 1e308 and 1.7e308", grid(0, 1e308), grid(0, 1.7e308), 0},
      {"false origins 1e308 and -1e308", grid(1e308, 10), grid(-1e308, 10), 0},
      {"false origins 1.7e308 and -1.7e308", grid(1.7e308, 10), grid(-1.7e308, 10), 0},
      {"units 1.7e308 in the last bit", grid(0, 1.7e308), grid(0, std::nextafter(1.7e308, kInf)), 1},
  };
  for (const Case &c : cases) {
    HxCoordRef a = c.a, b = c.b;
    EXPECT_EQ(HxCoordRefIsEqual(&a, &b), c.equal) << c.what;
    // Swapping the arguments checks that the result does not depend on which reference comes
    // first.
    EXPECT_EQ(HxCoordRefIsEqual(&b, &a), c.equal) << c.what;
  }
  EXPECT_EQ(HxCoordRefIsEqualEx(&tolA, &tolB, 1), 1);
  EXPECT_EQ(HxCoordRefIsEqualEx(&tolA, &tolB, 2), 0);  // only exactly 1 skips them
  HxCoordRef dead = grid(0, 10);
  // Clearing the first tag character makes the reference not live, and such a reference is not
  // equal even to itself.
  dead.tag[0] = 0;
  EXPECT_EQ(HxCoordRefIsEqual(&dead, &dead), 0);
}

TEST(CoordRefCopy, DuplicateSkipsEqualSridsAndCopiesOtherwise) {
  HxCoordRef source = grid(5, 100), target = grid(0, 1);
  source.srid = 3;
  target.srid = 3;
  ASSERT_EQ(HxCoordRefDuplicate(&source, &target), 0);
  EXPECT_EQ(target.xyUnits, 1);  // the srid stands for the record
  // With the target's srid at 0 the two srids no longer match, so the next call has to copy the
  // record.
  target.srid = 0;
  ASSERT_EQ(HxCoordRefDuplicate(&source, &target), 0);
  EXPECT_EQ(target.xyUnits, 100);
  EXPECT_EQ(target.falseX, 5);
  EXPECT_EQ(target.srid, 3);
  EXPECT_STREQ(target.tag, "CrS");
  HxCoordRef dead{};
  EXPECT_EQ(HxCoordRefDuplicate(&dead, &target), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefDuplicate(&source, nullptr), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxsCoordRefMemcpy(&target, nullptr), 0);
}

// Equal references still differ in what equality forgives: a duplicate
// carries it all.
TEST(CoordRefCopy, ADuplicateOfAnEqualReferenceCarriesItsValues) {
  struct Case {
    const char *what;
    HxCoordRef source;
  };
  HxCoordRef srid = grid(0, 1), wide = grid(0, 1, HX_PRECISION_64BIT), shifted = grid(0.4, 1);
  srid.srid = 4326;
  const Case cases[] = {
      {"srid 4326 against 0", srid},
      {"64-bit against not set", wide},
      {"origins 0.4 system units apart", shifted},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HxCoordRef source = c.source, target = grid(0, 1);
    // Establishes that the pair counts as equal first. A duplicate that skipped copying for equal
    // references would then fail the byte comparison below.
    ASSERT_EQ(HxCoordRefIsEqual(&source, &target), 1);
    ASSERT_EQ(HxCoordRefDuplicate(&source, &target), 0);
    EXPECT_EQ(std::memcmp(&source, &target, sizeof source), 0);
    // And the other way round: the duplicate of a srid 0 reference has none.
    HxCoordRef back = c.source;
    HxCoordRef plain = grid(0, 1);
    // The source has srid 0, so copying must also overwrite the 4326 that the first case left in
    // the target.
    ASSERT_EQ(HxCoordRefDuplicate(&plain, &back), 0);
    EXPECT_EQ(std::memcmp(&plain, &back, sizeof back), 0);
  }
}

TEST(CoordRefSnap, PointsLandOnTheGrid) {
  HxCoordRef ref = grid(0, 1000, HX_PRECISION_64BIT);
  HxCoordRefSetM(&ref, 0, 10);
  HxSimplePoint xy[] = {{1.23456, 2.0004}, {7.5, 8.25}};
  // NaN stands in the M array to show that snapping leaves it as NaN and goes on. With 10 units
  // the other value, 3.14, moves to step 31 and becomes 3.1.
  double m[] = {kNaN, 3.14};
  // Z is optional here and may be null. With 1000 units, 1.23456 is step 1234.56, which rounds to
  // 1235 and returns as 1.235.
  ASSERT_EQ(HxCoordRefSnapPointArray(&ref, xy, nullptr, m, 2), 0);
  EXPECT_DOUBLE_EQ(xy[0].x, 1.235);
  EXPECT_DOUBLE_EQ(xy[0].y, 2.0);
  EXPECT_TRUE(std::isnan(m[0]));
  EXPECT_DOUBLE_EQ(m[1], 3.1);
  // The middle point lies below the false origin of 0 and has no place on the grid. The last one
  // is off the grid by 0.4 of a step, so it would change to 2.0 if it were reached.
  HxSimplePoint off[] = {{1, 1}, {-5, 1}, {2.0004, 1}};
  EXPECT_EQ(HxCoordRefSnapPointArray(&ref, off, nullptr, nullptr, 3), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(off[2].x, 2.0004);  // points after the refusal are untouched
  // With a count of 0 the array is not examined, so the same out-of-range point causes no error.
  EXPECT_EQ(HxCoordRefSnapPointArray(&ref, off, nullptr, nullptr, 0), 0);
}

}  // namespace
