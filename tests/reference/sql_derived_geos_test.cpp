// ST_Centroid, ST_PointOnSurface and ST_ConvexHull through Geom_Operation
// against GEOS on seeded random shapes of every kind stored at a grid of
// 0.001 (coordinates are whole world units): points and multipoints with
// repeats, collinear points, two-point lines, lines, multilines, star areas
// with holes and multipolygons. The centroid lies within half a grid unit
// of GEOSGetCentroid on each axis (it is put on the grid); the point on
// the surface of a point set is one of its points as near its centroid as
// GEOSPointOnSurface's, and that of an area lies in it; the hull is
// GEOSEquals to GEOSConvexHull, of the same kind. Seed printed.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "agent.h"
#include "geos_shapes.hpp"
#include "shape_generators.hpp"
#include "stored_geometry.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;
using hxtest::GeosDeleter;
using hxtest::GeosGeometry;
using hxtest::Run;
using P = HxSimpleIntPoint;

constexpr int kCentroid = 17, kConvexHull = 18, kPointOnSurface = 22;

// Writes the run as it stands, so (1,2) and (3,4) give "1 2, 3 4". Nothing is closed here: a ring
// must already end on its first vertex, or GEOS refuses the text.
std::string coords(const Run &run) {
  std::string out;
  for (const P &p : run) out += (out.empty() ? "" : ", ") + std::to_string(p.x) + " " + std::to_string(p.y);
  return out;
}

// Leaves out the keyword, so the same text can follow POLYGON or be listed inside MULTIPOLYGON.
// The outer ring has to come first, as WKT takes the later rings for holes.
std::string polygonText(const hxtest::Polygon &p) {
  std::string out = "(" + coords(p.outer) + ")";
  for (const Run &h : p.holes) out += ", (" + coords(h) + ")";
  return "(" + out + ")";
}

// Shapes of every kind on whole world units within [10, 990].
std::string drawShape(std::mt19937_64 &rng, int kind) {
  const auto uniform = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  const auto at = [&] { return P{uniform(10, 990), uniform(10, 990)}; };
  switch (kind) {
    case 0: return "POINT (" + coords({at()}) + ")";
    case 1: {
      Run pts;
      // About one draw in four repeats the point before it, which puts equal neighbours in the
      // set. The first point has nothing to repeat and is always a fresh draw.
      for (int64_t k = uniform(2, 6); k > 0; --k) pts.push_back(uniform(0, 3) == 0 && !pts.empty() ? pts.back() : at());
      return "MULTIPOINT (" + coords(pts) + ")";
    }
    case 2: {  // collinear points along a lattice direction
      const P a = at();
      const int64_t dx = uniform(-3, 3), dy = uniform(1, 3);
      Run pts;
      for (int64_t k = uniform(3, 5); k > 0; --k) pts.push_back({a.x + dx * uniform(0, 40), std::min<int64_t>(990, a.y + dy * uniform(0, 40))});
      return "MULTIPOINT (" + coords(pts) + ")";
    }
    case 3: {
      const P a = at();
      // Redrawn until it differs from a, because two equal ends would make a line without length.
      P b = at();
      while (b.x == a.x && b.y == a.y) b = at();
      return "LINESTRING (" + coords({a, b}) + ")";
    }
    case 4: return "LINESTRING (" + coords(hxtest::randomWalk(rng, static_cast<int>(uniform(3, 12)), 80, 10, 990)) + ")";
    case 5: {
      std::string out;
      for (int64_t k = uniform(2, 3); k > 0; --k)
        out += (out.empty() ? "(" : ", (") + coords(hxtest::randomWalk(rng, static_cast<int>(uniform(2, 6)), 80, 10, 990)) + ")";
      return "MULTILINESTRING (" + out + ")";
    }
    case 6: {
      // The centre is placed so that a circle of radius r about it stays within 10 to 990: with r
      // = 300 it lies in 310 to 690.
      const int64_t r = uniform(60, 300);
      return "POLYGON " + polygonText(hxtest::starPolygon(rng, static_cast<int>(uniform(5, 16)), static_cast<int>(uniform(0, 2)),
                                                          uniform(r + 10, 990 - r), uniform(r + 10, 990 - r), static_cast<double>(r)));
    }
    default: {
      std::string out;
      for (int k = 0; k < 2; ++k) {
        // The two areas get separate halves, as the parts of a valid multipolygon must not
        // overlap. The first circle reaches x = 490 at most and the second 510 at least: with r =
        // 120 the centres lie in 130 to 370 and in 630 to 870.
        const int64_t r = uniform(40, 120), cx = k == 0 ? uniform(r + 10, 490 - r) : uniform(510 + r, 990 - r);
        out += (out.empty() ? "" : ", ") +
               polygonText(hxtest::starPolygon(rng, static_cast<int>(uniform(5, 10)), 0, cx, uniform(r + 10, 990 - r),
                                               static_cast<double>(r)));
      }
      return "MULTIPOLYGON (" + out + ")";
    }
  }
}

