// The contract every projection's routines keep, checked over every vector
// whose forward routine is filled (the table of settings grows as the
// families land; a built vector without a setting fails):
// - n = 0 touches nothing;
// - a call handed no double block gives the same bits as one handed the
//   block its constants routine builds, whose integer block is {ints, count};
// - e2 below 2^-48 takes the sphere's formulas, 2^-48 the ellipsoid's;
// - a result below 1 leaves every point bit-identical (the drivers give the
//   caller its values back by undoing their own steps), checked on every
//   call below, hostile points included;
// - with a block nothing is allocated; with none, each allocation failed in
//   turn gives 0 (constants -1) with the points untouched and nothing left.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qv_constants.h"
#include "qv_memory_count.hpp"
#include "qv_registry.h"
#include "qv_vectors.h"

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One entry of a projection's parameter array. Angles are already in radians, because the routines
// are called directly here and no driver converts them.
struct slot_value {
  int slot;
  double value;  // radians or metres
};

// A sensible figure of a projection and the area its sample points span
// (degrees, longitudes from the central meridian in slot 2).
struct setting {
  // Slots left out are 0, except slot 5, which vector_case::parms sets to 1.
  std::vector<slot_value> parameters;
  // dlon reaches to either side of the central meridian, so 180 covers the whole globe and 60 a
  // band 120 degrees wide.
  double dlon, lat_min, lat_max;
  // Such a projection gives the same result on both sides of the eccentricity threshold, so the
  // test that expects a difference at 2^-48 leaves it out.
  bool sphere_formulas_only = false;  // radius a whatever the spheroid
  // Exempts the projection from having to show at least one failed allocation when it is called
  // without a block.
  bool builds_no_block = false;       // handed no block, it makes what it needs on the stack
};

