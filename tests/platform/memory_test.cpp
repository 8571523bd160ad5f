// The memory service: cleared and uncleared blocks, resize semantics, and the
// accounting of live blocks by duration.
#include <cstring>

#include "platform_fixture.h"

namespace {

using hx::test::PlatformFixture;
using MemoryTest = PlatformFixture;

// An n of 0 gives true, as no byte differs. Negated, it says only that at least one byte differs
// from b.
bool all_bytes(const void *p, std::size_t n, unsigned char b) {
  const auto *c = static_cast<const unsigned char *>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (c[i] != b) return false;
  return true;
}

TEST_F(MemoryTest, BlocksAreClearedOnlyWhenAsked) {
  void *cleared = nullptr, *raw = nullptr;
  ASSERT_EQ(OCIMemoryAlloc(env, err, &cleared, OCI_DURATION_PROCESS, 64, OCI_MEMORY_CLEARED),
            OCI_SUCCESS);
  ASSERT_EQ(OCIMemoryAlloc(env, err, &raw, OCI_DURATION_PROCESS, 64, 0), OCI_SUCCESS);
  EXPECT_TRUE(all_bytes(cleared, 64, 0));
  // The uncleared block must hold at least one nonzero byte, so the test counts on the service not
  // handing back 64 zero bytes when the flag is absent.
  EXPECT_FALSE(all_bytes(raw, 64, 0));
  EXPECT_EQ(blocks_since_start(OCI_DURATION_PROCESS), 2);
  EXPECT_EQ(OCIMemoryFree(env, err, cleared), OCI_SUCCESS);
  EXPECT_EQ(OCIMemoryFree(env, err, raw), OCI_SUCCESS);
  EXPECT_EQ(blocks_since_start(OCI_DURATION_PROCESS), 0);
}

TEST_F(MemoryTest, ResizeKeepsContentsAndClearsTheGrowth) {
  void *p = nullptr;
  ASSERT_EQ(OCIMemoryAlloc(env, err, &p, OCI_DURATION_PROCESS, 16, 0), OCI_SUCCESS);
  // Fifteen characters and the terminator fill the 16-byte block exactly, which gives the string
  // comparison after the resize its end.
  std::memcpy(p, "sixteen bytes..", 16);
  ASSERT_EQ(OCIMemoryResize(env, err, &p, 4096, OCI_MEMORY_CLEARED), OCI_SUCCESS);
  EXPECT_STREQ(static_cast<char *>(p), "sixteen bytes..");
  EXPECT_TRUE(all_bytes(static_cast<char *>(p) + 16, 4096 - 16, 0));
  // A resize replaces the block's size in the account: 4096 live bytes, not 16 + 4096 = 4112.
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_PROCESS).bytes - at_start.process.bytes, 4096);
  // Shrinking to 8 bytes cuts off the terminator, so the contents are then compared with memcmp
  // over 8 bytes; a string comparison would read past the block.
  ASSERT_EQ(OCIMemoryResize(env, err, &p, 8, 0), OCI_SUCCESS);
  EXPECT_EQ(std::memcmp(p, "sixteen ", 8), 0);
  EXPECT_EQ(blocks_since_start(OCI_DURATION_PROCESS), 1);
  EXPECT_EQ(OCIMemoryFree(env, err, p), OCI_SUCCESS);
}

TEST_F(MemoryTest, FailedResizeLeavesTheOldBlockValid) {
  void *p = nullptr;
  ASSERT_EQ(OCIMemoryAlloc(env, err, &p, OCI_DURATION_PROCESS, 8, OCI_MEMORY_CLEARED), OCI_SUCCESS);
  std::memcpy(p, "kept", 5);
  void *before = p;
  // Armed after the allocation and just before the resize, so that the failure lands on the call
  // under test.
  hxp_fault_arm(HXP_SVC_MEMORY_RESIZE, 1);
  EXPECT_EQ(OCIMemoryResize(env, err, &p, 1 << 20, OCI_MEMORY_CLEARED), OCI_ERROR);
  // The caller's pointer must survive the failure, since it is the only way left to free the
  // block.
  EXPECT_EQ(p, before);
  EXPECT_STREQ(static_cast<char *>(p), "kept");
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_PROCESS).bytes - at_start.process.bytes, 8);
  EXPECT_EQ(OCIMemoryFree(env, err, p), OCI_SUCCESS);
}

