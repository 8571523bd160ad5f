// The working copy, its restore after a failed verification, and the
// vertex helpers shared by the edits.
#include "edit_contract.hpp"

#include <cstring>

#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace hxs::edit {

// The point, Z and M pointers all lead into the one block, so this single free releases the whole
// copy.
WorkingCopy::~WorkingCopy() { HxsFree(block_); }

// Lays points, then Z, then M end to end in one block. Each optional array is budgeted at the size
// of a point array, more than its int64 values need: 10 points of 16 bytes with Z reserve 320
// bytes and use 240.
int WorkingCopy::take(const HxShape *shape) {
  const size_t n = static_cast<size_t>(shape->numPoints);
  const size_t arrays = 1 + (shape->z ? 1 : 0) + (shape->m ? 1 : 0);
  size_t bytes;
  if (!blockBytes(n, sizeof(HxSimpleIntPoint) * arrays, &bytes)) return HX_E_NO_MEMORY;
  // An empty shape still asks for one byte, so a null block means only that memory ran out.
  block_ = HxsMalloc(bytes == 0 ? 1 : bytes);
  if (block_ == nullptr) return HX_E_NO_MEMORY;
  // The record's array pointers still name the shape's own arrays; restore reads only its scalar
  // fields.
  record_ = *shape;
  auto *at = static_cast<unsigned char *>(block_);
  points_ = reinterpret_cast<HxSimpleIntPoint *>(at);
  if (n) std::memcpy(points_, shape->points, n * sizeof(HxSimpleIntPoint));
  at += n * sizeof(HxSimpleIntPoint);
  if (shape->z) {
    z_ = reinterpret_cast<int64_t *>(at);
    if (n) std::memcpy(z_, shape->z, n * sizeof(int64_t));
    at += n * sizeof(int64_t);
  }
  if (shape->m) {
    m_ = reinterpret_cast<int64_t *>(at);
    if (n) std::memcpy(m_, shape->m, n * sizeof(int64_t));
  }
  return HX_OK;
}

int WorkingCopy::restore(HxShape *shape) const {
  // Verification may have rebuilt the arrays smaller than the copy.
  const int n = record_.numPoints;
  // Growing comes first, so a failed allocation returns before any saved field is put back.
  if (n > shape->capacity) {
    if (const int rc = HxsShapeAllocate(shape, n, 0, 0); rc != HX_OK) return rc;
  }
  HxsShapeSortStoreFree(shape);
  shape->numPoints = n;
  shape->entity = record_.entity;
  shape->envelope = record_.envelope;
  shape->zMin = record_.zMin;
  shape->zMax = record_.zMax;
  shape->mMin = record_.mMin;
  shape->mMax = record_.mMax;
  shape->area = record_.area;
  shape->length = record_.length;
  // The flags tell which cached values hold, so they must go back together with the envelope,
  // ranges and measures above.
  shape->flags = record_.flags;
  const size_t count = static_cast<size_t>(n);
  if (count) {
    std::memcpy(shape->points, points_, count * sizeof(HxSimpleIntPoint));
    if (z_ && shape->z) std::memcpy(shape->z, z_, count * sizeof(int64_t));
    if (m_ && shape->m) std::memcpy(shape->m, m_, count * sizeof(int64_t));
  }
  return HX_OK;
}

// The copy must have been taken before the edit. A failed verification still returns its own
// status after the rollback; a failed rollback returns its status instead, and the old shape is
// then not back.
int verifyOrRestore(HxShape *shape, const WorkingCopy &copy) {
  const int rc = HxsShapeVerify(shape);
  if (rc == HX_OK) return HX_OK;
  const int restored = copy.restore(shape);
  return restored != HX_OK ? restored : rc;
}

// M is not compared, and Z counts only where the shape has it.
bool sameVertex(const HxShape *shape, int i, const HxIntPoint &p) {
  return shape->points[i].x == p.x && shape->points[i].y == p.y && (shape->z == nullptr || shape->z[i] == p.z);
}

