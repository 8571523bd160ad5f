// Engine edits of single vertices, line ends and holes, system units.
#include "edit_contract.hpp"
#include "hxs_alloc.h"
#include "hxs_edit.h"
#include "hxs_kernel.h"

namespace {

using namespace hxs::edit;

// The shells of a staged shape, released on every return.
struct Staged {
  // The shells point into the shape's own point array, so they are usable only until an edit grows
  // or shifts it. Copying is disabled because two owners would free the same workBlock.
  HxsStagedShape s{};
  explicit Staged(HxShape *shape) { s.shape = shape; }
  ~Staged() { HxsFree(s.workBlock); }
  Staged(const Staged &) = delete;
  Staged &operator=(const Staged &) = delete;
  int stage() { return HxsStageShape(&s, nullptr); }
  // Turns a shell's vertex pointer into an array position, which stays meaningful after the shells
  // are released.
  int index(const HxSimpleIntPoint *p) const { return static_cast<int>(p - s.shape->points); }
};

}  // namespace

extern "C" int HxsShapeMovePoint(HxShape *shape, const HxIntPoint *from, const HxIntPoint *to) {
  if (shape == nullptr || from == nullptr || to == nullptr) return HX_E_NULL_ARGUMENT;
  // Only the target is tested. A negative from point matches no vertex and ends as
  // HX_E_POINT_NOT_FOUND below.
  if (negative(*to)) return HX_E_INVALID_SYSTEM_UNITS;
  if (sed_ptscan(shape, 0, *from) == shape->numPoints) return HX_E_POINT_NOT_FOUND;
  WorkingCopy copy;
  if (const int rc = copy.take(shape); rc != HX_OK) return rc;
  // Every matching vertex moves, so a ring's first and closing vertices go together: A B C A with
  // A moved to X becomes X B C X. Resuming at i + 1 keeps the loop finite when the target equals
  // the old point.
  for (int i = sed_ptscan(shape, 0, *from); i < shape->numPoints; i = sed_ptscan(shape, i + 1, *from)) {
    shape->points[i] = {to->x, to->y};
    if (shape->z) shape->z[i] = to->z;
    if (shape->m) shape->m[i] = to->m;
  }
  return verifyOrRestore(shape, copy);
}

extern "C" int HxsShapeDeletePoint(HxShape *shape, const HxIntPoint *point) {
  if (shape == nullptr || point == nullptr) return HX_E_NULL_ARGUMENT;
  if (negative(*point)) return HX_E_INVALID_SYSTEM_UNITS;
  if (sed_ptscan(shape, 0, *point) == shape->numPoints) return HX_E_POINT_NOT_FOUND;
  WorkingCopy copy;
  if (const int rc = copy.take(shape); rc != HX_OK) return rc;
  if (entityClass(shape) == HX_ENTITY_AREA) {
    Staged staged(shape);
    // Nothing has been changed yet, so a staging failure can return without a restore.
    if (const int rc = staged.stage(); rc != HX_OK) return rc;
    // A ring losing its first vertex closes at its second instead.
    for (const HxsStagedShell *sh = staged.s.shellsBegin; sh != staged.s.shellsEnd; ++sh) {
      // This must come before the deletions, while the staged positions still hold. For A B C D A
      // without A, the closing vertex first becomes B, giving A B C D B, and the loop below then
      // leaves the closed ring B C D B.
      if (sh->first->x == point->x && sh->first->y == point->y)
        sed_copypoint(shape, staged.index(sh->first) + 1, staged.index(sh->closing));
    }
  }
  // The scan resumes at i, not i + 1, because closing the gap slides the next vertex into place i.
  // In A P P B both P go this way, each found at position 1.
  for (int i = sed_ptscan(shape, 0, *point); i < shape->numPoints; i = sed_ptscan(shape, i, *point))
    sed_closegap(shape, i + 1, i);
  return verifyOrRestore(shape, copy);
}

