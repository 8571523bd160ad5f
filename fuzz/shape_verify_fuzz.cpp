// Shape verification of points from outside: the first byte chooses the
// entity (area, simple line, line, or a flat ring list ordered into shells
// first, as the shape readers do), whether points carry Z and whether the
// parts are spread over cells 24 apart, 16 a row (many parts, most clear
// of the others, some overlapping their neighbours); every following pair
// (or triple) of bytes is a point on a 32 x 32 grid, 0xFF a separator and
// 0xFE a repeat of the last point. An accepted shape must
// verify again to itself, point for point, and every work block must come
// back. The sweep over segments, taken alone for the pair tests, must
// give the same verdict and the same shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "shape/src/kernel/verify_state.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct Counting {
  long long live = 0;
  static void *allocate(void *ctx, size_t bytes) {
    void *block = std::calloc(1, bytes);
    if (block != nullptr) ++static_cast<Counting *>(ctx)->live;
    return block;
  }
  // A pattern where the verifier takes a block uncleared, so that an array
  // it reads before writing changes the verdict.
  static void *allocateUncleared(void *ctx, size_t bytes) {
    void *block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) return nullptr;
    std::memset(block, 0xA5, bytes);
    ++static_cast<Counting *>(ctx)->live;
    return block;
  }
  static void release(void *ctx, void *block) {
    if (block != nullptr) --static_cast<Counting *>(ctx)->live;
    std::free(block);
  }
};

constexpr size_t kMaxPoints = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  if (size < 1) return 0;
  const int mode = data[0] & 3;
  const bool withZ = (data[0] & 4) != 0, spread = (data[0] & 8) != 0;
  const size_t stride = withZ ? 3 : 2;
  std::vector<HxSimpleIntPoint> pts;
  std::vector<int64_t> zs;
  int64_t part = 0;
  for (size_t i = 1; i + stride <= size && pts.size() < kMaxPoints; i += stride) {
    if (data[i] == 0xFF) {
      pts.push_back({-1, 0});
      zs.push_back(0);
      ++part;
    } else if (data[i] == 0xFE && !pts.empty()) {
      pts.push_back(pts.back());
      zs.push_back(zs.back());
    } else {
      const int64_t dx = spread ? 24 * (part % 16) : 0, dy = spread ? 24 * (part / 16) : 0;
      pts.push_back({dx + data[i] % 32, dy + data[i + 1] % 32});
      zs.push_back(withZ ? data[i + 2] % 4 : 0);
    }
  }
  const long long before = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
  const int n = static_cast<int>(pts.size());
  static const int kEntity[4] = {HX_ENTITY_AREA, HX_ENTITY_SIMPLE_LINE, HX_ENTITY_LINE, HX_ENTITY_AREA};
  // The shape of the points, or null.
  const auto make = [&]() -> HxShape * {
    HxShape *made = nullptr;
    if (HxShapeCreate(nullptr, &made) != 0) return nullptr;
    if (HxsShapeAllocate(made, n, withZ ? 1 : 0, 0) != 0) {
      HxShapeFree(made);
      return nullptr;
    }
    for (int i = 0; i < n; ++i) {
      made->points[i] = pts[static_cast<size_t>(i)];
      if (withZ) made->z[i] = zs[static_cast<size_t>(i)];
    }
    made->numPoints = n;
    made->entity = static_cast<int16_t>(kEntity[mode]);
    return made;
  };
  HxShape *shape = make();
  if (shape != nullptr) {
    Counting counting;
    const HxsAllocator alloc{Counting::allocate, Counting::release, &counting};
    int rc = 0;
    if (mode == 3 && n > 0) {
      rc = HxsParsePolysWith(shape, &alloc);
      if (rc == 0) rc = HxsOrderShellsWith(shape, &alloc);
    }
    if (rc == 0) rc = HxsShapeVerifyWith(shape, &alloc);
    check(rc <= 0 && rc >= -2999);
    if (mode != 3) {
      HxShape *swept = make();
      if (swept != nullptr) {
        check(hxs::verify::verifyProbed(swept, &alloc, {nullptr, true}) == rc);
        if (rc == 0)
          check(swept->numPoints == shape->numPoints && swept->area == shape->area &&
                std::memcmp(swept->points, shape->points, static_cast<size_t>(shape->numPoints) * sizeof(HxSimpleIntPoint)) == 0);
        HxShapeFree(swept);
      }
      // Blocks taken uncleared give the same verdict and shape.
      HxsAllocator uncleared{Counting::allocate, Counting::release, &counting};
      uncleared.allocateUncleared = Counting::allocateUncleared;
      HxShape *raw = make();
      if (raw != nullptr) {
        check(HxsShapeVerifyWith(raw, &uncleared) == rc);
        if (rc == 0)
          check(raw->numPoints == shape->numPoints && raw->area == shape->area &&
                std::memcmp(raw->points, shape->points, static_cast<size_t>(shape->numPoints) * sizeof(HxSimpleIntPoint)) == 0);
        HxShapeFree(raw);
      }
    }
    if (rc == 0) {
      // Verified again, the shape stays as it is, point for point.
      const double area = shape->area;
      const int count = shape->numPoints, entity = shape->entity;
      const std::vector<HxSimpleIntPoint> once(shape->points, shape->points + count);
      const std::vector<int64_t> onceZ = withZ ? std::vector<int64_t>(shape->z, shape->z + count) : std::vector<int64_t>{};
      check(HxsShapeVerifyWith(shape, &alloc) == 0);
      check(shape->area == area && shape->numPoints == count && shape->entity == entity);
      check(std::memcmp(shape->points, once.data(), once.size() * sizeof(HxSimpleIntPoint)) == 0);
      if (withZ) check(std::memcmp(shape->z, onceZ.data(), onceZ.size() * sizeof(int64_t)) == 0);
    }
    check(counting.live == 0);
  }
  if (shape != nullptr) HxShapeFree(shape);
  check(hxp_memory_live(OCI_DURATION_PROCESS).blocks == before);
  return 0;
}
