// The azimuthal, perspective and local-plane projections against PROJ and
// GeographicLib, one table, points within 80 degrees of the centre unless
// a row says otherwise:
// - Lambert_Azimuthal_Equal_Area against laea, polar, oblique, equatorial:
//   the same formulas, forward within 4e-15 of the reach; PROJ 9.1's laea
//   inverse is up to 1.3 mm off, so ours is held by its round trip;
// - Azimuthal_Equidistant against aeqd within 150 degrees of the centre:
//   the polar closed forms are the same formulas; the general aspect runs
//   our geodesic (held to 0.1 mm and 1e-8 rad by its own reference test),
//   so 1 mm both ways, and GeographicLib's Geodesic (s sin azi1, s cos azi1)
//   beside it;
// - Orthographic and Gnomonic against ortho / gnom on the sphere of radius
//   a (PROJ's ortho is ellipsoidal otherwise), the points each rejects
//   included; Vertical_Near_Side_Perspective against nsper on the sphere,
//   and on the ellipsoid against GeographicLib's LocalCartesian (E, N, U) at
//   the centre seen from H: x = E H / (H - U), y = N H / (H - U);
// - Two_Point_Equidistant against tpeqd on the sphere of radius a;
// - Local against LocalCartesian (E, N) at (lambdac, phi0, 0), turned by the
//   azimuth and scaled by k0, the far side included forward;
// - IGAC_Plano_Cartesiano against col_urban, scaled, within 50 km.
#include <gtest/gtest.h>

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "projection_oracle.h"
#include "projections_azimuthal_peer.h"

