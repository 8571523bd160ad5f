// The area overlay on two shapes from outside bytes: every pair of bytes is
// a point on a 64 x 64 grid of step 3, 0xFF a part separator and 0xFD the
// end of the first shape. The same points also make two lines for the line
// overlay and the line clip. When both shapes verify, the overlay must answer
// with one of its statuses, its pieces must split each input's area (within
// what rounding the crossings to the grid can move: less than 0.71 units
// times the boundary length), and no block may be left behind. The union of
// the two and the clean of the first run on the same shapes, and the buffer
// of the first at a distance from the input's last bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../tests/support/standin_session.hpp"
#include "shape_checks.hpp"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

using fuzzcheck::check;

constexpr size_t kMaxPoints = 2048;

using fuzzcheck::verifiedShape;

HxShape *areaOf(const std::vector<HxSimpleIntPoint> &pts) { return verifiedShape(pts, HX_ENTITY_AREA); }

double pieceArea(const HxShape *piece) { return piece != nullptr ? piece->area : 0; }

// The plan length of a result piece, and its point count, for the slack of
// its new vertices (each off the line by less than 0.71 units).
double pieceLength(const HxShape *piece, double *slack) {
  double length = 0;
  for (int32_t k = 0; piece != nullptr && k + 1 < piece->numPoints; ++k) {
    const HxSimpleIntPoint &p = piece->points[k], &q = piece->points[k + 1];
    if (!((p.x == -1 && p.y == 0) || (q.x == -1 && q.y == 0))) length += std::hypot(double(q.x - p.x), double(q.y - p.y));
  }
  *slack += piece != nullptr ? 1.5 * piece->numPoints : 0;
  return length;
}

// The line overlay of the two inputs as lines, and the clip of the second to
// the first as an area: the pieces of a line add up to its length.
void checkLines(const std::vector<HxSimpleIntPoint> pts[2], HxShape *area) {
  HxShape *a = verifiedShape(pts[0], HX_ENTITY_LINE), *b = verifiedShape(pts[1], HX_ENTITY_LINE);
  if (a != nullptr && b != nullptr) {
    HxsOverlayResult result{};
    HxShape *points = nullptr;
    const int rc = HxsLinearOverlay(a, b, &result, &points);
    check(rc == 0 || rc == HX_E_NO_MEMORY);
    double slack = 1;
    if (rc == 0) check(std::fabs(pieceLength(result.both, &slack) + pieceLength(result.onlyA, &slack) - HxsShapeLength(a)) <= slack);
    HxsFreeOverlay(&result);
  }
  if (area != nullptr && b != nullptr) {
    HxsOverlayResult result{};
    const int rc = HxsLineAreaOverlay(area, b, &result);
    check(rc <= 0 && (rc == 0 || result.block == nullptr));
    double slack = 1;
    if (rc == 0) check(std::fabs(pieceLength(result.both, &slack) + pieceLength(result.onlyA, &slack) - HxsShapeLength(b)) <= slack);
    HxsFreeOverlay(&result);
  }
  HxShapeFree(a);
  HxShapeFree(b);
}

