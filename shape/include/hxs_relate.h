/* The relation computation of the geometry library: for two shapes, the
   relation bit mask and the relation matrix (hx_relation.h) that the
   relation machine evaluates, and the yes/no search methods answered from
   them. Shape 1 comes staged (HxsStagedShape, hxs_kernel.h; a line or area
   that is not yet staged is staged here into the record, whose work block
   the caller then releases); shape 2 comes staged or as a bare shape.
   Point and multipoint shapes are passed in a staged record with shape
   set and nothing staged. Cached envelopes must be valid. No function
   checks the live tag. */
#ifndef HXS_RELATE_H
#define HXS_RELATE_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_relation.h"
#include "hx_shape.h"
#include "hxs_kernel.h"

struct HxsAllocator;

HX_EXTERN_C_BEGIN

/* Fills *mask (HX_REL_COMPUTED and the contact bits) and *matrix for two
   staged shapes, exactly on the grid; a line's boundary is the ends of its
   parts by the mod 2 rule, and a nil or empty shape is the empty set. 0;
   HX_E_NO_MEMORY; HX_E_FALSE for a shape of no known kind; a staging
   code. */
HX_EXPORT int HxsSrchTest2(HxsStagedShape *staged1, HxsStagedShape *staged2, int32_t *mask,
                           HxRelationMatrix *matrix);

/* The same with shape 2 staged into a temporary record, released before
   returning. */
HX_EXPORT int HxsSrchTest(HxsStagedShape *staged1, HxShape *shape2, int32_t *mask, HxRelationMatrix *matrix);

/* Answers the search method (HxsSearchMethod) for two staged shapes: 0
   true, HX_E_FALSE false, or an error (a test that cannot search the
   shapes gives HX_E_INVALID_SHAPE). *mask is cleared on entry and holds
   the computed mask after a search; matrix may be NULL for method 13 and
   for methods 0 and 1 with compute 0. Methods 0 and 1 compute the mask
   only when compute is nonzero. Caches shape lengths. */
HX_EXPORT int HxsSrchComp2(HxsStagedShape *staged1, HxsStagedShape *staged2, int method, int32_t *mask,
                           HxRelationMatrix *matrix, int compute);

/* The same with shape 2 staged into a temporary record. */
HX_EXPORT int HxsSrchComp(HxsStagedShape *staged1, HxShape *shape2, int method, int32_t *mask,
                          HxRelationMatrix *matrix, int compute);

/* Relates a staged shape to the envelope (xmin, ymin, xmax, ymax) under a
   search method as type: 0 no contact, 1 contact, 4096 the envelope
   touches the shape only where it holds it, or an error code. */
HX_EXPORT int HxsEnvSect(HxsStagedShape *staged, const HxIntEnvelope *envelope, int type);

/* The same computations with every work block (point flags, point copies,
   temporary and missing stagings) from the given allocator (hxs_verify.h;
   NULL for the library's), for the layers that keep their own workspace.
   A staging made here for staged 1 is then the allocator's to reclaim. Not
   exported. */
int HxsSrchTest2With(HxsStagedShape *staged1, HxsStagedShape *staged2, int32_t *mask, HxRelationMatrix *matrix,
                     const struct HxsAllocator *allocator);
int HxsSrchTestWith(HxsStagedShape *staged1, HxShape *shape2, int32_t *mask, HxRelationMatrix *matrix,
                    const struct HxsAllocator *allocator);
int HxsSrchComp2With(HxsStagedShape *staged1, HxsStagedShape *staged2, int method, int32_t *mask,
                     HxRelationMatrix *matrix, int compute, const struct HxsAllocator *allocator);
int HxsSrchCompWith(HxsStagedShape *staged1, HxShape *shape2, int method, int32_t *mask, HxRelationMatrix *matrix,
                    int compute, const struct HxsAllocator *allocator);

/* Compiles text as HxCompareCompile does, into the caller's
   HX_RELATION_PROGRAM_MAX bytes: no block of memory for a text of up to
   256 characters. The same codes; on failure the bytes hold no program.
   Not exported. */
int HxsCompareCompileInto(const char *text, HxRelationProgram *program);

HX_EXTERN_C_END

#endif
