// Where ours and PROJ part, the formulas as published decide: each is
// evaluated here directly, in long double and in closed form, from the
// method's text in EPSG Guidance Note 7-2 (and checked against that
// note's worked example first), and ours is held to it; PROJ's distance
// from it is printed.
//
// - Laborde oblique Mercator (EPSG method 9813) on the Tananarive grid, over
//   the grid's whole area of use: the note's forward is closed (the Gauss
//   sphere, the rotation onto the oblique sphere and R (H + G H^3)); PROJ's
//   labrd replaces the oblique sphere's Mercator by a series in the
//   longitude, 1.5-6.6 cm from the formulas in the south of the island.
// - Oblique stereographic (EPSG method 9809) on WGS 84 over the hemisphere
//   opposite the origin: the Gauss sphere's longitude is n (lambda -
//   lambda0) all the way round, as PROJ's sterea has it.
#include <gtest/gtest.h>

#include <proj.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "projection_peer.h"
#include "published_formulas.h"
#include "qv_point_drivers.h"

namespace {

using namespace hxref::published;

// The note's oblique stereographic forward, (E, N) without false origin.
struct oblique_stereographic_formulas {
  ld e, lambda0, n, c, chi0, r2k;
  oblique_stereographic_formulas(ld a, ld e2, ld lambda0_deg, ld phi0_deg, ld k0)
      : e(std::sqrt(e2)), lambda0(lambda0_deg * kDegreeL) {
    const ld phi0 = phi0_deg * kDegreeL, s = std::sin(phi0), co = std::cos(phi0);
    const ld rho0 = a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5L);
    const ld nu0 = a / std::sqrt(1 - e2 * s * s);
    r2k = 2 * std::sqrt(rho0 * nu0) * k0;
    n = std::sqrt(1 + e2 * co * co * co * co / (1 - e2));
    const ld s1 = (1 + s) / (1 - s), s2 = (1 - e * s) / (1 + e * s);
    const ld w1 = std::pow(s1 * std::pow(s2, e), n);
    const ld sin_chi0 = (w1 - 1) / (w1 + 1);
    c = (n + s) * (1 - sin_chi0) / ((n - s) * (1 + sin_chi0));
    const ld w2 = c * w1;
    chi0 = std::asin((w2 - 1) / (w2 + 1));
  }
  void forward(ld lon_deg, ld lat_deg, ld *east, ld *north) const {
    ld dl = lon_deg * kDegreeL - lambda0;
    dl = std::remainder(dl, 2 * kPiL);
    const ld big_l = n * dl, phi = lat_deg * kDegreeL, s = std::sin(phi);
    const ld sa = (1 + s) / (1 - s), sb = (1 - e * s) / (1 + e * s);
    const ld w = c * std::pow(sa * std::pow(sb, e), n);
    const ld chi = std::asin((w - 1) / (w + 1));
    const ld b = 1 + std::sin(chi) * std::sin(chi0) + std::cos(chi) * std::cos(chi0) * std::cos(big_l);
    *east = r2k * std::cos(chi) * std::sin(big_l) / b;
    *north = r2k * (std::sin(chi) * std::cos(chi0) - std::cos(chi) * std::sin(chi0) * std::cos(big_l)) / b;
  }
};

// Our forward of (lon, lat) degrees, false origin taken off.
std::vector<double> ours_forward(const hxref::our_projcs &ours, std::vector<double> points) {
  const int n = static_cast<int>(points.size() / 2);
  EXPECT_EQ(qv_geog_to_proj(ours.cs(), n, reinterpret_cast<double(*)[2]>(points.data())), n);
  for (size_t i = 0; i < points.size(); i += 2) {
    points[i] -= ours.parms()[0];
    points[i + 1] -= ours.parms()[1];
  }
  return points;
}

