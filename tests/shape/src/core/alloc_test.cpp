// The allocators over the stand-in memory service: zero fill, resize
// semantics, failures and requests the 32-bit service cannot take.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "hx_status.h"
#include "hx_coordref.h"
#include "hx_generate.h"
#include "hx_shape.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"

namespace {

using Allocators = hxtest::MemorySession;

bool allZero(const unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

TEST_F(Allocators, BlocksAreZeroFilled) {
  auto *p = static_cast<unsigned char *>(HxsMalloc(16));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(allZero(p, 16));
  auto *q = static_cast<unsigned char *>(HxsCalloc(10, 24));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(allZero(q, 240));
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_PROCESS).bytes >= 256, true);
  HxsFree(p);
  HxsFree(q);
  HxsFree(nullptr);
}

TEST_F(Allocators, ResizeKeepsContentsAndZeroFillsGrowth) {
  auto *p = static_cast<unsigned char *>(HxsMalloc(8));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, 8);
  auto *q = static_cast<unsigned char *>(HxsRealloc(p, 64, 8));
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], 0xAB);
  EXPECT_TRUE(allZero(q + 8, 56));
  HxsFree(q);
}

TEST_F(Allocators, FailedResizeLeavesTheOldBlockValid) {
  auto *p = static_cast<unsigned char *>(HxsMalloc(32));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5C, 32);
  failNth(HXP_SVC_MEMORY_RESIZE, 1);
  EXPECT_EQ(HxsRealloc(p, 4096, 32), nullptr);
  for (int i = 0; i < 32; ++i) ASSERT_EQ(p[i], 0x5C);
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(HxsMalloc(16), nullptr);
  HxsFree(p);  // still live: the fixture counts a bad free otherwise
}

TEST_F(Allocators, RequestsPastThirtyTwoBitsAreRefusedNotWrapped) {
  const long long allocs = calls(HXP_SVC_MEMORY_ALLOC);
  EXPECT_EQ(HxsMalloc(size_t{1} << 32), nullptr);
  EXPECT_EQ(HxsCalloc(size_t{1} << 28, 16), nullptr);  // 2^32 bytes
  EXPECT_EQ(HxsCalloc(SIZE_MAX / 8, 16), nullptr);     // the product itself overflows
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), allocs);      // the service never saw them
  void *p = HxsMalloc(16);
  EXPECT_EQ(HxsRealloc(p, size_t{1} << 32, 16), nullptr);
  HxsFree(p);
}

TEST_F(Allocators, ShapeArraysSizedIn64Bits) {
  // 2^28 points x 16 bytes wraps to 0 in 32 bits; the request must fail
  // rather than give a tiny block that the copy then overruns.
  HxShape shape{};
  EXPECT_EQ(HxsShapeAllocate(&shape, 1 << 28, 1, 1), HX_E_NO_MEMORY);
  EXPECT_EQ(shape.capacity, 0);
  EXPECT_EQ(shape.points, nullptr);
  EXPECT_EQ(HxsShapeAllocate(&shape, INT32_MAX, 0, 0), HX_E_NO_MEMORY);
  ASSERT_EQ(HxsShapeAllocate(&shape, 10, 0, 0), 0);
  EXPECT_EQ(shape.capacity, 50);
  // Still refused once the shape holds arrays.
  EXPECT_EQ(HxsShapeAllocate(&shape, INT32_MAX, 0, 0), HX_E_NO_MEMORY);
  EXPECT_EQ(shape.capacity, 50);
  HxsShapeFree(&shape);
}

}  // namespace

namespace {

// A program of its own, with no entry point run (or after the session the
// handles came from has ended): the shape functions work on the C
// library's allocator, and not a block of the service is used. One process
// per case, as the handles are process-wide.
TEST(AllocatorsOutsideACall, ShapesWorkWithoutAnyEntryPoint) {
  for (bool ended_session : {false, true}) {
    SCOPED_TRACE(ended_session ? "after a session ended" : "no entry point run");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      st_envhp = nullptr;
      st_errhp = nullptr;
      if (ended_session) {
        hxp_session *s = hxp_session_begin("AL32UTF8");
        hxp_session_handles(s, &st_envhp, nullptr, &st_errhp);
        hxp_session_end(s);
      }
      const hxp_memory_count before = hxp_memory_live(OCI_DURATION_PROCESS);
      HxCoordRef *ref = nullptr;
      HxShape *shape = nullptr;
      const HxSimplePoint square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
      double area = 0;
      bool ok = HxCoordRefCreate(&ref) == 0 && HxCoordRefSetXY(ref, -100, -100, 1000) == 0 &&
                HxShapeCreate(ref, &shape) == 0 &&
                HxShapeGeneratePolygon(5, 1, nullptr, square, nullptr, nullptr, shape) == 0 &&
                HxShapeGetArea(shape, 0, &area) == 0 && area == 100;
      // Growth by resizing keeps what the block held.
      auto *p = static_cast<unsigned char *>(HxsMalloc(8));
      ok = ok && p != nullptr;
      if (p != nullptr) std::memset(p, 7, 8);
      auto *q = static_cast<unsigned char *>(HxsRealloc(p, 4096, 8));
      ok = ok && q != nullptr && q[7] == 7 && q[8] == 0 && q[4095] == 0;
      HxsFree(q);
      HxShapeFree(shape);
      HxCoordRefFree(ref);
      const hxp_memory_count after = hxp_memory_live(OCI_DURATION_PROCESS);
      ok = ok && after.blocks == before.blocks && hxp_memory_bad_frees() == 0;
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace
