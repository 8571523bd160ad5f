// How two shapes relate: the six predicates, each a fixed relation text
// evaluated over the relation of the shapes, and the general relation test
// over any text (part by part for hybrid lines).
#include "hx_coordref.h"
#include "hx_operations.h"
#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_operations.h"
#include "operations.hpp"

namespace {

using namespace hxs::ops;

// A compiled program freed on every path.
struct Program {
  HxRelationProgram *code = nullptr;
  ~Program() { HxCodeFree(code); }
  int compile(const char *text) { return HxCompareCompile(text, &code); }
};

// 1 or 0; a negative status only when parametric points cannot be made.
int predicate(HxShape *a, HxShape *b, const char *text, bool pointsNeverTouch) {
  // Records that are not shapes have no relation to answer about.
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b)) return 0;
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return 0;
  if (isNil(a) || isNil(b)) return 0;
  // Points have no boundary to touch at.
  if (pointsNeverTouch && isPoint(a) && isPoint(b)) return 0;
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  HxRelationMatrix matrix;
  int32_t bits = 0;
  if (HxsShapeFindRelation(a, b, &matrix, &bits) != HX_OK) return 0;
  Program program;
  if (program.compile(text) != HX_OK) return 0;
  return HxEvaluateRelation(a->entity, b->entity, bits, &matrix, program.code) == 1 ? 1 : 0;
}

bool hybridPath(const HxShape *a, const HxShape *b, int hybrid) {
  const bool line = ((a->entity | b->entity) & (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE)) != 0;
  return hybrid != 0 && line && (a->z != nullptr || b->z != nullptr);
}

int evaluate(HxShape *a, HxShape *b, int hybrid, const char *text) {
  Program program;
  if (hybridPath(a, b, hybrid)) {
    HxHybridRelation record;
    if (int rc = HxsShapeFindHybridRelation(a, b, &record)) return rc;
    if (int rc = program.compile(text)) return rc;
    return HxsEvaluateHybridRelation(a->entity, b->entity, &record, program.code);
  }
  HxRelationMatrix matrix;
  int32_t bits = 0;
  if (int rc = HxsShapeFindRelation(a, b, &matrix, &bits)) return rc;
  if (int rc = program.compile(text)) return rc;
  return HxEvaluateRelation(a->entity, b->entity, bits, &matrix, program.code);
}

}  // namespace

int HxShapeIsTouching(HxShape *a, HxShape *b) { return predicate(a, b, "G1 TOUCH G2", true); }
int HxShapeIsWithin(HxShape *a, HxShape *b) { return predicate(a, b, "G1 IN G2", false); }
int HxShapeIsContaining(HxShape *a, HxShape *b) { return predicate(a, b, "G1 CONTAIN G2", false); }
int HxShapeIsCrossing(HxShape *a, HxShape *b) { return predicate(a, b, "G1 CROSS G2", false); }
int HxShapeIsOverlapping(HxShape *a, HxShape *b) { return predicate(a, b, "G1 OVERLAP G2", false); }
int HxShapeIsDisjoint(HxShape *a, HxShape *b) { return predicate(a, b, "G1 DISJOINT G2", false); }

int HxShapeRelation(HxShape *a, HxShape *b, int hybrid, const char *text, int *result) {
  if (result == nullptr) return HX_E_NULL_ARGUMENT;
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b)) return HX_E_INVALID_SHAPE_OBJECT;
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  const int answer = evaluate(a, b, hybrid, text);
  if (answer != 0 && answer != 1) return answer;
  *result = answer;
  return HX_OK;
}
