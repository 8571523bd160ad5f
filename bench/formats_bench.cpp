// Byte-order primitives against a plain memcpy of the same bytes: one
// block copy in the host's order, reversal in place otherwise.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "hx_binary.h"
#include "qv_util.h"

namespace {

constexpr int kCount = 1 << 20;

struct Data {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(8 * kCount, 0x3F);
  std::vector<double> out = std::vector<double>(kCount);
};

void BM_Memcpy(benchmark::State &state) {
  Data d;
  for (auto _ : state) {
    std::memcpy(d.out.data(), d.bytes.data(), d.bytes.size());
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.bytes.size()));
}

void getDoubles(benchmark::State &state, bool reversed) {
  Data d;
  const int host = qv_is_little_endian() ? 1 : 0;
  const int order = reversed ? 1 - host : host;
  for (auto _ : state) {
    unsigned char *cursor = d.bytes.data();
    benchmark::DoNotOptimize(HxGetDouble(&cursor, order, kCount, d.out.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.bytes.size()));
}

void BM_GetDoubleHostOrder(benchmark::State &state) { getDoubles(state, false); }
void BM_GetDoubleReversed(benchmark::State &state) { getDoubles(state, true); }

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_GetDoubleHostOrder);
BENCHMARK(BM_GetDoubleReversed);

}  // namespace
