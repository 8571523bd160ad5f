// Growth of the context's buffers and shape slots: sizes, cursors, messages,
// and the blocks a slot's shape comes to hold between calls.
#include <cstring>
#include <functional>
#include <string>

#include "call_layer_fixture.h"
#include "hxs_shape.h"

namespace {

using hx::test::CallLayerTest;
using BufferTest = CallLayerTest;

// Owns one BLOB locator for a scope: the constructor fills it and the destructor frees it, so hand
// on p and do not copy the object.
struct Blob {
  explicit Blob(const std::string &bytes) : p(hxp_lob_create(HXP_BLOB)) {
    hxp_lob_set(p, bytes.data(), bytes.size());
  }
  ~Blob() { hxp_lob_free(p); }
  OCILobLocator *p;
};

// Gives n bytes that step by 7 and wrap at 256 (3, 10, 17, ...). The sequence repeats only after
// 256 bytes, so a copy shifted by less than that fails the memcmp.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char(i * 7 + 3);
  return s;
}

TEST_F(BufferTest, PointsGrowToExactlyTheBlobAndKeepTheGrownBlock) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  const std::string big = pattern(20000);
  Blob blob(big);
  unsigned char *bytes = nullptr;
  // The last argument picks the buffer, 1 for points and 2 for points2. 20000 bytes do not fit the
  // initial 16384, so this read has to grow points, and to 20000 exactly, without rounding up.
  ASSERT_EQ(ZUV_read_geometry_shape(ctx, blob.p, &bytes, 1), 0);
  EXPECT_EQ(ctx->points.capacity, 20000);
  EXPECT_EQ(ctx->points.length, 20000);
  EXPECT_EQ(bytes, ctx->points.base);
  EXPECT_EQ(std::memcmp(bytes, big.data(), big.size()), 0);
  EXPECT_EQ(ctx->points2.capacity, 16384) << "POINTS2 is another buffer";
  unsigned char *grown = ctx->points.base;

  next_call();
  ctx = context();
  // Counted after context(), so that only allocations made by the read itself can change the
  // number.
  const long long allocations = calls(HXP_SVC_MEMORY_ALLOC);
  Blob small(pattern(100));
  ASSERT_EQ(ZUV_read_geometry_shape(ctx, small.p, &bytes, 1), 0);
  EXPECT_EQ(bytes, grown);
  EXPECT_EQ(ctx->points.capacity, 20000);
  EXPECT_EQ(ctx->points.length, 100) << "the bytes read bound the decoder";
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), allocations);

  // An empty blob is no error: the read returns 0, hands out the base of points2 and sets its
  // length to 0.
  Blob empty("");
  ASSERT_EQ(ZUV_read_geometry_shape(ctx, empty.p, &bytes, 2), 0);
  EXPECT_EQ(bytes, ctx->points2.base);
  EXPECT_EQ(ctx->points2.length, 0);
  EXPECT_EQ(raised_count(), 0);
}

TEST_F(BufferTest, ReuseKeepsBlocksAndTheWorkspaceCursorAlwaysGoesBack) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  const long long allocations = calls(HXP_SVC_MEMORY_ALLOC);
  // A request equal to the present capacity must count as fitting.
  ASSERT_EQ(ZUV_shape_allocate(ctx, 1, ctx->slots[0].feature.shape.capacity), 0);
  // The cursor is moved off the base first, so that the reset shows although 10 bytes need no
  // growth.
  ctx->work.cursor = ctx->work.base + 100;
  ASSERT_EQ(ZUV_workspace_base_alloc(ctx, 10), 0);
  EXPECT_EQ(ctx->work.cursor, ctx->work.base);
  unsigned char *p = nullptr;
  // Unlike the workspace, this buffer keeps its cursor. The size asked for is compared with the
  // whole block of 16384 and not with what remains after the cursor, so the request fits even at
  // offset 5.
  ctx->shapeBuffer.cursor = ctx->shapeBuffer.base + 5;
  ASSERT_EQ(ZUV_alloc_shape_buffer(ctx, 16384, &p), 0);
  EXPECT_EQ(p, ctx->shapeBuffer.base + 5) << "a buffer large enough is left as it is";
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), allocations) << "nothing allocated";

  // One byte above the capacity is the smallest request that forces a new block.
  ASSERT_EQ(ZUV_alloc_shape_buffer(ctx, 16385, &p), 0);
  EXPECT_EQ(p, ctx->shapeBuffer.base) << "growth puts the cursor on the new block";
  ASSERT_EQ(ZUV_workspace_base_alloc(ctx, 40000), 0);
  EXPECT_EQ(ctx->work.capacity, 40000);
  // This routine counts points and not bytes: 20000 points of 16 bytes take 320000 bytes, which is
  // the last term of the sum below.
  ASSERT_EQ(ZUV_shpbuf_allocate(ctx, 20000), 0);
  EXPECT_EQ(ctx->shpout.capacity, 20000);
  // The subtracted sum is what the context holds apart from the three buffers grown above; 262144
  // is 16384 * 16 and 131072 is 16384 * 8. What remains must be the three new blocks, 376385
  // bytes, so an old block that was not freed would make the difference too large.
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_SESSION).bytes - at_start.session.bytes -
                (static_cast<long long>(sizeof(ZuvContext)) + 5 * 16384 + 22 +
                 3 * (262144 + 3 * 131072) + 262144 + 131072 + 5000000),
            16385 + 40000 + 20000 * 16);
  EXPECT_EQ(bad_frees(), 0);
}

