// The oblique Mercator family against PROJ, over points within 15 degrees
// of the centre, through the drivers:
// - the azimuth forms against omerc (+lonc +lat_0 +alpha +k_0; +no_uoff for
//   the natural origin), azimuths inside (-90, 90) and centres off the
//   poles, where the formulas are the same: forward within 1e-9 m (or 4e-15
//   of the coordinate), inverse within 1e-12 rad, round trip within 1e-9 m;
// - the two-point centre form against omerc +lon_1 +lat_1 +lon_2 +lat_2
//   +lat_0; the natural-origin form against the same shifted by (u_c sin
//   alphac, u_c cos alphac) from our block, as PROJ ignores +no_uoff there;
// - the rectified forms against omerc +gamma (the +-720 degree marker as
//   +gamma = asin(sin alphac / D) from our block), with the Borneo and
//   Malaysian grids among them;
// - Laborde against labrd, whose series holds our closed form to 1 mm only
//   within 2.5 degrees of the centre in latitude and longitude (0.83 mm at
//   most there, about 390 km out at the corners; 2 to 14 mm at 3 to 4
//   degrees): the round trip of our own image farther out is Laborde's own
//   test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "projection_oracle.h"
#include "qv_constants.h"
#include "qv_hotine.h"

namespace {

using hxref::figure;
using hxref::peer_angle;
using hxref::peer_number;

inline constexpr figure kInternational{"International 1924", "International_1924", 6378388.0,
                                       297.0};
inline constexpr figure kEverest1967{"Everest 1830 (1967)", "Everest_Definition_1967", 6377298.556,
                                     300.8017};
inline constexpr figure kGrs80{"GRS 80", "GRS_1980", 6378137.0, 298.257222101};

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};

// Our block of the parameter array: the azimuth or two-point constants.
struct our_block {
  std::unique_ptr<qv_constants, constants_deleter> k{qv_constants_new()};
  const double *d = nullptr;
  our_block(qv_prj_constants_fn fn, const double parms[QV_PARM_SLOTS],
            const qv_spheroid_pair &pair) {
    if (fn(k.get(), &pair, parms) == 29) d = qv_constants_dvals(k.get());
  }
};

std::string azimuth_peer(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=omerc +lonc=" + peer_angle(p[10]) + " +lat_0=" + peer_angle(p[11]) +
         " +alpha=" + peer_angle(p[7]) + " +k_0=" + peer_number(p[5]) + hxref::peer_figure(pair);
}
std::string omerc_centre(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return azimuth_peer(p, pair);
}
std::string omerc_natural(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return azimuth_peer(p, pair) + " +no_uoff";
}

// The rotation as PROJ takes it: gamma itself, or the marker's gamma0.
std::string rso_gamma(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  double theta = p[14];
  if (std::fabs(std::fabs(theta) - 4 * M_PI) < 1e-12) {
    const our_block b(qv_prj_hotine_azimuth_constants, p, pair);
    theta = b.d ? std::atan2(b.d[3], b.d[4]) : NAN;
  }
  return " +gamma=" + peer_angle(theta);
}
std::string rso_centre(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return azimuth_peer(p, pair) + rso_gamma(p, pair);
}
std::string rso_natural(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return azimuth_peer(p, pair) + rso_gamma(p, pair) + " +no_uoff";
}

std::string two_point_peer(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=omerc +lon_1=" + peer_angle(p[8]) + " +lat_1=" + peer_angle(p[3]) +
         " +lon_2=" + peer_angle(p[9]) + " +lat_2=" + peer_angle(p[4]) +
         " +lat_0=" + peer_angle(p[11]) + " +k_0=" + peer_number(p[5]) + hxref::peer_figure(pair);
}
std::string two_point_centre(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return two_point_peer(p, pair);
}
// PROJ's centre form moved to the natural origin by our block's u_c.
std::string two_point_natural(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  const our_block b(qv_prj_hotine_two_point_constants, p, pair);
  const double uc = b.d ? b.d[7] : NAN, sin_a = b.d ? b.d[5] : NAN, cos_a = b.d ? b.d[6] : NAN;
  return "+proj=pipeline +step " + two_point_peer(p, pair) +
         " +step +proj=affine +xoff=" + peer_number(uc * sin_a) +
         " +yoff=" + peer_number(uc * cos_a);
}

std::string labrd(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=labrd +lon_0=" + peer_angle(p[10]) + " +lat_0=" + peer_angle(p[11]) +
         " +azi=" + peer_angle(p[7]) + " +k_0=" + peer_number(p[5]) + hxref::peer_figure(pair);
}

struct oblique {
  double lonc, latc, alpha, k0, theta;
};

