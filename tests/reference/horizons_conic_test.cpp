// Conic, cylindrical and Krovak horizons against PROJ on the same
// geographic points:
// - the conic outlines (lcc, aea, eqdc on the sphere and WGS 84): every
//   point of our projected outline against PROJ's image of the outline's
//   geographic point, within 5e-5 m (the far pole of the equidistant cone
//   lies 2e7 m from its apex), Lambert's apex within 1e-2 m (our forward
//   holds the pole a hair inside, PROJ puts it on the apex);
// - the cylindrical envelopes (eqc, cea, mill, gall): PROJ's x at 180
//   degrees less the 1e-6 m inset and its y at the poles, within 1e-6 m
//   (relative 1e-12 for the ones in the tens of thousands of kilometres);
// - Krovak (PROJ's krovak, pseudo parallel 78.5 and azimuth fixed, on
//   Bessel): PROJ's image of every point of our geographic cap edge lies at
//   the radius of our projected outline's far arc, relative 1e-9 (the
//   radius does not depend on PROJ's choice of axes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "projection_peer.h"
#include "projections_albers_conic_peer.h"
#include "qv_horizon.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

constexpr double kDeg = M_PI / 180;
constexpr double kStep = 0.25 * kDeg;

struct horizon_deleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};
using horizon_ptr = std::unique_ptr<qv_horizon, horizon_deleter>;

// The geographic point i of each general conic outline (radians).
struct outline_case {
  const char *what;
  const qv_hzn_vector *v;
  const char *proj;
  double sp1, sp2;
};

std::vector<double> geographic_outline(const outline_case &c, const qv_horizon *g, int npts) {
  const bool lcc = c.v == &qv_hzn_lambert_conformal_conic_vector;
  const bool eqdc = c.v == &qv_hzn_equidistant_conic_vector;
  const double big = std::fabs(c.sp1) > std::fabs(c.sp2) ? c.sp1 : c.sp2;
  const double u = lcc ? (big >= 0 ? 1 : -1) : (big > 0 ? 1 : -1);
  // The far side: Lambert's cut latitude, the others' far pole; the near
  // side: the equidistant limit or the pole's parallel 2e-6 off it.
  const double far = lcc ? (u > 0 ? g->points[0][1] : g->points[1][1]) : -u * M_PI / 2;
  const double near = eqdc ? (u > 0 ? g->points[1][1] : g->points[0][1]) : u * (M_PI / 2 - 2e-6);
  const double inset = lcc ? 2e-13 : eqdc ? 2e-9 : 2e-13;
  std::vector<double> pts;
  auto put = [&](double x, double y) { pts.insert(pts.end(), {x, y}); };
  put((M_PI - inset) * u, far);
  for (int i = 1; i < 1440; ++i) put((M_PI - i * kStep) * u, far);
  put(-(M_PI - inset) * u, far);
  if (lcc) {
    put(0, u * M_PI / 2);
  } else {
    put(-(M_PI - inset) * u, near);
    for (int j = 1; j < 1440; ++j) put((-M_PI + j * kStep) * u, near);
    put((M_PI - inset) * u, near);
  }
  put(pts[0], pts[1]);
  EXPECT_EQ(static_cast<int>(pts.size()) / 2, npts) << c.what;
  return pts;
}

TEST(HorizonsConicReference, OutlinesAgainstProjWithin5e5Metres) {
  const outline_case cases[] = {
      {"lcc 33/45", &qv_hzn_lambert_conformal_conic_vector, "lcc", 33, 45},
      {"lcc -20/-60", &qv_hzn_lambert_conformal_conic_vector, "lcc", -20, -60},
      {"aea 20/60", &qv_hzn_albers_vector, "aea", 20, 60},
      {"aea -10/-40", &qv_hzn_albers_vector, "aea", -10, -40},
      {"eqdc 20/60", &qv_hzn_equidistant_conic_vector, "eqdc", 20, 60},
      {"eqdc -15/-50", &qv_hzn_equidistant_conic_vector, "eqdc", -15, -50},
  };
  const qv_spheroid_pair figures[] = {{6378137.0, 0.0}, {6378137.0, 0.0066943799901413165}};
  double worst = 0;
  int points = 0;
  for (const qv_spheroid_pair &pair : figures) {
    for (const outline_case &c : cases) {
      double parms[16] = {};
      parms[2] = 15 * kDeg;
      parms[3] = c.sp1 * kDeg;
      parms[4] = c.sp2 * kDeg;
      parms[5] = 1;
      horizon_ptr g(c.v->horizon_gcs(&pair, parms));
      horizon_ptr h(c.v->horizon_pcs(&pair, parms));
      ASSERT_TRUE(g && h) << c.what;
      std::vector<double> xy = geographic_outline(c, g.get(), h->npts);
      hxref::peer_projection peer(std::string("+proj=") + c.proj +
                                  " +lat_1=" + hxref::peer_angle(parms[3]) +
                                  " +lat_2=" + hxref::peer_angle(parms[4]) +
                                  " +lat_0=0 +lon_0=0" + hxref::peer_figure(pair));
      ASSERT_TRUE(peer.ok()) << c.what;
      peer.forward(xy);
      for (int i = 0; i < h->npts; ++i) {
        const double d = std::hypot(h->points[i][0] - xy[2 * i], h->points[i][1] - xy[2 * i + 1]);
        const bool apex = c.v == &qv_hzn_lambert_conformal_conic_vector && i == 1441;
        if (!apex) worst = std::fmax(worst, d);
        EXPECT_LT(d, apex ? 1e-2 : 5e-5) << c.what << " point " << i << " e2 " << pair.e2;
        ++points;
      }
    }
  }
  std::printf("%d outline points, largest distance from PROJ %.3g m\n", points, worst);
}

