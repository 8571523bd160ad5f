// Segment primitives: the worked cases, and for coordinate differences
// below 2^26 a comparison with exact 128-bit arithmetic stated by
// orientation tests and determinants instead of segment parameters (the
// crossing, the point on a segment, the side and the perpendicular foot); the
// grid rounding against the two divisions it was first written with.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "hxs_kernel.h"
#include "shape/src/kernel/exact.hpp"

namespace {

using i128 = __int128;

struct Seg {
  HxSimpleIntPoint p[2];
};

TEST(Segments, WorkedCrossingsTouchesAndOverlaps) {
  const struct Case {
    const char *name;
    Seg a, b;
    int linSect;
    HxSimpleIntPoint at;
    int sectync;
  } cases[] = {
      {"diagonals", {{{0, 0}, {10, 10}}}, {{{0, 10}, {10, 0}}}, 1, {5, 5}, 1},
      {"crossing rounds half up", {{{0, 0}, {3, 1}}}, {{{0, 1}, {3, 0}}}, 1, {2, 1}, 1},
      {"collinear end to end", {{{0, 0}, {2, 0}}}, {{{2, 0}, {4, 0}}}, 2, {0, 0}, 2},
      {"corner", {{{0, 0}, {2, 0}}}, {{{2, 0}, {2, 2}}}, 1, {2, 0}, 1},
      {"parallel apart", {{{0, 0}, {4, 0}}}, {{{0, 1}, {4, 1}}}, 0, {0, 0}, 0},
      {"collinear apart", {{{0, 0}, {1, 1}}}, {{{3, 3}, {4, 4}}}, 0, {0, 0}, 0},
      {"lines cross beyond the ends", {{{0, 0}, {1, 1}}}, {{{5, 0}, {4, 1}}}, 0, {0, 0}, 0},
  };
  for (const Case &c : cases) {
    HxSimpleIntPoint out{-7, -7};
    EXPECT_EQ(HxsLinSect(c.a.p, c.b.p, &out), c.linSect) << c.name;
    if (c.linSect == 1) {
      EXPECT_EQ(out.x, c.at.x) << c.name;
      EXPECT_EQ(out.y, c.at.y) << c.name;
    }
    if (c.linSect == 2) {
      EXPECT_EQ(out.x, -7) << c.name << ": an overlap writes no point";
    }
    EXPECT_EQ(HxsSectync(c.a.p, c.b.p), c.sectync) << c.name;
    EXPECT_EQ(HxsSectync(c.b.p, c.a.p), c.sectync) << c.name;
  }
}

TEST(Segments, GetSectFindsTouchPoints) {
  HxSimpleIntPoint out[2];
  const Seg a{{{0, 0}, {2, 0}}}, b{{{2, 0}, {4, 0}}};
  ASSERT_EQ(HxsGetSect(a.p, b.p, out), 2);
  EXPECT_EQ(out[0].x, 2);
  EXPECT_EQ(out[1].x, 2);
  EXPECT_EQ(out[0].y, 0);
  // An overlap gives the two ends that lie inside the other segment.
  const Seg c{{{0, 0}, {10, 0}}}, d{{{3, 0}, {5, 0}}};
  ASSERT_EQ(HxsGetSect(c.p, d.p, out), 2);
  EXPECT_EQ(out[0].x, 3);
  EXPECT_EQ(out[1].x, 5);
  const Seg point{{{1, 0}, {1, 0}}};
  EXPECT_EQ(HxsGetSect(c.p, point.p, out), 0);
  const Seg e{{{0, 0}, {10, 10}}}, f{{{0, 10}, {10, 0}}};
  ASSERT_EQ(HxsGetSect(e.p, f.p, out), 1);
  EXPECT_EQ(out[0].x, 5);
}

TEST(Segments, PointOnLineSideTestPerpendicularAndOffset) {
  const Seg s{{{0, 0}, {3, 1}}};
  const struct {
    HxSimpleIntPoint p;
    int on;
  } onLine[] = {{{2, 1}, 1}, {{2, 0}, 0}, {{0, 0}, 1}, {{3, 1}, 1}, {{4, 1}, 0}, {{1, 0}, 1}};
  for (const auto &c : onLine) EXPECT_EQ(HxsPointOnLine(s.p, &c.p), c.on) << c.p.x << "," << c.p.y;
  const Seg vertical{{{5, 0}, {5, 9}}};
  const HxSimpleIntPoint onV{5, 4}, offV{6, 4};
  EXPECT_EQ(HxsPointOnLine(vertical.p, &onV), 1);
  EXPECT_EQ(HxsPointOnLine(vertical.p, &offV), 0);

  const HxSimpleIntPoint o{0, 0}, e{1, 0}, up{0, 1}, down{0, -1}, along{7, 0};
  EXPECT_GT(HxsSideTest(&up, &o, &e), 0);
  EXPECT_LT(HxsSideTest(&down, &o, &e), 0);
  EXPECT_EQ(HxsSideTest(&along, &o, &e), 0);

  HxSimpleIntPoint foot;
  const Seg base{{{0, 0}, {10, 0}}};
  const HxSimpleIntPoint above{4, 7}, beyond{14, 7};
  EXPECT_EQ(HxsPerp(base.p, &above, &foot), 1);
  EXPECT_EQ(foot.x, 4);
  EXPECT_EQ(foot.y, 0);
  EXPECT_EQ(HxsPerp(base.p, &beyond, &foot), 0);
  EXPECT_EQ(foot.x, 14);

  HxSimpleIntPoint par[2] = {{-1, -1}, {-1, -1}};
  const HxSimpleIntPoint a{0, 0}, b{10, 0};
  HxsGenParallelLine(&a, &b, 2, par);
  EXPECT_EQ(par[0].x, 0);
  EXPECT_EQ(par[0].y, -2);
  EXPECT_EQ(par[1].x, 10);
  EXPECT_EQ(par[1].y, -2);
  HxSimpleIntPoint untouched[2] = {{-1, -1}, {-1, -1}};
  HxsGenParallelLine(&a, &a, 2, untouched);
  EXPECT_EQ(untouched[0].x, -1);

  const HxSimpleIntPoint c{3, 4};
  EXPECT_EQ(HxsLineDistance(&o, &c), 5.0);
  EXPECT_EQ(HxsLineDistance(&o, &along), 7.0);
}

TEST(Segments, ThreeDimensionalIntersection) {
  HxsIntPoint3D out{};
  // Crossing in plan at (5, 5); heights 5 on both.
  const HxsIntPoint3D a[2] = {{0, 0, 0}, {10, 10, 10}}, b[2] = {{0, 10, 0}, {10, 0, 10}};
  ASSERT_EQ(HxsLSect3D(a, b, &out), 1);
  EXPECT_EQ(out.x, 5);
  EXPECT_EQ(out.y, 5);
  EXPECT_EQ(out.z, 5);
  // Same plan, heights 5 and 15 apart: they pass over each other.
  const HxsIntPoint3D c[2] = {{0, 10, 10}, {10, 0, 20}};
  EXPECT_EQ(HxsLSect3D(a, c, &out), 0);
  // Collinear in plan, crossing in their vertical plane y = x.
  const HxsIntPoint3D d[2] = {{0, 0, 10}, {10, 10, 0}};
  ASSERT_EQ(HxsLSect3D(a, d, &out), 1);
  EXPECT_EQ(out.x, 5);
  EXPECT_EQ(out.y, 5);
  EXPECT_EQ(out.z, 5);
  // In the plane x = 5 the re-test sees collinear segments again.
  const HxsIntPoint3D e[2] = {{5, 0, 0}, {5, 10, 10}}, f[2] = {{5, 0, 10}, {5, 10, 0}};
  EXPECT_EQ(HxsLSect3D(e, f, &out), 2);
}

TEST(Segments, Comparators) {
  const HxSimpleIntPoint p[] = {{1, 2}, {1, 3}, {0, 9}};
  EXPECT_EQ(HxsPComp(&p[0], &p[1]), -1);
  EXPECT_EQ(HxsPComp(&p[0], &p[2]), 1);
  EXPECT_EQ(HxsPComp(&p[1], &p[1]), 0);
  const HxIntPoint q[] = {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 0}};
  EXPECT_EQ(HxsPComp3M(&q[0], &q[1]), -1);
  EXPECT_EQ(HxsPCompMask(&q[0], &q[1], 0x1), 0);
  EXPECT_EQ(HxsPCompMask(&q[0], &q[1], 0x2), -1);
  EXPECT_EQ(HxsPCompMask(&q[1], &q[2], 0x2), 1);
  EXPECT_EQ(HxsPCompMask(&q[1], &q[2], 0x3), -1);
  const HxSimpleIntPoint s[2][2] = {{{0, 0}, {5, 5}}, {{0, 0}, {4, 9}}};
  EXPECT_EQ(HxsLineComp(s[0], s[1]), 1);
  EXPECT_EQ(HxsLFComp(s[0], s[1]), 1);
  EXPECT_EQ(HxsLBComp(s[0], s[1]), 1);
  const HxSimpleIntPoint t[2][2] = {{{9, 0}, {1, 1}}, {{0, 0}, {2, 0}}};
  EXPECT_EQ(HxsLFComp(t[0], t[1]), 1);
  EXPECT_EQ(HxsLBComp(t[0], t[1]), -1);
  const HxIntPoint u[2][2] = {{{0, 0, 0, 1}, {5, 0, 0, 0}}, {{0, 0, 0, 0}, {1, 0, 0, 0}}};
  EXPECT_EQ(HxsLF3MComp(u[0], u[1]), 1);
  EXPECT_EQ(HxsLB3MComp(u[0], u[1]), 1);
}

