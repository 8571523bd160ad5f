// The working state one relation computation shares between its routines
// and the segment-pair callback, and the per-point flags it keeps.
#pragma once

#include <algorithm>
#include <cstdint>

#include "hx_relation.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"

namespace hxs::relate {

// Flags of one vertex of a shape during the search.
enum PointFlag : uint8_t {
  kPointContact = 0x1,         // shared vertex, or the other shape crosses or touches here
  kSegmentTouched = 0x2,       // the segment from here is touched inside or overlapped collinearly
  kSegmentSame = 0x4,          // the segment from here equals one of the other shape, same direction
  kSegmentReverse = 0x8        // the same, opposite direction
};
constexpr uint8_t kSegmentEqual = kSegmentSame | kSegmentReverse;

// Side bits of a shape against the other (an area).
enum SideBit : int {
  kSideInside = 1,   // some part lies inside the other shape
  kSideOutside = 2,  // some part lies outside it
  kSideBoth = 3
};

// The ring or path records carry their contact byte in HxsStagedShell::flags:
// set to this for both records of every segment pair with a contact.
constexpr uint8_t kShellContact = 1;

// Rows and columns of a matrix cell.
enum Part : int { kBoundary = 0, kInterior = 1, kExterior = 2 };
constexpr int cellOf(int row, int column) { return 3 * row + column; }

struct SearchState {
  int32_t *mask;
  int numAreas;                 // areas among the two shapes: 0, 1 or 2
  HxsStagedShape *staged1;
  HxsStagedShape *staged2;
  double overlapLength;         // summed length of coinciding or collinear stretches
  HxsStagedShell *current1;     // record of the current segment of shape 1
  HxsStagedShell *current2;     // and of shape 2, to recognise path ends
  uint8_t *pointFlags1;         // one PointFlag byte per point, in one zero-filled block
  uint8_t *pointFlags2;
  int dim1, dim2;               // 0 point, 1 line, 2 area
  int sides1, sides2;           // SideBit
  HxRelationMatrix *matrix;
  const HxsAllocator *allocator;  // never null
  // The ends of the open parts of a line shape, sorted by x then y: its
  // boundary, which holds wherever else the line passes.
  const HxSimpleIntPoint *ends1 = nullptr, *ends2 = nullptr;
  size_t numEnds1 = 0, numEnds2 = 0;

  // The shape's own fields by its number, 1 or 2.
  HxsStagedShape *staged(int s) const { return s == 1 ? staged1 : staged2; }
  uint8_t *flags(int s) const { return s == 1 ? pointFlags1 : pointFlags2; }
  int dim(int s) const { return s == 1 ? dim1 : dim2; }
  int &sides(int s) { return s == 1 ? sides1 : sides2; }
  uint8_t &flagOf(int s, const HxSimpleIntPoint *p) const { return flags(s)[p - staged(s)->shape->points]; }

  // A cell set to at least v; rows belong to shape 1, columns to shape 2.
  void atLeast(int row, int column, int v) {
    int32_t &c = matrix->cell[cellOf(row, column)];
    c = std::max(c, static_cast<int32_t>(v));
  }
  // The same for a cell named by shape s's part and the other's part.
  void atLeastFor(int s, int own, int other, int v) { s == 1 ? atLeast(own, other, v) : atLeast(other, own, v); }
  bool isEnd(int s, const HxSimpleIntPoint &p) const;
  // The part of shape s that its point p belongs to, found at a vertex
  // flagged as a boundary point or not.
  int partAt(int s, const HxSimpleIntPoint &p, bool boundary) const {
    return boundary || isEnd(s, p) ? kBoundary : kInterior;
  }
  int cellFor(int s, int own, int other) const {
    return matrix->cell[s == 1 ? cellOf(own, other) : cellOf(other, own)];
  }
};

inline bool samePoint(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

// By x, then y: -1, 0, 1.
inline int pointOrder(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) {
  if (p.x != q.x) return p.x < q.x ? -1 : 1;
  if (p.y != q.y) return p.y < q.y ? -1 : 1;
  return 0;
}

inline bool SearchState::isEnd(int s, const HxSimpleIntPoint &p) const {
  const HxSimpleIntPoint *ends = s == 1 ? ends1 : ends2;
  size_t lo = 0, hi = s == 1 ? numEnds1 : numEnds2;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const int c = pointOrder(ends[mid], p);
    if (c == 0) return true;
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return false;
}

// A line shell closes when its first and last points are equal; its end
// points are then interior points and the part has no boundary.
inline bool shellOpen(const HxsStagedShell &shell) { return !samePoint(*shell.first, *shell.closing); }

// Whether the vertex p of shell belongs to the boundary of its shape (of
// dimension dim): every vertex of an area, the ends of an open line part.
inline bool boundaryVertex(int dim, const HxsStagedShell &shell, const HxSimpleIntPoint *p) {
  if (dim == 2) return true;
  return (p == shell.first || p == shell.closing) && shellOpen(shell);
}

// Point classes against a line or area shape.
enum Location : int { kOutside = 0, kOnInterior = 1, kOnBoundary = 2, kInsideArea = 3 };

// Routines of the search (search_pairs.cpp, search_inside.cpp).
int linetest(HxsSegmentPair *pair);
// Where p lies on the segments of the staged shape of dimension dim: on
// its boundary (an area's rings, an open line part's end), inside one of
// its line segments, or on none (kOutside). *atVertex tells a vertex.
Location ptonaline(const HxSimpleIntPoint &p, const HxsStagedShape &staged, int dim, bool *atVertex);
// On the boundary, inside, or outside a staged area.
Location locateInArea(const HxSimpleIntPoint &p, const HxsStagedShape &area);
// The open line parts' ends that are no contact, inside or outside the area.
void locate_line_ends(SearchState &s);
int string_inside(SearchState &s);  // 0 or HX_E_NO_MEMORY
void poly_inside(SearchState &s);
void onepoint(SearchState &s);
int compare_multipoint(SearchState &s);

}  // namespace hxs::relate