TEST(HorizonsConicReference, CylindricalEnvelopesAgainstProj) {
  struct Case {
    const char *what;
    const qv_hzn_vector *v;
    std::string proj;
    qv_spheroid_pair pair;
    double sp;
  };
  const qv_spheroid_pair earth{6371000.0, 0}, wgs{6378137.0, 0.0066943799901413165};
  const Case cases[] = {
      {"eqc sphere", &qv_hzn_plate_carree_vector, "+proj=eqc", earth, 0},
      {"eqc 60", &qv_hzn_equidistant_cylindrical_vector, "+proj=eqc +lat_ts=60", earth, 60 * kDeg},
      {"cea 30 sphere", &qv_hzn_cylindrical_eqarea_vector, "+proj=cea +lat_ts=30", earth, 30 * kDeg},
      {"cea 30 WGS 84", &qv_hzn_cylindrical_eqarea_vector, "+proj=cea +lat_ts=30", wgs, 30 * kDeg},
      {"behrmann WGS 84", &qv_hzn_behrmann_vector, "+proj=cea +lat_ts=30", wgs, 0},
      {"mill", &qv_hzn_miller_cylindrical_vector, "+proj=mill", earth, 0},
      {"gall", &qv_hzn_gall_stereographic_vector, "+proj=gall", earth, 0},
  };
  for (const Case &c : cases) {
    double parms[16] = {};
    parms[3] = c.sp;
    parms[5] = 1;
    horizon_ptr h(c.v->horizon_pcs(&c.pair, parms));
    ASSERT_NE(h, nullptr) << c.what;
    hxref::peer_projection peer(c.proj + hxref::peer_figure(c.pair));
    ASSERT_TRUE(peer.ok()) << c.what;
    std::vector<double> xy = {M_PI, 0, 0, M_PI / 2, 0, -M_PI / 2};
    peer.forward(xy);
    const double tx = std::fmax(1e-6, 1e-12 * xy[0]), ty = std::fmax(1e-6, 1e-12 * xy[3]);
    EXPECT_NEAR(h->points[1][0], xy[0] - 1e-6, tx) << c.what;
    EXPECT_NEAR(h->points[0][0], -xy[0] + 1e-6, tx) << c.what;
    EXPECT_NEAR(h->points[1][1], xy[3], ty) << c.what;
    EXPECT_NEAR(h->points[0][1], xy[5], ty) << c.what;
  }
}

TEST(HorizonsConicReference, KrovakCapEdgeOnTheOutlinesFarArcThroughProj) {
  const qv_spheroid_pair bessel{6377397.155, 0.006674372230614};
  double parms[16] = {};
  parms[3] = 78.5 * kDeg;
  parms[5] = 0.9999;
  parms[7] = 30.2881397527778 * kDeg;
  parms[10] = 24.8333333 * kDeg;
  parms[11] = 49.5 * kDeg;
  parms[12] = parms[13] = 1;
  double copy[16];
  std::copy(parms, parms + 16, copy);
  horizon_ptr g(qv_hzn_krovak_vector.horizon_gcs(&bessel, parms));
  horizon_ptr h(qv_hzn_krovak_vector.horizon_pcs(&bessel, copy));
  ASSERT_TRUE(g && h);
  const double far = std::hypot(h->points[0][0], h->points[0][1]);
  std::vector<double> xy;
  for (int i = 0; i < g->npts; ++i) {
    const double lon = g->points[i][0], lat = g->points[i][1];
    // Not the pole's closing edge, the cut's ends or the seam opposite the centre.
    if (std::fabs(lat) > M_PI / 2 - 1e-3 || std::fabs(lon) == M_PI) continue;
    if (std::fabs(qv_delta(lon - parms[10] - M_PI)) < 0.05) continue;
    xy.insert(xy.end(), {lon, lat});
  }
  ASSERT_GT(xy.size(), 2000u);
  hxref::peer_projection peer(hxref::peer_krovak(parms, bessel));
  ASSERT_TRUE(peer.ok());
  peer.forward(xy);
  for (size_t i = 0; i < xy.size(); i += 2)
    EXPECT_NEAR(std::hypot(xy[i], xy[i + 1]) / far, 1, 1e-9) << "edge point " << i / 2;
}

}  // namespace
