// The built-in tables against PROJ's copy of the EPSG dataset: every row's
// code is an EPSG object of the same kind with the same parts and values
// (spheroid axes, datums and meridians of geographic systems, the
// parameters of projected systems and of transformations, converted to the
// library's units); and every EPSG geographic or projected system inside
// the ranges that the tables could hold is there, as a row or as a code
// change. Tolerance: 1e-12 relative on values.
#include "qv/src/dbinternal/db_builtin/builtin_tables.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "peer_handles.hpp"
#include "qv_coderange.h"
#include "qv_object.h"

namespace {

// Radians in one arc-second, pi / 648000. PROJ's value times its conversion factor is in radians,
// so dividing by this gives arc-seconds.
constexpr double kArcSecond = 4.84813681109536e-06;
// Relative, not absolute: on a semi-major axis of 6378137 m it allows about 6.4e-6 m.
constexpr double kRelative = 1e-12;

using hxtest::Pj;

// Gives each test its own PROJ context. The PROJ objects of a test are locals of its body, so they
// are gone before TearDown destroys the context they were made in.
class Epsg : public ::testing::Test {
 protected:
  void SetUp() override { ctx_ = proj_context_create(); }
  void TearDown() override { proj_context_destroy(ctx_); }

  // The category is part of the key, because EPSG numbers its kinds of object separately and one
  // number can name both a system and an operation. An unknown code gives an empty handle, which
  // callers test before they use it.
  Pj object(int32_t code, PJ_CATEGORY category) const {
    const std::string text = std::to_string(code);
    return Pj(proj_create_from_database(ctx_, "EPSG", text.c_str(), category, 0, nullptr));
  }
  // A null object or one without an identifier gives -1, so a comparison with a row's code fails
  // as an ordinary mismatch instead of dereferencing null, and a lookup in a set of codes finds
  // nothing.
  int32_t code_of(const PJ *p) const {
    const char *code = p ? proj_get_id_code(p, 0) : nullptr;
    return code ? std::atoi(code) : -1;
  }

