// The geographic transformation driver with recording stand-in methods: the
// parameters each method code is handed, the points it sees (radians, on
// Greenwich, clamped) and what the caller gets back, the two routine forms,
// the grid loaded once, the refusals that leave the points alone, and the
// registry's Longitude_Rotation read from text, also through the loaded
// library.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "agent.h"
#include "qv/src/engine/kinds/method_kind.h"
#include "qv_geogtran.h"
#include "qv_point_drivers.h"

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kArcSecond = 4.84813681109536e-06;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kParisDegrees = 2.33722917;
constexpr int kZeroPointsAnswer = 42;  // what a stand-in answers for n = 0
constexpr int kUnregistered = -1;      // the code of a stand-in under its own name

// ---- Geographic CSs -------------------------------------------------------

const char kWgs84[] = "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]";
const char kIntl[] = "DATUM[\"D_European_1950\",SPHEROID[\"International_1924\",6378388.0,297.0]]";
const char kDegree[] = "UNIT[\"Degree\",0.0174532925199433]";
// One grad is 0.9 degree: latitude 50 in this unit is 45 degrees.
const char kGrad[] = "UNIT[\"Grad\",0.01570796326794897]";
const char kGreenwich[] = "PRIMEM[\"Greenwich\",0.0]";
const char kTenEast[] = "PRIMEM[\"Ten_East\",10.0]";
// The meridian stays in degrees even in a system whose unit is the grad; the expected values below
// count on that.
const char kParis[] = "PRIMEM[\"Paris\",2.33722917]";

std::string gcs(const char *datum, const char *primem, const char *unit) {
  return std::string("GEOGCS[\"G\",") + datum + "," + primem + "," + unit + "]";
}
const std::string kGreenwichDegrees = gcs(kWgs84, kGreenwich, kDegree);
const std::string kTenEastDegrees = gcs(kWgs84, kTenEast, kDegree);
const std::string kParisGrads = gcs(kWgs84, kParis, kGrad);
const std::string kIntlDegrees = gcs(kIntl, kGreenwich, kDegree);
// Spheroid, meridian and unit match kParisGrads; only the datum's name differs. It shows that a
// longitude rotation accepts two datum names on one spheroid.
const std::string kParisGradsOwnDatum =
    gcs("DATUM[\"D_WGS_1984_Paris\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]", kParis, kGrad);

// Gives the semi-major axis and the squared eccentricity f * (2 - f), the form in which the driver
// hands a spheroid to a method.
qv_spheroid_pair pair_of(double a, double rf) {
  const double f = 1 / rf;
  return {a, f * (2 - f)};
}

// ---- Recording stand-in methods --------------------------------------------

// What the last call of a stand-in saw.
struct Seen {
  int calls = 0;
  bool extended = false, forward = false;
  // Stays null for the plain form, whose signature has no place for the transformation.
  const qv_geogtran *gt = nullptr;
  qv_spheroid_pair sph1{}, sph2{};
  std::array<double, QV_PARM_SLOTS> parms{};
  // Starts at -1 so that a call with zero points can be told from no call.
  int n = -1;
  std::vector<std::array<double, 2>> xy;
  const double *heights = nullptr;
  bool unused_null = true;  // the plain form's four unused pointers
};
// The routines are bare function pointers with no argument for a test's own data, so what they see
// goes out through this global, and what they should do comes in through g_do. The fixture resets
// both before each of its tests.
Seen g_seen;

// What a stand-in does: counts n - fewer and moves every latitude north.
struct Behaviour {
  int fewer = 0;
  double north = 0.0;  // radians
};
Behaviour g_do;

int record(bool extended, bool forward, const qv_geogtran *gt, const qv_spheroid_pair *sph1,
           const qv_spheroid_pair *sph2, const double *parms, int n, double (*xy)[2], double *z) {
  ++g_seen.calls;
  g_seen.extended = extended;
  g_seen.forward = forward;
  g_seen.gt = gt;
  // Spheroids, parameters and points are copied by value, so a test can read them after the driver
  // has returned. Only gt and the heights are kept as pointers, to compare identity.
  g_seen.sph1 = *sph1;
  g_seen.sph2 = *sph2;
  std::copy(parms, parms + QV_PARM_SLOTS, g_seen.parms.begin());
  g_seen.n = n;
  g_seen.xy.assign(n, {});
  for (int i = 0; i < n; ++i) g_seen.xy[i] = {xy[i][0], xy[i][1]};
  g_seen.heights = z;
  if (n == 0) return kZeroPointsAnswer;
  // Every point moves even when fewer are counted. The count and the conversion of the points can
  // thus be checked apart: with fewer = 1 and three points the answer is 2, but three are changed.
  for (int i = 0; i < n; ++i) xy[i][1] += g_do.north;
  return n - g_do.fewer;
}

