/* The geometry kernel: staged shapes (shells, monotone paths and path
   groups in one work block), the enumeration of candidate segment pairs,
   point in area, the exact segment primitives and comparators, and the
   envelope and measures of a shape. Every coordinate is a 64-bit
   system-unit integer; nothing here uses a tolerance. No function checks
   the live tag. */
#ifndef HXS_KERNEL_H
#define HXS_KERNEL_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

/* The inverted envelope of a shell without paths and of a nil shape:
   xmin = ymin = INT64_MAX, xmax = ymax = 0. */
#define HXS_EMPTY_ENVELOPE_MIN INT64_MAX
#define HXS_EMPTY_ENVELOPE_MAX 0

/* Paths bundled in one group: the first and at most 30 more. */
#define HXS_GROUP_PATHS 31

/* Direction classes of a monotone path. */
enum HxsDirectionClass {
  HXS_CLASS_EAST = 0,  /* dx > 0, dy >= 0 */
  HXS_CLASS_NORTH = 1, /* dx <= 0, dy > 0 */
  HXS_CLASS_WEST = 2,  /* dx < 0, dy <= 0 */
  HXS_CLASS_SOUTH = 3, /* dx >= 0, dy < 0 */
  HXS_CLASS_FALLING = 4, /* no move in plan, z falls */
  HXS_CLASS_STILL = 5    /* no move in plan otherwise */
};

typedef struct HxsMonotonePath {
  HxSimpleIntPoint *first;
  HxSimpleIntPoint *last; /* the next path of the shell starts here */
  int16_t dirClass;       /* HxsDirectionClass */
  int32_t shellOrdinal;
} HxsMonotonePath;

typedef struct HxsPathGroup {
  HxsMonotonePath *first;
  HxsMonotonePath *end; /* exclusive */
  HxIntEnvelope box;    /* of the paths' end points, so of the paths */
} HxsPathGroup;

typedef struct HxsStagedShell {
  HxSimpleIntPoint *first;
  HxSimpleIntPoint *closing; /* the ring's repeat of first; a line's last point */
  HxsMonotonePath *pathsBegin, *pathsEnd;
  HxsPathGroup *groupsBegin, *groupsEnd;
  double area; /* signed, counter-clockwise positive; 0 for a line */
  HxIntEnvelope envelope;
  int32_t part;
  int32_t ordinal;
  uint8_t flags; /* 0 after staging; free for the algorithms that walk it */
} HxsStagedShell;

/* The caller sets shape and releases workBlock with HxsFree. */
typedef struct HxsStagedShape {
  HxShape *shape;
  void *workBlock; /* NULL when nothing is staged */
  HxsMonotonePath *pathsBegin, *pathsEnd;
  HxsPathGroup *groupsBegin, *groupsEnd;
  HxsStagedShell *shellsBegin, *shellsEnd;
  int32_t numParts, numShells, numPaths, numGroups;
} HxsStagedShape;

/* A candidate pair: each segment is the named point and the next one in
   storage order. */
typedef struct HxsSegmentPair {
  HxSimpleIntPoint *segA;
  HxSimpleIntPoint *segB;
  HxsStagedShell *shellA, *shellB;
  HxsStagedShape *stagedA, *stagedB;
  void *user;
} HxsSegmentPair;

/* Nonzero stops the enumeration and is returned by it. */
typedef int (*HxsPairCallback)(HxsSegmentPair *pair);

/* A point of a 3D segment. */
typedef struct HxsIntPoint3D {
  int64_t x, y, z;
} HxsIntPoint3D;

HX_EXTERN_C_BEGIN

/* Staging and enumeration. */
HX_EXPORT int HxsCalcShellPaths(const HxSimpleIntPoint *points, const int64_t *z, int n);
HX_EXPORT int HxsCalcShapePaths(HxShape *shape, int32_t counts[3]);
HX_EXPORT int HxsStageShape(HxsStagedShape *staged, const HxIntEnvelope *window);
/* The same with the work block from the given allocator (hxs_verify.h;
   NULL for the library's): HX_E_NO_MEMORY when it gives none. The staged
   shape's work block is then the allocator's to reclaim. Not exported. */