namespace {

using hxref::figure;
using parameters = hxref::parameter_list;

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 4000;
constexpr double kDegree = M_PI / 180;

// reach: the largest image distance over the area (metres), whose rounding
// bounds what either side holds.
// A row whose formulas differ from PROJ's states its own figure (metres),
// both ways.
struct stated {
  double forward_m, round_trip_m, inverse_rad;
};
// PROJ's tpeqd takes its distances as acos of the spherical cosine, which
// loses digits next to either control point: 2e-5 m, 3e-11 rad measured.
constexpr stated kTpeqdPeer{3e-5, 3e-5, 1e-11};
// The great-circle direct problem that the sphere's general aeqd inverse
// runs takes its latitude by asin, 1.3e-5 m off within 0.1 degree of a
// pole (PROJ's aeqd inverse likewise).
constexpr stated kGreatCircleNearPole{7e-8, 2e-5, 1e-11};
// Its col_urban inverse is not the exact inverse of its forward (2.3e-10
// rad measured): ours is held by the round trip.
constexpr stated kIgacPeer{1e-9, 1e-9, 0};

hxref::oracle_case row(const char *what, const char *projection, const figure &f, parameters list,
                       std::string (*peer)(const double *, const qv_spheroid_pair &),
                       hxref::area region, double reach, bool peer_inverse_exact = true,
                       stated own = {0, 0, 1e-12}) {
  const double rounding = 4e-15 * reach;
  if (own.forward_m > 0)
    return {std::string(what) + " " + f.label,
            hxref::projcs_text(projection, f, list),
            peer,
            region,
            {.forward_m = own.forward_m,
             .inverse_rad = own.inverse_rad,
             .peer_inverse_exact = peer_inverse_exact,
             .round_trip_m = own.round_trip_m}};
  return {
      std::string(what) + " " + f.label,
      hxref::projcs_text(projection, f, list),
      peer,
      region,
      {.forward_m = rounding, .peer_inverse_exact = peer_inverse_exact, .round_trip_m = rounding}};
}

// Ours against a definition on GeographicLib's values: forward(lon, lat)
// (degrees) gives the reference image or false for a point it cannot show.
// Our forward of the shown points within forward_m, ours back from the
// reference image within round_trip_m on the ground (only where back(lon,
// lat) says the inverse should find the point).
struct definition_case {
  std::string label, projcs;
  hxref::area region;
  double lon0;
  std::function<bool(double lon, double lat, double *x, double *y)> forward;
  std::function<bool(double lon, double lat)> back;
  double forward_m, round_trip_m;
};

void run_definition(const definition_case &c, int count, unsigned seed) {
  hxref::our_projcs ours(c.projcs);
  ASSERT_TRUE(ours.ok()) << c.projcs;
  const std::vector<double> degrees = hxref::sample_points(c.region, c.lon0, count, seed);
  std::vector<double> shown, image;
  for (int i = 0; i < count; ++i) {
    double x = 0, y = 0;
    if (!c.forward(degrees[2 * i], degrees[2 * i + 1], &x, &y)) continue;
    shown.insert(shown.end(), {degrees[2 * i], degrees[2 * i + 1]});
    image.insert(image.end(), {x + ours.parms()[0], y + ours.parms()[1]});
  }
  const int n = static_cast<int>(shown.size() / 2);
  ASSERT_GT(n, count / 3) << c.label;
  std::vector<double> xy = shown, back = image;
  EXPECT_EQ(qv_geog_to_proj(ours.cs(), n, reinterpret_cast<double(*)[2]>(xy.data())), n) << c.label;
  double worst = 0, worst_back = 0;
  int reported = 0, returned = 0;
  for (int i = 0; i < n; ++i) {
    const double e =
        std::max(std::fabs(xy[2 * i] - image[2 * i]), std::fabs(xy[2 * i + 1] - image[2 * i + 1]));
    worst = std::max(worst, e);
    if (!(e <= c.forward_m) && reported++ < 5)
      ADD_FAILURE() << c.label << ": forward error " << e << " at lon " << shown[2 * i] << ", lat "
                    << shown[2 * i + 1];
  }
  const int r = qv_proj_to_geog(ours.cs(), n, reinterpret_cast<double(*)[2]>(back.data()));
  EXPECT_GT(r, 0) << c.label;
  for (int i = 0; i < n; ++i) {
    if (!c.back(shown[2 * i], shown[2 * i + 1])) continue;
    ++returned;
    const double phi = shown[2 * i + 1] * kDegree;
    const double dlam = std::remainder((back[2 * i] - shown[2 * i]) * kDegree, 2 * M_PI);
    const double e =
        ours.pair().a * std::hypot(back[2 * i + 1] * kDegree - phi, std::cos(phi) * dlam);
    worst_back = std::max(worst_back, e);
    if (!(e <= c.round_trip_m) && reported++ < 5)
      ADD_FAILURE() << c.label << ": round trip error " << e << " at lon " << shown[2 * i]
                    << ", lat " << shown[2 * i + 1];
  }
  std::printf("%-44s seed %u, %d points (%d back): forward %.2e m, round trip %.2e m\n",
              c.label.c_str(), seed, n, returned, worst, worst_back);
}

bool always(double, double) { return true; }

// PROJ's laea takes cos beta as sqrt(1 - sin^2 beta) and its polar radius
// from qp - q, both losing digits next to the poles (4 mm at 1e-3 degrees,
// measured), so its rows stop at 80 degrees of latitude; the caps are held
// to the definitions below. PROJ's polar aeqd has a truncated meridian
// series (4e-6 m): the ellipsoid's aeqd is held to GeographicLib below.
TEST(ProjectionsAzimuthalReference, SameFormulasAsPeer4000PointsEach) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866}) {
    const hxref::oracle_case cases[] = {
        row("Lambert_Azimuthal_Equal_Area north polar", "Lambert_Azimuthal_Equal_Area", f,
            {{"False_Easting", 1e5}, {"Central_Meridian", -40}, {"Latitude_Of_Origin", 90}},
            hxref::peer_laea, {-180, 180, 10, 80}, 1.3e7, false),
        row("Lambert_Azimuthal_Equal_Area south polar", "Lambert_Azimuthal_Equal_Area", f,
            {{"Central_Meridian", 100}, {"Latitude_Of_Origin", -90}}, hxref::peer_laea,
            {-180, 180, -80, -10}, 1.3e7, false),
        row("Lambert_Azimuthal_Equal_Area oblique", "Lambert_Azimuthal_Equal_Area", f,
            {{"False_Easting", 4321000},
             {"False_Northing", 3210000},
             {"Central_Meridian", 10},
             {"Latitude_Of_Origin", 52}},
            hxref::peer_laea, {-70, 70, -20, 80}, 1.3e7, false),
        row("Lambert_Azimuthal_Equal_Area equatorial", "Lambert_Azimuthal_Equal_Area", f,
            {{"Central_Meridian", -60}, {"Latitude_Of_Origin", 0}}, hxref::peer_laea,
            {-80, 80, -80, 80}, 1.3e7, false),
        row("Azimuthal_Equidistant north polar", "Azimuthal_Equidistant", f,
            {{"Central_Meridian", 30}, {"Latitude_Of_Origin", 90}}, hxref::peer_aeqd,
            {-180, 180, -60, 90}, 1.7e7),
        row("Azimuthal_Equidistant oblique", "Azimuthal_Equidistant", f,
            {{"False_Easting", 5e5}, {"Central_Meridian", 30}, {"Latitude_Of_Origin", 40}},
            hxref::peer_aeqd, {-120, 120, -50, 90}, 1.7e7, true, kGreatCircleNearPole),
        row("Orthographic oblique", "Orthographic", f,
            {{"Longitude_Of_Center", 20}, {"Latitude_Of_Center", 40}}, hxref::peer_ortho,
            {-20, 60, 0, 80}, 6.4e6),
        row("Orthographic polar", "Orthographic", f,
            {{"False_Easting", 1e6}, {"Longitude_Of_Center", -20}, {"Latitude_Of_Center", -90}},
            hxref::peer_ortho, {-180, 180, -90, -10}, 6.4e6),
        row("Gnomonic oblique", "Gnomonic", f,
            {{"Longitude_Of_Center", -100}, {"Latitude_Of_Center", 35}}, hxref::peer_gnom,
            {-140, -60, 0, 75}, 4e7),
        row("Gnomonic equatorial", "Gnomonic", f,
            {{"Longitude_Of_Center", 0}, {"Latitude_Of_Center", 0}}, hxref::peer_gnom,
            {-60, 60, -60, 60}, 4e7),
        row("Vertical_Near_Side_Perspective sphere", "Vertical_Near_Side_Perspective", f,
            {{"Longitude_Of_Center", 10}, {"Latitude_Of_Center", 50}, {"Height", 3.5786e7}},
            hxref::peer_nsper, {-30, 50, 10, 85}, 6.4e6),
        row("Two_Point_Equidistant", "Two_Point_Equidistant", f,
            {{"Longitude_Of_1st_Point", -10},
             {"Latitude_Of_1st_Point", 40},
             {"Longitude_Of_2nd_Point", 30},
             {"Latitude_Of_2nd_Point", 45}},
            hxref::peer_tpeqd, {-70, 90, -30, 85}, 1.5e7, true, kTpeqdPeer),
        row("Two_Point_Equidistant equator", "Two_Point_Equidistant", f,
            {{"Longitude_Of_1st_Point", 0},
             {"Latitude_Of_1st_Point", 0},
             {"Longitude_Of_2nd_Point", 40},
             {"Latitude_Of_2nd_Point", 0}},
            hxref::peer_tpeqd, {-60, 100, -70, 70}, 1.5e7, true, kTpeqdPeer),
        row("IGAC_Plano_Cartesiano", "IGAC_Plano_Cartesiano", f,
            {{"False_Easting", 92334.879},
             {"False_Northing", 109320.965},
             {"Longitude_Of_Center", -74.1465916666667},
             {"Latitude_Of_Center", 4.68048611111111},
             {"Height", 2550},
             {"Scale_Factor", 0.9999}},
            hxref::peer_col_urban_scaled, {-74.6, -73.7, 4.23, 5.13}, 5e4, false, kIgacPeer),
    };
    for (const hxref::oracle_case &c : cases) {
      // The perspective ellipsoid has its own reference below.
      if (f.rf != 0 && (c.projcs.find("Vertical_Near") != std::string::npos ||
                        c.projcs.find("Azimuthal_Equidistant") != std::string::npos))
        continue;
      hxref::run_oracle(c, kPoints, kSeed);
    }
  }
}

