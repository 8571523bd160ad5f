// Measures of parametric shapes from their description: the axis directions
// of an arc, exact envelopes, area and length formulas against densified
// rings, the label point, the XDR byte count against libtirpc, and the text
// description.
#include <gtest/gtest.h>
#include <rpc/xdr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"

namespace {

// The generators take degrees, while the stored angles and the internal checks work in radians.
constexpr double kDeg = M_PI / 180;

class ParametricMeasures : public hxtest::MemorySession {
 protected:
  // Makes an empty shape with its X, Y, Z and M origins at 0. The argument is the number of grid
  // steps in one coordinate unit: with 1000 a coordinate of 100 is stored as 100000, and with 1
  // the stored numbers equal the coordinates, so block fields and results compare directly. The
  // calling test frees the shape.
  HxShape *create(double units = 1000) {
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, 0, 0, units);
    HxCoordRefSetZ(&ref, 0, units);
    HxCoordRefSetM(&ref, 0, units);
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
    return shape;
  }
};

// The expected flags stand in the order east, north, west, south. An arc whose end lies below its
// start runs on through 360: from 280 to 200 it goes past 0, 90 and 180 but stops short of 270,
// hence 1, 1, 1, 0.
TEST(ArcExtrema, DirectionsPassedByTheCounterClockwiseArc) {
  struct Case {
    double s, e;  // degrees
    HxsArcExtrema want;
  };
  const Case cases[] = {
      {10, 80, {0, 0, 0, 0}},    {80, 100, {0, 1, 0, 0}},   {10, 300, {0, 1, 1, 1}},
      {300, 30, {1, 0, 0, 0}},   {80, 10, {1, 1, 1, 1}},    {100, 200, {0, 0, 1, 0}},
      {100, 50, {1, 0, 1, 1}},   {200, 100, {1, 1, 0, 1}},  {200, 300, {0, 0, 0, 1}},
      {280, 200, {1, 1, 1, 0}},  {280, 350, {0, 0, 0, 0}},  {90, 180, {0, 1, 0, 0}},  // starting exactly north counts as passing it
  };
  for (const Case &c : cases) {
    // Starts at neither 0 nor 1, so a direction left unwritten cannot match the expected flag by
    // luck.
    HxsArcExtrema got{-1, -1, -1, -1};
    S_CheckExtremaContained(c.s * kDeg, c.e * kDeg, &got);
    EXPECT_EQ(got.east, c.want.east) << c.s << " " << c.e;
    EXPECT_EQ(got.north, c.want.north) << c.s << " " << c.e;
    EXPECT_EQ(got.west, c.want.west) << c.s << " " << c.e;
    EXPECT_EQ(got.south, c.want.south) << c.s << " " << c.e;
  }
}

