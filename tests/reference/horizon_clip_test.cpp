// The geographic clip against GEOS on the same inputs. Areas: random stars
// over the world box's edges, clipped by the world box of a geographic
// system in degrees, against GEOSIntersection of the same points with the
// same one-vertex-per-degree box polygon (written out here from its rule):
// area to 1e-9 relative, outlines within one system unit (1e-9 degrees,
// discrete Hausdorff distance). Lines: random walks across the box against
// GEOSClipByRect, length to 1e-9 relative and within one system unit.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "geos_shapes.hpp"
#include "horizon_shapes.hpp"
#include "hx_shape.h"
#include "hx_status.h"
#include "memory_session.hpp"
#include "shape/src/reproject/reproject_internal.hpp"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::GeosDeleter;
using hxtest::GeosGeometry;

// Checks the library's clip of geographic shapes to the world box against GEOS, once for areas and
// once for lines. Each test makes random points rounded to the system unit, stores them in a
// shape, clips it with S_ClipGeographicToHorizon and gives GEOS the points read back from that
// shape, so both sides start from the same coordinates. The fixture turns point lists and clipped
// shapes into GEOS geometries, and the tests compare area or length first and then the outlines by
// Hausdorff distance.
constexpr double kUnit = 1e-9;  // one system unit in degrees
// The origin at -400 lies below every coordinate the tests make: stars stay within 230 degrees of
// zero, walks within 390.
const hxtest::Grid kGrid{HX_GCS_WGS84, -400, -400, 1 / kUnit};

// The GEOS context lives here because each GeosGeometry keeps it in its deleter; the geometries
// are locals of a test and so are gone before the fixture is.
class HorizonClipGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx() const { return geos.get(); }

  // Copies the points from index from up to, but not including, to. The geometry created from the
  // sequence takes it over, so callers do not free it.
  GEOSCoordSequence *sequence(const std::vector<HxSimplePoint> &p, size_t from, size_t to) const {
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx(), static_cast<unsigned>(to - from), 2);
    for (size_t i = from; i < to; ++i) GEOSCoordSeq_setXY_r(ctx(), seq, static_cast<unsigned>(i - from), p[i].x, p[i].y);
    return seq;
  }

  // Every ring (area) or part (line) of a shape as one multi-line string.
  GeosGeometry outlines(HxShape *s, bool area) const {
    int n = 0, parts = 0, rings = 0;
    EXPECT_EQ(HxShapeGetNumPoints(s, 0, 0, &n), HX_OK);
    EXPECT_EQ(HxShapeGetNumParts(s, &parts, &rings), HX_OK);
    std::vector<HxSimplePoint> p(static_cast<size_t>(n));
    std::vector<int> partStarts(static_cast<size_t>(parts + rings) + 1), ringStarts(static_cast<size_t>(parts + rings) + 1);
    EXPECT_EQ(HxShapeGetAllPoints(s, 1, partStarts.data(), area ? ringStarts.data() : nullptr, p.data(), nullptr, nullptr),
              HX_OK);
    // Areas are split at ring starts and lines at part starts; for lines the ring array is not
    // even requested.
    std::vector<int> &starts = area ? ringStarts : partStarts;
    const size_t count = static_cast<size_t>(area ? rings : parts);
    // The extra slot closes the last range, so range i runs from starts[i] to starts[i + 1]. With
    // starts 0 and 5 and n = 9, the second holds points 5 to 8.
    starts[count] = n;
    std::vector<GEOSGeometry *> lines;
    for (size_t i = 0; i < count; ++i) {
      EXPECT_GE(starts[i + 1] - starts[i], 2) << "part " << i << " of " << count;
      lines.push_back(GEOSGeom_createLineString_r(ctx(), sequence(p, static_cast<size_t>(starts[i]), static_cast<size_t>(starts[i + 1]))));
    }
    // The collection takes over the line strings but not the vector's array, so only the
    // collection needs a deleter.
    return GeosGeometry(GEOSGeom_createCollection_r(ctx(), GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size())),
                        GeosDeleter{ctx()});
  }

  // The ring must repeat its first point at the end, or GEOS refuses to create it. The polygon
  // then owns the shell.
  GeosGeometry polygonOf(const std::vector<HxSimplePoint> &ring) const {
    GEOSGeometry *shell = GEOSGeom_createLinearRing_r(ctx(), sequence(ring, 0, ring.size()));
    return GeosGeometry(GEOSGeom_createPolygon_r(ctx(), shell, nullptr, 0), GeosDeleter{ctx()});
  }

  GeosGeometry lineOf(const std::vector<HxSimplePoint> &pts) const {
    return GeosGeometry(GEOSGeom_createLineString_r(ctx(), sequence(pts, 0, pts.size())), GeosDeleter{ctx()});
  }

  double hausdorff(const GEOSGeometry *a, const GEOSGeometry *b) const {
    // A failed call could leave -1, which would pass the callers' upper limit, so the return value
    // is checked too.
    double d = -1;
    EXPECT_EQ(GEOSHausdorffDistance_r(ctx(), a, b, &d), 1);
    return d;
  }

  // The world points of a one-part shape, as it stores them.
  static std::vector<HxSimplePoint> storedPoints(HxShape *s) {
    int n = 0;
    EXPECT_EQ(HxShapeGetNumPoints(s, 0, 0, &n), HX_OK);
    std::vector<HxSimplePoint> p(static_cast<size_t>(n));
    // With a single part there are no starts to ask for, so both arrays are null.
    EXPECT_EQ(HxShapeGetAllPoints(s, 1, nullptr, nullptr, p.data(), nullptr, nullptr), HX_OK);
    return p;
  }
};

