// The working state of an area overlay and the records its steps share:
// vertex flags and intersection records of noding, half-edges of the edge
// graph, and the ring list of tracing and nesting. One state runs one call;
// every step takes the mode (two-shape overlay, union, one shape against
// itself) from it, so the union and the clean reuse the same steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hx_points.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_verify.h"

namespace hxs::overlay {

enum class Mode : int32_t { Overlay = 0, Union = 1, OneShape = 2 };

// Vertex flags, one byte per point of each shape.
constexpr uint8_t kNode = 0x01;              // end point of a segment met at this point
constexpr uint8_t kSameDirection = 0x02;     // the segment from here is shared, same direction
constexpr uint8_t kOppositeDirection = 0x04; // the segment from here is shared, opposite direction

// Labels: the shapes whose interior a region lies in.
constexpr uint8_t kInA = 1, kInB = 2, kInBoth = 3;

// Ring marks, packed into the flag byte of a staged shell.
constexpr uint8_t kRingTouched = 0x01;     // a segment of the ring meets another segment
constexpr uint8_t kRingLabelShift = 1;     // two bits: the ring's label
constexpr uint8_t kRingInsideOther = 0x08; // union: the ring lies inside the other shape
constexpr uint8_t kRingSelfOnly = 0x10;    // first touched by its own shape: the other shape does not touch it

inline uint8_t ringLabel(const HxsStagedShell &r) { return (r.flags >> kRingLabelShift) & 3; }
inline void setRingLabel(HxsStagedShell &r, uint8_t label) {
  r.flags = static_cast<uint8_t>((r.flags & ~(3 << kRingLabelShift)) | (label << kRingLabelShift));
}

// A point at which a segment (its first point in storage order) is split.
struct HxsOverlayIntersection {
  HxSimpleIntPoint *segment;
  int64_t x, y;
};

// Half-edge bits.
// The node a half-edge arrives at has an edge of A (B) in it; only such a
// node can tell whether the face on its left lies in A (B).
constexpr uint8_t kEdgeNodeSeesA = 0x01;
constexpr uint8_t kEdgeNodeSeesB = 0x02;
constexpr uint8_t kEdgeCounted = 0x04;  // union: walked by the count before tracing
constexpr uint8_t kEdgeSelfOnly = 0x10;
constexpr uint8_t kEdgeTouched = 0x20;
constexpr uint8_t kEdgeRemove = 0x40;
constexpr uint8_t kEdgeVisited = 0x80;

// A half-edge: its points lie contiguously in one array (a shape's points or
// the split points), from and to in either order. direction is the point
// next to the lexicographically smaller end along the edge, the same for
// both halves, so that two edges between the same nodes are told apart.
struct HxsOverlayEdge {
  HxSimpleIntPoint *from, *to, *direction;
  int32_t link;  // own position, then the position of the next half-edge of its face
  uint8_t face;  // label of the face on its left
  uint8_t left, right;
  uint8_t bits;
  // Ring passes along from-to less those along to-from: the winding number
  // of the face on the left less that of the face on the right.
  int32_t wind;
  // Position of the other half of the edge, while the state's twinsKnown.
  int32_t twin = -1;
};

// Sort key of a half-edge: its first key point copied, so that the sorts
// of the graph compare most pairs without reaching into the points.
struct HxsOverlaySortKey {
  int64_t x, y;
  int32_t index;
};

// Two segments that noding found within a unit or so of each other, with
// their rings: the only segments that can pass through the hot pixel of a
// crossing on the other or of one of its ends (see snap rounding in
// noding). ends marks the ends that lie close enough to the other's line
// for that: bit 0 and 1 other's first and second end from segment's
// line, bit 2 and 3 segment's from other's.
struct HxsOverlayNearPair {
  HxSimpleIntPoint *segment, *other;
  HxsStagedShell *ring, *otherRing;
  uint8_t ends;
};

struct HxsOverlayState {
  explicit HxsOverlayState(Mode m, const HxsAllocator *a = nullptr) : mode(m), allocator(a) {}
  ~HxsOverlayState();
  HxsOverlayState(const HxsOverlayState &) = delete;
  HxsOverlayState &operator=(const HxsOverlayState &) = delete;

  Mode mode;
  // Where every block of the state comes from; null for the library's.
  const HxsAllocator *allocator;
  int32_t found = 0;  // 1 when some ring must be cut into edges