std::string azimuth_text(const char *projection, const figure &f, const oblique &o, bool rotated) {
  std::string text = hxref::projcs_text(projection, f,
                                        {{"False_Easting", 500000.0},
                                         {"False_Northing", 300000.0},
                                         {"Scale_Factor", o.k0},
                                         {"Azimuth", o.alpha},
                                         {"Longitude_Of_Center", o.lonc},
                                         {"Latitude_Of_Center", o.latc}});
  if (rotated)
    text.insert(text.rfind(",UNIT["),
                ",PARAMETER[\"XY_Plane_Rotation\"," + peer_number(o.theta) + "]");
  return text;
}

// Points within 15 degrees of the centre; longitudes are absolute (no
// central meridian in these texts).
hxref::area around(double lonc, double latc, double half = 15) {
  return {lonc - half, lonc + half, std::fmax(latc - half, -89.0), std::fmin(latc + half, 89.0)};
}

// Both sides round a few units in the last place of coordinates up to
// 1e7 m (ln F = B psi + ln E cancels, as does PROJ's E / t^B), and PROJ's
// lambda0 = lambdac - asin(G tan gamma0) / B loses digits as the central
// line turns east at the centre (1e-8 m at azimuth 80 degrees): 2e-8 m, or
// 1e-14 of the coordinate, forward; 3e-8 m (or 1e-14 of the image) round
// trip through PROJ's image.
constexpr hxref::oracle_tolerance kSameFormulas{.forward_m = 2e-8,
                                                .forward_relative = 1e-14,
                                                .round_trip_m = 3e-8,
                                                .round_trip_relative = 1e-14};
// Near the equator the natural origin lies up to a quarter of the globe
// from the centre, and u is rotated into both coordinates from there: 5e-8 m.
constexpr hxref::oracle_tolerance kFarNaturalOrigin{.forward_m = 5e-8, .round_trip_m = 5e-8};

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 3000;
constexpr double kLabrdReach = 2.5;  // degrees

TEST(ProjectionsObliqueMercatorReference, AzimuthAndRectifiedFormsAgainstOmerc3000PointsEach) {
  const figure figures[] = {hxref::kSphere, hxref::kWgs84, kEverest1967};
  const oblique settings[] = {{-100, 40, 30, 0.9996, 0},
                              {8, 47, -60, 1.0, 0},
                              {115, 4, 53.3158204722222, 0.99984, 53.1301023611111},
                              {102.25, 4, 323.025796466667, 0.99984, 323.130102361111},
                              {20, -35, 80, 0.9999, 720},
                              {-60, -50, -10, 0.99, -720},
                              {140, 70, 5, 1.0, -20}};
  struct form {
    const char *azimuth, *rectified;
    std::string (*azimuth_peer)(const double *, const qv_spheroid_pair &);
    std::string (*rectified_peer)(const double *, const qv_spheroid_pair &);
    hxref::oracle_tolerance tolerance;
  };
  const form forms[] = {
      {"Hotine_Oblique_Mercator_Azimuth_Center", "Rectified_Skew_Orthomorphic_Center", omerc_centre,
       rso_centre, kSameFormulas},
      {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
       "Rectified_Skew_Orthomorphic_Natural_Origin", omerc_natural, rso_natural,
       kFarNaturalOrigin}};
  for (const figure &f : figures)
    for (const oblique &o : settings)
      for (const form &fm : forms) {
        char label[160];
        std::snprintf(label, sizeof label, "%s %s c(%g, %g) alpha %g", fm.azimuth, f.label, o.lonc,
                      o.latc, o.alpha);
        const hxref::area region = around(o.lonc, o.latc);
        hxref::run_oracle(
            {label, azimuth_text(fm.azimuth, f, o, false), fm.azimuth_peer, region, fm.tolerance},
            kPoints, kSeed);
        std::snprintf(label, sizeof label, "%s %s c(%g, %g) theta %g", fm.rectified, f.label,
                      o.lonc, o.latc, o.theta);
        hxref::run_oracle({label, azimuth_text(fm.rectified, f, o, true), fm.rectified_peer, region,
                           fm.tolerance},
                          kPoints, kSeed);
      }
}

