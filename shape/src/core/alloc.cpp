// The geometry library's allocators over the database memory service, and
// the C library's allocator where no call's service is at hand.
#include "hxs_alloc.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "oci.h"
#include "server/sql3/oracle/mox_globals.h"

namespace {

// The size of a block of the C library's allocator. (A type of this file,
// so that the map over it stays inside the library.)
struct HeapBlock {
  size_t size;
};

using HeapBlocks = std::unordered_map<void *, HeapBlock>;

// Blocks of the C library's allocator by their sizes. A program that uses
// the shape and coordinate-reference functions outside any entry point (no
// call has set the service's handles, or the session they came from has
// ended) gets its blocks there; each block is freed and resized by the
// allocator that made it. The map is made by the first such block and kept
// for the process; entry points never make it, and a free tests only that
// it is absent or empty.
HeapBlocks *heapBlocks = nullptr;

void *heapAllocate(size_t size, bool cleared = true) {
  if (heapBlocks == nullptr) {
    heapBlocks = new (std::nothrow) HeapBlocks;
    if (heapBlocks == nullptr) return nullptr;
  }
  void *block = cleared ? std::calloc(1, size == 0 ? 1 : size) : std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  (*heapBlocks)[block] = HeapBlock{size};
  return block;
}

// The heap entry of a block; nullptr for a block of the service.
HeapBlocks::iterator *heapEntry(void *block, HeapBlocks::iterator &it) {
  if (heapBlocks == nullptr || heapBlocks->empty()) return nullptr;
  it = heapBlocks->find(block);
  return it == heapBlocks->end() ? nullptr : &it;
}

}  // namespace

namespace {

void *allocate(size_t size, bool cleared) {
  if (size > HXS_ALLOC_MAX_BYTES) return nullptr;
  if (st_envhp == nullptr) return heapAllocate(size, cleared);
  dvoid *block = nullptr;
  const sword rc = OCIMemoryAlloc(st_envhp, st_errhp, &block, OCI_DURATION_PROCESS,
                                  static_cast<ub4>(size), cleared ? OCI_MEMORY_CLEARED : 0);
  if (rc == OCI_INVALID_HANDLE) return heapAllocate(size, cleared);  // the handles' session has ended
  return rc == OCI_SUCCESS ? block : nullptr;
}

}  // namespace

void *HxsMalloc(size_t size) { return allocate(size, true); }

void *HxsMallocUncleared(size_t size) { return allocate(size, false); }

void *HxsCalloc(size_t count, size_t size) {
  size_t bytes;
  return hxs::blockBytes(count, size, &bytes) ? HxsMalloc(bytes) : nullptr;
}

void *HxsRealloc(void *block, size_t newSize, size_t /*oldSize*/) {
  if (block == nullptr) return HxsMalloc(newSize);
  if (newSize > HXS_ALLOC_MAX_BYTES) return nullptr;
  if (HeapBlocks::iterator it; heapEntry(block, it) != nullptr) {
    const size_t old = it->second.size;
    void *moved = std::realloc(block, newSize == 0 ? 1 : newSize);
    if (moved == nullptr) return nullptr;
    if (newSize > old) std::memset(static_cast<char *>(moved) + old, 0, newSize - old);
    heapBlocks->erase(it);
    (*heapBlocks)[moved] = HeapBlock{newSize};
    return moved;
  }
  // The service moves the block only on success; on failure it stays put.
  dvoid *moved = block;
  if (OCIMemoryResize(st_envhp, st_errhp, &moved, static_cast<ub4>(newSize), OCI_MEMORY_CLEARED) != OCI_SUCCESS)
    return nullptr;
  return moved;
}

void HxsFree(void *block) {
  if (block == nullptr) return;
  if (HeapBlocks::iterator it; heapEntry(block, it) != nullptr) {
    heapBlocks->erase(it);
    std::free(block);
    return;
  }
  OCIMemoryFree(st_envhp, st_errhp, block);
}
