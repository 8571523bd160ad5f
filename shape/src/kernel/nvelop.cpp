// The envelope with the Z and M ranges of a shape, after compacting its
// point array: deleted points and repeats of the previous point go.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "boxes.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "rings.hpp"
#include "wide.hpp"

namespace {

// A deleted point, dropped with any run of them that follows.
bool isDeleted(const HxSimpleIntPoint &p) { return p.x == -1 && p.y == -1; }

bool isValidClass(int low) {
  return low == HX_ENTITY_POINT || low == HX_ENTITY_LINE || low == HX_ENTITY_SIMPLE_LINE || low == HX_ENTITY_AREA;
}

// Fewest points of a part: a closed ring needs four, a line two.
int minimumPartSize(int low) { return low == HX_ENTITY_AREA ? 4 : 2; }

void moveTo(HxShape *shape, int to, int from) {
  shape->points[to] = shape->points[from];
  if (shape->z) shape->z[to] = shape->z[from];
  if (shape->m) shape->m[to] = shape->m[from];
}

using hxs::kernel::isSeparator;

// Drops deleted points and repeats; a repeat has the same x and y and,
// with Z, the same z. Separators repeat each other whatever their Z. The
// points before `from` are known to be neither.
int compact(HxShape *shape, int from) {
  const HxSimpleIntPoint *pts = shape->points;
  const int n = shape->numPoints;
  // Points before the first deleted point or place repeat stay where they
  // are (most shapes have neither).
  int i = std::max(from, 1);
  while (i < n && !isDeleted(pts[i]) && !hxs::kernel::samePlace(pts[i], pts[i - 1])) ++i;
  int kept = i - 1;
  while (i < n) {
    if (isDeleted(pts[i])) {
      while (i < n && isDeleted(pts[i])) ++i;
      if (i < n) moveTo(shape, ++kept, i++);  // kept without comparison
      continue;
    }
    const bool separators = isSeparator(pts[i]) && isSeparator(pts[kept]);
    const bool repeat = hxs::kernel::samePlace(pts[i], pts[kept]) &&
                        (separators || shape->z == nullptr || shape->z[i] == shape->z[kept]);
    if (!repeat) moveTo(shape, ++kept, i);
    ++i;
  }
  return kept + 1;
}

// The plain run of points from `from` (at least 1) on, two at a time in an
// AVX2 register while both are plain: neither at x = -1 (deleted points and
// separators, which the point-by-point pass then looks at) nor at the place
// of the point before it. Widens env by the points taken; returns the next.
__attribute__((target("avx2"))) int plainPairs(const HxSimpleIntPoint *pts, int from, int n, HxIntEnvelope &env) {
  // Lanes x, y, x, y.
  __m256i lo = _mm256_set_epi64x(env.ymin, env.xmin, env.ymin, env.xmin);
  __m256i hi = _mm256_set_epi64x(env.ymax, env.xmax, env.ymax, env.xmax);
  const __m256i gone = _mm256_set1_epi64x(-1);
  int i = from;
  for (; i + 2 <= n; i += 2) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pts + i));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pts + i - 1));
    // A bit per lane; a point repeats when both its lanes do.
    const int same = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(p, before)));
    const int atMinusOne = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(p, gone)));
    if (((same & (same >> 1)) | atMinusOne) & 0b0101) break;
    lo = _mm256_blendv_epi8(lo, p, _mm256_cmpgt_epi64(lo, p));
    hi = _mm256_blendv_epi8(hi, p, _mm256_cmpgt_epi64(p, hi));
  }
  alignas(32) int64_t l[4], h[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(l), lo);
  _mm256_store_si256(reinterpret_cast<__m256i *>(h), hi);
  env = {std::min(l[0], l[2]), std::min(l[1], l[3]), std::max(h[0], h[2]), std::max(h[1], h[3])};
  return i;
}

void widen(int64_t v, int64_t &lo, int64_t &hi) {
  if (v < lo)
    lo = v;
  else if (v > hi)
    hi = v;
}

}  // namespace

