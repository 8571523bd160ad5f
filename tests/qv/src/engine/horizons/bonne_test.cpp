// Bonne horizon: the outline's pole points and insets before projection
// (read back through the inverse) for regular and degenerate standard
// parallels, and the information record and defaults.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "horizon_checks.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
const qv_hzn_vector &kBonne = qv_hzn_bonne_vector;

struct slots {
  double v[16] = {};
  explicit slots(double sp1, double cm = 0) {
    v[2] = cm;
    v[3] = sp1;
    v[5] = 1;
  }
};

// The outline's point j before projection.
std::array<double, 2> unprojected(const qv_horizon *h, int j, double sp1) {
  double p[1][2] = {{h->points[j][0], h->points[j][1]}};
  slots s(sp1);
  qv_prj_bonne_vector.inv(&hxtest::kSpherePair, s.v, 1, p, nullptr, nullptr);
  return {p[0][0], p[0][1]};
}

TEST(BonneHorizon, OutlineInsetsAndPoles) {
  struct Case {
    double sp1;
    double south_pole, north_pole;  // latitudes of points 0 and 3600
  };
  const double w = 4e-4;  // 2e-7 * 2000 at 45 degrees
  const Case cases[] = {
      {45 * kDegree, -M_PI / 2, M_PI / 2 - w},
      {-45 * kDegree, -M_PI / 2 + w, M_PI / 2},
  };
  for (const Case &c : cases) {
    slots p(c.sp1, 25 * kDegree);
    horizon_ptr h(kBonne.horizon_pcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), false, 1, "bonne");
    ASSERT_EQ(h->npts, 7201);
    EXPECT_EQ(p.v[2], 0.0);
    EXPECT_NEAR(unprojected(h.get(), 0, c.sp1)[1], c.south_pole, 1e-9);
    EXPECT_NEAR(unprojected(h.get(), 3600, c.sp1)[1], c.north_pole, 1e-9);
    // Minimal inset on the far side of the map (latitude -60 or 60 on the
    // western edge), growing towards the standard parallel's pole past 67.5.
    const int far = c.sp1 > 0 ? 600 : 3000;
    EXPECT_NEAR(unprojected(h.get(), far, c.sp1)[0], -M_PI, 1e-9);
    // Past A = 67.5 degrees: w (|x - A| / u + 1), times tan |phi| from
    // v (about 87.5 degrees) on.
    const double a = 67.5 * kDegree, u = M_PI / 2 - a;
    for (const double lat : {80.0, 88.0}) {
      const int j = static_cast<int>(std::lround((c.sp1 > 0 ? 90 + lat : 90 - lat) / 0.05));
      const auto q = unprojected(h.get(), j, c.sp1);
      EXPECT_NEAR(std::fabs(q[1]), lat * kDegree, 1e-9);
      double inset = w * ((lat * kDegree - a) / u + 1);
      if (lat > 87.5) inset *= std::tan(lat * kDegree);
      EXPECT_NEAR(q[0], -M_PI + inset, 1e-8) << lat;
    }
  }
}

TEST(BonneHorizon, DegenerateParallels) {
  struct Case {
    double sp1;
    uint8_t flags;
  };
  for (const Case c : {Case{0, 0x68}, Case{90 * kDegree, 0x28}, Case{1.5707963267948961, 0x28},
                       Case{-M_PI / 2, 0x28}}) {
    slots p(c.sp1);
    horizon_ptr h(kBonne.horizon_pcs(&hxtest::kSpherePair, p.v));
    hxtest::check_horizon(h.get(), false, 1, std::to_string(c.sp1).c_str());
    ASSERT_EQ(h->npts, 7201);
    if (c.sp1 == 0.0) {
      // The sinusoidal: the outline is the world with point poles, 2e-12 inside.
      EXPECT_NEAR(unprojected(h.get(), 0, 0)[1], -M_PI / 2, 1e-12);
      EXPECT_NEAR(unprojected(h.get(), 3600, 0)[1], M_PI / 2, 1e-12);
      EXPECT_NEAR(unprojected(h.get(), 3400, 0)[0], -M_PI + 2e-12, 1e-12);
    }
    qv_pcsinfo info{};
    ASSERT_EQ(kBonne.info(&info, nullptr, &hxtest::kSpherePair, 1, p.v), 0);
    EXPECT_EQ(info.flags1, c.flags) << c.sp1;
    EXPECT_EQ(info.pole_byte, 0x55);
  }
  slots p(45 * kDegree);
  horizon_ptr g(kBonne.horizon_gcs(&hxtest::kWgs84Pair, p.v));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind, QV_HORIZON_ENVELOPE);
  EXPECT_EQ(kBonne.pcsminmax, nullptr);
  qv_parameter *made[16] = {};
  EXPECT_EQ(kBonne.dflts(made), 4);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(made[k] != nullptr, k <= 3) << k;
    qv_parameter_del(made[k]);
  }
}

}  // namespace
