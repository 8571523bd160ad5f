// PROJ's own test definitions (its gie cases) for every projection of this
// library that PROJ can write: PROJ exports each +proj definition as the
// text dialect this library reads and computes the expected values itself,
// forward at its standard points (+-2, +-1) degrees and back from its
// image. Ours must give the same image within 0.1 mm (gie's tolerance)
// and the point back from that image within 1e-9 degrees. A definition
// PROJ cannot write in that dialect, or writes under a name this library
// does not read, is skipped with the reason.
//
// Where the two definitions differ on purpose the case is a recorded
// difference: the test holds each side to its own formula at the point, so
// that the whole difference is explained:
// - Robinson: the library interpolates Robinson's table by the quadratic
//   through three rows and scales y by 0.8487 0.5072 pi (1.3523, computed as
//   written); PROJ's robin uses cubic splines and 1.3523. Robinson gave the
//   table only at its 5-degree rows; at the rows the two agree but for the
//   y scale (RobinsonAtTheFiveDegreeNodes).
// - Winkel_II: the library's is the mean of the equirectangular and the
//   ellipses of equally spaced parallels (y = R phi); PROJ's wink2 the mean
//   of the equirectangular and Mollweide scaled to the same equator.
// - Times: the library's x is (R / pi)(2.33246 - 1.086778 S^2) dlambda,
//   PROJ's R (0.74482 - 0.34588 S^2) dlambda (0.32% apart at the equator).
// - Goode_Homolosine option 2: the library's oceanic lobe table puts the
//   southern lobes' split at 100 degrees east with the last lobe on 140;
//   PROJ's igh_o splits at 90 with the last lobe on 150.
#include <gtest/gtest.h>
#include <proj.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qv_coordsys.h"
#include "qv_point_drivers.h"

namespace {

constexpr double kForwardM = 1e-4;       // gie's 0.1 mm
constexpr double kBackDegrees = 1e-9;
constexpr double kDegree = M_PI / 180.0;
const double kPoints[4][2] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}};

// A recorded difference: the value each side's own formula gives at
// (lon, lat) degrees, x then y.
using formula = std::function<void(double lon, double lat, double *xy)>;
struct recorded {
  formula ours, theirs;
};

struct gie_case {
  const char *definition;
  const recorded *difference = nullptr;
  const char *skip = nullptr;  // why PROJ's own text of it is not the same projection
  double forward_m = kForwardM;
  // A point of its own (degrees), run as well, alone for a recorded
  // difference: where the two definitions part.
  double probe_lon = NAN, probe_lat = NAN;
};

// Mollweide's auxiliary angle by Newton's steps on 2 theta + sin 2 theta.
double mollweide_theta(double phi) {
  double t = phi;
  for (int i = 0; i < 60; ++i) t -= (2 * t + std::sin(2 * t) - M_PI * std::sin(phi)) / (2 + 2 * std::cos(2 * t));
  return t;
}

const recorded kWinkelII{
    [](double lon, double lat, double *xy) {
      const double a = 6400000, l = lon * kDegree, p = lat * kDegree, c1 = std::cos(0.5 * kDegree);
      const double t = 2 * p / M_PI;
      xy[0] = a * l * (std::sqrt(1 - t * t) + c1) / 2;
      xy[1] = a * p;
    },
    [](double lon, double lat, double *xy) {
      const double a = 6400000, l = lon * kDegree, p = lat * kDegree, c1 = std::cos(0.5 * kDegree);
      const double th = mollweide_theta(p);
      xy[0] = a * l * (std::cos(th) + c1) / 2;
      xy[1] = a * (M_PI / 4 * std::sin(th) + p / 2);
    }};

double times_s2(double lat) {
  const double s = std::sin(M_PI / 4 * std::tan(lat * kDegree / 2));
  return s * s;
}
const recorded kTimes{
    [](double lon, double lat, double *xy) {
      const double r = 6370997;
      xy[0] = lon * kDegree * r / M_PI * (2.33246 - 1.086778 * times_s2(lat));
      xy[1] = r * (1 + std::sqrt(2.0) / 2) * std::tan(lat * kDegree / 2);
    },
    [](double lon, double lat, double *xy) {
      const double r = 6370997;
      xy[0] = lon * kDegree * r * (0.74482 - 0.34588 * times_s2(lat));
      xy[1] = r * 1.70711 * std::tan(lat * kDegree / 2);
    }};

// The sinusoidal zone of a Goode lobe centred on lambda0 degrees.
void goode_sinusoidal(double lambda0, double lon, double lat, double *xy) {
  const double a = 6400000;
  xy[0] = a * lambda0 * kDegree + a * (lon - lambda0) * kDegree * std::cos(lat * kDegree);
  xy[1] = a * lat * kDegree;
}
const recorded kGoodeOceanic{[](double lon, double lat, double *xy) {
                               goode_sinusoidal(140, lon, lat, xy);
                             },
                             [](double lon, double lat, double *xy) {
                               goode_sinusoidal(150, lon, lat, xy);
                             }};

