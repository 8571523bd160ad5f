// The planar buffer against GEOSBufferWithParams (round caps and joins,
// quadSegs = n / 4) on seeded integer shapes at distances of 1000 system
// units and more: area within 0.5 % of GEOS's (or, where the polygons of
// the arcs decide the area, within GEOS's own distance from the exact
// buffer), a result both our verifier and GEOSisValid accept, and a result
// that covers the input (positive distances) or that it covers (negative).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geos_overlay.hpp"
#include "geos_shapes.hpp"
#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::GeosGeometry;
using hxtest::LiveShape;
using hxtest::Polygon;
using hxtest::Run;

constexpr unsigned kSeed = 20261227;
constexpr int kCasesPerKind = 40;
constexpr double kAreaTolerance = 0.005;
constexpr int kMaxPoints = 400000;

// One input as our shape and as GEOS's.
struct Input {
  int entity;
  std::vector<HxSimpleIntPoint> points;
  std::function<GeosGeometry(GEOSContextHandle_t)> geos;
};

Input pointsInput(const std::vector<HxSimpleIntPoint> &pts) {
  const int entity = pts.size() == 1 ? HX_ENTITY_POINT : HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
  return {entity, pts, [pts](GEOSContextHandle_t c) { return hxtest::geosMultiPoint(c, pts); }};
}
Input lineInput(const std::vector<Run> &parts) {
  const int entity = parts.size() == 1 ? HX_ENTITY_LINE : HX_ENTITY_LINE | HX_ENTITY_MULTIPART;
  return {entity, hxtest::linePoints(parts), [parts](GEOSContextHandle_t c) { return hxtest::geosLine(c, parts); }};
}
Input areaInput(const std::vector<Polygon> &polys) {
  const int entity = polys.size() == 1 ? HX_ENTITY_AREA : HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
  return {entity, hxtest::areaPoints(polys), [polys](GEOSContextHandle_t c) { return hxtest::geosArea(c, polys); }};
}

constexpr int64_t kCentre = 1000000;

HxSimpleIntPoint around(std::mt19937_64 &rng, int64_t spread) {
  std::uniform_int_distribution<int64_t> d(-spread, spread);
  return {kCentre + d(rng), kCentre + d(rng)};
}

// A line from the centre in a random direction, turning by up to maxTurn
// radians at each vertex.
Run turningLine(std::mt19937_64 &rng, int n, double minStep, double maxStep, double maxTurn) {
  const double heading = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(rng);
  return hxtest::turningLine(rng, {kCentre, kCentre}, heading, n, minStep, maxStep, maxTurn);
}

Run rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

struct Kind {
  const char *name;
  std::function<Input(std::mt19937_64 &)> make;
  bool negative;  // also buffered with a negative distance
};

