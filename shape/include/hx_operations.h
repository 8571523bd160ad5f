/* Set operations and relations of two shapes of one coordinate reference:
   overlay, intersection, difference, symmetric difference and union, the
   clean simple line, the relation service, the six predicates, the general
   relation test and exact equality. Coordinates are the shapes' system
   units; nothing uses a tolerance.

   The environment variable HXMAXRESOVERLAY (any value) makes the overlays
   run on coordinates scaled up to the full 2^53 grid of the two operands'
   combined envelope and scale the results back; the operands are always
   handed back as they came (their sorted point-reference caches dropped).

   Outputs may be operands: a result is built aside and copied in. On
   failure the outputs are nil. */
#ifndef HX_OPERATIONS_H
#define HX_OPERATIONS_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_relation.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* onlyA receives the part of a outside b, onlyB the part of b outside a,
   and *array (allocated here, *count shapes, freed with HxShapeFreeArray)
   what both share: for two lines the shared lines, then the points where
   they cross. A nil operand gives 0 with *count 0, no array and onlyA and
   onlyB untouched. HX_E_INCOMPATIBLE_COORDREFS for different references,
   HX_E_INVALID_SHAPE for an operand of no known kind. */
HX_EXPORT int HxShapeOverlay(HxShape *a, HxShape *b, int *count, HxShape *onlyA, HxShape ***array, HxShape *onlyB);
/* The shared shapes of HxShapeOverlay alone. */
HX_EXPORT int HxShapeIntersect(HxShape *a, HxShape *b, int *count, HxShape ***array);
/* a minus b; a copy of a when b has the lower dimension. */
HX_EXPORT int HxShapeDifference(HxShape *a, HxShape *b, HxShape *out);
/* (a minus b) and (b minus a) as one shape; operands of one kind, or a
   line and a simple line (HX_E_INCOMPATIBLE_SHAPES otherwise). */
HX_EXPORT int HxShapeSymmetricalDifference(HxShape *a, HxShape *b, HxShape *out);
/* The union, always verified (HXEXTRAVERIFY turns no verification off);
   an area union that finds nothing is tried again at twice the resolution
   and one that crosses itself at a tenth of the factor down to 2, each
   about the combined envelope's minimum and only while the coordinates stay
   on the 2^53 grid. Operands of one kind, or a line and a simple
   line. Points keep Z (M) when both operands have it, areas when either
   has it. */
HX_EXPORT int HxShapeUnion(HxShape *a, HxShape *b, HxShape *out);

/* A simple line from world coordinates (as HxShapeGenerateSimpleLine in
   hx_generate.h), its self-crossings removed: the line is noded with
   itself and cut into parts at every vertex it passes twice. Entity 4 or
   260, verified. */
HX_EXPORT int HxShapeGenerateCleanSimpleLine(int numPts, int numParts, const int *offsets,
                                             const HxSimplePoint *points, const double *z, const double *m,
                                             HxShape *target);

/* The relation mask and matrix of two shapes: 0; HX_E_INVALID_SHAPE_OBJECT,
   HX_E_NULL_ARGUMENT (no mask, or a shape without points),
   HX_E_INCOMPATIBLE_COORDREFS, HX_E_INVALID_ENTITY_TYPE (a nil operand),
   or a status of the search. matrix may be NULL. */
HX_EXPORT int HxShapeFindRelation(HxShape *a, HxShape *b, HxRelationMatrix *matrix, int32_t *bits);

/* 1 or 0: 0 for shapes that are not live, nil or in different references,
   and on every failure of the computation; a negative status only when the
   points of a parametric operand cannot be generated. */
HX_EXPORT int HxShapeIsTouching(HxShape *a, HxShape *b);
HX_EXPORT int HxShapeIsWithin(HxShape *a, HxShape *b);
HX_EXPORT int HxShapeIsContaining(HxShape *a, HxShape *b);
HX_EXPORT int HxShapeIsCrossing(HxShape *a, HxShape *b);
HX_EXPORT int HxShapeIsOverlapping(HxShape *a, HxShape *b);
HX_EXPORT int HxShapeIsDisjoint(HxShape *a, HxShape *b);

/* *result receives 1 or 0 for the relation text (hx_relation.h) over a and
   b. With hybrid nonzero, a line operand and Z on either side, lines are
   related part by part with their zero-length parts as points. A status. */
HX_EXPORT int HxShapeRelation(HxShape *a, HxShape *b, int hybrid, const char *text, int *result);

/* 1 when the shapes are equal in system units (kind, points, Z and M), else
   0; two shapes that are not live are equal. Where either has Z or M, the
   separators of both get Z 0 and M -1 first. */
HX_EXPORT int HxShapeIsEqual(HxShape *a, HxShape *b);

HX_EXTERN_C_END

#endif