// The direction is a template argument, so each direction is a function of its own and the record
// shows which of the method's two routines was called.
template <bool Forward>
int extended_routine(const qv_geogtran *gt, const qv_spheroid_pair *sph1,
                     const qv_spheroid_pair *sph2, const double *parms, int n, double (*xy)[2],
                     double *z) {
  return record(true, Forward, gt, sph1, sph2, parms, n, xy, z);
}

template <bool Forward>
int plain_routine(const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2, const double *parms,
                  void *u1, int n, double (*xy)[2], double *z, void *u2, void *u3, void *u4) {
  // Noted before record() runs, since record() does not know these four pointers and leaves the
  // flag as it is.
  g_seen.unused_null = !u1 && !u2 && !u3 && !u4;
  return record(false, Forward, nullptr, sph1, sph2, parms, n, xy, z);
}

// A stand-in grid load: its answer, and what it was asked.
struct Loads {
  // The value 1 stands for a loaded grid; tests set other answers to play a failed load.
  int answer = 1;
  int calls = 0;
  int in_memory = -1;
} g_load;

// Ignores the dataset name and the extent and opens nothing; it counts the call, keeps the flag
// and gives the prepared answer.
int grid_load(qv_constants *, const char *, int in_memory, const qv_gcs_extent *) {
  ++g_load.calls;
  g_load.in_memory = in_memory;
  return g_load.answer;
}

// An extended stand-in given a method code (kUnregistered keeps its own).
qv_method *extended_method(int code) {
  qv_method *m = qv::method_new_extended("Recording_Stand_In", extended_routine<true>,
                                         extended_routine<false>, grid_load, nullptr, nullptr);
  // The code decides how the driver scales parameters, shifts meridians and loads grids. The
  // routines stay the recorders, so the driver's part can be watched under a real code without
  // that method's arithmetic.
  if (m && code != kUnregistered) qv_method_code_set(m, code, 0, "EPSG", "");
  return m;
}

// Has no registry code and no grid loader, so it runs as a caller's own method in the older
// routine form.
qv_method *plain_method() {
  return qv_method_new("Recording_Plain_Stand_In", plain_routine<true>, plain_routine<false>);
}

// ---- Transformations -----------------------------------------------------

struct Parameter {
  const char *name;
  double value;
};

// Lets a transformation be released on every way out of a test, including an early return from a
// failed ASSERT.
struct geogtran_deleter {
  void operator()(qv_geogtran *gt) const { qv_geogtran_del(gt); }
};
using geogtran_ptr = std::unique_ptr<qv_geogtran, geogtran_deleter>;

// A transformation of the method between two CSs read from text, with the
// parameters in their registry slots.
geogtran_ptr make(qv_method *method, const std::string &first, const std::string &second,
                  const std::vector<Parameter> &parameters = {}) {
  // Slots without a parameter stay null. Position matters: each parameter goes to the index its
  // name has in the registry, not to its place in the list.
  qv_parameter *slots[QV_PARM_SLOTS] = {};
  for (const Parameter &p : parameters) {
    qv_parameter *q = qv_parameter_new(p.name, p.value);
    const int slot = qv_parameter_index(q);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return one. The test after it keeps a bad index from writing outside the array.
    EXPECT_TRUE(slot >= 0 && slot < QV_PARM_SLOTS) << p.name;
    if (slot >= 0 && slot < QV_PARM_SLOTS) slots[slot] = q;
  }
  qv_geogtran *gt = qv_geogtran_new("Test", qv_geogcs_from_string(first.c_str()),
                                    qv_geogcs_from_string(second.c_str()), method, slots);
  EXPECT_NE(gt, nullptr);
  return geogtran_ptr(gt);
}

// Clears the shared records before each test, so neither a count nor a prepared behaviour carries
// over from the one before. Tests that loop over cases must still reset g_seen themselves where
// they count calls per case.
class GeogtranDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    g_do = Behaviour{};
    g_load = Loads{};
  }
};

// Compares bytes, not values: a NaN equals itself and 0.0 differs from -0.0. Points converted and
// converted back would often fail this even if they looked the same.
bool same_bits(const double (*a)[2], const double (*b)[2], int n) {
  return std::memcmp(a, b, sizeof(double[2]) * static_cast<size_t>(n)) == 0;
}