TEST(ProjectionsPublishedFormulas, LabordeOverTheTananariveGridsAreaWithin1e6Metres) {
  constexpr hxref::figure kInternational{"International 1924", "International_1924", 6378388.0,
                                         297.0};
  const double lonc = 46.4372291666667, latc = -18.9, alphac = 18.9, kc = 0.9995;
  const std::string text = hxref::projcs_text("Laborde_Oblique_Mercator", kInternational,
                                              {{"False_Easting", 400000.0},
                                               {"False_Northing", 800000.0},
                                               {"Scale_Factor", kc},
                                               {"Azimuth", alphac},
                                               {"Longitude_Of_Center", lonc},
                                               {"Latitude_Of_Center", latc}});
  hxref::our_projcs ours(text);
  ASSERT_TRUE(ours.ok());
  const laborde_formulas formulas(6378388.0L, ours.pair().e2, lonc, latc, alphac, kc);

  // The note's worked example: 16 deg 11' 23.28" S, 46.800381173 grads east
  // of Paris (2.5969213 grads east of Greenwich), to (188333.848, 1098841.091).
  const ld lon = (46.800381173L + 2.5969213L) * 0.9L, lat = -17.988666667L * 0.9L;
  ld east = 0, north = 0;
  formulas.forward(lon, lat, &east, &north);
  EXPECT_NEAR(static_cast<double>(east + 400000), 188333.848, 1e-3);
  EXPECT_NEAR(static_cast<double>(north + 800000), 1098841.091, 1e-3);

  // The grid's area of use, as PROJ's database gives it for EPSG 29701.
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *crs = proj_create(ctx, "EPSG:29701");
  double west = 0, south = 0, east_bound = 0, north_bound = 0;
  ASSERT_TRUE(crs && proj_get_area_of_use(ctx, crs, &west, &south, &east_bound, &north_bound,
                                          nullptr));
  proj_destroy(crs);
  proj_context_destroy(ctx);

  constexpr unsigned kSeed = 20261228;
  constexpr int kPoints = 5000;
  const std::vector<double> points =
      hxref::sample_points({west, east_bound, south, north_bound}, 0.0, kPoints, kSeed);
  const std::vector<double> mine = ours_forward(ours, points);
  const double e2 = ours.pair().e2;
  hxref::peer_projection labrd("+proj=labrd +lon_0=" + hxref::peer_number(lonc) +
                               " +lat_0=" + hxref::peer_number(latc) +
                               " +azi=" + hxref::peer_number(alphac) + " +k_0=" +
                               hxref::peer_number(kc) + " +a=6378388 +es=" + hxref::peer_number(e2));
  ASSERT_TRUE(labrd.ok());
  std::vector<double> theirs = hxref::as_radians(points, M_PI / 180);
  labrd.forward(theirs);

  double worst_ours = 0, worst_peer = 0;
  for (size_t i = 0; i < points.size(); i += 2) {
    formulas.forward(points[i], points[i + 1], &east, &north);
    const double e = static_cast<double>(east), nn = static_cast<double>(north);
    const double d = std::hypot(mine[i] - e, mine[i + 1] - nn);
    worst_ours = std::fmax(worst_ours, d);
    worst_peer = std::fmax(worst_peer, std::hypot(theirs[i] - e, theirs[i + 1] - nn));
    EXPECT_LE(d, 1e-6) << "at " << points[i] << ", " << points[i + 1];
  }
  std::printf("Laborde, EPSG 29701 area, seed %u, %d points: ours %.2e m from the formulas, "
              "PROJ's labrd %.3f m\n",
              kSeed, kPoints, worst_ours, worst_peer);
}

