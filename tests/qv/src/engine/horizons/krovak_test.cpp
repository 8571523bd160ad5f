// Krovak horizons: the parts the azimuth and the parallels call for, the
// cap's edge where the Krovak forward puts the projected outline's far arc
// (two roads to one circle), the antimeridian cut of a cap about a pole,
// the projected outline in the grid's axes, the information record and the
// defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_math.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
const qv_hzn_vector &kKrovak = qv_hzn_krovak_vector;
const qv_spheroid_pair kBessel{6377397.155, 0.006674372230614};

// Degrees in, the array in radians; scales 1 and no rotation unless given.
struct parms_of {
  double v[16] = {};
  parms_of(double phip, double azimuth, double lonc, double latc, double xs = 1, double ys = 1,
           double rot = 0) {
    v[3] = phip * kDegree;
    v[5] = 0.9999;
    v[7] = azimuth * kDegree;
    v[10] = lonc * kDegree;
    v[11] = latc * kDegree;
    v[12] = xs;
    v[13] = ys;
    v[14] = rot * kDegree;
  }
};
const parms_of kCzech(78.5, 30.2881397527778, 24.8333333, 49.5);

double cut_radius_degrees(double phip) { return 179 - std::fabs(phip) + 46 * std::fabs(phip) / 90; }

TEST(KrovakHorizon, PolarObliquePoleCutsAwayTheFarCap) {
  // X = 157 degrees: everything south of -67 degrees is cut away, over 720
  // degrees of longitude, and the strip at the antimeridian of the centre.
  ASSERT_NEAR(cut_radius_degrees(45), 157, 1e-12);
  parms_of p(45, 0, 30, 49.5);
  horizon_ptr h(kKrovak.horizon_gcs(&hxtest::kSpherePair, p.v));
  hxtest::check_horizon(h.get(), true, 1, "krovak polar");
  ASSERT_EQ(h->nparts, 2);
  const double cap[5][2] = {{-2 * M_PI, -M_PI / 2}, {-2 * M_PI, -67 * kDegree},
                            {2 * M_PI, -67 * kDegree}, {2 * M_PI, -M_PI / 2}, {-2 * M_PI, -M_PI / 2}};
  ASSERT_EQ(h->npts, 5);
  EXPECT_EQ(h->inclusive, 0);
  EXPECT_EQ(h->replicate, 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(h->points[i][0], cap[i][0], 1e-15) << i;
    EXPECT_NEAR(h->points[i][1], cap[i][1], 1e-14) << i;
  }
  const qv_horizon_part &s = h.get()[1];
  EXPECT_EQ(s.inclusive, 0);
  EXPECT_EQ(s.npts, 5);
  EXPECT_EQ(s.replicate, QV_HORIZON_REPLICATE_EAST);  // about -150 degrees
  EXPECT_NEAR(s.points[0][0], -150 * kDegree - 2e-7, 1e-15);
  EXPECT_NEAR(s.points[2][0], -150 * kDegree + 2e-7, 1e-15);
  EXPECT_EQ(s.points[0][1], -M_PI / 2);
  EXPECT_EQ(s.points[1][1], M_PI / 2);

  // phi_p 0: X = 179 degrees, the horizon is still made.
  parms_of z(0, 0, 0, 0);
  horizon_ptr h0(kKrovak.horizon_gcs(&hxtest::kSpherePair, z.v));
  ASSERT_NE(h0, nullptr);
  EXPECT_NEAR(h0->points[1][1], -89 * kDegree, 1e-14);
}

