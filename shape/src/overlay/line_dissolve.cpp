// A line that runs over itself, once: where two of its segments overlap
// along a stretch, the line overlay would keep that stretch twice and the
// set operations would count it twice. The segments are cut at the ends of
// every collinear overlap, and each elementary piece is kept at its first
// pass only, in the line's order and direction.
#include "line_dissolve.hpp"

#include <algorithm>
#include <cmath>

#include "../kernel/compare_self.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "line_support.hpp"

namespace hxs::overlay {

namespace {

constexpr HxSimpleIntPoint kSeparator{-1, 0};

bool isSeparator(const HxSimpleIntPoint &p) { return p.x == kSeparator.x && p.y == kSeparator.y; }
bool samePoint(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }
bool lessPoint(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// Exact: coordinates within 2^53 make differences within 2^54 and their
// products within 2^109.
__int128 cross(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &p) {
  return static_cast<__int128>(b.x - a.x) * (p.y - a.y) - static_cast<__int128>(b.y - a.y) * (p.x - a.x);
}

// The position of p along a..b as the dot product with b - a (p on the line).
__int128 along(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &p) {
  return static_cast<__int128>(b.x - a.x) * (p.x - a.x) + static_cast<__int128>(b.y - a.y) * (p.y - a.y);
}

// A cut of segment `segment` (the index of its first point) at p.
struct Cut {
  int32_t segment;
  HxSimpleIntPoint p;
};

struct Search {
  const HxShape *line;
  GrowingArray<Cut> cuts;
  bool overlap = false, failed = false;
};

// p strictly inside the segment s0..s1 that it lies on the line of.
bool inside(const HxSimpleIntPoint &s0, const HxSimpleIntPoint &s1, const HxSimpleIntPoint &p) {
  const __int128 t = along(s0, s1, p);
  return t > 0 && t < along(s0, s1, s1);
}

int onPair(HxsSegmentPair *pair) {
  auto &s = *static_cast<Search *>(pair->user);
  const HxSimpleIntPoint *a = pair->segA, *b = pair->segB;
  if (a == b || isSeparator(a[1]) || isSeparator(b[1]) || samePoint(a[0], a[1]) || samePoint(b[0], b[1])) return 0;
  if (cross(a[0], a[1], b[0]) != 0 || cross(a[0], a[1], b[1]) != 0) return 0;
  // Collinear: they overlap where their spans along a share a stretch.
  const __int128 a1 = along(a[0], a[1], a[1]), b0 = along(a[0], a[1], b[0]), b1 = along(a[0], a[1], b[1]);
  if (std::max<__int128>(0, std::min(b0, b1)) >= std::min(a1, std::max(b0, b1))) return 0;
  s.overlap = true;
  const auto index = [&](const HxSimpleIntPoint *q) { return static_cast<int32_t>(q - s.line->points); };
  for (const HxSimpleIntPoint *q : {b, b + 1})
    if (inside(a[0], a[1], *q) && !s.cuts.push(Cut{index(a), *q})) s.failed = true;
  for (const HxSimpleIntPoint *q : {a, a + 1})
    if (inside(b[0], b[1], *q) && !s.cuts.push(Cut{index(b), *q})) s.failed = true;
  return s.failed ? HX_E_NO_MEMORY : 0;
}

// An elementary piece: from..to with the Z and M at its ends.
struct Piece {
  HxSimpleIntPoint from, to;
  int64_t z[2], m[2];
  int32_t part;
};

// Linear along the segment, rounded, for Z and M of a cut point; M missing
// (-1) at either end stays missing.
int64_t interpolate(int64_t v0, int64_t v1, double f, bool missingAllowed) {
  if (missingAllowed && (v0 == -1 || v1 == -1)) return -1;
  return v0 + static_cast<int64_t>(std::llround(f * static_cast<double>(v1 - v0)));
}

}  // namespace

int dissolveLine(HxShape *line, HxShape *out, bool *changed) {
  *changed = false;
  const int32_t n = line->numPoints;
  if (n < 3) return HX_OK;
  HxsStagedShape staged{};
  staged.shape = line;
  if (int rc = HxsStageShape(&staged, nullptr)) {
    HxsFree(staged.workBlock);
    return rc;
  }
  Search search{line, {}};
  int rc = hxs::kernel::compareWithItself(&staged, onPair, 1, &search);
  HxsFree(staged.workBlock);
  HxsShapeSortStoreFree(line);
  if (rc != HX_OK) return rc;
  if (!search.overlap) return HX_OK;

  // The pieces in the line's order: each segment cut at its cuts, sorted
  // along it.
  Cut *cuts = search.cuts.begin(), *cutsEnd = search.cuts.end();
  std::sort(cuts, cutsEnd, [&](const Cut &x, const Cut &y) {
    if (x.segment != y.segment) return x.segment < y.segment;
    const HxSimpleIntPoint *s = line->points + x.segment;
    return along(s[0], s[1], x.p) < along(s[0], s[1], y.p);
  });
  GrowingArray<Piece> pieces;
  if (!pieces.reserve(static_cast<size_t>(n) + search.cuts.size())) return HX_E_NO_MEMORY;
  const auto zOf = [&](int32_t i) { return line->z ? line->z[i] : 0; };
  const auto mOf = [&](int32_t i) { return line->m ? line->m[i] : -1; };
  int32_t part = 0;
  const Cut *c = cuts;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const HxSimpleIntPoint *s = line->points + i;
    if (isSeparator(s[0])) {
      ++part;
      continue;
    }
    if (isSeparator(s[1])) continue;
    const double length = static_cast<double>(along(s[0], s[1], s[1]));
    HxSimpleIntPoint from = s[0];
    int64_t z0 = zOf(i), m0 = mOf(i);
    const auto piece = [&](const HxSimpleIntPoint &to, int64_t z1, int64_t m1) {
      if (samePoint(from, to)) return;
      pieces.push(Piece{from, to, {z0, z1}, {m0, m1}, part});
      from = to;
      z0 = z1;
      m0 = m1;
    };
    for (; c != cutsEnd && c->segment == i; ++c) {
      const double f = length > 0 ? static_cast<double>(along(s[0], s[1], c->p)) / length : 0;
      piece(c->p, interpolate(zOf(i), zOf(i + 1), f, false), interpolate(mOf(i), mOf(i + 1), f, true));
    }
    piece(s[1], zOf(i + 1), mOf(i + 1));
  }