// --- Exact reference ---

i128 orient(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &c) {
  return (i128)(b.x - a.x) * (c.y - a.y) - (i128)(b.y - a.y) * (c.x - a.x);
}
int sign(i128 v) { return (v > 0) - (v < 0); }

bool boxesMeet(const Seg &a, const Seg &b) {
  const auto lo = [](int64_t u, int64_t v) { return u < v ? u : v; };
  const auto hi = [](int64_t u, int64_t v) { return u < v ? v : u; };
  return hi(a.p[0].x, a.p[1].x) >= lo(b.p[0].x, b.p[1].x) && hi(b.p[0].x, b.p[1].x) >= lo(a.p[0].x, a.p[1].x) &&
         hi(a.p[0].y, a.p[1].y) >= lo(b.p[0].y, b.p[1].y) && hi(b.p[0].y, b.p[1].y) >= lo(a.p[0].y, a.p[1].y);
}
bool inBox(const HxSimpleIntPoint &p, const Seg &s) {
  return p.x >= std::min(s.p[0].x, s.p[1].x) && p.x <= std::max(s.p[0].x, s.p[1].x) &&
         p.y >= std::min(s.p[0].y, s.p[1].y) && p.y <= std::max(s.p[0].y, s.p[1].y);
}

// n / d rounded half up, d != 0.
int64_t roundHalfUp(i128 n, i128 d) {
  if (d < 0) n = -n, d = -d;
  i128 v = 2 * n + d, q = v / (2 * d);
  if (v % (2 * d) != 0 && v < 0) --q;
  return (int64_t)q;
}

