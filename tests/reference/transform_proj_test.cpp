// Transform through the agent against PROJ on the same definitions:
// seeded points, lines and polygons around Paris in GCS_WGS_1984 are moved
// into UTM zone 31N and web Mercator, written back by AsText, and every
// vertex is compared with PROJ's proj_trans of the stored vertex, within
// one system unit of the target grid (1e-4 m) plus 1e-6 m. Seed and count
// printed.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "agent.h"
#include "stored_geometry.hpp"
#include "wgs84_systems.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

using hxtest::kUtm31Text;
using hxtest::kWgs84Text;
// The spheroid here is flattened, while the PROJ definition paired with it below is a sphere of
// radius 6378137. The two agree because this projection puts the latitude unchanged into the
// spherical formulas.
const char kWebMercator[] =
    "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",GEOGCS[\"GCS_WGS_1984\",DATUM["
    "\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator_Auxiliary_Sphere\"],"
    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
    "PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";

using hxtest::numbersOf;

// A seeded shape around Paris: a point, a line of 2 to 20 vertices, or a
// rectangle; its text and its vertices in degrees.
std::string random_shape(std::mt19937 &rng, int kind) {
  // Nineteen steps of at most 0.06 degrees take a line from 3.5 to no further than 4.64 east, so
  // every shape stays inside UTM zone 31, which spans 0 to 6 east.
  std::uniform_real_distribution<double> lon(1.5, 3.5), lat(48.0, 49.5), step(-0.05, 0.05);
  char buffer[64];
  // Each call returns its own string, so the shared buffer can be reused several times within one
  // expression.
  auto pt = [&](double x, double y) {
    std::snprintf(buffer, sizeof buffer, "%.7f %.7f", x, y);
    return std::string(buffer);
  };
  if (kind == 0) return "POINT (" + pt(lon(rng), lat(rng)) + ")";
  if (kind == 1) {
    double x = lon(rng), y = lat(rng);
    std::string text = "LINESTRING (" + pt(x, y);
    const int n = 1 + static_cast<int>(rng() % 19);
    // x grows by 0.01 to 0.06 at each step, so a line never turns back on itself or crosses
    // itself.
    for (int i = 0; i < n; ++i) text += ", " + pt(x += 0.01 + std::fabs(step(rng)), y += step(rng));
    return text + ")";
  }
  // The 0.01 added to each side keeps the rectangle from collapsing when a step is close to zero.
  const double x = lon(rng), y = lat(rng), w = 0.01 + std::fabs(step(rng)),
               h = 0.01 + std::fabs(step(rng));
  return "POLYGON ((" + pt(x, y) + ", " + pt(x + w, y) + ", " + pt(x + w, y + h) + ", " +
         pt(x, y + h) + ", " + pt(x, y) + "))";
}

// Each shape is stored once and read twice: directly as text for PROJ's input, and through
// Transform and then AsText for the result under test.
TEST(TransformProjReference, VerticesAgainstProjTrans) {
  hxagent::Library library{HX_LIBRARY_PATH};
  ASSERT_TRUE(library.loaded()) << library.error();
  constexpr unsigned kSeed = 20261227;
  constexpr int kShapes = 300;
  std::printf("seed %u, %d shapes per target\n", kSeed, kShapes);
  const SpatialRef wgs = hxtest::spatial_ref(kWgs84Text, -400, 1e9);
  struct Target {
    const char *what;
    SpatialRef ref;
    const char *proj;
  };
  // The scale of 10000 units per metre gives both targets the 1e-4 m grid that the tolerance below
  // is built on.
  const Target targets[] = {
      {"UTM 31N", hxtest::spatial_ref(kUtm31Text, -5123200, 10000),
       "+proj=utm +zone=31 +ellps=WGS84"},
      {"web Mercator", hxtest::spatial_ref(kWebMercator, -20037700, 10000),
       "+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +nadgrids=@null"},
  };
  PJ_CONTEXT *ctx = proj_context_create();
  Session s;
  for (const Target &t : targets) {
    PJ *pj = proj_create(ctx, t.proj);
    ASSERT_NE(pj, nullptr) << t.proj;
    // Seeding again for each target gives both the same 300 shapes, 100 of each kind.
    std::mt19937 rng(kSeed);
    double worst = 0;
    int vertices = 0;
    for (int k = 0; k < kShapes; ++k) {
      const std::string text = random_shape(rng, k % 3);
      const std::optional<GeometryIn> g = hxtest::storedFromText(s, library, text, wgs);
      ASSERT_TRUE(g) << text;
      // The stored vertices, as the source grid holds them.
      Call back(s, "AsText");
      back.spatial_ref("sr", wgs).geometry("g", *g).indicator("text_ind", 0);
      ASSERT_TRUE(back.invoke(library));
      const std::vector<double> lonlat = numbersOf(back.out_lob("text"));

      Call move(s, "Transform");
      move.number("code", 0).spatial_ref("sr1", wgs).spatial_ref("sr2", t.ref);
      move.number("numpts", g->numpts).number("entity", g->entity).lob("points", g->points);
      move.indicator("points_ind", 0).indicator("out.points_ind", 0);
      ASSERT_TRUE(move.invoke(library));
      // The message is evaluated only when the check fails, so raised()[0] is read only if an
      // error exists.
      ASSERT_TRUE(move.raised().empty()) << t.what << " " << text << ": " << move.raised()[0].text;
      GeometryIn moved{move.out_integer("out.numpts").value_or(0),
                       move.out_integer("out.entity").value_or(0), move.out_lob("out.points")};
      Call out(s, "AsText");
      out.spatial_ref("sr", t.ref).geometry("g", moved).indicator("text_ind", 0);
      ASSERT_TRUE(out.invoke(library));
      const std::vector<double> xy = numbersOf(out.out_lob("text"));
      // This must stop the test on a mismatch, because the loop below indexes lonlat by the size
      // of xy.
      ASSERT_EQ(xy.size(), lonlat.size()) << t.what << " " << text << " -> " << out.out_lob("text");
      for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        // These PROJ pipelines take longitude first, in radians.
        PJ_COORD in = proj_coord(proj_torad(lonlat[i]), proj_torad(lonlat[i + 1]), 0, 0);
        const PJ_COORD p = proj_trans(pj, PJ_FWD, in);
        const double d = std::hypot(xy[i] - p.xy.x, xy[i + 1] - p.xy.y);
        worst = std::fmax(worst, d);
        // Rounding both axes to the nearest 1e-4 m moves a point by at most about 0.71e-4 m, which
        // fits under the limit of 1.01e-4 m. A failure here doesn't end the loop, so the largest
        // distance is still printed.
        EXPECT_LT(d, 1e-4 + 1e-6) << t.what << " " << text << " vertex " << i / 2;
        ++vertices;
      }
    }
    std::printf("%s: %d vertices, largest distance from PROJ %.3g m\n", t.what, vertices, worst);
    proj_destroy(pj);
  }
  proj_context_destroy(ctx);
}

}  // namespace