TEST_F(BufferTest, TheTextBufferIsSizedForThePointsAndTheirOrdinates) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // These arrays are far shorter than the 1000 points announced, and never filled. The sizing may
  // only ask whether z and m are null and must not read through the pointers.
  int64_t xy[2], z[1], m[1];
  struct Case {
    const void *z, *m;
    int32_t bytes;
  };
  // n = 1000 so that each size passes the initial 16384 bytes.
  const Case cases[] = {{nullptr, nullptr, 56030}, {z, nullptr, 81030}, {z, m, 106030},
                        {nullptr, m, 106030}};
  // The size is 30 + 56 * n bytes for x and y, and 25 * n more for Z: 56030, then 81030 for n =
  // 1000. With M it is 30 + 106 * n, whether or not Z is there. Keep the sizes from falling along
  // the table, since a buffer that is large enough keeps its capacity.
  for (const Case &c : cases) {
    ASSERT_EQ(ZUV_alloc_shptxt_buffer(ctx, 1000, xy, c.z, c.m), 0);
    EXPECT_EQ(ctx->text.capacity, c.bytes);
  }
  // n = 10 fits: 590, 840 and 1090 bytes.
  ZuvContext fresh{};
  // Only the handles are set. The text record starts with no block and capacity 0, so even 590
  // bytes must be allocated and the exact size can be seen.
  fresh.envhp = env;
  fresh.errhp = err;
  fresh.callCtx = call;
  for (const Case &c : {Case{nullptr, nullptr, 590}, Case{z, nullptr, 840}, Case{z, m, 1090}}) {
    // Forgets the block freed at the end of the previous round; otherwise its stale pointer and
    // capacity would pass for a live buffer.
    std::memset(&fresh.text, 0, sizeof fresh.text);
    ASSERT_EQ(ZUV_alloc_shptxt_buffer(&fresh, 10, xy, c.z, c.m), 0);
    EXPECT_EQ(fresh.text.capacity, c.bytes);
    OCIMemoryFree(env, err, fresh.text.base);
  }
}