TEST_F(ParametricMeasures, WedgeEnvelopesFromArcsNotJustEndPoints) {
  struct Case {
    double s, e, R, r;
    HxEnvelope want;
  };
  const double c80 = 10 * std::cos(80 * kDeg), s80 = 10 * std::sin(80 * kDeg);
  // Bounds are cut to the grid of 0.001, not rounded or widened. For 80 to 100 degrees the
  // half-width is 10 cos 80 = 1.73648, so 98.26352 becomes 98.263 and 101.73648 becomes 101.736.
  // With inner radius 0 the centre is a corner of the wedge and can itself be a bound, as in the
  // lower y of 100 here.
  const Case cases[] = {
      // The north bound comes from the arc passing north.
      {80, 100, 10, 0, {98.263, 100, 101.736, 110}},
      // Bounded by the two outer ends and the centre.
      {10, 80, 10, 0, {100, 100, std::trunc(1e3 * (100 + 10 * std::cos(10 * kDeg))) / 1e3,
                       std::trunc(1e3 * (100 + s80)) / 1e3}},
      // Wraps through east only; the east bound is cx + R.
      {300, 30, 10, 0, {100, std::trunc(1e3 * (100 - 10 * std::sin(60 * kDeg))) / 1e3, 110,
                        std::trunc(1e3 * (100 + 5)) / 1e3}},
      // Start in the first quadrant, end below it: all four directions.
      {80, 10, 10, 4, {90, 90, 110, 110}},
  };
  (void)c80;
  for (const Case &c : cases) {
    HxShape *shape = create();
    ASSERT_EQ(HxShapeGenerateWedge(100, 100, c.s, c.e, c.R, c.r, 40, shape), 0);
    HxEnvelope env;
    ASSERT_EQ(HxShapeGetExtent(shape, 0, &env), 0);
    // The tolerance is far below one grid step, so a bound that is off by a single unit fails.
    EXPECT_NEAR(env.xmin, c.want.xmin, 1e-9) << c.s << " " << c.e;
    EXPECT_NEAR(env.ymin, c.want.ymin, 1e-9) << c.s << " " << c.e;
    EXPECT_NEAR(env.xmax, c.want.xmax, 1e-9) << c.s << " " << c.e;
    EXPECT_NEAR(env.ymax, c.want.ymax, 1e-9) << c.s << " " << c.e;
    HxShapeFree(shape);
  }
}

// For semi-axes 2 and 1, h = (1 / 3)^2 = 1 / 9, and pi * 3 * (1 + 3h / (10 + sqrt(4 - 3h))) gives
// 9.6884482161. That lies about 4.4e-9 below the exact perimeter, so the 1e-14 tolerance tells the
// approximation from the exact value. With equal semi-axes h is 0 and the formula becomes the
// circumference.
TEST_F(ParametricMeasures, EllipseLengthIsRamanujansSecondApproximation) {
  HxShape *shape = create(1);
  double length = 0;
  ASSERT_EQ(HxShapeGenerateEllipse(1000, 1000, 5, 5, 0, 9, shape), 0);
  ASSERT_EQ(HxShapeGetLength(shape, 0, &length), 0);
  EXPECT_DOUBLE_EQ(length, 2 * M_PI * 5);
  ASSERT_EQ(HxShapeGenerateEllipse(1000, 1000, 2, 1, 0, 9, shape), 0);
  ASSERT_EQ(HxShapeGetLength(shape, 0, &length), 0);
  EXPECT_NEAR(length, 9.688448216130086, 1e-14);
  EXPECT_NEAR(length, 9.688448220547676, 5e-9);  // the exact perimeter, by the AGM
  HxShapeFree(shape);
}

TEST_F(ParametricMeasures, WedgeOfEqualAnglesFromStorageSweepsTheWholeTurn) {
  HxShape *shape = create(1);
  ASSERT_EQ(HxShapeGenerateWedge(1000, 1000, 30, 60, 10, 0, 9, shape), 0);
  // The generator refuses equal angles, so a valid wedge is made first and its block is then
  // edited in place, as if it had been read from storage.
  shape->parametric->u.wedge.endAngle = shape->parametric->u.wedge.startAngle;
  EXPECT_DOUBLE_EQ(HxsParametricShapeArea(shape), M_PI * 100);
  // The full outer circle plus the two straight sides of 10 from the centre. They are still
  // counted although they now lie on top of each other.
  EXPECT_DOUBLE_EQ(HxsParametricShapeLength(shape), 2 * M_PI * 10 + 20);
  HxShapeFree(shape);
}

