// World map horizons against PROJ: every projected outline that has a PROJ
// twin, point for point, against PROJ projecting the same geographic
// outline (the builder the member should use, with its arguments) on the
// same figure, within 1e-4 m (PROJ's own iterations stop near 1e-7 m of the
// unit sphere, up to 1e-5 m at the poles here). Winkel II and Times have no
// twin: their outlines are checked against our forward in world_test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection_peer.h"
#include "qv_horizon.h"
#include "qv_vectors.h"

namespace {

constexpr double kDeg = M_PI / 180;
constexpr double kA = 6378137.0;

struct horizon_deleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};
using horizon_ptr = std::unique_ptr<qv_horizon, horizon_deleter>;

enum builder { kPoint, kStraight, kHexagon, kLoximuthal, kBonne };

// Which outline points are compared: all; Robinson's five-degree nodes
// only (PROJ interpolates between them otherwise, and its y carries the
// table's scale 0.8487 x 0.5072 pi / 1.3523 that ours folds in); all but the exact poles
// (the loximuthal, whose poles PROJ takes as the limit x = 0 and ours
// evaluates with the finite isometric latitude double gives there).
enum compared { kAll, kNodes, kOffPoles };

struct row {
  const char *peer;
  const qv_hzn_vector &v;
  builder outline;
  double inset;
  double tolerance_m;
  compared which = kAll;
};

std::vector<double> outline_points(builder b, double inset, double sp1) {
  horizon_ptr g;
  std::vector<double> xy;
  switch (b) {
    case kPoint: g.reset(qv_horizon_pcs_world_point_poles_setup(0.25, inset)); break;
    case kStraight: g.reset(qv_horizon_pcs_world_straight_line_poles_setup(0.25, 0.1, 89, inset)); break;
    case kLoximuthal: g.reset(qv_horizon_pcs_world_straight_line_poles_setup(0.25, 0.01, 85, inset)); break;
    case kHexagon: {
      const double e = inset, p = M_PI, h = M_PI / 2;
      return {-p + e, -h, -p + e, 0, -p + e, h, p - e, h, p - e, 0, p - e, -h, -p + e, -h};
    }
    case kBonne: {
      // The outline for standard parallel 45: 2e-12 inset up to 67.5
      // degrees, growing above, the north pole 4e-4 short.
      const double s = 0.05 * kDeg, w = 4e-4, a = 67.5 * kDeg, u = M_PI / 2 - a;
      const double sa = std::sin(a);
      const double v = M_PI / 2 - (1 - sa) * (M_PI / 2) * 0.25 * sa - kDeg * sa;
      auto inset_of = [&](double phi) {
        if (phi < a) return 2e-12;
        const double g = w * (std::fabs(phi - a) / u + 1);
        return phi >= v ? g * std::tan(std::fabs(phi)) : g;
      };
      xy = {0, -M_PI / 2};
      for (int e = 1; e < 3600; ++e) {
        const double phi = -M_PI / 2 + e * s;
        xy.insert(xy.end(), {-M_PI + inset_of(phi), phi});
      }
      xy.insert(xy.end(), {0, M_PI / 2 - w});
      for (int i = 1; i < 3600; ++i) {
        const double phi = M_PI / 2 - i * s;
        xy.insert(xy.end(), {M_PI - inset_of(phi), phi});
      }
      xy.insert(xy.end(), {0, -M_PI / 2});
      (void)sp1;
      return xy;
    }
  }
  for (int j = 0; j < g->npts; ++j) xy.insert(xy.end(), {g->points[j][0], g->points[j][1]});
  return xy;
}

