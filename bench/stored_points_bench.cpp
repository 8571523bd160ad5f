// Reading the varints of a stored body: the bounded reader next to the
// unchecked decoder on the same bytes, the body of a 100,000-point line with
// Z and M whose deltas take 1 to 3 bytes. Bytes per second are input bytes;
// the ratio of the two is the price of the bounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "../client/base/support/byte_reader.hpp"
#include "zuv_varint.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kValues = 4 * kPoints;  // x, y, Z and M deltas

const std::vector<std::uint8_t> &body() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::mt19937_64 rng(5);
    std::vector<std::uint8_t> out(std::size_t(kValues) * ZUV_VARINT64_MAX_BYTES);
    unsigned char *p = out.data();
    for (int i = 0; i < kValues; ++i) {
      const int64_t limit = int64_t(1) << (6 + 7 * int(rng() % 3));  // 1, 2 or 3 bytes
      p = ZUV_encode_varINT64(int64_t(rng() % limit) - limit / 2, p);
    }
    out.resize(std::size_t(p - out.data()));
    return out;
  }();
  return bytes;
}

void BM_bounded_reader(benchmark::State &state) {
  const auto &bytes = body();
  std::vector<int64_t> values(kValues);
  for (auto _ : state) {
    zuv::ByteReader reader(bytes.data(), bytes.size());
    for (int64_t &v : values) reader.varINT64(v);
    if (!reader.at_end()) state.SkipWithError("body not read to its end");
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_bounded_reader);

void BM_unchecked_decoder(benchmark::State &state) {
  const auto &bytes = body();
  std::vector<int64_t> values(kValues);
  for (auto _ : state) {
    const unsigned char *p = bytes.data();
    for (int64_t &v : values) p = ZUV_decode_varINT64(p, &v);
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_unchecked_decoder);

}  // namespace