const figure kEllipsoids[] = {hxref::kWgs84, hxref::kClarke1866};

// The polar caps of the ellipsoid's LAEA: rho = 2 Rq sin(pi/4 - s beta/2),
// beta GeographicLib's authalic latitude, Rq the radius of the sphere of the
// same area.
TEST(ProjectionsAzimuthalReference, LaeaPolarCapsOnAuthalicLatitude4000Points) {
  for (const figure &f : kEllipsoids) {
    const GeographicLib::Ellipsoid el(f.a, 1 / f.rf);
    const double rq = std::sqrt(el.Area() / (4 * M_PI));
    for (double pole : {1.0, -1.0}) {
      const double lon0 = pole > 0 ? -40 : 100;
      auto forward = [&](double lon, double lat, double *x, double *y) {
        const double beta = el.AuthalicLatitude(lat) * kDegree, dl = (lon - lon0) * kDegree;
        const double rho = 2 * rq * std::sin(M_PI / 4 - pole * beta / 2);
        *x = rho * std::sin(dl);
        *y = -pole * rho * std::cos(dl);
        return true;
      };
      run_definition(
          {std::string("Lambert_Azimuthal_Equal_Area cap ") + (pole > 0 ? "north " : "south ") +
               f.label,
           hxref::projcs_text("Lambert_Azimuthal_Equal_Area", f,
                              {{"Central_Meridian", lon0}, {"Latitude_Of_Origin", pole * 90}}),
           pole > 0 ? hxref::area{-180, 180, 70, 90} : hxref::area{-180, 180, -90, -70}, lon0,
           forward, always, 1e-8, 1e-8},
          kPoints, kSeed);
    }
  }
}