// Each growth routine, made to fail: its number and message, no block and
// capacity 0 left behind, and a later call that allocates again.
TEST_F(BufferTest, AFailedGrowthLeavesNoBlockAndTheNextCallAllocatesAgain) {
  // grow runs one routine for a given size, and record reads back that buffer's block and
  // capacity, so that one loop can check buffers whose records differ in type.
  struct Case {
    const char *name;
    std::function<int(ZuvContext *, int64_t)> grow;
    std::function<std::pair<void *, int32_t>(ZuvContext *)> record;
    int number;
    const char *text;  // NULL: the service's own text
    // The capacity expected after a request for 100. The text buffer differs because it turns
    // points into bytes: 30 + 300 + 5300 = 5630.
    int32_t capacity_of_100 = 100;
  };
  // Captured by reference in the table's lambdas, so it has to be declared before the table and
  // outlive it.
  unsigned char *out = nullptr;
  int64_t xy[2];
  const Case cases[] = {
      {"POINTS", [&](ZuvContext *c, int64_t n) { return ZUV_alloc_points_buffer(c, n, &out, 1); },
       [](ZuvContext *c) { return std::pair<void *, int32_t>(c->points.base, c->points.capacity); },
       20000, "Failed to get POINTS2 Memory"},
      {"POINTS2", [&](ZuvContext *c, int64_t n) { return ZUV_alloc_points_buffer(c, n, &out, 2); },
       [](ZuvContext *c) { return std::pair<void *, int32_t>(c->points2.base, c->points2.capacity); },
       20000, "Failed to get POINTS2 Memory"},
      {"text",
       [&](ZuvContext *c, int64_t n) { return ZUV_alloc_shptxt_buffer(c, n, xy, nullptr, nullptr); },
       [](ZuvContext *c) { return std::pair<void *, int32_t>(c->text.base, c->text.capacity); },
       20000, "Failed to get POINTS1 buffer memory", 30 + 3 * 100 + 53 * 100},
      {"SHPOUT", [](ZuvContext *c, int64_t n) { return ZUV_shpbuf_allocate(c, n); },
       [](ZuvContext *c) { return std::pair<void *, int32_t>(c->shpout.ptr, c->shpout.capacity); },
       20000, "Failed to get SHPOUT buffer memory"},
      {"SHAPE_BUFFER", [&](ZuvContext *c, int64_t n) { return ZUV_alloc_shape_buffer(c, n, &out); },
       [](ZuvContext *c) {
         return std::pair<void *, int32_t>(c->shapeBuffer.base, c->shapeBuffer.capacity);
       },
       20000, "Failed to get SHAPE_BUFFER Memory"},
      {"work", [](ZuvContext *c, int64_t n) { return ZUV_workspace_base_alloc(c, n); },
       [](ZuvContext *c) { return std::pair<void *, int32_t>(c->work.base, c->work.capacity); },
       20000, "Failed to get WorkSpace Base buffer Memory"},
      {"XML text", [](ZuvContext *c, int64_t n) { return ZUV_alloc_xmltxt_buffer(c, n); },
       [](ZuvContext *c) { return std::pair<void *, int32_t>(c->xmlText.ptr, c->xmlText.capacity); },
       20007, nullptr},
  };
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    next_call();
    ctx = context();
    const long long blocks = kept_blocks();
    // The fault hits the next allocation. It is armed after context() and cleared right after the
    // call, so that it can only strike the growth under test.
    hxp_fault_arm(HXP_SVC_MEMORY_ALLOC, 1);
    const int rc = c.grow(ctx, 20000);
    hxp_fault_clear();
    // The routines with a message of their own return -1; the XML text routine returns the number
    // it raises.
    EXPECT_EQ(rc, c.number == 20007 ? 20007 : -1);
    ASSERT_EQ(raised_count(), 1);
    EXPECT_EQ(raised_number(0), c.number);
    if (c.text) {
      EXPECT_EQ(raised_text(0), c.text);
    } else {
      EXPECT_TRUE(hx::test::is_injected_text(raised_text(0), "OCIMemoryAlloc")) << raised_text(0);
    }
    EXPECT_EQ(c.record(ctx).first, nullptr);
    EXPECT_EQ(c.record(ctx).second, 0);
    // The old block is released and the new one is not obtained, hence one block fewer. The record
    // must then be empty, or a later call would take the freed block for a usable one.
    EXPECT_EQ(kept_blocks(), blocks - 1) << "the old block is gone";

    next_call();
    ctx = context();
    // 100 would have fitted the former block. Getting exactly this capacity shows that the routine
    // made a new one and that context() had not refilled the buffer.
    EXPECT_EQ(c.grow(ctx, 100), 0) << "a small request allocates again";
    EXPECT_NE(c.record(ctx).first, nullptr);
    EXPECT_EQ(c.record(ctx).second, c.capacity_of_100);
  }
  EXPECT_EQ(bad_frees(), 0) << "no NULL block was freed";
}

TEST_F(BufferTest, SizesPastTheServiceLimitAreRefusedKeepingTheBlock) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  unsigned char *out = nullptr;
  void *before = ctx->points.base;
  // 2^32 bytes is refused before the old block is given up, in contrast to a failed allocation,
  // which loses it. The SHPOUT request below comes to the same size, 2^28 * 16.
  EXPECT_EQ(ZUV_alloc_points_buffer(ctx, int64_t(1) << 32, &out, 1), -1);
  EXPECT_EQ(ZUV_shpbuf_allocate(ctx, int64_t(1) << 28), -1) << "2^28 points are 4 GiB";
  EXPECT_EQ(raised_count(), 2);
  EXPECT_EQ(ctx->points.base, before);
  EXPECT_EQ(ctx->points.capacity, 16384);
}

// ---- Shape slots ----------------------------------------------------------