  // Noding: both flag arrays and the records in one block that grows.
  void *work = nullptr;
  size_t recordsOffset = 0;
  uint8_t *flagsA = nullptr, *flagsB = nullptr;
  HxsOverlayIntersection *records = nullptr, *recordsEnd = nullptr, *recordsCap = nullptr;
  // The near pairs of noding, in a block of their own that grows.
  HxsOverlayNearPair *nearPairs = nullptr, *nearEnd = nullptr, *nearCap = nullptr;

  // Edge graph: the half-edges, then the split points, in one block: in
  // edgeBlock, or with the ring list in the record block, which ringBlock
  // then holds in place of work.
  void *edgeBlock = nullptr;
  HxsOverlayEdge *edges = nullptr, *edgesEnd = nullptr, *edgesCap = nullptr;
  HxSimpleIntPoint *split = nullptr, *splitEnd = nullptr, *splitCap = nullptr;
  // One each per half-edge, for the sorts of ordering and the positions of
  // moving half-edges: in the spent record block, or in keyBlock.
  HxsOverlaySortKey *sortKeys = nullptr;
  int32_t *edgeSlots = nullptr;
  void *keyBlock = nullptr;
  // Every half-edge's twin field holds its twin's position: set by the edge
  // graph, kept through every move of the half-edges after it.
  bool twinsKnown = false;

  // Ring list: records, then ring points, in one block. Rings before
  // ringsCommitted (and their points before pointsCommitted) are kept; a
  // tracing pass writes after them.
  void *ringBlock = nullptr;
  HxsStagedShell *rings = nullptr, *ringsEnd = nullptr, *ringsCap = nullptr;
  HxSimpleIntPoint *ringPoints = nullptr, *ringPointsEnd = nullptr, *ringPointsCap = nullptr;
  HxSimpleIntPoint *pointsCommitted = nullptr;
  // The union's result array and its capacity: where it holds the result
  // and the ring points besides, tracing writes the ring points into it
  // rather than into a block the allocator clears. Null where the array
  // may not serve (see unite).
  HxSimpleIntPoint *outPoints = nullptr;
  int64_t outCapacity = 0;

  HxsStagedShape stagedA{}, stagedB{};
  // Whether the records of the ring list carry their paths (the staged
  // rings of the shapes); the nesting search reads traced rings along
  // their points.
  bool ringsStaged = false;

  // Set when a step finds the graph inconsistent (a broken twin pairing or a
  // bound passed): the call ends with HX_E_FALSE whatever a loop would do.
  bool broken = false;
  // Traced rings dissolved as slivers, over all passes.
  int64_t dissolved = 0;
  // Work units of the steps whose cost depends on how the shapes meet:
  // candidate segment pairs, hot-pixel tests, nesting candidates and the
  // segments their containers walk, traced half-edges and written rings.
  // The scaling tests read it; nothing else does.
  uint64_t workUnits = 0;
  // The parts of it spent splitting segments at hot pixels and nesting.
  uint64_t hotPixelUnits = 0, nestingUnits = 0;

