/* Shape verification and the ring repairs it relies on: splitting and
   orienting the rings of an area, ordering a flat ring list into parts,
   and the point-in-ring test on a raw ring. Every coordinate is a 64-bit
   system-unit integer; nothing here uses a tolerance. No function checks
   the live tag. */
#ifndef HXS_VERIFY_H
#define HXS_VERIFY_H

#include <stddef.h>

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

/* Where the work blocks of a verification come from: allocate returns a
   zero-filled block or NULL, release frees one (NULL is ignored). The
   shape's own arrays always grow through the shape allocator.
   allocateUncleared, where set, returns a block of unspecified bytes (or
   NULL), released the same way; it is asked only for blocks whose arrays
   are written before they are read, and the caller clears the others. */
typedef struct HxsAllocator {
  void *(*allocate)(void *context, size_t bytes);
  void (*release)(void *context, void *block);
  void *context;
#ifdef __cplusplus
  void *(*allocateUncleared)(void *context, size_t bytes) = nullptr;
#else
  void *(*allocateUncleared)(void *context, size_t bytes);
#endif
} HxsAllocator;

HX_EXTERN_C_BEGIN

/* 0 when the shape is valid or was repaired in place, else the first
   defect found. On success the envelope is fresh, the rings of an area are
   oriented (outer counter-clockwise, holes clockwise) and the area and
   length are cached. */
HX_EXPORT int HxsShapeVerify(HxShape *shape);

/* Splits every part of an area into rings at its repeated vertices and
   orients them, the ring spanning the part's envelope first; zero-area
   holes are dropped. The shape's area becomes the net area. */
HX_EXPORT int HxsVerrot(HxShape *shape);

/* The same splitting without orientation or outer-ring search; the area
   becomes 0. */
HX_EXPORT int HxsParsePolys(HxShape *shape);

/* Makes parts of a flat list of closed rings: each outer ring followed by
   a hole marker and each ring it contains. Directions are kept. */
HX_EXPORT int HxsOrderShells(HxShape *shape);

/* 1 when the point lies inside the ring first..closing by the ray rule of
   point in area (left and lower boundary inside), else 0. */
HX_EXPORT int HxsPointInsideShell(const HxSimpleIntPoint *point, const HxSimpleIntPoint *first,
                                  const HxSimpleIntPoint *closing);

/* The same operations with their work blocks from the given allocator;
   NULL means the library allocator. For the layers that keep their own
   workspace; not exported. */
int HxsShapeVerifyWith(HxShape *shape, const HxsAllocator *allocator);
int HxsVerrotWith(HxShape *shape, const HxsAllocator *allocator);
int HxsParsePolysWith(HxShape *shape, const HxsAllocator *allocator);
int HxsOrderShellsWith(HxShape *shape, const HxsAllocator *allocator);

HX_EXTERN_C_END

#endif