bool sameVertices(const HxShape *shape, int a, int b) {
  return sameXY(shape->points[a], shape->points[b]) && (shape->z == nullptr || shape->z[a] == shape->z[b]);
}

// The search includes the starting position; numPoints means not found, which a negative point
// gets without a scan.
int sed_ptscan(const HxShape *shape, int position, const HxIntPoint &p) {
  if (negative(p)) return shape->numPoints;
  while (position < shape->numPoints && !sameVertex(shape, position, p)) ++position;
  return position;
}

void sed_copypoint(HxShape *shape, int source, int target) {
  shape->points[target] = shape->points[source];
  if (shape->z) shape->z[target] = shape->z[source];
  if (shape->m) shape->m[target] = shape->m[source];
}

namespace {
template <class T>
void moveRun(T *a, int from, int to, int n) {
  if (a && n > 0) std::memmove(a + to, a + from, static_cast<size_t>(n) * sizeof(T));
}
}  // namespace

// The sum is made in 64 bits so that it cannot wrap before the limit is tested.
int growBy(HxShape *shape, int64_t extra) {
  const int64_t need = static_cast<int64_t>(shape->numPoints) + extra;
  if (need > INT32_MAX) return HX_E_TOO_MANY_POINTS;
  if (need <= shape->capacity) return HX_OK;
  return HxsShapeAllocate(shape, static_cast<int>(need), 0, 0);
}

// The opened slots keep stale values until the caller fills them. With 5 points, a gap of 3 at 2
// moves points 2 to 4 up to 5 to 7 and leaves numPoints at 8.
int sed_makegap(HxShape *shape, int position, int n) {
  if (const int rc = growBy(shape, n); rc != HX_OK) return rc;
  const int tail = shape->numPoints - position;
  moveRun(shape->points, position, position + n, tail);
  moveRun(shape->z, position, position + n, tail);
  moveRun(shape->m, position, position + n, tail);
  shape->numPoints += n;
  return HX_OK;
}

// Drops the points from target up to source. With 8 points, source 5 and target 2, three points
// move down and numPoints becomes 5.
void sed_closegap(HxShape *shape, int source, int target) {
  const int moved = shape->numPoints - source;
  moveRun(shape->points, source, target, moved);
  moveRun(shape->z, source, target, moved);
  moveRun(shape->m, source, target, moved);
  shape->numPoints = target + moved;
}

// A negative count inserts the points in reverse: for -3 the first one written is points[2]. A
// zero count or a position outside the shape changes nothing and still returns HX_OK.
int sed_insertpoints(HxShape *shape, int position, const HxIntPoint *points, int count) {
  const int n = count < 0 ? -count : count;
  if (n == 0 || position < 0 || position > shape->numPoints) return HX_OK;
  if (const int rc = sed_makegap(shape, position, n); rc != HX_OK) return rc;
  for (int k = 0; k < n; ++k) {
    const HxIntPoint &p = points[count > 0 ? k : n - 1 - k];
    const int j = position + k;
    shape->points[j] = {p.x, p.y};
    if (shape->z) shape->z[j] = p.z;
    if (shape->m) shape->m[j] = p.m;
  }
  return HX_OK;
}

// Moves the cursor to the piece's first point and returns the index of its last, or returns -1
// with the cursor untouched when fewer than two points remain.
int sed_getpiece(const HxShape *shape, int *cursor) {
  int j = *cursor;
  const int n = shape->numPoints;
  if (j < n && HxsIsSeparator(&shape->points[j])) ++j;
  if (j >= n) return -1;
  int end = j;
  while (end < n && !HxsIsSeparator(&shape->points[end])) ++end;
  int last = end - 1;
  // An area's piece ends at the last vertex that repeats its first in x and y: A B C A D ends at
  // index 3, and a ring that never returns to its start gives -1.
  if (entityClass(shape) == HX_ENTITY_AREA) {
    while (last > j && !sameXY(shape->points[last], shape->points[j])) --last;
  }
  if (last <= j) return -1;
  *cursor = j;
  return last;
}

}  // namespace hxs::edit
