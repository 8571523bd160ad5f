// The buffer's work arena: zero-filled blocks round after round, chunks
// allocated only while the need grows, and a chunk that cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "memory_session.hpp"
#include "shape/src/buffer/work_arena.hpp"

namespace {

class WorkArenaTest : public hxtest::MemorySession {};

struct Taken {
  unsigned char *p;
  size_t bytes;
};

// Takes blocks of the given sizes in one round, each checked zero and then
// filled with its own byte, and checks that none overwrote another.
std::vector<Taken> takeRound(hxs::buffer::WorkArena &arena, const std::vector<size_t> &sizes) {
  const HxsAllocator *a = arena.allocator();
  std::vector<Taken> taken;
  for (size_t i = 0; i < sizes.size(); ++i) {
    auto *p = static_cast<unsigned char *>(a->allocate(a->context, sizes[i]));
    EXPECT_NE(p, nullptr) << "block " << i;
    if (p == nullptr) continue;
    EXPECT_TRUE(std::all_of(p, p + sizes[i], [](unsigned char c) { return c == 0; })) << "block " << i;
    std::fill_n(p, sizes[i], static_cast<unsigned char>(i + 1));
    taken.push_back({p, sizes[i]});
  }
  for (size_t i = 0; i < taken.size(); ++i) {
    const unsigned char mark = static_cast<unsigned char>(i + 1);
    EXPECT_TRUE(std::all_of(taken[i].p, taken[i].p + taken[i].bytes, [&](unsigned char c) { return c == mark; }))
        << "block " << i;
  }
  for (const Taken &t : taken) a->release(a->context, t.p);
  return taken;
}

TEST_F(WorkArenaTest, BlocksAreZeroAfterEveryResetAndAllocationStopsOnceTheNeedStopsGrowing) {
  const long long live = liveBlocks();
  {
    hxs::buffer::WorkArena arena;
    // Rounds of growing, shrinking and reordered needs, with blocks beyond
    // any chunk so far and blocks of odd sizes across chunk ends.
    const std::vector<std::vector<size_t>> rounds = {
        {100, 5000, 7},      {9000, 9000, 9000}, {100, 5000, 7},         {200000, 3},
        {3, 200000, 12345},  {1, 1, 1, 1},       {40000, 40000, 150000}, {9000, 9000, 9000},
        {200000, 3, 12345},  {100, 5000, 7},
    };
    long long allocs = 0;
    size_t largest = 0;
    for (size_t r = 0; r < rounds.size(); ++r) {
      arena.reset();
      size_t need = 0;
      for (size_t b : rounds[r]) need += b;
      const long long before = calls(HXP_SVC_MEMORY_ALLOC);
      takeRound(arena, rounds[r]);
      allocs += calls(HXP_SVC_MEMORY_ALLOC) - before;
      // A round that needs no more than an earlier one allocates nothing.
      if (need <= largest) {
        EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - before, 0) << "round " << r;
      }
      largest = std::max(largest, need);
    }
    EXPECT_LE(allocs, 8);
  }
  EXPECT_EQ(liveBlocks(), live);
}

TEST_F(WorkArenaTest, AChunkThatCannotBeHadFailsOnlyItsBlock) {
  const long long live = liveBlocks();
  {
    hxs::buffer::WorkArena arena;
    const HxsAllocator *a = arena.allocator();
    arena.reset();
    failNth(HXP_SVC_MEMORY_ALLOC, 1);
    EXPECT_EQ(a->allocate(a->context, 1000), nullptr);
    hxp_fault_clear();
    // The next block gets a chunk, and a failed chunk beyond it leaves the
    // blocks handed out as they are.
    auto *p = static_cast<unsigned char *>(a->allocate(a->context, 1000));
    ASSERT_NE(p, nullptr);
    std::fill_n(p, 1000, 0xAB);
    failNth(HXP_SVC_MEMORY_ALLOC, 1);
    EXPECT_EQ(a->allocate(a->context, 1 << 20), nullptr);
    hxp_fault_clear();
    EXPECT_TRUE(std::all_of(p, p + 1000, [](unsigned char c) { return c == 0xAB; }));
    arena.reset();
    takeRound(arena, {1000, 1 << 20});
  }
  EXPECT_EQ(liveBlocks(), live);
}

}  // namespace