TEST_F(MemoryTest, FreeingABlockTwiceOrAForeignPointerIsCounted) {
  void *p = nullptr;
  ASSERT_EQ(OCIMemoryAlloc(env, err, &p, OCI_DURATION_PROCESS, 8, 0), OCI_SUCCESS);
  ASSERT_EQ(OCIMemoryFree(env, err, p), OCI_SUCCESS);
  int local = 0;
  // The pointer still holds the freed address. No allocation may come between the two frees, or
  // the address could belong to a live block again.
  EXPECT_EQ(OCIMemoryFree(env, err, p), OCI_ERROR);
  EXPECT_NE(pending_error().find("not a live block"), std::string::npos);
  EXPECT_EQ(OCIMemoryFree(env, err, &local), OCI_ERROR);
  EXPECT_EQ(OCIMemoryFree(env, err, nullptr), OCI_ERROR);
  // The three are the second free, the address of a local and null, which is refused here although
  // free() accepts it.
  EXPECT_EQ(hxp_memory_bad_frees() - at_start.bad_frees, 3);
}

TEST_F(MemoryTest, CallAndSessionMemoryLapseWithTheirOwners) {
  void *process = nullptr, *session_block = nullptr, *call_block = nullptr;
  ASSERT_EQ(OCIMemoryAlloc(env, err, &process, OCI_DURATION_PROCESS, 100, 0), OCI_SUCCESS);
  ASSERT_EQ(OCIMemoryAlloc(env, err, &session_block, OCI_DURATION_SESSION, 200, 0), OCI_SUCCESS);
  ASSERT_EQ(OCIMemoryAlloc(env, err, &call_block, OCI_DURATION_CALL, 300, 0), OCI_SUCCESS);
  ASSERT_NE(ociepacm(call, 256), nullptr);
  // A resized block keeps its owner; a freed one is no longer the call's.
  ASSERT_EQ(OCIMemoryResize(env, err, &call_block, 600, 0), OCI_SUCCESS);
  void *freed = nullptr;
  ASSERT_EQ(OCIMemoryAlloc(env, err, &freed, OCI_DURATION_CALL, 50, 0), OCI_SUCCESS);
  ASSERT_EQ(OCIMemoryFree(env, err, freed), OCI_SUCCESS);
  // The two are the resized call_block and the block from ociepacm; the freed one has left the
  // count.
  EXPECT_EQ(blocks_since_start(OCI_DURATION_CALL), 2);
  next_call();
  EXPECT_EQ(blocks_since_start(OCI_DURATION_CALL), 0);
  EXPECT_EQ(blocks_since_start(OCI_DURATION_SESSION), 1);
  hxp_call_end(call);
  hxp_session_end(session);
  session = hxp_session_begin("AL32UTF8");
  EXPECT_EQ(blocks_since_start(OCI_DURATION_SESSION), 0);
  EXPECT_EQ(blocks_since_start(OCI_DURATION_PROCESS), 1) << "process memory outlives the session";
  hxp_session *other = session;
  OCIEnv *other_env;
  // The handles come from the new session, and the block allocated under the old one is freed
  // through them: process memory is not tied to the session that asked for it.
  hxp_session_handles(other, &other_env, nullptr, &err);
  EXPECT_EQ(OCIMemoryFree(other_env, err, process), OCI_SUCCESS);
}

TEST_F(MemoryTest, RequestsWithoutAHandleOrOutsideACallAreRefused) {
  void *p = nullptr;
  int not_a_handle = 0;
  EXPECT_EQ(OCIMemoryAlloc(&not_a_handle, err, &p, OCI_DURATION_PROCESS, 8, 0), OCI_INVALID_HANDLE);
  EXPECT_EQ(OCIMemoryAlloc(env, nullptr, &p, OCI_DURATION_PROCESS, 8, 0), OCI_INVALID_HANDLE);
  hxp_call_end(call);
  call = nullptr;
  // Both handles are valid here, so the answer is OCI_ERROR and not OCI_INVALID_HANDLE: what is
  // lacking is a call to own the block.
  EXPECT_EQ(OCIMemoryAlloc(env, err, &p, OCI_DURATION_CALL, 8, 0), OCI_ERROR);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(blocks_since_start(OCI_DURATION_PROCESS) + blocks_since_start(OCI_DURATION_CALL), 0);
}

}  // namespace