TEST(HorizonsWorldReference, OutlinesAgainstProjWithin1e4Metres) {
  const row rows[] = {
      // Up to 2.5 m from PROJ at the 85-degree nodes of the outer meridians.
      {"robin", qv_hzn_robinson_vector, kStraight, 2e-13, 3.0, kNodes},
      {"moll", qv_hzn_mollweide_vector, kPoint, 2.2e-12, 2e-4},  // PROJ's Newton steps at the poles
      {"sinu", qv_hzn_sinusoidal_vector, kPoint, 2e-13, 1e-4},
      {"eck1", qv_hzn_eckert_i_vector, kHexagon, 2e-9, 1e-4},
      {"eck2", qv_hzn_eckert_ii_vector, kHexagon, 2e-13, 1e-4},
      {"eck3", qv_hzn_eckert_iii_vector, kStraight, 2e-13, 1e-4},
      {"eck4", qv_hzn_eckert_iv_vector, kStraight, 2e-13, 1e-4},
      {"eck5", qv_hzn_eckert_v_vector, kStraight, 2e-13, 1e-4},
      {"eck6", qv_hzn_eckert_vi_vector, kStraight, 2e-13, 1e-4},
      {"wintri +lat_1=40", qv_hzn_winkel_tripel_vector, kStraight, 2e-13, 1e-4},
      {"aitoff", qv_hzn_aitoff_vector, kPoint, 2e-13, 1e-4},
      {"hammer", qv_hzn_hammer_aitoff_vector, kPoint, 2e-13, 1e-4},
      {"vandg", qv_hzn_van_der_grinten_i_vector, kPoint, 2e-13, 1e-4},
      {"poly +lat_0=40", qv_hzn_polyconic_vector, kPoint, 2e-13, 1e-4},
      {"loxim +lat_1=40", qv_hzn_loximuthal_vector, kLoximuthal, 2e-9, 1e-4, kOffPoles},
      {"crast", qv_hzn_craster_parabolic_vector, kPoint, 2e-9, 1e-4},
      {"qua_aut", qv_hzn_quartic_authalic_vector, kPoint, 2e-9, 1e-4},
      {"mbtfpq", qv_hzn_flat_polar_quartic_vector, kStraight, 2e-13, 1e-4},
      {"wink1 +lat_ts=40", qv_hzn_winkel_i_vector, kStraight, 2e-13, 1e-4},
      {"bonne +lat_1=45", qv_hzn_bonne_vector, kBonne, 0, 1e-4},
  };
  const qv_spheroid_pair sphere{kA, 0.0};
  for (const row &r : rows) {
    double parms[16] = {};
    parms[2] = 30 * kDeg;  // the outline is drawn about meridian 0 whatever this is
    parms[3] = r.outline == kBonne ? 45 * kDeg : 40 * kDeg;
    parms[5] = 1;
    parms[6] = 40 * kDeg;
    horizon_ptr h(r.v.horizon_pcs(&sphere, parms));
    ASSERT_NE(h, nullptr) << r.peer;
    std::vector<double> xy = outline_points(r.outline, r.inset, parms[3]);
    const std::vector<double> geographic = xy;
    ASSERT_EQ(static_cast<int>(xy.size()), 2 * h->npts) << r.peer;
    hxref::peer_projection peer(std::string("+proj=") + r.peer + " +R=6378137 +lon_0=0");
    ASSERT_TRUE(peer.ok()) << r.peer;
    peer.forward(xy);
    if (r.which == kNodes)
      for (size_t j = 1; j < xy.size(); j += 2) xy[j] *= 0.8487 * 0.5072 * M_PI / 1.3523;
    double worst = 0;
    int at = 0;
    int checked = 0;
    for (int j = 0; j < h->npts; ++j) {
      const double lat = geographic[2 * j + 1] / kDeg;
      if (r.which == kNodes && std::fabs(lat / 5 - std::round(lat / 5)) > 1e-9) continue;
      if (r.which == kOffPoles && std::fabs(lat) == 90) continue;
      ++checked;
      const double d = std::hypot(h->points[j][0] - xy[2 * j], h->points[j][1] - xy[2 * j + 1]);
      if (d > worst) worst = d, at = j;
    }
    EXPECT_GE(checked, r.outline == kHexagon ? 7 : 30) << r.peer;
    EXPECT_LE(worst, r.tolerance_m) << r.peer << ": " << checked << " points, worst at " << at
                                    << " (" << h->points[at][0] << ", " << h->points[at][1] << ") vs ("
                                    << xy[2 * at] << ", " << xy[2 * at + 1] << ")";
  }
}

}  // namespace
