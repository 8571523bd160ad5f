/* Parts, rings (sub-parts) and the sorted point-reference cache of a shape.
   No function here checks the live tag. Point indexes are 0-based, part and
   ring numbers 1-based. */
#ifndef HXS_PARTS_H
#define HXS_PARTS_H

#include <stdint.h>

#include "hx_shape.h"

/* A point of the shape's array with its index; sorted by x, y, index. */
typedef struct POINT_REF {
  int64_t x;
  int64_t y;
  int32_t index;
} POINT_REF;

/* One cached sorted range of a shape's points; new entries go in front. */
typedef struct HxsSortStoreEntry {
  int32_t first;
  int32_t last;
  POINT_REF *refs; /* owned */
  int32_t count;   /* last - first + 1 */
  const HxSimpleIntPoint *pointsAtBuild; /* the point array the entry was built from */
  int64_t firstX, firstY;                /* point `first` when the entry was built */
  struct HxsSortStoreEntry *next;
} HxsSortStoreEntry;

/* Above this many points a ring walk sorts the range and searches it. */
#define HXS_SORTED_WALK_THRESHOLD 1000

HX_EXTERN_C_BEGIN

/* 1 when the point is the part separator x = -1, y = 0. */
HX_EXPORT int HxsIsSeparator(const HxSimpleIntPoint *p);

HX_EXPORT int HxsShapeGetPartCount(const HxShape *shape);
HX_EXPORT int HxsShapeGetPartCounts(HxShape *shape, int *parts, int *rings);
HX_EXPORT int HxsShapeGetPartOffset(const HxShape *shape, int part);
HX_EXPORT int HxsShapeGetPartSize(const HxShape *shape, int start);
HX_EXPORT int HxsShapeGetSubPartCount(HxShape *shape, int start, int end);
HX_EXPORT int HxsShapeGetSubPartOffset(HxShape *shape, int start, int end, int ring);
HX_EXPORT int HxsShapeGetSubPartSize(HxShape *shape, int start, int end, const POINT_REF *refs, int count);
HX_EXPORT int HxsShapeAddPart(HxShape *source, HxShape *target);

HX_EXPORT int HxsShapeSortPointArray(HxShape *shape, int first, int last, POINT_REF **refs, int *count);
HX_EXPORT int HxsShapeSearchPointRef(const HxShape *shape, const POINT_REF *key, const POINT_REF *refs, int count,
                           POINT_REF *found);
HX_EXPORT void HxsShapeSortStoreFree(HxShape *shape);

/* qsort comparators: x, y, index ascending; and x, y ascending. */
int S_sort_POINT_REF(const void *a, const void *b);
int S_search_POINT_REF(const void *a, const void *b);
int S_sort_HxSimpleIntPoint(const void *a, const void *b);

HX_EXTERN_C_END

#endif
