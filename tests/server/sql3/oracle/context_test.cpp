// The session context: built on a session's first call, found again on
// later ones, one per session, and released whole when building it fails.
#include <cstring>
#include <optional>

#include "call_layer_fixture.h"
#include "hxs_shape.h"

namespace {

using hx::test::CallLayerTest;
using hx::test::is_injected_text;
using ContextTest = CallLayerTest;

TEST_F(ContextTest, TheFirstCallBuildsTheContextWithItsSizes) {
  // The later counts are differences from here, since other sessions or the process may hold
  // blocks already.
  const long long before = kept_blocks();
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(raised_count(), 0);
  // The global handle and the returned pointer must agree.
  EXPECT_EQ(pHandle, ctx);
  EXPECT_EQ(ctx->callCtx, call);
  EXPECT_EQ(ctx->envhp, env);
  EXPECT_EQ(ctx->svchp, svc);
  EXPECT_EQ(ctx->errhp, err);
  EXPECT_EQ(st_svchp, svc);
  EXPECT_EQ(ctx->charsetId, 873) << "AL32UTF8";
  EXPECT_EQ(ctx->key, key);
  EXPECT_EQ(hxp_session_values_set(session), 1);
  // The context, five buffers, the number, 3 x 4 + 2 slot blocks, SHPOUT,
  // the work buffer, SHAPE_BUFFER and the scratch block.
  EXPECT_EQ(kept_blocks() - before, 1 + 5 + 1 + 14 + 4);
  // The terms follow the blocks counted above. With a capacity of 16384 points, 262144 is 16 bytes
  // a point and 131072 is 8 bytes a point. The first three slots have four blocks each, the fourth
  // only two.
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_SESSION).bytes - at_start.session.bytes,
            static_cast<long long>(sizeof(ZuvContext)) + 5 * 16384 + 22 +
                3 * (262144 + 3 * 131072) + 262144 + 131072 + 262144 + 16384 + 16384 + 5000000);
  // Brings buffers whose position is called ptr in some and cursor in others into one form, so a
  // single loop can check them.
  struct Buffer {
    const char *name;
    const void *ptr, *base;
    int32_t capacity;
  };
  const Buffer buffers[] = {
      {"POINTS", ctx->points.ptr, ctx->points.base, ctx->points.capacity},
      {"POINTS2", ctx->points2.ptr, ctx->points2.base, ctx->points2.capacity},
      {"text", ctx->text.ptr, ctx->text.base, ctx->text.capacity},
      {"work", ctx->work.cursor, ctx->work.base, ctx->work.capacity},
      {"SHAPE_BUFFER", ctx->shapeBuffer.cursor, ctx->shapeBuffer.base, ctx->shapeBuffer.capacity},
  };
  for (const Buffer &b : buffers) {
    EXPECT_NE(b.base, nullptr) << b.name;
    EXPECT_EQ(b.ptr, b.base) << b.name;
    EXPECT_EQ(b.capacity, 16384) << b.name;
  }
  EXPECT_EQ(ctx->xmlBlob.capacity, 16384);
  EXPECT_EQ(ctx->xmlText.capacity, 16384);
  EXPECT_EQ(ctx->shpout.capacity, 16384);
  EXPECT_EQ(ctx->scratch.capacity, 5000000);
  for (int i = 0; i < ZUV_SHAPE_SLOTS; ++i) {
    const ZuvShapeSlot &s = ctx->slots[i];
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(HxsShapeIsActive(&s.feature.shape));
    // The shape points into the slot's own storage. Z and M stay detached, even where the slot has
    // room for them, until a shape is allocated with them.
    EXPECT_EQ(s.feature.shape.points, s.points);
    EXPECT_EQ(s.feature.shape.capacity, 16384);
    EXPECT_EQ(s.feature.shape.coordRef, s.coordRef);
    EXPECT_EQ(s.feature.shape.z, nullptr);
    EXPECT_EQ(s.feature.shape.m, nullptr);
    EXPECT_EQ(s.z != nullptr, i < 3) << "SHAPE4 has no Z or M storage";
  }
}

