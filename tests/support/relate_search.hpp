// Relating two test shapes with the search test, and the matrix written as
// a dimension string in the cell order GEOS uses (II IB IE BI BB BE EI EB
// EE), so that expected matrices read as the peer prints them.
// Needs the memory session (memory_session.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "hxs_relate.h"
#include "hxs_verify.h"
#include "live_shape.hpp"

namespace hxtest {

// Our cell of each GEOS position.
constexpr int kGeosOrder[HX_CELL_COUNT] = {HX_CELL_II, HX_CELL_IB, HX_CELL_IE, HX_CELL_BI, HX_CELL_BB,
                                           HX_CELL_BE, HX_CELL_EI, HX_CELL_EB, HX_CELL_EE};

inline std::string de9im(const HxRelationMatrix &m) {
  std::string out;
  for (int cell : kGeosOrder) out += m.cell[cell] < 0 ? 'F' : static_cast<char>('0' + m.cell[cell]);
  return out;
}

// A live shape of any kind, verified.
struct VerifiedShape {
  LiveShape live;
  int verify;
  VerifiedShape(int entity, const std::vector<HxSimpleIntPoint> &pts)
      : live(entity, pts), verify(live.rc == 0 ? HxsShapeVerify(live.get()) : live.rc) {}
  ~VerifiedShape() {
    if (live.shape) HxsShapeSortStoreFree(live.shape);
  }
  HxShape *get() const { return live.get(); }
};

struct Relation {
  int rc = 0;
  int32_t mask = 0;
  HxRelationMatrix matrix{};
  std::string text() const { return de9im(matrix); }
};

// Shape 1 staged for the call and released after it; shape 2 bare.
inline Relation relateShapes(HxShape *a, HxShape *b, const HxsAllocator *allocator = nullptr) {
  HxsStagedShape staged{};
  staged.shape = a;
  Relation r;
  r.rc = HxsSrchTestWith(&staged, b, &r.mask, &r.matrix, allocator);
  if (allocator != nullptr && staged.workBlock != nullptr) allocator->release(allocator->context, staged.workBlock);
  else HxsFree(staged.workBlock);
  return r;
}

// Method 6 of the search methods, with its mask and matrix.
inline Relation intersects(HxShape *a, HxShape *b, int *answer) {
  HxsStagedShape staged{};
  staged.shape = a;
  Relation r;
  *answer = HxsSrchComp(&staged, b, HXS_SEARCH_INTERSECT, &r.mask, &r.matrix, 1);
  HxsFree(staged.workBlock);
  return r;
}

}  // namespace hxtest
