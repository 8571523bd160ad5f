// Shell ordering beside GEOS on a multipolygon whose second polygon, a
// triangle with a hole, touches the first at two vertices from outside:
// GEOS finds it valid with the triangle outside the first polygon, and the
// flat list of its rings orders into the same two parts and area.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <vector>

#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

class ShellOrderGeos : public hxtest::MemorySession {};

TEST_F(ShellOrderGeos, TouchingTriangleIsAPolygonOfItsOwn) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSWKTReader *reader = GEOSWKTReader_create_r(h);
  GEOSGeometry *multi = GEOSWKTReader_read_r(
      h, reader, "MULTIPOLYGON(((0 4,0 100,6 2,1 6,0 4)),((0 4,6 2,2 0,0 4),(2 2,3 2,2 3,2 2)))");
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(GEOSisValid_r(h, multi), 1);
  const GEOSGeometry *large = GEOSGetGeometryN_r(h, multi, 0), *triangle = GEOSGetGeometryN_r(h, multi, 1);
  GEOSGeometry *shell = GEOSGeom_clone_r(h, GEOSGetExteriorRing_r(h, triangle));
  GEOSGeometry *filled = GEOSGeom_createPolygon_r(h, shell, nullptr, 0);
  EXPECT_EQ(GEOSTouches_r(h, large, filled), 1) << "the triangle's ring lies outside, touching";
  double area = 0;
  ASSERT_EQ(GEOSArea_r(h, multi, &area), 1);

  hxtest::LiveShape s(HX_ENTITY_AREA, {{0, 4}, {0, 100}, {6, 2}, {1, 6}, {0, 4}, {0, 4}, {6, 2}, {2, 0}, {0, 4},
                                       {2, 2}, {3, 2}, {2, 3}, {2, 2}});
  ASSERT_EQ(HxsOrderShells(s.get()), 0);
  ASSERT_EQ(HxsShapeVerify(s.get()), 0);
  EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
  EXPECT_EQ(s.get()->area, area);

  GEOSGeom_destroy_r(h, filled);
  GEOSGeom_destroy_r(h, multi);
  GEOSWKTReader_destroy_r(h, reader);
  GEOS_finish_r(h);
}

}  // namespace