  PJ_CONTEXT *ctx_ = nullptr;
};

// Row has to be the row struct of the given type: the table stores its rows behind an untyped
// pointer and nothing here checks the match. The pointers returned point into the table itself. A
// kind without a data table gives an empty vector, so a loop over it does nothing.
template <class Row>
std::vector<const Row *> rows_of(uint32_t type) {
  std::vector<const Row *> out;
  const qv_db_builtin_obj *k = qv::builtin::kind_tables(type);
  if (!k || !k->data) return out;
  const auto *rows = static_cast<const Row *>(k->data->rows);
  for (int32_t i = 0; i < k->data->count; ++i) out.push_back(&rows[i]);
  return out;
}

// Collects codes without knowing the row struct: it steps through the table by row_size bytes and
// reads the head, which therefore has to be the first member of every row struct. The kind must
// have a data table, since that is not tested here as it is in rows_of.
std::set<int32_t> codes_of(uint32_t type, bool with_changes) {
  std::set<int32_t> out;
  const qv_db_builtin_obj *k = qv::builtin::kind_tables(type);
  const auto *rows = static_cast<const unsigned char *>(k->data->rows);
  for (int32_t i = 0; i < k->data->count; ++i)
    out.insert(static_cast<const qv_db_builtin_row_head *>(
                   static_cast<const void *>(rows + static_cast<size_t>(i) * k->data->row_size))
                   ->code);
  // Adds the old codes of the code changes, so that a code which has no row but is changed into
  // another one counts as held.
  if (with_changes && k->codechange)
    for (int32_t i = 0; i < k->codechange->count; ++i) out.insert(k->codechange->rows[i].old_code);
  return out;
}

// Radians per unit for an angular unit, metres per unit for a linear one. Both tables are scanned,
// but the test on type lets just the requested kind match. An unknown unit gives NAN, which makes
// near() false against anything, so a bad unit code shows up as a failed expectation.
double factor_of(uint32_t type, int32_t code) {
  for (const auto *r : rows_of<qv_db_builtin_angunit_row>(QV_TYPE_ANGUNIT))
    if (type == QV_TYPE_ANGUNIT && r->head.code == code) return r->factor;
  for (const auto *r : rows_of<qv_db_builtin_linunit_row>(QV_TYPE_LINUNIT))
    if (type == QV_TYPE_LINUNIT && r->head.code == code) return r->factor;
  return NAN;
}

// The margin scales with the larger magnitude, so zero is near nothing but zero: against 1e-17 the
// margin is 1e-29. Callers that compare with a zero that may carry rounding need an absolute
// margin as well.
bool near(double a, double b) {
  return a == b || std::fabs(a - b) <= kRelative * std::fmax(std::fabs(a), std::fabs(b));
}

// The EPSG parameters each library parameter of a projected system comes from.
const std::map<int32_t, std::vector<int>> kFrom = {{100001, {8806, 8826, 8816}},
                                                   {100002, {8807, 8827, 8817}},
                                                   {100003, {8805, 8815, 8819}},
                                                   {100010, {8802, 8822, 8833}},
                                                   {100021, {8801, 8821}},
                                                   {100025, {8823, 8801, 8832}},
                                                   {100026, {8824}},
                                                   {100027, {8818}},
                                                   {100022, {8811}},
                                                   {100012, {8812, 8833}},
                                                   {100004, {8813, 1036}},
                                                   {100039, {8814}}};

// Parameters of methods that the library expresses in another form, which
// are not EPSG's values: they are checked by the coordinates the systems
// give (builtin_projected_test), and the constants of a form here.
const std::map<int, std::map<int32_t, double>> kDerived = {
    {9804, {{100025, NAN}}},                       // the parallel of unit scale
    {9808, {{100003, NAN}}},                       // the scale's sign turned
    {9830, {{100002, NAN}}},                       // the pole's northing
    {9803, {{100010, NAN}}},                       // the meridian of the turned cone
    {1024, {{100025, 0.0}, {100035, 0.0}}},        // semi-major-axis sphere
    {1041, {{100037, -1.0}, {100038, 1.0}, {100039, 90.0}}},  // quarter turn
    {9819, {{100037, 1.0}, {100038, 1.0}, {100039, 0.0}}},    // as it stands
};

// Methods every system of which the tables take, given its parts.
const std::set<int> kMappedMethods = {9807, 9801, 9802, 9822, 9805, 9806,
                                      9809, 9810, 9820, 9818, 9811, 1028};

// Goes from the simple to the composed: spheroids by their numbers, then datums and geographic
// systems by the codes of the parts they refer to, then meridians by longitude. Since the parts
// are checked on their own, a code match is enough for the composed rows.
TEST_F(Epsg, GeographicSystemsDatumsAndSpheroids) {
  int checked = 0;
  for (const auto *r : rows_of<qv_db_builtin_spheroid_row>(QV_TYPE_SPHEROID)) {
    Pj e = object(r->head.code, PJ_CATEGORY_ELLIPSOID);
    ASSERT_TRUE(e) << r->head.code;
    double a = 0, b = 0, rf = 0;
    int computed = 0;
    ASSERT_TRUE(proj_ellipsoid_get_parameters(ctx_, e.get(), &a, &b, &computed, &rf));
    EXPECT_TRUE(near(r->axis, a)) << r->head.code;
    // PROJ reports an inverse flattening of 0 for a sphere, where 1 / rf would be infinite; the
    // axes then give (a - b) / a = 0. Otherwise 298.257223563, for instance, gives 0.0033528.
    EXPECT_TRUE(near(r->flattening, rf ? 1 / rf : (a - b) / a)) << r->head.code;
    ++checked;
  }
  // Kept for the geographic rows below: a datum they name must itself be a row, besides being the
  // one EPSG names.
  const std::set<int32_t> datums = codes_of(QV_TYPE_DATUM, false);
  for (const auto *r : rows_of<qv_db_builtin_datum_row>(QV_TYPE_DATUM)) {
    Pj d = object(r->head.code, PJ_CATEGORY_DATUM);
    ASSERT_TRUE(d) << r->head.code;
    Pj e(proj_get_ellipsoid(ctx_, d.get()));
    EXPECT_EQ(code_of(e.get()), r->spheroid) << r->head.code;
    ++checked;
  }
  for (const auto *r : rows_of<qv_db_builtin_geogcs_row>(QV_TYPE_GEOGCS)) {
    Pj g = object(r->head.code, PJ_CATEGORY_CRS);
    ASSERT_TRUE(g) << r->head.code;
    EXPECT_EQ(proj_get_type(g.get()), PJ_TYPE_GEOGRAPHIC_2D_CRS) << r->head.code;
    // The forced variant also returns a datum for a system defined on a datum ensemble, where
    // proj_crs_get_datum would return null and the code would come out as -1.
    Pj d(proj_crs_get_datum_forced(ctx_, g.get()));
    EXPECT_EQ(code_of(d.get()), r->datum) << r->head.code;
    Pj pm(proj_get_prime_meridian(ctx_, g.get()));
    EXPECT_EQ(code_of(pm.get()), r->primem) << r->head.code;
    Pj cs(proj_crs_get_coordinate_system(ctx_, g.get()));
    double factor = 0;
    // The first axis stands for the system's unit. PROJ gives the factor to radians, the same
    // measure as the factor column of the angular units.
    ASSERT_TRUE(proj_cs_get_axis_info(ctx_, cs.get(), 0, nullptr, nullptr, nullptr, &factor,
                                      nullptr, nullptr, nullptr));
    EXPECT_TRUE(near(factor, factor_of(QV_TYPE_ANGUNIT, r->angunit))) << r->head.code;
    EXPECT_TRUE(datums.count(r->datum)) << r->head.code;
    ++checked;
  }
  // The meridians: EPSG's codes and longitudes.
  for (const auto *r : rows_of<qv_db_builtin_primem_row>(QV_TYPE_PRIMEM)) {
    if (r->head.code > 9999) continue;  // the library's own
    Pj pm = object(r->head.code, PJ_CATEGORY_PRIME_MERIDIAN);
    ASSERT_TRUE(pm) << r->head.code;
    double longitude = 0, conv = 0;
    ASSERT_TRUE(proj_prime_meridian_get_parameters(ctx_, pm.get(), &longitude, &conv, nullptr));
    // Longitude times conv is in radians, and the row holds degrees whatever unit EPSG uses. Paris
    // is 2.5969213 grads there, which becomes 2.33722917 degrees.
    EXPECT_TRUE(near(r->longitude, longitude * conv * 180 / M_PI)) << r->head.code;
    ++checked;
  }
  std::printf("%d rows checked\n", checked);
}

// Checks the parts of each system first, then its parameters. EPSG's values are put into the
// system's own units and keyed by EPSG code, and each library parameter is then looked up among
// them through kFrom, unless kDerived says that the method expresses it differently.
TEST_F(Epsg, ProjectedSystemsAndTheirParameters) {
  const qv_db_builtin_obj *k = qv::builtin::kind_tables(QV_TYPE_PROJCS);
  // Angular parameters of a projected system are in the unit of its geographic system, so that
  // unit is needed by geographic code. The at() below throws, and so fails the test, when a
  // projected row names a geographic system that has no row.
  std::map<int32_t, int32_t> gcs_unit;
  for (const auto *g : rows_of<qv_db_builtin_geogcs_row>(QV_TYPE_GEOGCS))
    gcs_unit[g->head.code] = g->angunit;
  int values = 0;
  for (const auto *r : rows_of<qv_db_builtin_projcs_row>(QV_TYPE_PROJCS)) {
    SCOPED_TRACE(r->head.code);
    Pj p = object(r->head.code, PJ_CATEGORY_CRS);
    ASSERT_TRUE(p);
    ASSERT_EQ(proj_get_type(p.get()), PJ_TYPE_PROJECTED_CRS);
    Pj base(proj_crs_get_geodetic_crs(ctx_, p.get()));
    EXPECT_EQ(code_of(base.get()), r->geogcs);
    Pj cs(proj_crs_get_coordinate_system(ctx_, p.get()));
    double unit = 0;
    ASSERT_TRUE(proj_cs_get_axis_info(ctx_, cs.get(), 0, nullptr, nullptr, nullptr, &unit, nullptr,
                                      nullptr, nullptr));
    const double lin = factor_of(QV_TYPE_LINUNIT, r->linunit);
    EXPECT_TRUE(near(unit, lin));
    const double ang = factor_of(QV_TYPE_ANGUNIT, gcs_unit.at(r->geogcs));
    Pj op(proj_crs_get_coordoperation(ctx_, p.get()));
    ASSERT_TRUE(op);
    std::map<int, std::pair<double, std::string>> epsg;  // code -> value in the library's units
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx_, op.get()); ++i) {
      const char *code = nullptr, *category = nullptr;
      double value = 0, conv = 0;
      ASSERT_TRUE(proj_coordoperation_get_param(ctx_, op.get(), i, nullptr, nullptr, &code, &value,
                                                nullptr, &conv, nullptr, nullptr, nullptr,
                                                &category));
      // A parameter without an identifier cannot be matched through kFrom, and a null code must
      // not reach atoi.
      if (!code) continue;
      const std::string c = category ? category : "";
      // Value times conv is in SI units, and dividing by the system's factor gives its own unit. A
      // false easting of 500000 m in a system in US survey feet becomes 500000 / 0.3048006096 =
      // 1640416.667. Scales have no unit of the system and stay as ratios.
      const double v = c == "angular"  ? value * conv / ang
                       : c == "linear" ? value * conv / lin
                                       : value * conv;
      epsg[std::atoi(code)] = {v, c};
    }
    const char *method_code = nullptr;
    proj_coordoperation_get_method_info(ctx_, op.get(), nullptr, nullptr, &method_code);
    // A method without a code is looked up as 0, which is no key of kDerived, so its parameters
    // all take the ordinary comparison.
    const auto derived = kDerived.find(method_code ? std::atoi(method_code) : 0);
    // A row owns a slice of two parallel arrays shared by the whole kind: first_parm is where it
    // starts and parm_count how long it is. The same index reads the code and the value.
    for (int32_t i = r->first_parm; i < r->first_parm + r->parm_count; ++i) {
      const int32_t parm = k->data->parm_codes[i];
      const double value = k->data->parm_values[i];
      if (derived != kDerived.end() && derived->second.count(parm)) {
        const double constant = derived->second.at(parm);
        // NAN in kDerived means that the value is not compared here at all. Any other entry is a
        // fixed constant of the form and has to match exactly, without tolerance.
        if (!std::isnan(constant)) {
          EXPECT_EQ(value, constant) << parm;
        }
        continue;
      }
      bool found = false;
      // The candidates are in order of preference and the first one the operation has decides. For
      // 100025 the first standard parallel, 8823, wins over the latitude of origin, 8801, which
      // serves methods that have no 8823. A library parameter absent from kFrom throws, so a new
      // one has to be added there.
      for (int from : kFrom.at(parm)) {
        auto it = epsg.find(from);
        if (it == epsg.end()) continue;
        // The absolute margin is for values that are zero on one side and a rounding remnant on
        // the other, which near() refuses.
        EXPECT_TRUE(near(value, it->second.first) || std::fabs(value - it->second.first) < 1e-12)
            << parm << ": " << value << " against " << it->second.first;
        found = true;
        ++values;
        break;
      }
      // Mercator given by its scale at the equator has standard parallel 0.
      if (!found) {
        EXPECT_EQ(value, 0.0) << parm;
      }
    }
  }
  std::printf("%d parameter values checked\n", values);
}

