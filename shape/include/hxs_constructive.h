/* Constructive services on integer shapes: the union of two point shapes,
   the points of a multipoint inside an area, the convex hull of a shape's
   points, and the assembly of rings and paths from unordered segments.
   Coordinates are 64-bit system units; nothing here uses a tolerance. No
   function checks the live tag. */
#ifndef HXS_CONSTRUCTIVE_H
#define HXS_CONSTRUCTIVE_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

/* An index record of the assembly: a directed edge and the position of the
   record that continues it at its second point. */
typedef struct HxsIndexRecord {
  HxSimpleIntPoint from, to;
  int32_t link;
  uint8_t direction; /* 1 along its input segment, 0 against it */
  uint8_t used;      /* walked by a tracer */
  uint8_t node;      /* first point is an end point or a junction */
} HxsIndexRecord;

typedef struct HxsIndexRecord3M {
  HxIntPoint from, to;
  int32_t link;
  uint8_t direction, used, node;
} HxsIndexRecord3M;

/* An index record followed by the angle of its first point seen from its
   second, the key of HxsVComp and HxsVAComp. */
typedef struct HxsAngleRecord {
  HxsIndexRecord record;
  double angle;
} HxsAngleRecord;

typedef struct HxsAngleRecord3M {
  HxsIndexRecord3M record;
  double angle;
} HxsAngleRecord3M;

/* Modes of HxsMConnect(3M). */
enum HxsConnectMode {
  HXS_CONNECT_PATHS = 1,     /* open paths, loops through nodes, then rings of positive area */
  HXS_CONNECT_POSITIVE = 2,  /* rings of positive area */
  HXS_CONNECT_NEGATIVE = 3,  /* rings of negative area */
  HXS_CONNECT_FORWARD = 4,   /* rings of records along their input, area not 0 */
  HXS_CONNECT_BACKWARD = 5   /* rings of records against their input, area not 0 */
};

/* One ring or path of a tracer; the points live until the callback returns.
   The area is the ring's signed area and undefined for an open path. A
   nonzero result stops the trace and is returned by it. */
typedef int (*HxsConnectCallback)(void *context, const HxSimpleIntPoint *points, int count, double area);
typedef int (*HxsConnectCallback3M)(void *context, const HxIntPoint *points, int count, double area);

HX_EXTERN_C_BEGIN

/* The sorted union of two point shapes, exact duplicates removed. result
   holds nA + nB points and has Z (M) arrays exactly when both inputs do;
   only its points, Z, M, count and entity are written. */
HX_EXPORT int HxsPointUnion(HxShape *a, HxShape *b, HxShape *result);

/* The points of multipoint inside area (ray parity: bottom and left edges
   inside, top and right outside). HxsPipClust moves them, with Z and M, to
   the front in order and returns their number without changing the count;
   HxsClpip writes their indices. The cached envelopes must be valid. */
HX_EXPORT int HxsPipClust(HxShape *area, HxShape *multipoint);
HX_EXPORT int HxsClpip(HxShape *area, HxShape *multipoint, int32_t *indices);

/* The convex hull ring of source's points, counter-clockwise from the
   topmost point of the left envelope side, collinear boundary points kept.
   target needs room for the ring: HX_E_TOO_MANY_POINTS, with target
   unchanged, otherwise. */
HX_EXPORT int HxsCvexHull(HxShape *source, HxShape *target);

/* Assembly. segments holds count segments of 32 (3M: 64) bytes and room for
   2 x count index records; the index replaces them. Returns the number of
   records, 0 when nothing remains or a junction is degenerate, or
   HX_E_NO_MEMORY when a junction's angle records cannot be allocated. */
HX_EXPORT int HxsMLIndex(void *segments, int count, int lineMode, int uniqueOnly);
HX_EXPORT int HxsMLIndex3M(void *segments, int count, int lineMode, int uniqueOnly);
/* The number of rings and paths handed to callback, its nonzero result, or
   HX_E_NO_MEMORY. mask: bit 1 z, bit 2 m take part in recognising nodes. */
HX_EXPORT int HxsMConnect(HxsIndexRecord *index, int count, int mode, HxsConnectCallback callback, void *context);
HX_EXPORT int HxsMConnect3M(HxsIndexRecord3M *index, int count, int mode, int mask, HxsConnectCallback3M callback,
                            void *context);
/* Signed area of a closed ring of (x, y, z, m) points, counter-clockwise
   positive; closing is the repeat of first. */
HX_EXPORT double HxsShellArea3M(const HxIntPoint *first, const HxIntPoint *closing);
/* Angle-record comparators: V descending, VA ascending. */
HX_EXPORT int HxsVComp(const void *a, const void *b);
HX_EXPORT int HxsVAComp(const void *a, const void *b);
HX_EXPORT int HxsVComp3M(const void *a, const void *b);
HX_EXPORT int HxsVAComp3M(const void *a, const void *b);

/* Joined rings: an inclusion written as a loop of the ring that encloses
   it, joined to that ring at a shared vertex. Shape flag 0x80 says every
   ring closes on its own instead. These check the live tag. */
/* 1 when the shape is live and has flag 0x80. */
HX_EXPORT int HxShapeInclusionsAreRings(HxShape *shape);
/* Sets (on non-zero) or clears flag 0x80 of an area; HX_E_INVALID_ENTITY_TYPE
   for any other shape. */
HX_EXPORT int HxShapeSetInclusionsAreRings(HxShape *shape, int on);
/* 1 when a ring of the area touches itself at a vertex away from its
   neighbouring segments (flag clear) or two rings touch at a vertex (flag
   set); 0 otherwise and for anything that is not a live area. */
HX_EXPORT int HxShapeHasJoinedRings(HxShape *shape);
/* The same answer, or the status of a staging or comparison that failed
   (HX_E_NO_MEMORY among them) where that gives 0: for writers that must
   not take running out of memory for "nothing joined". Not exported. */
int HxsFindJoinedRings(HxShape *shape);
/* Rewrites the area so that every loop cut off at a joined vertex is a
   ring of its own, placed after the outer boundary of its part, and sets
   flag 0x80. 0 also when the flag was set or nothing is joined (the shape
   then unchanged); on failure the shape is unchanged. */
HX_EXPORT int HxShapeInclusionsToRings(HxShape *shape);

HX_EXTERN_C_END

#endif
