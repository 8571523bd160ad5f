// Every built-in geographic transformation by equations, as the factory
// builds it and qv_geog1_to_geog2 / qv_geog2_to_geog1 apply it, against
// PROJ's operation of the same EPSG code (proj_create_from_database, in
// longitude-latitude order and the systems' own units): a few random points
// of the row's area of use each way, tolerance 1 cm on the ground. Rows are
// grouped by method; a row PROJ cannot run is counted apart, as is a row
// the library refuses.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "peer_handles.hpp"
#include "qv_database.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_method.h"
#include "qv_object.h"
#include "qv_point_drivers.h"
#include "qv_primem.h"
#include "qv_units.h"

namespace {

constexpr unsigned kSeed = 20270110;
constexpr int kPoints = 4;           // per row and direction
constexpr double kTolerance = 0.01;  // metres on the ground
constexpr double kEarth = 6378137.0;
constexpr double kDegree = 0.017453292519943295;

using hxtest::Pj;


// Grid methods need files PROJ and the library find in different places.
bool by_equations(int32_t method) { return method != 9613 && method != 9615 && method != 109613; }

// A geographic system's terms: radians per unit and prime meridian.
struct Terms {
  double factor, pm_degrees;
  explicit Terms(const qv_geogcs *g)
      : factor(qv_angunit_factor(qv_geogcs_unit(g))),
        pm_degrees(qv_primem_longitude(qv_geogcs_primem(g))) {}
  // Greenwich degrees into the system's own terms.
  double lon(double greenwich) const {
    return std::remainder(greenwich - pm_degrees, 360.0) * kDegree / factor;
  }
  double lat(double degrees) const { return degrees * kDegree / factor; }
};

// EPSG keeps a few deprecated rows whose scale difference was entered in
// the wrong unit (5.66 as a ratio, not ppm): they lift points thousands of
// kilometres, where converting back from geocentric coordinates is no test
// of the transformation. Counted and listed apart.
constexpr double kPlausibleScalePpm = 1000.0;

double scale_ppm(const qv_database_rec &rec) {
  for (const qv_db_parm_slot &p : rec.data.geogtran.parms)
    if (p.code == 100046) return p.value;
  return 0.0;
}

struct Tally {
  int rows = 0, agree = 0, peer_refused = 0, ours_refused = 0;
  std::vector<int32_t> wrong_scale;
  double worst = 0;
  std::vector<std::string> off;
};

class BuiltinTransformations : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QVDATABASE");
    ctx_ = proj_context_create();
    qv_factory_init(nullptr, 1);
  }
  void TearDown() override { proj_context_destroy(ctx_); }

  // The peer's operation in longitude-latitude order, or NULL.
  Pj peer(int32_t code, double box[4]) const {
    const std::string text = std::to_string(code);
    Pj op(proj_create_from_database(ctx_, "EPSG", text.c_str(), PJ_CATEGORY_COORDINATE_OPERATION, 0,
                                    nullptr));
    if (!op || !proj_get_area_of_use(ctx_, op.get(), &box[0], &box[1], &box[2], &box[3], nullptr))
      return nullptr;
    if (!proj_coordoperation_is_instantiable(ctx_, op.get())) return nullptr;
    return Pj(proj_normalize_for_visualization(ctx_, op.get()));
  }

  PJ_CONTEXT *ctx_ = nullptr;
};

// The ground distance between two points given in one system's terms.
double ground(const Terms &t, const double a[2], const double b[2]) {
  const double dlon = std::remainder((a[0] - b[0]) * t.factor, 2 * M_PI);
  const double dn = (a[1] - b[1]) * t.factor, de = dlon * std::cos(b[1] * t.factor);
  return kEarth * std::hypot(dn, de);
}

