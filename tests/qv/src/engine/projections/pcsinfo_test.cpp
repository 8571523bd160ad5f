// The information-record generator with stand-in info and min/max routines:
// what the info routine is handed, the extent widened and rounded in
// metres, kilometres and feet or kept as given, the fallback to the default
// extent, the failures that give no record or no extent, the allocation
// failure without a leak, and the exported functions as the agent finds
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "agent.h"
#include "projection_test_support.h"
#include "qv/src/engine/projections/pcsinfo_generator.h"
#include "qv_memory_count.hpp"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_registry.h"
#include "unrouted_projcs.hpp"

namespace {

using hxtest::coordsys_ptr;
using hxtest::kDegree;

constexpr double kFoot = 0.3048;
constexpr double kCentralMeridian = -75;  // degrees
constexpr double kFalseEasting = 2000;    // in the linear unit
// What the stand-in info routine writes: Mercator's poles and flags.
constexpr uint8_t kPoles = QV_PCSINFO_POLE_BYTE(0, 0, 0, 0);
constexpr uint8_t kFlags1 = 0x48, kFlags2 = 0x80;

// ---- Stand-in routines ---------------------------------------------------

struct InfoCalls {
  int answer = 0;
  int calls = 0;
  bool record_was_zero = false;
  const qv_projcs *pcs = nullptr;
  qv_spheroid_pair pair{};
  double angular = 0;
  std::array<double, QV_PARM_SLOTS> parms{};
} g_info;

int stand_in_info(qv_pcsinfo *info, const qv_projcs *pcs, const qv_spheroid_pair *pair,
                  double angular, double *parms) {
  ++g_info.calls;
  const qv_pcsinfo zero{};
  g_info.record_was_zero = std::memcmp(info, &zero, sizeof zero) == 0;
  g_info.pcs = pcs;
  g_info.pair = *pair;
  g_info.angular = angular;
  std::copy(parms, parms + QV_PARM_SLOTS, g_info.parms.begin());
  info->central_meridian = parms[2] / angular;
  info->pole_byte = kPoles;
  info->flags1 = kFlags1;
  info->flags2 = kFlags2;
  return g_info.answer;
}

struct Extent {
  int answer = 1;
  std::array<double, 4> bounds{};  // xmin, ymin, xmax, ymax
  int calls = 0;
};
Extent g_own, g_default;

int answer(Extent &e, double min[2], double max[2]) {
  ++e.calls;
  min[0] = e.bounds[0], min[1] = e.bounds[1], max[0] = e.bounds[2], max[1] = e.bounds[3];
  return e.answer;
}
int own_minmax(const qv_projcs *, double min[2], double max[2]) { return answer(g_own, min, max); }
int default_minmax(const qv_projcs *, double min[2], double max[2]) {
  return answer(g_default, min, max);
}

struct record_deleter {
  void operator()(qv_pcsinfo *info) const { qv_pcsinfo_del(info); }
};
using record_ptr = std::unique_ptr<qv_pcsinfo, record_deleter>;

record_ptr generate(const coordsys_ptr &cs, int flags, bool own = true, bool fallback = true) {
  return record_ptr(qv::prj::pcsinfo_generate(cs.get(), flags, stand_in_info,
                                              own ? own_minmax : nullptr,
                                              fallback ? default_minmax : nullptr));
}

coordsys_ptr mercator_in(const char *unit, double factor) {
  return hxtest::read_cs(
      hxtest::mercator_text("Degree", kDegree, unit, factor, kFalseEasting, kCentralMeridian));
}

class Pcsinfo : public ::testing::Test {
 protected:
  void SetUp() override {
    g_info = InfoCalls{};
    g_own = Extent{};
    g_default = Extent{};
  }
};

// ---- The info routine ----------------------------------------------------

TEST_F(Pcsinfo, InfoRoutineGetsAClearedRecordAndTheCSsValues) {
  coordsys_ptr cs = mercator_in("Foot", kFoot);
  ASSERT_TRUE(qv_projcs_p(cs.get()));
  record_ptr info = generate(cs, QV_PCSINFO_NO_EXTENT);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(g_info.calls, 1);
  EXPECT_TRUE(g_info.record_was_zero);
  EXPECT_EQ(g_info.pcs, hxtest::as_projcs(cs));
  EXPECT_EQ(g_info.pair.a, 6378137.0);
  const double f = 1 / 298.257223563;
  EXPECT_DOUBLE_EQ(g_info.pair.e2, f * (2 - f));
  EXPECT_NEAR(g_info.angular, kDegree, 1e-16);
  // The parameter array in radians and metres.
  EXPECT_NEAR(g_info.parms[0], kFalseEasting * kFoot, 1e-9);
  EXPECT_NEAR(g_info.parms[2], kCentralMeridian * kDegree, 1e-15);
  // What it wrote is kept; without an extent bit 0x04 stays clear.
  EXPECT_NEAR(info->central_meridian, kCentralMeridian, 1e-12);
  EXPECT_EQ(info->pole_byte, kPoles);
  EXPECT_EQ(info->flags1, kFlags1);
  EXPECT_EQ(info->flags2, kFlags2);
  EXPECT_EQ(info->xmin, 0.0);
  EXPECT_EQ(info->ymax, 0.0);
  EXPECT_EQ(g_own.calls + g_default.calls, 0) << "no extent asked for";
}

TEST_F(Pcsinfo, NoRecordWithoutAProjectedCSOrASucceedingInfoRoutine) {
  coordsys_ptr pcs = mercator_in("Meter", 1);
  coordsys_ptr gcs = hxtest::read_cs(
      "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0.0174532925199433]]");
  ASSERT_TRUE(qv_projcs_p(pcs.get()) && qv_geogcs_p(gcs.get()));
  EXPECT_EQ(qv::prj::pcsinfo_generate(nullptr, 1, stand_in_info, own_minmax, default_minmax),
            nullptr);
  EXPECT_EQ(generate(gcs, 1), nullptr);
  EXPECT_EQ(g_info.calls, 0);
  EXPECT_EQ(qv::prj::pcsinfo_generate(pcs.get(), 1, nullptr, own_minmax, default_minmax),
            nullptr);
  for (int failure : {1, -1, 2}) {
    g_info.answer = failure;
    EXPECT_EQ(generate(pcs, QV_PCSINFO_EXACT_EXTENT), nullptr) << failure;
  }
  EXPECT_EQ(g_own.calls + g_default.calls, 0);
}

// ---- The extent ----------------------------------------------------------

TEST_F(Pcsinfo, ExtentIsWidenedAndRoundedToTheUnitsStepOrKeptAsGiven) {
  struct Case {
    const char *unit;
    double factor;
    int flags;
    std::array<double, 4> given, stored;
  };
  const Case cases[] = {
      // 100 m either way, then outwards to 100 m; 299999.99999999994 holds
      // no residue on its way to 300100.
      {"Meter", 1, 1, {123456.7, -2000000.25, 500000, 299999.99999999994},
       {123300, -2000200, 500100, 300100}},
      // 0.1 km steps: 1233 x 0.1 and -498 x 0.1 are held as their shortest
      // decimals, 123.3 and -49.8.
      {"Kilometer", 1000, 2, {123.4567, -50.05, 250, -49.95}, {123.3, -50.2, 250.1, -49.8}},
      // A unit below the metre steps by 100 of itself.
      {"Foot", kFoot, 1, {1000, -1000, 2000, 1e6}, {600, -1400, 2400, 1000400}},
      // The low two bits choose; other bits are not read.
      {"Foot", kFoot, 5, {1000, -1000, 2000, 1e6}, {600, -1400, 2400, 1000400}},
      // As given, in any unit.
      {"Kilometer", 1000, 3, {123.4567, -50.05, 250, -49.95}, {123.4567, -50.05, 250, -49.95}},
      {"Meter", 1, 3, {123456.7, -2000000.25, 500000, 299999.99999999994},
       {123456.7, -2000000.25, 500000, 299999.99999999994}},
  };
  for (const Case &c : cases) {
    coordsys_ptr cs = mercator_in(c.unit, c.factor);
    ASSERT_TRUE(qv_projcs_p(cs.get())) << c.unit;
    g_own = Extent{.answer = 1, .bounds = c.given};
    record_ptr info = generate(cs, c.flags);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->flags1, kFlags1 | QV_PCSINFO_EXTENT_VALID) << c.unit << " " << c.flags;
    EXPECT_EQ(info->flags2, kFlags2);
    const double stored[4] = {info->xmin, info->ymin, info->xmax, info->ymax};
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(stored[k], c.stored[k]) << c.unit << " flags " << c.flags << " bound " << k;
    EXPECT_EQ(g_default.calls, 0);
  }
}