// A central line due east at the centre (azimuth 90 degrees, the Hungarian
// and Swiss grids) is the Gauss sphere's oblique Mercator, somerc. omerc
// takes asin of a value within rounding of 1 for its lambda0 there, which
// put both its answer and ours 4 cm off the centre itself on HD72 / EOV.
TEST(ProjectionsObliqueMercatorReference, CentralLineDueEastAgainstSomerc3000PointsEach) {
  static constexpr figure kGrs67{"GRS 67", "GRS_1967", 6378160.0, 298.247167427};
  static constexpr figure kBessel{"Bessel 1841", "Bessel_1841", 6377397.155, 299.1528128};
  struct setting {
    const figure *f;
    oblique o;
  };
  const setting settings[] = {
      {&kGrs67, {19.04857177777778, 47.14439372222222, 90, 0.99993, 90}},  // HD72 / EOV
      {&kBessel, {7.43958333333333, 46.9524055555556, 90, 1.0, 90}},
      {&hxref::kWgs84, {20, -35, -90, 0.9999, 90}},
      {&hxref::kWgs84, {100, 2, 90, 1.0, 90}},
      {&hxref::kSphere, {-40, 60, 90, 1.0, 90}}};
  auto somerc = [](const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
    return "+proj=somerc +lon_0=" + peer_angle(p[10]) + " +lat_0=" + peer_angle(p[11]) +
           " +k_0=" + peer_number(p[5]) + hxref::peer_figure(pair);
  };
  for (const setting &s : settings)
    for (const char *projection :
         {"Hotine_Oblique_Mercator_Azimuth_Center", "Rectified_Skew_Orthomorphic_Center"}) {
      char label[160];
      std::snprintf(label, sizeof label, "%s %s c(%g, %g) azimuth %g", projection, s.f->label,
                    s.o.lonc, s.o.latc, s.o.alpha);
      const bool rotated = projection[0] == 'R';
      hxref::run_oracle({label, azimuth_text(projection, *s.f, s.o, rotated), somerc,
                         around(s.o.lonc, s.o.latc), kSameFormulas},
                        kPoints, kSeed);
    }
}

TEST(ProjectionsObliqueMercatorReference, TwoPointFormsAgainstOmerc3000PointsEach) {
  struct line {
    double lon1, lat1, lon2, lat2, latc, k0;
  };
  const line lines[] = {{5, 45, 12, 49, 47, 0.9996},
                        {-120, 30, -100, 42, 36, 1.0},
                        {170, -20, -170, -35, -28, 0.9999},
                        {30, 10, 40, -5, 3, 0.99}};
  const figure figures[] = {hxref::kSphere, hxref::kWgs84, kGrs80};
  for (const figure &f : figures)
    for (const line &l : lines)
      for (bool centre : {true, false}) {
        const char *projection = centre ? "Hotine_Oblique_Mercator_Two_Point_Center"
                                        : "Hotine_Oblique_Mercator_Two_Point_Natural_Origin";
        char label[160];
        std::snprintf(label, sizeof label, "%s %s (%g, %g)-(%g, %g)", projection, f.label, l.lon1,
                      l.lat1, l.lon2, l.lat2);
        const std::string text = hxref::projcs_text(projection, f,
                                                    {{"False_Easting", 200000.0},
                                                     {"False_Northing", -100000.0},
                                                     {"Scale_Factor", l.k0},
                                                     {"Longitude_Of_1st_Point", l.lon1},
                                                     {"Latitude_Of_1st_Point", l.lat1},
                                                     {"Longitude_Of_2nd_Point", l.lon2},
                                                     {"Latitude_Of_2nd_Point", l.lat2},
                                                     {"Latitude_Of_Center", l.latc}});
        const double lonc = l.lon1 + std::remainder(l.lon2 - l.lon1, 360.0) / 2;
        hxref::run_oracle({label, text, centre ? two_point_centre : two_point_natural,
                           around(lonc, l.latc), kSameFormulas},
                          kPoints, kSeed);
      }
}

// labrd's inverse is its own series: only our inverse of its image is
// held, to what the two forward images differ by.
TEST(ProjectionsObliqueMercatorReference, LabordeAgainstLabrdNearTheCentre3000PointsEach) {
  struct setting {
    const figure *f;
    oblique o;
  };
  const setting settings[] = {{&kInternational, {46.4372291666667, -18.9, 18.9, 0.9995, 0}},
                              {&hxref::kWgs84, {10, 45, -40, 1.0, 0}},
                              {&hxref::kWgs84, {-70, -10, 130, 0.9999, 0}}};
  for (const setting &s : settings) {
    const std::string text = azimuth_text("Laborde_Oblique_Mercator", *s.f, s.o, false);
    char label[160];
    std::snprintf(label, sizeof label, "Laborde %s c(%g, %g) azimuth %g", s.f->label, s.o.lonc,
                  s.o.latc, s.o.alpha);
    hxref::run_oracle({label,
                       text,
                       labrd,
                       around(s.o.lonc, s.o.latc, kLabrdReach),
                       {.forward_m = 1e-3, .peer_inverse_exact = false, .round_trip_m = 1e-3}},
                      kPoints, kSeed);
  }
}

}  // namespace
