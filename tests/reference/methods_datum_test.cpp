// The geographic methods by equations against PROJ pipelines on the same
// points: geocentric translation and the seven-parameter conventions through
// cart -> helmert (EPSG's small-angle form) -> inverse cart, Molodensky-Badekas through
// molobadekas, both Molodensky forms through molodensky, and the 2D offset
// through geogoffset. Every method runs both ways, without heights and with
// heights of 0 to 5000 m; every point agrees within 1 mm on the ground and
// 1 mm in height.
#include <gtest/gtest.h>
#include <proj.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "qv_registry.h"

namespace {

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 10000;
constexpr double kTolerance = 1e-3;  // metres
constexpr double kDeg = 3.141592653589793 / 180;
constexpr double kArcSecond = 4.84813681109536e-06;
constexpr double kPpm = 1e-06;

struct Ellipsoid {
  double a, rf;
  qv_spheroid_pair pair() const {
    const double f = 1 / rf;
    return {a, f * (2 - f)};
  }
  std::string proj() const {
    char text[96];
    std::snprintf(text, sizeof text, "+a=%.17g +rf=%.17g", a, rf);
    return text;
  }
  double f() const { return 1 / rf; }
};

const Ellipsoid kWgs84{6378137, 298.257223563};
const Ellipsoid kWgs72{6378135, 298.26};
const Ellipsoid kIntl{6378388, 297};
const Ellipsoid kGrs80{6378137, 298.257222101};
const Ellipsoid kAiry{6377563.396, 299.3249646};
const Ellipsoid kBessel{6377397.155, 299.1528128};

// A transformation in the units it is stored in: metres, arc-seconds, parts
// per million.
struct Stored {
  double t[3] = {0, 0, 0};
  double r[3] = {0, 0, 0};
  double ds = 0;
  double origin[3] = {0, 0, 0};
  double offset[2] = {0, 0};  // longitude, latitude
};

// The parameter array the driver hands the methods: angles in radians,
// the scale as a plain ratio.
std::array<double, QV_PARM_SLOTS> method_parameters(const Stored &s) {
  std::array<double, QV_PARM_SLOTS> p{};
  for (int k = 0; k < 3; ++k) {
    p[k] = s.t[k];
    p[3 + k] = s.r[k] * kArcSecond;
    p[7 + k] = s.origin[k];
  }
  p[6] = s.ds * kPpm;
  p[10] = s.offset[0] * kArcSecond;
  p[11] = s.offset[1] * kArcSecond;
  return p;
}

std::string format(const char *pattern, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

std::string helmert_terms(const Stored &s) {
  return format("+x=%.17g +y=%.17g +z=%.17g +rx=%.17g +ry=%.17g +rz=%.17g +s=%.17g", s.t[0], s.t[1],
                s.t[2], s.r[0], s.r[1], s.r[2], s.ds);
}

std::string through_cart(const Ellipsoid &from, const Ellipsoid &to, const std::string &step) {
  return "+proj=pipeline +step +proj=cart " + from.proj() + " +step " + step +
         " +step +inv +proj=cart " + to.proj();
}

std::string helmert(const Ellipsoid &from, const Ellipsoid &to, const Stored &s,
                    const char *convention) {
  return through_cart(
      from, to, "+proj=helmert " + helmert_terms(s) + " +convention=" + convention);
}

std::string molobadekas(const Ellipsoid &from, const Ellipsoid &to, const Stored &s) {
  return through_cart(
      from, to,
      "+proj=molobadekas " + helmert_terms(s) +
          format(" +px=%.17g +py=%.17g +pz=%.17g", s.origin[0], s.origin[1], s.origin[2]) +
          " +convention=coordinate_frame");
}

// PROJ's Molodensky takes the spheroid differences; the way back is its
// forward from the target side with every difference negated.
std::string molodensky(const Ellipsoid &from, const Ellipsoid &to, double sign, const Stored &s,
                       bool abridged) {
  return "+proj=molodensky " + from.proj() +
         format(" +da=%.17g +df=%.17g +dx=%.17g +dy=%.17g +dz=%.17g", to.a - from.a,
                to.f() - from.f(), sign * s.t[0], sign * s.t[1], sign * s.t[2]) +
         (abridged ? " +abridged" : "");
}

struct Case {
  const char *name;
  int code;
  Ellipsoid from, to;
  Stored stored;
  std::string forward;   // PROJ, first datum to second
  std::string backward;  // PROJ, second datum to first; empty: forward run inverse
};

std::vector<Case> cases() {
  const Stored ed50{.t = {-87, -98, -121}};
  const Stored wgs72{.t = {0, 0, 4.5}};
  // Rotations of the frame: the WGS 72 set in that convention, and a
  // three-axis set of the size national datums carry.
  const Stored wgs72_frame{.t = {0, 0, 4.5}, .r = {0, 0, -0.554}, .ds = 0.219};
  const Stored bessel{.t = {598.1, 73.7, 418.2}, .r = {-0.202, -0.045, 2.455}, .ds = 6.7};
  // Rotations of the position vector (WGS 84 to the Airy datum).
  const Stored airy{
      .t = {-446.448, 125.157, -542.06}, .r = {-0.1502, -0.247, -0.8421}, .ds = 20.4894};
  const Stored canoa{.t = {-270.933, 115.599, -360.226},
                     .r = {-5.266, -1.238, 2.381},
                     .ds = -5.109,
                     .origin = {2464351.59, -5783466.61, 974809.81}};
  const Stored intl{.t = {84.87, 96.49, 116.95}};
  const Stored offset{.offset = {-7.3, 2.5}};
  return {
      {"Geocentric_Translation intl", 9603, kIntl, kWgs84, ed50,
       through_cart(kIntl, kWgs84, "+proj=helmert " + helmert_terms(ed50)), ""},
      {"Geocentric_Translation WGS 72", 9603, kWgs72, kWgs84, wgs72,
       through_cart(kWgs72, kWgs84, "+proj=helmert " + helmert_terms(wgs72)), ""},
      {"Bursa_Wolf WGS 72", 109607, kWgs72, kWgs84, wgs72_frame,
       helmert(kWgs72, kWgs84, wgs72_frame, "coordinate_frame"), ""},
      {"Bursa_Wolf Bessel", 109607, kBessel, kGrs80, bessel,
       helmert(kBessel, kGrs80, bessel, "coordinate_frame"), ""},
      {"Coordinate_Frame Bessel", 9607, kBessel, kGrs80, bessel,
       helmert(kBessel, kGrs80, bessel, "coordinate_frame"), ""},
      {"Position_Vector Airy", 9606, kWgs84, kAiry, airy,
       helmert(kWgs84, kAiry, airy, "position_vector"), ""},
      {"Molodensky_Badekas La Canoa", 9636, kIntl, kGrs80, canoa, molobadekas(kIntl, kGrs80, canoa),
       ""},
      {"Molodensky", 9604, kWgs84, kIntl, intl, molodensky(kWgs84, kIntl, 1, intl, false),
       molodensky(kIntl, kWgs84, -1, intl, false)},
      {"Molodensky_Abridged", 9605, kWgs84, kIntl, intl, molodensky(kWgs84, kIntl, 1, intl, true),
       molodensky(kIntl, kWgs84, -1, intl, true)},
      {"Geographic_2D_Offset", 9619, kWgs84, kWgs84, offset,
       format("+proj=geogoffset +dlon=%.17g +dlat=%.17g", offset.offset[0], offset.offset[1]), ""},
  };
}

struct Sample {
  std::vector<std::array<double, 2>> xy;
  std::vector<double> h;
};

Sample sample() {
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-89, 89), h(0, 5000);
  Sample s;
  for (int i = 0; i < kPoints; ++i) {
    s.xy.push_back({lon(rng) * kDeg, lat(rng) * kDeg});
    s.h.push_back(h(rng));
  }
  return s;
}

struct Worst {
  double ground = 0, height = 0;
};

// Runs one direction of one case, with or without heights, and returns the
// largest disagreement on the ground (metres along the meridian and the
// parallel) and in height.
Worst compare(PJ_CONTEXT *ctx, const Case &c, bool forward, bool heights, const Sample &in) {
  const qv_mth_vector *v = qv_methlist_from_code(c.code);
  const qv_spheroid_pair sph1 = c.from.pair(), sph2 = c.to.pair();
  const auto parms = method_parameters(c.stored);
  std::vector<std::array<double, 2>> ours = in.xy, theirs = in.xy;
  std::vector<double> our_h = in.h, their_h = in.h;
  if (!heights) std::fill(their_h.begin(), their_h.end(), 0.0);

  const auto fn = forward ? v->fwd : v->inv;
  auto *points = reinterpret_cast<double(*)[2]>(ours.data());
  EXPECT_EQ(
      fn(nullptr, &sph1, &sph2, parms.data(), kPoints, points, heights ? our_h.data() : nullptr),
      kPoints)
      << c.name;

  const bool own_backward = !forward && !c.backward.empty();
  PJ *pj = proj_create(ctx, (own_backward ? c.backward : c.forward).c_str());
  EXPECT_NE(pj, nullptr) << c.name << ": " << proj_errno_string(proj_context_errno(ctx));
  if (!pj) return {1e9, 1e9};
  const PJ_DIRECTION dir = forward || own_backward ? PJ_FWD : PJ_INV;
  const size_t stride = sizeof theirs[0];
  proj_trans_generic(pj, dir, &theirs[0][0], stride, kPoints, &theirs[0][1], stride, kPoints,
                     their_h.data(), sizeof(double), kPoints, nullptr, 0, 0);
  proj_destroy(pj);

  // Metres per radian along the meridian and the parallel, from the
  // target's axis: close enough to the radii for a millimetre bound.
  const double a = forward ? c.to.a : c.from.a;
  Worst w;
  for (int i = 0; i < kPoints; ++i) {
    double dlon = std::remainder(ours[i][0] - theirs[i][0], 2 * 3.141592653589793);
    double dn = a * std::fabs(ours[i][1] - theirs[i][1]);
    double de = a * std::cos(theirs[i][1]) * std::fabs(dlon);
    w.ground = std::fmax(w.ground, std::hypot(dn, de));
    if (heights) w.height = std::fmax(w.height, std::fabs(our_h[i] - their_h[i]));
    if (!(std::hypot(dn, de) <= kTolerance)) {
      ADD_FAILURE() << c.name << (forward ? " fwd" : " inv") << " point " << i << " off by "
                    << std::hypot(dn, de) << " m";
      return w;
    }
  }
  return w;
}

TEST(MethodsDatumReference, AgreeWithPeerPipelinesBothWaysWithin1mm) {
  std::printf(
      "seed %u, %d points per case, direction and height mode (|lat| <= 89 deg, "
      "heights NULL or 0 to 5000 m), tolerance %.0e m\n",
      kSeed, kPoints, kTolerance);
  PJ_CONTEXT *ctx = proj_context_create();
  const Sample in = sample();
  for (const Case &c : cases()) {
    for (bool forward : {true, false}) {
      for (bool heights : {false, true}) {
        const Worst w = compare(ctx, c, forward, heights, in);
        std::printf("  %-30s %s %-10s ground %.2e m  height %.2e m\n", c.name,
                    forward ? "fwd" : "inv", heights ? "heights" : "no heights", w.ground,
                    w.height);
        EXPECT_LE(w.ground, kTolerance) << c.name;
        EXPECT_LE(w.height, kTolerance) << c.name;
      }
    }
  }
  proj_context_destroy(ctx);
}

}  // namespace