class SqlDerivedGeos : public ::testing::Test {
 protected:
  // Gives null when the text is no WKT. The test leans on that: on an error operation returns a
  // message such as "raised ...", which does not parse here, so the shape is reported as failed.
  GeosGeometry read(const std::string &text) {
    GEOSWKTReader *reader = GEOSWKTReader_create_r(ctx());
    GeosGeometry g(GEOSWKTReader_read_r(ctx(), reader, text.c_str()), GeosDeleter{ctx()});
    GEOSWKTReader_destroy_r(ctx(), reader);
    return g;
  }
  // The operation's result as text, or what went wrong.
  std::string operation(Session &s, int code, const GeometryIn &g) {
    Call call(s, "Geom_Operation");
    call.number("operation", code).spatial_ref("sr", hxtest::plainRef()).geometry("g", g).indicator("out.points_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty()) return "raised " + call.raised().back().text;
    GeometryIn r;
    // An indicator of -1 stands for a null count and is read as 0 points, an empty result. Where
    // the count itself is absent, -1 is filled in.
    r.numpts = call.out_indicator("out.numpts_ind") == -1 ? 0 : call.out_integer("out.numpts").value_or(-1);
    r.entity = call.out_integer("out.entity").value_or(-1);
    r.points = call.out_lob("out.points");
    // A second call turns the stored result into text, under the same spatial reference as the
    // first, so that GEOS can read it in world units.
    Call text(s, "AsText");
    text.spatial_ref("sr", hxtest::plainRef()).geometry("g", r);
    EXPECT_TRUE(text.invoke(library));
    if (!text.raised().empty()) return "AsText raised " + text.raised().back().text;
    return text.out_lob("text");
  }
  double coord(const GEOSGeometry *point, bool y) {
    double v = 0;
    (y ? GEOSGeomGetY_r : GEOSGeomGetX_r)(ctx(), point, &v);
    return v;
  }
  double distance(const GEOSGeometry *a, const GEOSGeometry *b) {
    double d = -1;
    GEOSDistance_r(ctx(), a, b, &d);
    return d;
  }

  GEOSContextHandle_t ctx() const { return geos.get(); }
  hxtest::GeosContext geos;
  hxagent::Library library{HX_LIBRARY_PATH};
};

TEST_F(SqlDerivedGeos, CentroidPointOnSurfaceAndHull_400Shapes) {
  ASSERT_TRUE(library.loaded()) << library.error();
  constexpr unsigned kSeed = 20270117;
  constexpr int kShapes = 400, kKinds = 8;
  std::printf("seed %u, %d shapes\n", kSeed, kShapes);
  std::mt19937_64 rng(kSeed);
  Session s;
  int checked = 0, failures = 0;
  // Counts every failure but reports only the first ten; the check on failures after the loop
  // covers the rest.
  const auto fail = [&](const std::string &what, const std::string &text, const std::string &ours) {
    if (++failures <= 10) ADD_FAILURE() << what << ": " << text << " gave " << ours;
  };
  for (int i = 0; i < kShapes; ++i) {
    const std::string text = drawShape(rng, i % kKinds);
    GeosGeometry g = read(text);
    ASSERT_TRUE(g != nullptr) << text;
    // GEOS is a reference for valid shapes only. Shapes dropped here or refused by the library do
    // not count as checked.
    if (!GEOSisValid_r(ctx(), g.get())) continue;
    const auto stored = hxtest::storedFromText(s, library, text);
    if (!stored) continue;
    ++checked;
    // The centroid, on the grid.
    const std::string centroid = operation(s, kCentroid, *stored);
    // The null test below comes first, since the type and coordinate calls need a geometry. The
    // 1e-9 is room for floating point on top of half of 0.001: a centroid at 333.33333 goes to
    // 333.333, off by 0.00033, and passes.
    GeosGeometry ours = read(centroid), theirs(GEOSGetCentroid_r(ctx(), g.get()), GeosDeleter{ctx()});
    if (ours == nullptr || GEOSGeomTypeId_r(ctx(), ours.get()) != GEOS_POINT ||
        std::fabs(coord(ours.get(), false) - coord(theirs.get(), false)) > 0.0005 + 1e-9 ||
        std::fabs(coord(ours.get(), true) - coord(theirs.get(), true)) > 0.0005 + 1e-9)
      fail("centroid", text, centroid);
    // The point on the surface.
    const int type = GEOSGeomTypeId_r(ctx(), g.get());
    const std::string surface = operation(s, kPointOnSurface, *stored);
    GeosGeometry on = read(surface);
    if (on == nullptr || GEOSGeomTypeId_r(ctx(), on.get()) != GEOS_POINT) {
      fail("point on surface", text, surface);
    } else if (type == GEOS_POINT || type == GEOS_MULTIPOINT) {
      // Distances to the centroid are compared, not the points themselves, because two points can
      // be equally near: for (0 0) and (10 0) the centroid is (5 0) and either answer is right.
      GeosGeometry geosOn(GEOSPointOnSurface_r(ctx(), g.get()), GeosDeleter{ctx()});
      if (!GEOSIntersects_r(ctx(), on.get(), g.get()) ||
          std::fabs(distance(on.get(), theirs.get()) - distance(geosOn.get(), theirs.get())) > 1e-9)
        fail("point on surface", text, surface);
    } else if (type == GEOS_POLYGON || type == GEOS_MULTIPOLYGON) {
      if (!GEOSIntersects_r(ctx(), on.get(), g.get())) fail("point on surface", text, surface);
    }
    // The hull, of the kind GEOS gives.
    const std::string hull = operation(s, kConvexHull, *stored);
    // The kinds are compared as well, because a hull can shrink to a line or a point. GEOSEquals_r
    // compares point sets, so the ring's start vertex and direction do not matter.
    GeosGeometry ourHull = read(hull), geosHull(GEOSConvexHull_r(ctx(), g.get()), GeosDeleter{ctx()});
    if (ourHull == nullptr || GEOSGeomTypeId_r(ctx(), ourHull.get()) != GEOSGeomTypeId_r(ctx(), geosHull.get()) ||
        !GEOSEquals_r(ctx(), ourHull.get(), geosHull.get()))
      fail("hull", text, hull);
  }
  std::printf("%d shapes checked\n", checked);
  EXPECT_EQ(failures, 0);
  // Keeps the test from passing on skipped shapes: more than 300 of the 400 must have been
  // compared.
  EXPECT_GT(checked, kShapes * 3 / 4);
}

}  // namespace
