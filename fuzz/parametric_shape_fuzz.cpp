// A parametric block as it comes from storage, unchecked, on a coordinate
// reference the input chooses: generation must refuse what breaks the
// rules and otherwise write exactly the block's points inside its envelope;
// the measures, label point and description must not fault.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "../client/base/xdr/parametric_xdr.hpp"
#include "../server/sql3/oracle/mox_globals.h"
#include "../shape/src/core/parametric_block.hpp"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "../tests/support/standin_session.hpp"
#include "hxs_alloc.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "ociextp.h"
#include "zuv_parametric_xdr.h"

namespace {

void check(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}
#define CHECK(condition) check((condition), __LINE__)

// Blocks asking for more points than a test run should allocate.
constexpr int32_t kMostPoints = 200000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  hxtest::standinSession();
  // First byte: the grid (precision and units); the rest: the block.
  const uint8_t grid = data[0];
  HxParametricBlock block{};
  if (zuv::decode_parametric_shape(data + 1, size - 1, block) == 0) return 0;
  if (hxs::parametric::numPoints(block) > kMostPoints) return 0;

  HxShape *shape = nullptr;
  CHECK(HxShapeCreate(nullptr, &shape) == HX_OK);
  HxCoordRefSetXY(shape->coordRef, 0, 0, std::ldexp(1.0, (grid & 0x0F) - 4));
  if (grid & 0x10) HxCoordRefSetPrecision(shape->coordRef, 32);
  shape->parametric = static_cast<HxParametricBlock *>(HxsCalloc(1, sizeof block));
  CHECK(shape->parametric != nullptr);
  *shape->parametric = block;
  HxsShapeSetParametricShape(shape, 1);
  shape->entity = HX_ENTITY_AREA;

  const int rc = HxsShapeGenerateParametricPts(shape);
  const bool geometry = block.kind >= HX_PARAMETRIC_CIRCLE && block.kind <= HX_PARAMETRIC_WEDGE;
  if (rc == HX_OK && geometry) {
    // Vertices the grid merges are kept once, so a ring may hold fewer
    // points than the block names, never more.
    CHECK(shape->numPoints > 0 && shape->numPoints <= hxs::parametric::numPoints(block));
    CHECK(HxsParametricNvelop(shape) == HX_OK);
    const HxIntEnvelope env = shape->envelope;
    for (int i = 0; i < shape->numPoints; ++i) {
      const HxSimpleIntPoint &p = shape->points[i];
      CHECK(p.x >= 0 && p.y >= 0);
      CHECK(p.x >= env.xmin - 1 && p.x <= env.xmax + 1 && p.y >= env.ymin - 1 && p.y <= env.ymax + 1);
    }
  } else if (rc != HX_OK) {
    CHECK(rc == HX_E_INVALID_SHAPE || rc == HX_E_NO_MEMORY);
    CHECK(shape->numPoints == 0);
  }
  (void)HxsParametricShapeArea(shape);
  (void)HxsParametricShapeLength(shape);
  double xy[2];
  (void)HxsShapeGenerateParametricLabelPoint(shape, xy);
  if (FILE *sink = std::fopen("/dev/null", "w")) {
    HxsShapePrintParameters(shape, "", sink);
    std::fclose(sink);
  }
  CHECK(HxsParametricShapeXDRBufferSize(&block) > 0);
  HxShapeFree(shape);
  return 0;
}