// Keyed by projection code. The trailing values are dlon, lat_min, lat_max and the two optional
// flags, in the order of the struct. The area must lie where the projection works both ways, since
// every sample has to be counted forward and then inverse.
const std::map<int, setting> kSettings = {
    {43004, {{{2, 51 * kDegree}, {3, 42 * kDegree}, {4, 42 * kDegree}}, 180, -85, 85}},
    {43026, {{{2, 10 * kDegree}, {5, 0.9999}, {6, 52 * kDegree}}, 60, 0, 85}},
    {43050, {{{2, -45 * kDegree}, {3, 71 * kDegree}, {4, 71 * kDegree}}, 180, -10, 90}},
    {43051, {{{2, 70 * kDegree}, {3, -71 * kDegree}, {4, -71 * kDegree}}, 180, -90, 10}},
    {43038, {{{2, 5.38763888888889 * kDegree}, {5, 0.9999079}, {6, 52.15616055555555 * kDegree}}, 60, 20, 80}},
    {43020, {{{2, -99 * kDegree}, {3, 27.83 * kDegree}, {4, 30.28 * kDegree}, {6, 27.83 * kDegree}}, 60, -10, 85}},
    {43062, {{{2, 20 * kDegree}, {3, 60 * kDegree}, {4, 70 * kDegree}, {5, 0.999}, {6, 65 * kDegree}}, 180, 0, 85}},
    {43005, {{{2, 3 * kDegree}, {5, 0.9996}}, 6, -84, 84}},
    {43006, {{{2, -2 * kDegree}, {5, 0.9996012717}, {6, 49 * kDegree}}, 6, -84, 84}},
    {43056, {{{2, 21 * kDegree}, {5, 0.9996}, {6, -30 * kDegree}}, 40, -85, 85}},
    {43001, {{{2, 10 * kDegree}}, 180, -85, 85, true}},
    {43002, {{{2, -20 * kDegree}, {3, 60 * kDegree}}, 180, -85, 85, true}},
    {43003, {{{2, 0.0}}, 180, -90, 90, true}},
    {43034, {{{2, 30 * kDegree}, {3, 30 * kDegree}}, 180, -90, 90}},
    {43017, {{{2, -60 * kDegree}}, 180, -90, 90}},
    {43016, {{{2, 0.0}}, 180, -90, 90, true}},
    {43028, {{{2, 10 * kDegree}, {5, 0.9999}, {6, 50 * kDegree}}, 10, 30, 70}},
    {43021, {{{2, -96 * kDegree}, {6, 30 * kDegree}}, 30, -10, 70}},
    {43061, {{{2, 15 * kDegree}, {3, 45 * kDegree}}, 180, -85, 85}},
    {43007, {{{2, -96 * kDegree}, {3, 29.5 * kDegree}, {4, 45.5 * kDegree}, {6, 23 * kDegree}}, 60, -10, 85}},
    {43027, {{{2, 20 * kDegree}, {3, -20 * kDegree}, {4, -60 * kDegree}, {6, -40 * kDegree}}, 60, -85, 10}},
    {43039, {{{3, 78.5 * kDegree}, {5, 0.9999}, {7, 30.28813975277778 * kDegree}, {10, 24.83333333333333 * kDegree}, {11, 49.5 * kDegree}, {12, 1.0}, {13, 1.0}}, 10, 40, 60}},
    {43008, {{{2, 20 * kDegree}}, 180, -90, 90}},
    {43009, {{{2, -30 * kDegree}}, 180, -90, 90, true}},
    {43015, {{{2, 10 * kDegree}}, 180, -90, 90, true}},
    {43014, {{{2, 10 * kDegree}}, 180, -90, 90, true}},
    {43013, {{{2, 10 * kDegree}}, 180, -90, 90, true}},
    {43012, {{{2, 10 * kDegree}}, 180, -90, 90, true}},
    {43011, {{{2, 10 * kDegree}}, 180, -90, 90, true}},
    {43010, {{{2, 10 * kDegree}}, 180, -90, 90, true}},
    {43030, {{{2, 0.0}}, 180, -90, 90}},
    {43057, {{{2, 15 * kDegree}}, 180, -90, 90, true}},
    {43046, {{{2, -60 * kDegree}}, 180, -90, 90, true}},
    {43045, {{{2, -60 * kDegree}}, 180, -90, 90, true}},
    {43022, {{{2, -60 * kDegree}}, 180, -89, 89, true}},
    {43023, {{{2, 40 * kDegree}, {6, 40 * kDegree}}, 180, -85, 85, true}},
    {43048, {{{2, -100 * kDegree}}, 180, -90, 90}},
    {43018, {{{2, 30 * kDegree}, {3, 50.467 * kDegree}}, 180, -90, 90, true}},
    {43019, {{{2, 30 * kDegree}, {3, 50.467 * kDegree}}, 180, -90, 90, true}},
    {43042, {{{2, 0.0}, {3, 50.467 * kDegree}}, 180, -90, 90, true, true}},
    {43044, {{{2, 150 * kDegree}}, 180, -90, 90, true}},
    {43043, {{{2, 150 * kDegree}}, 180, -90, 90, true}},
    {43029, {{{2, -70 * kDegree}}, 180, -89, 89, true}},
    {43024, {{{2, 10 * kDegree}, {3, 45 * kDegree}}, 90, -60, 85}},
    {43033, {{{2, 10 * kDegree}, {6, 52 * kDegree}}, 60, 10, 85}},
    {43032, {{{2, -100 * kDegree}, {6, 40 * kDegree}}, 90, -30, 85}},
    {43041, {{{2, 20 * kDegree}, {10, 20 * kDegree}, {11, 40 * kDegree}}, 40, 10, 70, true}},
    {43047, {{{2, 20 * kDegree}, {10, 20 * kDegree}, {11, 40 * kDegree}}, 40, 10, 70, true}},
    {43049, {{{2, 20 * kDegree}, {10, 20 * kDegree}, {11, 40 * kDegree}, {15, 3.5e7}}, 30, 20, 60}},
    {43031, {{{3, 40 * kDegree}, {4, 45 * kDegree}, {8, -10 * kDegree}, {9, 30 * kDegree}}, 60, 0, 80, true}},
    {43058, {{{2, 20 * kDegree}, {7, 30 * kDegree}, {10, 20 * kDegree}, {11, 45 * kDegree}}, 20, 30, 60}},
    {43064, {{{2, -74 * kDegree}, {10, -74 * kDegree}, {11, 4.6 * kDegree}, {15, 2550}}, 1, 4, 5.2}},
    {43036, {{{2, 10 * kDegree}, {5, 0.9999}, {7, 30 * kDegree}, {10, 10 * kDegree}, {11, 45 * kDegree}}, 15, 30, 60}},
    {43037, {{{2, -100 * kDegree}, {5, 0.9996}, {7, -50 * kDegree}, {10, -100 * kDegree}, {11, -30 * kDegree}}, 15, -45, -15}},
    {43025, {{{2, 10 * kDegree}, {3, 40 * kDegree}, {4, 50 * kDegree}, {5, 0.9999}, {8, 0.0}, {9, 20 * kDegree}, {11, 45 * kDegree}}, 15, 30, 60}},
    {43035, {{{2, -100 * kDegree}, {3, -20 * kDegree}, {4, -40 * kDegree}, {5, 0.9996}, {8, -110 * kDegree}, {9, -90 * kDegree}, {11, -30 * kDegree}}, 15, -45, -15}},
    {43053, {{{2, 102.25 * kDegree}, {5, 0.99984}, {7, -36.974203533333 * kDegree}, {10, 102.25 * kDegree}, {11, 4 * kDegree}, {14, -36.869897638889 * kDegree}}, 10, -5, 13}},
    {43054, {{{2, 115 * kDegree}, {5, 0.99984}, {7, 53.315820472222 * kDegree}, {10, 115 * kDegree}, {11, 4 * kDegree}, {14, 720 * kDegree}}, 10, -5, 13}},
    {43063, {{{2, 46.437229166667 * kDegree}, {5, 0.9995}, {7, 18.9 * kDegree}, {10, 46.437229166667 * kDegree}, {11, -18.9 * kDegree}}, 10, -30, -8}},
};

using points = std::vector<std::array<double, 2>>;

// A spheroid with a name for the failure messages; the pair holds the semi-major axis in metres
// and the squared eccentricity.
struct figure {
  const char *name;
  qv_spheroid_pair pair;
};
constexpr double kWgs84E2 = 0.0066943799901413165;
const figure kSphere{"sphere", {6378137.0, 0.0}};
const figure kWgs84{"WGS 84", {6378137.0, kWgs84E2}};

// Owns neither pointer: v refers to the registry's table and s to an element of kSettings, which
// outlives the tests.
struct vector_case {
  const qv_prj_vector *v;
  const setting *s;
  std::array<double, QV_PARM_SLOTS> parms() const {
    std::array<double, QV_PARM_SLOTS> p{};
    // A scale of 1 unless the setting names its own; the loop runs afterwards and may overwrite
    // it.
    p[5] = 1.0;
    for (const slot_value &sv : s->parameters) p[sv.slot] = sv.value;
    return p;
  }
  // A 5 x 5 grid over the area, in radians.
  points samples() const {
    // Stays one percent inside the area, off its edges and the poles. For 43004, with 51 degrees
    // as meridian, longitudes run from 51 - 178.2 to 51 + 178.2 and latitudes from -83.3 to 83.3,
    // the middle row being the equator.
    points out;
    const double lon0 = parms()[2];
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        out.push_back(
            {lon0 + (-1 + i / 2.0) * 0.99 * s->dlon * kDegree,
             (s->lat_min + (s->lat_max - s->lat_min) * (0.01 + 0.98 * j / 4.0)) * kDegree});
    return out;
  }
};

