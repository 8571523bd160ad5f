// The drivers: the world horizon of a geographic CS in its unit, a projected
// CS's horizons in its units with the false origin where it belongs, NULL
// for other objects and missing routines; and the conformance of every
// horizon routine the registry holds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "horizon_checks.h"
#include "qv_horizon.h"
#include "qv_registry.h"
#include "qv_spheroid_measures.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::read_cs;

std::string geogcs_text(const char *unit, double factor) {
  char text[512];
  std::snprintf(text, sizeof text,
                "GEOGCS[\"G\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                "PRIMEM[\"Greenwich\",0.0],UNIT[\"%s\",%.17g]]",
                unit, factor);
  return text;
}

TEST(HorizonDrivers, WorldHorizonOfAGeographicCSInItsUnit) {
  struct Case {
    const char *unit;
    double factor, x, y;
  };
  // (pi - 2e-7) and pi/2 in each unit.
  const Case cases[] = {
      {"Degree", 0.017453292519943295, 179.9999885408441, 90},
      {"Grad", 0.015707963267948967, 199.9999872676046, 100},
      {"Radian", 1.0, 3.141592453589793, M_PI / 2},
  };
  for (const Case &c : cases) {
    const auto cs = read_cs(geogcs_text(c.unit, c.factor));
    ASSERT_NE(cs, nullptr) << c.unit;
    horizon_ptr h(qv_horizon_gcs_generate(cs.get()));
    hxtest::check_horizon(h.get(), true, c.factor, c.unit);
    EXPECT_EQ(h->nparts, 1);
    EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, QV_HORIZON_REPLICATE_BOTH);
    EXPECT_NEAR(h->points[0][0], -c.x, 1e-12) << c.unit;
    EXPECT_NEAR(h->points[1][0], c.x, 1e-12) << c.unit;
    EXPECT_NEAR(h->points[0][1], -c.y, 1e-13) << c.unit;
    EXPECT_NEAR(h->points[1][1], c.y, 1e-13) << c.unit;
    horizon_ptr same(qv_generate_horizon(cs.get()));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->points[1][0], h->points[1][0]);
    EXPECT_EQ(qv_horizon_pcs_generate(cs.get()), nullptr) << "not a projected CS";
  }
  // The point relation reaches the drivers: inside, and on the cut strip
  // at the antimeridian (kept as it is, the inset being the valid area's).
  const auto degrees = read_cs(geogcs_text("Degree", 0.017453292519943295));
  EXPECT_EQ(qv_point_to_horizon_relation(degrees.get(), nullptr, QV_COORD_GEOGRAPHIC, 10, 20), 4);
  EXPECT_EQ(qv_point_to_horizon_relation(degrees.get(), nullptr, QV_COORD_GEOGRAPHIC, 180, 0), 0);
}

TEST(HorizonDrivers, NothingForOtherObjectsOrMissingRoutines) {
  EXPECT_EQ(qv_horizon_gcs_generate(nullptr), nullptr);
  EXPECT_EQ(qv_generate_horizon(nullptr), nullptr);
  EXPECT_EQ(qv_horizon_pcs_generate(nullptr), nullptr);
  EXPECT_EQ(qv_horizon_gcs_raster_generate(nullptr), nullptr);
  EXPECT_EQ(qv_horizon_pcs_raster_generate(nullptr), nullptr);
  const auto unit = read_cs("UNIT[\"Meter\",1.0]");
  if (unit) {
    EXPECT_EQ(qv_horizon_gcs_generate(unit.get()), nullptr);
  }
  int not_an_object = 7;
  EXPECT_EQ(qv_horizon_gcs_generate(&not_an_object), nullptr);
  // Mercator has no raster horizons; Plate Carree has no routines yet.
  const auto merc = read_cs(hxtest::kWorldMercator);
  EXPECT_EQ(qv_horizon_gcs_raster_generate(merc.get()), nullptr);
  EXPECT_EQ(qv_horizon_pcs_raster_generate(merc.get()), nullptr);
  std::string plate = hxtest::mercator_text("Degree", 0.017453292519943295, "Meter", 1, 0);
  plate.replace(plate.find("\"Mercator\""), 10, "\"Plate_Carree\"");
  plate.replace(plate.find(",PARAMETER[\"Standard_Parallel_1\",0.0]"), 37, "");
  const auto pc = read_cs(plate);
  ASSERT_NE(pc, nullptr);
  const qv_hzn_horizon_fn own = qv_horzlist_get_horizon_pcs(qv_projcs_projection(hxtest::as_projcs(pc)));
  if (!own) {
    EXPECT_EQ(qv_horizon_pcs_generate(pc.get()), nullptr);
    EXPECT_EQ(qv_horizon_gcs_generate(pc.get()), nullptr);
  }
  qv_horizon_del(nullptr);
}