int HxsNvelop(HxShape *shape) {
  if (shape == nullptr) return HX_E_NULL_ARGUMENT;
  const int low = shape->entity & HX_ENTITY_CLASS_MASK;
  if (low == HX_ENTITY_NIL) {
    shape->numPoints = 0;
    shape->entity = HX_ENTITY_NIL;
    shape->envelope = hxs::kernel::emptyEnvelope();
    return HX_OK;
  }
  if (!isValidClass(low)) return HX_E_INVALID_ENTITY_TYPE;
  if (HxShapeIsParametric(shape)) return HxsParametricNvelop(shape);
  if (shape->numPoints < 1) return HX_E_TOO_FEW_POINTS;
  if (shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  HxSimpleIntPoint *pts = shape->points;
  if (HxsIsSeparator(&pts[0])) return HX_E_INVALID_PART_SEPARATOR;

  HxIntEnvelope env{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  int64_t zMin = shape->z ? shape->z[0] : 0, zMax = zMin;
  int64_t mMin = shape->m ? shape->m[0] : -1, mMax = mMin;
  const bool point = low == HX_ENTITY_POINT;
  int n = shape->numPoints;
  // Most shapes are one part without deleted points or repeats: a first
  // pass that finds so takes the envelope too.
  int plain = 1;
  if (!point && hxs::kernel::hasAvx2()) plain = plainPairs(pts, plain, n, env);
  if (!point)
    for (; plain < n; ++plain) {
      const HxSimpleIntPoint &p = pts[plain];
      if (isDeleted(p) || isSeparator(p) || hxs::kernel::samePlace(p, pts[plain - 1])) break;
      env.xmin = std::min(env.xmin, p.x);
      env.xmax = std::max(env.xmax, p.x);
      env.ymin = std::min(env.ymin, p.y);
      env.ymax = std::max(env.ymax, p.y);
    }
  if (!point && plain < n) n = compact(shape, plain);
  if (n > 1 && isSeparator(pts[n - 1])) --n;
  shape->numPoints = n;

  bool separated = false;
  int partStart = 0;
  const auto partTooSmall = [&](int end) { return !point && end - partStart < minimumPartSize(low); };
  for (int i = point || plain < n ? 1 : n; i < n; ++i) {
    if (isSeparator(pts[i])) {
      if (point) return HX_E_INVALID_PART_SEPARATOR;
      if (partTooSmall(i)) return HX_E_TOO_FEW_POINTS;
      if (shape->z) shape->z[i] = 0;
      if (shape->m) shape->m[i] = 0;
      partStart = i + 1;
      separated = true;
      continue;
    }
    env.xmin = std::min(env.xmin, pts[i].x);
    env.xmax = std::max(env.xmax, pts[i].x);
    env.ymin = std::min(env.ymin, pts[i].y);
    env.ymax = std::max(env.ymax, pts[i].y);
  }
  if (partTooSmall(n)) return HX_E_TOO_FEW_POINTS;
  // The Z and M ranges in passes of their own, leaving the plain pass
  // above without a test per point.
  for (int i = 1; shape->z && i < n; ++i)
    if (!isSeparator(pts[i])) widen(shape->z[i], zMin, zMax);
  for (int i = 1; shape->m && i < n; ++i) {
    if (isSeparator(pts[i]) || shape->m[i] < 0) continue;
    if (mMin == -1) {
      mMin = mMax = shape->m[i];
    } else {
      widen(shape->m[i], mMin, mMax);
    }
  }

  shape->envelope = env;
  shape->zMin = zMin;
  shape->zMax = zMax;
  shape->mMin = mMin;
  shape->mMax = mMax;
  if (point) {
    shape->entity = static_cast<int16_t>(n > 1 ? HX_ENTITY_POINT | HX_ENTITY_MULTIPART : HX_ENTITY_POINT);
  } else {
    shape->entity = static_cast<int16_t>(separated ? shape->entity | HX_ENTITY_MULTIPART
                                                   : shape->entity & ~HX_ENTITY_MULTIPART);
  }
  if (env.xmin < 0 || env.ymin < 0) return HX_E_NEGATIVE_ENVELOPE;
  return HX_OK;
}
