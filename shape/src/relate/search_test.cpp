// The search test: the relation mask and matrix of two shapes, from the
// envelopes, the point comparison, or the contacts of their segment pairs
// and the walk of each shape's segments against the other.
#include <algorithm>

#include "hx_relation.h"
#include "hx_shape_flags.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_relate.h"
#include "../kernel/verify_block.hpp"
#include "search_state.hpp"

namespace hxs::relate {
namespace {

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

// A nil shape, or one of a kind without points.
bool emptyShape(const HxShape *shape) {
  return shape->entity == HX_ENTITY_NIL || shape->numPoints <= 0 || shape->points == nullptr;
}

// Lengths of lines and areas are cached in the shape for the callers.
void cacheLength(HxShape *shape, int dim) {
  if (dim == 0 || (shape->flags & HX_SHAPE_LENGTH_VALID)) return;
  shape->length = HxsShapeLength(shape);
  shape->flags = static_cast<int16_t>(shape->flags | HX_SHAPE_LENGTH_VALID);
}

// The dimension of a shape's boundary: its rings, its line's ends (none
// for a line whose parts all close or meet end to end), none for points.
int boundaryDimension(int dim, const LineBoundary &ends) {
  if (dim == 2) return 1;
  return dim == 1 && !ends.empty() ? 0 : -1;
}

// The bits that follow from the matrix.
void matrixBits(const int32_t *cell, int dim1, int dim2, bool empty1, bool empty2, int32_t *mask) {
  const auto met = [&](int c) { return cell[c] >= 0; };
  if (met(HX_CELL_II)) *mask |= HX_REL_INTERIORS_MEET;
  if (met(HX_CELL_BB)) *mask |= HX_REL_BOUNDARIES_MEET;
  // The boundary and interior bits of points and lines; an area's boundary
  // meets the other's interior wherever their interiors meet.
  const bool noArea = dim1 < 2 && dim2 < 2;
  if (met(HX_CELL_BI) && (noArea || dim2 == 0)) *mask |= HX_REL_BI;
  if (met(HX_CELL_IB) && (noArea || dim1 == 0)) *mask |= HX_REL_IB;
  // Each lies on the other's closure.
  const bool within = !empty1 && !met(HX_CELL_IE) && !met(HX_CELL_BE);
  const bool contains = !empty2 && !met(HX_CELL_EI) && !met(HX_CELL_EB);
  if (within) *mask |= HX_REL_WITHIN;
  if (contains) *mask |= HX_REL_CONTAINS;
  // Equal point sets; two empty shapes are equal whatever their kinds.
  if ((within && contains && dim1 == dim2) || (empty1 && empty2)) *mask |= HX_REL_IDENTICAL;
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
  int32_t *cell = matrix->cell;
  for (int k = 0; k < HX_CELL_COUNT; ++k) cell[k] = HX_CELL_EMPTY;
  cell[HX_CELL_EE] = 2;
  const bool empty1 = emptyShape(a), empty2 = emptyShape(b);
  const int dim1 = dimensionOf(a), dim2 = dimensionOf(b);
  if ((!empty1 && dim1 < 0) || (!empty2 && dim2 < 0)) return HX_E_FALSE;
  const HxsAllocator *source = hxs::verify::orDefault(allocator);
  LineBoundary ends1(source), ends2(source);
  if (!empty1 && dim1 == 1)
    if (int rc = ends1.build(*a)) return rc;
  if (!empty2 && dim2 == 1)
    if (int rc = ends2.build(*b)) return rc;

  // An empty shape meets nothing: the other lies in its exterior.
  if (empty1 || empty2) {
    if (!empty1) {
      cell[HX_CELL_IE] = dim1;
      cell[HX_CELL_BE] = boundaryDimension(dim1, ends1);
    }
    if (!empty2) {
      cell[HX_CELL_EI] = dim2;
      cell[HX_CELL_EB] = boundaryDimension(dim2, ends2);
    }
    matrixBits(cell, dim1, dim2, empty1, empty2, mask);
    return HX_OK;
  }
  // What a shape of higher dimension holds that the other cannot cover.
  if (dim1 > dim2) {
    cell[HX_CELL_IE] = dim1;
    if (dim1 - dim2 == 2) cell[HX_CELL_BE] = dim1 - 1;
  } else if (dim2 > dim1) {
    cell[HX_CELL_EI] = dim2;
    if (dim2 - dim1 == 2) cell[HX_CELL_EB] = dim2 - 1;
  }
  if (envelopesApart(a->envelope, b->envelope)) {
    cell[HX_CELL_IE] = dim1;
    cell[HX_CELL_BE] = boundaryDimension(dim1, ends1);
    cell[HX_CELL_EI] = dim2;
    cell[HX_CELL_EB] = boundaryDimension(dim2, ends2);
    return HX_OK;
  }
  if (a->entity == HX_ENTITY_POINT && b->entity == HX_ENTITY_POINT) {
    cell[HX_CELL_II] = 0;
    *mask |= HX_REL_COMMON_VERTEX;
    matrixBits(cell, dim1, dim2, false, false, mask);
    return HX_OK;
  }
  SearchState s{};
  s.mask = mask;
  s.matrix = matrix;
  s.allocator = source;
  s.staged[0] = staged1;
  s.staged[1] = staged2;
  s.dim[0] = dim1;
  s.dim[1] = dim2;
  s.ends[0] = dim1 == 1 ? &ends1 : nullptr;
  s.ends[1] = dim2 == 1 ? &ends2 : nullptr;
  if (dim1 == 0 && dim2 == 0) {
    if (int rc = compare_multipoint(s)) return rc;
    matrixBits(cell, dim1, dim2, false, false, mask);
    return HX_OK;
  }
  cacheLength(a, dim1);
  cacheLength(b, dim2);
  if (dim1 > 0 && staged1->workBlock == nullptr)
    if (int rc = HxsStageShapeWith(staged1, nullptr, allocator)) return rc;
  if (dim2 > 0 && staged2->workBlock == nullptr)
    if (int rc = HxsStageShapeWith(staged2, dim2 == 1 ? &a->envelope : nullptr, allocator)) return rc;
  if (dim1 == 0 || dim2 == 0) {
    if (int rc = onepoint(s, dim1 == 0 ? 0 : 1)) return rc;
    matrixBits(cell, dim1, dim2, false, false, mask);
    return HX_OK;
  }

  Contacts contacts1(source), contacts2(source);
  s.contacts[0] = &contacts1;
  s.contacts[1] = &contacts2;
  HxsCompareShapes(staged1, staged2, linetest, 0, &s);
  if (s.failed) return HX_E_NO_MEMORY;
  if (int rc = walkShape(s, 0)) return rc;
  if (int rc = walkShape(s, 1)) return rc;
  matrixBits(cell, dim1, dim2, false, false, mask);
  return HX_OK;
}

int HxsSrchTest2(HxsStagedShape *staged1, HxsStagedShape *staged2, int32_t *mask, HxRelationMatrix *matrix) {
  return HxsSrchTest2With(staged1, staged2, mask, matrix, nullptr);
}