  // A zero-filled block of the state's allocator, or null; and its release.
  void *allocate(uint64_t bytes) const;
  void release(void *block) const;
  void releaseNoding();
  void releaseStaged();
  void releaseEdges();
  // The record block and the sort keys, once ordering is done.
  void releaseOrdering();
  int64_t edgeCount() const { return edgesEnd - edges; }
  int32_t ringCount() const { return static_cast<int32_t>(ringsEnd - rings); }
};

// Exact lexicographic order of points: x, then y.
inline int pointOrder(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  if (a.x != b.x) return a.x < b.x ? -1 : 1;
  if (a.y != b.y) return a.y < b.y ? -1 : 1;
  return 0;
}
inline bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

// Noding: stages both shapes, tests every nearby segment pair, sets flags,
// records and ring marks; 0, a staging code or HX_E_NO_MEMORY.
int ov_stage_and_compare(HxsOverlayState &s);
// Union: marks the rings of each shape lying inside the other.
void ov_flag_null_shells(HxsOverlayState &s);

// Edge graph: cuts the touched rings into half-edge pairs and copies the
// untouched ones into the ring list; 0 or HX_E_NO_MEMORY.
int ov_generate_ldex(HxsOverlayState &s);
// Merges coincident half-edges, orders each node clockwise, links faces and
// labels them; 0, HX_E_FALSE, HX_E_NODE_DEGREE or HX_E_NODE_ANGLE.
int ov_order(HxsOverlayState &s);
// Position of the half-edge leaving from, towards to, with the direction
// point, in the departure-ordered array; -1 when there is none.
int64_t ov_lbinsearch(const HxsOverlayState &s, const HxSimpleIntPoint &from, const HxSimpleIntPoint &to,
                      const HxSimpleIntPoint &direction);
// Position of the twin of g (the half-edge from g's to back to its from,
// with its direction point) in the departure-ordered array; -1 when there
// is none.
int64_t ov_twin(const HxsOverlayState &s, const HxsOverlayEdge &g);
// After half-edges moved or went: each twin position through slot (old
// position to new, -1 for one gone); a twin gone leaves the twins unknown.
void ov_remap_twins(HxsOverlayState &s, const int32_t *slot);

// Tracing: one pass over the ordered graph; 0 when every ring was kept,
// HX_E_FALSE when a sliver was dissolved, or the code of ov_order.
int ov_connect(HxsOverlayState &s, double minArea, double maxRatio);
// Removes the half-edges marked for removal; 0, or HX_E_FALSE when none was.
int ov_concat(HxsOverlayState &s);
// The square of the longer side of the ring's box.
double ov_winbox(const HxsStagedShell &ring);
// A traced ring too small (|area| below minArea) or too thin (ov_winbox over
// |area| above maxRatio) to keep; NaN on either side makes a sliver.
bool isSliver(const HxsStagedShell &ring, double minArea, double maxRatio);

// Nesting: without edge work, list the staged rings of both shapes (the
// traced ring list needs nothing: tracing and copying gave each ring its
// box); then the smallest enclosing ring of each (0 or HX_E_NO_MEMORY).
int ov_stage_shells_only(HxsOverlayState &s);
int ov_shell_inside_tests(HxsOverlayState &s);
// Whether ring lies inside other (rings that do not cross), probed at an
// exact segment midpoint.
bool ringInside(const HxsStagedShell &ring, const HxsStagedShell &other);
// The same answer from other's points, for a ring that is not staged: the
// ray rule of the staged test, segment by segment.
bool ringInsideAlongPoints(const HxsStagedShell &ring, const HxsStagedShell &other);

// Union and one shape: removes the edges interior to the union, orders the
// rest again and traces it; 0, HX_E_FALSE, HX_E_NODE_DEGREE or
// HX_E_NODE_ANGLE.
int ov_union_connect(HxsOverlayState &s);
// Node ordering again after removal: no merging, face labels kept.
int ov_union_order2(HxsOverlayState &s);
// The same ordering without sorting, where the twins are known: before the
// removal, ov_skip_removed points each kept half-edge's link past the
// removed ones (false, links spoilt, when it cannot); after it,
// ov_union_relinked moves the links to the kept positions. 0, HX_E_FALSE or
// HX_E_NODE_DEGREE, as ov_union_order2.
bool ov_skip_removed(HxsOverlayState &s);
int ov_union_relinked(HxsOverlayState &s);
// Traces every face left into the ring list, without a sliver test.
int ov_union_connect_step2(HxsOverlayState &s);
// Writes the nested ring list into result: each outer ring a part, followed
// by its holes; 0, HX_E_FALSE (nothing to write) or a capacity status.
int ov_union_solve(HxShape *result, HxsOverlayState &s);

// Assembly of the three result shapes; 0 or HX_E_NO_MEMORY.
int ov_overlay_solve(HxsOverlayResult *result, HxsOverlayState &s);
// The result of two areas whose envelopes do not meet; 0 or HX_E_NO_MEMORY.
int ov_copy_originals(const HxShape *a, const HxShape *b, HxsOverlayResult *result);

// The work units of one call: all of them, and those of two steps whose
// work depends most on how the boundaries cross.
struct OverlayWork {
  uint64_t total = 0, hotPixels = 0, nesting = 0;
};

// HxsOverlay and HxsUnionAreas that also report the work units spent.
int ov_overlay_counted(HxShape *a, HxShape *b, HxsOverlayResult *result, double minArea, double maxRatio,
                       OverlayWork *work);
int ov_union_counted(HxShape *a, HxShape *b, HxShape *result, OverlayWork *work);

}  // namespace hxs::overlay