// A NaN fails every EXPECT_NEAR, even against another NaN, so an expected NaN needs its own check.
void expect_near_or_nan(double actual, double expected, double tolerance, const char *what) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << what;
  else
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

// ---- Parameters ----------------------------------------------------------

TEST_F(GeogtranDriver, ParametersReachTheMethodInItsUnits) {
  using Slots = std::array<double, QV_PARM_SLOTS>;
  // The seven values differ from one another, so a parameter that lands in the wrong slot shows
  // up.
  const std::vector<Parameter> seven = {Parameter{"X_Axis_Translation", 1}, Parameter{"Y_Axis_Translation", 2},
                      Parameter{"Z_Axis_Translation", 3}, Parameter{"X_Axis_Rotation", 0.5},
                      Parameter{"Y_Axis_Rotation", -1.5}, Parameter{"Z_Axis_Rotation", 2},
                      Parameter{"Scale_Difference", 4}};
  // Translations pass unchanged, rotations go from arc-seconds to radians and the scale from parts
  // per million to a ratio: 0.5 becomes about 2.424e-6, and 4 becomes 4e-6.
  const Slots seven_scaled = {1, 2, 3, 0.5 * kArcSecond, -1.5 * kArcSecond, 2 * kArcSecond, 4e-6};
  const std::vector<Parameter> three = {Parameter{"X_Axis_Translation", 1}, Parameter{"Y_Axis_Translation", 2},
                      Parameter{"Z_Axis_Translation", 3}};
  const Slots three_as_stored = {1, 2, 3};
  struct Case {
    int code;
    std::vector<Parameter> stored;
    Slots expected;
  };
  // The first group expects scaled values, the later ones stored values or zeros. Where zeros are
  // expected the case still stores a parameter, mostly with a value other than 0, so that a leak
  // would be seen.
  const Case cases[] = {
      {9606, seven, seven_scaled},  // Position_Vector
      {9607, seven, seven_scaled},  // Coordinate_Frame
      {109607, seven, seven_scaled},  // Bursa_Wolf
      {9636,  // Molodensky_Badekas: the rotation origin as stored
       {Parameter{"X_Axis_Translation", 1}, Parameter{"Y_Axis_Translation", 2},
        Parameter{"Z_Axis_Translation", 3}, Parameter{"X_Axis_Rotation", 0.5},
        Parameter{"Y_Axis_Rotation", -1.5}, Parameter{"Z_Axis_Rotation", 2},
        Parameter{"Scale_Difference", 4}, Parameter{"X_Coordinate_of_Rotation_Origin", 7},
        Parameter{"Y_Coordinate_of_Rotation_Origin", 8},
        Parameter{"Z_Coordinate_of_Rotation_Origin", 9}},
       {1, 2, 3, 0.5 * kArcSecond, -1.5 * kArcSecond, 2 * kArcSecond, 4e-6, 7, 8, 9}},
      {9619,  // Geographic_2D_Offset
       {Parameter{"Longitude_Offset", 7.3}, Parameter{"Latitude_Offset", -2.5}},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.3 * kArcSecond, -2.5 * kArcSecond}},
      {9603, three, three_as_stored},  // Geocentric_Translation
      {9604, three, three_as_stored},  // Molodensky
      {9605, three, three_as_stored},  // Molodensky_Abridged
      // A caller's own method: every slot as stored, rotations included.
      {kUnregistered, {Parameter{"X_Axis_Rotation", 0.5}, Parameter{"Dataset_own", 3}},
       {0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
      // The null method and the grids take nothing from the parameters.
      {109600, {Parameter{"X_Axis_Translation", 1}}, {}},
      {9615, {Parameter{"Dataset_grid", 7}, Parameter{"X_Axis_Translation", 1}}, {}},
      {9613, {Parameter{"Dataset_grid", 0}}, {}},
      {109613, {Parameter{"Dataset_grid", 0}}, {}},
  };
  for (const Case &c : cases) {
    for (int direction : {0, 1}) {
      geogtran_ptr gt = make(extended_method(c.code), kGreenwichDegrees, kIntlDegrees, c.stored);
      ASSERT_NE(gt, nullptr) << c.code;
      double xy[1][2] = {{1, 2}};
      g_seen = Seen{};
      ASSERT_EQ(qv_geog_to_geog(gt.get(), 1, xy, nullptr, direction), 1) << c.code;
      ASSERT_EQ(g_seen.calls, 1);
      // Every slot is compared, the empty ones too, and exactly: the driver's factors must give
      // the same doubles as the constants here.
      for (int k = 0; k < QV_PARM_SLOTS; ++k)
        EXPECT_EQ(g_seen.parms[k], c.expected[k]) << "code " << c.code << " slot " << k;
      // Pair 1 is the first CS's whatever the direction.
      EXPECT_EQ(g_seen.sph1.a, 6378137.0);
      EXPECT_EQ(g_seen.sph2.a, 6378388.0);
      EXPECT_DOUBLE_EQ(g_seen.sph1.e2, pair_of(6378137, 298.257223563).e2);
      EXPECT_DOUBLE_EQ(g_seen.sph2.e2, pair_of(6378388, 297).e2);
      // Direction 0 must reach the forward routine and direction 1 the inverse, while the
      // parameters keep their signs: undoing the shift is the method's work.
      EXPECT_EQ(g_seen.forward, direction == 0);
    }
  }
}

// The rotation is the transformation's own Longitude_Offset (arc-seconds)
// where it has one, else the difference of the meridians, with the sign of
// the direction run; no other parameter is read.
TEST_F(GeogtranDriver, LongitudeRotationIsHandedItsOffsetOrTheMeridianDifference) {
  struct Case {
    const char *what;
    std::vector<Parameter> stored;
    double rotation;  // radians, first CS to second
  };
  // Z_Axis_Rotation 2 is a decoy: its slot is the one that carries the rotation to the method. If
  // the driver passed stored parameters through, 2 would appear there in place of the angle.
  const Case cases[] = {
      {"meridians", {{"X_Axis_Translation", 1}, {"Z_Axis_Rotation", 2}}, 10 * kDeg},
      {"own offset", {{"Longitude_Offset", 10.405}, {"Z_Axis_Rotation", 2}}, 10.405 * kArcSecond},
  };
  for (const Case &c : cases) {
    for (int direction : {0, 1}) {
      geogtran_ptr gt = make(extended_method(9601), kTenEastDegrees, kGreenwichDegrees, c.stored);
      ASSERT_NE(gt, nullptr);
      double xy[1][2] = {{0, 0}};
      ASSERT_EQ(qv_geog_to_geog(gt.get(), 1, xy, nullptr, direction), 1) << c.what;
      std::array<double, QV_PARM_SLOTS> expected{};
      // From 10 East to Greenwich the angle is +10 degrees, since longitude 0 there is longitude
      // 10 on Greenwich. Going back it is -10 degrees, so a method can add it in either direction.
      expected[5] = direction == 0 ? c.rotation : -c.rotation;
      for (int k = 0; k < QV_PARM_SLOTS; ++k)
        EXPECT_EQ(g_seen.parms[k], expected[k]) << c.what << " direction " << direction << " slot "
                                                << k;
      // No meridian shift on either side: the point reaches it unmoved.
      EXPECT_EQ(g_seen.xy[0][0], 0.0) << c.what;
    }
  }
}

// ---- Points --------------------------------------------------------------

TEST_F(GeogtranDriver, PointsReachTheMethodInRadiansOnGreenwichAndComeBackInTheTargetsTerms) {
  // Each case gives the point at three stages: in the caller's terms, as the method must see it,
  // and as it must come back in the target's terms.
  struct Case {
    const char *what;
    int code;
    const std::string &first, &second;
    int direction;
    Behaviour behaviour;
    std::array<double, 2> in, seen /* radians */, out;
  };
  const Behaviour as_is{};
  // Longitudes are reduced only where a meridian shift is added: 190 stays 190 between two
  // Greenwich systems, but 175 on 10 East becomes 185 and then -175. Latitudes are clamped on the
  // way in and again on the way out: 80 degrees plus 0.5 radian is about 108.6 and returns as 90.
  // From 10 East into grads on Paris, 0 becomes (10 - 2.33722917) / 0.9, about 8.514.
  const Case cases[] = {
      {"Greenwich: no reduction", kUnregistered, kGreenwichDegrees, kGreenwichDegrees, 0, as_is,
       {190, 91}, {190 * kDeg, 90 * kDeg}, {190, 90}},
      {"below the south pole", kUnregistered, kGreenwichDegrees, kGreenwichDegrees, 1, as_is,
       {-20, -95}, {-20 * kDeg, -90 * kDeg}, {-20, -90}},
      {"NaN latitude", kUnregistered, kGreenwichDegrees, kGreenwichDegrees, 0, as_is,
       {5, kNaN}, {5 * kDeg, kNaN}, {5, kNaN}},
      {"from 10E onto Greenwich", kUnregistered, kTenEastDegrees, kGreenwichDegrees, 0, as_is,
       {0, 0}, {10 * kDeg, 0}, {10, 0}},
      {"from 10E across 180", kUnregistered, kTenEastDegrees, kGreenwichDegrees, 0, as_is,
       {175, 0}, {-175 * kDeg, 0}, {-175, 0}},
      {"back onto 10E", kUnregistered, kTenEastDegrees, kGreenwichDegrees, 1, as_is, {10, 0},
       {10 * kDeg, 0}, {0, 0}},
      {"onto 10E across 180", kUnregistered, kGreenwichDegrees, kTenEastDegrees, 0, as_is,
       {-175, 10}, {-175 * kDeg, 10 * kDeg}, {175, 10}},
      {"grads on Paris", kUnregistered, kParisGrads, kGreenwichDegrees, 0, as_is, {0, 50},
       {kParisDegrees * kDeg, 45 * kDeg}, {kParisDegrees, 45}},
      {"back into grads on Paris", kUnregistered, kParisGrads, kGreenwichDegrees, 1, as_is,
       {kParisDegrees, 45}, {kParisDegrees * kDeg, 45 * kDeg}, {0, 50}},
      {"carried past the pole", kUnregistered, kGreenwichDegrees, kGreenwichDegrees, 0,
       {.north = 0.5}, {0, 80}, {0, 80 * kDeg}, {0, 90}},
      {"counted fewer, all converted", kUnregistered, kGreenwichDegrees, kTenEastDegrees, 0,
       {.fewer = 1}, {20, 30}, {20 * kDeg, 30 * kDeg}, {10, 30}},
      {"counted none, all converted", kUnregistered, kTenEastDegrees, kParisGrads, 0,
       {.fewer = 3}, {0, 45}, {10 * kDeg, 45 * kDeg}, {(10 - kParisDegrees) / 0.9, 50}},
      // The null method and the grids work on the CSs' own meridians.
      {"null method: no shift", 109600, kTenEastDegrees, kGreenwichDegrees, 0, as_is, {0, 0},
       {0, 0}, {0, 0}},
      {"grid: no shift", 9615, kGreenwichDegrees, kTenEastDegrees, 1, {.fewer = 2}, {5, 5},
       {5 * kDeg, 5 * kDeg}, {5, 5}},
  };
  // Three copies leave room for the method to count 3, 2, 1 or 0 of them, and the loop below
  // checks that each copy is converted whatever the count.
  constexpr int kCopies = 3;
  for (const Case &c : cases) {
    // A grid needs its dataset; its value 0 loads the stand-in grid.
    geogtran_ptr gt = make(extended_method(c.code), c.first, c.second,
                           c.code == 9615 ? std::vector<Parameter>{{"Dataset_grid", 0}}
                                          : std::vector<Parameter>{});
    ASSERT_NE(gt, nullptr) << c.what;
    // Making the transformation comes first, then the reset, so the record covers just the call
    // under test.
    g_seen = Seen{};
    g_do = c.behaviour;
    double xy[kCopies][2];
    for (auto &p : xy) p[0] = c.in[0], p[1] = c.in[1];
    EXPECT_EQ(qv_geog_to_geog(gt.get(), kCopies, xy, nullptr, c.direction),
              kCopies - c.behaviour.fewer)
        << c.what;
    ASSERT_EQ(g_seen.n, kCopies) << c.what;
    for (int i = 0; i < kCopies; ++i) {
      // In radians only a rounding step or two is allowed. The values that come back have been
      // through further conversions and are larger, so they get 1e-12.
      expect_near_or_nan(g_seen.xy[i][0], c.seen[0], 1e-15, c.what);
      expect_near_or_nan(g_seen.xy[i][1], c.seen[1], 1e-15, c.what);
      expect_near_or_nan(xy[i][0], c.out[0], 1e-12, c.what);
      expect_near_or_nan(xy[i][1], c.out[1], 1e-12, c.what);
    }
  }
}

TEST_F(GeogtranDriver, ZeroPointsCallTheMethodAndConvertNothing) {
  for (int direction : {0, 1}) {
    geogtran_ptr gt = make(extended_method(kUnregistered), kParisGrads, kTenEastDegrees);
    // In grads, latitude 300 is 270 degrees, far past the pole. Any conversion or clamping of this
    // point would change it visibly.
    double xy[1][2] = {{400, 300}}, before[1][2] = {{400, 300}};
    g_seen = Seen{};
    // The answer 42 shows that the method is called even for n = 0 and that its return value is
    // passed on, not replaced by n.
    EXPECT_EQ(qv_geog_to_geog(gt.get(), 0, xy, nullptr, direction), kZeroPointsAnswer);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.n, 0);
    EXPECT_EQ(g_seen.forward, direction == 0);
    EXPECT_TRUE(same_bits(xy, before, 1));
  }
}