// The crossing of the two lines by determinants, rounded to the grid.
HxSimpleIntPoint lineCrossing(const Seg &a, const Seg &b) {
  const HxSimpleIntPoint &p = a.p[0], &q = a.p[1], &r = b.p[0], &s = b.p[1];
  // Relative to p, so the products stay small.
  const i128 qx = q.x - p.x, qy = q.y - p.y, rx = r.x - p.x, ry = r.y - p.y, sx = s.x - p.x, sy = s.y - p.y;
  const i128 det = qx * (sy - ry) - qy * (sx - rx);  // q x (s - r)
  const i128 crs = rx * sy - ry * sx;  // r x s: t q = r + u (s - r) at t = crs / det
  return {p.x + roundHalfUp(qx * crs, det), p.y + roundHalfUp(qy * crs, det)};
}

struct Expected {
  int linSect;
  HxSimpleIntPoint at;
  int sectync;
};

Expected reference(const Seg &a, const Seg &b) {
  const int o1 = sign(orient(a.p[0], a.p[1], b.p[0])), o2 = sign(orient(a.p[0], a.p[1], b.p[1]));
  const int o3 = sign(orient(b.p[0], b.p[1], a.p[0])), o4 = sign(orient(b.p[0], b.p[1], a.p[1]));
  const bool parallel = orient(a.p[0], a.p[1], {a.p[0].x + (b.p[1].x - b.p[0].x), a.p[0].y + (b.p[1].y - b.p[0].y)}) == 0;
  const bool degenerate = (a.p[0].x == a.p[1].x && a.p[0].y == a.p[1].y) || (b.p[0].x == b.p[1].x && b.p[0].y == b.p[1].y);
  if (parallel || degenerate) {
    // Collinear: the other segment's ends lie on this one's line, both ways.
    const bool collinear = o1 == 0 && o2 == 0 && o3 == 0 && o4 == 0;
    const int r = collinear && boxesMeet(a, b) ? 2 : 0;
    return {r, {}, r};
  }
  const bool crosses = o1 * o2 <= 0 && o3 * o4 <= 0;
  const HxSimpleIntPoint at = lineCrossing(a, b);
  const int sectync = boxesMeet(a, b) && crosses ? 1 : 0;
  return {crosses || (inBox(at, a) && inBox(at, b)) ? 1 : 0, at, sectync};
}

