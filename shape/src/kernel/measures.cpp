// Lengths, areas and the longest segment of a shape, in system units.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "exact.hpp"
#include "hxs_kernel.h"
#include "hxs_parametric.h"
#include "rings.hpp"
#include "side.hpp"
#include "wide.hpp"

namespace {

using hxs::kernel::Closure;

// Signals a ring that does not close in its part.
constexpr int kBroken = 1;

int entityClass(const HxShape *shape) { return shape->entity & HX_ENTITY_CLASS_MASK; }
bool isLine(const HxShape *shape) {
  return entityClass(shape) == HX_ENTITY_LINE || entityClass(shape) == HX_ENTITY_SIMPLE_LINE;
}

// Calls f(first, last) for every run of the shape that the measures walk:
// each part of a line, each ring of an area closed by the given search.
// Returns kBroken when a ring of an area does not close; with stopPart a
// broken ring only ends its part.
template <class F>
int forEachRun(HxShape *shape, Closure closure, bool stopPart, F &&f) {
  const bool area = hxs::kernel::isArea(shape);
  return hxs::kernel::forEachPart(shape, [&](int first, int last, int) {
    if (!area) {
      f(first, last);
      return 0;
    }
    const int rc = hxs::kernel::forEachRing(shape, first, last, closure, kBroken, [&](int p, int c, bool) {
      f(p, c);
      return 0;
    });
    return stopPart ? 0 : rc;
  });
}

bool measurable(const HxShape *shape) { return shape->points != nullptr && (isLine(shape) || hxs::kernel::isArea(shape)); }

// The terms of twiceAreaNear below for the points k from i on, four at a
// time while k + 3 <= stop, in the lanes of AVX2 registers: the biased x
// and the y step fit the 32 bits each lane multiplies whenever they are in
// range, and a lane sums 16 terms of a block at most. Returns the next k.
__attribute__((target("avx2"))) int64_t termsWide(const HxSimpleIntPoint *first, int64_t i, int64_t stop, uint64_t bx,
                                                  uint64_t by, uint64_t &spread, uint64_t &sum) {
  const __m256i biasX = _mm256_set1_epi64x(static_cast<int64_t>(bx));
  const __m256i biasY = _mm256_set1_epi64x(static_cast<int64_t>(by));
  __m256i spreads = _mm256_setzero_si256(), sums = _mm256_setzero_si256();
  // A register holds two points: k - 1 and k here.
  __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(first + i - 1));
  for (; i + 3 <= stop; i += 4) {
    const auto pair = [](const HxSimpleIntPoint *p) { return reinterpret_cast<const __m256i *>(p); };
    const __m256i p0 = _mm256_loadu_si256(pair(first + i)), p1 = _mm256_loadu_si256(pair(first + i + 1));
    const __m256i p2 = _mm256_loadu_si256(pair(first + i + 2)), p3 = _mm256_loadu_si256(pair(first + i + 3));
    // Lanes in the order k, k + 2, k + 1, k + 3.
    const __m256i x = _mm256_add_epi64(_mm256_unpacklo_epi64(p0, p2), biasX);
    const __m256i yNext = _mm256_unpackhi_epi64(p1, p3), yPrev = _mm256_unpackhi_epi64(before, p1);
    spreads = _mm256_or_si256(spreads, _mm256_or_si256(x, _mm256_add_epi64(yNext, biasY)));
    sums = _mm256_add_epi64(sums, _mm256_mul_epi32(x, _mm256_sub_epi64(yNext, yPrev)));
    before = p3;
  }
  alignas(32) uint64_t lanes[4], ors[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), sums);
  _mm256_store_si256(reinterpret_cast<__m256i *>(ors), spreads);
  sum += lanes[0] + lanes[1] + lanes[2] + lanes[3];
  spread |= ors[0] | ors[1] | ors[2] | ors[3];
  return i;
}

