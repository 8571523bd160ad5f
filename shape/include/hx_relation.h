/* The relation language of the geometry library: the relation matrix and
   bit mask that describe how two shapes meet, the hybrid relation of lines
   with single-point parts, the search methods, the compiler of relation
   expressions ("G1 TOUCH G2", RELATE(G1,G2,'T*F**F***')) into byte-code
   programs, and the machine that evaluates a program over a matrix.
   G1 always names the first shape and G2 the second. */
#ifndef HX_RELATION_H
#define HX_RELATION_H

#include <stdint.h>

#include "hx_export.h"

/* Cells of a relation matrix: row = part of shape 1, column = part of
   shape 2, both in the order boundary, interior, exterior. */
enum HxRelationCell {
  HX_CELL_BB = 0,
  HX_CELL_BI = 1,
  HX_CELL_BE = 2,
  HX_CELL_IB = 3,
  HX_CELL_II = 4,
  HX_CELL_IE = 5,
  HX_CELL_EB = 6,
  HX_CELL_EI = 7,
  HX_CELL_EE = 8,
  HX_CELL_COUNT = 9
};

/* A cell holds the dimension (0, 1, 2) of the intersection, or this. */
#define HX_CELL_EMPTY (-1)

typedef struct HxRelationMatrix {
  int32_t cell[HX_CELL_COUNT];
} HxRelationMatrix;

/* The relation bit mask: the kinds of contact between two shapes. */
enum HxRelationBits {
  HX_REL_CROSS = 0x1,            /* two segments cross inside both */
  HX_REL_COMMON_VERTEX = 0x2,    /* a vertex of one is a vertex of the other */
  HX_REL_VERTEX_ON_SEGMENT = 0x4, /* a vertex or point lies inside a segment of the other */
  HX_REL_SAME_SEGMENT = 0x8,     /* equal segments, same direction */
  HX_REL_REVERSE_SEGMENT = 0x10, /* equal segments, opposite direction */
  HX_REL_COLLINEAR_OVERLAP = 0x20, /* collinear segments overlap without being equal */
  HX_REL_IDENTICAL = 0x40,
  HX_REL_INTERIORS_MEET = 0x80,  /* II not empty */
  HX_REL_BOUNDARIES_MEET = 0x100, /* BB not empty (lines and areas) */
  HX_REL_BI = 0x200,             /* BI not empty */
  HX_REL_IB = 0x400,             /* IB not empty */
  HX_REL_WITHIN = 0x800,         /* shape 1 lies within shape 2 */
  HX_REL_CONTAINS = 0x1000,      /* shape 2 lies within shape 1 */
  HX_REL_COMPUTED = 0x8000       /* the mask has been computed */
};

/* Contacts away from common vertices; TOPOFORM is true without them. */
#define HX_REL_OFF_VERTEX (HX_REL_CROSS | HX_REL_VERTEX_ON_SEGMENT | HX_REL_COLLINEAR_OVERLAP)

/* The relation of two shapes of which one at least is a line, with each
   line split into its line parts and its point parts: one matrix and one
   mask per pair of sub-shapes. A slot whose mask lacks HX_REL_COMPUTED is
   absent. */
enum HxHybridSlot {
  HX_HYBRID_LINE_LINE = 0,   /* line parts / line parts */
  HX_HYBRID_POINT_LINE = 1,  /* point parts / line parts */
  HX_HYBRID_LINE_POINT = 2,  /* line parts / point parts */
  HX_HYBRID_POINT_AREA = 3,  /* point parts / area */
  HX_HYBRID_AREA_POINT = 4,  /* area / point parts */
  HX_HYBRID_POINT_POINT = 5, /* point parts (or the point shape) on both sides */
  HX_HYBRID_LINE_AREA = 6,   /* line parts / area */
  HX_HYBRID_AREA_LINE = 7,   /* area / line parts */
  HX_HYBRID_SLOTS = 8
};

typedef struct HxHybridRelation {
  HxRelationMatrix matrix[HX_HYBRID_SLOTS];
  int32_t flags[HX_HYBRID_SLOTS];
} HxHybridRelation;

/* The yes/no question a search answers from the mask: true is status 0,
   false HX_E_FALSE. */
enum HxsSearchMethod {
  HXS_SEARCH_ENVELOPES = 0,        /* the envelopes meet */
  HXS_SEARCH_ENVELOPES_ALSO = 1,   /* the same */
  HXS_SEARCH_COMMON_VERTEX = 2,    /* HX_REL_COMMON_VERTEX */
  HXS_SEARCH_CROSS = 3,            /* HX_REL_CROSS */
  HXS_SEARCH_COMMON_SEGMENT = 4,   /* equal or collinear overlapping segments */
  HXS_SEARCH_LINE_CONTACT = 5,     /* a crossing, a common vertex or a collinear overlap */
  HXS_SEARCH_INTERSECT = 6,        /* the shapes intersect */
  HXS_SEARCH_INTERIORS = 7,        /* HX_REL_INTERIORS_MEET */
  HXS_SEARCH_INTERIORS_CLEAN = 8,  /* interiors meet, only at common vertices */
  HXS_SEARCH_WITHIN = 9,           /* shape 1 within shape 2 */
  HXS_SEARCH_CONTAINS = 10,        /* shape 2 within shape 1 */
  HXS_SEARCH_WITHIN_STRICT = 11,   /* within, only at common vertices */
  HXS_SEARCH_CONTAINS_STRICT = 12, /* contains, only at common vertices */
  HXS_SEARCH_FIRST_POINT_IN = 13,  /* shape 1's first point in area shape 2 */
  HXS_SEARCH_NONE = 14,            /* always false, as every unknown method */
  HXS_SEARCH_IDENTICAL = 15,       /* HX_REL_IDENTICAL */
  HXS_SEARCH_INTERSECT_ALSO = 16   /* as HXS_SEARCH_INTERSECT */
};

/* A compiled relation expression: bytes ending in a zero byte, at most
   HX_RELATION_PROGRAM_MAX of them, in one block of the geometry library's
   allocator. */
typedef unsigned char HxRelationProgram;
#define HX_RELATION_PROGRAM_MAX 256

HX_EXTERN_C_BEGIN

/* Compiles text into *program. 0; HX_E_NULL_ARGUMENT for a NULL text or
   program; HX_E_NO_MEMORY; HX_E_FALSE for an empty text and every lexical
   or syntax error. On failure nothing is allocated and *program is NULL. */
HX_EXPORT int HxCompareCompile(const char *text, HxRelationProgram **program);

/* Releases a program; NULL is ignored. */
HX_EXPORT void HxCodeFree(HxRelationProgram *program);

/* The language release a program needs: 2 when it holds a RELATE with a
   dimension pattern, else 1. */
HX_EXPORT int HxCodeRelease(const HxRelationProgram *program);

/* Evaluates a program over the relation of two shapes of the given entity
   kinds (low byte read: 1 point, 2 line, 4 simple line, 8 area): 1 true,
   0 false, or a negative status. A NULL program is true; a mask without
   HX_REL_COMPUTED is false. Allocates nothing. */
HX_EXPORT int HxEvaluateRelation(int entity1, int entity2, int32_t relationFlags,
                                 const HxRelationMatrix *matrix, const HxRelationProgram *program);

/* The same over a hybrid relation, each present slot read as its pair of
   pieces. */
HX_EXPORT int HxsEvaluateHybridRelation(int entity1, int entity2, const HxHybridRelation *hybrid,
                                        const HxRelationProgram *program);

HX_EXTERN_C_END

#endif
