// The stereographic family and the conformal conics against PROJ, one table:
// - Stereographic against stere (+lat_0 +k_0; the same conformal-sphere
//   form), within 90 degrees of the centre, in its equatorial, polar and
//   oblique aspects; the pole variants against stere +lat_0=+-90 +lat_ts,
//   their own hemisphere to 10 degrees beyond the equator;
// - Double_Stereographic against sterea, within 60 degrees of the centre;
// - Lambert_Conformal_Conic against lcc (+lat_1 +lat_2 +lat_0 +k_0),
//   northern, southern and one-parallel cones, |dlambda| <= 60 degrees, from
//   10 degrees beyond the equator to 85 degrees on the apex side; its two
//   delegated settings, which PROJ's lcc refuses, against merc and stere
//   with the scale and the origin's northing applied by an affine step;
// - Ney_Modified_Conic, which PROJ lacks, against its definition on PROJ's
//   lcc radii: rho(phi) = rho0 - y_lcc(lambda0, phi)/k0, x = k0 rho sin dl,
//   y = k0 (rho0 - rho cos dl), with rho0 the apex's y_lcc / k0.
// The same formulas on both sides: forward and round trip within 4e-15 of
// the row's reach (the largest image distance over its area: a longitude's
// rounding moves a coordinate near 0 by that much of rho), inverse within
// 1e-12 rad where PROJ's inverse is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "projection_oracle.h"