TEST_F(ParametricMeasures, BlocksFromStorageOffTheGridHaveNoEnvelope) {
  struct Case {
    const char *what;
    void (*breakIt)(HxParametricBlock &);
  };
  // Each edit breaks a valid wedge from 10 to 80 degrees, centre (100, 100). That wedge opens up
  // and to the right, so even with an outer radius of centre.y + 1 its own outline would stay
  // above 0. It is refused all the same: the whole circle has to fit on the grid, not just the
  // part swept. INT64_MAX covers the case where adding the radius to the centre would overflow.
  const Case cases[] = {
      {"NaN end angle", [](HxParametricBlock &b) { b.u.wedge.endAngle = std::nan(""); }},
      {"infinite start", [](HxParametricBlock &b) { b.u.wedge.startAngle = INFINITY; }},
      {"reaching below 0", [](HxParametricBlock &b) { b.u.wedge.outerRadius = b.centre.y + 1; }},
      {"reaching past int64", [](HxParametricBlock &b) { b.u.wedge.outerRadius = INT64_MAX; }},
      {"inner past outer", [](HxParametricBlock &b) { b.u.wedge.innerRadius = b.u.wedge.outerRadius * 3; }},
  };
  for (const Case &c : cases) {
    HxShape *shape = create();
    ASSERT_EQ(HxShapeGenerateWedge(100, 100, 10, 80, 10, 2, 20, shape), 0);
    c.breakIt(*shape->parametric);
    // Copied before the call, because a refused block must leave the earlier envelope in the shape
    // as it was.
    const HxIntEnvelope before = shape->envelope;
    EXPECT_EQ(HxsParametricNvelop(shape), HX_E_INVALID_SHAPE) << c.what;
    EXPECT_EQ(shape->envelope.xmax, before.xmax) << c.what;  // unchanged
    double xy[2];
    EXPECT_EQ(HxsShapeGenerateParametricLabelPoint(shape, xy), HX_E_INVALID_SHAPE) << c.what;
    HxShapeFree(shape);
  }
}

TEST_F(ParametricMeasures, LabelPointAtMidAngleAndMidRadius) {
  HxShape *shape = create();
  double xy[2];
  // A shape without a block is answered with HX_E_FALSE, which is distinct from the
  // HX_E_INVALID_SHAPE given below for a block whose kind is none.
  EXPECT_EQ(HxsShapeGenerateParametricLabelPoint(shape, xy), HX_E_FALSE);
  // The wedge crosses east, so the plain mean of its angles, (350 + 10) / 2 = 180, would put the
  // label on the opposite side. Half of the 20 degree sweep added to 350 gives 360, and the mean
  // radius is (2 + 10) / 2 = 6.
  ASSERT_EQ(HxShapeGenerateWedge(100, 100, 350, 10, 10, 2, 20, shape), 0);
  ASSERT_EQ(HxsShapeGenerateParametricLabelPoint(shape, xy), 0);
  EXPECT_NEAR(xy[0], 106, 1e-3);  // angle 0, radius 6
  EXPECT_NEAR(xy[1], 100, 1e-3);
  ASSERT_EQ(HxShapeGenerateCircle(50, 60, 1, 9, shape), 0);
  ASSERT_EQ(HxsShapeGenerateParametricLabelPoint(shape, xy), 0);
  EXPECT_DOUBLE_EQ(xy[0], 50);
  EXPECT_DOUBLE_EQ(xy[1], 60);
  shape->parametric->kind = HX_PARAMETRIC_NONE;
  EXPECT_EQ(HxsShapeGenerateParametricLabelPoint(shape, xy), HX_E_INVALID_SHAPE);
  HxShapeFree(shape);
}