// The reverse of the tests above, which start from the rows: here the dataset's codes are walked,
// those the tables could not hold are dropped one condition at a time, and what remains must be
// present. A condition added or loosened here changes what the tables are required to contain.
TEST_F(Epsg, EverySystemThatMapsIsPresent) {
  const std::set<int32_t> gcs = codes_of(QV_TYPE_GEOGCS, true);
  // Rows alone, without code changes: this set decides whether the base of a projected system is
  // held, while the set above decides whether a geographic code is answered.
  const std::set<int32_t> gcs_rows = codes_of(QV_TYPE_GEOGCS, false);
  const std::set<int32_t> datums = codes_of(QV_TYPE_DATUM, false);
  const std::set<int32_t> units = codes_of(QV_TYPE_LINUNIT, false);
  // Degree and grad, compared by factor and not by code, because EPSG has more than one unit code
  // of the same size as the degree.
  const std::set<double> ang_factors = {factor_of(QV_TYPE_ANGUNIT, 9102),
                                        factor_of(QV_TYPE_ANGUNIT, 9105)};
  int geographic = 0, projected = 0;

  // The last argument includes deprecated codes, so those are required too. The list ends with a
  // null pointer, may itself be null, and has to be freed by the caller.
  PROJ_STRING_LIST list = proj_get_codes_from_database(ctx_, "EPSG", PJ_TYPE_GEOGRAPHIC_2D_CRS, 1);
  for (PROJ_STRING_LIST c = list; c && *c; ++c) {
    const int32_t code = std::atoi(*c);
    // A code with no range, or in a range of another authority, is not one that the library takes
    // as EPSG's, so no row is expected for it.
    if (!qv_factory_coderanges_entry(QV_TYPE_GEOGCS, code) ||
        std::strcmp(qv_factory_coderanges_entry(QV_TYPE_GEOGCS, code)->authority, "EPSG") != 0)
      continue;
    Pj g = object(code, PJ_CATEGORY_CRS);
    // Not the forced variant: a system on a datum ensemble gives null and is passed over, so its
    // presence is not demanded here.
    Pj d(proj_crs_get_datum(ctx_, g.get()));
    if (!d || !datums.count(code_of(d.get()))) continue;
    Pj cs(proj_crs_get_coordinate_system(ctx_, g.get()));
    // EPSG's 8449 is a geographic 2D system on a 3D coordinate system.
    if (proj_cs_get_axis_count(ctx_, cs.get()) != 2) continue;
    // Stays 0 if PROJ cannot describe the axis, and 0 is near neither unit, so the system is
    // skipped.
    double factor = 0;
    proj_cs_get_axis_info(ctx_, cs.get(), 0, nullptr, nullptr, nullptr, &factor, nullptr, nullptr,
                          nullptr);
    bool known = false;
    for (double f : ang_factors) {
      if (near(f, factor)) known = true;
    }
    if (!known) continue;
    EXPECT_TRUE(gcs.count(code)) << "geographic " << code;
    ++geographic;
  }
  // The same variable takes the next list, so this one has to be freed first.
  proj_string_list_destroy(list);

  list = proj_get_codes_from_database(ctx_, "EPSG", PJ_TYPE_PROJECTED_CRS, 1);
  for (PROJ_STRING_LIST c = list; c && *c; ++c) {
    const int32_t code = std::atoi(*c);
    const qv_coderange *range = qv_factory_coderanges_entry(QV_TYPE_PROJCS, code);
    if (!range || std::strcmp(range->authority, "EPSG") != 0) continue;
    Pj p = object(code, PJ_CATEGORY_CRS);
    if (!p) continue;
    Pj base(proj_crs_get_geodetic_crs(ctx_, p.get()));
    // The base must be a row under its own code. A projected system whose base is known just
    // through a code change is not required.
    if (!gcs_rows.count(code_of(base.get()))) continue;
    Pj op(proj_crs_get_coordoperation(ctx_, p.get()));
    const char *method = nullptr;
    // The conditions rely on their order: op is tested before it is passed on, and method before
    // atoi reads it. The method string belongs to op, which therefore has to outlive its use.
    if (!op || !proj_coordoperation_get_method_info(ctx_, op.get(), nullptr, nullptr, &method) ||
        !method || !kMappedMethods.count(std::atoi(method)))
      continue;
    Pj cs(proj_crs_get_coordinate_system(ctx_, p.get()));
    const char *unit = nullptr;
    proj_cs_get_axis_info(ctx_, cs.get(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &unit);
    // Linear units are matched by code, not by factor as the angular ones are, so a unit of equal
    // size under another code does not count.
    if (!unit || !units.count(std::atoi(unit))) continue;
    // A grid counting west or south (8044's Cassini) is not these methods';
    // a polar system's easting running "South along 90°E" is.
    bool backward = false;
    for (int i = 0; i < proj_cs_get_axis_count(ctx_, cs.get()); ++i) {
      const char *name = nullptr;
      proj_cs_get_axis_info(ctx_, cs.get(), i, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr);
      const std::string n = name ? name : "";
      backward = backward || n == "Westing" || n == "Southing";
    }
    if (backward) continue;
    // Code changes count as presence: a system that is answered under a newer code is not missing.
    EXPECT_TRUE(codes_of(QV_TYPE_PROJCS, true).count(code)) << "projected " << code;
    ++projected;
  }
  proj_string_list_destroy(list);
  std::printf("%d geographic and %d projected systems of EPSG that map\n", geographic, projected);
  // Everything above is skipped by continue, so a range check or filter that dropped too much
  // would leave nothing to fail. These floors make that visible.
  EXPECT_GT(geographic, 400);
  EXPECT_GT(projected, 3000);
}

// Works upwards as the geographic test does: vertical datums, the systems on them, then the
// compounds that pair a horizontal with a vertical system.
TEST_F(Epsg, VerticalAndCompoundSystems) {
  int checked = 0;
  for (const auto *r : rows_of<qv_db_builtin_vdatum_row>(QV_TYPE_VDATUM)) {
    Pj d = object(r->head.code, PJ_CATEGORY_DATUM);
    ASSERT_TRUE(d) << r->head.code;
    // A lookup in the datum category can return an ordinary frame, a dynamic one or an ensemble.
    // All three are accepted, while a geodetic frame under the same code is a failure.
    const PJ_TYPE type = proj_get_type(d.get());
    EXPECT_TRUE(type == PJ_TYPE_VERTICAL_REFERENCE_FRAME ||
                type == PJ_TYPE_DYNAMIC_VERTICAL_REFERENCE_FRAME || type == PJ_TYPE_DATUM_ENSEMBLE)
        << r->head.code;
    ++checked;
  }
  for (const auto *r : rows_of<qv_db_builtin_vertcs_row>(QV_TYPE_VERTCS)) {
    SCOPED_TRACE(r->head.code);
    Pj v = object(r->head.code, PJ_CATEGORY_CRS);
    ASSERT_TRUE(v);
    EXPECT_EQ(proj_get_type(v.get()), PJ_TYPE_VERTICAL_CRS);
    // Forced for the same reason as in the geographic test: a vertical system may also rest on an
    // ensemble.
    Pj d(proj_crs_get_datum_forced(ctx_, v.get()));
    EXPECT_EQ(code_of(d.get()), r->datum);
    Pj cs(proj_crs_get_coordinate_system(ctx_, v.get()));
    const char *direction = nullptr;
    double factor = 0;
    ASSERT_TRUE(proj_cs_get_axis_info(ctx_, cs.get(), 0, nullptr, nullptr, &direction, &factor,
                                      nullptr, nullptr, nullptr));
    EXPECT_TRUE(near(factor, factor_of(QV_TYPE_LINUNIT, r->linunit)));
    // The row stores the direction as a sign: 1 for heights, whose axis points up, and -1 for any
    // other direction, such as the down of a depth.
    EXPECT_EQ(r->direction, std::string(direction) == "up" ? 1.0 : -1.0) << direction;
    EXPECT_EQ(r->shift, 0.0);
    ++checked;
  }
  for (const auto *r : rows_of<qv_db_builtin_hvcoordsys_row>(QV_TYPE_HVCOORDSYS)) {
    SCOPED_TRACE(r->head.code);
    Pj c = object(r->head.code, PJ_CATEGORY_CRS);
    ASSERT_TRUE(c);
    EXPECT_EQ(proj_get_type(c.get()), PJ_TYPE_COMPOUND_CRS);
    // PROJ numbers the parts of a compound system from 0, horizontal first.
    Pj horizontal(proj_crs_get_sub_crs(ctx_, c.get(), 0)),
        vertical(proj_crs_get_sub_crs(ctx_, c.get(), 1));
    EXPECT_EQ(code_of(horizontal.get()), r->coordsys);
    EXPECT_EQ(code_of(vertical.get()), r->vertcs);
    ++checked;
  }
  std::printf("%d rows checked\n", checked);
  EXPECT_GT(checked, 300);
}

// Compares both end systems in order, so a row stored in the opposite direction fails, and then
// the values of the transformation.
TEST_F(Epsg, TransformationsBetweenTheirSystems) {
  const qv_db_builtin_obj *k = qv::builtin::kind_tables(QV_TYPE_GEOGTRAN);
  // EPSG parameter to library parameter, with the size of the library's unit in SI. A scale
  // difference of 0.5 parts per billion is 0.5 * 1e-9 / 1e-6 = 0.0005 ppm. The two offsets cross
  // over: 8601, the latitude's, belongs to 100052 and 8602, the longitude's, to 100051.
  const std::map<int, std::pair<int32_t, double>> helmert = {
      {8605, {100040, 1.0}},        {8606, {100041, 1.0}},        {8607, {100042, 1.0}},
      {8608, {100043, kArcSecond}}, {8609, {100044, kArcSecond}}, {8610, {100045, kArcSecond}},
      {8611, {100046, 1e-6}},       {8601, {100052, kArcSecond}}, {8602, {100051, kArcSecond}},
      {8617, {100048, 1.0}},        {8618, {100049, 1.0}},        {8667, {100050, 1.0}}};
  int checked = 0;
  for (const auto *r : rows_of<qv_db_builtin_geogtran_row>(QV_TYPE_GEOGTRAN)) {
    SCOPED_TRACE(r->head.code);
    Pj op = object(r->head.code, PJ_CATEGORY_COORDINATE_OPERATION);
    ASSERT_TRUE(op);
    EXPECT_EQ(proj_get_type(op.get()), PJ_TYPE_TRANSFORMATION);
    Pj source(proj_get_source_crs(ctx_, op.get())), target(proj_get_target_crs(ctx_, op.get()));
    EXPECT_EQ(code_of(source.get()), r->geogcs1);
    EXPECT_EQ(code_of(target.get()), r->geogcs2);
    std::map<int32_t, double> ours;
    // Gathers the row's slice of the shared arrays by code, since EPSG's parameters need not come
    // in the order of the library's.
    for (int32_t i = r->first_parm; i < r->first_parm + r->parm_count; ++i)
      ours[k->data->parm_codes[i]] = k->data->parm_values[i];
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx_, op.get()); ++i) {
      const char *code = nullptr;
      double value = 0, conv = 0;
      proj_coordoperation_get_param(ctx_, op.get(), i, nullptr, nullptr, &code, &value, nullptr,
                                    &conv, nullptr, nullptr, nullptr, nullptr);
      auto h = code ? helmert.find(std::atoi(code)) : helmert.end();
      // Parameters outside the map, such as the grid file names of grid methods, are passed over,
      // and so are those the row does not hold. Values are compared where both sides have them.
      if (h == helmert.end() || !ours.count(h->second.first)) continue;
      EXPECT_TRUE(near(ours[h->second.first], value * conv / h->second.second))
          << code << " " << ours[h->second.first] << " " << value * conv / h->second.second;
      ++checked;
    }
  }
  std::printf("%d transformation values checked\n", checked);
  // Guards against the skips above leaving next to nothing compared.
  EXPECT_GT(checked, 1000);
}

