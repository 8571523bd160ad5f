// Memory service: blocks by duration, each one accounted until it is freed
// or its session or call ends.
#include <cstdlib>
#include <cstring>

#include "state.h"

using namespace hxp;

namespace {

// The owner whose end releases a block of this duration; nothing when the
// duration is not one the stand-in keeps.
bool owner_for(OCIDuration duration, Session *session, const void **owner) {
  switch (duration) {
    // No owner: the end of a session or call releases by its own address and so passes these
    // blocks by.
    case OCI_DURATION_PROCESS:
      *owner = nullptr;
      return true;
    case OCI_DURATION_SESSION:
      *owner = session;
      return true;
    case OCI_DURATION_CALL:
      *owner = session->call;
      // Without an open call there is nothing whose end could release the block, so the duration
      // is refused.
      return session->call != nullptr;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

OCI_API sword OCIMemoryAlloc(dvoid *hndl, OCIError *err, dvoid **mem, OCIDuration dur, ub4 size,
                             ub4 flags) {
  ServiceCall call(HXP_SVC_MEMORY_ALLOC, err);
  if (!call.ok()) return call.status();
  Session *session = session_of(hndl);
  if (session == nullptr) return OCI_INVALID_HANDLE;
  if (mem == nullptr) return fail(err, ErrorCode::InvalidArgument, "OCIMemoryAlloc: mem is NULL");
  // owner_for would refuse this case as well, but the caller would then be told that the duration
  // is unsupported. Testing it first gives the more exact NoOpenCall.
  if (dur == OCI_DURATION_CALL && session->call == nullptr)
    return fail(err, ErrorCode::NoOpenCall, "OCIMemoryAlloc: call memory outside a call");
  const void *owner = nullptr;
  if (!owner_for(dur, session, &owner))
    return fail(err, ErrorCode::Unsupported, "OCIMemoryAlloc: duration %u", unsigned(dur));
  void *p = allocate_block(size, dur, owner, (flags & OCI_MEMORY_CLEARED) != 0);
  if (p == nullptr) return fail(err, ErrorCode::OutOfMemory, "out of memory (%u bytes)", size);
  *mem = p;
  return OCI_SUCCESS;
}

OCI_API sword OCIMemoryResize(dvoid *hndl, OCIError *err, dvoid **mem, ub4 newsize, ub4 flags) {
  ServiceCall call(HXP_SVC_MEMORY_RESIZE, err);
  if (!call.ok()) return call.status();
  if (session_of(hndl) == nullptr) return OCI_INVALID_HANDLE;
  if (mem == nullptr) return fail(err, ErrorCode::InvalidArgument, "OCIMemoryResize: mem is NULL");
  auto &blocks = state().blocks;
  auto it = blocks.find(*mem);
  // Resizing an unknown block counts in the same bad_frees counter as freeing one.
  if (it == blocks.end()) {
    ++state().bad_frees;
    return fail(err, ErrorCode::UnknownBlock, "OCIMemoryResize: not a live block");
  }
  // A copy of the entry, because the two calls below change the set of live blocks and the
  // iterator should not be relied on after that.
  Block old = it->second;
  // The new block is made before the old one is freed, so on failure *mem is still live with its
  // contents. Both count for a moment: going from 100 to 150 bytes can show a peak of 250.
  // Duration and owner carry over, so the block still ends when it would have.
  void *p = allocate_block(newsize, old.duration, old.owner, (flags & OCI_MEMORY_CLEARED) != 0);
  if (p == nullptr) return fail(err, ErrorCode::OutOfMemory, "out of memory (%u bytes)", newsize);
  // Copies the smaller size: 100 to 40 keeps the first 40 bytes, while 40 to 100 copies 40 and
  // leaves the other 60 zero only if OCI_MEMORY_CLEARED was given.
  std::memcpy(p, *mem, old.size < newsize ? old.size : newsize);
  free_block(*mem);
  *mem = p;
  return OCI_SUCCESS;
}

OCI_API sword OCIMemoryFree(dvoid *hndl, OCIError *err, dvoid *mem) {
  ServiceCall call(HXP_SVC_MEMORY_FREE, err);
  if (!call.ok()) return call.status();
  if (session_of(hndl) == nullptr) return OCI_INVALID_HANDLE;
  auto &blocks = state().blocks;
  auto it = blocks.find(mem);
  // Looked up before free_block, so a pointer that is not in the table is counted and answered
  // with an error, and never reaches the release.
  if (it == blocks.end()) {
    ++state().bad_frees;
    return fail(err, ErrorCode::UnknownBlock, "OCIMemoryFree: not a live block");
  }
  free_block(mem);
  return OCI_SUCCESS;
}

}  // extern "C"