// The block written by libtirpc in the storage order, element by element.
int tirpcBytes(const HxParametricBlock &b) {
  // Ample for the largest block, which takes 76 bytes.
  unsigned char buffer[256];
  XDR x;
  xdrmem_create(&x, reinterpret_cast<char *>(buffer), sizeof buffer, XDR_ENCODE);
  u_short kind = static_cast<u_short>(b.kind), flags = b.flags;
  // Zeros stand in for the real fields, because the XDR size of these types does not depend on the
  // value.
  quad_t v = 0;
  double d = 0;
  int n = 0;
  // XDR widens a short to 4 bytes, so kind and flags take 8 together. A block of kind none ends
  // here, whatever its flags say.
  bool ok = xdr_u_short(&x, &kind) && xdr_u_short(&x, &flags);
  if (b.kind != HX_PARAMETRIC_NONE) {
    ok = ok && xdr_hyper(&x, &v) && xdr_hyper(&x, &v);
    if (b.flags & HX_PARAMETRIC_HAS_Z) ok = ok && xdr_hyper(&x, &v);
    if (b.flags & HX_PARAMETRIC_HAS_M) ok = ok && xdr_hyper(&x, &v);
    // Indexed by kind, which must be 0 to 3: none, circle, ellipse, wedge. The hypers are the
    // radii or semi-axes, the doubles the angles. A wedge with Z and M adds up to 8 + 16 + 8 + 8 +
    // 16 + 16 + 4 = 76 bytes, a plain circle to 8 + 16 + 8 + 4 = 36.
    const int hypers[] = {0, 1, 2, 2}, doubles[] = {0, 0, 1, 2};
    for (int i = 0; i < hypers[b.kind]; ++i) ok = ok && xdr_hyper(&x, &v);
    for (int i = 0; i < doubles[b.kind]; ++i) ok = ok && xdr_double(&x, &d);
    ok = ok && xdr_int(&x, &n);
  }
  // The position must be read before the stream is destroyed. A failed encoding gives -1, which
  // matches no real size.
  const int bytes = ok ? static_cast<int>(xdr_getpos(&x)) : -1;
  xdr_destroy(&x);
  return bytes;
}

TEST(ParametricXdrSize, EveryKindAndFlagPairAgainstLibtirpc) {
  int largest = 0;
  for (int kind = 0; kind <= 3; ++kind) {
    for (uint16_t flags = 0; flags <= 3; ++flags) {
      HxParametricBlock b{};
      b.kind = kind;
      b.flags = flags;
      EXPECT_EQ(HxsParametricShapeXDRBufferSize(&b), tirpcBytes(b)) << kind << " " << flags;
      largest = std::max(largest, tirpcBytes(b));
    }
  }
  // Without a block the answer is the size of the largest one, enough to hold a block of any known
  // kind.
  EXPECT_EQ(HxsParametricShapeXDRBufferSize(nullptr), largest);
  EXPECT_EQ(largest, 76);
  HxParametricBlock unknown{};
  unknown.kind = 4;
  EXPECT_EQ(HxsParametricShapeXDRBufferSize(&unknown), -1);
}

// Collects what the printer writes to a stream, so that a test can compare it as a string.
std::string printed(HxShape *shape, const char *prefix) {
  char *text = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  HxsShapePrintParameters(shape, prefix, f);
  // The buffer and its size are certain to be up to date only after a flush or close, so the
  // stream is closed before the string is built. The buffer then belongs to the caller and is
  // freed below.
  std::fclose(f);
  std::string out(text, size);
  std::free(text);
  return out;
}

TEST_F(ParametricMeasures, PrintParametersOfACircleWithZAndM) {
  HxShape *shape = create();
  // A shape without a block prints nothing, not even the prefix.
  EXPECT_EQ(printed(shape, "> "), "");
  const HxPoint centre{100.5, 200.25, 3, 4};
  ASSERT_EQ(HxShapeGenerateCircleZM(&centre, 10, 33, 1, 1, shape), 0);
  EXPECT_EQ(printed(shape, "> "),
            "> Shape Type:     Circle\n"
            "> Flags:          3\n"
            ">             Has Z\n"
            ">             Has M\n"
            "> Center Point:         100.50000,      200.25000,        3.00000,        4.00000\n"
            "> Radius:                10.00000\n"
            "> Num of Points:  33\n");
  // Generated over the circle with Z and M: the flags return to 0 and the centre loses its last
  // two numbers. Angles are printed in radians, so 90 degrees reads 1.57080.
  ASSERT_EQ(HxShapeGenerateWedge(100, 100, 90, 180, 10, 2, 20, shape), 0);
  EXPECT_EQ(printed(shape, ""),
            "Shape Type:     Wedge\n"
            "Flags:          0\n"
            "Center Point:         100.00000,      100.00000\n"
            "Start Angle:             1.57080\n"
            "End Angle:               3.14159\n"
            "Outer Radius:           10.00000\n"
            "Inner Radius:            2.00000\n"
            "Num of Points:  20\n");
  HxShapeFree(shape);
}

