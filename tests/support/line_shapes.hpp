// Live lines for the line overlay and clip tests, and what their results
// hold: the points of a result piece and its length.
// Needs the memory session (memory_session.hpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hx_shape.h"
#include "live_shape.hpp"

namespace hxtest {

// A live line with its envelope set and its points as given (repeated
// points kept, which the envelope service would remove).
struct TestLine {
  LiveShape live;
  TestLine(const std::vector<HxSimpleIntPoint> &pts, const std::vector<int64_t> &z = {}, const std::vector<int64_t> &m = {},
           int entity = 0)
      : live(entity != 0 ? entity : pts.size() > 2 ? HX_ENTITY_LINE : HX_ENTITY_SIMPLE_LINE, pts, z, m) {
    if (live.rc != 0) return;
    HxIntEnvelope e{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const HxSimpleIntPoint &p : pts) {
      if (p.x == -1 && p.y == 0) continue;
      e = {std::min(e.xmin, p.x), std::min(e.ymin, p.y), std::max(e.xmax, p.x), std::max(e.ymax, p.y)};
    }
    live.get()->envelope = e;
  }
  HxShape *get() const { return live.get(); }
};

inline std::vector<HxSimpleIntPoint> pointsOf(const HxShape *s) {
  return s == nullptr ? std::vector<HxSimpleIntPoint>{} : std::vector<HxSimpleIntPoint>(s->points, s->points + s->numPoints);
}

inline std::string pointText(const std::vector<HxSimpleIntPoint> &pts) {
  std::string out;
  for (const HxSimpleIntPoint &p : pts) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return out.empty() ? "null" : out;
}

// The plan length of a result piece, its parts apart; 0 for null.
inline double pieceLength(const HxShape *s) {
  double length = 0;
  for (int32_t k = 0; s != nullptr && k + 1 < s->numPoints; ++k) {
    const HxSimpleIntPoint &p = s->points[k], &q = s->points[k + 1];
    if ((p.x == -1 && p.y == 0) || (q.x == -1 && q.y == 0)) continue;
    length += std::hypot(static_cast<double>(q.x - p.x), static_cast<double>(q.y - p.y));
  }
  return length;
}

}  // namespace hxtest
