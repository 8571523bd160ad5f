// Arcs: centres, the angular test, envelopes, intersections and
// densification on worked cases; envelopes against densely sampled arcs;
// the circle template against angles computed in long double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hx_status.h"
#include "hxs_arcs.h"

inline bool operator==(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

namespace {

TEST(Arcs, CentreOfACircleThroughTwoPoints) {
  const HxSimpleIntPoint p0{0, 0}, p1{10, 0};
  const struct {
    double r;
    int rc;
    double x, y;
  } cases[] = {{13, 0, 5, 12}, {-13, 0, 5, -12}, {5, HX_E_FALSE, -1, -1}, {4, HX_E_FALSE, -1, -1}};
  for (const auto &c : cases) {
    HxSimplePoint centre{-1, -1};
    EXPECT_EQ(HxsCalcArcCenter(&p0, &p1, c.r, &centre), c.rc) << c.r;
    EXPECT_DOUBLE_EQ(centre.x, c.x) << c.r;
    EXPECT_DOUBLE_EQ(centre.y, c.y) << c.r;
    const HxSimplePoint d0{0, 0}, d1{10, 0};
    centre = {-1, -1};
    EXPECT_EQ(HxsCalcDbArcCenter(&d0, &d1, c.r, &centre), c.rc) << c.r;
    EXPECT_DOUBLE_EQ(centre.y, c.y) << c.r;
  }
  HxSimplePoint centre{-1, -1};
  EXPECT_EQ(HxsCalcArcCenter(&p0, &p0, 13, &centre), HX_E_FALSE);
}

TEST(Arcs, PointOnArcAndEnvelopes) {
  const HxsArc quarter{{10, 0}, {0, 10}, {0, 0}, 10.0}, threeQuarters{{0, 10}, {10, 0}, {0, 0}, 10.0};
  const HxsArc circle{{10, 0}, {10, 0}, {0, 0}, 10.0};
  const struct {
    HxSimpleIntPoint p;
    int onQuarter, onThree;
  } points[] = {{{7, 7}, 1, 0}, {{7, -7}, 0, 1}, {{-7, -7}, 0, 1}, {{-7, 7}, 0, 1}, {{10, 0}, 1, 1}};
  for (const auto &c : points) {
    EXPECT_EQ(HxsPointOnArc(&c.p, &quarter), c.onQuarter) << c.p.x << "," << c.p.y;
    EXPECT_EQ(HxsPointOnArc(&c.p, &threeQuarters), c.onThree) << c.p.x << "," << c.p.y;
    EXPECT_EQ(HxsPointOnArc(&c.p, &circle), 1);
  }
  const struct {
    HxsArc arc;
    HxIntEnvelope want;
  } boxes[] = {
      {quarter, {0, 0, 10, 11}},
      {threeQuarters, {-11, -11, 11, 10}},
      {circle, {-11, -11, 11, 11}},
      // Within one quadrant, forwards and all the way round, in each.
      {{{10, 1}, {8, 6}, {0, 0}, 10.0}, {8, 1, 10, 6}},
      {{{8, 6}, {10, 1}, {0, 0}, 10.0}, {-11, -11, 11, 11}},
      {{{-1, 10}, {-6, 8}, {0, 0}, 10.0}, {-6, 8, -1, 10}},
      {{{-6, 8}, {-1, 10}, {0, 0}, 10.0}, {-11, -11, 11, 11}},
      {{{-10, -1}, {-8, -6}, {0, 0}, 10.0}, {-10, -6, -8, -1}},
      {{{-8, -6}, {-10, -1}, {0, 0}, 10.0}, {-11, -11, 11, 11}},
      {{{1, -10}, {6, -8}, {0, 0}, 10.0}, {1, -10, 6, -8}},
      {{{6, -8}, {1, -10}, {0, 0}, 10.0}, {-11, -11, 11, 11}},
  };
  for (const auto &c : boxes) {
    HxIntEnvelope e{};
    HxsCalcPosarcEnvelope(&c.arc, &e);
    EXPECT_EQ(e.xmin, c.want.xmin);
    EXPECT_EQ(e.ymin, c.want.ymin);
    EXPECT_EQ(e.xmax, c.want.xmax);
    EXPECT_EQ(e.ymax, c.want.ymax);
  }
}

// The envelope holds every point of the arc and exceeds their box by at
// most 2 units on each side.
TEST(Arcs, EnvelopeHoldsTenThousandArcPointsAndExceedsThemByAtMostTwo) {
  const unsigned seed = 5103;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  for (int round = 0; round < 200; ++round) {
    const HxSimpleIntPoint c{1000000 + static_cast<int64_t>(u(rng) * 1000), 1000000 + static_cast<int64_t>(u(rng) * 1000)};
    const double r = 3 + u(rng) * 5000;
    const double a0 = -M_PI + 2 * M_PI * u(rng), a1 = -M_PI + 2 * M_PI * u(rng);
    const auto at = [&](double a) {
      return HxSimpleIntPoint{c.x + std::llround(r * std::cos(a)), c.y + std::llround(r * std::sin(a))};
    };
    const HxsArc arc{at(a0), at(a1), c, r};
    // The arc's own angular range, from its grid ends.
    const double s = std::atan2(double(arc.start.y - c.y), double(arc.start.x - c.x));
    double e = std::atan2(double(arc.end.y - c.y), double(arc.end.x - c.x));
    if (e <= s) e += 2 * M_PI;
    // The grid ends lie within 0.71 of the circle, so a sample next to an
    // end may round one unit beyond it: those are held to one unit.
    HxIntEnvelope box{arc.start.x, arc.start.y, arc.start.x, arc.start.y}, nearEnds = box;
    const auto widen = [](HxIntEnvelope &b, int64_t x, int64_t y) {
      b.xmin = std::min(b.xmin, x);
      b.ymin = std::min(b.ymin, y);
      b.xmax = std::max(b.xmax, x);
      b.ymax = std::max(b.ymax, y);
    };
    widen(box, arc.end.x, arc.end.y);
    for (int k = 0; k <= 10000; ++k) {
      const double a = s + (e - s) * k / 10000;
      const int64_t x = c.x + std::llround(r * std::cos(a)), y = c.y + std::llround(r * std::sin(a));
      widen((a - s) * r < 2 || (e - a) * r < 2 ? nearEnds : box, x, y);
    }
    HxIntEnvelope env{};
    HxsCalcPosarcEnvelope(&arc, &env);
    const std::string at_ = "seed " + std::to_string(seed) + " round " + std::to_string(round);
    EXPECT_LE(env.xmin, box.xmin) << at_;
    EXPECT_LE(env.ymin, box.ymin) << at_;
    EXPECT_GE(env.xmax, box.xmax) << at_;
    EXPECT_GE(env.ymax, box.ymax) << at_;
    EXPECT_LE(env.xmin, nearEnds.xmin + 1) << at_;
    EXPECT_LE(env.ymin, nearEnds.ymin + 1) << at_;
    EXPECT_GE(env.xmax, nearEnds.xmax - 1) << at_;
    EXPECT_GE(env.ymax, nearEnds.ymax - 1) << at_;
    EXPECT_LE(box.xmin - env.xmin, 2) << at_;
    EXPECT_LE(box.ymin - env.ymin, 2) << at_;
    EXPECT_LE(env.xmax - box.xmax, 2) << at_;
    EXPECT_LE(env.ymax - box.ymax, 2) << at_;
  }
}

TEST(Arcs, IntersectionsOnWorkedCases) {
  HxSimpleIntPoint out[2];
  // Two whole circles: 8.66 rounds to 9, -8.66 to -8 (towards zero).
  const HxsArc a{{10, 0}, {10, 0}, {0, 0}, 10}, b{{20, 0}, {20, 0}, {10, 0}, 10};
  ASSERT_EQ(HxsSectAA(&a, &b, out), 2);
  EXPECT_EQ(out[0], (HxSimpleIntPoint{5, 9}));
  EXPECT_EQ(out[1], (HxSimpleIntPoint{5, -8}));
  // The upper half of a only: one point.
  const HxsArc upper{{10, 0}, {-10, 0}, {0, 0}, 10};
  ASSERT_EQ(HxsSectAA(&upper, &b, out), 1);
  EXPECT_EQ(out[0], (HxSimpleIntPoint{5, 9}));
  // Far apart, and concentric with other radii.
  const HxsArc far{{110, 0}, {110, 0}, {100, 0}, 10}, inner{{5, 0}, {5, 0}, {0, 0}, 5};
  EXPECT_EQ(HxsSectAA(&a, &far, out), 0);
  EXPECT_EQ(HxsSectAA(&a, &inner, out), 0);
  // Concentric arcs of one circle share their common ends.
  const HxsArc left{{0, 10}, {0, -10}, {0, 0}, 10}, right{{0, -10}, {0, 10}, {0, 0}, 10};
  EXPECT_EQ(HxsSectAA(&left, &right, out), 2);
  EXPECT_EQ(out[0], (HxSimpleIntPoint{0, 10}));

  // A segment through the circle, one tangent to it, one inside it, on
  // the grid's own positive coordinates.
  const HxsArc c{{110, 100}, {110, 100}, {100, 100}, 10}, top{{110, 100}, {90, 100}, {100, 100}, 10};
  const HxSimpleIntPoint through[2] = {{80, 100}, {120, 100}}, tangent[2] = {{80, 110}, {120, 110}},
                         within[2] = {{97, 100}, {103, 101}}, vertical[2] = {{106, 80}, {106, 120}};
  ASSERT_EQ(HxsSectAL(through, &c, out), 2);
  EXPECT_EQ(out[0], (HxSimpleIntPoint{110, 100})) << "the arc's start first";
  EXPECT_EQ(out[1], (HxSimpleIntPoint{90, 100}));
  ASSERT_EQ(HxsSectAL(tangent, &c, out), 1);
  EXPECT_EQ(out[0], (HxSimpleIntPoint{100, 110}));
  EXPECT_EQ(HxsSectAL(within, &c, out), 0);
  ASSERT_EQ(HxsSectAL(through, &top, out), 2);
  ASSERT_EQ(HxsSectAL(vertical, &top, out), 1);
  EXPECT_EQ(out[0], (HxSimpleIntPoint{106, 108}));
}

// Arc-arc points lie within 1.5 units of both curves in each coordinate
// (the grid rounding of the local coordinates, which may be negative,
// truncates towards zero), arc-segment points within 0.71; their count
// matches one computed in long double wherever the curves do not come
// within a unit of tangency.
TEST(Arcs, IntersectionsAgainstLongDouble_2000Pairs) {
  const unsigned seed = 5104;
  std::printf("seed %u, 2000 circle pairs and 2000 segments\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int64_t> coord(100000, 101000);
  std::uniform_real_distribution<double> radius(5, 800);
  using LD = long double;
  const auto offCircle = [](const HxSimpleIntPoint &p, const HxsArc &c) {
    const LD dx = p.x - c.centre.x, dy = p.y - c.centre.y;
    return std::fabs(std::sqrt(dx * dx + dy * dy) - c.radius);
  };
  int compared = 0;
  for (int i = 0; i < 2000; ++i) {
    const HxsArc a{{0, 0}, {0, 0}, {coord(rng), coord(rng)}, radius(rng)};
    const HxsArc b{{0, 0}, {0, 0}, {coord(rng), coord(rng)}, radius(rng)};
    HxsArc wa = a, wb = b;  // whole circles starting at their east points
    wa.start = wa.end = {a.centre.x + std::llround(a.radius), a.centre.y};
    wb.start = wb.end = {b.centre.x + std::llround(b.radius), b.centre.y};
    HxSimpleIntPoint out[2];
    const int n = HxsSectAA(&wa, &wb, out);
    for (int k = 0; k < n; ++k) {
      EXPECT_LE(offCircle(out[k], wa), 1.5 * std::sqrt(2.0)) << "pair " << i;
      EXPECT_LE(offCircle(out[k], wb), 1.5 * std::sqrt(2.0)) << "pair " << i;
    }
    const LD dx = b.centre.x - a.centre.x, dy = b.centre.y - a.centre.y, d = std::sqrt(dx * dx + dy * dy);
    const LD gapOut = d - (LD(a.radius) + b.radius), gapIn = std::fabs(LD(a.radius) - b.radius) - d;
    if (std::fabs(gapOut) > 2 && std::fabs(gapIn) > 2 && d > 0) {
      ++compared;
      EXPECT_EQ(n, gapOut < 0 && gapIn < 0 ? 2 : 0) << "pair " << i;
    }

    // A segment against circle a.
    const HxSimpleIntPoint seg[2] = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
    const int m = HxsSectAL(seg, &wa, out);
    const LD sx = seg[1].x - seg[0].x, sy = seg[1].y - seg[0].y, len = std::sqrt(sx * sx + sy * sy);
    for (int k = 0; k < m; ++k) {
      EXPECT_LE(offCircle(out[k], wa), 0.71) << "segment " << i;
      const LD side = (sx * (out[k].y - seg[0].y) - sy * (out[k].x - seg[0].x)) / len;
      EXPECT_LE(std::fabs(side), 0.71) << "segment " << i;
    }
    // Long-double count: roots of |p0 + t d - c| = r within [0, 1].
    const LD px = seg[0].x - a.centre.x, py = seg[0].y - a.centre.y, r = a.radius;
    const LD qa = sx * sx + sy * sy, qb = 2 * (px * sx + py * sy), qc = px * px + py * py - r * r;
    const LD disc = qb * qb - 4 * qa * qc;
    const LD footDist = std::fabs(sx * py - sy * px) / len;
    if (std::fabs(footDist - r) > 2 && len > 0) {
      int want = 0;
      if (disc > 0) {
        const LD t1 = (-qb + std::sqrt(disc)) / (2 * qa), t2 = (-qb - std::sqrt(disc)) / (2 * qa);
        // Away from the segment's ends by more than a unit.
        const LD margin = 2 / len;
        if (std::fabs(t1) < margin || std::fabs(t1 - 1) < margin || std::fabs(t2) < margin ||
            std::fabs(t2 - 1) < margin)
          continue;
        want = (t1 > 0 && t1 < 1) + (t2 > 0 && t2 < 1);
      }
      ++compared;
      EXPECT_EQ(m, want) << "segment " << i;
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(Arcs, FreeDensification) {
  const HxSimpleIntPoint c{100, 100};
  std::vector<HxSimpleIntPoint> out(40);
  const HxSimpleIntPoint s{110, 100}, e{100, 110};
  // Quarter counter-clockwise in steps of 30 degrees: 30 and 60 between.
  ASSERT_EQ(HxsArcSegment(&s, &e, &c, 10, 12, out.data()), 4);
  EXPECT_EQ(out[1], (HxSimpleIntPoint{109, 105}));
  EXPECT_EQ(out[2], (HxSimpleIntPoint{105, 109}));
  EXPECT_EQ(out[3], e);
  // Clockwise the long way round: 330, 300, ... , 120 degrees.
  ASSERT_EQ(HxsArcSegment(&s, &e, &c, 10, -12, out.data()), 10);
  // -5 + 0.5 truncates towards zero: -4.
  EXPECT_EQ(out[1], (HxSimpleIntPoint{109, 96}));
  EXPECT_EQ(out[8], (HxSimpleIntPoint{96, 109}));
  // The whole circle, and the short cases.
  EXPECT_EQ(HxsArcSegment(&s, &s, &c, 10, 12, out.data()), 13);
  EXPECT_EQ(HxsArcSegment(&s, &e, &c, 1.5, 12, out.data()), 2);
  EXPECT_EQ(HxsArcSegment(&s, &e, &c, 10, 1, out.data()), 2);
}

TEST(Arcs, CircleTemplateAgainstLongDouble) {
  for (int n : {10, 100, 4, 0, -8, 98}) {
    std::vector<HxsTemplateEntry> entries(100, HxsTemplateEntry{7, 7, 7});
    HxsCircleTemplate t{n, entries.data()};
    EXPECT_EQ(HxsGenerateCircleTemplate(&t), HX_E_FALSE) << n;
    EXPECT_EQ(entries[0].key, 7) << "untouched";
  }
  for (int n = 8; n <= 96; n += 4) {
    std::vector<HxsTemplateEntry> entries(n);
    HxsCircleTemplate t{n, entries.data()};
    ASSERT_EQ(HxsGenerateCircleTemplate(&t), 0) << n;
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int k = 0; k < n; ++k) {
      const long double a = -pi + k * (2 * pi / n);
      EXPECT_LE(std::fabs(entries[k].sine - std::sin(a)), 1e-15L) << n << " " << k;
      EXPECT_LE(std::fabs(entries[k].cosine - std::cos(a)), 1e-15L) << n << " " << k;
      EXPECT_LE(std::fabs(entries[k].key - a * 6e8L), 1.0L) << n << " " << k;
      if (k > 0) {
        EXPECT_GT(entries[k].key, entries[k - 1].key);
      }
      // Exact symmetry: a + pi is the negation.
      const HxsTemplateEntry &o = entries[(k + n / 2) % n];
      EXPECT_EQ(o.sine, -entries[k].sine);
      EXPECT_EQ(o.cosine, -entries[k].cosine);
    }
  }
  std::vector<HxsTemplateEntry> twelve(12);
  HxsCircleTemplate t{12, twelve.data()};
  ASSERT_EQ(HxsGenerateCircleTemplate(&t), 0);
  EXPECT_EQ(twelve[0].key, -1884955592);  // trunc(-pi x 6e8)
  EXPECT_EQ(twelve[6].key, 0);
  EXPECT_EQ(twelve[6].cosine, 1.0);
  EXPECT_EQ(twelve[3].sine, -1.0);
}

TEST(Arcs, TemplateArcSegment) {
  std::vector<HxsTemplateEntry> entries(12);
  HxsCircleTemplate t{12, entries.data()};
  ASSERT_EQ(HxsGenerateCircleTemplate(&t), 0);
  const HxSimpleIntPoint c{100, 100};
  std::vector<HxSimpleIntPoint> out(20);
  // The quarter from 0 to 90 degrees: the template's 30 and 60 between.
  const HxSimpleIntPoint s{200, 100}, e{100, 200};
  ASSERT_EQ(HxsTemplateArcSegment(&s, &e, &c, 100, &t, out.data(), nullptr), 4);
  EXPECT_EQ(out[1], (HxSimpleIntPoint{187, 150}));
  EXPECT_EQ(out[2], (HxSimpleIntPoint{150, 187}));
  EXPECT_EQ(out[3], e);
  // No template angle strictly between: the two ends.
  const HxSimpleIntPoint s2{200, 110}, e2{190, 140};
  EXPECT_EQ(HxsTemplateArcSegment(&s2, &e2, &c, 100, &t, out.data(), nullptr), 2);
  // Across +-pi: from 150 to 210 degrees passes the template's -pi.
  const HxSimpleIntPoint s3{14, 150}, e3{14, 50};
  ASSERT_EQ(HxsTemplateArcSegment(&s3, &e3, &c, 100, &t, out.data(), nullptr), 3);
  EXPECT_EQ(out[1], (HxSimpleIntPoint{1, 100})) << "-100 + 0.5 truncates to -99";
  // The whole circle: the 12 template points, the ends and no repeat of
  // the start's own angle.
  EXPECT_EQ(HxsTemplateArcSegment(&s, &s, &c, 100, &t, out.data(), nullptr), 13);
  // A point crowding the end goes: 60 degrees lies within 8 of (151, 190).
  const HxSimpleIntPoint e4{147, 189};
  ASSERT_EQ(HxsTemplateArcSegment(&s, &e4, &c, 100, &t, out.data(), nullptr), 3);
  EXPECT_EQ(out[2], e4);
  // Output full: every limit short of the count fails, what fits stays.
  for (int room = 0; room < 4; ++room) {
    std::vector<HxSimpleIntPoint> small(4, HxSimpleIntPoint{-1, -1});
    EXPECT_EQ(HxsTemplateArcSegment(&s, &e, &c, 100, &t, small.data(), small.data() + room), HX_E_TOO_MANY_POINTS)
        << room;
    if (room > 0) {
      EXPECT_EQ(small[0], s);
    }
  }
  EXPECT_EQ(HxsTemplateArcSegment(&s, &e, &c, 100, &t, out.data(), out.data() + 4), 4);
}


// The template points of an arc as chosen by angle keys from atan2, the
// plain reading of the template: an oracle for the faster search.
std::vector<HxSimpleIntPoint> arcByAngleKeys(const HxSimpleIntPoint &s, const HxSimpleIntPoint &e,
                                             const HxSimpleIntPoint &c, double r, const HxsCircleTemplate &t) {
  const auto key = [&](const HxSimpleIntPoint &p) {
    const double a = std::atan2(static_cast<double>(p.y - c.y), static_cast<double>(p.x - c.x));
    const int32_t k = static_cast<int32_t>(std::trunc(a * HXS_TEMPLATE_KEY_SCALE));
    return k == -t.entries[0].key ? t.entries[0].key : k;
  };
  const auto index = [&](int32_t k) {
    int i = t.n - 1;
    while (i > 0 && t.entries[i].key > k) --i;
    return i;
  };
  const bool whole = s == e;
  const int32_t ks = key(s), ke = whole ? ks : key(e);
  const int i = index(ks);
  int j = index(ke);
  if (i == j && ks < ke) return {s, e};
  if (j <= i) j += t.n;
  const int64_t m = std::clamp<int64_t>(static_cast<int64_t>(r / 2), 1, 8);
  const auto far = [&](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    return std::llabs(a.x - b.x) >= m || std::llabs(a.y - b.y) >= m;
  };
  const auto quadrantOf = [](const HxSimpleIntPoint &p, const HxSimpleIntPoint &o) {
    const int64_t dx = p.x - o.x, dy = p.y - o.y;
    return dx > 0 && dy >= 0 ? 0 : dx <= 0 && dy > 0 ? 1 : dx < 0 && dy <= 0 ? 2 : dx >= 0 && dy < 0 ? 3 : 4;
  };
  std::vector<HxSimpleIntPoint> out{s};
  for (int k = i + 1; k <= j; ++k) {
    const HxsTemplateEntry &te = t.entries[k % t.n];
    const HxSimpleIntPoint p{c.x + static_cast<int64_t>(std::trunc(r * te.cosine + 0.5)),
                             c.y + static_cast<int64_t>(std::trunc(r * te.sine + 0.5))};
    if (far(p, out.back())) out.push_back(p);
  }
  if (out.size() >= 2) {
    const HxSimpleIntPoint &last = out.back();
    if (!far(last, e) || (out.size() >= 3 && quadrantOf(e, last) != quadrantOf(e, out[out.size() - 2])))
      out.pop_back();
  }
  out.push_back(e);
  return out;
}

// Ends everywhere a search by directions could go wrong: on the axes and
// diagonals exactly, on template directions to within 1e-9 radian (a large
// radius) and a unit beside them, at the +-pi seam, and at random angles;
// both ends between the same two template directions, and start = end;
// radii on either side of where neighbouring template points stop
// crowding each other.
TEST(Arcs, TemplateArcSegmentChoosesThePointsTheAngleKeysChoose_AllPairsOf48To60Ends) {
  std::mt19937_64 rng(5103);
  std::uniform_real_distribution<double> angle(-3.2, 3.2);
  std::vector<HxSimpleIntPoint> got(200);
  int compared = 0;
  for (const int n : {8, 12, 32, 96}) {
    std::vector<HxsTemplateEntry> entries(n);
    HxsCircleTemplate t{n, entries.data()};
    ASSERT_EQ(HxsGenerateCircleTemplate(&t), 0);
    for (const double r : {3.0, 17.5, 26.0, 250.0, 1000.0, 123456.0, 1e9}) {
      const HxSimpleIntPoint c{int64_t{1} << 40, (int64_t{1} << 40) + 12345};
      const int64_t ri = static_cast<int64_t>(r);
      std::vector<HxSimpleIntPoint> ends;
      const auto at = [&](int64_t dx, int64_t dy) { ends.push_back({c.x + dx, c.y + dy}); };
      for (const int64_t sx : {-1, 0, 1})
        for (const int64_t sy : {-1, 0, 1})
          if (sx != 0 || sy != 0) at(sx * ri, sy * ri);
      at(-ri, 1);
      at(-ri, -1);
      for (int k = 0; k < n; k += std::max(1, n / 12)) {
        const int64_t dx = std::llround(r * entries[k].cosine), dy = std::llround(r * entries[k].sine);
        at(dx, dy);
        at(dx + 1, dy);
        at(dx, dy - 1);
      }
      while (ends.size() < 46) {
        const double a = angle(rng);
        at(std::llround(r * std::cos(a)), std::llround(r * std::sin(a)));
      }
      // Two ends a unit apart at the same angle interval.
      at(ri, ri / 7);
      at(ri, ri / 7 + 1);
      for (const HxSimpleIntPoint &s : ends)
        for (const HxSimpleIntPoint &e : ends) {
          const std::vector<HxSimpleIntPoint> want = arcByAngleKeys(s, e, c, r, t);
          const int count = HxsTemplateArcSegment(&s, &e, &c, r, &t, got.data(), got.data() + got.size());
          ASSERT_EQ(count, static_cast<int>(want.size()))
              << "n " << n << " r " << r << " from " << s.x - c.x << "," << s.y - c.y << " to " << e.x - c.x << ","
              << e.y - c.y;
          for (int k = 0; k < count; ++k) ASSERT_EQ(got[k], want[k]) << "n " << n << " r " << r << " point " << k;
          ++compared;
        }
    }
  }
  std::printf("arcs compared: %d\n", compared);
}

}  // namespace
