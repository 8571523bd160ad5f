// The relation service: the relation mask and matrix of two shapes of one
// reference, computed by the full search of the relation engine, with the
// envelopes and the lengths of lines and areas cached in the shapes.
#include "hx_coordref.h"
#include "hx_operations.h"
#include "hxs_alloc.h"
#include "hxs_operations.h"
#include "hxs_relate.h"
#include "operations.hpp"

namespace {

using namespace hxs::ops;

bool knownKind(const HxShape *s) {
  switch (lowByte(s)) {
    case HX_ENTITY_POINT:
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE:
    case HX_ENTITY_AREA: return true;
    default: return false;
  }
}

// What the search reads of an operand: a known kind with points, a valid
// envelope and, for lines and areas, the cached length.
int prepared(HxShape *s) {
  if (!knownKind(s)) return HX_E_INVALID_ENTITY_TYPE;
  if (s->points == nullptr) return HX_E_NULL_ARGUMENT;
  if (int rc = validEnvelope(s)) return rc;
  if (!isPoint(s) && !HxsShapeIsLengthFlagSet(s)) {
    s->length = HxsShapeLength(s);
    HxsShapeSetLengthFlag(s, 1);
  }
  return HX_OK;
}

int preparedPair(HxShape *a, HxShape *b) {
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  if (!knownKind(a) || !knownKind(b)) return HX_E_INVALID_ENTITY_TYPE;
  if (int rc = prepared(a)) return rc;
  return prepared(b);
}

// The search's answer to its own yes/no question is not used: only the
// mask and the matrix it computed on the way.
int finish(int rc, int32_t computed, int32_t *bits) {
  if (rc != HX_OK && rc != HX_E_FALSE) return rc;
  *bits = computed;
  return HX_OK;
}

}  // namespace

int HxsShapeFindRelation(HxShape *a, HxShape *b, HxRelationMatrix *matrix, int32_t *bits) {
  HxsStagedShape stagedA{};
  stagedA.shape = a;
  const int rc = HxsShapeFindRelation2(&stagedA, b, matrix, bits);
  HxsFree(stagedA.workBlock);
  return rc;
}

int HxsShapeFindRelation2(HxsStagedShape *stagedA, HxShape *b, HxRelationMatrix *matrix, int32_t *bits) {
  if (stagedA == nullptr || stagedA->shape == nullptr || b == nullptr || bits == nullptr) return HX_E_NULL_ARGUMENT;
  if (int rc = preparedPair(stagedA->shape, b)) return rc;
  HxRelationMatrix scratch;
  *bits = 0;
  int32_t computed = 0;
  const int rc = HxsSrchComp(stagedA, b, HXS_SEARCH_INTERSECT, &computed, matrix ? matrix : &scratch, 1);
  return finish(rc, computed, bits);
}

int HxsShapeFindRelation3(HxsStagedShape *stagedA, HxsStagedShape *stagedB, HxRelationMatrix *matrix, int32_t *bits) {
  if (stagedA == nullptr || stagedB == nullptr || stagedA->shape == nullptr || stagedB->shape == nullptr ||
      bits == nullptr)
    return HX_E_NULL_ARGUMENT;
  if (int rc = preparedPair(stagedA->shape, stagedB->shape)) return rc;
  HxRelationMatrix scratch;
  *bits = 0;
  int32_t computed = 0;
  const int rc = HxsSrchComp2(stagedA, stagedB, HXS_SEARCH_INTERSECT, &computed, matrix ? matrix : &scratch, 1);
  return finish(rc, computed, bits);
}

int HxShapeFindRelation(HxShape *a, HxShape *b, HxRelationMatrix *matrix, int32_t *bits) {
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b)) return HX_E_INVALID_SHAPE_OBJECT;
  if (bits == nullptr) return HX_E_NULL_ARGUMENT;
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  return HxsShapeFindRelation(a, b, matrix, bits);
}
