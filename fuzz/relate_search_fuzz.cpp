// The search test on two shapes from outside bytes. The first byte names
// the two kinds (point, multipoint, line, area: its low and next two
// bits); then every pair of bytes is a point on a 64 x 64 grid of step 3,
// 0xFF a part separator and 0xFD the end of the first shape. When both
// shapes verify, the search must answer 0 (or no memory), every cell must
// lie in -1..2 with EE 2 and the mask computed, the other order must give
// the transposed matrix, method 6 must be true exactly when the shapes'
// closures meet by the matrix, and no block may be left behind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../tests/support/standin_session.hpp"
#include "shape_checks.hpp"
#include "hx_relation.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_relate.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

using fuzzcheck::check;

constexpr size_t kMaxPoints = 2048;
constexpr int kEntities[4] = {HX_ENTITY_POINT, HX_ENTITY_POINT | HX_ENTITY_MULTIPART, HX_ENTITY_LINE, HX_ENTITY_AREA};

// A verified shape of the entity, or nullptr.
HxShape *shapeOf(std::vector<HxSimpleIntPoint> pts, int entity) {
  if ((entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_POINT) {
    std::erase_if(pts, [](const HxSimpleIntPoint &p) { return p.x == -1 && p.y == 0; });
    if (entity == HX_ENTITY_POINT && pts.size() > 1) pts.resize(1);
  }
  return fuzzcheck::verifiedShape(pts, entity);
}

struct Result {
  int rc;
  int32_t mask;
  HxRelationMatrix m;
};

Result relate(HxShape *a, HxShape *b, int method) {
  HxsStagedShape staged{};
  staged.shape = a;
  Result r{};
  r.rc = method < 0 ? HxsSrchTest(&staged, b, &r.mask, &r.m) : HxsSrchComp(&staged, b, method, &r.mask, &r.m, 1);
  HxsFree(staged.workBlock);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  if (size == 0) return 0;
  const int e1 = kEntities[data[0] & 3], e2 = kEntities[(data[0] >> 2) & 3];
  std::vector<HxSimpleIntPoint> pts[2];
  int which = 0;
  for (size_t i = 1; i + 2 <= size && pts[which].size() < kMaxPoints; i += 2) {
    if (data[i] == 0xFD && which == 0) {
      which = 1;
    } else if (data[i] == 0xFF) {
      pts[which].push_back({-1, 0});
    } else {
      pts[which].push_back({3 + 3 * (data[i] % 64), 3 + 3 * (data[i + 1] % 64)});
    }
  }
  const long long before = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
  HxShape *a = shapeOf(pts[0], e1);
  HxShape *b = shapeOf(pts[1], e2);
  if (a != nullptr && b != nullptr) {
    const Result r = relate(a, b, -1), t = relate(b, a, -1);
    check(r.rc == 0 || r.rc == HX_E_NO_MEMORY);
    check(t.rc == r.rc);
    if (r.rc == 0) {
      check((r.mask & HX_REL_COMPUTED) != 0);
      check(r.m.cell[HX_CELL_EE] == 2);
      for (int cell = 0; cell < HX_CELL_COUNT; ++cell) {
        check(r.m.cell[cell] >= -1 && r.m.cell[cell] <= 2);
        check(t.m.cell[cell] == r.m.cell[3 * (cell % 3) + cell / 3]);
      }
      const Result i = relate(a, b, HXS_SEARCH_INTERSECT);
      const bool meet = r.m.cell[HX_CELL_II] >= 0 || r.m.cell[HX_CELL_IB] >= 0 || r.m.cell[HX_CELL_BI] >= 0 ||
                        r.m.cell[HX_CELL_BB] >= 0;
      check(i.rc == (meet ? 0 : HX_E_FALSE));
    }
  }
  HxShapeFree(a);
  HxShapeFree(b);
  check(hxp_memory_live(OCI_DURATION_PROCESS).blocks == before);
  return 0;
}
