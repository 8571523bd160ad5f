// The feature decoder and encoder on a 100,000-point line with Z and M whose
// deltas take 1 to 3 bytes, bounds checks and the absolute pass included.
// Bytes per second count the decoded arrays (16 bytes a point, 8 each for Z
// and M); the input rate is the counter "input". The peer is a plain bounded
// byte loop over the same body, with the same absolute pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "../server/sql3/oracle/mox_call.h"
#include "../server/sql3/oracle/mox_globals.h"
#include "../tests/support/standin_session.hpp"
#include "hx_coordref.h"
#include "hxp_standin.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "ociextp.h"
#include "zuv_coordref.h"
#include "zuv_feature.h"
#include "zuv_varint.h"

namespace {

constexpr int kPoints = 100000;
constexpr std::int64_t kDecodedBytes = std::int64_t(kPoints) * 32;

struct Feature {
  ZuvFeature f{};
  // The shape is initialised here because later calls such as HxsShapeAllocate and
  // ZUV_feature_uncompress work on it in place.
  Feature() { HxsShapeInit(nullptr, &f.shape); }
  ~Feature() {
    ZUV_comp_feature_free(&f);
    // The pointer is read from f.shape after ZUV_comp_feature_free has run, so this relies on that
    // call leaving coordRef in place.
    HxCoordRefFree(f.shape.coordRef);
  }
};

// Absolute values whose deltas take 1, 2 or 3 bytes.
void fill(HxShape &s, std::uint64_t seed) {
  // A fixed seed makes the line repeatable: stored() and BM_feature_compress both pass 7, so
  // decoder and encoder work on the same points.
  std::mt19937_64 rng(seed);
  HxsShapeAllocate(&s, kPoints, 1, 1);
  s.entity = HX_ENTITY_LINE;
  s.numPoints = kPoints;
  // x and y are interleaved in points, so they advance by two values a point, while z and m are
  // arrays of their own and advance by one.
  std::int64_t *v[4] = {&s.points[0].x, &s.points[0].y, s.z, s.m};
  const std::size_t stride[4] = {2, 2, 1, 1};
  for (int k = 0; k < 4; ++k) {
    std::int64_t at = std::int64_t(1) << 40;
    for (int i = 0; i < kPoints; ++i) {
      // The limit is 2^6, 2^13 or 2^20, and halving it centres the step on zero: 64 gives -32 to
      // 31, which fits the 6 value bits of a first byte. The other two stay within 13 and 20 bits,
      // so they need at most 2 and 3 bytes. The remainder is cast to signed before the subtraction
      // so that steps can be negative.
      const std::int64_t limit = std::int64_t(1) << (6 + 7 * int(rng() % 3));
      at += std::int64_t(rng() % limit) - limit / 2;
      v[k][std::size_t(i) * stride[k]] = at;
    }
  }
}

const std::vector<std::uint8_t> &stored() {
  // Encoded once and kept for the whole run, since the library calls a benchmark function several
  // times while it settles the iteration count. The bytes are copied out before the destructor of
  // a releases the encoder's buffer.
  static const std::vector<std::uint8_t> bytes = [] {
    hxtest::standinSession();
    Feature a;
    fill(a.f.shape, 7);
    ZUV_comp_feature_alloc(&a.f, kPoints, ZUV_OPTION_Z | ZUV_OPTION_M, 0);
    ZUV_feature_compress(&a.f, ZUV_OPTION_Z | ZUV_OPTION_M);
    return std::vector<std::uint8_t>(a.f.compressed, a.f.compressed + ZUV_get_compressed_buffer_size(&a.f));
  }();
  return bytes;
}

void BM_feature_uncompress(benchmark::State &state) {
  // Taken before the Feature is built, because the first call of stored() also sets up the
  // session.
  const auto &bytes = stored();
  Feature f;
  f.f.compressed = static_cast<unsigned char *>(std::malloc(bytes.size()));
  std::memcpy(f.f.compressed, bytes.data(), bytes.size());
  f.f.compressedCapacity = std::int32_t(bytes.size());
  for (auto _ : state) {
    // Set again on each pass, so that every decode is asked for the full count whatever the
    // previous one left there.
    f.f.shape.numPoints = kPoints;
    if (ZUV_feature_uncompress(1, &f.f, nullptr, std::int32_t(bytes.size())) != 0) state.SkipWithError("decode");
    benchmark::DoNotOptimize(f.f.shape.points);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kDecodedBytes);
  state.counters["input"] =
      benchmark::Counter(double(bytes.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_feature_uncompress);

// The peer: one bounds test per byte.
const std::uint8_t *plain_varint(const std::uint8_t *p, const std::uint8_t *end, std::int64_t &value) {
  if (p == end) return nullptr;
  std::uint8_t b = *p++;
  const bool negative = b & 0x40;
  // The first byte holds a continuation bit, a sign bit and 6 value bits; each later byte holds 7
  // more, low bits first. C5 01 reads as negative, 5 plus 1 << 6, which is -69.
  std::uint64_t a = b & 0x3f;
  for (int shift = 6; b & 0x80; shift += 7) {
    // Shifts run 6, 13, up to 62, so a value spans at most ten bytes and no shift reaches the
    // width of 64. A stream that ends early or runs on longer returns null.
    if (p == end || shift > 62) return nullptr;
    b = *p++;
    a |= std::uint64_t(b & 0x7f) << shift;
  }
  value = negative ? -std::int64_t(a) : std::int64_t(a);
  return p;
}

void BM_plain_bounded_loop(benchmark::State &state) {
  const auto &bytes = stored();
  std::vector<std::int64_t> xy(2 * kPoints), z(kPoints), m(kPoints);
  const std::uint8_t *end = bytes.data() + bytes.size();
  for (auto _ : state) {
    const std::uint8_t *p = bytes.data() + ZUV_HEADER_SIZE;
    // The body holds all x, y pairs, then all z, then all m. Once p is null the remaining reads
    // are skipped, and the test after the loops reports it.
    for (auto *arr : {&xy, &z, &m})
      for (std::int64_t &v : *arr)
        if (p) p = plain_varint(p, end, v);
    if (!p) state.SkipWithError("decode");
    // Running sums turn deltas into absolute values, going upwards because each step needs its
    // predecessor already summed. The distance of 2 keeps x and y apart: 5, 7, 2, -1 becomes 5, 7,
    // 7, 6.
    for (std::size_t i = 2; i < xy.size(); ++i) xy[i] += xy[i - 2];
    for (std::size_t i = 1; i < z.size(); ++i) z[i] += z[i - 1];
    for (std::size_t i = 1; i < m.size(); ++i) m[i] += m[i - 1];
    benchmark::DoNotOptimize(xy.data());
    benchmark::DoNotOptimize(z.data());
    benchmark::DoNotOptimize(m.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kDecodedBytes);
}
BENCHMARK(BM_plain_bounded_loop);

void BM_feature_compress(benchmark::State &state) {
  hxtest::standinSession();
  // src keeps the line intact, and f receives a fresh copy of it before each encode, outside the
  // timed part.
  Feature src, f;
  fill(src.f.shape, 7);
  ZUV_comp_feature_alloc(&f.f, kPoints, ZUV_OPTION_Z | ZUV_OPTION_M, 0);
  for (auto _ : state) {
    state.PauseTiming();
    HxsShapeDuplicate(&src.f.shape, &f.f.shape);  // the encoder consumes its input
    state.ResumeTiming();
    if (ZUV_feature_compress(&f.f, ZUV_OPTION_Z | ZUV_OPTION_M) != 0) state.SkipWithError("encode");
    benchmark::DoNotOptimize(f.f.compressed);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kDecodedBytes);
}
BENCHMARK(BM_feature_compress);

}  // namespace
