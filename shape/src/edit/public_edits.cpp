// The world-unit layer of the edits: argument checks, conversion to system
// units, making the shape non-parametric and room for the new points, then
// the engine edit.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit_contract.hpp"
#include "hx_edit.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_edit.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"

namespace {

using hxs::edit::growBy;

// Live, writable; 0 when the edit may go on.
int writable(HxShape *shape) {
  // Only liveness is tested here. The read-only test is a separate step in the edits below, placed
  // after their own argument checks.
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  return HX_OK;
}

int toSystem(const HxShape *shape, const HxPoint *in, HxIntPoint *out, int n = 1) {
  return HxsPointsToSystem(shape->coordRef, n, in, out);
}

// Converts up to three optional points (NULL stays NULL).
struct Ends {
  HxIntPoint from{}, through{}, to{};
  // Points into this same object once convert has been given a through point, so an Ends must not
  // be copied or moved afterwards and must outlive the engine call that uses it.
  const HxIntPoint *throughPtr = nullptr;
  // Converts in path order and stops at the first failure. Only t may be null: f and to_ go
  // straight to the conversion, so callers reject null ends beforehand.
  int convert(const HxShape *shape, const HxPoint *f, const HxPoint *t, const HxPoint *to_) {
    int rc = toSystem(shape, f, &from);
    if (rc == HX_OK && t) {
      rc = toSystem(shape, t, &through);
      throughPtr = &through;
    }
    if (rc == HX_OK) rc = toSystem(shape, to_, &to);
    return rc;
  }
};

// An array of world points in system units, freed on every return.
struct Converted {
  hxs::Block<HxIntPoint> points;
  int convert(const HxShape *shape, const HxPoint *in, int n) {
    // n must be positive, because a negative int would turn into a huge size_t. HxShapeChangePath
    // skips this call when its count is zero.
    points.reset(static_cast<HxIntPoint *>(HxsCalloc(static_cast<size_t>(n), sizeof(HxIntPoint))));
    if (!points) return HX_E_NO_MEMORY;
    return toSystem(shape, in, points.get(), n);
  }
};

}  // namespace

extern "C" int HxShapeMovePoint(HxShape *shape, const HxPoint *from, const HxPoint *to) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (from == nullptr || to == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  HxIntPoint a, b;
  int rc = toSystem(shape, from, &a);
  if (rc == HX_OK) rc = toSystem(shape, to, &b);
  // Both points are converted before the shape is touched, so a point that fails conversion leaves
  // it as it was. The engine takes its restore copy only after this step, so a failed verification
  // brings back the non-parametric shape, not the parametric one.
  if (rc == HX_OK) rc = HxsShapeMakeNonParametric(shape);
  return rc != HX_OK ? rc : HxsShapeMovePoint(shape, &a, &b);
}

extern "C" int HxShapeDeletePoint(HxShape *shape, const HxPoint *point) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (point == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  HxIntPoint p;
  int rc = toSystem(shape, point, &p);
  // No room is made after this, since a deletion only lowers the number of vertices.
  if (rc == HX_OK) rc = HxsShapeMakeNonParametric(shape);
  return rc != HX_OK ? rc : HxsShapeDeletePoint(shape, &p);
}

extern "C" int HxShapeExtendLine(HxShape *shape, const HxPoint *from, const HxPoint *points, int count) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (from == nullptr || points == nullptr) return HX_E_NULL_ARGUMENT;
  if (count < 1) return HX_E_INVALID_VALUE;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  HxIntPoint f;
  Converted pts;
  int rc = toSystem(shape, from, &f);
  if (rc == HX_OK) rc = HxsShapeMakeNonParametric(shape);
  if (rc == HX_OK) rc = pts.convert(shape, points, count);
  // Growing here lets a lack of memory or too many points show up before the engine has copied the
  // shape or moved a vertex.
  if (rc == HX_OK) rc = growBy(shape, count);
  return rc != HX_OK ? rc : HxsShapeExtendLine(shape, &f, pts.points.get(), count);
}