// Like the geographic transformations, but the unit of some values depends on the systems of the
// row, and a mapped parameter that the row lacks is a failure here instead of being skipped.
TEST_F(Epsg, VerticalTransformations) {
  const qv_db_builtin_obj *k = qv::builtin::kind_tables(QV_TYPE_VERTTRAN);
  // Sizes in SI of the units of the vertical and geographic rows, by system code, for the values
  // stored in a system's own unit.
  std::map<int32_t, double> vertical_unit, geographic_unit;
  for (const auto *v : rows_of<qv_db_builtin_vertcs_row>(QV_TYPE_VERTCS))
    vertical_unit[v->head.code] = factor_of(QV_TYPE_LINUNIT, v->linunit);
  for (const auto *g : rows_of<qv_db_builtin_geogcs_row>(QV_TYPE_GEOGCS))
    geographic_unit[g->head.code] = factor_of(QV_TYPE_ANGUNIT, g->angunit);
  // EPSG parameter -> library parameter; the unit 0 stands for the unit of
  // the system the value belongs to.
  const std::map<int, std::pair<int32_t, double>> from = {{8603, {100060, 0}},
                                                          {8730, {100063, kArcSecond}},
                                                          {8731, {100064, kArcSecond}},
                                                          {8617, {100061, 0}},
                                                          {8618, {100062, 0}}};
  int checked = 0;
  for (const auto *r : rows_of<qv_db_builtin_verttran_row>(QV_TYPE_VERTTRAN)) {
    SCOPED_TRACE(r->head.code);
    Pj op = object(r->head.code, PJ_CATEGORY_COORDINATE_OPERATION);
    ASSERT_TRUE(op);
    Pj source(proj_get_source_crs(ctx_, op.get())), target(proj_get_target_crs(ctx_, op.get()));
    EXPECT_EQ(code_of(source.get()), r->vertcs1);
    EXPECT_EQ(code_of(target.get()), r->vertcs2);
    std::map<int32_t, double> ours;
    for (int32_t i = r->first_parm; i < r->first_parm + r->parm_count; ++i)
      ours[k->data->parm_codes[i]] = k->data->parm_values[i];
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx_, op.get()); ++i) {
      const char *code = nullptr;
      double value = 0, conv = 0;
      proj_coordoperation_get_param(ctx_, op.get(), i, nullptr, nullptr, &code, &value, nullptr,
                                    &conv, nullptr, nullptr, nullptr, nullptr);
      auto f = code ? from.find(std::atoi(code)) : from.end();
      if (f == from.end()) continue;
      // Has to come before ours[] below, which would otherwise insert a 0 for an absent parameter
      // and compare that.
      ASSERT_TRUE(ours.count(f->second.first)) << code;
      double unit = f->second.second;
      // The offset 8603 is in the unit of the first vertical system, the evaluation point in that
      // of the row's geographic system. An offset of -0.3 m between systems in feet becomes -0.3 /
      // 0.3048 = -0.984252. The geographic system is looked up for the point alone, so a row with
      // just an offset never needs it to be found.
      if (unit == 0)
        unit = f->first == 8603 ? vertical_unit.at(r->vertcs1) : geographic_unit.at(r->geogcs);
      EXPECT_TRUE(near(ours[f->second.first], value * conv / unit))
          << code << " " << ours[f->second.first];
      ++checked;
    }
  }
  std::printf("%d vertical transformation values checked\n", checked);
  EXPECT_GT(checked, 50);
}

}  // namespace