// On the segment: inside its box, and axis-parallel, an end, or the foot of
// the perpendicular rounds to the point.
int pointOnLineReference(const Seg &s, const HxSimpleIntPoint &p) {
  if (!inBox(p, s)) return 0;
  const i128 dx = s.p[1].x - s.p[0].x, dy = s.p[1].y - s.p[0].y;
  if (dx == 0 || dy == 0) return 1;
  if ((p.x == s.p[0].x && p.y == s.p[0].y) || (p.x == s.p[1].x && p.y == s.p[1].y)) return 1;
  const i128 r = dx * dx + dy * dy, t = (p.x - s.p[0].x) * dx + (p.y - s.p[0].y) * dy;
  return s.p[0].x + roundHalfUp(t * dx, r) == p.x && s.p[0].y + roundHalfUp(t * dy, r) == p.y ? 1 : 0;
}

// The foot of the perpendicular from p rounded half up to the grid (p
// itself on a point segment), and whether it lies in the segment's box.
struct Foot {
  int onSegment;
  HxSimpleIntPoint at;
};
Foot footReference(const Seg &s, const HxSimpleIntPoint &p) {
  const i128 dx = s.p[1].x - s.p[0].x, dy = s.p[1].y - s.p[0].y;
  const i128 r = dx * dx + dy * dy, t = (p.x - s.p[0].x) * dx + (p.y - s.p[0].y) * dy;
  const HxSimpleIntPoint at = r == 0 ? p : HxSimpleIntPoint{s.p[0].x + roundHalfUp(t * dx, r), s.p[0].y + roundHalfUp(t * dy, r)};
  return {inBox(at, s) ? 1 : 0, at};
}

// The grid rounding as it was first written: two floor divisions in 128
// bits, of offset / den for the sign and of (2 offset + den) / (2 den) for
// the point.
i128 floorDivReference(i128 n, i128 d) {
  i128 q = n / d;
  if (n % d != 0 && ((n < 0) != (d < 0))) --q;
  return q;
}