TEST(KrovakHorizon, CzechGridOnBessel) {
  ASSERT_NEAR(cut_radius_degrees(78.5), 140.6222, 1e-4);
  parms_of p = kCzech;
  horizon_ptr h(kKrovak.horizon_gcs(&kBessel, p.v));
  hxtest::check_horizon(h.get(), true, 1, "czech");
  ASSERT_EQ(h->nparts, 4);  // main, S, C, P
  // The cap holds the south pole: one turn cut at the antimeridian and
  // closed along -90 degrees.
  EXPECT_EQ(h->replicate, QV_HORIZON_REPLICATE_BOTH);
  EXPECT_EQ(h->points[0][1], -M_PI / 2);
  EXPECT_EQ(h->points[h->npts - 2][1], -M_PI / 2);
  for (int i = 0; i < h->npts; ++i) {
    EXPECT_GE(h->points[i][0], -M_PI) << i;
    EXPECT_LE(h->points[i][0], M_PI) << i;
  }
  EXPECT_EQ(h->points[0][0], -M_PI);
  EXPECT_EQ(h->points[h->npts - 2][0], M_PI);
  // C runs from the oblique pole to the north pole along lon_c; P is the
  // band at the north pole.
  const qv_horizon_part &c = h.get()[2];
  EXPECT_NEAR(c.points[0][0], 24.8333333 * kDegree - 2e-7, 1e-15);
  EXPECT_EQ(c.points[1][1], M_PI / 2);
  EXPECT_GT(c.points[0][1], 55 * kDegree);
  const qv_horizon_part &band = h.get()[3];
  EXPECT_EQ(band.replicate, 0);
  EXPECT_EQ(band.points[0][1], M_PI / 2 - 2e-5);
  EXPECT_EQ(band.points[1][1], M_PI / 2);
  // S is wider than on the sphere by the band the Gauss sphere never reaches.
  const qv_horizon_part &s = h.get()[1];
  EXPECT_GT(s.points[2][0] - s.points[0][0], 1e-5);
}

// The cap's edge lies at X from the oblique pole, the projected outline's
// far arc at the far latitude of Lambert's cone on the Gauss sphere: the
// same circle. The Krovak forward takes every edge point to the radius of
// the outline's far arc.
TEST(KrovakHorizon, CapEdgeProjectsOntoTheOutlinesFarArc) {
  struct Case {
    const char *what;
    qv_spheroid_pair pair;
    parms_of p;
  };
  const Case cases[] = {
      {"Czech", kBessel, kCzech},
      {"sphere, azimuth 30", hxtest::kSpherePair, parms_of(60, 30, 20, 45)},
      {"sphere, azimuth -40", hxtest::kSpherePair, parms_of(50, -40, -60, 10)},
      {"Bessel, azimuth 60", kBessel, parms_of(40, 60, 10, 30)},
  };
  for (const Case &c : cases) {
    parms_of g = c.p, q = c.p;
    horizon_ptr edge(kKrovak.horizon_gcs(&c.pair, g.v));
    horizon_ptr outline(kKrovak.horizon_pcs(&c.pair, q.v));
    ASSERT_TRUE(edge && outline) << c.what;
    const double far = std::hypot(outline->points[0][0], outline->points[0][1]);
    int checked = 0;
    for (int i = 0; i < edge->npts; ++i) {
      double pt[1][2] = {{edge->points[i][0], edge->points[i][1]}};
      if (std::fabs(pt[0][1]) > M_PI / 2 - 1e-3) continue;  // the pole's closing edge
      // The seam opposite the centre, and the cut's ends at the antimeridian.
      if (std::fabs(qv_delta(pt[0][0] - c.p.v[10] - M_PI)) < 0.05) continue;
      if (std::fabs(pt[0][0]) == M_PI || std::fabs(pt[0][0]) == 2 * M_PI) continue;
      parms_of k = c.p;
      ASSERT_EQ(qv_prj_krovak_vector.fwd(&c.pair, k.v, 1, pt, nullptr, nullptr), 1) << c.what;
      EXPECT_NEAR(std::hypot(pt[0][0], pt[0][1]) / far, 1, 1e-9) << c.what << " point " << i;
      ++checked;
    }
    EXPECT_GT(checked, 1000) << c.what;
  }
}

