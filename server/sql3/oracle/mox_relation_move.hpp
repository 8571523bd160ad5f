// The move of a shape into another coordinate reference before it is
// compared with a shape of that reference: nothing when the references are
// equal, the stored points converted through world values when both lie in
// one coordinate system, the reprojection otherwise.
#pragma once

#include "hx_shape.h"
#include "hxs_coordref.h"
#include "server/sql3/oracle/mox_call.h"

namespace mox {

enum class Move {
  None,              // the references are equal: the shape is used as it is
  Moved,             // out holds the shape in the target reference
  ConversionFailed,  // same system, a point or the result refused; out is empty
  ChangeFailed,      // the reprojection failed
};

// Moves shape (in its own reference) into target, writing into out, whose
// own coordinate reference receives a copy of target. out is a slot shape
// or a live shape of the caller; the slot arrays it is given stay the
// slot's.
Move move_into_reference(HxShape *shape, HxCoordRef *target, HxShape *out);

// Slot references an entry point makes live: their coordinate systems are
// deleted on every way out.
struct SlotRefs {
  HxCoordRef *refs[ZUV_SHAPE_SLOTS] = {};
  int count = 0;
  HxCoordRef *activate(HxCoordRef *ref) {
    MoxActivateCoordRef(ref);
    refs[count++] = ref;
    return ref;
  }
  SlotRefs() = default;
  SlotRefs(const SlotRefs &) = delete;
  SlotRefs &operator=(const SlotRefs &) = delete;
  ~SlotRefs() {
    for (int i = 0; i < count; ++i) HxsCoordRefReset(refs[i]);
  }
};

}  // namespace mox
