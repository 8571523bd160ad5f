// The working state one relation computation shares between its routines
// and the segment-pair callback, and the per-point flags it keeps.
#pragma once

#include <cstdint>

#include "hx_relation.h"
#include "hxs_kernel.h"

namespace hxs::relate {

// Flags of one vertex of a shape during the search.
enum PointFlag : uint8_t {
  kPointContact = 0x1,         // shared vertex, or the other shape crosses or touches here
  kSegmentTouched = 0x2,       // the segment from here is touched inside or overlapped collinearly
  kSegmentSame = 0x4,          // the segment from here equals one of the other shape, same direction
  kSegmentReverse = 0x8        // the same, opposite direction
};

// Side bits of a shape against the other (an area).
enum SideBit : int {
  kSideInside = 1,   // some part lies inside the other shape
  kSideOutside = 2   // some part lies outside it
};

// The ring or path records carry their contact byte in HxsStagedShell::flags:
// set to this for both records of every segment pair with a contact.
constexpr uint8_t kShellContact = 1;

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
};

}  // namespace hxs::relate
