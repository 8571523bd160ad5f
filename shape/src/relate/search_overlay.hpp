// What the relation search needs around the overlays it runs in the
// ambiguous cases: Z arrays set aside for the call, and an area's rings as
// a line of one part per ring.
#pragma once

#include <cstdint>

#include "hx_shape.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_verify.h"

namespace hxs::relate {

// Z arrays detached from shapes for an overlay call and put back on every
// exit; the overlays relate plan geometry only.
class DetachedZ {
 public:
  DetachedZ(HxShape *a, HxShape *b) : a_(a), b_(b), za_(a->z), zb_(b->z) {
    a->z = nullptr;
    b->z = nullptr;
  }
  ~DetachedZ() {
    a_->z = za_;
    b_->z = zb_;
  }
  DetachedZ(const DetachedZ &) = delete;
  DetachedZ &operator=(const DetachedZ &) = delete;

 private:
  HxShape *a_, *b_;
  int64_t *za_, *zb_;
};

// An overlay result released at the end of scope.
struct OwnedOverlay {
  HxsOverlayResult r{};
  ~OwnedOverlay() { HxsFreeOverlay(&r); }
};

// A bare line record holding every ring of a staged area as its own part,
// the parts separated, so that no segment joins one ring to the next.
class RingsAsLine {
 public:
  explicit RingsAsLine(const HxsAllocator *allocator) : allocator_(allocator) {}
  ~RingsAsLine();
  RingsAsLine(const RingsAsLine &) = delete;
  RingsAsLine &operator=(const RingsAsLine &) = delete;
  // 0 or HX_E_NO_MEMORY.
  int build(const HxsStagedShape &area);
  HxShape *get() { return &line_; }

 private:
  const HxsAllocator *allocator_;
  HxShape line_{};
};

// The number of points of a piece, 0 for a missing one.
inline int32_t piecePoints(const HxShape *piece) { return piece == nullptr ? 0 : piece->numPoints; }

}  // namespace hxs::relate
