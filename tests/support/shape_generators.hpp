// Integer shapes for the kernel's property and reference tests: rings and
// lines on the system-unit grid, and their point arrays with separators.
// The same rings build the GEOS twin (geos_shapes.hpp), so both libraries
// see one shape. Header only, so that the benchmarks share them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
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

namespace detail {

constexpr HxSimpleIntPoint kSeparator{-1, 0};

inline bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

inline void appendRun(std::vector<HxSimpleIntPoint> &out, const Run &run) { out.insert(out.end(), run.begin(), run.end()); }

inline Run closed(Run run) {
  run.erase(std::unique(run.begin(), run.end(), samePlace), run.end());
  while (run.size() > 1 && samePlace(run.front(), run.back())) run.pop_back();
  run.push_back(run.front());
  return run;
}

}  // namespace detail

// The point array of an area: each polygon's rings in order, polygons
// separated by the separator point.
inline std::vector<HxSimpleIntPoint> areaPoints(const std::vector<Polygon> &polygons) {
  std::vector<HxSimpleIntPoint> out;
  for (const Polygon &p : polygons) {
    if (!out.empty()) out.push_back(detail::kSeparator);
    detail::appendRun(out, p.outer);
    for (const Run &h : p.holes) detail::appendRun(out, h);
  }
  return out;
}

// The point array of a line of several parts.
inline std::vector<HxSimpleIntPoint> linePoints(const std::vector<Run> &parts) {
  std::vector<HxSimpleIntPoint> out;
  for (const Run &r : parts) {
    if (!out.empty()) out.push_back(detail::kSeparator);
    detail::appendRun(out, r);
  }
  return out;
}

inline Run reversed(Run run) {
  std::reverse(run.begin(), run.end());
  return run;
}

// A star-shaped ring of n vertices round (cx, cy) at radii drawn from
// [rmin, rmax], counter-clockwise; consecutive repeats from rounding are
// dropped, so it may have fewer vertices.
inline Run starRing(std::mt19937_64 &rng, int n, int64_t cx, int64_t cy, double rmin, double rmax) {
  std::uniform_real_distribution<double> radius(rmin, rmax);
  Run run;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n, r = radius(rng);
    run.push_back({cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))});
  }
  return detail::closed(std::move(run));
}

// The quarter of an n-vertex star (starRing's radii) that lies in the
// corner at its centre, as a rectangle with that corner clips it: the
// centre, then the star's vertices from angle 0 to a quarter turn. At
// many vertices its edges are long spikes side by side, each box meeting
// thousands of others.
inline Run starQuarter(std::mt19937_64 &rng, int n, int64_t cx, int64_t cy, double rmin, double rmax) {
  std::uniform_real_distribution<double> radius(rmin, rmax);
  Run run{{cx, cy}};
  for (int i = 0; i <= n / 4; ++i) {
    const double a = 2 * std::numbers::pi * i / n, r = radius(rng);
    // The last on the corner's other side, as the clip puts it.
    run.push_back({i == n / 4 ? cx : cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))});
  }
  return detail::closed(std::move(run));
}

// A ring of n vertices round (cx, cy) whose radius wanders by random steps
// of at most `step` within [0.9 r, r]: simple, with short segments that
// turn often, like a digitised boundary.
inline Run wavyRing(std::mt19937_64 &rng, int n, int64_t cx, int64_t cy, double r, double step) {
  std::uniform_real_distribution<double> d(-step, step);
  Run run;
  double radius = 0.95 * r;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    radius = std::clamp(radius + d(rng), 0.9 * r, r);
    run.push_back({cx + std::llround(radius * std::cos(a)), cy + std::llround(radius * std::sin(a))});
  }
  return detail::closed(std::move(run));
}

// A ring of n vertices round (cx, cy) whose radius wanders by random steps
// of a quarter of `band` within [r - band, r]: with a band a few vertex
// spacings wide, two such rings round one centre cross about once every
// few vertices, and their edges meet as few others at every n.
inline Run bandRing(std::mt19937_64 &rng, int n, int64_t cx, int64_t cy, double r, double band) {
  std::uniform_real_distribution<double> d(-band / 4, band / 4);
  Run run;
  double radius = r - band / 2;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    radius = std::clamp(radius + d(rng), r - band, r);
    run.push_back({cx + std::llround(radius * std::cos(a)), cy + std::llround(radius * std::sin(a))});
  }
  return detail::closed(std::move(run));
}

// A star polygon of outer radius r round (cx, cy) with `holes` small star
// holes set on a circle of radius r / 3, apart from each other and the
// outer ring.
inline Polygon starPolygon(std::mt19937_64 &rng, int n, int holes, int64_t cx, int64_t cy, double r) {
  Polygon p{starRing(rng, n, cx, cy, 0.6 * r, r), {}};
  // Hole centres on a circle of r / 3; radius below half their spacing.
  const double ring = r / 3, spacing = holes > 1 ? 2 * ring * std::sin(std::numbers::pi / holes) : r;
  const double hr = std::min(0.2 * r, 0.45 * spacing);
  for (int k = 0; k < holes; ++k) {
    const double a = 2 * std::numbers::pi * k / holes;
    const int64_t hx = cx + std::llround(ring * std::cos(a)), hy = cy + std::llround(ring * std::sin(a));
    p.holes.push_back(reversed(starRing(rng, std::max(8, n / 8), hx, hy, 0.4 * hr, hr)));
  }
  return p;
}