// A foot CS with a false easting of 500000 m: the projected horizon is
// shifted before the division by the foot, the raster one would not be.
TEST(HorizonDrivers, ProjectedHorizonInTheCSUnitsWithTheFalseOrigin) {
  constexpr double kFoot = 0.3048;
  constexpr double kA = 6378137.0;
  struct Case {
    const char *unit;
    double factor, false_easting_in_unit;
  };
  const Case cases[] = {{"Meter", 1.0, 500000.0}, {"Foot", kFoot, 500000.0 / kFoot}};
  // The band's top, where the projection's forward puts 89 degrees.
  double top[1][2] = {{0, 89 * hxtest::kDegree}};
  double parms[16] = {};
  parms[5] = 1;
  ASSERT_EQ(qv_prj_mercator_vector.fwd(&hxtest::kWgs84Pair, parms, 1, top, nullptr, nullptr), 1);
  for (const Case &c : cases) {
    const auto cs =
        read_cs(hxtest::mercator_text("Degree", 0.017453292519943295, c.unit, c.factor,
                                      c.false_easting_in_unit, 30));
    ASSERT_NE(cs, nullptr) << c.unit;
    horizon_ptr h(qv_horizon_pcs_generate(cs.get()));
    hxtest::check_horizon(h.get(), false, 1, c.unit);
    EXPECT_EQ(h->replicate, 0);
    EXPECT_NEAR(h->points[0][0], (-kA * M_PI + 1e-6 + 500000.0) / c.factor, 1e-6) << c.unit;
    EXPECT_NEAR(h->points[1][0], (kA * M_PI - 1e-6 + 500000.0) / c.factor, 1e-6) << c.unit;
    EXPECT_NEAR(h->points[1][1], top[0][1] / c.factor, 1e-6) << c.unit;
    EXPECT_NEAR(h->points[0][1], -top[0][1] / c.factor, 1e-6) << c.unit;

    // The geographic horizon is about the central meridian, in degrees.
    horizon_ptr g(qv_horizon_gcs_generate(cs.get()));
    hxtest::check_horizon(g.get(), true, hxtest::kDegree, c.unit);
    EXPECT_NEAR(g->points[0][0], -150 + 2e-7 / hxtest::kDegree, 1e-9);
    EXPECT_NEAR(g->points[1][0], 210 - 2e-7 / hxtest::kDegree, 1e-9);
    EXPECT_NEAR(g->points[1][1], 89, 1e-12);
    EXPECT_EQ(g->replicate, 3);
  }
}

using parameter_set = std::vector<std::pair<int, double>>;

// The centres of an azimuthal member by its longitude and latitude slots,
// each with every variant (one slot value) and the fixed slots added.
std::vector<parameter_set> azimuthal_rows(double d, int lon, int lat,
                                          std::vector<std::pair<int, double>> variants,
                                          parameter_set fixed) {
  const std::pair<double, double> centres[] = {
      {0, 0}, {10 * d, 0.25 * d}, {30 * d, 45 * d}, {-60 * d, -60 * d}, {0, 90 * d}, {0, -90 * d}};
  if (variants.empty()) variants.push_back({lon, 0});
  std::vector<parameter_set> rows;
  for (const auto &[x, y] : centres) {
    for (const auto &variant : variants) {
      parameter_set row = fixed;
      row.push_back({lon, x});
      row.push_back({lat, y});
      if (variant.first != lon) row.push_back(variant);
      rows.push_back(row);
    }
  }
  return rows;
}

// The conic rows: every form of standard parallels (degrees), about two
// central meridians.
std::vector<parameter_set> conic_sets() {
  const double d = hxtest::kDegree;
  const double pairs[][2] = {{33, 45}, {20, 60},  {90, 90}, {-90, -90}, {30, -30},
                             {60, -60}, {90, 45}, {0, 0},   {71, 89},   {-20, -60}};
  std::vector<parameter_set> sets;
  for (const auto &p : pairs)
    for (double cm : {0.0, 170.0}) sets.push_back({{2, cm * d}, {3, p[0] * d}, {4, p[1] * d}});
  return sets;
}

