// Shapes of world points on a chosen grid and coordinate system, hand-built
// horizons (tables of parts), and the one-vertex-per-degree outline of an
// envelope written out from its rule, for the horizon clips' tests, their
// reference test and benchmark. Needs the memory session.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "hx_coordref.h"
#include "hx_generate.h"
#include "hx_shape.h"
#include "qv_horizon.h"
#include "../../server/sql3/oracle/mox_globals.h"

namespace hxtest {

struct Grid {
  const char *cs; // coordinate-system text, or NULL for none
  double falseX, falseY, units;
};

// entity 1 (points), 2 (line) or 8 (area); offsets are part (area: ring)
// starts, empty for one part. NULL when the generator refuses the points.
inline HxShape *worldShape(const Grid &g, int entity, const std::vector<HxSimplePoint> &pts,
                           const std::vector<int> &offsets = {}) {
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  HxCoordRefSetXY(&ref, g.falseX, g.falseY, g.units);
  HxShape *s = nullptr;
  if (HxShapeCreate(&ref, &s) != 0) return nullptr;
  if (g.cs && HxCoordRefSetByDescription(s->coordRef, g.cs) != 0) {
    HxShapeFree(s);
    return nullptr;
  }
  const int n = static_cast<int>(pts.size()), parts = offsets.empty() ? 1 : static_cast<int>(offsets.size());
  const int *off = offsets.empty() ? nullptr : offsets.data();
  int rc = -1;
  if (entity == 1) rc = HxShapeGeneratePoint(n, pts.data(), nullptr, nullptr, s);
  if (entity == 2) rc = HxShapeGenerateLine(n, parts, off, pts.data(), nullptr, nullptr, s);
  if (entity == 8) rc = HxShapeGeneratePolygon(n, parts, off, pts.data(), nullptr, nullptr, s);
  if (rc != 0) {
    HxShapeFree(s);
    return nullptr;
  }
  return s;
}

inline std::vector<HxSimplePoint> box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

inline std::vector<HxSimplePoint> joined(std::initializer_list<std::vector<HxSimplePoint>> runs) {
  std::vector<HxSimplePoint> out;
  for (const auto &r : runs) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// A horizon of parts held here; get() hands out the part array.
class HandHorizon {
 public:
  HandHorizon &add(int kind, int inclusive, int replicate, std::vector<std::array<double, 2>> points) {
    points_.push_back(std::move(points));
    parts_.push_back({0, kind, inclusive, replicate, static_cast<int32_t>(points_.back().size()), nullptr});
    return *this;
  }
  HandHorizon &envelope(int inclusive, int replicate, double x0, double y0, double x1, double y1) {
    return add(QV_HORIZON_ENVELOPE, inclusive, replicate, {{x0, y0}, {x1, y1}});
  }
  HandHorizon &polygon(int inclusive, const std::vector<HxSimplePoint> &ring) {
    std::vector<std::array<double, 2>> p;
    for (const HxSimplePoint &q : ring) p.push_back({q.x, q.y});
    return add(QV_HORIZON_POLYGON, inclusive, QV_HORIZON_REPLICATE_NONE, std::move(p));
  }
  qv_horizon *get() {
    for (size_t i = 0; i < parts_.size(); ++i) {
      parts_[i].nparts = static_cast<int32_t>(parts_.size());
      parts_[i].points = reinterpret_cast<double(*)[2]>(points_[i].data());
    }
    return parts_.data();
  }

 private:
  std::vector<std::vector<std::array<double, 2>>> points_;
  std::vector<qv_horizon_part> parts_;
};

// The closed ring of an envelope with a vertex every degree (d in the unit
// of radiansPerUnit) along each side: k - 1 inner vertices for k whole
// steps, one more when the rest passes half a step.
inline std::vector<HxSimplePoint> degreeRing(double x0, double y0, double x1, double y1, double radiansPerUnit) {
  const double d = std::numbers::pi / 180 / radiansPerUnit;
  auto inner = [d](double len) {
    int k = static_cast<int>(len / d);
    double rest = len - k * d;
    int s = k >= 2 ? k - 1 + (rest > d / 2) : (len > d / 2 ? k : 0);
    return s < 0 ? 0 : s;
  };
  const int sx = inner(x1 - x0), sy = inner(y1 - y0);
  std::vector<HxSimplePoint> r{{x0, y0}};
  for (int i = 1; i <= sx; ++i) r.push_back({x0 + i * d, y0});
  r.push_back({x1, y0});
  for (int i = 1; i <= sy; ++i) r.push_back({x1, y0 + i * d});
  r.push_back({x1, y1});
  for (int i = 1; i <= sx; ++i) r.push_back({x1 - i * d, y1});
  r.push_back({x0, y1});
  for (int i = 1; i <= sy; ++i) r.push_back({x0, y1 - i * d});
  r.push_back({x0, y0});
  return r;
}

}  // namespace hxtest