// ---- Property: generated rings against the formulas ---------------------

struct Dense {
  std::vector<double> x, y;
  void add(double px, double py) {
    x.push_back(px);
    y.push_back(py);
  }
  double area() const {
    // Relative to the first point: far from the origin the products cancel.
    double s = 0;
    // The bound is written as i + 1 < size so that an empty curve gives 0 instead of wrapping the
    // unsigned size. The sign of the sum depends on the direction of the ring, hence the absolute
    // value at the end.
    for (size_t i = 0; i + 1 < x.size(); ++i)
      s += (x[i] - x[0]) * (y[i + 1] - y[0]) - (x[i + 1] - x[0]) * (y[i] - y[0]);
    return std::fabs(s) / 2;
  }
  double length() const {
    double s = 0;
    for (size_t i = 0; i + 1 < x.size(); ++i) s += std::hypot(x[i + 1] - x[i], y[i + 1] - y[i]);
    return s;
  }
};

// The curve of a block traced independently of the generators, in 10,000
// points, in system units.
Dense densify(const HxParametricBlock &b) {
  constexpr int kSteps = 10000;
  const double cx = static_cast<double>(b.centre.x), cy = static_cast<double>(b.centre.y);
  Dense d;
  // Adds steps + 1 points, both ends included. A negative delta runs the arc clockwise.
  const auto arc = [&](double r, double from, double delta, int steps) {
    for (int k = 0; k <= steps; ++k) {
      const double t = from + delta * k / steps;
      d.add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
  };
  if (b.kind == HX_PARAMETRIC_CIRCLE) {
    arc(static_cast<double>(b.u.circle.radius), 0, 2 * M_PI, kSteps);
  } else if (b.kind == HX_PARAMETRIC_ELLIPSE) {
    const double a = static_cast<double>(b.u.ellipse.semiMajor), c = static_cast<double>(b.u.ellipse.semiMinor);
    const double phi = b.u.ellipse.angle;
    for (int k = 0; k <= kSteps; ++k) {
      const double t = 2 * M_PI * k / kSteps;
      const double u = a * std::cos(t), v = c * std::sin(t);
      // The point is found on the unrotated axes, then turned by phi and moved to the centre.
      d.add(cx + u * std::cos(phi) - v * std::sin(phi), cy + u * std::sin(phi) + v * std::cos(phi));
    }
  } else {
    const auto &w = b.u.wedge;
    const double s = w.startAngle, e = w.endAngle;
    // An end that is not above the start lies one turn further on: 350 to 10 degrees sweeps 10 +
    // 360 - 350 = 20.
    const double sw = s < e ? e - s : e + 2 * M_PI - s;
    arc(static_cast<double>(w.outerRadius), s, sw, kSteps);
    // The ring runs along the outer arc and comes back along the inner one in the opposite
    // direction. An inner arc of radius 0 would repeat the centre thousands of times, so one point
    // replaces it.
    if (w.innerRadius == 0)
      d.add(cx, cy);
    else
      arc(static_cast<double>(w.innerRadius), e, -sw, kSteps);
    // Closes the ring, so that the last straight side enters both the length and the area.
    d.add(d.x[0], d.y[0]);
  }
  return d;
}

TEST_F(ParametricMeasures, ThousandSeededBlocksAgreeWithTheirDensifiedCurves) {
  // A fixed seed, printed with the block number on failure, lets a failing block be generated
  // again.
  const unsigned seed = 20261226;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  HxShape *shape = create(1);
  int ellipsesChecked = 0;
  for (int i = 0; i < 1000; ++i) {
    const int kind = 1 + i % 3;
    // Centres lie at 1e6 or above and radii stay below 1.1e5, so no block is refused for leaving
    // the grid.
    const double cx = 1e6 + unit(rng) * 1e6, cy = 1e6 + unit(rng) * 1e6;
    const double R = 10 + unit(rng) * 1e5;
    const int n = 9 + static_cast<int>(unit(rng) * 400);
    int rc;
    if (kind == HX_PARAMETRIC_CIRCLE) {
      rc = HxShapeGenerateCircle(cx, cy, R, n, shape);
    } else if (kind == HX_PARAMETRIC_ELLIPSE) {
      rc = HxShapeGenerateEllipse(cx, cy, R, R * (0.05 + 0.95 * unit(rng)), unit(rng) * 359.99, n, shape);
    } else {
      const double s = unit(rng) * 359.99, e = unit(rng) * 359.99;
      rc = HxShapeGenerateWedge(cx, cy, s, e, R, unit(rng) < 0.3 ? 0 : R * 0.9 * unit(rng), n, shape);
    }
    ASSERT_EQ(rc, 0) << "seed " << seed << " block " << i;
    // The curve is traced from the stored block, not from the random arguments, because storing
    // rounds the sizes to whole units. A radius of 10.4 kept as 10 would already change the area
    // by 8 percent.
    const HxParametricBlock b = *shape->parametric;
    const HxIntEnvelope env = shape->envelope;
    for (int k = 0; k < shape->numPoints; ++k) {
      const HxSimpleIntPoint &p = shape->points[k];
      ASSERT_TRUE(p.x >= env.xmin - 1 && p.x <= env.xmax + 1 && p.y >= env.ymin - 1 && p.y <= env.ymax + 1)
          << "seed " << seed << " block " << i << " vertex " << k;
    }
    const Dense d = densify(b);
    const auto [xlo, xhi] = std::minmax_element(d.x.begin(), d.x.end());
    const auto [ylo, yhi] = std::minmax_element(d.y.begin(), d.y.end());
    // A bound is a truncation (1 unit), the densification falls short of
    // an extreme by at most R (1 - cos(pi / 10000)) < 0.005 units.
    constexpr double kTol = 1.005;
    EXPECT_NEAR(static_cast<double>(env.xmin), *xlo, kTol) << i;
    EXPECT_NEAR(static_cast<double>(env.xmax), *xhi, kTol) << i;
    EXPECT_NEAR(static_cast<double>(env.ymin), *ylo, kTol) << i;
    EXPECT_NEAR(static_cast<double>(env.ymax), *yhi, kTol) << i;
    // The envelope checks above still cover the flat ellipses; just the area and length
    // comparisons are skipped.
    if (kind == HX_PARAMETRIC_ELLIPSE &&
        static_cast<double>(b.u.ellipse.semiMinor) < 0.2 * static_cast<double>(b.u.ellipse.semiMajor))
      continue;  // Ramanujan's approximation drifts past 1e-6 for flatter ellipses
    ellipsesChecked += kind == HX_PARAMETRIC_ELLIPSE;
    // A ring of 10,000 steps falls short of the true area by about (2 pi / 10000)^2 / 6 = 6.6e-8
    // in relative terms, well inside the tolerance.
    EXPECT_NEAR(shape->area / d.area(), 1, 1e-6) << "seed " << seed << " block " << i;
    EXPECT_NEAR(shape->length / d.length(), 1, 1e-6) << "seed " << seed << " block " << i;
  }
  // Guards against the skip swallowing the test: 333 blocks are ellipses, and with ratios spread
  // evenly from 0.05 to 1 about 84 percent of them, some 280, should be compared.
  EXPECT_GT(ellipsesChecked, 250);
  HxShapeFree(shape);
}

}  // namespace
