/* Allocators of the geometry library: zero-filled blocks of process duration
   from the database client's memory service, on the process-wide handles of
   the current call. Outside any call (no entry point has run in the
   process, or the session of the last one has ended) blocks come from the C
   library's allocator instead, so that the shape and coordinate-reference
   functions work in a program of their own without any initialisation.
   Every block is resized and freed by the allocator that made it. Every
   failure is reported by the caller as HX_E_NO_MEMORY. */
#ifndef HXS_ALLOC_H
#define HXS_ALLOC_H

#include <stddef.h>

#include "hx_export.h"

/* The memory service takes 32-bit sizes; larger requests are refused here
   rather than wrapped into a small block. */
#define HXS_ALLOC_MAX_BYTES 0xFFFFFFFFu

HX_EXTERN_C_BEGIN

/* A zero-filled block of size bytes, or NULL. */
HX_EXPORT void *HxsMalloc(size_t size);

/* A block of size bytes whose contents are unspecified, or NULL; freed and
   resized as the others. */
HX_EXPORT void *HxsMallocUncleared(size_t size);

/* A zero-filled block of count x size bytes (product checked), or NULL. */
HX_EXPORT void *HxsCalloc(size_t count, size_t size);

/* Resizes the block keeping its contents and zero-filling the growth; NULL
   on failure, the old block then staying valid and the caller's. The old
   size is not used. A NULL block is allocated afresh. */
HX_EXPORT void *HxsRealloc(void *block, size_t newSize, size_t oldSize);

/* Releases a block of the four above through the memory service; NULL is
   ignored. */
HX_EXPORT void HxsFree(void *block);

HX_EXTERN_C_END

#ifdef __cplusplus
#include <memory>

namespace hxs {

struct BlockDeleter {
  void operator()(void *block) const { HxsFree(block); }
};

/* Ownership of a block from the allocators above, so early returns cannot leak. */
template <class T>
using Block = std::unique_ptr<T, BlockDeleter>;

/* count x size in 64 bits, or false when it passes what the service takes. */
inline bool blockBytes(size_t count, size_t size, size_t *bytes) {
  if (size != 0 && count > HXS_ALLOC_MAX_BYTES / size) return false;
  *bytes = count * size;
  return true;
}

}  // namespace hxs
#endif

#endif
