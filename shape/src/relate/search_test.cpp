// The search test: the relation mask and matrix of two shapes, from the
// envelopes, the point comparison, or the classified segment pairs with
// the inside tests and the finishing rules of each pair of kinds.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hx_relation.h"
#include "hx_shape_flags.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_relate.h"
#include "../kernel/verify_block.hpp"
#include "search_overlay.hpp"
#include "search_state.hpp"

namespace hxs::relate {
namespace {

using P = HxSimpleIntPoint;

int dimensionOf(const HxShape *shape) {
  switch (shape->entity & HX_ENTITY_CLASS_MASK) {
    case HX_ENTITY_POINT: return 0;
    case HX_ENTITY_LINE: case HX_ENTITY_SIMPLE_LINE: return 1;
    case HX_ENTITY_AREA: return 2;
    default: return -1;
  }
}

bool envelopesApart(const HxIntEnvelope &a, const HxIntEnvelope &b) {
  return a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin;
}

// A line shape is closed when every part is: it then has no boundary. The
// parts are found in the point array, so that a staged record is not needed.
bool lineClosed(const HxShape *shape) {
  const P *pts = shape->points;
  int32_t start = 0;
  for (int32_t k = 0; k <= shape->numPoints; ++k) {
    if (k < shape->numPoints && !(pts[k].x == -1 && pts[k].y == 0)) continue;
    if (k > start && !samePoint(pts[start], pts[k - 1])) return false;
    start = k + 1;
  }
  return true;
}

bool closedLine(const HxShape *shape, int dim) { return dim == 1 && lineClosed(shape); }

// Every segment of every shell of shape s equals one of the other shape.
bool allcommon(const SearchState &s, int shape) {
  const HxsStagedShape &st = *s.staged(shape);
  for (const HxsStagedShell *shell = st.shellsBegin; shell != st.shellsEnd; ++shell)
    for (const P *q = shell->first; q < shell->closing; ++q)
      if ((s.flagOf(shape, q) & kSegmentEqual) == 0) return false;
  return true;
}

// Some open part of the line s has an end that is no contact of the other
// shape: the line's boundary meets the other's exterior.
bool check_linear_epflags(const SearchState &s, int shape) {
  const HxsStagedShape &st = *s.staged(shape);
  for (const HxsStagedShell *shell = st.shellsBegin; shell != st.shellsEnd; ++shell) {
    if (!shellOpen(*shell)) continue;
    for (const P *end : {shell->first, shell->closing}) {
      const uint8_t f = s.flagOf(shape, end);
      if (f == 0 || f == kSegmentTouched) return true;
    }
  }
  return false;
}

// The line overlay of two lines (or a line and an area's rings), Z set
// aside: whether the first has no piece off the second (*aCovered), and
// the second none off the first.
int overlayCoverage(HxShape *a, HxShape *b, bool *aCovered, bool *bCovered) {
  DetachedZ zs(a, b);
  OwnedOverlay o;
  if (int rc = HxsLinearOverlay(a, b, &o.r, nullptr)) return rc;
  *aCovered = piecePoints(o.r.onlyA) <= 1;
  *bCovered = piecePoints(o.r.onlyB) <= 1;
  return HX_OK;
}

int finishLines(SearchState &s) {
  HxShape *a = s.staged1->shape, *b = s.staged2->shape;
  int32_t &mask = *s.mask;
  if (!(mask & HX_REL_CROSS) && s.overlapLength != 0.0) {
    const bool bothSimple = (a->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_SIMPLE_LINE &&
                            (b->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_SIMPLE_LINE;
    // A line that is not simple can run along one stretch of the other
    // twice, and the overlap length counts both runs: it can come to a
    // line's length while a piece of that line lies off the other. Only
    // the overlay tells coverage then.
    if (!bothSimple) {
      if (s.overlapLength > a->length - 1.0 || s.overlapLength > b->length - 1.0) {
        bool aCovered, bCovered;
        if (int rc = overlayCoverage(a, b, &aCovered, &bCovered)) return rc;
        if (aCovered) mask |= HX_REL_WITHIN;
        if (bCovered) mask |= HX_REL_CONTAINS;
      }
    } else {
      if (std::fabs(s.overlapLength - a->length) < 1.0) mask |= HX_REL_WITHIN;
      if (std::fabs(s.overlapLength - b->length) < 1.0) mask |= HX_REL_CONTAINS;
    }
  }
  if (!(mask & HX_REL_WITHIN)) s.atLeast(kInterior, kExterior, 1);
  if (!(mask & HX_REL_CONTAINS)) s.atLeast(kExterior, kInterior, 1);
  if (check_linear_epflags(s, 1)) s.atLeast(kBoundary, kExterior, 0);
  if (check_linear_epflags(s, 2)) s.atLeast(kExterior, kBoundary, 0);
  return HX_OK;
}

int finishLineArea(SearchState &s) {
  const int line = s.dim1 == 1 ? 1 : 2, area = 3 - line;
  HxShape *l = s.staged(line)->shape, *a = s.staged(area)->shape;
  s.atLeastFor(area, kInterior, kExterior, 2);
  if (s.overlapLength == 0.0) {
    s.atLeastFor(area, kBoundary, kExterior, 1);
    return HX_OK;
  }
  double d;
  if ((l->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_LINE) {
    RingsAsLine rings(s.allocator);
    if (int rc = rings.build(*s.staged(area))) return rc;
    bool lineCovered, ringsCovered;
    if (int rc = overlayCoverage(l, rings.get(), &lineCovered, &ringsCovered)) return rc;
    d = lineCovered ? 0.0 : 2.0;
  } else {
    d = std::fabs(s.overlapLength - l->length);
  }
  const bool wholeBoundary = d < 1.0 && std::fabs(l->length - a->length) < 1.0;
  if (!wholeBoundary) s.atLeastFor(area, kBoundary, kExterior, 1);
  if (s.matrix->cell[HX_CELL_II] == HX_CELL_EMPTY && d < 1.0 &&
      s.cellFor(line, kInterior, kExterior) == HX_CELL_EMPTY)
    *s.mask |= line == 1 ? HX_REL_WITHIN : HX_REL_CONTAINS;
  return HX_OK;
}

// The point flags of both shapes in one zero-filled block.
class PointFlags {
 public:
  explicit PointFlags(const HxsAllocator *allocator) : allocator_(allocator) {}
  ~PointFlags() {
    if (block_ != nullptr) allocator_->release(allocator_->context, block_);
  }
  PointFlags(const PointFlags &) = delete;
  PointFlags &operator=(const PointFlags &) = delete;
  uint8_t *allocate(size_t bytes) {
    block_ = static_cast<uint8_t *>(allocator_->allocate(allocator_->context, bytes == 0 ? 1 : bytes));
    return block_;
  }

 private:
  const HxsAllocator *allocator_;
  uint8_t *block_ = nullptr;
};

// Lengths of lines and areas are cached in the shape for the finishing rules.
void cacheLength(HxShape *shape, int dim) {
  if (dim == 0 || (shape->flags & HX_SHAPE_LENGTH_VALID)) return;
  shape->length = HxsShapeLength(shape);
  shape->flags = static_cast<int16_t>(shape->flags | HX_SHAPE_LENGTH_VALID);
}

// The ends of a line's open parts, sorted; their number.
size_t collectEnds(const HxsStagedShape &st, int dim, P *out) {
  if (dim != 1) return 0;
  size_t n = 0;
  for (const HxsStagedShell *shell = st.shellsBegin; shell != st.shellsEnd; ++shell) {
    if (!shellOpen(*shell)) continue;
    out[n++] = *shell->first;
    out[n++] = *shell->closing;
  }
  std::sort(out, out + n, [](const P &p, const P &q) { return pointOrder(p, q) < 0; });
  return n;
}

void clearShellFlags(HxsStagedShape &st) {
  for (HxsStagedShell *shell = st.shellsBegin; shell != st.shellsEnd; ++shell) shell->flags = 0;
}

}  // namespace
}  // namespace hxs::relate

using namespace hxs::relate;

int HxsSrchTest2With(HxsStagedShape *staged1, HxsStagedShape *staged2, int32_t *mask, HxRelationMatrix *matrix,
                     const HxsAllocator *allocator) {
  if (staged1 == nullptr || staged2 == nullptr || mask == nullptr || matrix == nullptr ||
      staged1->shape == nullptr || staged2->shape == nullptr)
    return HX_E_NULL_ARGUMENT;
  HxShape *a = staged1->shape, *b = staged2->shape;
  *mask = HX_REL_COMPUTED;
  for (int32_t &c : matrix->cell) c = HX_CELL_EMPTY;
  matrix->cell[HX_CELL_EE] = 2;
  const int dim1 = dimensionOf(a), dim2 = dimensionOf(b);
  if (dim1 < 0 || dim2 < 0 || a->numPoints <= 0 || b->numPoints <= 0 || a->points == nullptr ||
      b->points == nullptr)
    return HX_E_FALSE;
  int32_t *cell = matrix->cell;
  if (dim1 > dim2) {
    cell[HX_CELL_IE] = dim1;
    if (dim1 - dim2 == 2) cell[HX_CELL_BE] = dim1 - 1;
  } else if (dim2 > dim1) {
    cell[HX_CELL_EI] = dim2;
    if (dim2 - dim1 == 2) cell[HX_CELL_EB] = dim2 - 1;
  }
  if (envelopesApart(a->envelope, b->envelope)) {
    cell[HX_CELL_IE] = dim1;
    cell[HX_CELL_BE] = closedLine(a, dim1) ? HX_CELL_EMPTY : dim1 - 1;
    cell[HX_CELL_EI] = dim2;
    cell[HX_CELL_EB] = closedLine(b, dim2) ? HX_CELL_EMPTY : dim2 - 1;
    return HX_OK;
  }
  if (a->entity == HX_ENTITY_POINT && b->entity == HX_ENTITY_POINT) {
    *mask |= HX_REL_CONTAINS | HX_REL_WITHIN | HX_REL_INTERIORS_MEET | HX_REL_IDENTICAL | HX_REL_COMMON_VERTEX;
    cell[HX_CELL_II] = 0;
    return HX_OK;
  }
  const HxsAllocator *source = hxs::verify::orDefault(allocator);
  SearchState s{};
  s.mask = mask;
  s.numAreas = (dim1 == 2) + (dim2 == 2);
  s.staged1 = staged1;
  s.staged2 = staged2;
  s.dim1 = dim1;
  s.dim2 = dim2;
  s.matrix = matrix;
  s.allocator = source;
  if (dim1 == 0 && dim2 == 0) return compare_multipoint(s);
  cacheLength(a, dim1);
  cacheLength(b, dim2);

  if (dim1 > 0) {
    if (staged1->workBlock == nullptr)
      if (int rc = HxsStageShapeWith(staged1, nullptr, allocator)) return rc;
    clearShellFlags(*staged1);
  }
  if (dim2 > 0 && staged2->workBlock == nullptr)
    if (int rc = HxsStageShapeWith(staged2, dim2 == 1 ? &a->envelope : nullptr, allocator)) return rc;
  if (dim2 > 0) clearShellFlags(*staged2);
  if (dim1 == 0 || dim2 == 0) {
    onepoint(s);
    return HX_OK;
  }

  // One block: the point flags of both shapes, then the ends of each
  // line's open parts.
  PointFlags flags(source);
  const size_t n1 = static_cast<size_t>(a->numPoints), n2 = static_cast<size_t>(b->numPoints);
  const size_t flagBytes = (n1 + n2 + 15) & ~size_t{15};
  const size_t ends1 = dim1 == 1 ? 2 * static_cast<size_t>(staged1->numShells) : 0;
  const size_t ends2 = dim2 == 1 ? 2 * static_cast<size_t>(staged2->numShells) : 0;
  uint8_t *block = flags.allocate(flagBytes + (ends1 + ends2) * sizeof(P));
  if (block == nullptr) return HX_E_NO_MEMORY;
  std::memset(block, 0, n1 + n2);
  s.pointFlags1 = block;
  s.pointFlags2 = block + n1;
  P *ends = reinterpret_cast<P *>(block + flagBytes);
  s.ends1 = ends;
  s.numEnds1 = collectEnds(*staged1, dim1, ends);
  s.ends2 = ends + s.numEnds1;
  s.numEnds2 = collectEnds(*staged2, dim2, ends + s.numEnds1);
  HxsCompareShapes(staged1, staged2, linetest, 1, &s);

  if (cell[HX_CELL_BB] >= 0) *mask |= HX_REL_BOUNDARIES_MEET;
  if (cell[HX_CELL_II] >= 0) *mask |= HX_REL_INTERIORS_MEET;
  if (s.numAreas == 0) {
    if (cell[HX_CELL_BI] >= 0) *mask |= HX_REL_BI;
    if (cell[HX_CELL_IB] >= 0) *mask |= HX_REL_IB;
  }
  const bool all1 = allcommon(s, 1), all2 = allcommon(s, 2);
  if (all1 && all2) {
    // Each lies on the other: a shape lies within the other unless it is
    // the area of a line on its boundary.
    if (dim1 <= dim2) *mask |= HX_REL_WITHIN;
    if (dim2 <= dim1) *mask |= HX_REL_CONTAINS;
    if (dim1 == dim2) *mask |= HX_REL_IDENTICAL;
    *mask |= HX_REL_COMMON_VERTEX;
  } else if (all1 && dim1 != 2) {
    *mask |= HX_REL_WITHIN;
  } else if (all2 && dim2 != 2) {
    *mask |= HX_REL_CONTAINS;
  }
  // Ends of open line parts away from the area's boundary lie on one side
  // of it, whether or not the inside test below runs.
  if (s.numAreas == 1) locate_line_ends(s);
  if (!(*mask & (HX_REL_CROSS | HX_REL_IDENTICAL | HX_REL_WITHIN | HX_REL_CONTAINS))) {
    if (s.numAreas == 2) poly_inside(s);
    else if (s.numAreas == 1)
      if (int rc = string_inside(s)) return rc;
  }
  if (s.numAreas == 0) return finishLines(s);
  if (s.numAreas == 1) return finishLineArea(s);
  return HX_OK;
}

int HxsSrchTest2(HxsStagedShape *staged1, HxsStagedShape *staged2, int32_t *mask, HxRelationMatrix *matrix) {
  return HxsSrchTest2With(staged1, staged2, mask, matrix, nullptr);
}