TEST(KrovakHorizon, NegativeAzimuthOnTheSphereCentresTheCircleOpposite) {
  parms_of p(50, -40, 100, 10);
  horizon_ptr h(kKrovak.horizon_gcs(&hxtest::kSpherePair, p.v));
  ASSERT_NE(h, nullptr);
  horizon_ptr circle(qv_horizon_gcs_circle_setup(hxtest::kSpherePair.a, 0,
                                                 qv_delta((100 + 180) * kDegree),
                                                 50 * kDegree, cut_radius_degrees(50) * kDegree,
                                                 0.25));
  ASSERT_NE(circle, nullptr);
  ASSERT_EQ(h->npts, circle->npts);
  EXPECT_EQ(h->replicate, circle->replicate);
  for (int i = 0; i < h->npts; ++i) {
    EXPECT_NEAR(h->points[i][0], circle->points[i][0], 1e-12) << i;
    EXPECT_NEAR(h->points[i][1], circle->points[i][1], 1e-12) << i;
  }
  EXPECT_EQ(h->nparts, 4);  // main, S, C and the band: |alpha| >= pi - X
}

// The outline in the grid's southing-westing axes, reversed to keep its
// turn; in the east-north axes (-1, 1, 90 degrees) the order is kept and
// the points are Lambert's own. The apex, the oblique pole, is the origin.
TEST(KrovakHorizon, ProjectedOutlineInTheGridAxes) {
  parms_of plain = kCzech;
  parms_of en(78.5, 30.2881397527778, 24.8333333, 49.5, -1, 1, 90);
  horizon_ptr a(kKrovak.horizon_pcs(&kBessel, plain.v));
  horizon_ptr b(kKrovak.horizon_pcs(&kBessel, en.v));
  hxtest::check_horizon(a.get(), false, 1, "krovak pcs");
  hxtest::check_horizon(b.get(), false, 1, "krovak pcs en");
  ASSERT_EQ(a->npts, 1443);
  ASSERT_EQ(b->npts, 1443);
  const int n = a->npts;
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(b->points[i][0], -a->points[n - 1 - i][1], 1e-6) << i;
    EXPECT_NEAR(b->points[i][1], -a->points[n - 1 - i][0], 1e-6) << i;
  }
  EXPECT_NEAR(a->points[1][0], 0, 1e-6);
  EXPECT_NEAR(a->points[1][1], 0, 1e-6);
  // Only the driver adds the false origin: the routine leaves it out.
  parms_of shifted = kCzech;
  shifted.v[0] = 1e5;
  shifted.v[1] = -2e5;
  horizon_ptr c(kKrovak.horizon_pcs(&kBessel, shifted.v));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(hxtest::same_bits(a->points, c->points, n));
  // No cone on the equator, so no outline.
  parms_of zero(0, 30, 24, 49.5);
  EXPECT_EQ(kKrovak.horizon_pcs(&kBessel, zero.v), nullptr);
}

TEST(KrovakHorizon, InformationRecord) {
  struct Case {
    const char *what;
    bool ellipsoid;
    parms_of p;
    int result, pole, flags1;
  };
  const Case cases[] = {
      {"Czech", true, kCzech, 0, 0, 0},
      {"azimuth 0, 45", false, parms_of(45, 0, 0, 49.5), 0, 0x50, 0},
      {"azimuth 0, 20", false, parms_of(20, 0, 0, 49.5), 0, 0x50, 0x40},
      {"azimuth 0, -45", false, parms_of(-45, 0, 0, 49.5), 0, 0x05, 0},
      {"azimuth 0, polar", false, parms_of(90, 0, 0, 49.5), 0, 0x90, 0x40},
      {"east-north", false, parms_of(45, 0, 0, 49.5, -1, 1, 90), 0, 0x50, 0x08},
      {"east-north, turned axis", false, parms_of(45, 10, 0, 49.5, -1, 1, 90), 0, 0, 0},
      {"phi_p 0", false, parms_of(0, 10, 0, 49.5), -1, 0, 0},
      // X = 169.22, D = 10.78: both poles on the outline.
      {"negative azimuth", false, parms_of(20, -100, 0, 40), 0, 0x55, 0},
      {"negative azimuth, ellipsoid", true, parms_of(20, -100, 0, 40), 0, 0x55, 0},
      // lat_c at the pole: X = 157, D = 23.
      {"polar centre", false, parms_of(45, 30, 0, 90), 0, 0x09, 0},
      {"polar centre, at D", false, parms_of(45, 23, 0, 90), 0, 0x05, 0},
      // Both at a pole: X = 135, D = 45.
      {"both polar", false, parms_of(90, 45, 0, 90), 0, 0x95, 0x40},
      {"both polar, southern", false, parms_of(-90, 45, 0, 90), 0, 0x59, 0x40},
  };
  for (const Case &c : cases) {
    qv_pcsinfo info{};
    parms_of p = c.p;
    const qv_spheroid_pair &pair = c.ellipsoid ? kBessel : hxtest::kSpherePair;
    EXPECT_EQ(kKrovak.info(&info, nullptr, &pair, kDegree, p.v), c.result) << c.what;
    if (c.result != 0) continue;
    EXPECT_EQ(info.pole_byte, c.pole) << c.what;
    EXPECT_EQ(info.flags1, c.flags1) << c.what;
    EXPECT_NEAR(info.central_meridian, c.p.v[10] / kDegree, 1e-12) << c.what;
  }
}

