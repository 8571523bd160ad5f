// The allocators over the stand-in memory service: zero fill, resize
// semantics, failures and requests the 32-bit service cannot take.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "memory_session.hpp"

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
