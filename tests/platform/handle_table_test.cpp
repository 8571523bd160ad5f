// The stand-in's handle registry against a standard map under a seeded run
// of registrations, kind changes and removals, across its growth and with
// the removals that shift probe runs back.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/services/handle_table.h"

namespace {

TEST(HandleTable, AgreesWithAMapOverARandomRun) {
  constexpr unsigned kSeed = 20261227;
  constexpr int kSteps = 200000;
  std::printf("seed %u, %d steps\n", kSeed, kSteps);
  // Handles are neighbouring addresses, as the stand-in's allocations are.
  std::vector<char> arena(4096 * 16);
  std::mt19937 rng(kSeed);
  std::uniform_int_distribution<int> which(0, 4095), op(0, 9), kind(0, 6);
  hxp::HandleTable<int> table;
  std::unordered_map<const void *, int> expected;
  int mismatches = 0;
  for (int step = 0; step < kSteps; ++step) {
    // The live count drifts up and down, so the table grows and empties.
    const int phase = (step / 20000) % 2;
    const void *h = &arena[16 * static_cast<size_t>(which(rng))];
    const int o = op(rng);
    if (o < 4 + 2 * phase) {
      const int k = kind(rng);
      table.insert(h, k);
      expected[h] = k;
    } else if (o < 9) {
      table.erase(h);
      expected.erase(h);
    }
    const int *found = table.find(h);
    const auto it = expected.find(h);
    if ((found == nullptr) != (it == expected.end()) || (found != nullptr && *found != it->second)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(table.size(), expected.size());
  size_t seen = 0;
  table.for_each([&](const void *h, int k) {
    ++seen;
    const auto it = expected.find(h);
    EXPECT_TRUE(it != expected.end() && it->second == k);
  });
  EXPECT_EQ(seen, expected.size());
  for (size_t i = 0; i < 4096; ++i) {
    const void *h = &arena[16 * i];
    EXPECT_EQ(table.find(h) != nullptr, expected.count(h) == 1) << i;
  }
  EXPECT_EQ(table.find(nullptr), nullptr);
}

}  // namespace
