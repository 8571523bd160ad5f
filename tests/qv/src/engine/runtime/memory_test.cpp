// Memory hooks: each TEST is its own process, so the one-shot "memory used"
// state starts fresh in every case.
#include <gtest/gtest.h>

#include <cstdlib>

#include "qv_memory.h"
#include "qv_vector.h"

namespace {

// Checks when replacement memory hooks take effect. The three test hooks count their calls and
// note the context in the shared hook_log, then pass the work to the C heap. Each case installs
// them with qv_memsetfunc and allocates through the library, so the counters tell whether the set
// was accepted. Installation has to come before the first allocation or reallocation.
struct HookLog {
  int allocs = 0, reallocs = 0, frees = 0;
  void *last_context = nullptr;
};
HookLog hook_log;

void *test_alloc(void *ctx, size_t size) {
  ++hook_log.allocs;
  hook_log.last_context = ctx;
  return std::malloc(size);
}
void *test_realloc(void *ctx, void *block, size_t size) {
  ++hook_log.reallocs;
  hook_log.last_context = ctx;
  return std::realloc(block, size);
}
void test_free(void *ctx, void *block) {
  ++hook_log.frees;
  hook_log.last_context = ctx;
  std::free(block);
}

// Only the address matters: it is compared with the context the hooks receive.
int context_tag;

TEST(MemoryHooks, InstalledHooksReceiveContextForEveryOperation) {
  qv_memsetfunc(&context_tag, test_alloc, test_realloc, test_free);
  void *p = qv_allocate_rtn(16);
  p = qv_reallocate_rtn(p, 64);
  qv_deallocate_rtn(p);
  EXPECT_EQ(hook_log.allocs, 1);
  EXPECT_EQ(hook_log.reallocs, 1);
  EXPECT_EQ(hook_log.frees, 1);
  EXPECT_EQ(hook_log.last_context, &context_tag);
  // The library's own containers go through the same hooks.
  qv_vector *v = qv_vector_create(8, 4, 4);
  qv_vector_destroy(v);
  // Creating the vector adds two allocations to the one above, and destroying it adds two frees.
  EXPECT_EQ(hook_log.allocs, 3);
  EXPECT_EQ(hook_log.frees, 3);
}

TEST(MemoryHooks, RefusedAfterFirstAllocation) {
  qv_deallocate_rtn(qv_allocate_rtn(8));
  qv_memsetfunc(&context_tag, test_alloc, test_realloc, test_free);
  qv_deallocate_rtn(qv_allocate_rtn(8));
  EXPECT_EQ(hook_log.allocs, 0);
  EXPECT_EQ(hook_log.frees, 0);
}

TEST(MemoryHooks, RefusedAfterFirstReallocation) {
  // Reallocating a null block acts as an allocation, so it closes the install phase too.
  qv_deallocate_rtn(qv_reallocate_rtn(nullptr, 8));
  qv_memsetfunc(&context_tag, test_alloc, test_realloc, test_free);
  qv_deallocate_rtn(qv_allocate_rtn(8));
  EXPECT_EQ(hook_log.allocs, 0);
}

TEST(MemoryHooks, FreeingAloneDoesNotEndInstallPhase) {
  qv_deallocate_rtn(nullptr);
  qv_memsetfunc(&context_tag, test_alloc, test_realloc, test_free);
  qv_deallocate_rtn(qv_allocate_rtn(8));
  EXPECT_EQ(hook_log.allocs, 1);
  EXPECT_EQ(hook_log.frees, 1);
}

TEST(MemoryHooks, NullHookChangesNothing) {
  // One null hook rejects the whole set: even the valid test_alloc is not called.
  qv_memsetfunc(&context_tag, test_alloc, nullptr, test_free);
  qv_deallocate_rtn(qv_allocate_rtn(8));
  EXPECT_EQ(hook_log.allocs, 0);
}

TEST(MemoryHooks, LastInstallBeforeFirstAllocationWins) {
  int other;
  qv_memsetfunc(&other, test_alloc, test_realloc, test_free);
  // Installing does not itself end the phase, so a second set replaces the first, context
  // included.
  qv_memsetfunc(&context_tag, test_alloc, test_realloc, test_free);
  qv_memdealloc(qv_memrealloc(nullptr, 4));
  EXPECT_EQ(hook_log.last_context, &context_tag);
}

int exit_calls = 0;
void exit_routine() { ++exit_calls; }

TEST(MemoryHooks, ExitRoutineReturnedNeverCalled) {
  EXPECT_EQ(qv_mem_set_exitrtn(exit_routine), exit_routine);
  EXPECT_EQ(exit_calls, 0);
  char *copy = qv_sysmem_strdup("abc");
  EXPECT_STREQ(copy, "abc");
  qv_sysmem_free(copy);
}

}  // namespace