namespace {

using hxref::figure;
using hxref::peer_angle;
using hxref::peer_figure;
using hxref::peer_number;

std::string peer_stere(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=stere +lat_0=" + peer_angle(p[6]) + " +lon_0=" + peer_angle(p[2]) +
         " +k_0=" + peer_number(p[5]) + peer_figure(pair);
}
std::string peer_stere_pole(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair,
                            const char *pole) {
  return std::string("+proj=stere +lat_0=") + pole + " +lat_ts=" + peer_angle(p[3]) +
         " +lon_0=" + peer_angle(p[2]) + peer_figure(pair);
}
std::string peer_north_pole(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_stere_pole(p, pair, "90");
}
std::string peer_south_pole(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_stere_pole(p, pair, "-90");
}
std::string peer_sterea(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=sterea +lat_0=" + peer_angle(p[6]) + " +lon_0=" + peer_angle(p[2]) +
         " +k_0=" + peer_number(p[5]) + peer_figure(pair);
}
std::string peer_lcc_of(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=lcc +lat_1=" + peer_angle(p[3]) + " +lat_2=" + peer_angle(p[4]) +
         " +lat_0=" + peer_angle(p[6]) + " +lon_0=" + peer_angle(p[2]) +
         " +k_0=" + peer_number(p[5]) + peer_figure(pair);
}

// y of (lambda0, phi0) by PROJ's own definition.
double peer_northing(const std::string &definition, double lambda0, double phi0) {
  hxref::peer_projection peer(definition);
  std::vector<double> xy = {lambda0, phi0};
  peer.forward(xy);
  return xy[1];
}

// PROJ's projection, then the conic's scale and origin northing: x' = k x,
// y' = k (y - y0).
std::string scaled_and_shifted(const std::string &step, double k, double y0) {
  return "+proj=pipeline +step " + step + " +step +proj=affine +s11=" + peer_number(k) +
         " +s22=" + peer_number(k) + " +yoff=" + peer_number(-k * y0);
}
std::string peer_lcc_mercator(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  const std::string merc =
      "+proj=merc +lat_ts=" + peer_angle(p[3]) + " +lon_0=" + peer_angle(p[2]) + peer_figure(pair);
  return scaled_and_shifted(merc, p[5], peer_northing(merc, p[2], p[6]));
}
std::string peer_lcc_stereographic(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  const std::string stere = "+proj=stere +lat_0=" + peer_angle(p[3]) + " +lon_0=" +
                            peer_angle(p[2]) + " +k_0=" + peer_number(p[5]) + peer_figure(pair);
  return scaled_and_shifted(stere, 1.0, peer_northing(stere, p[2], p[6]));
}

using parameters = hxref::parameter_list;

// reach: the largest distance from the natural origin of the images over
// the area (metres), whose rounding bounds what either side holds.
// Where PROJ's polar inverse iterates to 1e-10 only, its inverse is not a
// reference and the round trip checks ours.
struct row_figures {
  double reach;
  bool peer_inverse_exact = true;
};

hxref::oracle_case row(const char *what, const char *projection, const figure &f,
                       parameters list, std::string (*peer)(const double *, const qv_spheroid_pair &),
                       hxref::area region, row_figures figures) {
  const double rounding = 4e-15 * figures.reach;
  return {std::string(what) + " " + f.label,
          hxref::projcs_text(projection, f, list),
          peer,
          region,
          {.forward_m = rounding,
           .peer_inverse_exact = figures.peer_inverse_exact,
           .round_trip_m = rounding}};
}

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 4000;

TEST(ProjectionsStereographicConicReference, SixFamiliesAgainstPeer4000PointsEach) {
  const figure figures[] = {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866};
  const hxref::area within_90 = {-60, 60, -30, 89};  // about a centre at 30N
  for (const figure &f : figures) {
    const hxref::oracle_case cases[] = {
        row("Stereographic equatorial", "Stereographic", f,
            {{"False_Easting", 1e5}, {"Central_Meridian", 20}, {"Scale_Factor", 0.9999},
             {"Latitude_Of_Origin", 0}},
            peer_stere, {-85, 85, -85, 85}, {1.3e7}),
        row("Stereographic oblique", "Stereographic", f,
            {{"False_Northing", -2e5}, {"Central_Meridian", -40}, {"Scale_Factor", 0.99},
             {"Latitude_Of_Origin", 30}},
            peer_stere, within_90, {1.3e7}),
        row("Stereographic north polar", "Stereographic", f,
            {{"False_Easting", 2e6}, {"False_Northing", 2e6}, {"Central_Meridian", 0},
             {"Scale_Factor", 0.994}, {"Latitude_Of_Origin", 90}},
            peer_stere, {-180, 180, 0, 90}, {1.3e7, false}),
        row("Stereographic south polar", "Stereographic", f,
            {{"Central_Meridian", 100}, {"Scale_Factor", 0.97}, {"Latitude_Of_Origin", -90}},
            peer_stere, {-180, 180, -90, 0}, {1.3e7, false}),
        row("Stereographic_North_Pole", "Stereographic_North_Pole", f,
            {{"False_Easting", 1e5}, {"Central_Meridian", -45}, {"Standard_Parallel_1", 70}},
            peer_north_pole, {-180, 180, -10, 90}, {1.6e7, false}),
        row("Stereographic_South_Pole", "Stereographic_South_Pole", f,
            {{"False_Easting", 6e6}, {"False_Northing", 6e6}, {"Central_Meridian", 70},
             {"Standard_Parallel_1", -71}},
            peer_south_pole, {-180, 180, -90, 10}, {1.6e7, false}),
        row("Double_Stereographic", "Double_Stereographic", f,
            {{"False_Easting", 155000}, {"False_Northing", 463000},
             {"Central_Meridian", 5.38763888888889}, {"Scale_Factor", 0.9999079},
             {"Latitude_Of_Origin", 52.15616055555555}},
            peer_sterea, {-45, 45, 10, 89}, {1e7}),
        row("Double_Stereographic south", "Double_Stereographic", f,
            {{"Central_Meridian", -60}, {"Scale_Factor", 1.0}, {"Latitude_Of_Origin", -35}},
            peer_sterea, {-45, 45, -89, 5}, {1e7}),
        row("Lambert_Conformal_Conic north", "Lambert_Conformal_Conic", f,
            {{"False_Easting", 6e5}, {"Central_Meridian", -99}, {"Standard_Parallel_1", 28.38},
             {"Standard_Parallel_2", 30.28}, {"Latitude_Of_Origin", 27.83}},
            peer_lcc_of, {-60, 60, -10, 85}, {2e7}),
        row("Lambert_Conformal_Conic south", "Lambert_Conformal_Conic", f,
            {{"Central_Meridian", 135}, {"Standard_Parallel_1", -18}, {"Standard_Parallel_2", -36},
             {"Latitude_Of_Origin", -25}, {"Scale_Factor", 0.9996}},
            peer_lcc_of, {-60, 60, -85, 10}, {2e7}),
        row("Lambert_Conformal_Conic one parallel", "Lambert_Conformal_Conic", f,
            {{"False_Easting", 5e5}, {"False_Northing", 3e5}, {"Central_Meridian", -77},
             {"Scale_Factor", 0.9995}, {"Latitude_Of_Origin", 52}},
            peer_lcc_of, {-60, 60, -10, 85}, {2e7}),
        row("Lambert_Conformal_Conic as Mercator", "Lambert_Conformal_Conic", f,
            {{"Central_Meridian", 10}, {"Standard_Parallel_1", 30}, {"Standard_Parallel_2", -30},
             {"Latitude_Of_Origin", 12}, {"Scale_Factor", 0.98}},
            peer_lcc_mercator, {-180, 180, -85, 85}, {2.1e7}),
        row("Lambert_Conformal_Conic as Stereographic", "Lambert_Conformal_Conic", f,
            {{"Central_Meridian", 10}, {"Standard_Parallel_1", -90}, {"Standard_Parallel_2", -90},
             {"Latitude_Of_Origin", -60}, {"Scale_Factor", 0.98}},
            peer_lcc_stereographic, {-180, 180, -90, 0}, {1.3e7, false}),
    };
    for (const hxref::oracle_case &c : cases) hxref::run_oracle(c, kPoints, kSeed);
  }
}

// Ney's modified conic from PROJ's lcc radii, over the whole cap: images
// reach 2e7 m, whose rounding bounds both sides.
constexpr double kNeyRounding = 4e-15 * 2e7;
TEST(ProjectionsStereographicConicReference, NeyOnPeerRadii4000Points) {
  struct setting {
    const char *what;
    double lambda0, phi1, phi2, phi0, k0, lat_min, lat_max;
  };
  const setting settings[] = {{"north", 20, 60, 70, 65, 0.999, 0, 85},
                              {"south", -70, -40, -60, -50, 1.0, -85, 0},
                              {"one parallel", 0, 45, 45, 45, 1.0, 0, 85}};
  for (const figure &f : {hxref::kSphere, hxref::kWgs84}) {
    for (const setting &s : settings) {
      hxref::our_projcs ours(hxref::projcs_text(
          "Ney_Modified_Conic", f,
          {{"Central_Meridian", s.lambda0}, {"Standard_Parallel_1", s.phi1},
           {"Standard_Parallel_2", s.phi2}, {"Latitude_Of_Origin", s.phi0},
           {"Scale_Factor", s.k0}}));
      ASSERT_TRUE(ours.ok()) << s.what;
      const double *p = ours.parms();
      hxref::peer_projection lcc(peer_lcc_of(p, ours.pair()));
      ASSERT_TRUE(lcc.ok());
      const double apex = s.phi1 > 0 ? M_PI / 2 : -M_PI / 2;
      const double rho0 = peer_northing(peer_lcc_of(p, ours.pair()), p[2], apex) / s.k0;
      const std::vector<double> degrees =
          hxref::sample_points({-180, 180, s.lat_min, s.lat_max}, s.lambda0, kPoints, kSeed);
      // PROJ's y on the central meridian at each latitude gives its radius.
      std::vector<double> meridian = hxref::as_radians(degrees, ours.angular());
      for (size_t i = 0; i < meridian.size(); i += 2) meridian[i] = p[2];
      lcc.forward(meridian);

      std::vector<double> xy = degrees;
      const int n = kPoints;
      ASSERT_EQ(qv_geog_to_proj(ours.cs(), n, reinterpret_cast<double(*)[2]>(xy.data())), n);
      double worst = 0, worst_back = 0;
      for (int i = 0; i < n; ++i) {
        const double rho = rho0 - meridian[2 * i + 1] / s.k0;
        const double dl = std::remainder((degrees[2 * i] - s.lambda0) * M_PI / 180, 2 * M_PI);
        const double theta = p[3] > 0 ? dl : -dl;
        const double x = s.k0 * rho * std::sin(theta), y = s.k0 * (rho0 - rho * std::cos(theta));
        worst = std::max({worst, std::fabs(xy[2 * i] - x), std::fabs(xy[2 * i + 1] - y)});
      }
      EXPECT_LE(worst, kNeyRounding) << s.what << " " << f.label;
      ASSERT_EQ(qv_proj_to_geog(ours.cs(), n, reinterpret_cast<double(*)[2]>(xy.data())), n);
      for (int i = 0; i < n; ++i) {
        const double dlam = std::remainder((xy[2 * i] - degrees[2 * i]) * M_PI / 180, 2 * M_PI);
        const double phi = degrees[2 * i + 1] * M_PI / 180;
        const double dphi = xy[2 * i + 1] * M_PI / 180 - phi;
        worst_back = std::max(worst_back, ours.pair().a * std::hypot(dphi, std::cos(phi) * dlam));
      }
      EXPECT_LE(worst_back, kNeyRounding) << s.what << " " << f.label;
      std::printf("Ney %s %s seed %u, %d points: forward %.2e m, round trip %.2e m\n", s.what,
                  f.label, kSeed, n, worst, worst_back);
    }
  }
}

}  // namespace
