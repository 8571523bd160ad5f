// The hybrid split of a line that mixes real parts with zero-length parts:
// its noded line parts, and its zero-length parts as points.
#include <algorithm>

#include "hx_operations.h"
#include "hxs_operations.h"
#include "hxs_parts.h"
#include "hxs_verify.h"
#include "operations.hpp"

namespace {

using namespace hxs::ops;

bool lessPoint(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) { return p.x != q.x ? p.x < q.x : p.y < q.y; }
bool samePoint(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) { return p.x == q.x && p.y == q.y; }

// Moves the zero-length parts of w into p, leaving separators in w; the
// very first point of w stays, so that w does not start with one.
void takeZeroLengthParts(HxShape *w, HxShape *p) {
  HxSimpleIntPoint *pts = w->points;
  const int32_t n = w->numPoints;
  for (int32_t start = 0; start < n;) {
    int32_t end = start;
    while (end < n && !isSeparator(pts[end])) ++end;
    const bool zeroLength =
        end > start && std::all_of(pts + start, pts + end, [&](const HxSimpleIntPoint &q) { return samePoint(q, pts[start]); });
    if (zeroLength) {
      p->points[p->numPoints++] = pts[start];
      std::fill(pts + (start == 0 ? 1 : start), pts + end, kSeparator);
    }
    start = end + 1;
  }
}

}  // namespace

int HxsShapeMakeHybrid(HxShape *line, HxShape **linePart, HxShape **pointPart) {
  if (line == nullptr || linePart == nullptr || pointPart == nullptr) return HX_E_NULL_ARGUMENT;
  *linePart = *pointPart = nullptr;
  int parts = 0;
  if (int rc = HxShapeGetNumParts(line, &parts, nullptr)) return rc;
  Temp w, p, u, copy;
  for (Temp *t : {&w, &p})
    if (int rc = t->create(line->coordRef)) return rc;
  if (int rc = HxsShapeAllocate(w.get(), std::max(line->numPoints, 1), 0, 0)) return rc;
  if (int rc = HxsShapeAllocate(p.get(), std::max(parts, 1), 0, 0)) return rc;
  HxShape *ws = w.get(), *ps = p.get();
  std::copy(line->points, line->points + line->numPoints, ws->points);
  ws->numPoints = line->numPoints;
  ws->entity = line->entity;
  takeZeroLengthParts(ws, ps);
  if (ps->numPoints > 0) ps->entity = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
  (void)HxsShapeVerify(ws);

  // The union of the line with itself nodes it; a failed one leaves the
  // line part nil.
  if (int rc = u.create(line->coordRef)) return rc;
  if (int rc = copy.create(line->coordRef)) return rc;
  if (copyInto(ws, copy.get()) != HX_OK || HxShapeUnion(ws, copy.get(), u.get()) != HX_OK) HxsShapeMakeEmpty(u.get());

  if (ps->numPoints > 1) {
    std::sort(ps->points, ps->points + ps->numPoints, lessPoint);
    ps->numPoints = static_cast<int32_t>(std::unique(ps->points, ps->points + ps->numPoints, samePoint) - ps->points);
  }
  if (ps->numPoints > 0) (void)HxsShapeVerify(ps);
  *linePart = u.release();
  *pointPart = p.release();
  return HX_OK;
}