  // Each piece kept at its first pass: pieces sorted by their ends as an
  // unordered pair, the first in line order of each run of equals kept.
  const size_t count = pieces.size();
  GrowingArray<int32_t> order;
  GrowingArray<uint8_t> kept;
  if (!order.reserve(count) || !kept.reserve(count)) return HX_E_NO_MEMORY;
  for (size_t k = 0; k < count; ++k) {
    order.push(static_cast<int32_t>(k));
    kept.push(0);
  }
  const auto lo = [&](const Piece &p) { return lessPoint(p.to, p.from) ? p.to : p.from; };
  const auto hi = [&](const Piece &p) { return lessPoint(p.to, p.from) ? p.from : p.to; };
  const auto keyLess = [&](int32_t x, int32_t y) {
    const Piece &p = pieces[static_cast<size_t>(x)], &q = pieces[static_cast<size_t>(y)];
    const HxSimpleIntPoint pl = lo(p), ql = lo(q);
    if (!samePoint(pl, ql)) return lessPoint(pl, ql);
    const HxSimpleIntPoint ph = hi(p), qh = hi(q);
    if (!samePoint(ph, qh)) return lessPoint(ph, qh);
    return x < y;
  };
  std::sort(order.begin(), order.end(), keyLess);
  for (size_t k = 0; k < count; ++k) {
    const Piece &p = pieces[static_cast<size_t>(order[k])];
    const bool first = k == 0 || !samePoint(lo(p), lo(pieces[static_cast<size_t>(order[k - 1])])) ||
                       !samePoint(hi(p), hi(pieces[static_cast<size_t>(order[k - 1])]));
    if (first) kept[static_cast<size_t>(order[k])] = 1;
  }

  // Kept pieces chained into parts: a part goes on while the next kept
  // piece starts where the last ended, in the same part of the line.
  uint64_t points = 0;
  for (size_t k = 0; k < count; ++k)
    if (kept[k]) points += 3;
  if (points > INT32_MAX) return HX_E_NO_MEMORY;
  HxsShapeMakeEmpty(out);
  if (int a = HxsShapeAllocate(out, static_cast<int>(std::max<uint64_t>(points, 1)), line->z ? 1 : 0, line->m ? 1 : 0))
    return a;
  int32_t at = 0, parts = 0;
  const Piece *last = nullptr;
  const auto put = [&](const HxSimpleIntPoint &p, int64_t z, int64_t m) {
    out->points[at] = p;
    if (out->z) out->z[at] = z;
    if (out->m) out->m[at] = m;
    ++at;
  };
  for (size_t k = 0; k < count; ++k) {
    if (!kept[k]) continue;
    const Piece &p = pieces[k];
    if (last == nullptr || last->part != p.part || !samePoint(last->to, p.from)) {
      if (at != 0) put(kSeparator, 0, -1);
      put(p.from, p.z[0], p.m[0]);
      ++parts;
    }
    put(p.to, p.z[1], p.m[1]);
    last = &p;
  }
  out->numPoints = at;
  out->entity = static_cast<int16_t>(parts > 1 ? HX_ENTITY_LINE | HX_ENTITY_MULTIPART : HX_ENTITY_LINE);
  if (int v = HxsShapeVerify(out)) {
    HxsShapeMakeEmpty(out);
    return v;
  }
  *changed = true;
  return HX_OK;
}

}  // namespace hxs::overlay