// Twice the area of the ring [first, first + n], n >= 1, exactly, in
// 64-bit terms, when every point lies within 2^27 of the first one in x and
// in y: false, with nothing written, when one lies farther off. The terms
// x'_i (y'_{i+1} - y'_{i-1}) of the coordinates biased by 2^27 minus the
// first point's are below 2^56, so they are summed 64 at a time in 64 bits
// and only the block sums in 128; the bias of x adds 2^27 times the sum of
// the y steps, y_n - y_0, taken off at the end. A point lies in range
// exactly when its biased coordinates are below 2^28, which one OR tells.
bool twiceAreaNear(const HxSimpleIntPoint *first, int64_t n, hxs::kernel::i128 *twice) {
  constexpr uint64_t kNear = uint64_t{1} << 27;
  constexpr int64_t kBlock = 64;
  const int64_t x0 = first[0].x, y0 = first[0].y;
  // Within 2^62 of zero, no coordinate far off wraps into the range.
  constexpr int64_t kCentre = int64_t{1} << 62;
  if (x0 < -kCentre || x0 >= kCentre || y0 < -kCentre || y0 >= kCentre) return false;
  const uint64_t bx = kNear - static_cast<uint64_t>(x0), by = kNear - static_cast<uint64_t>(y0);
  const auto biasedY = [&](int64_t k) { return static_cast<uint64_t>(first[k].y) + by; };
  // A ring that spans more mostly shows it at its middle point already.
  if (((static_cast<uint64_t>(first[n / 2].x) + bx) | biasedY(n / 2)) >= 2 * kNear) return false;
  uint64_t before = kNear, at = biasedY(1);  // biased y of the points before and at the term's
  uint64_t spread = at;
  hxs::kernel::i128 total = 0;
  const bool wide = hxs::kernel::hasAvx2();
  for (int64_t i = 1; i <= n;) {
    const int64_t end = std::min(n, i + kBlock - 1);
    uint64_t sum = 0;
    const auto term = [&](int64_t k, uint64_t next) {
      const uint64_t x = static_cast<uint64_t>(first[k].x) + bx;
      spread |= x | next;
      sum += x * (next - before);
      before = at;
      at = next;
    };
    // Two terms a step, so that the products overlap; the last term's next
    // point is the ring's second one.
    const int64_t stop = std::min(end, n - 1);
    if (wide && i + 3 <= stop) {
      i = termsWide(first, i, stop, bx, by, spread, sum);
      before = biasedY(i - 1);
      at = biasedY(i);
    }
    for (; i < stop; i += 2) {
      term(i, biasedY(i + 1));
      term(i + 1, biasedY(i + 2));
    }
    if (i == stop) {
      term(i, biasedY(i + 1));
      ++i;
    }
    if (i == n && n <= end) {
      term(n, biasedY(1));
      ++i;
    }
    if (spread >= 2 * kNear) return false;
    total += static_cast<int64_t>(sum);
  }
  *twice = total - static_cast<hxs::kernel::i128>(kNear) * (first[n].y - y0);
  return true;
}

}  // namespace

// Two segments at a time, without a call per segment: their square roots
// overlap. Each length is the one HxsLineDistance gives: a square root is
// correctly rounded in either form, and in binary the root of a square
// rounded to nearest is the magnitude again, so steps along an axis come
// out the same. Summed in the same order, the sum is the same.
double HxsPathLength(const HxSimpleIntPoint *first, const HxSimpleIntPoint *last) {
  double sum = 0;
  const HxSimpleIntPoint *p = first;
#if defined(__SSE2__)
  for (; last - p >= 2; p += 2) {
    const __m128d dx = _mm_set_pd(static_cast<double>(p[2].x - p[1].x), static_cast<double>(p[1].x - p[0].x));
    const __m128d dy = _mm_set_pd(static_cast<double>(p[2].y - p[1].y), static_cast<double>(p[1].y - p[0].y));
    const __m128d length = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
    sum += _mm_cvtsd_f64(length);
    sum += _mm_cvtsd_f64(_mm_unpackhi_pd(length, length));
  }
#endif
  for (; p < last; ++p) sum += hxs::kernel::lineDistance(p[0], p[1]);
  return sum;
}

