// A multipolygon whose second polygon, a triangle with a hole, touches the
// first polygon's ring from outside at two vertices, in every start vertex
// and direction of both rings: GEOS finds it valid, and both well-known
// binary readers (call layer and library) keep every point, so that what
// they write back is the same area with as many coordinates.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/server/sql3/oracle/call_layer_fixture.h"
#include "hx_wkb.h"
#include "hxs_coordref.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"

namespace {

using Ring = std::vector<std::pair<int, int>>;

// Every start vertex and direction of an open ring.
std::vector<Ring> rotations(Ring open) {
  std::vector<Ring> all;
  for (int dir = 0; dir < 2; ++dir, std::reverse(open.begin(), open.end()))
    for (size_t k = 0; k < open.size(); ++k) {
      Ring r(open.begin() + static_cast<long>(k), open.end());
      r.insert(r.end(), open.begin(), open.begin() + static_cast<long>(k));
      all.push_back(r);
    }
  return all;
}

std::string text(const Ring &r) {
  std::string t = "(";
  for (const auto &[x, y] : r) t += std::to_string(x) + " " + std::to_string(y) + ",";
  return t + std::to_string(r.front().first) + " " + std::to_string(r.front().second) + ")";
}

// The 48 texts: the large ring A B C D, the triangle A M C and its hole.
std::vector<std::string> cases() {
  std::vector<std::string> all;
  for (const Ring &large : rotations({{0, 4}, {1, 6}, {6, 2}, {0, 100}}))
    for (const Ring &triangle : rotations({{0, 4}, {2, 0}, {6, 2}}))
      all.push_back("MULTIPOLYGON((" + text(large) + "),(" + text(triangle) + "," + text({{2, 2}, {3, 2}, {2, 3}}) + "))");
  return all;
}

class Geos {
 public:
  Geos() : h_(GEOS_init_r()), text_(GEOSWKTReader_create_r(h_)), in_(GEOSWKBReader_create_r(h_)), out_(GEOSWKBWriter_create_r(h_)) {
    GEOSWKBWriter_setFlavor_r(h_, out_, GEOS_WKB_ISO);
  }
  ~Geos() {
    GEOSWKBWriter_destroy_r(h_, out_);
    GEOSWKBReader_destroy_r(h_, in_);
    GEOSWKTReader_destroy_r(h_, text_);
    GEOS_finish_r(h_);
  }
  std::vector<unsigned char> wkb(const std::string &t) {
    GEOSGeometry *g = GEOSWKTReader_read_r(h_, text_, t.c_str());
    size_t n = 0;
    unsigned char *b = GEOSWKBWriter_write_r(h_, out_, g, &n);
    std::vector<unsigned char> v(b, b + n);
    GEOSFree_r(h_, b);
    GEOSGeom_destroy_r(h_, g);
    return v;
  }
  // Valid, area and coordinate count of a geometry given as WKB.
  struct Facts {
    int valid = -1;
    double area = 0;
    int coords = 0;
  };
  Facts facts(const std::vector<unsigned char> &b) {
    GEOSGeometry *g = GEOSWKBReader_read_r(h_, in_, b.data(), b.size());
    Facts f;
    if (g == nullptr) return f;
    f.valid = GEOSisValid_r(h_, g);
    GEOSArea_r(h_, g, &f.area);
    f.coords = GEOSGetNumCoordinates_r(h_, g);
    GEOSGeom_destroy_r(h_, g);
    return f;
  }

 private:
  GEOSContextHandle_t h_;
  GEOSWKTReader *text_;
  GEOSWKBReader *in_;
  GEOSWKBWriter *out_;
};

void expectSame(Geos &geos, const std::string &t, const std::vector<unsigned char> &source, const std::vector<unsigned char> &ours) {
  const Geos::Facts want = geos.facts(source), got = geos.facts(ours);
  EXPECT_EQ(want.valid, 1) << t;
  EXPECT_EQ(want.area, 290.5) << t;
  EXPECT_EQ(got.valid, 1) << t;
  EXPECT_EQ(got.area, want.area) << t;
  EXPECT_EQ(got.coords, want.coords) << t;
}

class TouchingRingCallLayer : public hx::test::CallLayerTest {};

TEST_F(TouchingRingCallLayer, EveryRotationKeepsEveryPoint) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  HxCoordRef ref;
  ASSERT_EQ(MoxMakeSpatialRef(-100, -100, 1000, -100, 1000, -100, 1000, "", &ref), 0);
  HxShape *shape = &ctx->slots[0].feature.shape;
  shape->coordRef = &ref;
  Geos geos;
  std::vector<unsigned char> buf(1 << 12);
  for (const std::string &t : cases()) {
    const std::vector<unsigned char> in = geos.wkb(t);
    int type = 0, written = 0;
    ASSERT_EQ(Hx_ShapeFromWkb(ctx, in.data(), in.size(), &type, shape), 0) << t;
    ASSERT_EQ(Hx_ShapeToWkb(ctx, shape, static_cast<int>(buf.size()), -1, 2, 0, &written, buf.data()), 0) << t;
    expectSame(geos, t, in, std::vector<unsigned char>(buf.begin(), buf.begin() + written));
  }
  HxsCoordRefReset(&ref);
}

class TouchingRingLibrary : public hxtest::MemorySession {};

TEST_F(TouchingRingLibrary, EveryRotationKeepsEveryPoint) {
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  HxCoordRefSetXY(&ref, -100, -100, 1000);
  HxShape *shape = nullptr;
  ASSERT_EQ(HxShapeCreate(&ref, &shape), 0);
  Geos geos;
  for (const std::string &t : cases()) {
    const std::vector<unsigned char> in = geos.wkb(t);
    int code = 0, size = 0, written = 0;
    ASSERT_EQ(HxShapeFromWkbLen(in.data(), in.size(), &code, shape), 0) << t;
    ASSERT_EQ(HxShapeGetWkbSize(shape, &size), 0);
    std::vector<unsigned char> out(static_cast<size_t>(size));
    ASSERT_EQ(HxShapeToWkbEx(shape, size, -1, 2, 0, &written, out.data()), 0) << t;
    out.resize(static_cast<size_t>(written));
    expectSame(geos, t, in, out);
  }
  HxShapeFree(shape);
}

}  // namespace
