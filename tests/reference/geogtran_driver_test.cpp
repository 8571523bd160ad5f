// The geographic transformation driver with the registry's methods, on
// transformations read from text, against PROJ pipelines that spell out the
// same units, prime meridians and parameters: Position_Vector and
// Coordinate_Frame through cart -> helmert (small-angle) -> inverse cart,
// Molodensky through molodensky, and a Geocentric_Translation out of a
// system in grads on the Paris meridian. Both directions (qv_geog1_to_geog2,
// qv_geog2_to_geog1) on the same points; every point agrees within 1 mm on
// the ground.
#include <gtest/gtest.h>
#include <proj.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "qv_geogtran.h"
#include "qv_point_drivers.h"

namespace {

constexpr unsigned kSeed = 20261227;
constexpr int kPoints = 10000;
constexpr double kTolerance = 1e-3;  // metres
constexpr double kPi = 3.141592653589793;

std::string format(const char *pattern, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

struct Ellipsoid {
  const char *datum, *spheroid;
  double a, rf;
  std::string proj() const { return format("+a=%.17g +rf=%.17g", a, rf); }
  double f() const { return 1 / rf; }
};
const Ellipsoid kWgs84{"D_WGS_1984", "WGS_1984", 6378137, 298.257223563};
const Ellipsoid kAiry{"D_OSGB_1936", "Airy_1830", 6377563.396, 299.3249646};
const Ellipsoid kBessel{"D_Deutsches_Hauptdreiecksnetz", "Bessel_1841", 6377397.155, 299.1528128};
const Ellipsoid kGrs80{"D_ETRS_1989", "GRS_1980", 6378137, 298.257222101};
const Ellipsoid kIntl{"D_European_1950", "International_1924", 6378388, 297};
const Ellipsoid kClarkeIgn{"D_NTF", "Clarke_1880_IGN", 6378249.2, 293.4660212936269};

// A geographic CS: its figure, prime meridian (degrees) and angular unit.
struct System {
  Ellipsoid figure;
  const char *primem;
  double pm;
  const char *unit;
  double factor;       // radians per unit
  const char *proj_unit;  // the unit's name in PROJ's unitconvert
  double half_turn;    // 180 degrees in the unit

  std::string wkt() const {
    return format(
        "GEOGCS[\"G\",DATUM[\"%s\",SPHEROID[\"%s\",%.17g,%.17g]],PRIMEM[\"%s\",%.17g],"
        "UNIT[\"%s\",%.17g]]",
        figure.datum, figure.spheroid, figure.a, figure.rf, primem, pm, unit, factor);
  }
  // PROJ steps from this system's terms into radians on Greenwich.
  std::string into_radians() const {
    std::string s = format(" +step +proj=unitconvert +xy_in=%s +xy_out=rad", proj_unit);
    if (pm != 0) s += format(" +step +inv +proj=longlat %s +pm=%.17g", figure.proj().c_str(), pm);
    return s;
  }
  std::string out_of_radians() const {
    std::string s;
    if (pm != 0) s += format(" +step +proj=longlat %s +pm=%.17g", figure.proj().c_str(), pm);
    return s + format(" +step +proj=unitconvert +xy_in=rad +xy_out=%s", proj_unit);
  }
};

System degrees(const Ellipsoid &e) {
  return {e, "Greenwich", 0, "Degree", 0.0174532925199433, "deg", 180};
}
const System kNtfParis{kClarkeIgn, "Paris", 2.33722917, "Grad", 0.01570796326794897, "grad", 200};

struct Seven {
  double t[3], r[3], ds;  // metres, arc-seconds, ppm
  std::string wkt() const {
    return format(
        ",PARAMETER[\"X_Axis_Translation\",%.17g],PARAMETER[\"Y_Axis_Translation\",%.17g],"
        "PARAMETER[\"Z_Axis_Translation\",%.17g],PARAMETER[\"X_Axis_Rotation\",%.17g],"
        "PARAMETER[\"Y_Axis_Rotation\",%.17g],PARAMETER[\"Z_Axis_Rotation\",%.17g],"
        "PARAMETER[\"Scale_Difference\",%.17g]",
        t[0], t[1], t[2], r[0], r[1], r[2], ds);
  }
  std::string helmert() const {
    return format("+x=%.17g +y=%.17g +z=%.17g +rx=%.17g +ry=%.17g +rz=%.17g +s=%.17g", t[0], t[1],
                  t[2], r[0], r[1], r[2], ds);
  }
  std::string translations_wkt() const {
    return format(
        ",PARAMETER[\"X_Axis_Translation\",%.17g],PARAMETER[\"Y_Axis_Translation\",%.17g],"
        "PARAMETER[\"Z_Axis_Translation\",%.17g]",
        t[0], t[1], t[2]);
  }
};

struct Case {
  const char *name;
  System first, second;
  std::string geogtran;  // the transformation's text
  std::string forward;   // PROJ, first system's terms to the second's
  std::string backward;  // PROJ, second to first; empty: forward run inverse
};

std::string geogtran(const System &first, const System &second, const char *method,
                     const std::string &parameters) {
  return "GEOGTRAN[\"T\"," + first.wkt() + "," + second.wkt() + ",METHOD[\"" + method + "\"]" +
         parameters + "]";
}

std::string through_cart(const System &from, const System &to, const std::string &step) {
  return "+proj=pipeline" + from.into_radians() + " +step +proj=cart " + from.figure.proj() +
         " +step " + step + " +step +inv +proj=cart " + to.figure.proj() + to.out_of_radians();
}

// PROJ's Molodensky takes the spheroid differences; the way back is its
// forward from the target side with every difference negated.
std::string molodensky(const System &from, const System &to, double sign, const Seven &s) {
  return "+proj=pipeline" + from.into_radians() + " +step +proj=molodensky " + from.figure.proj() +
         format(" +da=%.17g +df=%.17g +dx=%.17g +dy=%.17g +dz=%.17g", to.figure.a - from.figure.a,
                to.figure.f() - from.figure.f(), sign * s.t[0], sign * s.t[1], sign * s.t[2]) +
         to.out_of_radians();
}

std::vector<Case> cases() {
  // WGS 84 to OSGB 1936, rotations of the position vector.
  const Seven osgb{{-446.448, 125.157, -542.06}, {-0.1502, -0.247, -0.8421}, 20.4894};
  // DHDN to ETRS 89, rotations of the frame.
  const Seven dhdn{{598.1, 73.7, 418.2}, {-0.202, -0.045, 2.455}, 6.7};
  const Seven ed50{{84.87, 96.49, 116.95}, {}, 0};
  const Seven ntf{{-168, -60, 320}, {}, 0};
  const System wgs84 = degrees(kWgs84), airy = degrees(kAiry), bessel = degrees(kBessel),
               grs80 = degrees(kGrs80), intl = degrees(kIntl);
  return {
      {"Position_Vector WGS 84 to OSGB 1936", wgs84, airy,
       geogtran(wgs84, airy, "Position_Vector", osgb.wkt()),
       through_cart(wgs84, airy,
                    "+proj=helmert " + osgb.helmert() + " +convention=position_vector"),
       ""},
      {"Coordinate_Frame DHDN to ETRS 89", bessel, grs80,
       geogtran(bessel, grs80, "Coordinate_Frame", dhdn.wkt()),
       through_cart(bessel, grs80,
                    "+proj=helmert " + dhdn.helmert() + " +convention=coordinate_frame"),
       ""},
      {"Molodensky WGS 84 to ED 50", wgs84, intl,
       geogtran(wgs84, intl, "Molodensky", ed50.translations_wkt()),
       molodensky(wgs84, intl, 1, ed50), molodensky(intl, wgs84, -1, ed50)},
      {"Geocentric_Translation NTF (Paris, grads) to WGS 84", kNtfParis, wgs84,
       geogtran(kNtfParis, wgs84, "Geocentric_Translation", ntf.translations_wkt()),
       through_cart(kNtfParis, wgs84, "+proj=helmert " + ntf.helmert()), ""},
  };
}

// Points in a system's own terms, off the poles.
std::vector<std::array<double, 2>> sample(const System &s, std::mt19937_64 &rng) {
  const double turn = s.half_turn, lat = s.half_turn * 89 / 180;
  std::uniform_real_distribution<double> x(-turn, turn), y(-lat, lat);
  std::vector<std::array<double, 2>> p(kPoints);
  for (auto &q : p) q = {x(rng), y(rng)};
  return p;
}

struct geogtran_deleter {
  void operator()(qv_geogtran *gt) const { qv_geogtran_del(gt); }
};

// The largest disagreement on the ground of one direction of one case.
double worst_of(PJ_CONTEXT *ctx, const Case &c, qv_geogtran *gt, bool forward,
                std::mt19937_64 &rng) {
  const System &from = forward ? c.first : c.second, &to = forward ? c.second : c.first;
  std::vector<std::array<double, 2>> ours = sample(from, rng), theirs = ours;
  auto *points = reinterpret_cast<double(*)[2]>(ours.data());
  const int r = forward ? qv_geog1_to_geog2(gt, kPoints, points, nullptr)
                        : qv_geog2_to_geog1(gt, kPoints, points, nullptr);
  EXPECT_EQ(r, kPoints) << c.name;

  const bool own_backward = !forward && !c.backward.empty();
  PJ *pj = proj_create(ctx, (own_backward ? c.backward : c.forward).c_str());
  EXPECT_NE(pj, nullptr) << c.name << ": " << proj_errno_string(proj_context_errno(ctx));
  if (!pj) return 1e9;
  const size_t stride = sizeof theirs[0];
  proj_trans_generic(pj, forward || own_backward ? PJ_FWD : PJ_INV, &theirs[0][0], stride,
                     kPoints, &theirs[0][1], stride, kPoints, nullptr, 0, 0, nullptr, 0, 0);
  proj_destroy(pj);

  double worst = 0;
  for (int i = 0; i < kPoints; ++i) {
    const double dlon = std::remainder((ours[i][0] - theirs[i][0]) * to.factor, 2 * kPi);
    const double dn = to.figure.a * std::fabs(ours[i][1] - theirs[i][1]) * to.factor;
    const double de = to.figure.a * std::cos(theirs[i][1] * to.factor) * std::fabs(dlon);
    const double off = std::hypot(dn, de);
    if (!(off <= kTolerance)) {
      ADD_FAILURE() << c.name << (forward ? " forward" : " backward") << " point " << i
                    << " off by " << off << " m";
      return off;
    }
    worst = std::fmax(worst, off);
  }
  return worst;
}

TEST(GeogtranDriverReference, RegistryMethodsFromTextAgreeWithPeerPipelinesBothWaysWithin1mm) {
  std::printf("seed %u, %d points per case and direction (|lat| <= 89 deg), tolerance %.0e m\n",
              kSeed, kPoints, kTolerance);
  PJ_CONTEXT *ctx = proj_context_create();
  std::mt19937_64 rng(kSeed);
  for (const Case &c : cases()) {
    std::unique_ptr<qv_geogtran, geogtran_deleter> gt(qv_geogtran_from_string(c.geogtran.c_str()));
    ASSERT_NE(gt, nullptr) << c.name << ": " << c.geogtran;
    for (bool forward : {true, false}) {
      const double w = worst_of(ctx, c, gt.get(), forward, rng);
      std::printf("  %-52s %-8s worst %.2e m\n", c.name, forward ? "forward" : "backward", w);
      EXPECT_LE(w, kTolerance) << c.name;
    }
  }
  proj_context_destroy(ctx);
}

}  // namespace