// A rectilinear histogram polygon: `columns` columns of width `cell` with
// heights from 1 to `maxCells` cells above the base y0, and a square hole
// of half a cell in every column taller than two cells.
inline Polygon latticePolygon(std::mt19937_64 &rng, int columns, int maxCells, int64_t x0, int64_t y0, int64_t cell) {
  std::uniform_int_distribution<int> height(1, maxCells);
  std::vector<int> h(static_cast<size_t>(columns));
  for (int &v : h) v = height(rng);
  Polygon p;
  Run &outer = p.outer;
  outer.push_back({x0, y0});
  outer.push_back({x0 + columns * cell, y0});
  for (int c = columns - 1; c >= 0; --c) {
    const int64_t top = y0 + h[static_cast<size_t>(c)] * cell;
    outer.push_back({x0 + (c + 1) * cell, top});
    outer.push_back({x0 + c * cell, top});
  }
  p.outer = detail::closed(outer);
  for (int c = 0; c < columns; ++c) {
    if (h[static_cast<size_t>(c)] <= 2) continue;
    const int64_t lx = x0 + c * cell + cell / 4, ly = y0 + cell + cell / 4, s = cell / 2;
    p.holes.push_back({{lx, ly}, {lx, ly + s}, {lx + s, ly + s}, {lx + s, ly}, {lx, ly}});
  }
  return p;
}

// A zigzag line of n points: x alternating between 448000 and 448100
// units of 1000 system units, y rising 10 a point, so that every segment
// is a monotone section of its own across the whole width.
inline Run zigzag(int n) {
  constexpr int64_t kUnits = 1000;
  Run run;
  for (int i = 0; i < n; ++i) run.push_back({(i % 2 == 0 ? 448000 : 448100) * kUnits, 5000000 * kUnits + 10 * i});
  return run;
}

// The zigzag closed into a ring along its left side.
inline Run zigzagRing(int n) {
  Run ring = zigzag(n);
  ring.push_back({447900000, ring.back().y});
  ring.push_back({447900000, ring.front().y});
  ring.push_back(ring.front());
  return ring;
}

// A ring of n / 10 teeth of 10 points each, up to the tip and down again,
// round a circle of radius 1e9, each tooth five times as deep as it is
// wide; counter-clockwise.
inline Run toothedRing(int n) {
  const int teeth = n / 10;
  const double r = 1e9, base = r * (1 - 5 * 2 * std::numbers::pi / teeth);
  Run ring;
  for (int k = 0; k < teeth; ++k)
    for (int j = 0; j < 10; ++j) {
      const double t = j <= 5 ? j / 5.0 : (10 - j) / 5.0;
      const double a = 2 * std::numbers::pi * (k + j / 10.0) / teeth, radius = base + t * (r - base);
      ring.push_back({2 * static_cast<int64_t>(r) + std::llround(radius * std::cos(a)),
                      2 * static_cast<int64_t>(r) + std::llround(radius * std::sin(a))});
    }
  ring.push_back(ring.front());
  return ring;
}

// A line of n points by random steps of at most `step` in x and y, kept
// within [lo, hi] on both axes.
inline Run randomWalk(std::mt19937_64 &rng, int n, int64_t step, int64_t lo, int64_t hi) {
  std::uniform_int_distribution<int64_t> d(-step, step), start(lo, hi);
  Run run{{start(rng), start(rng)}};
  for (int i = 1; i < n; ++i) {
    const auto next = [&](int64_t v) { return std::clamp(v + d(rng), lo, hi); };
    run.push_back({next(run.back().x), next(run.back().y)});
  }
  return run;
}

// A line of n points from start, first heading at the given angle and then
// turning by up to maxTurn radians at each vertex, with segments of minStep
// to maxStep units; the sum of the steps drawn (before rounding) into
// length when given.
inline Run turningLine(std::mt19937_64 &rng, HxSimpleIntPoint start, double heading, int n, double minStep,
                       double maxStep, double maxTurn, double *length = nullptr) {
  std::uniform_real_distribution<double> step(minStep, maxStep), turn(-maxTurn, maxTurn);
  Run run{start};
  double a = heading, x = static_cast<double>(start.x), y = static_cast<double>(start.y);
  for (int i = 1; i < n; ++i) {
    a += turn(rng);
    const double s = step(rng);
    x += s * std::cos(a);
    y += s * std::sin(a);
    run.push_back({std::llround(x), std::llround(y)});
    if (length != nullptr) *length += s;
  }
  return run;
}

}  // namespace hxtest
