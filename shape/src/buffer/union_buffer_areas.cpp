// The union of two buffer areas, retried on finer grids about the
// envelopes' corner when the union cannot order the boundaries at a node.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "buffer_common.hpp"
#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_operations.h"
#include "hxs_overlay.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

struct ShapeDeleter {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};

bool orderingFailed(int rc) { return rc == HX_E_NODE_DEGREE || rc == HX_E_NODE_ANGLE; }

// An operand scaled up about the origin for the length of one attempt and
// handed back exactly: integer scaling by a whole factor undoes itself.
class Scaled {
 public:
  Scaled(HxShape *s, int64_t factor, int64_t ox, int64_t oy)
      : s_(s), factor_(factor), ox_(ox), oy_(oy), envelope_(s->envelope), area_(s->area), length_(s->length),
        flags_(s->flags) {
    S_AdjustShapeResolution(s_, factor_, ox_, oy_, 1);
    const double f = static_cast<double>(factor_);
    s_->area *= f * f;
    s_->length *= f;
  }
  ~Scaled() {
    S_AdjustShapeResolution(s_, factor_, ox_, oy_, 0);
    s_->envelope = envelope_;
    s_->area = area_;
    s_->length = length_;
    s_->flags = flags_;
  }
  Scaled(const Scaled &) = delete;
  Scaled &operator=(const Scaled &) = delete;

 private:
  HxShape *s_;
  int64_t factor_, ox_, oy_;
  HxIntEnvelope envelope_;
  double area_, length_;
  int16_t flags_;
};

int unionAt(HxShape *a, HxShape *b, HxShape *temp, int64_t v, int64_t ox, int64_t oy) {
  int rc;
  {
    Scaled sa(a, v, ox, oy);
    std::optional<Scaled> sb;  // a shape passed twice is scaled once
    if (b != a) sb.emplace(b, v, ox, oy);
    rc = HxsUnionAreas(a, b, temp);
  }
  if (rc != HX_OK) return rc;
  S_AdjustShapeResolution(temp, v, ox, oy, 0);
  HxsShapeSetCalcFlags(temp, 0);
  return HxsShapeVerify(temp);
}

}  // namespace

int HxsUnionBufferAreas(HxShape *a, HxShape *b, HxShape *out) {
  int rc = HxsUnionAreas(a, b, out);
  if (!orderingFailed(rc)) return rc;
  const HxIntEnvelope &ea = a->envelope, &eb = b->envelope;
  const int64_t ox = std::min(ea.xmin, eb.xmin), oy = std::min(ea.ymin, eb.ymin);
  const int64_t span = std::max({ea.xmax - ox, ea.ymax - oy, eb.xmax - ox, eb.ymax - oy});
  if (span <= 0) return rc;
  int64_t v = hxs::buffer::kMaxCoordinate / span;
  if (v <= 1) return rc;

  HxShape *created = nullptr;
  if (int c = HxShapeCreate(out->coordRef, &created)) return c;
  std::unique_ptr<HxShape, ShapeDeleter> temp(created);
  // A union has at most twice the points of its inputs.
  const int64_t room = 2 * (int64_t{a->numPoints} + b->numPoints);
  if (room > INT32_MAX) return HX_E_NO_MEMORY;
  if (int c = HxsShapeAllocate(temp.get(), static_cast<int>(room), 0, 0)) return c;
  for (; v > 1; v /= 2) {
    rc = unionAt(a, b, temp.get(), v, ox, oy);
    if (rc == HX_OK) return HxsShapeMemcpy(out, temp.get());
    if (rc == HX_E_NO_MEMORY) return rc;
  }
  return rc;
}
