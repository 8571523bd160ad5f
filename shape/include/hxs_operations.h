/* Service layer of the set operations and relations (hx_operations.h): the
   relation service on bare or staged operands, the comparison type of a
   pair of kinds, the hybrid split of a line and the hybrid relation, and
   the overlay driver with its resolution scaling. No function here checks
   the live tag unless said. */
#ifndef HXS_OPERATIONS_H
#define HXS_OPERATIONS_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_relation.h"
#include "hx_shape.h"
#include "hxs_kernel.h"

/* Comparison types of an ordered pair of kinds (point, line or simple line,
   area): first kind times three plus the second, in this order. */
enum HxsComparisonType {
  HXS_CMP_POINT_POINT = 0,
  HXS_CMP_POINT_LINE = 1,
  HXS_CMP_LINE_POINT = 2,
  HXS_CMP_POINT_AREA = 3,
  HXS_CMP_AREA_POINT = 4,
  HXS_CMP_LINE_LINE = 5,
  HXS_CMP_LINE_AREA = 6,
  HXS_CMP_AREA_LINE = 7,
  HXS_CMP_AREA_AREA = 8
};

/* Verification mask of the overlay driver on its scaled path. */
enum HxsOverlayVerify {
  HXS_VERIFY_ONLY_A = 0x1,
  HXS_VERIFY_COMMON = 0x2,
  HXS_VERIFY_ONLY_B = 0x4
};

HX_EXTERN_C_BEGIN

/* The relation mask (HX_REL_COMPUTED set) and matrix of a and b, computed
   with the full search; caches the envelopes and the lengths of the lines
   and areas. HxsShapeFindRelation2 takes a staged by the caller, whose
   staging it keeps for the caller's next call; HxsShapeFindRelation3 both.
   0; HX_E_INCOMPATIBLE_COORDREFS, HX_E_INVALID_ENTITY_TYPE,
   HX_E_NULL_ARGUMENT, an envelope status or a status of the search. matrix
   may be NULL. */
HX_EXPORT int HxsShapeFindRelation(HxShape *a, HxShape *b, HxRelationMatrix *matrix, int32_t *bits);
HX_EXPORT int HxsShapeFindRelation2(HxsStagedShape *stagedA, HxShape *b, HxRelationMatrix *matrix, int32_t *bits);
HX_EXPORT int HxsShapeFindRelation3(HxsStagedShape *stagedA, HxsStagedShape *stagedB, HxRelationMatrix *matrix,
                                    int32_t *bits);

/* *type from the low bytes of two entities, or HX_E_FALSE for a kind that
   is none of point, line, simple line and area (nil among them). */
HX_EXPORT int HxsFindComparisonType(int kindA, int kindB, int *type);

/* Splits a line into *linePart, its parts of distinct points noded by a
   self-union, and *pointPart, the points of its zero-length parts sorted by
   x, then y, without repeats (entity 257, or nil). Both are new shapes with
   the line's reference, the caller's to free; a failed union leaves
   *linePart nil. */
HX_EXPORT int HxsShapeMakeHybrid(HxShape *line, HxShape **linePart, HxShape **pointPart);

/* The hybrid relation of a and b, one of which at least is a line: each
   line split by HxsShapeMakeHybrid, and every pair of present pieces
   related into its slot (hx_relation.h). HX_E_INCOMPATIBLE_SHAPES for a
   pair without a line. The first failing slot's status; every slot is
   computed regardless. */
HX_EXPORT int HxsShapeFindHybridRelation(HxShape *a, HxShape *b, HxHybridRelation *record);

/* The overlay driver of hx_operations.h: live shapes (HX_E_INVALID_SHAPE_OBJECT),
   count and array not NULL, writable single outputs. mask (HxsOverlayVerify)
   says which results are verified after scaling back. Not exported. */
int S_ShapeOverlay(HxShape *a, HxShape *b, int *count, HxShape *onlyA, HxShape ***array, HxShape *onlyB, int mask);

/* Scales the shape's points and cached envelope up (up 1: (p - o) * factor)
   or back (up 0: o + p / factor, truncating), separators left alone, and
   drops its sorted point-reference cache. Not exported. */
void S_AdjustShapeResolution(HxShape *shape, int64_t factor, int64_t ox, int64_t oy, int up);

HX_EXTERN_C_END

#endif