extern "C" int HxsShapeExtendLine(HxShape *shape, const HxIntPoint *from, const HxIntPoint *points, int count) {
  if (shape == nullptr || from == nullptr || points == nullptr) return HX_E_NULL_ARGUMENT;
  if (count < 1) return HX_E_FALSE;
  const int kind = entityClass(shape);
  if (kind != HX_ENTITY_LINE && kind != HX_ENTITY_SIMPLE_LINE) return HX_E_INVALID_ENTITY_TYPE;
  if (shape->numPoints == 0) return HX_E_EXTEND_LINE;
  int at = -1, signedCount = 0;
  for (int cursor = 0, last; (last = sed_getpiece(shape, &cursor)) >= 0; cursor = last + 1) {
    // A closed simple line has no free end to extend.
    if (kind == HX_ENTITY_SIMPLE_LINE && sameVertices(shape, cursor, last)) continue;
    // The start is tested before the end. New points go in reversed here so that points[0] lies
    // next to the old end: extending A B from A with P Q gives Q P A B, while from B it gives A B
    // P Q.
    if (sameVertex(shape, cursor, *from)) {
      at = cursor, signedCount = -count;  // read from the last new point in
      break;
    }
    if (sameVertex(shape, last, *from)) {
      at = last + 1, signedCount = count;
      break;
    }
  }
  if (at < 0) return HX_E_EXTEND_LINE;
  WorkingCopy copy;
  if (const int rc = copy.take(shape); rc != HX_OK) return rc;
  if (const int rc = sed_insertpoints(shape, at, points, signedCount); rc != HX_OK) {
    copy.restore(shape);
    return rc;
  }
  return verifyOrRestore(shape, copy);
}

extern "C" int HxsShapeAddDonut(HxShape *shape, const HxIntPoint *points, int count) {
  if (shape == nullptr || points == nullptr) return HX_E_NULL_ARGUMENT;
  if (count <= 3) return HX_E_FALSE;
  if (entityClass(shape) != HX_ENTITY_AREA) return HX_E_INVALID_ENTITY_TYPE;
  const HxSimpleIntPoint probe{points[0].x + (points[2].x - points[0].x) / 2,
                               points[0].y + (points[2].y - points[0].y) / 2};
  int after = -1;
  {
    Staged staged(shape);
    if (const int rc = staged.stage(); rc != HX_OK) return rc;
    // Larger than the product of any two 64-bit spans, so the first shell that qualifies is taken.
    double best = 1e45;
    for (const HxsStagedShell *sh = staged.s.shellsBegin; sh != staged.s.shellsEnd; ++sh) {
      // Shells without positive area, holes among them, cannot take the island.
      if (sh->area <= 0 || !HxsPointInShell(&probe, sh)) continue;
      const HxIntEnvelope &e = sh->envelope;
      const double size = (static_cast<double>(e.xmax) - static_cast<double>(e.xmin)) *
                          (static_cast<double>(e.ymax) - static_cast<double>(e.ymin));
      // With nested shells the smallest envelope wins: 20 by 20 (400) beats 100 by 100 (10000).
      // Only the index is kept, since the insertion may move the arrays.
      if (size < best) best = size, after = staged.index(sh->closing);
    }
  }
  if (after < 0) return HX_E_FALSE;
  WorkingCopy copy;
  if (const int rc = copy.take(shape); rc != HX_OK) return rc;
  if (const int rc = sed_insertpoints(shape, after + 1, points, count); rc != HX_OK) {
    copy.restore(shape);
    return rc;
  }
  return verifyOrRestore(shape, copy);
}

extern "C" int HxsShapeDeleteDonut(HxShape *shape, const HxSimpleIntPoint *point) {
  if (shape == nullptr || point == nullptr) return HX_E_NULL_ARGUMENT;
  if (entityClass(shape) != HX_ENTITY_AREA) return HX_E_INVALID_ENTITY_TYPE;
  int first = -1, closing = -1;
  {
    Staged staged(shape);
    if (const int rc = staged.stage(); rc != HX_OK) return rc;
    for (const HxsStagedShell *sh = staged.s.shellsBegin; sh != staged.s.shellsEnd && first < 0; ++sh) {
      if (sh->area >= 0) continue;
      // The closing vertex is left out because it repeats the first.
      for (const HxSimpleIntPoint *v = sh->first; v < sh->closing; ++v) {
        if (sameXY(*v, *point)) {
          first = staged.index(sh->first), closing = staged.index(sh->closing);
          break;
        }
      }
    }
  }
  if (first < 0) return HX_E_POINT_NOT_FOUND;
  WorkingCopy copy;
  if (const int rc = copy.take(shape); rc != HX_OK) return rc;
  // Takes out the hole with its closing vertex: for positions 5 to 9, the vertices from 10 on move
  // down to 5.
  sed_closegap(shape, closing + 1, first);
  return verifyOrRestore(shape, copy);
}
