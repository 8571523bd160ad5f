// Seeded verified shapes of every entity, with or without Z and M, built
// through the generators from points on the unit reference's grid: what
// the exchange-format round trips write and read back.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hx_generate.h"
#include "hx_shape.h"
#include "shape_generators.hpp"

namespace hxtest {

struct RandomKind {
  const char *name;
  int entity;
};
inline constexpr RandomKind kRandomKinds[] = {
    {"point", HX_ENTITY_POINT},
    {"multipoint", HX_ENTITY_POINT | HX_ENTITY_MULTIPART},
    {"simple line", HX_ENTITY_SIMPLE_LINE},
    {"crossing line", HX_ENTITY_LINE},
    {"multiline", HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART},
    {"polygon with holes", HX_ENTITY_AREA},
    {"multipolygon", HX_ENTITY_AREA | HX_ENTITY_MULTIPART},
};

// Z is a function of the place, so rings close in Z; M too, except that
// missingM makes the second point's measure missing (NaN).
inline int makeRandomShape(std::mt19937_64 &rng, int entity, bool hasZ, bool hasM, bool missingM, HxShape *target) {
  std::vector<HxSimplePoint> pts;
  std::vector<int> offsets{0};
  auto add = [&](const Run &run) {
    for (const HxSimpleIntPoint &p : run) pts.push_back({double(p.x), double(p.y)});
  };
  auto part = [&]() { offsets.push_back(static_cast<int>(pts.size())); };
  std::uniform_int_distribution<int> count(3, 12);
  switch (entity) {
    case HX_ENTITY_POINT: add(randomWalk(rng, 1, 0, 1, 100000)); break;
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART: add(randomWalk(rng, count(rng), 5000, 1, 100000)); break;
    case HX_ENTITY_SIMPLE_LINE: add({{10, 10}, {500, 20}, {900, 700}, {1200, 650}}); break;
    case HX_ENTITY_LINE: add({{1, 1}, {1000, 1000}, {1000, 1}, {1, 1000}, {400, 2000}}); break;
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART:
      add({{1, 1}, {50, 80}, {90, 10}});
      part();
      add({{200, 200}, {300, 250}});
      part();
      add({{500, 10}, {700, 10}, {800, 90}});
      break;
    case HX_ENTITY_AREA: {
      const Polygon p = starPolygon(rng, count(rng) * 4, 2, 100000, 100000, 50000);
      add(p.outer);
      for (const Run &h : p.holes) add(h);
      break;
    }
    default: {
      const Polygon a = starPolygon(rng, count(rng) * 4, 1, 100000, 100000, 50000);
      const Polygon b = starPolygon(rng, count(rng) * 4, 0, 300000, 100000, 50000);
      add(a.outer);
      add(a.holes[0]);
      part();
      add(b.outer);
    }
  }
  std::vector<double> z, m;
  for (size_t i = 0; i < pts.size(); ++i) {
    z.push_back(std::fmod(pts[i].x, 97) + 1);
    m.push_back(missingM && i == 1 ? std::numeric_limits<double>::quiet_NaN() : std::fmod(pts[i].y, 89) + 2);
  }
  const int n = static_cast<int>(pts.size()), parts = static_cast<int>(offsets.size());
  const double *zp = hasZ ? z.data() : nullptr, *mp = hasM ? m.data() : nullptr;
  if (entity & HX_ENTITY_POINT) return HxShapeGeneratePoint(n, pts.data(), zp, mp, target);
  if (entity & HX_ENTITY_SIMPLE_LINE) return HxShapeGenerateSimpleLine(n, parts, offsets.data(), pts.data(), zp, mp, target);
  if (entity & HX_ENTITY_LINE) return HxShapeGenerateLine(n, parts, offsets.data(), pts.data(), zp, mp, target);
  // A polygon's rings are one part; a multipolygon's polygons one each.
  const int polygonParts = entity == HX_ENTITY_AREA ? 1 : parts;
  return HxShapeGeneratePolygon(n, polygonParts, offsets.data(), pts.data(), zp, mp, target);
}

// The distinct places of a shape with their Z and M (0 without), sorted:
// what a reader that may reorder rings and parts must give back.
inline std::vector<std::array<int64_t, 4>> placesOf(const HxShape *s) {
  std::vector<std::array<int64_t, 4>> out;
  for (int i = 0; i < s->numPoints; ++i)
    if (!(s->points[i].x == -1 && s->points[i].y == 0))
      out.push_back({s->points[i].x, s->points[i].y, s->z ? s->z[i] : 0, s->m ? s->m[i] : 0});
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace hxtest