extern "C" int HxShapeAddIsland(HxShape *shape, const HxPoint *points, int count) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (points == nullptr) return HX_E_NULL_ARGUMENT;
  // The engine answers three points or fewer with HX_E_FALSE; testing first gives the caller
  // HX_E_INVALID_VALUE instead.
  if (count < 4) return HX_E_INVALID_VALUE;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  Converted pts;
  int rc = HxsShapeMakeNonParametric(shape);
  if (rc == HX_OK) rc = growBy(shape, count);
  if (rc == HX_OK) rc = pts.convert(shape, points, count);
  return rc != HX_OK ? rc : HxsShapeAddDonut(shape, pts.points.get(), count);
}

extern "C" int HxShapeDeleteIsland(HxShape *shape, const HxSimplePoint *point) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (point == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  int rc = HxsShapeMakeNonParametric(shape);
  HxSimpleIntPoint p;
  // The engine looks the hole up by x and y alone, so a single plain point is enough and a Z on
  // the shape plays no part in the match.
  if (rc == HX_OK) rc = HxsSimplePointsToSystem(shape->coordRef, 1, point, nullptr, nullptr, &p, nullptr, nullptr);
  return rc != HX_OK ? rc : HxsShapeDeleteDonut(shape, &p);
}

extern "C" int HxShapeChangePath(HxShape *shape, const HxPoint *from, const HxPoint *through, const HxPoint *to,
                                 const HxPoint *points, int count) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (from == nullptr || to == nullptr) return HX_E_NULL_ARGUMENT;
  // Array and count must agree: a null array goes with zero only, a real one with zero or more.
  // The engine refuses a non-null array with a count below 1, which is why the call at the end
  // passes null for an empty one.
  if (points != nullptr && count < 0) return HX_E_INVALID_VALUE;
  if (points == nullptr && count != 0) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  int rc = HxsShapeMakeNonParametric(shape);
  Ends ends;
  Converted pts;
  if (rc == HX_OK) rc = ends.convert(shape, from, through, to);
  if (rc == HX_OK && count > 0) rc = pts.convert(shape, points, count);
  if (rc == HX_OK) rc = growBy(shape, count);
  if (rc != HX_OK) return rc;
  // A points array of no points is a deletion of the path.
  return HxsShapeChangePath(shape, &ends.from, ends.throughPtr, &ends.to, count > 0 ? pts.points.get() : nullptr,
                            count);
}

extern "C" int HxShapeDeletePath(HxShape *shape, const HxPoint *from, const HxPoint *through, const HxPoint *to) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (through == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (const int rc = HxsShapeMakeNonParametric(shape); rc != HX_OK) return rc;
  // Null points with a count of 0 are the pair HxShapeChangePath takes as a deletion. It accepts a
  // null through point, so that test has to be made above.
  return HxShapeChangePath(shape, from, through, to, nullptr, 0);
}

extern "C" int HxShapeReplacePathWithArc(HxShape *shape, const HxPoint *from, const HxPoint *through,
                                         const HxPoint *to, double radius, int n) {
  if (const int rc = writable(shape); rc != HX_OK) return rc;
  if (from == nullptr || to == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  Ends ends;
  int rc = ends.convert(shape, from, through, to);
  int64_t r = 0;
  // The magnitude is converted alone and the sign put back afterwards. If 2.5 world units come to
  // 2500 system units, a radius of -2.5 reaches the engine as -2500.0.
  if (rc == HX_OK) rc = HxsValueToSystem(0, shape->coordRef->xyUnits, std::fabs(radius), &r);
  if (rc != HX_OK) return rc;
  if (r == HXS_NO_VALUE) return HX_E_INVALID_VALUE;
  if ((rc = HxsShapeMakeNonParametric(shape)) != HX_OK) return rc;
  // The engine uses at most 400 points a circle, so no arc brings more.
  const int64_t room = std::min<int64_t>(std::max<int64_t>(std::llabs(static_cast<int64_t>(n)), 16), 400);
  // The room follows the engine's own limits on n: 8 gives 16, -100 gives 100 and 1000 gives 400.
  if ((rc = growBy(shape, room)) != HX_OK) return rc;
  const double systemRadius = radius < 0 ? -static_cast<double>(r) : static_cast<double>(r);
  // n is passed on unclamped because its sign still matters: the engine builds the arc clockwise
  // when it is negative.
  return HxsShapeReplacePathWithArc(shape, &ends.from, ends.throughPtr, &ends.to, systemRadius, n);
}
