// The search methods: yes/no questions answered from the envelopes and the
// relation mask of two shapes, the wrappers that stage shape 2 for a call,
// and the relation of a shape with an envelope.
#include "hx_relation.h"
#include "hx_shape_flags.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_relate.h"
#include "../kernel/verify_block.hpp"

namespace {

using Env = HxIntEnvelope;

// Closed comparison: envelopes that only share an edge or a corner still meet, so x 0..5 against x
// 5..9 passes.
bool meet(const Env &a, const Env &b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}
bool inside(const Env &in, const Env &of) {
  return in.xmin >= of.xmin && in.xmax <= of.xmax && in.ymin >= of.ymin && in.ymax <= of.ymax;
}
// A single shared side is enough to fail, unlike inside, which accepts equal envelopes.
bool strictlyInside(const Env &in, const Env &of) {
  return in.xmin > of.xmin && in.xmax < of.xmax && in.ymin > of.ymin && in.ymax < of.ymax;
}
bool equal(const Env &a, const Env &b) {
  return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

// The bits rows 8, 11 and 12 forbid: one of them in the mask turns those answers to no.
constexpr int32_t kContactsOffVertex = HX_REL_CROSS | HX_REL_COMMON_VERTEX | HX_REL_VERTEX_ON_SEGMENT |
                                       HX_REL_COLLINEAR_OVERLAP;
// Interiors meeting is added so that a shape lying wholly within another, with no contact between
// their segments, still counts as intersecting.
constexpr int32_t kIntersects = kContactsOffVertex | HX_REL_INTERIORS_MEET;

// One row per method: the envelope pre-test and the answer from the mask.
enum PreTest { kNone, kMeet, kInside12, kInside21, kStrict12, kStrict21, kSame };
// The three conditions are joined by "and", and a zero field imposes nothing, so an all-zero row
// says yes as soon as its pre-test passes.
struct Method {
  PreTest pre;
  int32_t any;   // true when the mask has one of these (0: no condition)
  int32_t all;   // and all of these
  int32_t none;  // and none of these
};
// Indexed directly by the method number, so rows must keep their positions and a new method goes
// at its own number.
constexpr Method kMethods[] = {
    /* 0 */ {kMeet, 0, 0, 0},
    /* 1 */ {kMeet, 0, 0, 0},
    /* 2 */ {kNone, HX_REL_COMMON_VERTEX, 0, 0},
    /* 3 */ {kNone, HX_REL_CROSS, 0, 0},
    /* 4 */ {kNone, HX_REL_SAME_SEGMENT | HX_REL_REVERSE_SEGMENT | HX_REL_COLLINEAR_OVERLAP, 0, 0},
    /* 5 */ {kNone, HX_REL_CROSS | HX_REL_COMMON_VERTEX | HX_REL_COLLINEAR_OVERLAP, 0, 0},
    /* 6 */ {kNone, kIntersects, 0, 0},
    /* 7 */ {kNone, 0, HX_REL_INTERIORS_MEET, 0},
    /* 8 */ {kNone, 0, HX_REL_INTERIORS_MEET, kContactsOffVertex},
    /* 9 */ {kInside12, 0, HX_REL_WITHIN, 0},
    /* 10 */ {kInside21, 0, HX_REL_CONTAINS, 0},
    /* 11 */ {kStrict12, 0, HX_REL_WITHIN, kContactsOffVertex},
    /* 12 */ {kStrict21, 0, HX_REL_CONTAINS, kContactsOffVertex},
    /* 13 */ {kNone, 0, 0, 0},  // answered apart
    /* 14 */ {kNone, 0, 0, 0},  // never true
    /* 15 */ {kSame, 0, HX_REL_IDENTICAL, 0},
    /* 16 */ {kNone, kIntersects, 0, 0},
};
constexpr int kMethodCount = static_cast<int>(sizeof kMethods / sizeof kMethods[0]);

// Passing is necessary for a yes but seldom sufficient; it spares the search when the envelopes
// already rule the relation out.
bool preTest(PreTest pre, const HxShape &a, const HxShape &b) {
  const Env &e1 = a.envelope, &e2 = b.envelope;
  switch (pre) {
    case kMeet: return meet(e1, e2);
    case kInside12: return inside(e1, e2);
    case kInside21: return inside(e2, e1);
    case kStrict12: return strictlyInside(e1, e2);
    case kStrict21: return strictlyInside(e2, e1);
    case kSame: return equal(e1, e2) && a.entity == b.entity && a.numPoints == b.numPoints;
    case kNone: break;
  }
  return true;
}

// Shape 1's first point in the area shape 2.
int firstPointIn(HxsStagedShape *staged1, HxsStagedShape *staged2, int32_t *mask, const HxsAllocator *allocator) {
  // Needs no matrix, and writes the mask itself. The tests on class and point count come first, so
  // points[0] exists when it is read below.
  HxShape *b = staged2->shape;
  if ((b->entity & HX_ENTITY_CLASS_MASK) != HX_ENTITY_AREA || staged1->shape->numPoints <= 0) return HX_E_FALSE;
  // A null workBlock means not staged yet. Staging done here stays in staged2, and its owner must
  // release it.
  if (staged2->workBlock == nullptr) {
    const int rc = HxsStageShapeWith(staged2, nullptr, allocator);
    if (rc == HX_E_NO_MEMORY) return rc;
    if (rc != 0) return HX_E_INVALID_SHAPE;
  }
  *mask = HX_REL_COMPUTED;
  if (!HxsPointInArea(&staged1->shape->points[0], staged2)) return HX_E_FALSE;
  *mask |= HX_REL_INTERIORS_MEET;
  return HX_OK;
}

// A temporary staged record for shape 2, its staging block released on
// every exit.
struct TemporaryStaged {
  HxsStagedShape staged{};
  const HxsAllocator *allocator;
  // The allocator is resolved once here because the destructor calls through it, even when the
  // caller passed null.
  TemporaryStaged(HxShape *shape, const HxsAllocator *a) : allocator(hxs::verify::orDefault(a)) { staged.shape = shape; }
  ~TemporaryStaged() {
    if (staged.workBlock != nullptr) allocator->release(allocator->context, staged.workBlock);
  }
  // A copy would hold the same workBlock, and both destructors would release it.
  TemporaryStaged(const TemporaryStaged &) = delete;
  TemporaryStaged &operator=(const TemporaryStaged &) = delete;
};

}  // namespace

// HX_OK means yes and HX_E_FALSE no; other codes are failures. The mask stays 0 when the pre-test
// rejects the pair or the search fails.
int HxsSrchComp2With(HxsStagedShape *staged1, HxsStagedShape *staged2, int method, int32_t *mask,
                     HxRelationMatrix *matrix, int compute, const HxsAllocator *allocator) {
  if (staged1 == nullptr || staged2 == nullptr || mask == nullptr || staged1->shape == nullptr ||
      staged2->shape == nullptr)
    return HX_E_NULL_ARGUMENT;
  *mask = 0;
  if (method < 0 || method >= kMethodCount || method == HXS_SEARCH_NONE) return HX_E_FALSE;
  const Method &row = kMethods[method];
  if (!preTest(row.pre, *staged1->shape, *staged2->shape)) return HX_E_FALSE;
  if (method == HXS_SEARCH_FIRST_POINT_IN) return firstPointIn(staged1, staged2, mask, allocator);
  // With compute 0 the envelopes alone decide, leaving the mask 0 and the matrix untouched. A
  // nonzero compute runs the search to fill both, and the answer is still yes because these rows
  // have no conditions.
  if ((method == HXS_SEARCH_ENVELOPES || method == HXS_SEARCH_ENVELOPES_ALSO) && compute == 0) return HX_OK;
  // Checked only here, since the answers above work without a matrix.
  if (matrix == nullptr) return HX_E_NULL_ARGUMENT;
  int32_t found = 0;
  const int rc = HxsSrchTest2With(staged1, staged2, &found, matrix, allocator);
  // HX_E_FALSE from the search itself would read as a plain "no" to the caller, so it is turned
  // into an error.
  if (rc != 0) return rc == HX_E_FALSE ? HX_E_INVALID_SHAPE : rc;
  *mask = found;
  // Method 8 with interiors meeting and HX_REL_CROSS found: any is 0 and passes, all is satisfied,
  // but none matches the cross, so the answer is no.
  const bool yes = (row.any == 0 || (found & row.any) != 0) && (found & row.all) == row.all && (found & row.none) == 0;
  return yes ? HX_OK : HX_E_FALSE;
}

int HxsSrchComp2(HxsStagedShape *staged1, HxsStagedShape *staged2, int method, int32_t *mask,
                 HxRelationMatrix *matrix, int compute) {
  return HxsSrchComp2With(staged1, staged2, method, mask, matrix, compute, nullptr);
}

int HxsSrchCompWith(HxsStagedShape *staged1, HxShape *shape2, int method, int32_t *mask, HxRelationMatrix *matrix,
                    int compute, const HxsAllocator *allocator) {
  if (shape2 == nullptr) return HX_E_NULL_ARGUMENT;
  // Shape 2 starts unstaged and its staging lasts for this call only; HxsSrchComp2With lets a
  // caller keep it between calls.
  TemporaryStaged temp(shape2, allocator);
  return HxsSrchComp2With(staged1, &temp.staged, method, mask, matrix, compute, allocator);
}

int HxsSrchComp(HxsStagedShape *staged1, HxShape *shape2, int method, int32_t *mask, HxRelationMatrix *matrix,
                int compute) {
  return HxsSrchCompWith(staged1, shape2, method, mask, matrix, compute, nullptr);
}

int HxsSrchTestWith(HxsStagedShape *staged1, HxShape *shape2, int32_t *mask, HxRelationMatrix *matrix,
                    const HxsAllocator *allocator) {
  if (shape2 == nullptr) return HX_E_NULL_ARGUMENT;
  TemporaryStaged temp(shape2, allocator);
  return HxsSrchTest2With(staged1, &temp.staged, mask, matrix, allocator);
}

int HxsSrchTest(HxsStagedShape *staged1, HxShape *shape2, int32_t *mask, HxRelationMatrix *matrix) {
  return HxsSrchTestWith(staged1, shape2, mask, matrix, nullptr);
}

// Gives 0 for no, 1 for yes or possible, 4096 when the shape holds the envelope without contact,
// or an error code.
int HxsEnvSect(HxsStagedShape *staged, const HxIntEnvelope *envelope, int type) {
  if (staged == nullptr || staged->shape == nullptr || envelope == nullptr) return HX_E_NULL_ARGUMENT;
  const Env &S = staged->shape->envelope, &E = *envelope;
  if (staged->shape->entity == HX_ENTITY_POINT) return 1;
  switch (type) {
    case HXS_SEARCH_ENVELOPES: case HXS_SEARCH_ENVELOPES_ALSO: case HXS_SEARCH_FIRST_POINT_IN:
    case HXS_SEARCH_INTERSECT_ALSO:
      return 1;
    // A rectangle holds a shape exactly when it holds the shape's envelope, so no search is
    // needed.
    case HXS_SEARCH_WITHIN: return inside(S, E) ? 1 : 0;
    case HXS_SEARCH_WITHIN_STRICT: return strictlyInside(S, E) ? 1 : 0;
    // Compares extents only; a 1 does not prove that the shape is the rectangle.
    case HXS_SEARCH_IDENTICAL: return equal(S, E) ? 1 : 0;
    case HXS_SEARCH_CONTAINS:
      // Only a necessary condition, so a pass goes on to the search.
      if (!inside(E, S)) return 0;
      break;
    case HXS_SEARCH_CONTAINS_STRICT:
      if (!strictlyInside(E, S)) return 0;
      break;
    case HXS_SEARCH_INTERIORS_CLEAN:
      // If S starts at or right of E, E cannot lie strictly inside S, leaving only S strictly
      // inside E. Otherwise only the reverse is possible: S x 0..10 with E x 2..5 takes the next
      // test.
      if (S.xmin >= E.xmin) return strictlyInside(S, E) ? 1 : 0;
      if (!strictlyInside(E, S)) return 0;
      break;
    default: break;
  }
  // The envelope as a shape of its own: a point, a segment or a rectangle.
  HxSimpleIntPoint points[5];
  HxShape box{};
  // The box borrows this stack array, which outlives the search call below.
  box.points = points;
  box.capacity = 5;
  box.envelope = E;
  box.flags = HX_SHAPE_EXTENT_VALID;
  const bool flatX = E.xmin == E.xmax, flatY = E.ymin == E.ymax;
  if (flatX && flatY) {
    points[0] = {E.xmin, E.ymin};
    box.numPoints = 1;
    box.entity = HX_ENTITY_POINT;
  } else if (flatX || flatY) {
    // One axis is constant, so these two corners span the whole segment.
    points[0] = {E.xmin, E.ymin};
    points[1] = {E.xmax, E.ymax};
    box.numPoints = 2;
    box.entity = HX_ENTITY_SIMPLE_LINE;
  } else {
    points[0] = {E.xmin, E.ymin};
    points[1] = {E.xmax, E.ymin};
    points[2] = {E.xmax, E.ymax};
    points[3] = {E.xmin, E.ymax};
    // The first corner is repeated to close the ring.
    points[4] = {E.xmin, E.ymin};
    box.numPoints = 5;
    box.entity = HX_ENTITY_AREA;
  }
  int32_t bits = 0;
  HxRelationMatrix matrix;
  const int rc = HxsSrchComp(staged, &box, HXS_SEARCH_INTERSECT, &bits, &matrix, 0);
  // Must precede the error check, because HX_E_FALSE is nonzero too and would be returned as a
  // failure.
  if (rc == HX_E_FALSE || bits == HX_REL_COMPUTED) return 0;
  if (rc != 0) return rc;
  // Tested for equality, not bit by bit: any contact bit beside these means the shape's lines
  // reach the envelope, and the result is 1. Without one, the types from HXS_SEARCH_COMMON_VERTEX
  // to HXS_SEARCH_LINE_CONTACT get 0, as they ask for contact.
  if (bits == (HX_REL_COMPUTED | HX_REL_CONTAINS | HX_REL_INTERIORS_MEET))
    return type >= HXS_SEARCH_COMMON_VERTEX && type <= HXS_SEARCH_LINE_CONTACT ? 0 : 4096;
  return 1;
}