// Every vector with a forward routine, with its setting.
std::vector<vector_case> built_vectors() {
  std::vector<vector_case> out;
  for (int i = 0; i < qv_projlist_count(); ++i) {
    const qv_prj_vector *v = qv_projlist_tbl[i];
    auto found = kSettings.find(v->code);
    // A filled vector without a setting is passed over here so that the other tests can run;
    // EveryBuiltVectorHasASetting is the one that reports it.
    if (v->fwd && found != kSettings.end()) out.push_back({v, &found->second});
  }
  return out;
}

// Compares bytes, not numbers: a NaN matches an identical NaN, and 0.0 differs from -0.0.
bool same_bits(const points &a, const points &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

// Each element is an array of two doubles stored contiguously, which is the layout the routines
// take. The pointer holds only until the vector is resized.
auto *as_xy(points &p) { return reinterpret_cast<double(*)[2]>(p.data()); }

// Runs one routine on a fresh parameter array and holds it to the rule on
// results below 1.
int run(const vector_case &c, qv_prj_point_fn fn, const qv_spheroid_pair &pair, points &xy,
        const double *dvals, const int *ivals = nullptr) {
  // A new array for each call, since the routine gets a pointer it may write through; nothing it
  // leaves there can reach the next call.
  auto parms = c.parms();
  const points before = xy;
  const int r = fn(&pair, parms.data(), static_cast<int>(xy.size()), as_xy(xy), ivals, dvals);
  // Being inside the common helper, the rule is applied to every call made through run, including
  // those whose result the test ignores.
  if (r < 1) {
    EXPECT_TRUE(same_bits(xy, before)) << c.v->name << " changed points and answered " << r;
  }
  return r;
}

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;

// The block the vector's constants routine builds (NULL without one).
constants_ptr build_block(const vector_case &c, const qv_spheroid_pair &pair, int *count) {
  *count = 0;
  if (!c.v->constants) return nullptr;
  constants_ptr k(qv_constants_new());
  auto parms = c.parms();
  *count = c.v->constants(k.get(), &pair, parms.data());
  return k;
}

TEST(ProjectionContract, EveryBuiltVectorHasASetting) {
  for (int i = 0; i < qv_projlist_count(); ++i) {
    const qv_prj_vector *v = qv_projlist_tbl[i];
    if (v->fwd) {
      EXPECT_EQ(kSettings.count(v->code), 1u) << v->name << ": add its contract setting";
    }
  }
  // Without this, an empty list would let the loops of the other tests pass without checking
  // anything.
  EXPECT_FALSE(built_vectors().empty());
}

TEST(ProjectionContract, ZeroPointsTouchNothing) {
  for (const vector_case &c : built_vectors()) {
    for (qv_prj_point_fn fn : {c.v->fwd, c.v->inv}) {
      double xy[1][2] = {{kNaN, 1.0}}, before[1][2] = {{kNaN, 1.0}};
      auto parms = c.parms();
      // Called directly with no block and an array that does hold a point, so a routine that wrote
      // to the first point in spite of n = 0 would be caught.
      EXPECT_EQ(fn(&kWgs84.pair, parms.data(), 0, xy, nullptr, nullptr), 0) << c.v->name;
      EXPECT_EQ(std::memcmp(xy, before, sizeof xy), 0) << c.v->name;
    }
  }
}

TEST(ProjectionContract, OwnBlockGivesTheBitsOfTheBuiltOne) {
  for (const vector_case &c : built_vectors()) {
    for (const figure &f : {kSphere, kWgs84}) {
      int count = 0;
      constants_ptr block = build_block(c, f.pair, &count);
      ASSERT_GE(count, 0) << c.v->name << " " << f.name;
      const int *ivals = qv_constants_ivals(block.get());
      const double *dvals = qv_constants_dvals(block.get());
      // With a count of 0 there is no double block to describe, so the integer header is only
      // examined otherwise: its first entry is its own length, at least 2, the second the number
      // of doubles.
      if (count > 0) {
        ASSERT_NE(ivals, nullptr);
        EXPECT_GE(ivals[0], 2) << c.v->name;
        EXPECT_EQ(ivals[1], count) << c.v->name;
      }
      // Both copies start from the same bits. The inverse below then runs on the forward results,
      // which have just been shown to agree.
      points given = c.samples(), own = given;
      EXPECT_EQ(run(c, c.v->fwd, f.pair, given, dvals, ivals), static_cast<int>(given.size()));
      // The result needs no check of its own: a call that failed would leave the samples as they
      // were, and these would not match the projected ones.
      run(c, c.v->fwd, f.pair, own, nullptr);
      EXPECT_TRUE(same_bits(given, own)) << c.v->name << " " << f.name << " forward";
      EXPECT_EQ(run(c, c.v->inv, f.pair, given, dvals, ivals), static_cast<int>(given.size()));
      run(c, c.v->inv, f.pair, own, nullptr);
      EXPECT_TRUE(same_bits(given, own)) << c.v->name << " " << f.name << " inverse";
    }
  }
}

TEST(ProjectionContract, SphereBelowTwoToTheMinus48) {
  for (const vector_case &c : built_vectors()) {
    // The same radius three times, so only the squared eccentricity can make a difference: 0, just
    // below the threshold, and exactly on it.
    const qv_spheroid_pair sphere{6378137.0, 0.0}, below{6378137.0, 0x1p-49},
        at{6378137.0, 0x1p-48};
    auto forward = [&](const qv_spheroid_pair &pair) {
      points xy = c.samples();
      run(c, c.v->fwd, pair, xy, nullptr);
      return xy;
    };
    const points on_sphere = forward(sphere);
    EXPECT_TRUE(same_bits(forward(below), on_sphere)) << c.v->name << ": 2^-49 is a sphere";
    // Guards against a threshold set too high: at 2^-48 the ellipsoid's formulas must already
    // leave at least one bit different.
    if (!c.s->sphere_formulas_only) {
      EXPECT_FALSE(same_bits(forward(at), on_sphere)) << c.v->name << ": 2^-48 is an ellipsoid";
    }
    // Both inverses start from the sphere's forward result, so a mismatch cannot come from
    // different input.
    points back = on_sphere, back_below = on_sphere;
    run(c, c.v->inv, sphere, back, nullptr);
    run(c, c.v->inv, below, back_below, nullptr);
    EXPECT_TRUE(same_bits(back, back_below)) << c.v->name << ": 2^-49 is a sphere (inverse)";
    int counts[4];
    // The size of the block must switch at the same threshold as the formulas. A block for 2^-49
    // has as many doubles as the sphere's, one for 2^-48 as many as that for WGS 84. Only the
    // counts are kept; the blocks are freed at once.
    build_block(c, sphere, &counts[0]);
    build_block(c, below, &counts[1]);
    build_block(c, at, &counts[2]);
    build_block(c, kWgs84.pair, &counts[3]);
    EXPECT_EQ(counts[1], counts[0]) << c.v->name;
    EXPECT_EQ(counts[2], counts[3]) << c.v->name;
  }
}

// Poles, the antimeridian, NaN and absurd magnitudes, forward and back: any
// answer will do but a changed point with a result below 1.
TEST(ProjectionContract, HostilePointsKeepTheRule) {
  for (const vector_case &c : built_vectors()) {
    const double lon0 = c.parms()[2], half_pi = M_PI / 2, big = 1e300;
    // The poles and the antimeridian are taken relative to the projection's own meridian. The same
    // list is also fed to the inverse, where these numbers are merely coordinates close to the
    // origin or absurdly far away.
    const points hostile = {{lon0, half_pi}, {lon0, -half_pi}, {lon0 + M_PI, 0}, {lon0 - M_PI, 0},
                            {kNaN, 0},       {0, kNaN},        {big, 0},         {-big, 0},
                            {0, big},        {0, -big},        {big, big}};
    for (const figure &f : {kSphere, kWgs84}) {
      for (qv_prj_point_fn fn : {c.v->fwd, c.v->inv}) {
        points xy = hostile;
        // The result is dropped on purpose; the assertion is the one inside run.
        run(c, fn, f.pair, xy, nullptr);
      }
    }
  }
}

// Needs its own process: the hooks go in before the first allocation.
TEST(ProjectionContractMemory, NoAllocationWithABlockAndNoLeakOnAnyFailure) {
  using hxtest::QvMemoryCount;
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  // Made once, outside the measured stretches, and reused for both figures.
  const std::vector<vector_case> cases = built_vectors();
  for (const vector_case &c : cases) {
    for (const figure &f : {kSphere, kWgs84}) {
      const std::string what = std::string(c.v->name) + " " + f.name;
      int count = 0;
      {
        constants_ptr block = build_block(c, f.pair, &count);
        // Read after the block has been built, so only allocations made by the two routines would
        // move the counter. The sample vector is created after this line and must not register
        // either.
        const long long before = QvMemoryCount::allocations();
        points xy = c.samples();
        run(c, c.v->fwd, f.pair, xy, qv_constants_dvals(block.get()),
            qv_constants_ivals(block.get()));
        run(c, c.v->inv, f.pair, xy, qv_constants_dvals(block.get()),
            qv_constants_ivals(block.get()));
        EXPECT_EQ(QvMemoryCount::allocations(), before) << what << " allocated with its block";
      }
      for (qv_prj_point_fn fn : {c.v->fwd, c.v->inv}) {
        int failures = 0;
        // Each round makes a later allocation fail and ends at the first call that succeeds. A
        // routine that allocates nothing succeeds in round 1 with no failures; the bound of 1000
        // merely stops a routine that never succeeds.
        for (long long nth = 1; nth < 1000; ++nth) {
          const long long live = QvMemoryCount::live();
          // Fresh samples each round, because a successful call overwrites them; the live count
          // was read just before as the level to return to.
          points xy = c.samples();
          QvMemoryCount::failNth(nth);
          const int r = run(c, fn, f.pair, xy, nullptr);  // the rule is checked inside
          // Disarmed before the assertions, which must not meet the planned failure.
          QvMemoryCount::failNth(0);
          EXPECT_EQ(QvMemoryCount::live(), live) << what << ", allocation " << nth;
          if (r > 0) break;
          ++failures;
          EXPECT_EQ(r, 0) << what << ", allocation " << nth;
        }
        // A routine with constants builds its own block when handed none
        // (a figure whose constants need no block builds nothing).
        if (c.v->constants && count > 0 && !c.s->builds_no_block) {
          // Makes sure the loop tested something: a routine that needs constants must have hit at
          // least one failing allocation.
          EXPECT_GT(failures, 0) << what;
        }
      }
      if (!c.v->constants) continue;
      for (long long nth = 1; nth < 1000; ++nth) {
        const long long live = QvMemoryCount::live();
        // The container is made before the hook is armed, so the failures fall on what the
        // constants routine itself allocates.
        qv_constants *k = qv_constants_new();
        ASSERT_NE(k, nullptr);
        auto parms = c.parms();
        QvMemoryCount::failNth(nth);
        const int r = c.v->constants(k, &f.pair, parms.data());
        QvMemoryCount::failNth(0);
        // The container is deleted even after a failed build. The live count was read before it
        // existed, so it must be gone before the two are compared.
        qv_constants_del(k);
        EXPECT_EQ(QvMemoryCount::live(), live) << what << " constants, allocation " << nth;
        // Here 0 is a success too, meaning that the figure needs no constants, so the loop ends at
        // anything not negative, unlike the loop over the point routines.
        if (r >= 0) break;
        EXPECT_EQ(r, -1) << what << " constants, allocation " << nth;
      }
    }
  }
  // The final balance over all projections and figures: every block built along the way has been
  // released.
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
