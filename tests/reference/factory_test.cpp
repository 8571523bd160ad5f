// Objects the factory builds by code against PROJ's proj_create_from_database
// of the same EPSG code: for a seeded sample of 200 geographic and 200
// projected systems (plus a fixed list), the spheroid's axis and inverse
// flattening, the prime meridian, the unit factors and every projection
// parameter (matched by EPSG parameter code, converted to the library's
// units); and the Helmert parameters of 100 sampled transformations.
// Tolerance 1e-12 relative (absolute near 0).
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "peer_handles.hpp"
#include "qv_database.h"
#include "qv_datum.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_parameter.h"
#include "qv_primem.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_units.h"

namespace {

// Serves as both the relative and the absolute limit, because near() never scales it by less than
// 1.
constexpr double kTolerance = 1e-12;
// Radians in one arc second, pi / 648000; dividing radians by it gives arc seconds.
constexpr double kArcSecond = 4.84813681109536e-06;
constexpr unsigned kSeed = 20261226;

// The scale has a floor of 1, so values below 1 are compared absolutely: an axis of 6378137 may
// differ by about 6.4e-6, a flattening of 0.00335 by 1e-12. A NaN on either side makes both
// comparisons false and so counts as a mismatch.
bool near(double a, double b) {
  return a == b ||
         std::fabs(a - b) <= kTolerance * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

using hxtest::Pj;

using Obj = hxtest::QvObject;

// The library parameter that each EPSG parameter of a conversion becomes.
const std::map<int, int32_t> kProjectionParameter = {
    {8806, 100001}, {8826, 100001}, {8816, 100001}, {8807, 100002}, {8827, 100002}, {8817, 100002},
    {8805, 100003}, {8815, 100003}, {8802, 100010}, {8822, 100010}, {8801, 100021}, {8821, 100021},
    {8823, 100025}, {8824, 100026}, {8811, 100022}, {8812, 100012}, {8813, 100004}};

// Mercator by its scale, south-orientated transverse Mercator, polar
// stereographic by its false origin, the Belgian Lambert, north-orientated
// Krovak, pseudo-Mercator.
const std::set<int> kOtherForm = {9804, 9808, 9830, 9803, 1041, 1024};

// Each EPSG parameter code leads to the library's code and the SI size of the library's unit: 1
// for metres, kArcSecond for rotations, 1e-6 for a scale in parts per million. PROJ's value times
// its own factor is SI, and dividing by this size gives the number the library should hold.
const std::map<int, std::pair<int32_t, double>> kHelmert = {
    {8605, {100040, 1.0}},        {8606, {100041, 1.0}},        {8607, {100042, 1.0}},
    {8608, {100043, kArcSecond}}, {8609, {100044, kArcSecond}}, {8610, {100045, kArcSecond}},
    {8611, {100046, 1e-6}}};

// The library's parameters of a system or transformation, by their codes.
std::map<int32_t, double> values_by_code(qv_parameter *const *slots) {
  std::map<int32_t, double> out;
  // Null slots are skipped rather than taken as the end, so a parameter behind a gap is still
  // found. Should two slots share a code, the later one wins.
  for (int i = 0; i < QV_PARM_SLOTS; ++i)
    if (slots[i]) out[qv_object_code(slots[i])] = qv_parameter_value(slots[i]);
  return out;
}

// Every code a stored row has.
bool any_row(const qv_database_rec &) { return true; }

class FactoryAgainstProj : public ::testing::Test {
 protected:
  // The variable is cleared before the factory is initialised, so a setting in the caller's
  // environment cannot still be there when the factory starts.
  void SetUp() override {
    unsetenv("QVDATABASE");
    ctx_ = proj_context_create();
    qv_factory_init(nullptr, 1);
  }
  void TearDown() override { proj_context_destroy(ctx_); }

  // The category is needed because EPSG numbers are unique only within a kind of object: the same
  // number can name both a system and an operation. The result is null if PROJ cannot build the
  // object, so callers assert on it before use.
  Pj peer(int32_t code, PJ_CATEGORY category) const {
    const std::string text = std::to_string(code);
    return Pj(proj_create_from_database(ctx_, "EPSG", text.c_str(), category, 0, nullptr));
  }

  // EPSG codes of the built-in database's rows of a kind, filtered.
  template <class Keep>
  static std::vector<int32_t> stored_codes(uint32_t type, Keep keep) {
    std::vector<int32_t> out;
    const int32_t id = qv_database_id(0);
    qv_database_rec rec;
    // Rows are read by rising index until the first non-zero status, which ends the list. Rows of
    // other authorities are passed over, since their codes would mean nothing to peer().
    for (int32_t i = 0; qv_database_index(id, type, QV_DB_TABLE_DATA, i, &rec) == 0; ++i)
      if (std::string(rec.authority) == "EPSG" && keep(rec)) out.push_back(rec.data.code);
    return out;
  }

  // Shuffles, cuts to n and only then appends the fixed codes, so these are tested whatever the
  // shuffle picks. With n = 200 and three fixed codes the result has up to 203 entries, and a
  // fixed code that was also drawn appears twice. The generator is seeded afresh on each call, so
  // a sample does not depend on which tests ran before.
  static std::vector<int32_t> sample(std::vector<int32_t> codes, size_t n,
                                     std::vector<int32_t> fixed) {
    std::mt19937 rng(kSeed);
    std::shuffle(codes.begin(), codes.end(), rng);
    if (codes.size() > n) codes.resize(n);
    for (int32_t c : fixed) codes.push_back(c);
    return codes;
  }

  static void print_sample(const char *what, const std::vector<int32_t> &codes) {
    std::printf("%s (seed %u, %zu codes):", what, kSeed, codes.size());
    for (int32_t c : codes) std::printf(" %d", c);
    std::printf("\n");
  }

  // Radians or metres per unit of the first axis. The factor stays 0 if PROJ does not fill it in,
  // which then fails the comparison with any real unit.
  double first_axis_factor(const PJ *crs) const {
    Pj cs(proj_crs_get_coordinate_system(ctx_, crs));
    double factor = 0;
    proj_cs_get_axis_info(ctx_, cs.get(), 0, nullptr, nullptr, nullptr, &factor, nullptr, nullptr,
                          nullptr);
    return factor;
  }

  // Spheroid, prime meridian and angular unit of a geographic system.
  void compare_geographic(const qv_geogcs *ours, const PJ *theirs) const {
    Pj ellipsoid(proj_get_ellipsoid(ctx_, theirs));
    double a = 0, b = 0, rf = 0;
    int computed = 0;
    ASSERT_TRUE(proj_ellipsoid_get_parameters(ctx_, ellipsoid.get(), &a, &b, &computed, &rf));
    const qv_spheroid *s = qv_datum_spheroid(qv_geogcs_datum(ours));
    EXPECT_TRUE(near(qv_spheroid_axis(s), a)) << qv_spheroid_axis(s) << " " << a;
    const double f = qv_spheroid_flattening(s);
    // PROJ reports an inverse flattening of 0 for a sphere, where the division would fail; the
    // semi-axes then give (a - b) / a = 0.
    const double their_f = rf ? 1.0 / rf : (a - b) / a;
    EXPECT_TRUE(near(f, their_f)) << f << " " << their_f;

    Pj pm(proj_get_prime_meridian(ctx_, theirs));
    double longitude = 0, conv = 0;
    ASSERT_TRUE(proj_prime_meridian_get_parameters(ctx_, pm.get(), &longitude, &conv, nullptr));
    // PROJ gives the longitude in the meridian's own unit with a factor to radians, the library in
    // degrees. For Paris, 2.5969213 grads times pi / 200 is 0.0407923 radians, or 2.33722917
    // degrees.
    const double degrees = longitude * conv * 180.0 / M_PI;
    const double ours_degrees = qv_primem_longitude(qv_geogcs_primem(ours));
    EXPECT_TRUE(near(ours_degrees, degrees)) << ours_degrees << " " << degrees;

    EXPECT_TRUE(near(qv_angunit_factor(qv_geogcs_unit(ours)), first_axis_factor(theirs)));
  }

  // Lives from SetUp to TearDown; the Pj handles made with it are locals of the tests and helpers,
  // so they are released first.
  PJ_CONTEXT *ctx_ = nullptr;
};

TEST_F(FactoryAgainstProj, GeographicSystemsSeededSampleOf200) {
  // 4807 counts in grads from the Paris meridian, so the unit and meridian conversions are always
  // exercised.
  const auto codes = sample(stored_codes(QV_TYPE_GEOGCS, any_row), 200, {4326, 4277, 4807});
  print_sample("geographic", codes);
  for (int32_t code : codes) {
    // Names the code in failures reported from inside compare_geographic too.
    SCOPED_TRACE(code);
    Obj ours(qv_factory_geogcs(code));
    ASSERT_TRUE(ours);
    Pj theirs = peer(code, PJ_CATEGORY_CRS);
    ASSERT_TRUE(theirs);
    compare_geographic(static_cast<qv_geogcs *>(ours.get()), theirs.get());
  }
}

TEST_F(FactoryAgainstProj, ProjectedSystemsSeededSampleOf200) {
  const auto codes =
      sample(stored_codes(QV_TYPE_PROJCS, any_row), 200, {27700, 2039, 2056, 2154, 32633});
  print_sample("projected", codes);
  int values = 0;
  for (int32_t code : codes) {
    SCOPED_TRACE(code);
    Obj ours(qv_factory_projcs(code));
    ASSERT_TRUE(ours);
    auto *pcs = static_cast<qv_projcs *>(ours.get());
    Pj theirs = peer(code, PJ_CATEGORY_CRS);
    ASSERT_TRUE(theirs);
    Pj base(proj_crs_get_geodetic_crs(ctx_, theirs.get()));
    compare_geographic(qv_projcs_geogcs(pcs), base.get());
    // The sizes of the library's own units, in metres here and in radians below, are the divisors
    // for the expected parameters. Both are also checked against PROJ, so a wrong unit shows up by
    // itself.
    const double lin = qv_linunit_factor(qv_projcs_unit(pcs));
    EXPECT_TRUE(near(lin, first_axis_factor(theirs.get())));
    const double ang = qv_angunit_factor(qv_geogcs_unit(qv_projcs_geogcs(pcs)));

    const auto ours_by_code = values_by_code(qv_projcs_parameters_ptr(pcs));

    Pj op(proj_crs_get_coordoperation(ctx_, theirs.get()));
    ASSERT_TRUE(op);
    // Methods the library expresses in another parameter form are checked
    // by their coordinates (builtin_projected_test).
    const char *method = nullptr;
    proj_coordoperation_get_method_info(ctx_, op.get(), nullptr, nullptr, &method);
    // Leaves out only the parameters; the spheroid, meridian and units of this system have been
    // compared by now.
    if (method && kOtherForm.count(std::atoi(method))) continue;
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx_, op.get()); ++i) {
      const char *epsg = nullptr, *category = nullptr;
      double value = 0, conv = 0;
      ASSERT_TRUE(proj_coordoperation_get_param(ctx_, op.get(), i, nullptr, nullptr, &epsg, &value,
                                                nullptr, &conv, nullptr, nullptr, nullptr,
                                                &category));
      // A parameter without an EPSG code, or with one not in the table, is passed over and not
      // counted.
      auto to = epsg ? kProjectionParameter.find(std::atoi(epsg)) : kProjectionParameter.end();
      if (to == kProjectionParameter.end()) continue;
      auto it = ours_by_code.find(to->second);
      if (it == ours_by_code.end()) {
        // Mercator by its scale at the equator: the parallel is implied 0.
        EXPECT_EQ(value, 0.0) << epsg;
        continue;
      }
      const std::string c = category ? category : "";
      // value * conv is SI, and the library keeps parameters in the system's own units. A false
      // easting of 500000 m in a system in feet of 0.3048 m becomes 1640419.95, and 9 degrees in a
      // system in grads becomes 10. Scale factors have no unit to divide by.
      const double expected = c == "angular"  ? value * conv / ang
                              : c == "linear" ? value * conv / lin
                                              : value * conv;
      EXPECT_TRUE(near(it->second, expected)) << epsg << ": " << it->second << " " << expected;
      ++values;
    }
  }
  std::printf("%d projection parameters compared\n", values);
  // Guards against a run that passes because nearly every parameter was skipped.
  EXPECT_GT(values, 800);
}

