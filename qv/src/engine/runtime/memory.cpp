// Installable allocator of the coordinate-reference library.
#include "qv_memory.h"

#include <cstdlib>
#include <cstring>

namespace {
// Sends the library's allocation calls through one process-wide set of caller-supplied routines,
// or straight to the C library while none are installed. A set goes in whole, so a block is never
// allocated by one party and freed by the other. The first allocation or reallocation fixes the
// choice for the rest of the process, whereas a free does not. The qv_sysmem functions bypass the
// hooks.
struct MemoryHooks {
  qv_alloc_hook alloc = nullptr;
  qv_realloc_hook realloc_fn = nullptr;
  qv_free_hook free_fn = nullptr;
  void *context = nullptr;
  // Set by the first allocation or reallocation, never reset: from then on
  // blocks exist that the installed free routine must be able to release.
  bool used = false;
};
MemoryHooks hooks;
}  // namespace

extern "C" {

// A refused call is silent: the previous routines stay. Before first use, a later complete set
// replaces an earlier one.
void qv_memsetfunc(void *context, qv_alloc_hook alloc, qv_realloc_hook realloc_fn, qv_free_hook free_fn) {
  if (hooks.used || alloc == nullptr || realloc_fn == nullptr || free_fn == nullptr) return;
  hooks.alloc = alloc;
  hooks.realloc_fn = realloc_fn;
  hooks.free_fn = free_fn;
  hooks.context = context;
}

void *qv_allocate_rtn(size_t size, int, int) {
  hooks.used = true;
  return hooks.alloc ? hooks.alloc(hooks.context, size) : qv_sysmem_malloc(size);
}

void *qv_reallocate_rtn(void *block, size_t size, int, int) {
  hooks.used = true;
  return hooks.realloc_fn ? hooks.realloc_fn(hooks.context, block, size) : qv_sysmem_realloc(block, size);
}

void qv_deallocate_rtn(void *block, int, int) {
  if (hooks.free_fn)
    hooks.free_fn(hooks.context, block);
  else
    qv_sysmem_free(block);
}

void *qv_memalloc(size_t size) { return qv_allocate_rtn(size); }
void *qv_memrealloc(void *block, size_t size) { return qv_reallocate_rtn(block, size); }
void qv_memdealloc(void *block) { qv_deallocate_rtn(block); }

qv_exit_routine qv_mem_set_exitrtn(qv_exit_routine routine) { return routine; }

void *qv_sysmem_malloc(size_t size) { return std::malloc(size); }
void *qv_sysmem_calloc(size_t count, size_t size) { return std::calloc(count, size); }
void *qv_sysmem_realloc(void *block, size_t size) { return std::realloc(block, size); }
void qv_sysmem_free(void *block) { std::free(block); }
// The copy comes from malloc, so release it with qv_sysmem_free, not qv_memdealloc, which may call
// an installed hook.
char *qv_sysmem_strdup(const char *text) { return text ? ::strdup(text) : nullptr; }

}  // extern "C"