TEST_F(BuiltinTransformations, EveryRowByEquationsAgreesWithPeerBothWaysWithin1cm) {
  std::printf("seed %u, %d points per row and direction, tolerance %.2f m\n", kSeed, kPoints,
              kTolerance);
  std::mt19937_64 rng(kSeed);
  std::map<int32_t, Tally> by_method;
  const int32_t id = qv_database_id(0);
  qv_database_rec rec;
  for (int32_t i = 0; qv_database_index(id, QV_TYPE_GEOGTRAN, QV_DB_TABLE_DATA, i, &rec) == 0;
       ++i) {
    const int32_t code = rec.data.code, method = rec.data.geogtran.method;
    if (!by_equations(method)) continue;
    Tally &tally = by_method[method];
    ++tally.rows;
    double box[4];
    Pj op = peer(code, box);
    if (!op) {
      ++tally.peer_refused;
      continue;
    }
    hxtest::QvObject owned(qv_factory_geogtran(code));
    auto *gt = static_cast<qv_geogtran *>(owned.get());
    ASSERT_TRUE(gt) << code;
    const Terms first(qv_geogtran_geogcs1(gt)), second(qv_geogtran_geogcs2(gt));
    if (box[2] < box[0]) box[2] += 360.0;  // across the antimeridian
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double worst = 0;
    bool refused = false, peer_failed = false;
    for (int direction = 0; direction < 2 && !refused && !peer_failed; ++direction) {
      const Terms &from = direction == 0 ? first : second, &to = direction == 0 ? second : first;
      double ours[kPoints][2], theirs[kPoints][2];
      for (int p = 0; p < kPoints; ++p) {
        ours[p][0] = theirs[p][0] = from.lon(box[0] + u(rng) * (box[2] - box[0]));
        ours[p][1] = theirs[p][1] = from.lat(box[1] + u(rng) * (box[3] - box[1]));
      }
      const int n = direction == 0 ? qv_geog1_to_geog2(gt, kPoints, ours, nullptr)
                                   : qv_geog2_to_geog1(gt, kPoints, ours, nullptr);
      if (n != kPoints) {
        refused = true;
        break;
      }
      proj_trans_generic(op.get(), direction == 0 ? PJ_FWD : PJ_INV, &theirs[0][0],
                         sizeof theirs[0], kPoints, &theirs[0][1], sizeof theirs[0], kPoints,
                         nullptr, 0, 0, nullptr, 0, 0);
      if (theirs[0][0] == HUGE_VAL) {
        peer_failed = true;
        break;
      }
      for (int p = 0; p < kPoints; ++p) {
        const double off = ground(to, ours[p], theirs[p]);
        worst = std::isnan(off) ? INFINITY : std::fmax(worst, off);
      }
    }
    if (peer_failed) {
      ++tally.peer_refused;
      continue;
    }
    if (refused) {
      ++tally.ours_refused;
      tally.off.push_back(std::to_string(code) + " refused");
      continue;
    }
    if (std::fabs(scale_ppm(rec)) > kPlausibleScalePpm) {
      tally.wrong_scale.push_back(code);
      continue;
    }
    tally.worst = std::fmax(tally.worst, worst);
    if (worst <= kTolerance) {
      ++tally.agree;
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "%d %.3g m", code, worst);
      tally.off.push_back(text);
    }
  }
  int rows = 0;
  for (const auto &[method, t] : by_method) {
    qv_method *m = qv_factory_method(method);
    char name[QV_NAME_SIZE] = "";
    if (m) qv_object_name(m, name);
    qv_object_del(m);
    std::printf("  %6d %-24s rows %4d  within 1 cm %4d  worst %.2e m  peer cannot run %3d  "
                "refused %d",
                method, name, t.rows, t.agree, t.worst, t.peer_refused, t.ours_refused);
    if (!t.wrong_scale.empty()) {
      std::printf("  scale entered as a ratio:");
      for (int32_t c : t.wrong_scale) std::printf(" %d", c);
    }
    std::printf("\n");
    std::string off;
    for (const std::string &o : t.off) off += " " + o;
    EXPECT_TRUE(t.off.empty()) << name << ":" << off;
    rows += t.rows;
  }
  EXPECT_GT(rows, 1000);
}

}  // namespace
