/* The relation test of the SQL functions: the relation of a staged shape A
   and a plain shape B as bits and matrix (hx_relation.h), the search
   methods answered from them, and a compiled relation program evaluated on
   them. B is staged inside each call and released before it returns; A's
   staging, when made here, stays with the caller's record. All work memory
   comes from the geometry library's allocator. The context is passed on and
   not read. */
#ifndef MOX_RELATION_SEARCH_H
#define MOX_RELATION_SEARCH_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_relation.h"
#include "hx_shape.h"
#include "hxs_kernel.h"

struct ZuvContext;

HX_EXTERN_C_BEGIN

/* 1 when the program holds for A and B, 0 when it does not or when the
   references differ; a nil or empty shape relates as the empty set.
   HX_E_INVALID_ENTITY_TYPE or a status of the envelope or search.
   Envelopes and lengths are cached in the shapes. */
HX_EXPORT int Hx_ShapeFindRelation(struct ZuvContext *context, HxsStagedShape *stagedA, HxShape *b,
                                   const HxRelationProgram *program);

/* The search method (HxsSearchMethod) for A and B: 0 true, HX_E_FALSE
   false, or a status (HX_E_INVALID_SHAPE for a test that cannot search the
   shapes, HX_E_NO_MEMORY). *bits holds the computed bits afterwards. */
HX_EXPORT int Hx_SrchComp(struct ZuvContext *context, HxsStagedShape *stagedA, HxShape *b, int method,
                          int32_t *bits, HxRelationMatrix *matrix, int run);

/* Fills *bits (HX_REL_COMPUTED first) and the nine cells. 0 or a status. */
HX_EXPORT int Hx_SrchTest(struct ZuvContext *context, HxsStagedShape *stagedA, HxShape *b, int32_t *bits,
                          HxRelationMatrix *matrix);

HX_EXTERN_C_END

#ifdef __cplusplus
struct HxsAllocator;

namespace mox {

/* The envelope and (for lines and areas) the length of the shape, computed
   once and cached under their flags: what the relation test reads. */
int cache_measures(HxShape *shape);

/* Hx_ShapeFindRelation with every work block of the test from the given
   allocator (NULL for the library's). */
int find_relation(HxsStagedShape *stagedA, HxShape *b, const HxRelationProgram *program,
                  const HxsAllocator *allocator);

}  // namespace mox
#endif

#endif
