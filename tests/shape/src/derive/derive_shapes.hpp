// Operands of the derived-shape tests: a live shape on a grid of the given
// units per world unit (1 by default), verified unless asked not to, and an
// output shape. Needs the memory session (memory_session.hpp).
#pragma once

#include <cstdint>
#include <vector>

#include "hx_coordref.h"
#include "hx_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"

namespace derivetest {

using P = HxSimpleIntPoint;

struct Shape {
  hxtest::LiveShape live;
  int verify = 0;
  Shape(int entity, const std::vector<P> &pts, double units = 1, bool verified = true,
        const std::vector<int64_t> &z = {}, const std::vector<int64_t> &m = {})
      : live(entity, pts, z, m) {
    verify = live.rc;
    if (verify == 0) verify = HxCoordRefSetXY(live.get()->coordRef, 0, 0, units);
    if (verify == 0 && verified) verify = HxsShapeVerify(live.get());
  }
  HxShape *get() const { return live.get(); }
};

struct Out {
  HxShape *shape = nullptr;
  explicit Out(double units = 1) {
    if (HxShapeCreate(nullptr, &shape) == 0) HxCoordRefSetXY(shape->coordRef, 0, 0, units);
  }
  ~Out() { HxShapeFree(shape); }
  HxShape *get() const { return shape; }
};

inline std::vector<P> pointsOf(const HxShape *s) { return {s->points, s->points + s->numPoints}; }

}  // namespace derivetest