// The cylindrical rows: standard parallel by auxiliary sphere type.
std::vector<parameter_set> cylindrical_sets() {
  const double d = hxtest::kDegree;
  std::vector<parameter_set> sets;
  for (double sp : {0.0, 60.0, 90.0})
    for (double type : {0, 1, 2, 3, 7}) sets.push_back({{2, -30 * d}, {3, sp * d}, {12, type}});
  return sets;
}

// The Czech and Slovak grid, and spheres' worth of oblique poles.
std::vector<parameter_set> krovak_sets() {
  const double d = hxtest::kDegree;
  const parameter_set czech = {{3, 78.5 * d},  {5, 0.9999},     {7, 30.2881397527778 * d},
                               {10, 24.8333333 * d}, {11, 49.5 * d}, {12, 1}, {13, 1}};
  parameter_set east_north = czech;
  east_north.insert(east_north.end(), {{12, -1}, {13, 1}, {14, 90 * d}});
  return {czech,
          east_north,
          {{3, 45 * d}, {12, 1}, {13, 1}},
          {{3, 45 * d}, {7, -30 * d}, {10, 20 * d}, {11, 40 * d}, {12, 1}, {13, 1}},
          {{3, -45 * d}, {7, 20 * d}, {10, -100 * d}, {11, -30 * d}, {12, 1}, {13, 1}},
          {{3, 90 * d}, {7, 10 * d}, {11, 49.5 * d}, {12, 1}, {13, 1}},
          {{3, 60 * d}, {7, 180 * d}, {11, 90 * d}, {12, 1}, {13, 1}},
          {{3, 0}, {7, 10 * d}, {12, 1}, {13, 1}}};
}

// The transverse cylindrical projections' central meridians, with a
// scale factor and latitude of origin beside the plain ones.
std::vector<std::vector<std::pair<int, double>>> transverse_sets() {
  const double d = hxtest::kDegree;
  std::vector<std::vector<std::pair<int, double>>> sets;
  for (double cm : {0.0, 9.0, -10.0, 89.5, 100.0, -100.0, 180.0}) sets.push_back({{2, cm * d}});
  sets.push_back({{2, 3 * d}, {5, 0.9996}, {6, 40 * d}});
  return sets;
}

// Hotine centres by azimuths, a Borneo-style rectified skew set, and
// two-point sets (slots 3, 4 latitudes; 8, 9 longitudes; 11 centre latitude).
std::vector<parameter_set> hotine_azimuth_sets() {
  const double d = hxtest::kDegree;
  const double centres[][2] = {{0, 0}, {179.5, 0}, {10, 45}, {45, 45}, {-45, 120}, {0, 90}};
  std::vector<parameter_set> sets;
  for (const auto &c : centres)
    for (double az : {0.0, 30.0, 90.0, 120.0, -90.0, 180.0})
      sets.push_back({{10, c[0] * d}, {11, c[1] * d}, {7, az * d}, {14, az * d}});
  sets.push_back({{10, 115 * d}, {11, 4 * d}, {7, 53.3158 * d}, {14, 53.1301 * d}, {5, 0.99984}});
  return sets;
}
std::vector<parameter_set> hotine_two_point_sets() {
  const double d = hxtest::kDegree;
  const double pts[][5] = {{-10, 30, 20, 50, 40}, {0, 0, 60, 0, 0},   {10, 20, 10, 60, 40},
                           {10, 90, 50, 90, 60},  {5, 5, 5, 5, 5},    {-170, -20, 170, 30, 0},
                           {0, -90, 30, 10, -30}};
  std::vector<parameter_set> sets;
  for (const auto &p : pts)
    sets.push_back({{8, p[0] * d}, {3, p[1] * d}, {9, p[2] * d}, {4, p[3] * d}, {11, p[4] * d}});
  return sets;
}
std::vector<parameter_set> tpeqd_sets() {
  const double d = hxtest::kDegree;
  const double pts[][4] = {{0, 0, 90, 0},     {10, 20, 60, 50},  {0, 90, 30, 10},  {0, 10, 180, 20},
                           {20, 30, 20, 30},  {0, 0, 180, 0},    {-170, 30, 160, -40},
                           {0, 10, 170, 5},   {30, 80, 120, 75}, {40, -20, -140, -30}};
  std::vector<parameter_set> sets;
  for (const auto &p : pts) sets.push_back({{8, p[0] * d}, {3, p[1] * d}, {9, p[2] * d}, {4, p[3] * d}});
  return sets;
}
std::vector<parameter_set> laborde_sets() {
  const double d = hxtest::kDegree;
  return {{{10, 46.4372291 * d}, {11, -18.9 * d}, {7, 18.9 * d}, {5, 0.9995}},
          {{10, 170 * d}, {11, 50 * d}},
          {{10, -100 * d}, {11, -45 * d}},
          {{11, 90 * d}},
          {{10, 30 * d}, {11, -90 * d}}};
}
// Cube: every Option class about four central meridians; Fuller: every
// face and piece code and values that decode to the whole net.
std::vector<parameter_set> cube_sets() {
  std::vector<parameter_set> sets;
  std::vector<double> options = {40, 900, 901, 902, 0.9995};
  for (int m = -3; m <= 15; ++m) options.push_back(m);
  for (double cm : {0.0, 30.0, -100.0, 180.0})
    for (double m : options) sets.push_back({{2, cm * hxtest::kDegree}, {15, m}});
  return sets;
}