TEST(Segments, GridRoundingAgreesWithTwoFloorDivisions) {
  const unsigned seed = 2027;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  // Magnitudes that keep num * step inside 64 bits, straddle its edge, and
  // need the full 128-bit road.
  const int bits[][3] = {{20, 20, 20}, {31, 31, 40}, {32, 31, 62}, {40, 40, 63}, {60, 60, 100}, {62, 62, 124}};
  long long checked = 0;
  for (const auto &b : bits) {
    const auto value = [&](int nbits) {
      const i128 m = (static_cast<i128>(rng()) << 64 | rng()) & ((static_cast<i128>(1) << nbits) - 1);
      return rng() % 2 ? -m : m;
    };
    std::uniform_int_distribution<int64_t> origin(-(int64_t{1} << 40), int64_t{1} << 40);
    for (int i = 0; i < 20000; ++i) {
      const i128 num = value(b[0]), step = value(b[1]);
      i128 den = value(b[2]);
      if (den == 0) den = 1 + i % 3;
      if (i % 5 == 0) den = num != 0 ? num * (1 + i % 4) : den;  // exact and half-way quotients
      const int64_t o = origin(rng);
      i128 n = num, d = den;
      if (d < 0) {
        n = -n;
        d = -d;
      }
      bool negative = false;
      const i128 got = hxs::kernel::gridValue(o, num, step, den, &negative);
      if (hxs::kernel::bitLength(hxs::kernel::magnitude(n)) + hxs::kernel::bitLength(hxs::kernel::magnitude(step)) > 124)
        continue;  // the long-double road, unchanged
      const i128 offset = n * step;
      ASSERT_EQ(got, o + floorDivReference(2 * offset + d, 2 * d)) << "bits " << b[0] << " case " << i;
      ASSERT_EQ(negative, o + floorDivReference(offset, d) < 0) << "bits " << b[0] << " case " << i;
      ++checked;
    }
  }
  std::printf("roundings checked %lld\n", checked);
  EXPECT_GT(checked, 100000);
}

TEST(Segments, AgreeWithExactArithmeticBelowTwoToThe26) {
  const unsigned seed = 2026;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  const int64_t base = int64_t{1} << 40;
  // Small spans make touches, collinear runs and grid-point hits common;
  // 2^20 straddles the edge of the 64-bit road, the large one takes
  // differences up to 2^26.
  const int64_t spans[] = {8, 64, 1 << 12, int64_t{1} << 20, (int64_t{1} << 26) - 1};
  long long ones = 0, twos = 0, onLine = 0;
  for (int64_t span : spans) {
    std::uniform_int_distribution<int64_t> coord(base, base + span);
    const auto point = [&] { return HxSimpleIntPoint{coord(rng), coord(rng)}; };
    for (int i = 0; i < 100000; ++i) {
      Seg a{{point(), point()}}, b{{point(), point()}};
      if (i % 4 == 0) b.p[0] = a.p[i % 8 == 0 ? 0 : 1];  // shared ends
      const Expected want = reference(a, b);
      HxSimpleIntPoint got{};
      const int rc = HxsLinSect(a.p, b.p, &got);
      ASSERT_EQ(rc, want.linSect) << "span " << span << " case " << i;
      if (rc == 1) {
        ASSERT_EQ(got.x, want.at.x) << "span " << span << " case " << i;
        ASSERT_EQ(got.y, want.at.y) << "span " << span << " case " << i;
      }
      ASSERT_EQ(HxsSectync(a.p, b.p), want.sectync) << "span " << span << " case " << i;
      ones += rc == 1;
      twos += rc == 2;
      // Points near the segment: its ends moved by one unit, and grid
      // points on its line.
      const HxSimpleIntPoint probes[] = {{a.p[0].x + 1, a.p[0].y}, {(a.p[0].x + a.p[1].x) / 2, (a.p[0].y + a.p[1].y) / 2},
                                         point(), {b.p[0].x, b.p[0].y}};
      for (const HxSimpleIntPoint &p : probes) {
        const int on = HxsPointOnLine(a.p, &p);
        ASSERT_EQ(on, pointOnLineReference(a, p)) << "span " << span << " case " << i;
        onLine += on;
        ASSERT_EQ(HxsSideTest(&p, &a.p[0], &a.p[1]), static_cast<double>(orient(a.p[0], a.p[1], p)))
            << "span " << span << " case " << i;
        const Foot want = footReference(a, p);
        HxSimpleIntPoint foot{};
        ASSERT_EQ(HxsPerp(a.p, &p, &foot), want.onSegment) << "span " << span << " case " << i;
        ASSERT_EQ(foot.x, want.at.x) << "span " << span << " case " << i;
        ASSERT_EQ(foot.y, want.at.y) << "span " << span << " case " << i;
      }
    }
  }
  std::printf("crossings %lld, overlaps %lld, points on segments %lld\n", ones, twos, onLine);
  EXPECT_GT(twos, 100);
  EXPECT_GT(onLine, 1000);
}

}  // namespace
