// The geometry library's allocators over the database memory service.
#include "hxs_alloc.h"

#include "oci.h"
#include "server/sql3/oracle/mox_globals.h"

void *HxsMalloc(size_t size) {
  if (size > HXS_ALLOC_MAX_BYTES) return nullptr;
  dvoid *block = nullptr;
  if (OCIMemoryAlloc(st_envhp, st_errhp, &block, OCI_DURATION_PROCESS, static_cast<ub4>(size),
                     OCI_MEMORY_CLEARED) != OCI_SUCCESS)
    return nullptr;
  return block;
}

void *HxsCalloc(size_t count, size_t size) {
  size_t bytes;
  return hxs::blockBytes(count, size, &bytes) ? HxsMalloc(bytes) : nullptr;
}

void *HxsRealloc(void *block, size_t newSize, size_t /*oldSize*/) {
  if (block == nullptr) return HxsMalloc(newSize);
  if (newSize > HXS_ALLOC_MAX_BYTES) return nullptr;
  // The service moves the block only on success; on failure it stays put.
  dvoid *moved = block;
  if (OCIMemoryResize(st_envhp, st_errhp, &moved, static_cast<ub4>(newSize), OCI_MEMORY_CLEARED) != OCI_SUCCESS)
    return nullptr;
  return moved;
}

void HxsFree(void *block) {
  if (block != nullptr) OCIMemoryFree(st_envhp, st_errhp, block);
}
