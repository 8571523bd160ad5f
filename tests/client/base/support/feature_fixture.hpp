// A feature of the storage layer for the codec's tests: its shape set up
// like the call layer's, its records and bytes from the C allocator, and
// everything released at the end through ZUV_comp_feature_free.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hx_coordref.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "zuv_feature.h"

namespace featuretest {

using Bytes = std::vector<std::uint8_t>;

struct Feature {
  ZuvFeature f{};
  Feature() { EXPECT_EQ(HxsShapeInit(nullptr, &f.shape), 0); }
  ~Feature() {
    ZUV_comp_feature_free(&f);
    HxsFree(f.shape.parametric);
    HxCoordRefFree(f.shape.coordRef);
  }
  Feature(const Feature &) = delete;
  Feature &operator=(const Feature &) = delete;

  HxShape &shape() { return f.shape; }
  // Points (and Z, M when given) with the entity; arrays sized to them.
  void set(int entity, const std::vector<HxSimpleIntPoint> &pts, const std::vector<std::int64_t> &z = {},
           const std::vector<std::int64_t> &m = {}) {
    HxShape &s = f.shape;
    ASSERT_EQ(HxsShapeAllocate(&s, int(pts.size()), z.empty() ? 0 : 1, m.empty() ? 0 : 1), 0);
    s.entity = std::int16_t(entity);
    s.numPoints = int(pts.size());
    if (!pts.empty()) std::memcpy(s.points, pts.data(), pts.size() * sizeof(HxSimpleIntPoint));
    if (!z.empty()) std::memcpy(s.z, z.data(), z.size() * 8);
    if (!m.empty()) std::memcpy(s.m, m.data(), m.size() * 8);
  }
  ZuvAnnotation &annotation() {
    if (!f.annotation) f.annotation = static_cast<ZuvAnnotation *>(std::calloc(1, sizeof(ZuvAnnotation)));
    return *f.annotation;
  }
  ZuvCadRecord &cad() {
    if (!f.cad) {
      f.cad = static_cast<ZuvCadRecord *>(std::calloc(1, sizeof(ZuvCadRecord)));
      std::memcpy(f.cad->tag, ZUV_CAD_TAG, 4);
    }
    return *f.cad;
  }
  void setCad(const Bytes &b) {
    ZuvCadRecord &c = cad();
    c.bytes = static_cast<unsigned char *>(std::realloc(c.bytes, b.size() ? b.size() : 1));
    if (!b.empty()) std::memcpy(c.bytes, b.data(), b.size());
    c.length = c.capacity = std::int32_t(b.size());
  }
  // Reserve as the callers do, then encode.
  int compress(int options) {
    int n = f.shape.numPoints;
    if (f.annotation)
      for (HxShape *s : {f.annotation->placement, f.annotation->leader})
        if (s) n += s->numPoints;
    if (int rc = ZUV_comp_feature_alloc(&f, n, options, 0)) return rc;
    return ZUV_feature_compress(&f, options);
  }
  int size() const { return ZUV_get_compressed_buffer_size(&f); }
  Bytes bytes() const { return Bytes(f.compressed, f.compressed + size()); }
  // Takes exactly these bytes (C allocator) as the compressed bytes.
  void take(const Bytes &b) {
    std::free(f.compressed);
    f.compressed = static_cast<unsigned char *>(std::malloc(b.empty() ? 1 : b.size()));
    if (!b.empty()) std::memcpy(f.compressed, b.data(), b.size());
    f.compressedCapacity = std::int32_t(b.size());
  }
  // Decodes bytes with the stored count and entity, as the call layer does.
  int decode(const Bytes &b, int count, int entity, int skipExtras = 0, const ZuvLayerCoordRef *ref = nullptr) {
    take(b);
    f.shape.numPoints = count;
    f.shape.entity = std::int16_t(entity);
    return ZUV_feature_uncompress(skipExtras, &f, ref, std::int32_t(b.size()));
  }
  std::vector<HxSimpleIntPoint> points() const {
    return {f.shape.points, f.shape.points + f.shape.numPoints};
  }
};

// A live shape of the geometry library with the given points.
inline HxShape *make_shape(int entity, const std::vector<HxSimpleIntPoint> &pts, bool z = false, bool m = false) {
  HxShape *s = nullptr;
  EXPECT_EQ(HxShapeCreate(nullptr, &s), 0);
  EXPECT_EQ(HxsShapeAllocate(s, int(pts.size()), z, m), 0);
  s->entity = std::int16_t(entity);
  s->numPoints = int(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    s->points[i] = pts[i];
    if (z) s->z[i] = std::int64_t(i) * 3 + 1;
    if (m) s->m[i] = std::int64_t(i) * 5 - 1;
  }
  return s;
}

}  // namespace featuretest

inline bool operator==(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }
