// The relation test of the SQL functions, on the geometry library's own
// search test: the library stages B into a record of the call's and
// releases it on every return, and takes its work memory from HxsMalloc.
#include "mox_relation_search.h"

#include "hx_coordref.h"
#include "hx_shape_flags.h"
#include "hx_status.h"
#include "hxs_relate.h"
#include "hxs_shape.h"

namespace {

bool searchableEntity(const HxShape *shape) {
  switch (shape->entity & HX_ENTITY_CLASS_MASK) {
    case HX_ENTITY_POINT: case HX_ENTITY_LINE: case HX_ENTITY_SIMPLE_LINE: case HX_ENTITY_AREA: return true;
    default: return false;
  }
}

// Nil, or a kind without points.
bool isEmpty(const HxShape *shape) {
  return shape->entity == HX_ENTITY_NIL || shape->numPoints <= 0 || shape->points == nullptr;
}

// The kind the relation program reads: a nil shape has none of its own and
// is read as an empty point set.
int evaluatedEntity(const HxShape *shape) {
  return shape->entity == HX_ENTITY_NIL ? int{HX_ENTITY_POINT} : int{shape->entity};
}

bool knownMethod(int method) {
  return method >= HXS_SEARCH_ENVELOPES && method <= HXS_SEARCH_INTERSECT_ALSO && method != HXS_SEARCH_NONE;
}

// A method that is never true still runs the test, so that its bits and its
// failures reach the caller.
int searchComp(HxsStagedShape *stagedA, HxShape *b, int method, int32_t *bits, HxRelationMatrix *matrix, int run,
               const HxsAllocator *allocator) {
  if (knownMethod(method)) return HxsSrchCompWith(stagedA, b, method, bits, matrix, run, allocator);
  if (bits == nullptr) return HX_E_NULL_ARGUMENT;
  *bits = 0;
  int32_t found = 0;
  HxRelationMatrix scratch;
  const int rc = HxsSrchTestWith(stagedA, b, &found, matrix != nullptr ? matrix : &scratch, allocator);
  if (rc != 0) return rc == HX_E_FALSE ? HX_E_INVALID_SHAPE : rc;
  *bits = found;
  return HX_E_FALSE;
}

}  // namespace

int mox::cache_measures(HxShape *shape) {
  if (!HxsShapeIsExtentFlagSet(shape)) {
    if (int rc = HxsNvelop(shape)) return rc;
    HxsShapeSetExtentFlag(shape, 1);
  }
  if ((shape->entity & HX_ENTITY_CLASS_MASK) != HX_ENTITY_POINT && !HxsShapeIsLengthFlagSet(shape)) {
    shape->length = HxsShapeLength(shape);
    HxsShapeSetLengthFlag(shape, 1);
  }
  return HX_OK;
}

int Hx_SrchTest(ZuvContext *, HxsStagedShape *stagedA, HxShape *b, int32_t *bits, HxRelationMatrix *matrix) {
  return HxsSrchTestWith(stagedA, b, bits, matrix, nullptr);
}

int Hx_SrchComp(ZuvContext *, HxsStagedShape *stagedA, HxShape *b, int method, int32_t *bits,
                HxRelationMatrix *matrix, int run) {
  return searchComp(stagedA, b, method, bits, matrix, run, nullptr);
}

int Hx_ShapeFindRelation(ZuvContext *, HxsStagedShape *stagedA, HxShape *b, const HxRelationProgram *program) {
  return mox::find_relation(stagedA, b, program, nullptr);
}

int mox::find_relation(HxsStagedShape *stagedA, HxShape *b, const HxRelationProgram *program,
                       const HxsAllocator *allocator) {
  if (stagedA == nullptr || stagedA->shape == nullptr || b == nullptr) return HX_E_NULL_ARGUMENT;
  HxShape *a = stagedA->shape;
  // Unequal references answer "no relation": the SQL layer never computes
  // across two unit systems.
  if (!HxCoordRefIsEqual(a->coordRef, b->coordRef)) return 0;
  // A nil or empty shape relates as the empty set: it meets nothing.
  const bool emptyA = isEmpty(a), emptyB = isEmpty(b);
  if ((!emptyA && !searchableEntity(a)) || (!emptyB && !searchableEntity(b))) return HX_E_INVALID_ENTITY_TYPE;
  if (!emptyA)
    if (int rc = cache_measures(a)) return rc;
  if (!emptyB)
    if (int rc = cache_measures(b)) return rc;
  int32_t bits = 0;
  HxRelationMatrix matrix;
  const int rc = searchComp(stagedA, b, HXS_SEARCH_INTERSECT, &bits, &matrix, 1, allocator);
  if (rc != 0 && rc != HX_E_FALSE) return rc;
  return HxEvaluateRelation(evaluatedEntity(a), evaluatedEntity(b), bits, &matrix, program) == 1 ? 1 : 0;
}