double HxsPathLength3D(const HxSimpleIntPoint *first, const HxSimpleIntPoint *last, const int64_t *z) {
  double sum = 0;
  for (const HxSimpleIntPoint *p = first; p < last; ++p, ++z) {
    const double dx = static_cast<double>(p[1].x - p[0].x), dy = static_cast<double>(p[1].y - p[0].y);
    const double dz = static_cast<double>(z[1] - z[0]);
    if (dx != 0 || dy != 0 || dz != 0) sum += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return sum;
}

double HxsShapeLength(HxShape *shape) {
  if (HxShapeIsParametric(shape)) return HxsParametricShapeLength(shape);
  if (!measurable(shape)) return 0.0;
  const HxSimpleIntPoint *pts = shape->points;
  double sum = 0;
  if (forEachRun(shape, Closure::Staging, false, [&](int a, int b) { sum += HxsPathLength(pts + a, pts + b); }))
    return 0.0;
  return sum;
}

double HxsShapeLength3D(HxShape *shape) {
  if (HxShapeIsParametric(shape)) return HxsParametricShapeLength3D(shape);
  if (shape->z == nullptr || !measurable(shape)) return 0.0;
  const HxSimpleIntPoint *pts = shape->points;
  double sum = 0;
  if (forEachRun(shape, Closure::Backward, false,
                 [&](int a, int b) { sum += HxsPathLength3D(pts + a, pts + b, shape->z + a); }))
    return 0.0;
  return sum;
}

double HxsShellArea(const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing) {
  using hxs::kernel::i128;
  const int64_t n = closing - first;
  if (n < 1) return 0.0;
  // Twice the area, exactly; the ring is summed again in double only if a
  // term or the sum would pass 128 bits.
  const auto yNext = [&](int64_t i) { return i == n ? first[1].y : first[i + 1].y; };
  i128 twice = 0;
  if (twiceAreaNear(first, n, &twice)) return static_cast<double>(twice) * 0.5;
  {
    // First without a check per term: with every coordinate in
    // [-2^46, 2^46) each term stays below 2^94 and no sum of fewer than 2^31
    // terms can pass 2^125. The differences wrap only when that fails. A
    // coordinate lies in that range exactly when it is below 2^47 after
    // adding 2^46, which one OR over all of them tells. Two sums, of the odd
    // and the even terms, let the products overlap.
    constexpr uint64_t kBias = uint64_t{1} << 46;
    const auto wrapped = [](int64_t a, int64_t b) {
      return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
    };
    const auto biased = [](int64_t v) { return static_cast<uint64_t>(v) + kBias; };
    const int64_t x0 = first[0].x;
    uint64_t spread = biased(x0) | biased(first[0].y);
    i128 odd = 0, even = 0;
    int64_t i = 1;
    for (; i + 1 < n; i += 2) {
      const int64_t xa = first[i].x, xb = first[i + 1].x, yc = first[i + 1].y, yd = first[i + 2].y;
      spread |= biased(xa) | biased(xb) | biased(yc) | biased(yd);
      odd += static_cast<i128>(wrapped(xa, x0)) * wrapped(yc, first[i - 1].y);
      even += static_cast<i128>(wrapped(xb, x0)) * wrapped(yd, first[i].y);
    }
    for (; i <= n; ++i) {
      const int64_t yn = yNext(i);
      spread |= biased(first[i].x) | biased(yn);
      odd += static_cast<i128>(wrapped(first[i].x, x0)) * wrapped(yn, first[i - 1].y);
    }
    if (spread < 2 * kBias && n < (int64_t{1} << 31)) return static_cast<double>(odd + even) * 0.5;
  }
  twice = 0;
  bool exact = true;
  for (int64_t i = 1; i <= n && exact; ++i) {
    int64_t dx, dy;
    exact = !__builtin_sub_overflow(first[i].x, first[0].x, &dx) &&
            !__builtin_sub_overflow(yNext(i), first[i - 1].y, &dy) &&
            !__builtin_add_overflow(twice, static_cast<i128>(dx) * dy, &twice);
  }
  if (exact) return static_cast<double>(twice) * 0.5;
  double sum = 0;
  for (int64_t i = 1; i <= n; ++i)
    sum += static_cast<double>(first[i].x - first[0].x) * static_cast<double>(yNext(i) - first[i - 1].y);
  return sum * 0.5;
}

double HxsShapeArea(HxShape *shape) {
  if (HxShapeIsParametric(shape)) return HxsParametricShapeArea(shape);
  if (!measurable(shape)) return 0.0;
  const HxSimpleIntPoint *pts = shape->points;
  double sum = 0;
  forEachRun(shape, Closure::Backward, true, [&](int a, int b) { sum += HxsShellArea(pts + a, pts + b); });
  return sum;
}

HxSimpleIntPoint *HxsLongestSegment(HxShape *shape) {
  if (shape->numPoints < 2 || !measurable(shape)) return nullptr;
  HxSimpleIntPoint *pts = shape->points;
  HxSimpleIntPoint *best = nullptr;
  double bestLength = -1;
  forEachRun(shape, Closure::Backward, true, [&](int a, int b) {
    for (int i = a; i < b; ++i) {
      const double dx = static_cast<double>(pts[i + 1].x - pts[i].x), dy = static_cast<double>(pts[i + 1].y - pts[i].y);
      const double length = dx * dx + dy * dy;
      // Strictly longer: the first of equal segments wins.
      if (length > bestLength) {
        bestLength = length;
        best = pts + i;
      }
    }
  });
  return best;
}