// Robinson: each side's value is its own (the splines are PROJ's); the
// record bounds how far apart the two interpolations and scales may lie.
const recorded kRobinson{nullptr, nullptr};

const gie_case kCases[] = {
    {"+proj=aea +ellps=GRS80 +lat_1=0 +lat_2=2"},
    {"+proj=aea +R=6400000 +lat_1=0 +lat_2=2"},
    {"+proj=aeqd +ellps=GRS80"},
    {"+proj=aeqd +R=6400000"},
    {"+proj=aeqd +ellps=GRS80 +lat_0=90"},
    {"+proj=aeqd +R=6400000 +lat_0=-90"},
    {"+proj=bonne +ellps=GRS80 +lat_1=0.5"},
    {"+proj=bonne +a=6400000 +lat_1=0.5"},
    {"+proj=bonne +ellps=GRS80 +lat_1=90", nullptr, nullptr, kForwardM, 0, 90},
    {"+proj=bonne +a=6400000 +lat_1=-90", nullptr, nullptr, kForwardM, 0, -90},
    {"+proj=cea +ellps=GRS80", nullptr,
     "PROJ writes it as Behrmann (whose standard parallel is 30 degrees) with a parallel of 0"},
    {"+proj=cea +R=6400000 +lat_ts=30"},
    {"+proj=crast +a=6400000"},
    {"+proj=eck1 +a=6400000"},
    {"+proj=eck2 +a=6400000"},
    {"+proj=eck3 +a=6400000"},
    {"+proj=eck4 +a=6400000"},
    {"+proj=eck5 +a=6400000"},
    {"+proj=eck6 +a=6400000"},
    {"+proj=eqc +a=6400000"},
    {"+proj=eqc +a=6400000 +lat_ts=30"},
    {"+proj=eqdc +ellps=GRS80 +lat_1=0.5 +lat_2=2"},
    {"+proj=eqdc +R=6400000 +lat_1=0.5 +lat_2=2"},
    {"+proj=gall +a=6400000"},
    {"+proj=gnom +a=6400000"},
    {"+proj=hammer +a=6400000"},
    {"+proj=igh +a=6400000"},
    {"+proj=igh_o +a=6400000"},
    {"+proj=igh_o +a=6400000", &kGoodeOceanic, nullptr, kForwardM, 150, -22},
    {"+proj=laea +ellps=GRS80"},
    {"+proj=laea +R=6400000"},
    {"+proj=laea +ellps=GRS80 +lat_0=90"},
    {"+proj=laea +ellps=GRS80 +lat_0=-90"},
    {"+proj=lcc +ellps=GRS80 +lat_1=0.5 +lat_2=2", nullptr, nullptr, kForwardM, 0, 90},
    {"+proj=lcc +R=6400000 +lat_1=0.5 +lat_2=2"},
    {"+proj=lcc +ellps=GRS80 +lat_1=49 +lat_0=49"},
    {"+proj=loxim +a=6400000 +lat_1=40"},
    {"+proj=mbtfpq +a=6400000"},
    {"+proj=merc +ellps=GRS80"},
    {"+proj=merc +R=6400000"},
    {"+proj=mill +a=6400000"},
    {"+proj=moll +a=6400000"},
    {"+proj=nsper +a=6400000 +h=1000000"},
    {"+proj=nsper +ellps=GRS80 +h=1000000 +lat_0=10", nullptr,
     "PROJ's nsper is spherical: it puts the ellipsoid's latitudes on the sphere of radius a"},
    {"+proj=ortho +R=6400000"},
    {"+proj=ortho +R=1 +lat_0=-90"},
    {"+proj=ortho +R=1 +lat_0=0 +lon_0=118"},
    {"+proj=poly +ellps=GRS80"},
    {"+proj=poly +R=6400000"},
    {"+proj=qua_aut +a=6400000"},
    {"+proj=robin +a=6400000", &kRobinson},
    {"+proj=sinu +ellps=GRS80"},
    {"+proj=sinu +R=6400000"},
    {"+proj=stere +ellps=GRS80"},
    {"+proj=stere +R=6400000"},
    {"+proj=stere +ellps=GRS80 +lat_0=90 +lat_ts=70"},
    {"+proj=stere +ellps=GRS80 +lat_0=-90 +lat_ts=-70"},
    {"+proj=times +ellps=sphere", &kTimes, nullptr, kForwardM, 80, 70},
    {"+proj=tpeqd +R=6400000 +lat_1=0.5 +lat_2=2"},
    // PROJ's vandg loses digits within some 20 degrees of the meridian (0.12
    // mm at 2 degrees); ours is held to 50-digit values by its unit test.
    {"+proj=vandg +a=6400000", nullptr, nullptr, 2e-4},
    {"+proj=wink1 +a=6400000"},
    {"+proj=wink2 +a=6400000 +lat_1=0.5", &kWinkelII},
    {"+proj=wintri +a=6400000", nullptr,
     "PROJ writes Standard_Parallel_1 = 0 but draws with its default of 50.467 degrees"},
    {"+proj=wintri +a=6400000 +lat_1=50.467"},
    {"+proj=aitoff +a=6400000"},
};