// AEQD on the ellipsoid: (s sin azi1, s cos azi1) of GeographicLib's
// geodesic from the centre, polar, oblique and equatorial, within 150
// degrees of the centre. Our geodesic is held to 0.1 mm by its own test:
// 1 mm here both ways.
TEST(ProjectionsAzimuthalReference, AeqdEllipsoidOnGeodesic4000Points) {
  struct setting {
    const char *what;
    double lon0, lat0;
    hxref::area region;
  };
  const setting settings[] = {{"north polar", 30, 90, {-180, 180, -60, 90}},
                              {"south polar", -150, -90, {-180, 180, -90, 60}},
                              {"oblique", 30, 40, {-120, 120, -50, 90}},
                              {"equatorial", -60, 0, {-140, 140, -60, 60}}};
  for (const figure &f : kEllipsoids) {
    const GeographicLib::Geodesic g(f.a, 1 / f.rf);
    for (const setting &s : settings) {
      auto forward = [&](double lon, double lat, double *x, double *y) {
        double s12 = 0, azi1 = 0, azi2 = 0;
        g.Inverse(s.lat0, s.lon0, lat, lon, s12, azi1, azi2);
        *x = s12 * std::sin(azi1 * kDegree);
        *y = s12 * std::cos(azi1 * kDegree);
        return true;
      };
      run_definition({std::string("Azimuthal_Equidistant ") + s.what + " " + f.label,
                      hxref::projcs_text("Azimuthal_Equidistant", f,
                                         {{"False_Easting", 5e5},
                                          {"Central_Meridian", s.lon0},
                                          {"Latitude_Of_Origin", s.lat0}}),
                      s.region, s.lon0, forward, always, 1e-3, 1e-3},
                     kPoints, kSeed);
    }
  }
}

// The perspective from H above the centre of the ellipsoid: GeographicLib's
// LocalCartesian (E, N, U) at the centre, x = E H / (H - U), y = N H / (H - U);
// points 0.05 inside the horizon's cos c. Snyder's closed inverse
// loses digits towards the horizon of a distant viewpoint: 1e-6 m measured
// at geostationary height (1.5e-8 m at 1000 km), so 3e-6 m back.
TEST(ProjectionsAzimuthalReference, PerspectiveEllipsoidOnLocalCartesian4000Points) {
  for (const figure &f : kEllipsoids) {
    for (const auto &[height, region] : {std::pair{3.5786e7, hxref::area{-70, 70, -10, 90}},
                                         std::pair{1e6, hxref::area{-20, 20, 38, 62}}}) {
      const double lonc = 10, latc = 50;
      const GeographicLib::LocalCartesian lc(latc, lonc, 0,
                                             GeographicLib::Geocentric(f.a, 1 / f.rf));
      auto forward = [&](double lon, double lat, double *x, double *y) {
        double e = 0, n = 0, u = 0;
        lc.Forward(lat, lon, 0, e, n, u);
        // Below the viewer's horizon the point is not seen.
        const double cos_c =
            std::sin(latc * kDegree) * std::sin(lat * kDegree) +
            std::cos(latc * kDegree) * std::cos(lat * kDegree) * std::cos((lon - lonc) * kDegree);
        if (cos_c < 1 / (1 + height / f.a) + 0.05) return false;
        *x = e * height / (height - u);
        *y = n * height / (height - u);
        return true;
      };
      char label[96];
      std::snprintf(label, sizeof label, "Vertical_Near_Side_Perspective H %.0f %s", height,
                    f.label);
      run_definition(
          {label,
           hxref::projcs_text(
               "Vertical_Near_Side_Perspective", f,
               {{"Longitude_Of_Center", lonc}, {"Latitude_Of_Center", latc}, {"Height", height}}),
           region, 0, forward, always, 1e-8, 3e-6},
          kPoints, kSeed);
    }
  }
}

