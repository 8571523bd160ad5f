// Horizons against independent references: the Mercator band's projected
// envelope against PROJ's merc at 89 degrees and at the antimeridian (on the
// sphere, the ellipsoid and the auxiliary spheres taken as PROJ spheres of
// the same radius), within 1e-6 m; and every outline the builders draw
// checked simple by GEOS, the pole drawn along its parallel included.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection_peer.h"
#include "qv_horizon.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

constexpr double kDeg = M_PI / 180;
constexpr double kL = 89 * kDeg;

struct horizon_deleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};
using horizon_ptr = std::unique_ptr<qv_horizon, horizon_deleter>;

// PROJ's y at 89 degrees and x just short of 180, for a merc definition.
std::pair<double, double> peer_corner(const std::string &definition) {
  hxref::peer_projection peer(definition);
  EXPECT_TRUE(peer.ok()) << definition;
  std::vector<double> xy = {M_PI, kL};
  peer.forward(xy);
  return {xy[0], xy[1]};
}

TEST(HorizonsMercatorReference, EnvelopeAgainstProjMercWithin1e6Metres) {
  struct Case {
    const char *what;
    const qv_hzn_vector *vector;
    qv_spheroid_pair pair;
    double sp, aux;
    double peer_radius;  // 0: the ellipsoid itself
  };
  const double a = 6378137.0, e2 = 0.0066943799901413165;
  const double ra = qv_auth_r(a, e2);
  const Case cases[] = {
      {"unit sphere", &qv_hzn_mercator_vector, {1.0, 0.0}, 0, 0, 1.0},
      {"sphere, 60N", &qv_hzn_mercator_vector, {a, 0.0}, 60 * kDeg, 0, a},
      {"WGS 84", &qv_hzn_mercator_vector, {a, e2}, 0, 0, 0},
      {"WGS 84, 42N", &qv_hzn_mercator_vector, {a, e2}, 42 * kDeg, 0, 0},
      {"auxiliary type 0", &qv_hzn_mercator_auxs_vector, {a, e2}, 0, 0, a},
      {"auxiliary type 1", &qv_hzn_mercator_auxs_vector, {a, e2}, 0, 1, a * std::sqrt(1 - e2)},
      {"auxiliary type 2", &qv_hzn_mercator_auxs_vector, {a, e2}, 0, 2, ra},
  };
  for (const Case &c : cases) {
    double parms[16] = {};
    parms[3] = parms[4] = c.sp;
    parms[5] = 1;
    parms[12] = c.aux;
    horizon_ptr h(c.vector->horizon_pcs(&c.pair, parms));
    ASSERT_NE(h, nullptr) << c.what;
    const std::string figure = c.peer_radius > 0 ? " +R=" + hxref::peer_number(c.peer_radius)
                                                 : hxref::peer_figure(c.pair);
    const auto [x, y] = peer_corner("+proj=merc +lat_ts=" + hxref::peer_angle(c.sp) + figure);
    const double tol = 1e-6 * std::fmax(1.0, c.pair.a / 6378137.0);
    EXPECT_NEAR(h->points[1][0], x - 1e-6, 1e-6) << c.what;
    EXPECT_NEAR(h->points[1][1], y, tol) << c.what;
    EXPECT_NEAR(h->points[0][1], -y, tol) << c.what;
  }
}

// polar: the ring drawn on a north-polar azimuthal plane, for an outline
// that runs along one parallel and is a ring only once projected.
bool simple_ring(GEOSContextHandle_t ctx, const qv_horizon_part &p, bool polar) {
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.npts), 2);
  for (int j = 0; j < p.npts; ++j) {
    const double lon = p.points[j][0], lat = p.points[j][1], r = M_PI / 2 - lat;
    if (polar)
      GEOSCoordSeq_setXY_r(ctx, seq, j, r * std::sin(lon), -r * std::cos(lon));
    else
      GEOSCoordSeq_setXY_r(ctx, seq, j, lon, lat);
  }
  GEOSGeometry *ring = GEOSGeom_createLinearRing_r(ctx, seq);
  const bool simple = ring && GEOSisSimple_r(ctx, ring) == 1;
  GEOSGeom_destroy_r(ctx, ring);
  return simple;
}

TEST(HorizonsGeosReference, EveryBuilderRingIsSimple) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  const double a = 6378137.0, e2 = 0.0066943799901413165;
  struct Case {
    const char *what;
    qv_horizon *h;
    bool polar = false;
  };
  double sp[16] = {};
  sp[3] = 20 * kDeg;
  sp[4] = 60 * kDeg;
  double one_pole[16] = {};
  one_pole[3] = M_PI / 2;
  one_pole[4] = 30 * kDeg;
  const Case cases[] = {
      {"circle through the pole", qv_horizon_gcs_circle_setup(a, e2, 0, 45 * kDeg, 45 * kDeg, 0.25)},
      {"small circle", qv_horizon_gcs_circle_setup(a, e2, 20 * kDeg, 10 * kDeg, 75 * kDeg, 0.25)},
      {"around the north pole", qv_horizon_gcs_circle_setup(a, e2, 0, 60 * kDeg, 75 * kDeg, 0.25)},
      {"around the south pole", qv_horizon_gcs_circle_setup(a, e2, 1, -70 * kDeg, 40 * kDeg, 0.25)},
      {"wide circle", qv_horizon_gcs_circle_setup(a, e2, 10 * kDeg, 20 * kDeg, 120 * kDeg, 0.25)},
      {"projected polar circle", qv_horizon_pcs_circle_setup(a, 0, 0, M_PI / 2, 75 * kDeg, 0.25), true},
      {"projected hemisphere", qv_horizon_pcs_circle_setup(a, 0, 30 * kDeg, 0, M_PI / 2, 0.25)},
      {"point poles", qv_horizon_pcs_world_point_poles_setup(0.25, 2e-13)},
      {"straight poles", qv_horizon_pcs_world_straight_line_poles_setup(0.25, 0.1, 89, 2e-13)},
      {"loximuthal poles", qv_horizon_pcs_world_straight_line_poles_setup(0.25, 0.01, 85, 2e-9)},
      {"curved poles", qv_horizon_pcs_world_curved_line_poles_setup(0.25, 2e-13)},
      {"conic", qv_horizon_pcs_conic1(nullptr, sp)},
      {"conic with a polar parallel", qv_horizon_pcs_conic1(nullptr, one_pole)},
  };
  for (const Case &c : cases) {
    horizon_ptr h(c.h);
    ASSERT_NE(h, nullptr) << c.what;
    for (int i = 0; i < h->nparts; ++i)
      if (h.get()[i].kind == QV_HORIZON_POLYGON) {
        EXPECT_TRUE(simple_ring(ctx, h.get()[i], c.polar)) << c.what;
      }
  }
  GEOS_finish_r(ctx);
}

}  // namespace