TEST_F(Pcsinfo, ExtentFromTheOwnRoutineTheDefaultOrNone) {
  const std::array<double, 4> own = {1000, 2000, 3000, 4000}, fallback = {-500, -600, 700, 800};
  struct Case {
    const char *what;
    bool has_own;
    int own_answer;
    bool has_default;
    int default_answer;
    int flags;
    bool valid;
    std::array<double, 4> stored;
    int own_calls, default_calls;
  };
  const Case cases[] = {
      {"own routine", true, 1, true, 1, 3, true, own, 1, 0},
      {"own defers to the default", true, 0, true, 1, 3, true, fallback, 1, 1},
      {"no own routine", false, 0, true, 1, 3, true, fallback, 0, 1},
      {"default rounded too", true, 0, true, 1, 1, true, {-600, -700, 800, 900}, 1, 1},
      {"own fails", true, -1, true, 1, 3, false, {}, 1, 0},
      {"own answers 2", true, 2, true, 1, 1, false, {}, 1, 0},
      {"default has none", true, 0, true, 0, 1, false, {}, 1, 1},
      {"default fails", false, 0, true, -1, 3, false, {}, 0, 1},
      {"no default linked", true, 0, false, 0, 1, false, {}, 1, 0},
      {"no extent asked for", true, 1, true, 1, 0, false, {}, 0, 0},
      {"none asked for by the low bits", true, 1, true, 1, 4, false, {}, 0, 0},
  };
  coordsys_ptr cs = mercator_in("Meter", 1);
  for (const Case &c : cases) {
    g_own = Extent{.answer = c.own_answer, .bounds = own};
    g_default = Extent{.answer = c.default_answer, .bounds = fallback};
    record_ptr info = generate(cs, c.flags, c.has_own, c.has_default);
    ASSERT_NE(info, nullptr) << c.what;
    EXPECT_EQ((info->flags1 & QV_PCSINFO_EXTENT_VALID) != 0, c.valid) << c.what;
    // Without an extent the fields stay 0.0, whatever a routine wrote.
    const double stored[4] = {info->xmin, info->ymin, info->xmax, info->ymax};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stored[k], c.stored[k]) << c.what << " bound " << k;
    EXPECT_EQ(g_own.calls, c.own_calls) << c.what;
    EXPECT_EQ(g_default.calls, c.default_calls) << c.what;
  }
}