// Local: LocalCartesian (E, N) at (lambdac, phi0, 0), turned by the azimuth
// and scaled by k0; the near side (the surface normal not turned away from
// the centre's) forward, and back short of its silhouette.
TEST(ProjectionsAzimuthalReference, LocalOnLocalCartesian4000Points) {
  struct setting {
    double lonc, latc, azimuth, k0;
  };
  const setting settings[] = {
      {20, 45, 30, 0.9996}, {-70, -30, -100, 1}, {0, 0, 0, 1}, {120, 90, 15, 1}};
  for (const figure &f : {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866}) {
    for (const setting &s : settings) {
      const GeographicLib::LocalCartesian lc(s.latc, s.lonc, 0,
                                             GeographicLib::Geocentric(f.a, f.rf ? 1 / f.rf : 0));
      const double ca = std::cos(s.azimuth * kDegree), sa = std::sin(s.azimuth * kDegree);
      auto facing = [&](double lon, double lat) {
        return std::sin(s.latc * kDegree) * std::sin(lat * kDegree) +
               std::cos(s.latc * kDegree) * std::cos(lat * kDegree) *
                   std::cos((lon - s.lonc) * kDegree);
      };
      auto forward = [&](double lon, double lat, double *x, double *y) {
        if (!(facing(lon, lat) >= 0)) return false;
        double e = 0, n = 0, u = 0;
        lc.Forward(lat, lon, 0, e, n, u);
        *x = s.k0 * (ca * e - sa * n);
        *y = s.k0 * (sa * e + ca * n);
        return true;
      };
      // The near side, short of its silhouette.
      auto near_side = [&](double lon, double lat) { return facing(lon, lat) > 0.05; };
      char label[96];
      std::snprintf(label, sizeof label, "Local (%g, %g) %s", s.lonc, s.latc, f.label);
      run_definition({label,
                      hxref::projcs_text("Local", f,
                                         {{"False_Easting", 1e3},
                                          {"Longitude_Of_Center", s.lonc},
                                          {"Latitude_Of_Center", s.latc},
                                          {"Azimuth", s.azimuth},
                                          {"Scale_Factor", s.k0}}),
                      {-180, 180, -90, 90},
                      0,
                      forward,
                      near_side,
                      1e-8,
                      1e-7},
                     kPoints, kSeed);
    }
  }
}