TEST(KrovakHorizon, Defaults) {
  qv_parameter *slots[16] = {};
  EXPECT_EQ(kKrovak.dflts(slots), 10);
  const char *names[16] = {"False_Easting", "False_Northing", nullptr, "Pseudo_Standard_Parallel_1",
                           nullptr, "Scale_Factor", nullptr, "Azimuth", nullptr, nullptr,
                           "Longitude_Of_Center", "Latitude_Of_Center", "X_Scale", "Y_Scale",
                           "XY_Plane_Rotation"};
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(slots[k] != nullptr, names[k] != nullptr) << k;
    if (!slots[k]) continue;
    char name[80];
    EXPECT_STREQ(qv_object_name(slots[k], name), names[k]);
    qv_parameter_del(slots[k]);
  }
}

}  // namespace

namespace {

// Parameters across their whole range, on a sphere and on Bessel: every
// horizon made is well formed (closed finite rings, one inclusive flag,
// latitudes within the poles), and nothing reads outside a ring.
TEST(KrovakHorizon, SweepOfParametersGivesWellFormedHorizons) {
  int made = 0, calls = 0;
  for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, kBessel}) {
    for (double phip = -90; phip <= 90; phip += 15) {
      for (double az = -180; az <= 180; az += 45) {
        for (double latc : {-90.0, -45.0, 0.0, 49.5, 90.0}) {
          for (double lonc : {-170.0, 100.0}) {
            parms_of p(phip, az, lonc, latc);
            horizon_ptr g(kKrovak.horizon_gcs(&pair, p.v));
            horizon_ptr h(kKrovak.horizon_pcs(&pair, p.v));
            calls += 2;
            const std::string what = "phi_p " + std::to_string(phip) + " azimuth " +
                                     std::to_string(az) + " lat_c " + std::to_string(latc);
            if (g) hxtest::check_horizon(g.get(), true, 1, what.c_str()), ++made;
            if (h) hxtest::check_horizon(h.get(), false, 1, what.c_str()), ++made;
          }
        }
      }
    }
  }
  std::printf("%d of %d horizons made\n", made, calls);
  EXPECT_GT(made, calls * 3 / 4);
}

}  // namespace

namespace {

// A cap edge within rounding of a pole: the circle builder draws it through
// the pole, not about it, so the antimeridian cut finds no crossing and the
// horizon is refused rather than read past the ring; a hair either side it
// is drawn through or about the pole.
TEST(KrovakHorizon, CapThroughAPoleWithinRoundingIsRefused) {
  const double phip = M_PI / 4;
  const double x = 3.12413936106985 - phip + 0.8028514559173916 * phip / (M_PI / 2);
  struct Case {
    double eps;
    bool made;
  };
  for (const Case c : {Case{0, true}, Case{2e-15, false}, Case{4e-15, false}, Case{1e-13, true}}) {
    parms_of p(45, 0, 0, 0.8 / kDegree);
    p.v[7] = M_PI - x - c.eps;
    horizon_ptr h(kKrovak.horizon_gcs(&kBessel, p.v));
    EXPECT_EQ(h != nullptr, c.made) << c.eps;
    if (h) hxtest::check_horizon(h.get(), true, 1, "krovak near the pole");
  }
}

}  // namespace