namespace {

// Every EPSG code of the dataset passes the range check of its kind, and a
// code past the first EPSG ranges that the dataset does not hold for the
// kind is in no EPSG range of it, as before.
TEST_F(Epsg, EveryCodeOfTheDatasetAndNoOtherPassesTheRangesOfItsKind) {
  // What the two passes below need for one kind: the PROJ types whose codes make up its dataset,
  // and the blocks in which a code passes whether or not the dataset holds it.
  struct Kind {
    const char *name;
    uint32_t type;
    std::vector<PJ_TYPE> types;
    std::vector<std::pair<int32_t, int32_t>> first;  // the documented EPSG rows
  };
  const Kind kinds[] = {
      {"geogcs", QV_TYPE_GEOGCS, {PJ_TYPE_GEOGRAPHIC_2D_CRS}, {{2000, 5999}}},
      {"projcs", QV_TYPE_PROJCS, {PJ_TYPE_PROJECTED_CRS}, {{2000, 5999}, {20000, 32799}}},
      {"vertcs", QV_TYPE_VERTCS, {PJ_TYPE_VERTICAL_CRS}, {{2000, 5999}}},
      {"hvcoordsys", QV_TYPE_HVCOORDSYS, {PJ_TYPE_COMPOUND_CRS}, {{5000, 7599}}},
      {"datum",
       QV_TYPE_DATUM,
       {PJ_TYPE_GEODETIC_REFERENCE_FRAME, PJ_TYPE_DYNAMIC_GEODETIC_REFERENCE_FRAME},
       {{1024, 1100}, {6000, 6999}}},
      {"spheroid", QV_TYPE_SPHEROID, {PJ_TYPE_ELLIPSOID}, {{7000, 7399}, {7600, 7999}}},
  };
  for (const Kind &k : kinds) {
    // The union over all types of the kind. Datums need two, because PROJ lists dynamic frames
    // apart from the others; with one alone, the codes of the other would look like codes outside
    // the dataset.
    std::set<int32_t> dataset;
    for (PJ_TYPE type : k.types) {
      PROJ_STRING_LIST list = proj_get_codes_from_database(ctx_, "EPSG", type, 1);
      for (PROJ_STRING_LIST c = list; c && *c; ++c) dataset.insert(std::atoi(*c));
      proj_string_list_destroy(list);
    }
    int passed = 0, refused = 0;
    std::vector<int32_t> wrong;
    // First pass: every code of the dataset that is in the span of factory codes has to be
    // accepted, including those inside the first blocks.
    for (int32_t code : dataset) {
      if (code < QV_CODERANGE_LOWEST || code > 99999) continue;  // not factory codes
      if (qv_factory_coderanges_check_type(k.type, code)) {
        ++passed;
      } else {
        wrong.push_back(code);
      }
    }
    // Second pass, over the whole span: a code that is neither in a first block nor in the dataset
    // must not be claimed by an EPSG range.
    for (int32_t code = QV_CODERANGE_LOWEST; code <= 99999; ++code) {
      bool first = false;
      for (const auto &[lo, hi] : k.first) first = first || (lo <= code && code <= hi);
      // The first blocks are accepted whole, gaps included, so an unused code in them proves
      // nothing.
      if (first || dataset.count(code)) continue;
      const qv_coderange *row = qv_factory_coderanges_entry(k.type, code);
      // A range of another authority may cover the code; that still counts as refused, because it
      // is not presented as EPSG's.
      if (row && std::strcmp(row->authority, "EPSG") == 0) {
        // The sign tells the two kinds of error apart in one list: a positive code is EPSG's but
        // refused, a negative one passes without being EPSG's.
        wrong.push_back(-code);
      } else {
        ++refused;
      }
    }
    std::printf("  %-10s %5d codes of the dataset pass, %5d other codes refused\n", k.name, passed,
                refused);
    std::string list;
    // At most 20 codes are shown, as one misplaced range can put thousands into the list; the
    // expectation still looks at all of them.
    for (size_t i = 0; i < wrong.size() && i < 20; ++i) list += " " + std::to_string(wrong[i]);
    EXPECT_TRUE(wrong.empty()) << k.name << " (negative: passes but not EPSG's):" << list;
  }
}

}  // namespace
