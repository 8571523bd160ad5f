// What the writer and the size rule see of a shape: the shape written (the
// caller's or a converted copy of an area with joined rings), its entity,
// ordinates and counts, and the size by the rule.
#ifndef HX_FORMATS_WKB_LAYOUT_HPP
#define HX_FORMATS_WKB_LAYOUT_HPP

#include <cstdint>
#include <memory>

#include "hx_shape.h"

namespace hx::formats::wkb {

struct ShapeDeleter {
  void operator()(HxShape *shape) const { HxShapeFree(shape); }
};
using OwnedShape = std::unique_ptr<HxShape, ShapeDeleter>;

struct Layout {
  HxShape *shape = nullptr;  // what is written
  OwnedShape copy;           // the area with its joined rings separated, when it had any
  int entity = 0;
  bool hasZ = false, hasM = false;
  int points = 0;  // without separators
  int rings = 0;   // rings of an area, lines of a line shape
  int parts = 0;
  int64_t size = 0;
};

// Generates parametric points, separates joined rings on a copy and counts.
// The shape must be live.
int layoutOf(HxShape *shape, Layout *out);

}  // namespace hx::formats::wkb

#endif