// ---- Routine forms -------------------------------------------------------

TEST_F(GeogtranDriver, EachFormGetsItsOwnArgumentsAndTheCallersHeights) {
  struct Case {
    bool extended;
    int direction;
  };
  for (const Case &c : {Case{true, 0}, Case{true, 1}, Case{false, 0}, Case{false, 1}}) {
    geogtran_ptr gt = make(c.extended ? extended_method(kUnregistered) : plain_method(),
                           kGreenwichDegrees, kIntlDegrees, {{"X_Axis_Translation", -87}});
    ASSERT_NE(gt, nullptr);
    double xy[2][2] = {{1, 2}, {3, 4}};
    double heights[2] = {100, 200};
    g_seen = Seen{};
    // Set to false first, because the default is true: only a plain routine that really ran and
    // found four null pointers can turn it back.
    g_seen.unused_null = false;
    // The two one-way entry points are tried here in place of the call with a direction; 1 to 2
    // must behave as direction 0 and 2 to 1 as direction 1.
    EXPECT_EQ(c.direction == 0 ? qv_geog1_to_geog2(gt.get(), 2, xy, heights)
                               : qv_geog2_to_geog1(gt.get(), 2, xy, heights),
              2);
    EXPECT_EQ(g_seen.extended, c.extended);
    EXPECT_EQ(g_seen.forward, c.direction == 0);
    // The same address, not merely equal values: the method works directly on the caller's
    // heights.
    EXPECT_EQ(g_seen.heights, heights);
    EXPECT_EQ(g_seen.parms[0], -87.0);
    EXPECT_EQ(g_seen.sph1.a, 6378137.0);
    if (c.extended)
      EXPECT_EQ(g_seen.gt, gt.get());
    else
      EXPECT_TRUE(g_seen.unused_null);
  }
}