TEST_F(ContextTest, ASecondCallFindsTheContextWithCursorsAtTheirBases) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // Each position is moved by a different amount, so a reset that was missed shows which buffer it
  // belongs to.
  ctx->points.ptr += 7;
  ctx->points2.ptr += 8;
  ctx->text.ptr += 9;
  ctx->shapeBuffer.cursor += 10;
  ctx->work.cursor += 11;
  // Slots are numbered from 1 here, so slot 1 is slots[0]. Allocating attaches the Z storage,
  // which the next call has to detach again.
  for (int slot = 1; slot <= 3; ++slot) ASSERT_EQ(ZUV_shape_allocate(ctx, slot, 10), 0);
  ASSERT_NE(ctx->slots[0].feature.shape.z, nullptr);
  HxCoordRef elsewhere{};
  ctx->slots[1].feature.shape.coordRef = &elsewhere;  // an entry point's own, for its call
  next_call();
  // Taken after next_call, so that only the work of ZUV_init_ctx is measured.
  const long long allocations = calls(HXP_SVC_MEMORY_ALLOC);
  const long long blocks = kept_blocks();
  ZuvContext *again = context();
  EXPECT_EQ(again, ctx);
  EXPECT_EQ(pHandle, ctx);
  EXPECT_EQ(ctx->callCtx, call);
  EXPECT_EQ(ctx->points.ptr, ctx->points.base);
  EXPECT_EQ(ctx->points2.ptr, ctx->points2.base);
  EXPECT_EQ(ctx->text.ptr, ctx->text.base);
  EXPECT_EQ(ctx->shapeBuffer.cursor, ctx->shapeBuffer.base);
  EXPECT_EQ(ctx->work.cursor, ctx->work.base + 11) << "the work buffer's users reset it";
  // Covers all four slots, also the one whose reference was pointed at a local variable. Left in
  // place, that pointer would outlive its target.
  for (const ZuvShapeSlot &s : ctx->slots) {
    EXPECT_EQ(s.feature.shape.points, s.points);
    EXPECT_EQ(s.feature.shape.z, nullptr);
    EXPECT_EQ(s.feature.shape.m, nullptr);
    EXPECT_EQ(s.feature.shape.coordRef, s.coordRef);
  }
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), allocations) << "no block allocated";
  EXPECT_EQ(kept_blocks(), blocks);
  EXPECT_EQ(hxp_session_values_set(session), 1);
  EXPECT_EQ(raised_count(), 0);
}

TEST(ContextSessions, TwoAlternatingSessionsKeepOneContextEach) {
  // Different character sets make the two contexts distinguishable by content as well as by
  // address.
  hxp_session *sessions[2] = {hxp_session_begin("AL32UTF8"), hxp_session_begin("WE8ISO8859P1")};
  ZuvContext *first[2] = {};
  const long long keys = hxp_service_calls(HXP_SVC_CONTEXT_GENERATE_KEY);
  long long blocks_after_first_round = 0;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 2; ++i) {
      OCIExtProcContext *call = hxp_call_begin(sessions[i]);
      ZuvContext *ctx = ZUV_init_ctx(call);
      ASSERT_NE(ctx, nullptr);
      if (round == 0) first[i] = ctx;
      EXPECT_EQ(ctx, first[i]) << "round " << round << ", session " << i;
      // The global handle must follow the session of the current call, not stay with the session
      // that was built last.
      EXPECT_EQ(pHandle, ctx);
      EXPECT_EQ(hxp_call_raised_count(call), 0);
      hxp_call_end(call);
    }
    // By now both contexts exist, so the two later rounds must leave the count as it is.
    if (round == 0) blocks_after_first_round = hx::test::kept_blocks();
  }
  EXPECT_NE(first[0], first[1]);
  EXPECT_EQ(first[1]->charsetId, 31);
  EXPECT_EQ(hxp_session_values_set(sessions[0]), 1);
  EXPECT_EQ(hxp_session_values_set(sessions[1]), 1);
  EXPECT_EQ(hxp_service_calls(HXP_SVC_CONTEXT_GENERATE_KEY) - keys, 1) << "one key per process";
  EXPECT_EQ(hx::test::kept_blocks(), blocks_after_first_round);
  for (hxp_session *s : sessions) hxp_session_end(s);
}