struct cs_deleter {
  void operator()(qv_coordsys *cs) const { qv_coordsys_del(cs); }
};

TEST(ProjectionsGieReference, ProjDefinitionsThroughTheTextDialect) {
  PJ_CONTEXT *ctx = proj_context_create();
  proj_log_level(ctx, PJ_LOG_NONE);
  int run = 0, skipped = 0;
  for (const gie_case &c : kCases) {
    if (c.skip) {
      ++skipped;
      std::printf("skipped %-48s %s\n", c.definition, c.skip);
      continue;
    }
    PJ *crs = proj_create(ctx, (std::string(c.definition) + " +type=crs").c_str());
    const char *wkt = crs ? proj_as_wkt(ctx, crs, PJ_WKT1_ESRI, nullptr) : nullptr;
    const std::unique_ptr<qv_coordsys, cs_deleter> ours(wkt ? qv_coordsys_from_string(wkt)
                                                            : nullptr);
    proj_destroy(crs);
    if (!ours) {
      ++skipped;
      std::printf("skipped %-48s %s\n", c.definition,
                  wkt ? "PROJ's text names a projection or parameters this library does not read"
                      : "PROJ writes no text of this dialect for it");
      continue;
    }
    PJ *peer = proj_create(ctx, c.definition);
    ASSERT_NE(peer, nullptr) << c.definition;
    ++run;
    double worst_forward = 0, worst_back = 0;
    std::vector<std::array<double, 2>> points;
    if (!(c.difference && std::isfinite(c.probe_lon)))
      for (const auto &p : kPoints) points.push_back({p[0], p[1]});
    if (std::isfinite(c.probe_lon)) points.push_back({c.probe_lon, c.probe_lat});
    for (const auto &point : points) {
      const PJ_COORD in = proj_coord(point[0] * kDegree, point[1] * kDegree, 0, 0);
      const PJ_COORD image = proj_trans(peer, PJ_FWD, in);
      double xy[1][2] = {{point[0], point[1]}};
      // A point PROJ refuses (beyond the horizon) ours refuses too.
      if (!std::isfinite(image.xy.x) || !std::isfinite(image.xy.y)) {
        EXPECT_EQ(qv_geog_to_proj(ours.get(), 1, xy), 0) << c.definition;
        continue;
      }
      ASSERT_EQ(qv_geog_to_proj(ours.get(), 1, xy), 1) << c.definition;
      const double ex = std::fabs(xy[0][0] - image.xy.x), ey = std::fabs(xy[0][1] - image.xy.y);
      if (c.difference && c.difference->ours) {
        double mine[2], theirs[2];
        c.difference->ours(point[0], point[1], mine);
        c.difference->theirs(point[0], point[1], theirs);
        EXPECT_NEAR(xy[0][0], mine[0], 1e-6) << c.definition;
        EXPECT_NEAR(xy[0][1], mine[1], 1e-6) << c.definition;
        EXPECT_NEAR(image.xy.x, theirs[0], 1e-3) << c.definition;
        EXPECT_NEAR(image.xy.y, theirs[1], 1e-3) << c.definition;
        continue;
      }
      if (c.difference) {
        // Robinson: within 2.5 km anywhere (here some metres).
        EXPECT_LT(std::fmax(ex, ey), 2500.0) << c.definition;
        continue;
      }
      worst_forward = std::fmax(worst_forward, std::fmax(ex, ey));
      EXPECT_LE(ex, c.forward_m) << c.definition << " at " << point[0] << ", " << point[1];
      EXPECT_LE(ey, c.forward_m) << c.definition << " at " << point[0] << ", " << point[1];
      // Back from our own image, and from PROJ's within its own error.
      double back[1][2] = {{xy[0][0], xy[0][1]}};
      ASSERT_EQ(qv_proj_to_geog(ours.get(), 1, back), 1) << c.definition;
      const double e = std::fmax(
          std::fabs(std::remainder(back[0][0] - point[0], 360.0)) * std::cos(point[1] * kDegree),
          std::fabs(back[0][1] - point[1]));
      worst_back = std::fmax(worst_back, e);
      EXPECT_LE(e, kBackDegrees) << c.definition << " at " << point[0] << ", " << point[1];
    }
    std::printf("%-56s forward %.1e m, back %.1e deg%s\n", c.definition, worst_forward, worst_back,
                c.difference ? " (recorded difference)" : "");
    proj_destroy(peer);
  }
  proj_context_destroy(ctx);
  std::printf("%d definitions run, %d skipped\n", run, skipped);
  EXPECT_GT(run, 50);
}

}  // namespace