// ---- Grids ---------------------------------------------------------------

TEST_F(GeogtranDriver, GridLoadsOnceWithTheInMemoryFlagOfItsDataset) {
  struct Case {
    int code;
    double dataset_value;
    int answer;  // of the load
    int in_memory, status, result;
  };
  // The dataset's value chooses the flag: 0 asks for the grid in memory, while 1, -0.5 and 2 do
  // not. The load's answer then becomes the status, and anything but 1 makes each call return -1.
  const Case cases[] = {
      {9613, 0, 1, 1, QV_CONSTANTS_LOADED, 3},
      {9615, 1, 1, 0, QV_CONSTANTS_LOADED, 3},
      {109613, -0.5, 1, 0, QV_CONSTANTS_LOADED, 3},
      {9615, 0, -1, 1, QV_CONSTANTS_FAILED, -1},
      {109613, 2, -2, 0, QV_CONSTANTS_OUTSIDE_EXTENT, -1},
      // Any other answer is kept and counts as a failure.
      {9613, 0, 3, 1, 3, -1},
  };
  for (const Case &c : cases) {
    geogtran_ptr gt = make(extended_method(c.code), kGreenwichDegrees, kIntlDegrees,
                           {{"Dataset_grid", c.dataset_value}});
    ASSERT_NE(gt, nullptr);
    // Naming only the answer leaves the call count at 0 and the flag at -1, a value that no load
    // passes.
    g_load = Loads{.answer = c.answer};
    g_seen = Seen{};
    // Three calls in alternating directions share one load. A failed load is remembered too: the
    // later calls refuse without trying again.
    for (int call = 0; call < 3; ++call) {
      double xy[3][2] = {{1, 2}, {3, 4}, {5, 6}}, before[3][2] = {{1, 2}, {3, 4}, {5, 6}};
      EXPECT_EQ(qv_geog_to_geog(gt.get(), 3, xy, nullptr, call % 2), c.result) << c.code;
      // Refused calls must hand the points back bit for bit, so the grid has to be loaded before
      // any point is converted.
      if (c.result < 0) {
        EXPECT_TRUE(same_bits(xy, before, 3)) << c.code;
      }
    }
    EXPECT_EQ(g_load.calls, 1) << c.code;
    EXPECT_EQ(g_load.in_memory, c.in_memory) << c.code;
    EXPECT_EQ(qv_geogtran_constants_status(gt.get()), c.status) << c.code;
    // With a grid the method runs once per call; after a failed load it is not reached at all.
    EXPECT_EQ(g_seen.calls, c.result < 0 ? 0 : 3) << c.code;
  }
}

