// The GEOS twin of a test's integer shape, built from the same rings and
// lines (shape_generators.hpp). Header only: only tests/reference/ and the
// benchmarks link GEOS.
#pragma once

#include <geos_c.h>

#include <memory>
#include <vector>

#include "shape_generators.hpp"

namespace hxtest {

// A GEOS context that lives as long as the test or benchmark.
class GeosContext {
 public:
  GeosContext() : handle_(GEOS_init_r()) {}
  ~GeosContext() { GEOS_finish_r(handle_); }
  // Copying is deleted because two owners of one handle would each finish it.
  GeosContext(const GeosContext &) = delete;
  GeosContext &operator=(const GeosContext &) = delete;
  GEOSContextHandle_t get() const { return handle_; }

 private:
  GEOSContextHandle_t handle_;
};

struct GeosDeleter {
  // Borrowed, not owned: the GeosContext must outlive the geometries whose deleters hold its
  // handle.
  GEOSContextHandle_t ctx;
  void operator()(GEOSGeometry *g) const { GEOSGeom_destroy_r(ctx, g); }
};
using GeosGeometry = std::unique_ptr<GEOSGeometry, GeosDeleter>;

// The returned sequence belongs to the caller until a ring, line or other geometry constructor
// takes it over, so it is passed straight into one below.
inline GEOSCoordSequence *geosSequence(GEOSContextHandle_t ctx, const Run &run) {
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(run.size()), 2);
  for (unsigned i = 0; i < run.size(); ++i)
    GEOSCoordSeq_setXY_r(ctx, seq, i, static_cast<double>(run[i].x), static_cast<double>(run[i].y));
  return seq;
}

// Returns an unowned geometry, for geosArea to wrap or to hand to a collection. The rings must
// repeat their first point at the end, since GEOS does not close them.
inline GEOSGeometry *geosPolygonRaw(GEOSContextHandle_t ctx, const Polygon &p) {
  GEOSGeometry *shell = GEOSGeom_createLinearRing_r(ctx, geosSequence(ctx, p.outer));
  std::vector<GEOSGeometry *> holes;
  for (const Run &h : p.holes) holes.push_back(GEOSGeom_createLinearRing_r(ctx, geosSequence(ctx, h)));
  // The polygon takes over the shell and the hole geometries but not the array, so the vector may
  // end here.
  return GEOSGeom_createPolygon_r(ctx, shell, holes.data(), static_cast<unsigned>(holes.size()));
}

// One polygon becomes a plain polygon; two or more become a multipolygon, and an empty list gives
// an empty multipolygon.
inline GeosGeometry geosArea(GEOSContextHandle_t ctx, const std::vector<Polygon> &polygons) {
  if (polygons.size() == 1) return GeosGeometry(geosPolygonRaw(ctx, polygons[0]), GeosDeleter{ctx});
  std::vector<GEOSGeometry *> parts;
  for (const Polygon &p : polygons) parts.push_back(geosPolygonRaw(ctx, p));
  return GeosGeometry(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size())),
                      GeosDeleter{ctx});
}

// Follows geosArea's rule for its result type: one run gives a linestring, any other number a
// multilinestring that owns its parts.
inline GeosGeometry geosLine(GEOSContextHandle_t ctx, const std::vector<Run> &parts) {
  std::vector<GEOSGeometry *> lines;
  for (const Run &r : parts) lines.push_back(GEOSGeom_createLineString_r(ctx, geosSequence(ctx, r)));
  if (lines.size() == 1) return GeosGeometry(lines[0], GeosDeleter{ctx});
  return GeosGeometry(GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size())),
                      GeosDeleter{ctx});
}

inline GeosGeometry geosRing(GEOSContextHandle_t ctx, const Run &ring) {
  return GeosGeometry(GEOSGeom_createLinearRing_r(ctx, geosSequence(ctx, ring)), GeosDeleter{ctx});
}

// A multipoint of the points that are not part separators.
inline GeosGeometry geosMultiPoint(GEOSContextHandle_t ctx, const std::vector<HxSimpleIntPoint> &points) {
  // Separators mark part boundaries rather than places, so they are dropped. The result stays a
  // multipoint even for one point or none.
  std::vector<GEOSGeometry *> g;
  for (const HxSimpleIntPoint &p : points)
    if (p.x != detail::kSeparator.x || p.y != detail::kSeparator.y)
      g.push_back(GEOSGeom_createPointFromXY_r(ctx, static_cast<double>(p.x), static_cast<double>(p.y)));
  return GeosGeometry(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOINT, g.data(), static_cast<unsigned>(g.size())),
                      GeosDeleter{ctx});
}

}  // namespace hxtest
