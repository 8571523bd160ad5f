// The rectangle clip of areas against the area overlay with the same
// rectangle, on seeded lattice polygons with holes (sides, vertices and
// corners on the box's sides: touches, runs along sides, corners on
// vertices) and star polygons with holes (crossings rounded to the grid),
// against boxes on and off the lattice, inside holes and round everything.
// Where the clip answers, its verified result must equal the overlay's in
// area, envelope and parts; it may leave a case to the overlay, but not
// most of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hx_status.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"
#include "shape/src/overlay/line_clip.hpp"
#include "shape/src/overlay/rect_clip.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::LiveShape;
using P = HxSimpleIntPoint;

class RectClip : public hxtest::MemorySession {};

constexpr double kMinArea = 0.5, kMaxRatio = 1e12;

std::vector<P> boxRing(const HxIntEnvelope &b) {
  return {{b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmax, b.ymax}, {b.xmin, b.ymax}, {b.xmin, b.ymin}};
}

// The summed length of a shape's parts.
double perimeter(const HxShape *s) {
  double sum = 0;
  for (int i = 0; i + 1 < s->numPoints; ++i) {
    const P &a = s->points[i], &b = s->points[i + 1];
    if (!HxsIsSeparator(&a) && !HxsIsSeparator(&b)) sum += std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
  }
  return sum;
}

struct Outcome {
  bool answered = false;
};

// The clip of area to box against the overlay's piece inside both.
// Where crossings are rounded (tolerance 1: a unit times the perimeter) the
// overlay may also snap the box's sides to vertices within half a unit
// of them; on the grid the two agree exactly.
Outcome compare(HxShape *area, const HxIntEnvelope &box, double tolerance, const std::string &what) {
  Outcome o;
  LiveShape rect(HX_ENTITY_AREA, boxRing(box));
  EXPECT_EQ(HxsShapeVerify(rect.get()), 0) << what;
  HxsOverlayResult want{};
  const int wantRc = HxsOverlay(area, rect.get(), &want, kMinArea, kMaxRatio);
  EXPECT_EQ(wantRc, 0) << what;
  LiveShape got(HX_ENTITY_AREA, {{0, 0}});
  HxsShapeMakeEmpty(got.get());
  const int rc = hxs::overlay::clipAreaToRectangle(area, box, got.get(), kMinArea, kMaxRatio);
  EXPECT_TRUE(rc == 0 || rc == hxs::overlay::kGeneralRoad) << what << ": " << rc;
  if (rc == 0 && wantRc == 0) {
    const int verified = got.get()->numPoints > 0 ? HxsShapeVerify(got.get()) : 0;
    // A result that does not verify goes to the overlay as well.
    if (verified == 0) {
      o.answered = true;
      const HxShape *w = want.both;
      if (w == nullptr || w->numPoints == 0) {
        EXPECT_EQ(got.get()->numPoints, 0) << what;
      } else {
        EXPECT_GT(got.get()->numPoints, 0) << what;
        EXPECT_NEAR(got.get()->area, w->area, 1e-9 * w->area + tolerance * perimeter(w)) << what;
        const HxIntEnvelope &a = got.get()->envelope, &b = w->envelope;
        const auto near = [&](int64_t u, int64_t v) { return std::abs(u - v) <= static_cast<int64_t>(tolerance); };
        EXPECT_TRUE(near(a.xmin, b.xmin) && near(a.ymin, b.ymin) && near(a.xmax, b.xmax) && near(a.ymax, b.ymax)) << what;
        if (tolerance == 0) {
          EXPECT_EQ(HxsShapeGetPartCount(got.get()), HxsShapeGetPartCount(w)) << what;
        }
      }
    }
  }
  HxsFreeOverlay(&want);
  return o;
}

