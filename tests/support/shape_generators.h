// Integer shapes for the kernel's property and reference tests: rings and
// lines on the system-unit grid, and their point arrays with separators.
// The same rings build the GEOS twin (geos_shapes.hpp), so both libraries
// see one shape.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "hx_points.h"

namespace hxtest {

// A closed run of points (last == first), or an open line.
using Run = std::vector<HxSimpleIntPoint>;

// Outer ring counter-clockwise, holes clockwise, as the kernel stages them.
struct Polygon {
  Run outer;
  std::vector<Run> holes;
};

// The point array of an area: each polygon's rings in order, polygons
// separated by the separator point.
std::vector<HxSimpleIntPoint> areaPoints(const std::vector<Polygon> &polygons);
// The point array of a line of several parts.
std::vector<HxSimpleIntPoint> linePoints(const std::vector<Run> &parts);

Run reversed(Run run);

// A star-shaped ring of n vertices round (cx, cy) at radii drawn from
// [rmin, rmax], counter-clockwise; consecutive repeats from rounding are
// dropped, so it may have fewer vertices.
Run starRing(std::mt19937_64 &rng, int n, int64_t cx, int64_t cy, double rmin, double rmax);

// A star polygon of outer radius r round (cx, cy) with `holes` small star
// holes set on a circle of radius r / 3, apart from each other and the
// outer ring.
Polygon starPolygon(std::mt19937_64 &rng, int n, int holes, int64_t cx, int64_t cy, double r);

// A rectilinear histogram polygon: `columns` columns of width `cell` with
// heights from 1 to `maxCells` cells above the base y0, and a square hole
// of half a cell in every column taller than two cells.
Polygon latticePolygon(std::mt19937_64 &rng, int columns, int maxCells, int64_t x0, int64_t y0, int64_t cell);

// A line of n points by random steps of at most `step` in x and y, kept
// within [lo, hi] on both axes.
Run randomWalk(std::mt19937_64 &rng, int n, int64_t step, int64_t lo, int64_t hi);

}  // namespace hxtest
