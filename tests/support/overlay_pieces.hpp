// Verified integer areas for the overlay tests, and what a piece of an
// overlay result holds: its rings, parts and area, and a verified live copy.
// Needs the memory session (memory_session.hpp).
#pragma once

#include <cstdint>
#include <vector>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "shape_generators.hpp"

namespace hxtest {

// A live area made from polygons and verified, so that its envelope, ring
// order and orientation are what the overlay expects.
struct VerifiedArea {
  LiveShape live;
  int verify;
  explicit VerifiedArea(const std::vector<Polygon> &polygons)
      : live(HX_ENTITY_AREA, areaPoints(polygons)), verify(live.rc == 0 ? HxsShapeVerify(live.get()) : live.rc) {}
  HxShape *get() const { return live.get(); }
  ~VerifiedArea() {
    if (live.shape) HxsShapeSortStoreFree(live.shape);
  }
};

// Closed rings, as runs ending at their first point.
inline Run square(int64_t x, int64_t y, int64_t s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}}; }
inline Run rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

// Pairs of thin triangles whose vertices lie within a unit of the other's
// edges, where rounding crossings to the grid moves edges across each
// other unless every edge is split at every pixel it passes through: a
// crossing 12 units from a vertex that lies on the other's edge, an edge
// through a vertex's pixel whose foot on it rounds elsewhere, and two
// diagonals crossing at a pixel's corner. Counter-clockwise, as stored.
struct HotPixelPair {
  const char *name;
  Run a, b;
};
inline std::vector<HotPixelPair> hotPixelPairs() {
  return {{"a crossing beside a vertex on the other's edge",
           {{1469, 20}, {1502, 38}, {446, 1915}, {1469, 20}},
           {{22, 2648}, {475, 1862}, {336, 2149}, {22, 2648}}},
          {"an edge through a vertex's pixel",
           {{22, 68}, {28, 62}, {401, 10}, {22, 68}},
           {{10, 74}, {28, 64}, {381, 12}, {10, 74}}},
          {"diagonals crossing at a pixel corner",
           {{143, 167}, {18, 10}, {160, 152}, {143, 167}},
           {{70, 237}, {10, 19}, {19, 10}, {70, 237}}}};
}

// A result piece read back: -1 area for a null piece.
struct Piece {
  bool present = false;
  int parts = 0;
  double area = -1;
  std::vector<HxSimpleIntPoint> points;
};

inline Piece pieceOf(const HxShape *s) {
  Piece p;
  if (s == nullptr) return p;
  p.present = true;
  p.area = s->area;
  p.points.assign(s->points, s->points + s->numPoints);
  p.parts = 1;
  for (const HxSimpleIntPoint &q : p.points)
    if (q.x == -1 && q.y == 0) ++p.parts;
  return p;
}

// The result of one overlay, freed with it.
struct OverlayRun {
  HxsOverlayResult result{};
  int rc;
  OverlayRun(HxShape *a, HxShape *b, double minArea = 0.5, double maxRatio = 1e12)
      : rc(HxsOverlay(a, b, &result, minArea, maxRatio)) {}
  ~OverlayRun() { HxsFreeOverlay(&result); }
  OverlayRun(const OverlayRun &) = delete;
  OverlayRun &operator=(const OverlayRun &) = delete;
};

// A live, verified copy of a result piece: 0 and its area, or the status of
// the copy or of verification.
struct VerifiedCopy {
  HxShape *shape = nullptr;
  int rc;
  explicit VerifiedCopy(HxShape *piece) {
    if (piece == nullptr) {
      rc = HX_E_NULL_ARGUMENT;
      return;
    }
    rc = HxShapeCreate(nullptr, &shape);
    if (rc == 0) rc = HxsShapeDuplicate(piece, shape);
    if (rc == 0) {
      shape->flags = 0;
      rc = HxsShapeVerify(shape);
    }
  }
  ~VerifiedCopy() { HxShapeFree(shape); }
  VerifiedCopy(const VerifiedCopy &) = delete;
  VerifiedCopy &operator=(const VerifiedCopy &) = delete;
};

}  // namespace hxtest