// The buffer of the first shape moved away from the origin, as an area and
// as a line, at a distance from the input's last two bytes: a status of the
// buffer, and on success a result that verifies and, for a positive
// distance, covers at least the area's own area.
void checkBuffer(const std::vector<HxSimpleIntPoint> &pts, const uint8_t *data, size_t size) {
  if (size < 2) return;
  const double d = (data[size - 2] * 256 + data[size - 1]) / 64.0 - 200.0;
  std::vector<HxSimpleIntPoint> moved = pts;
  for (HxSimpleIntPoint &p : moved)
    if (!(p.x == -1 && p.y == 0)) p = {p.x + 2000, p.y + 2000};
  HxShape *result = nullptr;
  if (HxShapeCreate(nullptr, &result) != 0) return;
  constexpr int kLimit = 20000;
  if (HxsShapeAllocate(result, kLimit, 0, 0) == 0) {
    for (const int entity : {HX_ENTITY_AREA, HX_ENTITY_LINE}) {
      HxShape *shape = verifiedShape(moved, entity);
      if (shape == nullptr) continue;
      const int rc = HxsShapeBuffer(shape, d, result, 32, kLimit);
      check(rc <= 0);
      if (rc == 0 && result->numPoints > 0) {
        check(HxsShapeVerify(result) == 0);
        if (entity == HX_ENTITY_AREA && d > 0) check(result->area + HxsShapeLength(shape) + 1 >= shape->area);
      }
      HxShapeFree(shape);
    }
  }
  HxShapeFree(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  std::vector<HxSimpleIntPoint> pts[2];
  int which = 0;
  for (size_t i = 0; i + 2 <= size && pts[which].size() < kMaxPoints; i += 2) {
    if (data[i] == 0xFD && which == 0) {
      which = 1;
    } else if (data[i] == 0xFF) {
      pts[which].push_back({-1, 0});
    } else {
      pts[which].push_back({3 * (data[i] % 64), 3 * (data[i + 1] % 64)});
    }
  }
  const long long before = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
  HxShape *a = areaOf(pts[0]);
  HxShape *b = areaOf(pts[1]);
  if (a != nullptr && b != nullptr) {
    HxsOverlayResult result{};
    const int rc = HxsOverlay(a, b, &result, 0.5, 1e12);
    check(rc == 0 || rc == HX_E_FALSE || rc == HX_E_ALL_SLIVERS || rc == HX_E_NO_MEMORY);
    if (rc != 0) check(result.block == nullptr && result.both == nullptr && result.onlyA == nullptr && result.onlyB == nullptr);
    if (rc == 0 && result.block != nullptr) {
      const double slack = HxsShapeLength(a) + HxsShapeLength(b) + 1;
      const double both = pieceArea(result.both);
      check(std::fabs(both + pieceArea(result.onlyA) - a->area) <= slack);
      check(std::fabs(both + pieceArea(result.onlyB) - b->area) <= slack);
    }
    HxsFreeOverlay(&result);
    // The union and the clean of the first shape: one of their statuses,
    // and a union covers at least the larger input less what rounding the
    // crossings can move.
    std::vector<HxSimpleIntPoint> out(pts[0].size() + pts[1].size() + 2);
    HxShape bare{};
    bare.points = out.data();
    bare.capacity = static_cast<int32_t>(out.size());
    const int urc = HxsUnionAreas(a, b, &bare);
    check(urc == 0 || urc == HX_E_FALSE || urc == HX_E_NODE_DEGREE || urc == HX_E_NODE_ANGLE || urc == HX_E_NO_MEMORY ||
          urc == HX_E_TOO_MANY_POINTS);
    if (urc == 0) {
      const double slack = HxsShapeLength(a) + HxsShapeLength(b) + 1;
      check(bare.area + slack >= std::max(a->area, b->area) && bare.area <= a->area + b->area + slack);
    }
    bare = HxShape{};
    bare.points = out.data();
    bare.capacity = static_cast<int32_t>(out.size());
    const int crc = HxsCleanArea(a, &bare);
    // Staging may refuse the rings the orientation pass leaves.
    check(crc == 0 || crc == HX_E_FALSE || crc == HX_E_NODE_DEGREE || crc == HX_E_NODE_ANGLE || crc == HX_E_NO_MEMORY ||
          crc == HX_E_TOO_MANY_POINTS || crc == HX_E_SHAPE_INTEGRITY);
    if (crc == 0) check(std::fabs(bare.area - a->area) <= HxsShapeLength(a) + 1);
  }
  checkLines(pts, a);
  checkBuffer(pts[0], data, size);
  HxShapeFree(a);
  HxShapeFree(b);
  check(hxp_memory_live(OCI_DURATION_PROCESS).blocks == before);
  return 0;
}