std::vector<parameter_set> fuller_sets() {
  std::vector<parameter_set> sets;
  for (double m : {0.0, -3.0, 21.0, 106.0, 206.0, 117.0, 217.0}) sets.push_back({{15, m}});
  for (int m = 1; m <= 20; ++m) sets.push_back({{15, static_cast<double>(m)}});
  return sets;
}

// Parameter sets per projection code (radians, metres); a code without a
// row is run with the zero set. Families add their rows.
// The central meridians every world map is run with, each with the
// standard or central parallel and auxiliary type its member may read.
std::vector<parameter_set> world_rows(double d) {
  std::vector<parameter_set> rows;
  for (const double cm : {0.0, 10.0, 180.0, -179.9999})
    rows.push_back({{2, cm * d}, {3, 40 * d}, {6, 40 * d}, {12, cm == 10.0 ? 3.0 : 0.0}});
  rows.push_back({{3, 90 * d}, {6, 0}});
  return rows;
}

std::vector<parameter_set> goode_rows(double d) {
  std::vector<parameter_set> rows;
  for (const double option : {0.0, 1.0, 2.0, 3.0, 1.9995, 0.9985})
    for (const double cm : {0.0, 10.0, 180.0, -179.9999}) rows.push_back({{15, option}, {2, cm * d}});
  return rows;
}

