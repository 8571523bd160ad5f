// Live shapes on a geographic coordinate system (WGS 84 unless another is
// named): degrees at 1e9 system units each from -400. Needs the memory
// session (memory_session.hpp); the caller frees them with HxShapeFree.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hx_shape.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_globals.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace hxtest {

constexpr double kDegreeUnits = 1e9, kDegreeOrigin = -400;
inline int64_t degreesToSystem(double deg) { return std::llround((deg - kDegreeOrigin) * kDegreeUnits); }
inline double systemToDegrees(int64_t s) { return static_cast<double>(s) / kDegreeUnits + kDegreeOrigin; }

inline HxShape *geographicShape(int entity, const std::vector<HxSimpleIntPoint> &pts, const char *cs = HX_GCS_WGS84) {
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  HxCoordRefSetXY(&ref, kDegreeOrigin, kDegreeOrigin, kDegreeUnits);
  HxShape *shape = nullptr;
  EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
  EXPECT_EQ(HxCoordRefSetByDescription(shape->coordRef, cs), 0);
  EXPECT_EQ(HxShapeAllocate(shape, static_cast<int>(pts.size()), 0, 0), 0);
  std::copy(pts.begin(), pts.end(), shape->points);
  shape->numPoints = static_cast<int>(pts.size());
  shape->entity = static_cast<int16_t>(entity);
  return shape;
}

}  // namespace hxtest