TEST_F(BufferTest, ArraysTheGeometryLibraryGrewAreTakenOverByTheSlot) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(ZUV_shape_allocate(ctx, 1, 10), 0);
  // Slot numbers start at 1 and the array at 0, so slot 1 is slots[0]. The call above has put the
  // slot's Z and M into the shape, so the library resizes three existing arrays and the block
  // count stays the same.
  HxShape *shape = &ctx->slots[0].feature.shape;
  const long long blocks = kept_blocks();
  // The stand-in moves every resized block: the slot's own storage is freed.
  ASSERT_EQ(HxsShapeAllocate(shape, 20000, 1, 1), 0);
  ASSERT_NE(shape->points, ctx->slots[0].points);
  // A mark in the last point, to show that the whole grown array survives the change of calls.
  shape->points[19999] = {7, 9};
  EXPECT_EQ(kept_blocks(), blocks);

  // The slot keeps its arrays in the session's memory.
  next_call();
  ctx = context();
  // shape was taken before next_call() and is still used here, so the context has to stay at the
  // same address between calls.
  EXPECT_EQ(ctx->slots[0].points, shape->points);
  EXPECT_EQ(shape->points[19999].x, 7);
  EXPECT_EQ(shape->points[19999].y, 9);
  EXPECT_EQ(process_blocks(), at_start.process.blocks);
  const long long allocations = calls(HXP_SVC_MEMORY_ALLOC);
  ASSERT_EQ(ZUV_shape_allocate(ctx, 1, 20000), 0);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), allocations) << "the grown arrays hold 20000 points";
  ASSERT_EQ(ZUV_shape_allocate(ctx, 1, 30000), 0);
  EXPECT_EQ(shape->capacity, 30000);
  EXPECT_EQ(bad_frees(), 0);
  EXPECT_EQ(kept_blocks(), blocks);
}

TEST_F(BufferTest, ArraysAddedBesideTheSlotsStorageReplaceIt) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  HxShape *shape = &ctx->slots[1].feature.shape;
  ASSERT_EQ(shape->z, nullptr);
  const long long blocks = kept_blocks();
  // Without Z and M the library creates them: the slot's own stay live.
  ASSERT_EQ(HxsShapeAllocate(shape, 20000, 1, 1), 0);
  // The points were resized, which leaves the count alone; the two extra blocks are the new Z and
  // M beside the slot's own.
  EXPECT_EQ(kept_blocks(), blocks + 2);
  shape->z[19999] = 5;
  shape->numPoints = 20000;  // what the slot keeps of an added array

  // The library's new arrays are of the process; the slot keeps copies in
  // the session's memory instead.
  next_call();
  ctx = context();
  EXPECT_EQ(kept_blocks(), blocks) << "the slot's former Z and M storage is released";
  // Read from the slot only after context(), because the copy has another address than the array
  // the library made.
  int64_t *added_z = ctx->slots[1].z;
  EXPECT_EQ(added_z[19999], 5);
  EXPECT_EQ(process_blocks(), at_start.process.blocks);
  ASSERT_EQ(ZUV_shape_allocate(ctx, 2, 20000), 0);
  EXPECT_EQ(shape->z, added_z);
  EXPECT_EQ(shape->capacity, 20000);
  EXPECT_EQ(bad_frees(), 0);
}

TEST_F(BufferTest, AGrownSlotNeverClaimsMoreThanItsStorageHolds) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  HxShape *shape = &ctx->slots[2].feature.shape;
  // Points alone grow (Z and M are not held): Z and M storage stay at 16384.
  ASSERT_EQ(HxsShapeAllocate(shape, 20000, 0, 0), 0);
  next_call();
  ctx = context();
  EXPECT_EQ(shape->capacity, 20000) << "x/y only";
  const long long allocations = calls(HXP_SVC_MEMORY_ALLOC);
  // The shape already claims 20000 points, but that is true of x and y only. Trusting this
  // capacity alone would skip the growth and leave Z and M too short for the points.
  ASSERT_EQ(ZUV_shape_allocate(ctx, 3, 20000), 0);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - allocations, 3) << "Z and M hold 16384 points";
  EXPECT_EQ(shape->capacity, 20000);
  EXPECT_EQ(bad_frees(), 0);
}

