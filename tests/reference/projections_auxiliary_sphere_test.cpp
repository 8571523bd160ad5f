// The auxiliary-sphere variants against PROJ's twin of their base on the
// same sphere, every type on WGS 84 and GRS 80, 2000 points of each base's
// area per case:
// - types 0 to 2: the twin on +R = a, the semi-minor axis or the authalic
//   radius by its closed form, fed the geodetic latitudes;
// - type 3: the twin on +R = Rq fed the authalic latitudes of the points
//   and of the latitude parameter, by the closed form below.
// Never +R_A: PROJ's series for it is 0.16 mm off on WGS 84.
// Forward within max(forward_m, 4e-15 |coordinate|), type 3 within
// max(1e-8 m, 1e-14 |coordinate|) (the authalic series holds beta to about
// 2e-15 rad, which Mercator's stretch near the poles multiplies); round trip
// of our own forward within 2e-9 m on the ground (two units in the last
// place of the degrees it comes back in) or what the image's own
// rounding moves there (4e-15 of its largest coordinate), or the bases' own
// limits where their root searches stop short (Mollweide, Eckert IV and VI).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "projection_peer.h"
#include "qv_point_drivers.h"

namespace {

using hxref::peer_angle;
using hxref::peer_number;

constexpr double kDegree = M_PI / 180;
constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 2000;

const hxref::figure kGrs80{"GRS 80", "GRS_1980", 6378137.0, 298.257222101};

// The authalic latitude and radius by their closed forms, in extended
// precision: the arcsine is ill-conditioned near the poles, where double
// precision would lose the 1e-15 rad this test holds the library's series
// to.
long double q_of(long double e2, long double phi) {
  const long double e = sqrtl(e2), s = sinl(phi);
  return (1 - e2) * (s / (1 - e2 * s * s) - logl((1 - e * s) / (1 + e * s)) / (2 * e));
}
double authalic_latitude(double e2, double phi) {
  const long double ratio = q_of(e2, phi) / q_of(e2, acosl(-1.0L) / 2);
  return static_cast<double>(asinl(std::clamp(ratio, -1.0L, 1.0L)));
}
double radius_of(int type, double a, double e2) {
  if (type == 1) return a * std::sqrt(1 - e2);
  if (type >= 2) return static_cast<double>(a * sqrtl(q_of(e2, acosl(-1.0L) / 2) / 2));
  return a;
}

// A variant's setting: its parameters (degrees), PROJ's twin of its base
// with the twin's name for the latitude parameter, and its area.
struct row {
  const char *projection;
  const char *proj;
  hxref::parameter_list parameters;
  const char *latitude;  // PROJ's name of the latitude parameter, or nullptr
  double latitude_value;
  const char *scale;  // +k_0, or nullptr
  double lon0;
  hxref::area region;
  // 2e-9 m on the ground is two units in the last place of a latitude of
  // some 50 degrees, the unit the drivers' answers come in.
  double forward_m = 1e-9, round_trip_m = 2e-9;
};

const hxref::area kWorld{-180.0, 180.0, -80.0, 80.0};
const hxref::area kCylinder{-180.0, 180.0, -85.0, 85.0};
const hxref::area kAround{-60.0, 60.0, 0.0, 80.0};
const hxref::area kHemisphere{-50.0, 50.0, 5.0, 75.0};

const row kRows[] = {
    {"Equidistant_Cylindrical_Auxiliary_Sphere", "eqc",
     {{"Central_Meridian", 15.0}, {"Standard_Parallel_1", 30.0}}, "lat_ts", 30.0, nullptr, 15.0,
     kCylinder},
    // Miller's logarithm holds y near the equator to 2e-9 m only.
    {"Miller_Cylindrical_Auxiliary_Sphere", "mill", {{"Central_Meridian", 15.0}}, nullptr, 0,
     nullptr, 15.0, kCylinder, 2e-9, 2e-9},
    {"Mercator_Auxiliary_Sphere", "merc",
     {{"Central_Meridian", 15.0}, {"Standard_Parallel_1", 30.0}}, "lat_ts", 30.0, nullptr, 15.0,
     kCylinder, 2e-9, 2e-9},
    // PROJ's own Mollweide image is up to 9e-8 m off (its Newton steps stop
    // at 1e-7); ours and Eckert IV stop their root search at 2^-48.
    {"Mollweide_Auxiliary_Sphere", "moll", {{"Central_Meridian", 15.0}}, nullptr, 0, nullptr, 15.0,
     kWorld, 2e-7, 1e-7},
    {"Eckert_VI_Auxiliary_Sphere", "eck6", {{"Central_Meridian", 15.0}}, nullptr, 0, nullptr, 15.0,
     kWorld, 5e-8, 3e-8},
    {"Eckert_IV_Auxiliary_Sphere", "eck4", {{"Central_Meridian", 15.0}}, nullptr, 0, nullptr, 15.0,
     kWorld, 2.5e-7, 2.5e-7},
    {"Stereographic_Auxiliary_Sphere", "stere",
     {{"Central_Meridian", 15.0}, {"Scale_Factor", 0.9999}, {"Latitude_Of_Origin", 52.0}},
     "lat_0", 52.0, "k_0", 15.0, kAround},
    // PROJ's Van der Grinten loses digits within 20 degrees of its meridian
    // and is met beyond them only, to what its own forward gives; our
    // inverse, a cubic's trigonometric solution, loses digits near the poles.
    {"Van_der_Grinten_I_Auxiliary_Sphere", "vandg", {{"Central_Meridian", 15.0}}, nullptr, 0,
     nullptr, 15.0, {20.0, 180.0, -80.0, 80.0}, 3e-4, 3e-4},
    {"Azimuthal_Equidistant_Auxiliary_Sphere", "aeqd",
     {{"Central_Meridian", 15.0}, {"Latitude_Of_Origin", 40.0}}, "lat_0", 40.0, nullptr, 15.0,
     kAround},
    {"Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", "laea",
     {{"Central_Meridian", 15.0}, {"Latitude_Of_Origin", 52.0}}, "lat_0", 52.0, nullptr, 15.0,
     kAround},
    {"Orthographic_Auxiliary_Sphere", "ortho",
     {{"Longitude_Of_Center", 15.0}, {"Latitude_Of_Center", 40.0}}, "lat_0", 40.0, nullptr, 15.0,
     kHemisphere},
    {"Gnomonic_Auxiliary_Sphere", "gnom",
     {{"Longitude_Of_Center", 15.0}, {"Latitude_Of_Center", 40.0}}, "lat_0", 40.0, nullptr, 15.0,
     kHemisphere},
};

std::string our_text(const row &r, const hxref::figure &f, int type) {
  std::string text = hxref::projcs_text(r.projection, f, r.parameters);
  char type_clause[64];
  std::snprintf(type_clause, sizeof type_clause, ",PARAMETER[\"Auxiliary_Sphere_Type\",%d]", type);
  return text.insert(text.rfind(",UNIT["), type_clause);
}

std::string peer_text(const row &r, const qv_spheroid_pair &pair, int type, double scale) {
  std::string s = std::string("+proj=") + r.proj + " +lon_0=" + peer_angle(r.lon0 * kDegree);
  if (r.latitude) {
    double phi = r.latitude_value * kDegree;
    if (type == 3) phi = authalic_latitude(pair.e2, phi);
    s += std::string(" +") + r.latitude + "=" + peer_angle(phi);
  }
  if (r.scale) s += std::string(" +") + r.scale + "=" + peer_number(scale);
  return s + " +R=" + peer_number(radius_of(type, pair.a, pair.e2));
}

TEST(ProjectionsAuxiliarySphereReference, EveryVariantAndTypeOnTwoFiguresAgainstPeer2000Points) {
  for (const row &r : kRows) {
    for (const hxref::figure *f : {&hxref::kWgs84, &kGrs80}) {
      for (int type = 0; type <= 3; ++type) {
        hxref::our_projcs ours(our_text(r, *f, type));
        ASSERT_TRUE(ours.ok()) << our_text(r, *f, type);
        const qv_spheroid_pair pair = ours.pair();
        const std::string definition = peer_text(r, pair, type, ours.parms()[5]);
        hxref::peer_projection peer(definition);
        ASSERT_TRUE(peer.ok()) << definition;

        const double u = ours.angular();
        const std::vector<double> degrees = hxref::sample_points(r.region, r.lon0, kPoints, kSeed);
        std::vector<double> radians = hxref::as_radians(degrees, u);
        if (type == 3)
          for (size_t i = 1; i < radians.size(); i += 2)
            radians[i] = authalic_latitude(pair.e2, radians[i]);
        std::vector<double> forward = degrees, peer_forward = radians;
        ASSERT_EQ(qv_geog_to_proj(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(forward.data())),
                  kPoints);
        peer.forward(peer_forward);
        std::vector<double> back = forward;
        ASSERT_EQ(qv_proj_to_geog(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(back.data())),
                  kPoints);

        const double absolute = type == 3 ? std::max(1e-8, r.forward_m) : r.forward_m;
        const double relative = type == 3 ? 1e-14 : 4e-15;
        double worst_forward = 0, worst_round_trip = 0;
        int reported = 0;
        for (int i = 0; i < kPoints; ++i) {
          for (int k = 0; k < 2; ++k) {
            const double want = peer_forward[2 * i + k], e = std::fabs(forward[2 * i + k] - want);
            worst_forward = std::max(worst_forward, e);
            if (!(e <= std::max(absolute, relative * std::fabs(want))) && reported++ < 5)
              ADD_FAILURE() << r.projection << " " << f->label << " type " << type
                            << ": forward error " << e << " at " << degrees[2 * i] << ", "
                            << degrees[2 * i + 1] << " (" << definition << ")";
          }
          const double phi = degrees[2 * i + 1] * kDegree;
          const double dlam = std::remainder((back[2 * i] - degrees[2 * i]) * kDegree, 2 * M_PI);
          const double e = pair.a * std::hypot((back[2 * i + 1] - degrees[2 * i + 1]) * kDegree,
                                               std::cos(phi) * dlam);
          // Or what the image's own rounding moves on the ground.
          const double image = std::max(std::fabs(forward[2 * i]), std::fabs(forward[2 * i + 1]));
          worst_round_trip = std::max(worst_round_trip, e);
          if (!(e <= std::max(r.round_trip_m, 4e-15 * image)) && reported++ < 5)
            ADD_FAILURE() << r.projection << " " << f->label << " type " << type
                          << ": round trip error " << e << " m at " << degrees[2 * i] << ", "
                          << degrees[2 * i + 1];
        }
        std::printf("%-46s %-6s type %d seed %u, %d points: forward %.2e m, round trip %.2e m\n",
                    r.projection, f->label, type, kSeed, kPoints, worst_forward, worst_round_trip);
      }
    }
  }
}

}  // namespace
