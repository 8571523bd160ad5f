// The working state of one shape verification, shared by the pair tests
// and the ring rebuild.
#pragma once

#include <cstdint>

#include "box_join.hpp"
#include "hx_shape.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "verify_block.hpp"

namespace hxs::verify {

// One byte per point, left by the pair tests for the rebuild.
enum PointMark : uint8_t {
  kPlainVertex = 0,
  kNode = 1,        // a vertex shared with another segment end
  kSharedEdge = 4,  // the segment starting here is run both ways by two rings: dropped
  kSeparatorMark = 0x10
};

enum RingKind : int16_t { kSetAside = 0, kHole = 1, kOuter = 2 };

// A ring of an area, or a part of a simple line.
struct VerifyRing {
  int32_t first, closing;  // point indices; a line part's last point
  int32_t pathsBegin, pathsEnd;
  int32_t groupsBegin, groupsEnd;
  double area;  // signed; 0 for a line part
  HxIntEnvelope box;
  int64_t widest;  // the widest x range of its paths
  int32_t part;
  int32_t ordinal;
  int16_t kind;
  bool reversed;  // by the verification of one part, to be undone if it fails
  // Another ring's box holds this one's; this one's holds another's: set
  // by the pair tests where VerifyState::nestingKnown says so.
  bool boxHeld, boxHolds;
  // Its box meets no other ring's and its pairs were tested on their own,
  // before the paths were staged (a verification as given of many rings).
  bool apart;
};

// A vertex lying inside a segment of an area's ring, where its own ring
// only touches it: the segment from point `segment` to the next is split
// at `at`, which makes the touch one at a vertex.
struct EdgeSplit {
  int32_t segment;
  HxSimpleIntPoint at;
};
using EdgeSplits = GrowingList<EdgeSplit>;

// Inserts every split's place into its segment, in order along it, with Z
// and M interpolated (M only where both ends have one); a place met twice
// on one segment goes in once. -2018 when the shape cannot grow.
int insertSplits(HxShape *shape, EdgeSplits &splits);

// A path's box and group for the pair tests.
struct SweptPath {
  HxIntEnvelope box;
  int32_t group, path;
};

struct VerifyState {
  HxShape *shape = nullptr;
  const HxsAllocator *allocator = nullptr;
  HxSimpleIntPoint *points = nullptr;
  int64_t *z = nullptr;
  uint8_t *marks = nullptr;
  VerifyRing *rings = nullptr;
  HxsMonotonePath *paths = nullptr;
  HxsPathGroup *groups = nullptr;
  int32_t *order = nullptr;     // scratch, one per ring
  SweptPath *swept = nullptr;    // one per path, each ring's sorted by xmin (or in the tree's order)
  int32_t *ringOrder = nullptr;  // scratch, one per ring
  HxIntEnvelope *ringBoxes = nullptr;
  EdgeSplits *splits = nullptr;  // areas only; none kept where it is null
  int32_t ringCount = 0, pathCount = 0, groupCount = 0;
  bool area = false;
  bool rebuild = false;   // a touch the rebuild repairs was found
  bool vertical = false;  // a segment that does not move in plan
  bool diagonals = false;  // every point lies in the positive quadrant: x + y and x - y are exact
  bool nestingKnown = false;  // every ring's boxHeld and boxHolds are set
  bool repairEnds = false;  // the first touch the rebuild or a split repairs ends the pair tests
  bool segmentsOnly = false;  // the pair tests are the sweep over segments alone
  uint64_t work = 0;       // box tests and segment pairs of the pair tests
};

// What the pair tests return on the first repair where repairEnds is set.
inline constexpr int kRepairFound = 3;

// Ring `index` as a staged shell, for the point-in-ring walk of the kernel.
inline HxsStagedShell shellView(const VerifyState &s, int index) {
  HxsStagedShell shell{};
  shell.groupsBegin = s.groups + s.rings[index].groupsBegin;
  shell.groupsEnd = s.groups + s.rings[index].groupsEnd;
  shell.envelope = s.rings[index].box;
  return shell;
}

// A ring [first, closing] of a shape's points with its HxsShellArea; none
// when first is -1.
struct RingArea {
  int32_t first = -1, closing = -1;
  double area = 0;
};

// HxsVerrotWith, which also tells the ring it left where it lay, unreversed,
// and the area it computed for it: the same points give the same area.
int verrotKeepingArea(HxShape *shape, const HxsAllocator *allocator, RingArea *kept);

// HxsShapeVerifyWith, which also tells the work of its pair tests (box
// tests and segment pairs), summed over its passes: the measure of its
// cost by which tests show how it grows.
int verifyCountingWork(HxShape *shape, const HxsAllocator *allocator, uint64_t *work);

// What a verification tells beyond its answer, and which pair tests it
// takes: the sweep over segments alone gives the answers the pair tests
// the shape calls for give, which tests show by comparing the two.
struct VerifyProbe {
  uint64_t *work = nullptr;   // where the work of the pair tests goes, or null
  bool segmentsOnly = false;  // every pair test is the sweep over segments
};
int verifyProbed(HxShape *shape, const HxsAllocator *allocator, const VerifyProbe &probe);

// Replaces the rings of an area whose rings touch or share edges, from the
// marks the pair tests left; writes the shape only when all went well.
// The verification's block `work` is released once the chains are made.
int vf_rebuild(VerifyState &s, WorkBlock &work);

}  // namespace hxs::verify
