// Horizons admit only points their projection inverts: for every
// projection of these families, on the sphere and on WGS 84, points 1e-7
// rad inside each outline vertex and edge midpoint of the geographic
// horizon (of the four axis-wise offsets, those the horizon holds) and
// 20,000 points drawn inside it go through the drivers forward and back to
// within 1e-9 degrees (as an arc: the latitude, and the longitude times
// cos phi). Rows whose inverse is short of that say by how much and why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "horizon_checks.h"
#include "qv_coordsys.h"
#include "qv_point_drivers.h"
#include "qv_spheroid_measures.h"

namespace {

using hxtest::horizon_ptr;

constexpr double kInside = 1e-7 * 180 / M_PI;  // degrees
constexpr double kTolerance = 1e-9;            // degrees
constexpr int kDrawn = 20000;
constexpr unsigned kSeed = 20261227;

struct row {
  const char *projection;
  std::vector<std::pair<const char *, double>> parameters;
  double tolerance = kTolerance;
};

std::string projcs_text(const row &r, bool sphere) {
  std::string text =
      std::string("PROJCS[\"T\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,") +
      (sphere ? "0.0" : "298.257223563") +
      "]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"" +
      r.projection + "\"]";
  char buffer[96];
  for (const auto &[name, value] : r.parameters) {
    std::snprintf(buffer, sizeof buffer, ",PARAMETER[\"%s\",%.17g]", name, value);
    text += buffer;
  }
  return text + ",UNIT[\"Meter\",1.0]]";
}

struct cs_deleter {
  void operator()(qv_coordsys *cs) const { qv_coordsys_del(cs); }
};

// The points to try: near the outline, then drawn inside.
std::vector<double> candidates(const qv_coordsys *cs, const qv_horizon *h) {
  std::vector<double> points;
  auto keep = [&](double lon, double lat) {
    if (std::fabs(lat) > 90) return;
    if (qv_point_to_horizon_relation(cs, h, QV_COORD_GEOGRAPHIC, lon, lat) != QV_POINT_INSIDE)
      return;
    points.push_back(lon);
    points.push_back(lat);
  };
  auto near = [&](double lon, double lat) {
    for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      keep(lon + dx * kInside, lat + dy * kInside);
  };
  for (int i = 0; i < h->nparts; ++i) {
    const qv_horizon_part &p = h[i];
    if (p.kind == QV_HORIZON_ENVELOPE) {
      const double x0 = p.points[0][0], y0 = p.points[0][1], x1 = p.points[1][0],
                   y1 = p.points[1][1];
      for (double fx : {0.0, 0.25, 0.5, 0.75, 1.0})
        for (double fy : {0.0, 0.25, 0.5, 0.75, 1.0})
          if (fx == 0 || fx == 1 || fy == 0 || fy == 1)
            near(x0 + fx * (x1 - x0), y0 + fy * (y1 - y0));
    } else if (p.kind == QV_HORIZON_POLYGON) {
      for (int j = 0; j + 1 < p.npts; ++j) {
        near(p.points[j][0], p.points[j][1]);
        near((p.points[j][0] + p.points[j + 1][0]) / 2, (p.points[j][1] + p.points[j + 1][1]) / 2);
      }
    }
  }
  std::mt19937_64 random(kSeed);
  std::uniform_real_distribution<double> lon(-180, 180), sin_lat(-1, 1);
  const size_t outline = points.size();
  for (int tries = 0; tries < 50 * kDrawn && points.size() < outline + 2 * kDrawn; ++tries)
    keep(lon(random), std::asin(sin_lat(random)) * 180 / M_PI);
  return points;
}

void round_trip(const row &r, bool sphere) {
  const std::string text = projcs_text(r, sphere);
  const std::unique_ptr<qv_coordsys, cs_deleter> cs(qv_coordsys_from_string(text.c_str()));
  ASSERT_NE(cs, nullptr) << text;
  const horizon_ptr h(qv_horizon_gcs_generate(cs.get()));
  ASSERT_NE(h, nullptr) << text;
  const std::vector<double> points = candidates(cs.get(), h.get());
  const int n = static_cast<int>(points.size() / 2);
  ASSERT_GT(n, kDrawn / 2) << text;
  std::vector<double> xy = points;
  auto *p = reinterpret_cast<double(*)[2]>(xy.data());
  EXPECT_EQ(qv_geog_to_proj(cs.get(), n, p), n) << text;
  EXPECT_EQ(qv_proj_to_geog(cs.get(), n, p), n) << text;
  // Where the map squeezes the sphere (next to a pointed pole or a pole
  // line) the rounding of the image alone moves its inverse by more than
  // 1e-9 degrees: there the bound is four ulps of the image over the
  // map's least stretch (metres per degree of arc, from the forward's
  // differences over 1e-7 degrees).
  std::vector<double> image = points;
  qv_geog_to_proj(cs.get(), n, reinterpret_cast<double(*)[2]>(image.data()));
  double worst = 0;
  int misses = 0;
  for (int i = 0; i < n; ++i) {
    const double lon = points[2 * i], lat = points[2 * i + 1];
    const double e = std::fmax(std::fabs(xy[2 * i + 1] - lat),
                               std::fabs(std::remainder(xy[2 * i] - lon, 360.0)) *
                                   std::cos(lat * M_PI / 180));
    if (!(e <= worst)) worst = e;
    double allowed = r.tolerance;
    if (!(e <= allowed)) {
      constexpr double h = 1e-7;
      const double c = std::fmax(std::cos(lat * M_PI / 180), 1e-300);
      const double dlat = lat > 0 ? -h : h;
      double d[3][2] = {{lon, lat}, {lon + h / c, lat}, {lon, lat + dlat}};
      qv_geog_to_proj(cs.get(), 3, d);
      const double a = (d[1][0] - d[0][0]) / h, b = (d[2][0] - d[0][0]) / dlat;
      const double cc = (d[1][1] - d[0][1]) / h, dd = (d[2][1] - d[0][1]) / dlat;
      // The least singular value of [[a, b], [cc, dd]].
      const double s1 = a * a + b * b + cc * cc + dd * dd, det = std::fabs(a * dd - b * cc);
      const double least = det / std::sqrt((s1 + std::sqrt(std::fmax(s1 * s1 - 4 * det * det, 0))) / 2);
      const double ulp = std::fmax(std::fabs(image[2 * i]), std::fabs(image[2 * i + 1])) * 0x1p-52;
      allowed = std::fmax(allowed, 4 * ulp / least);
    }
    if (!(e <= allowed) && misses++ < 3)
      ADD_FAILURE() << r.projection << (sphere ? " sphere" : " WGS 84") << ": " << e
                    << " degrees back at " << lon << ", " << lat;
  }
  std::printf("%-40s %-7s %6d points, worst %.2e degrees, %d beyond %.0e\n", r.projection,
              sphere ? "sphere" : "WGS 84", n, worst, misses, r.tolerance);
}

const std::pair<const char *, double> kMeridian{"Central_Meridian", 15.0};

TEST(HorizonRoundTrip, InsideEveryOutlineBothWays) {
  const row rows[] = {
      {"Plate_Carree", {kMeridian}},
      {"Equidistant_Cylindrical", {kMeridian, {"Standard_Parallel_1", 30}}},
      {"Miller_Cylindrical", {kMeridian}},
      {"Mercator", {kMeridian, {"Standard_Parallel_1", 20}}},
      // The equal-area cylinders, Albers and the flat-polar quartic take
      // the pole for a y within the library tolerance of the pole's, which
      // is 1e-7 rad from it (their row's bound); Aitoff and Goode's polar
      // zones lose digits to an arcsine next to the pole.
      {"Cylindrical_Equal_Area", {kMeridian, {"Standard_Parallel_1", 30}}, 6e-6},
      {"Behrmann", {kMeridian}, 6e-6},
      {"Gall_Stereographic", {kMeridian}},
      {"Sinusoidal", {kMeridian}},
      {"Mollweide", {kMeridian}},
      {"Eckert_I", {kMeridian}},
      {"Eckert_II", {kMeridian}},
      {"Eckert_III", {kMeridian}},
      {"Eckert_IV", {kMeridian}},
      {"Eckert_V", {kMeridian}},
      {"Eckert_VI", {kMeridian}},
      {"Robinson", {kMeridian}},
      {"Robinson_ORBEX", {kMeridian}},
      {"Craster_Parabolic", {kMeridian}},
      {"Flat_Polar_Quartic", {kMeridian}, 2e-6},
      {"Quartic_Authalic", {kMeridian}},
      {"Times", {kMeridian}},
      {"Winkel_I", {kMeridian, {"Standard_Parallel_1", 40}}},
      {"Winkel_II", {kMeridian, {"Standard_Parallel_1", 40}}},
      {"Winkel_Tripel", {kMeridian, {"Standard_Parallel_1", 50.467}}},
      {"Hammer_Aitoff", {kMeridian}},
      {"Aitoff", {kMeridian}, 2e-7},
      {"Van_der_Grinten_I", {kMeridian}},
      {"Loximuthal", {kMeridian, {"Central_Parallel", 40}}},
      {"Bonne", {kMeridian, {"Standard_Parallel_1", 45}}},
      {"Goode_Homolosine", {kMeridian}, 3e-9},
      {"Goode_Homolosine", {kMeridian, {"Option", 1}}, 3e-9},
      {"Goode_Homolosine", {kMeridian, {"Option", 2}}, 3e-9},
      {"Polyconic", {kMeridian, {"Latitude_Of_Origin", 30}}},
      {"Lambert_Conformal_Conic",
       {kMeridian, {"Standard_Parallel_1", 33}, {"Standard_Parallel_2", 45}, {"Latitude_Of_Origin", 23}}},
      {"Albers",
       {kMeridian, {"Standard_Parallel_1", 29.5}, {"Standard_Parallel_2", 45.5}, {"Latitude_Of_Origin", 23}},
       6e-6},
      {"Equidistant_Conic",
       {kMeridian, {"Standard_Parallel_1", 20}, {"Standard_Parallel_2", 60}, {"Latitude_Of_Origin", 40}}},
      {"Ney_Modified_Conic",
       {kMeridian, {"Standard_Parallel_1", 71}, {"Latitude_Of_Origin", 80}}},
      // A quarter degree from the antipode, at the horizon's cut, the
      // inverse magnifies rounding some 460 times.
      {"Lambert_Azimuthal_Equal_Area", {kMeridian, {"Latitude_Of_Origin", 52}}, 2e-9},
      {"Lambert_Azimuthal_Equal_Area", {kMeridian, {"Latitude_Of_Origin", 90}}},
      {"Azimuthal_Equidistant", {kMeridian, {"Latitude_Of_Origin", 40}}},
      {"Azimuthal_Equidistant", {kMeridian, {"Latitude_Of_Origin", -90}}},
      {"Stereographic", {kMeridian, {"Latitude_Of_Origin", 40}}},
      {"Stereographic_North_Pole", {kMeridian, {"Standard_Parallel_1", 71}}},
      {"Orthographic", {{"Longitude_Of_Center", 15}, {"Latitude_Of_Center", 40}}},
      {"Gnomonic", {{"Longitude_Of_Center", 15}, {"Latitude_Of_Center", 40}}},
      // At the outline, 2e-5 rad short of the limb, the map is most
      // compressed.
      {"Vertical_Near_Side_Perspective",
       {{"Longitude_Of_Center", 15}, {"Latitude_Of_Center", 40}, {"Height", 35786000}},
       1e-8},
      {"Vertical_Near_Side_Perspective",
       {{"Longitude_Of_Center", 15}, {"Latitude_Of_Center", -70}, {"Height", 1e6}},
       1e-8},
      {"Two_Point_Equidistant",
       {{"Longitude_Of_1st_Point", 0}, {"Latitude_Of_1st_Point", 30}, {"Longitude_Of_2nd_Point", 40},
        {"Latitude_Of_2nd_Point", 50}}},
      {"Local", {{"Longitude_Of_Center", 15}, {"Latitude_Of_Center", 40}, {"Azimuth", 10}}},
      {"Gauss_Kruger", {kMeridian, {"Scale_Factor", 0.9996}, {"Latitude_Of_Origin", 0}}},
      {"Transverse_Mercator", {kMeridian, {"Scale_Factor", 0.9996}, {"Latitude_Of_Origin", 30}}},
      {"Transverse_Mercator_Complex",
       {kMeridian, {"Scale_Factor", 0.9996}, {"Latitude_Of_Origin", 0}}},
      {"Cassini", {kMeridian, {"Scale_Factor", 1}, {"Latitude_Of_Origin", 40}}},
      {"Double_Stereographic", {kMeridian, {"Scale_Factor", 1}, {"Latitude_Of_Origin", 52}}},
      {"Double_Stereographic", {kMeridian, {"Scale_Factor", 0.9999}, {"Latitude_Of_Origin", 0}}},
      {"New_Zealand_Map_Grid", {{"Longitude_Of_Origin", 173}, {"Latitude_Of_Origin", -41}}},
      {"Hotine_Oblique_Mercator_Azimuth_Center",
       {{"Scale_Factor", 1}, {"Azimuth", 30}, {"Longitude_Of_Center", 10}, {"Latitude_Of_Center", 45}}},
      {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
       {{"Scale_Factor", 1}, {"Azimuth", 90}, {"Longitude_Of_Center", 19}, {"Latitude_Of_Center", 47}}},
      {"Hotine_Oblique_Mercator_Two_Point_Center",
       {{"Scale_Factor", 1}, {"Longitude_Of_1st_Point", 5}, {"Latitude_Of_1st_Point", 45},
        {"Longitude_Of_2nd_Point", 12}, {"Latitude_Of_2nd_Point", 49}, {"Latitude_Of_Center", 47}}},
      {"Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
       {{"Scale_Factor", 1}, {"Longitude_Of_1st_Point", 30}, {"Latitude_Of_1st_Point", 10},
        {"Longitude_Of_2nd_Point", 40}, {"Latitude_Of_2nd_Point", -5}, {"Latitude_Of_Center", 3}}},
      {"Rectified_Skew_Orthomorphic_Center",
       {{"Scale_Factor", 0.99984}, {"Azimuth", 53.3158204722222}, {"Longitude_Of_Center", 115},
        {"Latitude_Of_Center", 4}, {"XY_Plane_Rotation", 53.1301023611111}}},
      {"Rectified_Skew_Orthomorphic_Natural_Origin",
       {{"Scale_Factor", 1}, {"Azimuth", -40}, {"Longitude_Of_Center", -60},
        {"Latitude_Of_Center", -35}, {"XY_Plane_Rotation", 720}}},
      {"Laborde_Oblique_Mercator",
       {{"Scale_Factor", 0.9995}, {"Azimuth", 18.9}, {"Longitude_Of_Center", 46.4372291666667},
        {"Latitude_Of_Center", -18.9}}},
      {"Krovak",
       {{"Pseudo_Standard_Parallel_1", 78.5}, {"Scale_Factor", 0.9999},
        {"Azimuth", 30.28813975277778}, {"Longitude_Of_Center", 24.83333333333333},
        {"Latitude_Of_Center", 49.5}, {"X_Scale", 1}, {"Y_Scale", 1}, {"XY_Plane_Rotation", 0}}},
  };
  for (const row &r : rows)
    for (bool sphere : {true, false}) round_trip(r, sphere);
}

}  // namespace