HxIntEnvelope randomBox(std::mt19937_64 &rng, int64_t lo, int64_t hi, int64_t snap) {
  std::uniform_int_distribution<int64_t> d(lo, hi);
  int64_t x0 = d(rng), x1 = d(rng), y0 = d(rng), y1 = d(rng);
  if (snap > 1) {
    for (int64_t *v : {&x0, &x1, &y0, &y1}) *v = *v / snap * snap;
  }
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  return {x0, y0, x1 + snap, y1 + snap};
}

TEST_F(RectClip, EqualsTheOverlay_LatticeAndStarPolygons_1600Seeded) {
  const unsigned seed = 5150;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  int answered = 0, cases = 0;
  for (int k = 0; k < 800; ++k) {
    const bool lattice = k % 2 == 0;
    const std::vector<hxtest::Polygon> polys{lattice ? hxtest::latticePolygon(rng, 12, 8, 200, 200, 120)
                                                     : hxtest::starPolygon(rng, 60, 3, 1000, 1000, 700)};
    LiveShape area(HX_ENTITY_AREA, hxtest::areaPoints(polys));
    if (HxsShapeVerify(area.get()) != 0) continue;
    // One box on the lattice's lines (or the star's whole units), one
    // anywhere, one round the whole area.
    const HxIntEnvelope boxes[] = {randomBox(rng, 0, 2000, lattice ? 120 : 1), randomBox(rng, 0, 2000, 1),
                                   {0, 0, 3000, 3000}};
    for (const HxIntEnvelope &box : boxes) {
      const std::string what = "case " + std::to_string(k) + " box " + std::to_string(box.xmin) + " " +
                               std::to_string(box.ymin) + " " + std::to_string(box.xmax) + " " + std::to_string(box.ymax);
      answered += compare(area.get(), box, lattice ? 0 : 1, what).answered;
      ++cases;
    }
  }
  std::printf("%d of %d answered without the overlay\n", answered, cases);
  EXPECT_GT(answered, cases / 2);
}

// Hand-made arrangements: a box inside a hole, a hole inside the box, a
// box inside the area touching nothing, a ring touching a side from inside
// and from outside, a side shared with the area.
TEST_F(RectClip, HolesTouchesAndSharedSides) {
  const auto square = [](int64_t x, int64_t y, int64_t s) { return hxtest::square(x, y, s); };
  const auto hole = [&](int64_t x, int64_t y, int64_t s) { return hxtest::reversed(square(x, y, s)); };
  struct Case {
    const char *name;
    std::vector<hxtest::Polygon> polys;
    HxIntEnvelope box;
  } cases[] = {
      {"box inside a hole", {{square(0, 0, 100), {hole(20, 20, 60)}}}, {30, 30, 70, 70}},
      {"hole inside the box", {{square(0, 0, 100), {hole(40, 40, 20)}}}, {30, 30, 70, 70}},
      {"box inside the area", {{square(0, 0, 100), {}}}, {30, 30, 70, 70}},
      {"box round the area", {{square(10, 10, 100), {}}}, {0, 0, 120, 120}},
      {"box over a corner", {{square(0, 0, 100), {hole(10, 10, 20)}}}, {50, 50, 150, 150}},
      {"shared side", {{square(0, 0, 100), {}}}, {0, 20, 50, 80}},
      {"touching a side from inside", {{{{50, 0}, {60, 10}, {40, 10}, {50, 0}}, {}}}, {0, 0, 100, 100}},
      {"touching a side from outside", {{{{40, 10}, {60, 10}, {50, 20}, {40, 10}}, {}}}, {0, 20, 100, 100}},
      {"hole touching the box's side", {{square(0, 0, 100), {hole(30, 20, 20)}}}, {10, 40, 90, 90}},
      {"hole crossing two sides", {{square(0, 0, 100), {hole(60, 60, 30)}}}, {10, 10, 70, 70}},
  };
  for (const Case &c : cases) {
    LiveShape area(HX_ENTITY_AREA, hxtest::areaPoints(c.polys));
    ASSERT_EQ(HxsShapeVerify(area.get()), 0) << c.name;
    compare(area.get(), c.box, 0, c.name);
  }
}

}  // namespace