// ---- Memory --------------------------------------------------------------

// The record comes from the library's allocator: a failed allocation gives
// NULL before the info routine runs, a failing info routine's record is
// freed, and a delivered one is freed by qv_pcsinfo_del. Needs its own
// process (the hooks).
TEST(PcsinfoMemory, AllocationFailureAndFailingInfoLeakNothing) {
  ASSERT_TRUE(hxtest::QvMemoryCount::install()) << "run one test per process";
  {
    coordsys_ptr cs = mercator_in("Meter", 1);
    ASSERT_TRUE(qv_projcs_p(cs.get()));
    const long long live = hxtest::QvMemoryCount::live();
    g_info = InfoCalls{};
    hxtest::QvMemoryCount::failNth(1);
    EXPECT_EQ(generate(cs, 1), nullptr);
    hxtest::QvMemoryCount::failNth(0);
    EXPECT_EQ(g_info.calls, 0);
    EXPECT_EQ(hxtest::QvMemoryCount::live(), live);

    g_info.answer = 1;
    EXPECT_EQ(generate(cs, 1), nullptr);
    EXPECT_EQ(g_info.calls, 1);
    EXPECT_EQ(hxtest::QvMemoryCount::live(), live);

    g_info.answer = 0;
    g_own = Extent{.answer = 1, .bounds = {1, 2, 3, 4}};
    record_ptr info = generate(cs, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(hxtest::QvMemoryCount::live(), live + 1);
    info.reset();
    EXPECT_EQ(hxtest::QvMemoryCount::live(), live);
  }
  EXPECT_EQ(hxtest::QvMemoryCount::live(), 0);
}

// ---- The exported functions ----------------------------------------------

// A projection from a registry row without routines has no info routine
// and gives no record.
TEST(PcsinfoExported, NoInfoRoutineGivesNoRecord) {
  coordsys_ptr cs(reinterpret_cast<qv_coordsys *>(hxtest::unrouted_projcs()));
  ASSERT_TRUE(qv_projcs_p(cs.get()));
  ASSERT_EQ(qv_projlist_get_infofunc(qv_projcs_projection(hxtest::as_projcs(cs))), nullptr);
  EXPECT_EQ(qv_pcsinfo_generate(cs.get()), nullptr);
  EXPECT_EQ(qv_pcsinfo_generate_extended(cs.get(), QV_PCSINFO_NO_EXTENT), nullptr);
}

TEST(PcsinfoExported, ThroughTheLoadedLibrary) {
  hxagent::Library library(HX_LIBRARY_PATH);
  ASSERT_TRUE(library.loaded()) << library.error();
  using read_fn = qv_coordsys *(*)(const char *);
  using del_cs_fn = void (*)(qv_coordsys *);
  using generate_fn = qv_pcsinfo *(*)(const void *);
  using extended_fn = qv_pcsinfo *(*)(const void *, int);
  using del_fn = void (*)(qv_pcsinfo *);
  auto read = reinterpret_cast<read_fn>(library.symbol("qv_coordsys_from_string"));
  auto del_cs = reinterpret_cast<del_cs_fn>(library.symbol("qv_coordsys_del"));
  auto plain = reinterpret_cast<generate_fn>(library.symbol("qv_pcsinfo_generate"));
  auto extended = reinterpret_cast<extended_fn>(library.symbol("qv_pcsinfo_generate_extended"));
  auto del = reinterpret_cast<del_fn>(library.symbol("qv_pcsinfo_del"));
  ASSERT_TRUE(read && del_cs && plain && extended && del);
  qv_coordsys *gcs = read(
      "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0.0174532925199433]]");
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(plain(gcs), nullptr);
  EXPECT_EQ(extended(gcs, 3), nullptr);
  EXPECT_EQ(plain(nullptr), nullptr);
  del(nullptr);  // accepted and ignored
  del_cs(gcs);
}

}  // namespace