TEST_F(BufferTest, TheFourthSlotRecordsTheZAndMArraysItsGrowthMakes) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  const long long blocks = kept_blocks();
  HxShape *shape = &ctx->slots[3].feature.shape;
  ASSERT_EQ(ZUV_shape_allocate(ctx, 4, 100), 0);
  EXPECT_EQ(shape->z, nullptr) << "SHAPE4 has no Z or M storage";
  ASSERT_EQ(ZUV_shape_allocate(ctx, 4, 20000), 0);
  EXPECT_NE(shape->z, nullptr);
  EXPECT_NE(shape->m, nullptr);
  EXPECT_EQ(kept_blocks(), blocks + 2);
  for (int call_no = 0; call_no < 3; ++call_no) {
    next_call();
    ctx = context();
    EXPECT_EQ(shape->z, nullptr);
    // Asks for 20001, 30001 and 40001 points, each more than the slot holds, so every round grows.
    // The shape's Z is null by then, so the old arrays must be released through the slot's own
    // record or two blocks would leak per round.
    ASSERT_EQ(ZUV_shape_allocate(ctx, 4, 20000 + 10000 * call_no + 1), 0);
  }
  EXPECT_EQ(kept_blocks(), blocks + 2) << "nothing leaks";
  EXPECT_EQ(bad_frees(), 0) << "no NULL array was freed";
}

TEST_F(BufferTest, KeepFlagsAndSlotNumbers) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // Slots run from 1 to 4. A number outside that range gives -1 without raising an error, as the
  // count at the end confirms.
  EXPECT_EQ(ZUV_shape_allocate(ctx, 0, 10), -1);
  EXPECT_EQ(ZUV_shape_allocate(ctx, 5, 10), -1);
  // The last two arguments say whether the shape gets Z and M. Leaving one out only clears the
  // shape's pointer, so a later call can put the same storage back.
  EXPECT_EQ(ZUV_shape_allocate_zm(ctx, 2, 10, 0, 1), 0);
  const ZuvShapeSlot &s = ctx->slots[1];
  EXPECT_EQ(s.feature.shape.z, nullptr);
  EXPECT_EQ(s.feature.shape.m, s.m);
  EXPECT_NE(s.z, nullptr) << "the storage stays with the slot";
  EXPECT_EQ(ZUV_shape_allocate_zm(ctx, 2, 10, 1, 0), 0);
  EXPECT_EQ(s.feature.shape.z, s.z);
  EXPECT_EQ(s.feature.shape.m, nullptr);
  EXPECT_EQ(raised_count(), 0);
}

TEST_F(BufferTest, AFailedSlotGrowthReleasesTheSlotsArrays) {
  struct Case {
    // Which allocation fails: the first is for the points, the second for Z, the third for M. all
    // selects the variant with the keep flags, which has its own message texts.
    long long nth;
    bool all;
    const char *text;
  };
  const Case cases[] = {
      {1, false, "Failed to get SHAPE PT buffer Memory"},
      {2, false, "Failed to get SHAPE ZPT buffer Memory"},
      {3, true, "Failed to get ALLSHAPE MVAL buffer Memory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    next_call();
    ZuvContext *ctx = context();
    ASSERT_NE(ctx, nullptr);
    const long long blocks = kept_blocks();
    hxp_fault_arm(HXP_SVC_MEMORY_ALLOC, c.nth);
    const int rc = c.all ? ZUV_shape_allocate_zm(ctx, 1, 40000, 1, 1)
                         : ZUV_shape_allocate(ctx, 1, 40000);
    hxp_fault_clear();
    EXPECT_EQ(rc, -1);
    ASSERT_EQ(raised_count(), 1);
    EXPECT_EQ(raised_text(0), c.text);
    const ZuvShapeSlot &s = ctx->slots[0];
    // Wherever the failure falls, all three arrays go, including those just obtained, so that the
    // slot never holds arrays of different lengths.
    EXPECT_EQ(s.points, nullptr);
    EXPECT_EQ(s.z, nullptr);
    EXPECT_EQ(s.m, nullptr);
    EXPECT_EQ(s.feature.shape.capacity, 0);
    EXPECT_EQ(s.feature.shape.points, nullptr);
    EXPECT_LT(kept_blocks(), blocks);
    next_call();
    ctx = context();
    // This leaves the slot with 10 points, so the next round's 40000 again needs new arrays and
    // meets its fault.
    ASSERT_EQ(ZUV_shape_allocate(ctx, 1, 10), 0) << "the next call allocates again";
    EXPECT_EQ(ctx->slots[0].feature.shape.capacity, 10);
  }
  EXPECT_EQ(bad_frees(), 0);
}

}  // namespace