TEST_F(FactoryAgainstProj, HelmertTransformationsSeededSampleOf100) {
  const auto codes = sample(stored_codes(QV_TYPE_GEOGTRAN,
                                         [](const qv_database_rec &r) {
                                           // Keeps the methods whose parameters kHelmert covers:
                                           // three translations alone, and the two seven-parameter
                                           // forms. These two differ in the sign convention of
                                           // their rotations, and the values are compared with
                                           // their signs.
                                           const int32_t m = r.data.geogtran.method;
                                           return m == 9603 || m == 9606 || m == 9607;
                                         }),
                            100, {1314});
  print_sample("transformations", codes);
  int values = 0;
  for (int32_t code : codes) {
    SCOPED_TRACE(code);
    Obj ours(qv_factory_geogtran(code));
    ASSERT_TRUE(ours);
    const auto ours_by_code =
        values_by_code(qv_geogtran_parameters_ptr(static_cast<qv_geogtran *>(ours.get())));
    Pj op = peer(code, PJ_CATEGORY_COORDINATE_OPERATION);
    ASSERT_TRUE(op);
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx_, op.get()); ++i) {
      const char *epsg = nullptr;
      double value = 0, conv = 0;
      proj_coordoperation_get_param(ctx_, op.get(), i, nullptr, nullptr, &epsg, &value, nullptr,
                                    &conv, nullptr, nullptr, nullptr, nullptr);
      auto h = epsg ? kHelmert.find(std::atoi(epsg)) : kHelmert.end();
      if (h == kHelmert.end()) continue;
      auto it = ours_by_code.find(h->second.first);
      // Unlike a projection parameter, a missing Helmert parameter is never taken as an implied 0.
      ASSERT_NE(it, ours_by_code.end()) << epsg;
      // A rotation of 1 arc second arrives as value 1 with a factor of about 4.848e-6, and
      // dividing by kArcSecond gives 1 again.
      EXPECT_TRUE(near(it->second, value * conv / h->second.second))
          << epsg << ": " << it->second << " " << value * conv / h->second.second;
      ++values;
    }
  }
  std::printf("%d transformation parameters compared\n", values);
  // A full sample of 101 codes with only three translations each already gives 303 values.
  EXPECT_GT(values, 300);
}

}  // namespace