std::vector<Kind> kinds() {
  return {
      {"point", [](std::mt19937_64 &r) { return pointsInput({around(r, 50000)}); }, false},
      {"multipoint",
       [](std::mt19937_64 &r) {
         std::uniform_int_distribution<int> n(2, 12);
         std::vector<HxSimpleIntPoint> pts;
         for (int i = n(r); i > 0; --i) pts.push_back(around(r, 8000));
         return pointsInput(pts);
       },
       false},
      {"turning line", [](std::mt19937_64 &r) { return lineInput({turningLine(r, 30, 1000, 4000, 2.0)}); }, false},
      {"self-crossing line", [](std::mt19937_64 &r) {
         Run run;
         for (int i = 0; i < 12; ++i) run.push_back(around(r, 6000));
         return lineInput({run});
       },
       false},
      {"line with repeats, reversals and collinear runs",
       [](std::mt19937_64 &r) {
         Run base = turningLine(r, 10, 2000, 5000, 1.5), run;
         for (size_t i = 0; i < base.size(); ++i) {
           run.push_back(base[i]);
           if (i % 3 == 0) run.push_back(base[i]);  // repeat
           if (i + 1 < base.size() && i % 4 == 1) {
             // collinear midpoint, then back and forth along the segment
             const HxSimpleIntPoint m{(base[i].x + base[i + 1].x) / 2, (base[i].y + base[i + 1].y) / 2};
             run.push_back(m);
             run.push_back(base[i]);
             run.push_back(m);
           }
         }
         return lineInput({run});
       },
       false},
      {"multipart line", [](std::mt19937_64 &r) {
         return lineInput({turningLine(r, 8, 1000, 3000, 1.0), turningLine(r, 8, 1000, 3000, 1.0)});
       },
       false},
      {"star area with holes",
       [](std::mt19937_64 &r) {
         std::uniform_int_distribution<int> v(12, 60), h(0, 3);
         std::uniform_real_distribution<double> rad(8000, 30000);
         return areaInput({hxtest::starPolygon(r, v(r), h(r), kCentre, kCentre, rad(r))});
       },
       true},
      {"lattice area with holes",
       [](std::mt19937_64 &r) {
         std::uniform_int_distribution<int> c(2, 8);
         return areaInput({hxtest::latticePolygon(r, c(r), 6, kCentre, kCentre, 6000)});
       },
       true},
      {"hole touching its ring at a vertex",
       [](std::mt19937_64 &r) {
         std::uniform_int_distribution<int64_t> s(20000, 40000);
         const int64_t w = s(r), x = kCentre, y = kCentre;
         // A triangular hole with one vertex T on the outer ring's bottom
         // side: ours is one ring through T twice, GEOS's a polygon with a
         // hole touching its shell.
         const HxSimpleIntPoint t{x + w / 2, y};
         const Run outer = {t, {x + w, y}, {x + w, y + w}, {x, y + w}, {x, y}, t};
         const Run hole = {t, {x + w / 4, y + w / 2}, {x + 3 * w / 4, y + w / 2}, t};
         Run joined = outer;
         joined.insert(joined.end(), hole.begin() + 1, hole.end());
         const std::vector<Polygon> polys{Polygon{outer, {hole}}};
         return Input{HX_ENTITY_AREA, joined, [polys](GEOSContextHandle_t c) { return hxtest::geosArea(c, polys); }};
       },
       true},
      {"parts touching at a vertex",
       [](std::mt19937_64 &r) {
         std::uniform_int_distribution<int64_t> s(8000, 20000);
         const int64_t a = s(r), b = s(r), x = kCentre, y = kCentre;
         return areaInput({Polygon{rect(x, y, x + a, y + a), {}}, Polygon{rect(x + a, y + a, x + a + b, y + a + b), {}}});
       },
       true},
      {"parts sharing an edge",
       [](std::mt19937_64 &r) {
         std::uniform_int_distribution<int64_t> s(8000, 20000);
         const int64_t a = s(r), b = s(r), x = kCentre, y = kCentre;
         return areaInput({Polygon{rect(x, y, x + a, y + a), {}}, Polygon{rect(x + a, y, x + a + b, y + b), {}}});
       },
       false},
      // Enough pieces that the outlines unite in several batches.
      {"long turning line", [](std::mt19937_64 &r) { return lineInput({turningLine(r, 400, 1000, 3000, 1.0)}); }, false},
      {"many points",
       [](std::mt19937_64 &r) {
         std::uniform_int_distribution<int> n(130, 160);
         std::vector<HxSimpleIntPoint> pts;
         for (int i = n(r); i > 0; --i) pts.push_back(around(r, 40000));
         return pointsInput(pts);
       },
       false},
  };
}

// GEOS's buffer with this many segments per quadrant stands for the exact
// one: its arcs lie within 0.0005 % of their radius from the circle.
constexpr int kExactQuadrantSegments = 256;

GeosGeometry geosBuffer(GEOSContextHandle_t ctx, const GEOSGeometry *g, double d, int quadrantSegments) {
  GEOSBufferParams *params = GEOSBufferParams_create_r(ctx);
  GEOSBufferParams_setQuadrantSegments_r(ctx, params, quadrantSegments);
  GeosGeometry buffer(GEOSBufferWithParams_r(ctx, g, params, d), hxtest::GeosDeleter{ctx});
  GEOSBufferParams_destroy_r(ctx, params);
  return buffer;
}

double areaOf(GEOSContextHandle_t ctx, const GeosGeometry &g) {
  double area = 0;
  GEOSArea_r(ctx, g.get(), &area);
  return area;
}

class BufferGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
};

TEST_F(BufferGeos, AreaWithinHalfAPercentValidAndCovering_40CasesPerKind_n96And32) {
  std::printf("seed %u, %d cases per kind, tolerance %.3f\n", kSeed, kCasesPerKind, kAreaTolerance);
  GEOSContextHandle_t ctx = geos.get();
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> distance(1000, 6000);
  double largest = 0;
  int runs = 0, skipped = 0, arcBound = 0;
  for (const Kind &kind : kinds()) {
    double kindLargest = 0, kindSymDiff = 0;
    for (int i = 0; i < kCasesPerKind; ++i) {
      const Input in = kind.make(rng);
      const double d0 = distance(rng);
      for (const int n : {96, 32}) {
        for (const double d : {d0, -d0}) {
          if (d < 0 && !kind.negative) continue;
          LiveShape shape(in.entity, in.points);
          ASSERT_EQ(shape.rc, 0);
          GeosGeometry g = in.geos(ctx);
          if ((in.entity & HX_ENTITY_AREA) && GEOSisValid_r(ctx, g.get()) != 1) {
            ++skipped;
            continue;
          }
          ASSERT_EQ(HxsShapeVerify(shape.get()), 0) << kind.name << " case " << i;
          LiveShape out(HX_ENTITY_NIL, {});
          ASSERT_EQ(HxsShapeAllocate(out.get(), kMaxPoints, 0, 0), 0);
          const int rc = HxsShapeBuffer(shape.get(), d, out.get(), n, kMaxPoints);
          ASSERT_EQ(rc, 0) << kind.name << " case " << i << " d " << d << " n " << n;

          const GeosGeometry theirs = geosBuffer(ctx, g.get(), d, n / 4);
          const double theirArea = areaOf(ctx, theirs);

          const std::string what = std::string(kind.name) + " case " + std::to_string(i) + " d " +
                                   std::to_string(d) + " n " + std::to_string(n);
          if (out.get()->numPoints == 0) {
            EXPECT_LT(theirArea, 1e-9 * 1e12) << what << ": nil against GEOS's " << theirArea;
            continue;
          }
          ASSERT_EQ(HxsShapeVerify(out.get()), 0) << what;
          const double ours = out.get()->area;
          const double rel = std::fabs(ours - theirArea) / theirArea;
          largest = std::max(largest, rel);
          kindLargest = std::max(kindLargest, rel);
          if (rel > kAreaTolerance) {
            // Where the polygons of the arcs decide the area, as when an
            // inner buffer nearly consumes its area, GEOS's own area lies
            // farther than that from the exact buffer's: ours is held to
            // GEOS's distance from it.
            const double exact = areaOf(ctx, geosBuffer(ctx, g.get(), d, kExactQuadrantSegments));
            EXPECT_LE(std::fabs(ours - theirArea), std::fabs(theirArea - exact))
                << what << ": ours " << ours << " GEOS " << theirArea << ", exact " << exact;
            ++arcBound;
          }
          // Valid for GEOS loop by loop: a ring may pass a vertex twice.
          const hxtest::PieceDifference diff = hxtest::comparePiece(ctx, out.get(), theirs.get());
          EXPECT_TRUE(diff.ourValid) << what << ": " << diff.reason;
          kindSymDiff = std::max(kindSymDiff, diff.symDiffArea / theirArea);
          GeosGeometry mine = hxtest::geosArea(ctx, hxtest::polygonsOf(out.get()));
          if (d > 0) {
            EXPECT_EQ(GEOSCovers_r(ctx, mine.get(), g.get()), 1) << what;
          } else {
            EXPECT_EQ(GEOSCovers_r(ctx, g.get(), mine.get()), 1) << what;
          }
          ++runs;
        }
      }
    }
    std::printf("%-50s largest relative area difference %.5f, symmetric difference %.5f\n", kind.name,
                kindLargest, kindSymDiff);
  }
  std::printf("%d buffers compared (%d invalid inputs skipped); largest relative area difference %.5f; %d held to "
              "GEOS's distance from the exact buffer\n",
              runs, skipped, largest, arcBound);
}

}  // namespace