// Orthographic and Gnomonic reject the points PROJ rejects, over the whole
// sphere.
TEST(ProjectionsAzimuthalReference, RejectedPointsAgreeWithPeer4000Points) {
  struct setting {
    const char *projection;
    std::string (*peer)(const double *, const qv_spheroid_pair &);
  };
  for (const setting &s :
       {setting{"Orthographic", hxref::peer_ortho}, setting{"Gnomonic", hxref::peer_gnom}}) {
    hxref::our_projcs ours(hxref::projcs_text(
        s.projection, hxref::kWgs84, {{"Longitude_Of_Center", 20}, {"Latitude_Of_Center", 40}}));
    ASSERT_TRUE(ours.ok());
    hxref::peer_projection peer(s.peer(ours.parms(), ours.pair()));
    ASSERT_TRUE(peer.ok());
    const std::vector<double> degrees =
        hxref::sample_points({-180, 180, -90, 90}, 0, kPoints, kSeed);
    std::vector<double> xy = degrees, peer_xy = hxref::as_radians(degrees, ours.angular());
    const int r = qv_geog_to_proj(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(xy.data()));
    peer.forward(peer_xy);
    int rejected = 0, disagree = 0;
    for (int i = 0; i < kPoints; ++i) {
      const bool ours_rejected = std::isnan(xy[2 * i]),
                 peer_rejected = !std::isfinite(peer_xy[2 * i]);
      rejected += ours_rejected;
      disagree += ours_rejected != peer_rejected;
    }
    EXPECT_EQ(disagree, 0) << s.projection;
    EXPECT_EQ(r, kPoints - rejected) << s.projection;
    EXPECT_GT(rejected, kPoints / 3) << s.projection;
    std::printf("%s seed %u, %d points: %d rejected, %d disagree\n", s.projection, kSeed, kPoints,
                rejected, disagree);
  }
}

// Two_Point_Equidistant's own definition: the image's distances from the
// control points' images are the great-circle distances of GeographicLib's
// geodesic on the sphere of radius a (where PROJ's acos-based distances are
// 1e-5 m off).
TEST(ProjectionsAzimuthalReference, TpeqdDistancesOnGeodesic4000Points) {
  const double a = 6378137.0;
  const GeographicLib::Geodesic g(a, 0);
  struct setting {
    double lon1, lat1, lon2, lat2;
  };
  for (const setting &s :
       {setting{-10, 40, 30, 45}, setting{0, 0, 40, 0}, setting{120, -80, -60, 10}}) {
    hxref::our_projcs ours(hxref::projcs_text("Two_Point_Equidistant", hxref::kWgs84,
                                              {{"Longitude_Of_1st_Point", s.lon1},
                                               {"Latitude_Of_1st_Point", s.lat1},
                                               {"Longitude_Of_2nd_Point", s.lon2},
                                               {"Latitude_Of_2nd_Point", s.lat2}}));
    ASSERT_TRUE(ours.ok());
    double z0 = 0;
    g.Inverse(s.lat1, s.lon1, s.lat2, s.lon2, z0);
    const std::vector<double> degrees =
        hxref::sample_points({-180, 180, -89, 89}, 0, kPoints, kSeed);
    std::vector<double> xy = degrees;
    ASSERT_EQ(qv_geog_to_proj(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(xy.data())),
              kPoints);
    double worst = 0;
    for (int i = 0; i < kPoints; ++i) {
      double s1 = 0, s2 = 0;
      g.Inverse(degrees[2 * i + 1], degrees[2 * i], s.lat1, s.lon1, s1);
      g.Inverse(degrees[2 * i + 1], degrees[2 * i], s.lat2, s.lon2, s2);
      const double x = xy[2 * i], y = xy[2 * i + 1];
      worst = std::max({worst, std::fabs(std::hypot(x + z0 / 2, y) - s1),
                        std::fabs(std::hypot(x - z0 / 2, y) - s2)});
    }
    EXPECT_LE(worst, 4e-8) << s.lon1 << " " << s.lat1;
    // And back from our image. What is left is at the fold along the arc
    // joining the antipodes of A and B, where the map takes the square of
    // the distance from the arc (the horizon cuts a band there): rounding
    // of the image over that distance.
    ASSERT_EQ(qv_proj_to_geog(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(xy.data())),
              kPoints);
    double worst_back = 0;
    for (int i = 0; i < kPoints; ++i) {
      const double phi = degrees[2 * i + 1] * kDegree;
      const double dlam = std::remainder((xy[2 * i] - degrees[2 * i]) * kDegree, 2 * M_PI);
      worst_back =
          std::max(worst_back, a * std::hypot(xy[2 * i + 1] * kDegree - phi, std::cos(phi) * dlam));
    }
    EXPECT_LE(worst_back, 2e-5) << s.lon1 << " " << s.lat1;
    std::printf("Two_Point_Equidistant (%g %g, %g %g) seed %u, %d points: distances %.2e m, "
                "round trip %.2e m\n",
                s.lon1, s.lat1, s.lon2, s.lat2, kSeed, kPoints, worst, worst_back);
  }
}

}  // namespace