// ---- Refusals ------------------------------------------------------------

TEST_F(GeogtranDriver, RefusalsLeaveThePointsAlone) {
  geogtran_ptr ok = make(extended_method(kUnregistered), kGreenwichDegrees, kIntlDegrees);
  geogtran_ptr across = make(extended_method(9601), kTenEastDegrees, kIntlDegrees);
  // An object of another kind behind the right pointer type: the driver must look at what it is
  // given, not only test for null.
  qv_geogcs *not_a_transformation = qv_geogcs_from_string(kGreenwichDegrees.c_str());
  ASSERT_TRUE(ok && across && not_a_transformation);
  double xy[1][2] = {{10, 20}}, before[1][2] = {{10, 20}};
  struct Case {
    const char *what;
    qv_geogtran *gt;
    int n;
    double (*points)[2];
    int direction, result;
  };
  // Two kinds of refusal: -1 for arguments that cannot be used, 0 for a sound request that the
  // method cannot carry out, here a rotation between two datums on different spheroids.
  const Case cases[] = {
      {"NULL", nullptr, 1, xy, 0, -1},
      {"a geographic CS", reinterpret_cast<qv_geogtran *>(not_a_transformation), 1, xy, 0, -1},
      {"NULL points", ok.get(), 1, nullptr, 0, -1},
      {"n < 0", ok.get(), -1, xy, 1, -1},
      {"direction 2", ok.get(), 1, xy, 2, -1},
      {"direction -1", ok.get(), 1, xy, -1, -1},
      {"rotation across datums", across.get(), 1, xy, 0, 0},
      {"rotation across datums, back", across.get(), 1, xy, 1, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(qv_geog_to_geog(c.gt, c.n, c.points, nullptr, c.direction), c.result) << c.what;
    EXPECT_TRUE(same_bits(xy, before, 1)) << c.what;
  }
  // One check after the loop covers every case: had any refusal come after the method ran, the
  // count would not be 0.
  EXPECT_EQ(g_seen.calls, 0);
  qv_geogcs_del(not_a_transformation);
}

// A method from a registry row without routines cannot run: 0, the points
// untouched and no constants loaded. The row is a fixture of its own, under
// a code no registry row has.
TEST_F(GeogtranDriver, MethodWithoutRoutinesCannotRun) {
  // Being static, the row outlives the method and the transformation built from it, which are
  // released when the test ends.
  static const qv_mth_vector kNoRoutines = {kUnregistered, 0, "", "", "Fixture_Without_Routines",
                                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  qv_err err{};
  qv_method *m = qv_method_new_methlist(&kNoRoutines, &err);
  ASSERT_NE(m, nullptr) << err.message;
  // Confirms the premise before the driver is tried: a row without routines gives a method without
  // them, not a failure to build one.
  ASSERT_EQ(qv_method_forward_ext(m), nullptr);
  ASSERT_EQ(qv_method_inverse_ext(m), nullptr);
  geogtran_ptr gt = make(m, kGreenwichDegrees, kIntlDegrees);
  ASSERT_NE(gt, nullptr);
  double xy[1][2] = {{10, 20}}, before[1][2] = {{10, 20}};
  EXPECT_EQ(qv_geog1_to_geog2(gt.get(), 1, xy, nullptr), 0);
  EXPECT_EQ(qv_geog2_to_geog1(gt.get(), 1, xy, nullptr), 0);
  EXPECT_TRUE(same_bits(xy, before, 1));
  // The missing routine must be noticed before any loading begins, so the status is still the
  // initial one.
  EXPECT_EQ(qv_geogtran_constants_status(gt.get()), QV_CONSTANTS_NOT_LOADED);
}

// ---- The registry's Longitude_Rotation -----------------------------------

std::string rotation_text(const std::string &first, const std::string &second) {
  // No parameter is written, so the angle has to come from the two prime meridians.
  return "GEOGTRAN[\"Rotation\"," + first + "," + second + ",METHOD[\"Longitude_Rotation\"]]";
}

// Runs the registry's real method in place of a recorder, so parameter, routine and conversion are
// tested together from text to result.
TEST(GeogtranDriverRotation, MeridiansOfOneDatumBothWays) {
  struct Case {
    const std::string &first, &second;
    std::array<double, 2> in, out;  // first CS's terms, second's
  };
  // The last case traced: 10 grads are 9 degrees east of Paris, so 11.33722917 from Greenwich and
  // 1.33722917 from 10 East. The latitude, 10 grads, becomes 9 degrees.
  const Case cases[] = {
      {kTenEastDegrees, kGreenwichDegrees, {0, 0}, {10, 0}},
      {kTenEastDegrees, kGreenwichDegrees, {175, -30}, {-175, -30}},
      // NTF (Paris) in grads onto its Greenwich form in degrees.
      {kParisGrads, kGreenwichDegrees, {0, 50}, {kParisDegrees, 45}},
      // Datums named apart on one spheroid, as EPSG names the Paris form.
      {kParisGradsOwnDatum, kGreenwichDegrees, {0, 50}, {kParisDegrees, 45}},
      {kParisGrads, kTenEastDegrees, {10, 10}, {(9 + kParisDegrees) - 10, 9}},
  };
  for (const Case &c : cases) {
    geogtran_ptr gt(qv_geogtran_from_string(rotation_text(c.first, c.second).c_str()));
    ASSERT_NE(gt, nullptr);
    double xy[1][2] = {{c.in[0], c.in[1]}};
    ASSERT_EQ(qv_geog1_to_geog2(gt.get(), 1, xy, nullptr), 1);
    EXPECT_NEAR(xy[0][0], c.out[0], 1e-12);
    EXPECT_NEAR(xy[0][1], c.out[1], 1e-12);
    // The result of the forward call is the input here, so the pair is a round trip and must end
    // at the starting point.
    ASSERT_EQ(qv_geog2_to_geog1(gt.get(), 1, xy, nullptr), 1);
    EXPECT_NEAR(xy[0][0], c.in[0], 1e-12);
    EXPECT_NEAR(xy[0][1], c.in[1], 1e-12);
  }
  // Reading this text succeeds although the spheroids differ; the refusal comes only when points
  // are run, as 0 with the points unchanged.
  geogtran_ptr across(qv_geogtran_from_string(rotation_text(kTenEastDegrees, kIntlDegrees).c_str()));
  ASSERT_NE(across, nullptr);
  double xy[1][2] = {{10, 20}}, before[1][2] = {{10, 20}};
  EXPECT_EQ(qv_geog1_to_geog2(across.get(), 1, xy, nullptr), 0);
  EXPECT_TRUE(same_bits(xy, before, 1));
}

// The driver as the agent finds it: by name in the shared library.
TEST(GeogtranDriverLibrary, RotationThroughTheLoadedLibrary) {
  hxagent::Library library(HX_LIBRARY_PATH);
  ASSERT_TRUE(library.loaded()) << library.error();
  using read_fn = qv_geogtran *(*)(const char *);
  using del_fn = void (*)(qv_geogtran *);
  using either_fn = int (*)(qv_geogtran *, int, double(*)[2], double *, int);
  using one_way_fn = int (*)(qv_geogtran *, int, double(*)[2], double *);
  // A symbol found by name carries no type, so each cast must match the exported signature
  // exactly; the compiler cannot check it.
  auto read = reinterpret_cast<read_fn>(library.symbol("qv_geogtran_from_string"));
  auto del = reinterpret_cast<del_fn>(library.symbol("qv_geogtran_del"));
  auto either = reinterpret_cast<either_fn>(library.symbol("qv_geog_to_geog"));
  auto forward = reinterpret_cast<one_way_fn>(library.symbol("qv_geog1_to_geog2"));
  auto backward = reinterpret_cast<one_way_fn>(library.symbol("qv_geog2_to_geog1"));
  // Each pointer is tested before the first call, since calling one that was not found would crash
  // the run instead of failing the test.
  ASSERT_TRUE(read && del && either && forward && backward);
  qv_geogtran *gt = read(rotation_text(kTenEastDegrees, kGreenwichDegrees).c_str());
  ASSERT_NE(gt, nullptr);
  // One point is carried through the three calls in turn, so their order matters: 0 becomes 10,
  // goes back to 0, and becomes 10 again through the call with a direction.
  double xy[1][2] = {{0, 0}};
  EXPECT_EQ(forward(gt, 1, xy, nullptr), 1);
  EXPECT_NEAR(xy[0][0], 10, 1e-12);
  EXPECT_EQ(backward(gt, 1, xy, nullptr), 1);
  EXPECT_NEAR(xy[0][0], 0, 1e-12);
  EXPECT_EQ(either(gt, 1, xy, nullptr, 0), 1);
  EXPECT_NEAR(xy[0][0], 10, 1e-12);
  EXPECT_EQ(either(nullptr, 1, xy, nullptr, 0), -1);
  // Released through the library's own function, so the object is freed by the same code that
  // created it, and while the library is still loaded.
  del(gt);
}

}  // namespace
