// The operands and outputs of the set-operation and relation tests: a live
// shape verified as its kind, an empty output, and a shape's points.
// Needs the memory session (memory_session.hpp).
#pragma once

#include <cstdint>
#include <vector>

#include "hx_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"

namespace optest {

using P = HxSimpleIntPoint;

constexpr P kSep{-1, 0};

struct Shape {
  hxtest::LiveShape live;
  int verify;
  Shape(int entity, const std::vector<P> &pts, const std::vector<int64_t> &z = {}, const std::vector<int64_t> &m = {})
      : live(entity, pts, z, m), verify(live.rc == 0 ? HxsShapeVerify(live.get()) : live.rc) {}
  HxShape *get() const { return live.get(); }
};

struct Out {
  HxShape *shape = nullptr;
  Out() { HxShapeCreate(nullptr, &shape); }
  ~Out() { HxShapeFree(shape); }
  HxShape *get() const { return shape; }
};

inline std::vector<P> pointsOf(const HxShape *s) { return {s->points, s->points + s->numPoints}; }

}  // namespace optest