TEST_F(ContextTest, FailuresBeforeAContextExistsRaiseTheirFixedTexts) {
  // The nth call of a service, counted from arming, and the text its failure must raise.
  struct Case {
    hxp_service service;
    long long nth;
    const char *text;
  };
  // The allocation rows depend on the order in which the context is built: first the context
  // itself, then its buffers. Failing the fourth means that three blocks are already held and must
  // be given back.
  const Case cases[] = {
      {HXP_SVC_EXTPROC_GET_ENV, 1, "Failed to get OCI connection"},
      {HXP_SVC_CONTEXT_GET_VALUE, 1, "Failed to get OCI Context"},
      {HXP_SVC_MEMORY_ALLOC, 1, "Failed to get OCI Memory"},
      {HXP_SVC_MEMORY_ALLOC, 2, "Failed to get POINTS Memory"},
      {HXP_SVC_MEMORY_ALLOC, 3, "Failed to get POINTS2 Memory"},
      {HXP_SVC_MEMORY_ALLOC, 4, "Failed to get Geometry buffer Memory"},
      {HXP_SVC_MEMORY_ALLOC, 5, "Failed to get XML buffer Memory"},
      {HXP_SVC_MEMORY_ALLOC, 6, "Failed to get XML text buffer Memory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const long long blocks = kept_blocks();
    hxp_fault_arm(c.service, c.nth);
    EXPECT_EQ(ZUV_init_ctx(call), nullptr);
    hxp_fault_clear();
    ASSERT_EQ(raised_count(), 1);
    EXPECT_EQ(raised_number(0), 20000);
    EXPECT_EQ(raised_text(0), c.text);
    EXPECT_EQ(kept_blocks(), blocks) << "nothing kept";
    // No value may stay filed in the session, or the next call would find a context that was
    // released.
    EXPECT_EQ(hxp_session_values_live(session), 0);
    // The session stays the same. Since nothing was filed, the next case is again a first call.
    next_call();
  }
  // Undoing a half-built context must free only blocks that were really allocated, and each of
  // them once.
  EXPECT_EQ(bad_frees(), 0);
  EXPECT_NE(context(), nullptr) << "the next call starts afresh";
}

TEST_F(ContextTest, AFailedKeyGenerationIsRetriedByTheNextCall) {
  const long long blocks = kept_blocks();
  hxp_fault_arm(HXP_SVC_CONTEXT_GENERATE_KEY, 1);
  EXPECT_EQ(ZUV_init_ctx(call), nullptr);
  hxp_fault_clear();
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), 20000);
  // Here the message is the service's own error text and not a fixed one.
  EXPECT_TRUE(is_injected_text(raised_text(0), "OCIContextGenerateKey")) << raised_text(0);
  EXPECT_EQ(kept_blocks(), blocks);
  next_call();
  // Counted after the failed attempt, so the difference of 1 is the retry alone.
  const long long keys = calls(HXP_SVC_CONTEXT_GENERATE_KEY);
  ASSERT_NE(context(), nullptr);
  EXPECT_EQ(calls(HXP_SVC_CONTEXT_GENERATE_KEY) - keys, 1);
}

// Every service call of a first ZUV_init_ctx fails in turn, each in a new
// session: a NULL context comes with exactly one raised error, and only a
// context that was filed keeps blocks.
TEST(ContextSweep, EveryFailureOfAFirstCallRaisesOnceAndKeepsNothingUnfiled) {
  // Set by the run without a fault, and then the measure for each run that files a context.
  long long clean_blocks = -1;
  const long long bad_frees = hxp_memory_bad_frees();
  long long failed_runs = 0;
  long long runs = hxagent::sweep_faults([&](const std::optional<hxagent::Fault> &fault) {
    hxp_session *session = hxp_session_begin("AL32UTF8");
    OCIExtProcContext *call = hxp_call_begin(session);
    const long long before = hx::test::kept_blocks();
    ZuvContext *ctx = ZUV_init_ctx(call);
    const long long made = hx::test::kept_blocks() - before;
    const int raised = hxp_call_raised_count(call);
    // Whether the context was filed is asked separately from ctx, because a service can still fail
    // after filing.
    const bool filed = hxp_session_values_live(session) == 1;
    if (!fault) {
      ASSERT_NE(ctx, nullptr);
      clean_blocks = made;
    }
    SCOPED_TRACE(fault ? std::string(hxp_service_name(fault->service)) + " #" +
                             std::to_string(fault->nth)
                       : "clean");
    EXPECT_EQ(raised, ctx == nullptr ? 1 : 0);
    if (ctx == nullptr) {
      ++failed_runs;
      EXPECT_EQ(hxp_call_raised_number(call, 0), 20000);
    }
    // All or nothing: a filed context keeps its full set of blocks for the next call, even if this
    // one returned NULL, and an unfiled one keeps none.
    EXPECT_EQ(made, filed ? clean_blocks : 0);
    hxp_call_end(call);
    hxp_session_end(session);
  });
  // ociepgoe, the lookup, 25 allocations, the character-set name and id,
  // the key (made by the clean run only), filing and the file services.
  EXPECT_EQ(runs, 32);
  EXPECT_EQ(failed_runs, 30) << "all but the id lookup and the key";
  EXPECT_EQ(hxp_memory_bad_frees(), bad_frees);
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
}

TEST_F(ContextTest, EveryFailureOfALaterCallRaisesOnceAndAllocatesNothing) {
  // Built before the sweep, so that the runs meet only the services a later call uses.
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  next_call();
  const long long blocks = kept_blocks();
  long long runs = hxagent::sweep_faults([&](const std::optional<hxagent::Fault> &fault) {
    ZuvContext *again = ZUV_init_ctx(call);
    SCOPED_TRACE(fault ? hxp_service_name(fault->service) : "clean");
    if (again != nullptr) {
      EXPECT_EQ(again, ctx);
    }
    EXPECT_EQ(raised_count(), again == nullptr ? 1 : 0);
    // Unlike on a first call, no failure is tolerated here: each of the three services is needed,
    // so every fault must give NULL.
    if (fault) {
      EXPECT_EQ(again, nullptr);
    }
    EXPECT_EQ(kept_blocks(), blocks);
    // Opens a new call for the next run, so that the errors counted there are its own.
    next_call();
  });
  EXPECT_EQ(runs, 3) << "ociepgoe, OCIContextGetValue, OCIFileInit";
  EXPECT_EQ(bad_frees(), 0);
}

}  // namespace
