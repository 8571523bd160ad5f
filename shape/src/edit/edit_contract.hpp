// The machinery every engine edit shares: the working copy and its restore,
// vertex matching, the gap helpers that move vertices with their Z and M,
// and the walk over a shape's pieces (line parts, area rings).
#pragma once

#include <cstdint>

#include "hx_points.h"
#include "hx_shape.h"
#include "hx_status.h"

namespace hxs::edit {

// The shape's state before an edit: the record's values and its points.
class WorkingCopy {
 public:
  WorkingCopy() = default;
  ~WorkingCopy();
  WorkingCopy(const WorkingCopy &) = delete;
  WorkingCopy &operator=(const WorkingCopy &) = delete;

  // HX_E_NO_MEMORY when the copy cannot be held.
  int take(const HxShape *shape);
  // Puts the copied state back, making room first; the sorted point cache
  // is dropped.
  int restore(HxShape *shape) const;

 private:
  void *block_ = nullptr;
  HxShape record_{};
  HxSimpleIntPoint *points_ = nullptr;
  int64_t *z_ = nullptr, *m_ = nullptr;
};

// Verifies the edited shape; on failure restores it and returns the
// verification status.
int verifyOrRestore(HxShape *shape, const WorkingCopy &copy);

// x, y, and z when the shape has Z.
bool sameVertex(const HxShape *shape, int i, const HxIntPoint &p);
bool sameVertices(const HxShape *shape, int a, int b);
inline bool sameXY(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }
inline bool negative(const HxIntPoint &p) { return p.x < 0 || p.y < 0; }

// The next vertex at or after position that matches p, or numPoints; a
// point with a negative x or y matches nothing.
int sed_ptscan(const HxShape *shape, int position, const HxIntPoint &p);
// Vertex source over vertex target, with Z and M.
void sed_copypoint(HxShape *shape, int source, int target);
// Opens n places at position (growing the arrays); HX_E_TOO_MANY_POINTS or
// HX_E_NO_MEMORY.
int sed_makegap(HxShape *shape, int position, int n);
// Moves the vertices from source on down to target.
void sed_closegap(HxShape *shape, int source, int target);
// Inserts |count| points at position, reversed for count < 0.
int sed_insertpoints(HxShape *shape, int position, const HxIntPoint *points, int count);
// The last vertex of the piece that starts at or after *cursor (a separator
// there skipped; *cursor moved to the piece's first vertex), or -1 when no
// piece of two points or more is left.
int sed_getpiece(const HxShape *shape, int *cursor);

inline int entityClass(const HxShape *shape) { return shape->entity & 0xFF; }

// Grows the arrays for `extra` more points (64-bit total checked).
int growBy(HxShape *shape, int64_t extra);

}  // namespace hxs::edit