// Points of the hemisphere opposite the origin, but for a degree about the
// antipode, held to 1e-6 m or to what a rounding of the denominator
// b = 1 + cos(distance) moves the image rho by: rho 1e-16 / b, b being
// 2 (2 R k0)^2 / (rho^2 + (2 R k0)^2) (0.01 m of 2.7e9 m a degree from it).
TEST(ProjectionsPublishedFormulas, ObliqueStereographicOverTheFarHemisphere) {
  struct origin {
    double lon0, lat0, k0;
  };
  const origin origins[] = {{5.38763888888889, 52.15616055555555, 0.9999079},  // RD New
                            {0, 0, 1}, {20, -30, 0.9999}, {-100, 75, 1}};
  constexpr unsigned kSeed = 20261228;
  constexpr int kPoints = 20000;
  for (const origin &o : origins) {
    const std::string text = hxref::projcs_text("Double_Stereographic", hxref::kWgs84,
                                                {{"False_Easting", 0.0},
                                                 {"False_Northing", 0.0},
                                                 {"Central_Meridian", o.lon0},
                                                 {"Scale_Factor", o.k0},
                                                 {"Latitude_Of_Origin", o.lat0}});
    hxref::our_projcs ours(text);
    ASSERT_TRUE(ours.ok());
    const oblique_stereographic_formulas formulas(6378137.0L, ours.pair().e2, o.lon0, o.lat0,
                                                  o.k0);
    if (o.lon0 == 5.38763888888889) {
      // The note's worked example on RD New (Bessel 1841): 53 N, 6 E.
      const ld f = 1 / 299.1528128L;
      const oblique_stereographic_formulas rd(6377397.155L, f * (2 - f), o.lon0, o.lat0, o.k0);
      ld east = 0, north = 0;
      rd.forward(6, 53, &east, &north);
      EXPECT_NEAR(static_cast<double>(east + 155000), 196105.283, 1e-3);
      EXPECT_NEAR(static_cast<double>(north + 463000), 557057.739, 1e-3);
    }
    // The far hemisphere by rejection from the whole globe.
    std::mt19937_64 random(kSeed);
    std::uniform_real_distribution<double> lon(-180, 180), z(-1, 1);
    std::vector<double> points;
    const double s0 = std::sin(o.lat0 * M_PI / 180), c0 = std::cos(o.lat0 * M_PI / 180);
    while (points.size() < 2 * static_cast<size_t>(kPoints)) {
      const double l = o.lon0 + lon(random), phi = std::asin(z(random));
      const double cos_d = std::sin(phi) * s0 + std::cos(phi) * c0 * std::cos((l - o.lon0) * M_PI / 180);
      if (cos_d > 0 || cos_d < -std::cos(M_PI / 180)) continue;
      points.push_back(l);
      points.push_back(phi * 180 / M_PI);
    }
    const std::vector<double> mine = ours_forward(ours, points);
    hxref::peer_projection sterea("+proj=sterea +lon_0=" + hxref::peer_number(o.lon0) +
                                  " +lat_0=" + hxref::peer_number(o.lat0) +
                                  " +k_0=" + hxref::peer_number(o.k0) +
                                  " +a=6378137 +es=" + hxref::peer_number(ours.pair().e2));
    ASSERT_TRUE(sterea.ok());
    std::vector<double> theirs = hxref::as_radians(points, M_PI / 180);
    sterea.forward(theirs);
    double worst_ours = 0, worst_peer = 0;
    int reported = 0;
    for (size_t i = 0; i < points.size(); i += 2) {
      ld east = 0, north = 0;
      formulas.forward(points[i], points[i + 1], &east, &north);
      const double e = static_cast<double>(east), n = static_cast<double>(north);
      const double rho = std::hypot(e, n), q = rho / static_cast<double>(formulas.r2k);
      const double allowed = std::fmax(1e-6, 4e-16 * rho * (1 + q * q));
      const double d = std::hypot(mine[i] - e, mine[i + 1] - n) / allowed;
      worst_ours = std::fmax(worst_ours, d);
      worst_peer = std::fmax(worst_peer, std::hypot(theirs[i] - e, theirs[i + 1] - n) / allowed);
      if (!(d <= 1) && reported++ < 5)
        ADD_FAILURE() << "origin (" << o.lon0 << ", " << o.lat0 << ") at " << points[i] << ", "
                      << points[i + 1] << ": ours (" << mine[i] << ", " << mine[i + 1]
                      << "), formulas (" << e << ", " << n << ")";
    }
    std::printf("Oblique stereographic c(%g, %g), seed %u, %d far points: ours %.2f, PROJ's "
                "sterea %.2f of the tolerance from the formulas\n",
                o.lon0, o.lat0, kSeed, kPoints, worst_ours, worst_peer);
  }
}

}  // namespace
