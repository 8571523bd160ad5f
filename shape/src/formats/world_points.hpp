// World points on their way out of a shape and into one: for the SQL
// Server and text writers, the points of a laid-out shape (wkb_layout.hpp)
// with where its rings and parts begin; for their readers, the arrays read
// and the shape generated from them.
#ifndef HX_FORMATS_WORLD_POINTS_HPP
#define HX_FORMATS_WORLD_POINTS_HPP

#include "hx_points.h"
#include "hxs_alloc.h"
#include "shape/src/formats/wkb_layout.hpp"

namespace hx::formats {

struct WorldPoints {
  int points = 0;  // without separators
  int rings = 0;   // each point of a point shape is a ring of its own
  int parts = 0;
  hxs::Block<HxSimplePoint> xy;
  hxs::Block<double> z, m;          // with the shape's Z and M arrays only
  hxs::Block<int> ringStarts;       // rings + 1: first point of each, then the end
  hxs::Block<int> partStarts;       // parts + 1: first ring of each, then the end

  const int *ring() const { return ringStarts.get(); }
  const int *part() const { return partStarts.get(); }
};

// Fetches the points of a laid-out shape that is not nil; swapXY exchanges
// x and y. HX_E_NO_MEMORY when an array cannot be had.
int fetchWorldPoints(const wkb::Layout &layout, bool swapXY, WorldPoints *out);

// What a reader collects before it generates the shape: n points, their Z
// and M when the input has them, and the first point of each part.
struct WorldInput {
  int points = 0;
  int parts = 0;
  hxs::Block<HxSimplePoint> xy;
  hxs::Block<double> z, m;
  hxs::Block<int> offsets;

  // Zero-filled arrays for n points, and for the offsets of the parts.
  int allocatePoints(int n, bool hasZ, bool hasM);
  int allocateParts(int count);
};

// Lines through the generators: a simple line when the parts are, else a
// line; running out of memory is no verdict on simplicity and is returned.
int generateLines(const WorldInput &in, HxShape *shape);

}  // namespace hx::formats

#endif