int HxsStageShapeWith(HxsStagedShape *staged, const HxIntEnvelope *window, const struct HxsAllocator *allocator);
HX_EXPORT int HxsParsePaths(HxsStagedShape *staged, const HxIntEnvelope *window);
HX_EXPORT int HxsCompareShapes(HxsStagedShape *stagedA, HxsStagedShape *stagedB, HxsPairCallback callback,
                               int degenerate, void *user);
HX_EXPORT int HxsCompareShells(HxsSegmentPair *pair, int degenerate, HxsPairCallback callback, void *user);
HX_EXPORT int HxsPointInArea(const HxSimpleIntPoint *point, const HxsStagedShape *staged);
HX_EXPORT int HxsPointInShell(const HxSimpleIntPoint *point, const HxsStagedShell *shell);
HX_EXPORT void HxsReverseShell(HxsStagedShell *shell);

/* Segment primitives: a segment is a pointer to its first point, the second
   following it. */
HX_EXPORT int HxsLinSect(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2, HxSimpleIntPoint *out);
HX_EXPORT int HxsSectync(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2);
HX_EXPORT int HxsGetSect(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2, HxSimpleIntPoint out[2]);
HX_EXPORT int HxsPointOnLine(const HxSimpleIntPoint *s, const HxSimpleIntPoint *p);
HX_EXPORT double HxsSideTest(const HxSimpleIntPoint *p, const HxSimpleIntPoint *a, const HxSimpleIntPoint *b);
HX_EXPORT int HxsPerp(const HxSimpleIntPoint *s, const HxSimpleIntPoint *p, HxSimpleIntPoint *out);
HX_EXPORT void HxsGenParallelLine(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b, double d,
                                  HxSimpleIntPoint out[2]);
HX_EXPORT double HxsLineDistance(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b);
HX_EXPORT int HxsLSect3D(const HxsIntPoint3D *s1, const HxsIntPoint3D *s2, HxsIntPoint3D *out);
/* *points is a block of *count distinct points sorted by HxsPComp, or NULL;
   the caller releases it with HxsFree. */
HX_EXPORT int HxsFindIntersections(HxsStagedShape *stagedA, HxShape *shapeB, HxSimpleIntPoint **points,
                                   int32_t *count);

/* Comparators for qsort and bsearch: -1, 0 or 1. */
HX_EXPORT int HxsPComp(const void *a, const void *b);
HX_EXPORT int HxsPComp3M(const void *a, const void *b);
HX_EXPORT int HxsPCompMask(const void *a, const void *b, int mask);
HX_EXPORT int HxsLineComp(const void *a, const void *b);
HX_EXPORT int HxsLFComp(const void *a, const void *b);
HX_EXPORT int HxsLBComp(const void *a, const void *b);
HX_EXPORT int HxsLF3MComp(const void *a, const void *b);
HX_EXPORT int HxsLB3MComp(const void *a, const void *b);

/* Envelope and measures, in system units. */
HX_EXPORT int HxsNvelop(HxShape *shape);
HX_EXPORT double HxsPathLength(const HxSimpleIntPoint *first, const HxSimpleIntPoint *last);
HX_EXPORT double HxsPathLength3D(const HxSimpleIntPoint *first, const HxSimpleIntPoint *last, const int64_t *z);
HX_EXPORT double HxsShapeLength(HxShape *shape);
HX_EXPORT double HxsShapeLength3D(HxShape *shape);
HX_EXPORT double HxsShellArea(const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing);
HX_EXPORT double HxsShapeArea(HxShape *shape);
HX_EXPORT HxSimpleIntPoint *HxsLongestSegment(HxShape *shape);

HX_EXTERN_C_END

#endif