TEST_F(HorizonClipGeos, AreasMatchGeosIntersectionWithTheDensifiedBox_1e9Relative_60Stars) {
  const unsigned seed = 20261227;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> cx(-200, 200), cy(-100, 100), radius(5, 30);
  GeosGeometry box = polygonOf(hxtest::degreeRing(-180, -90, 180, 90, 0.0174532925199433));
  int compared = 0;
  for (int k = 0; k < 60; ++k) {
    const double x = cx(rng), y = cy(rng), r = radius(rng);
    std::vector<HxSimplePoint> ring;
    // Vertices go round the centre in 9 degree steps at half to full radius, so the star is jagged
    // but its edges do not cross.
    std::uniform_real_distribution<double> rr(0.5 * r, r);
    const int n = 40;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n, ri = rr(rng);
      ring.push_back({std::round((x + ri * std::cos(a)) / kUnit) * kUnit, std::round((y + ri * std::sin(a)) / kUnit) * kUnit});
    }
    ring.push_back(ring.front());
    HxShape *s = hxtest::worldShape(kGrid, 8, ring), *out = nullptr;
    ASSERT_NE(s, nullptr) << k;
    ASSERT_EQ(HxShapeCreate(nullptr, &out), HX_OK);
    ASSERT_EQ(S_ClipGeographicToHorizon(s, out), HX_OK) << k;
    GeosGeometry theirs(GEOSIntersection_r(ctx(), polygonOf(storedPoints(s)).get(), box.get()), GeosDeleter{ctx()});
    ASSERT_NE(theirs, nullptr);
    double theirArea = 0;
    GEOSArea_r(ctx(), theirs.get(), &theirArea);
    // A star that misses the box, such as one centred at latitude 100 with radius 5, must give a
    // nil shape, and GEOS must then find no area at all.
    if (HxShapeIsNil(out)) {
      EXPECT_EQ(theirArea, 0) << k;
    } else {
      double ours = 0;
      ASSERT_EQ(HxShapeGetArea(out, 0, &ours), HX_OK);
      EXPECT_NEAR(ours, theirArea, 1e-9 * theirArea) << k << " centre " << x << " " << y;
      // Equal areas could still hide a different outline, so the rings are also compared with the
      // boundary of GEOS's result.
      GeosGeometry boundary(GEOSBoundary_r(ctx(), theirs.get()), GeosDeleter{ctx()});
      EXPECT_LE(hausdorff(outlines(out, true).get(), boundary.get()), kUnit) << k;
      ++compared;
    }
    HxShapeFree(out);
    HxShapeFree(s);
  }
  // Keeps the test from passing on empty results: more than half of the stars must have reached
  // the comparison.
  EXPECT_GT(compared, 30);
}

TEST_F(HorizonClipGeos, LinesMatchGeosClipByRect_1e9Relative_60Walks) {
  const unsigned seed = 1227;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> start(-150, 150), step(-25, 25);
  int compared = 0;
  for (int k = 0; k < 60; ++k) {
    std::vector<HxSimplePoint> walk;
    // Halving y puts the start within 150 by 75 degrees, so every walk begins inside the box and
    // can leave it from there.
    double x = start(rng), y = start(rng) / 2;
    for (int i = 0; i < 30; ++i) {
      walk.push_back({std::round(x / kUnit) * kUnit, std::round(y / kUnit) * kUnit});
      // Clamping keeps long walks on the grid, whose origin is -400, while still letting them go
      // far outside the box.
      x = std::clamp(x + step(rng) * 2, -390.0, 390.0);
      y = std::clamp(y + step(rng), -200.0, 200.0);
    }
    HxShape *s = hxtest::worldShape(kGrid, 2, walk), *out = nullptr;
    ASSERT_NE(s, nullptr) << k;
    ASSERT_EQ(HxShapeCreate(nullptr, &out), HX_OK);
    ASSERT_EQ(S_ClipGeographicToHorizon(s, out), HX_OK) << k;
    // Four corners are enough here: a walk is cut where it crosses an edge, while a clipped area's
    // outline follows the edges and needs the box's degree vertices.
    GeosGeometry theirs(GEOSClipByRect_r(ctx(), lineOf(storedPoints(s)).get(), -180, -90, 180, 90), GeosDeleter{ctx()});
    ASSERT_NE(theirs, nullptr);
    double theirLength = 0;
    GEOSLength_r(ctx(), theirs.get(), &theirLength);
    if (HxShapeIsNil(out)) {
      EXPECT_EQ(theirLength, 0) << k;
    } else {
      double ours = 0;
      ASSERT_EQ(HxShapeGetLength(out, 0, &ours), HX_OK);
      EXPECT_NEAR(ours, theirLength, 1e-9 * theirLength) << k;
      EXPECT_LE(hausdorff(outlines(out, false).get(), theirs.get()), kUnit) << k;
      ++compared;
    }
    HxShapeFree(out);
    HxShapeFree(s);
  }
  EXPECT_GT(compared, 30);
}

}  // namespace