std::map<int, std::vector<std::vector<std::pair<int, double>>>> parameter_sets() {
  const double d = hxtest::kDegree;
  std::map<int, std::vector<std::vector<std::pair<int, double>>>> sets = {
      {43004, {{}, {{2, 180 * d}, {3, 60 * d}}, {{2, -75 * d}, {3, -30 * d}}}},
      {43104, {{}, {{12, 1}}, {{12, 2}, {3, 45 * d}}, {{12, 3}, {2, 100 * d}}, {{12, 7.5}}}},
      // Azimuthal and small-circle caps: centres (0, 0), (10, 0.25), (30, 45), (-60, -60) and
      // both poles; scale factors, auxiliary types and heights as each member reads them.
      {43041, azimuthal_rows(d, 10, 11, {}, {})},
      {43047, azimuthal_rows(d, 10, 11, {}, {})},
      {43026, azimuthal_rows(d, 2, 6, {{5, 0.5}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}, {})},
      {43038, azimuthal_rows(d, 2, 6, {{5, 0.5}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}, {})},
      {43032, azimuthal_rows(d, 2, 6, {}, {})},
      {43033, azimuthal_rows(d, 2, 6, {}, {})},
      {43141, azimuthal_rows(d, 10, 11, {{12, 0}, {12, 1}, {12, 2}, {12, 3}}, {})},
      {43147, azimuthal_rows(d, 10, 11, {{12, 0}, {12, 1}, {12, 2}, {12, 3}}, {})},
      {43126, azimuthal_rows(d, 2, 6, {{12, 0}, {12, 1}, {12, 2}, {12, 3}}, {{5, 2}})},
      {43132, azimuthal_rows(d, 2, 6, {{12, 0}, {12, 1}, {12, 2}, {12, 3}}, {})},
      {43133, azimuthal_rows(d, 2, 6, {{12, 0}, {12, 1}, {12, 2}, {12, 3}}, {})},
      {43049, azimuthal_rows(d, 10, 11, {{15, 6378137}, {15, 35786000}}, {})},
      {43050, {{{3, 90 * d}}, {{3, 0}, {2, 30 * d}}, {{3, -90 * d}}, {{3, 70 * d}}}},
      {43051, {{{3, -90 * d}}, {{3, 0}, {2, 30 * d}}, {{3, 90 * d}}, {{3, -71 * d}}}},
      {43058, azimuthal_rows(d, 10, 11, {{7, 0}, {7, 30 * d}}, {})},
      {43040, azimuthal_rows(d, 2, 6, {}, {})},
      {43064, azimuthal_rows(d, 10, 11, {{15, 2600}}, {})},
      {43007, conic_sets()}, {43027, conic_sets()}, {43020, conic_sets()},
      {43062, conic_sets()}, {43039, krovak_sets()},
      {43017, cylindrical_sets()}, {43034, cylindrical_sets()}, {43002, cylindrical_sets()},
      {43102, cylindrical_sets()}, {43061, cylindrical_sets()}, {43016, cylindrical_sets()},
      {43003, cylindrical_sets()}, {43103, cylindrical_sets()}, {43001, cylindrical_sets()},
      {43005, transverse_sets()},
      {43006, transverse_sets()},
      {43028, transverse_sets()},
      {43056, transverse_sets()},
      // World maps: central meridians, and what each member reads besides.
      {43059, goode_rows(d)},
      {43024, {{{3, 0}}, {{3, 45 * d}, {2, 10 * d}}, {{3, -45 * d}}, {{3, 90 * d}}, {{3, -90 * d}}}},
      {43060, {{{6, 90 * d}, {2, 10 * d}}, {{6, -90 * d}}, {{6, 40 * d}, {2, 10 * d}},
               {{6, -40 * d}, {2, 180 * d}}, {{6, 86 * d}}, {{6, 0}}, {{6, 10 * d}, {2, -179.9999 * d}}}},
      {43037, hotine_azimuth_sets()}, {43036, hotine_azimuth_sets()},
      {43054, hotine_azimuth_sets()}, {43053, hotine_azimuth_sets()},
      {43035, hotine_two_point_sets()}, {43025, hotine_two_point_sets()},
      {43063, laborde_sets()}, {43031, tpeqd_sets()},
      {43055, cube_sets()},
      {43052, fuller_sets()},
  };
  for (const int code : {43043, 43046, 43015, 43014, 43013, 43012, 43112, 43011, 43010, 43110,
                         43045, 43044, 43023, 43009, 43109, 43021, 43022, 43030, 43057, 43008,
                         43048, 43029, 43129, 43018, 43019, 43042})
    sets[code] = world_rows(d);
  return sets;
}

TEST(HorizonConformance, EveryRegisteredRoutine) {
  const auto sets = parameter_sets();
  const qv_spheroid_pair figures[] = {hxtest::kSpherePair, hxtest::kWgs84Pair};
  int ran = 0;
  for (int i = 0; i < qv_horzlist_tbl_cnt; ++i) {
    const qv_hzn_vector &v = *qv_horzlist_tbl[i];
    const auto row = sets.find(v.code);
    const std::vector<parameter_set> none = {{}};
    for (const auto &set : row == sets.end() ? none : row->second) {
      for (const qv_spheroid_pair &pair : figures) {
        const std::string what = std::to_string(v.code);
        struct slot {
          qv_hzn_horizon_fn fn;
          bool geographic;
        };
        for (const slot s : {slot{v.horizon_gcs, true}, slot{v.horizon_pcs, false},
                             slot{v.horizon_gcs_raster, true}, slot{v.horizon_pcs_raster, false}}) {
          if (!s.fn) continue;
          double parms[16] = {};
          parms[5] = 1;
          for (const auto &[k, value] : set) parms[k] = value;
          horizon_ptr h(s.fn(&pair, parms));
          if (!h) continue;  // no horizon for these parameters
          hxtest::check_horizon(h.get(), s.geographic, 1, what.c_str());
          ++ran;
        }
      }
    }
  }
  std::printf("horizon routines run: %d\n", ran);
  EXPECT_GT(ran, 0);
}

}  // namespace
