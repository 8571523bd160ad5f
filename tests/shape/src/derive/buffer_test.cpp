// The public buffer around its services: argument rules, the copy at
// distance 0, the distance on the grid, the attempts at m, m + 50, ...,
// m + 200 and the envelope fallback, seen through services put in front of
// the library's own; failures leave the output nil.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "derive_shapes.hpp"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "memory_session.hpp"
#include "shape/src/derive/buffer_services.hpp"

namespace {

using derivetest::Out;
using derivetest::P;
using derivetest::pointsOf;
using derivetest::Shape;
using hxtest::ccw;

// What the stand-in services saw and are to answer.
struct Script {
  struct Call {
    std::vector<P> shape;
    double d;
  };
  std::vector<Call> calls;
  std::vector<int> bufferAnswers;  // by attempt; past the end: success
  // The count runs over the whole buffer call and includes the check of the envelope rectangle
  // itself: after five rejected results, the sixth verification is the rectangle's.
  int failVerifications = 0;       // the first n verifications answer verifyAnswer
  int verifyAnswer = HX_E_INVALID_SHAPE;
  int verifications = 0;
  bool consume = false;  // success with a nil result
};
// The services are plain functions with no context argument, so they reach the running test's
// script through this pointer. The fixture sets it before installing them.
Script *gScript = nullptr;

// A square of side 2 |d| round the shape's envelope centre, or a partly
// written one with the scripted failure.
int scriptedBuffer(const HxShape *shape, double d, HxShape *result, int, int maxPoints) {
  Script &s = *gScript;
  s.calls.push_back({pointsOf(shape), d});
  const size_t n = s.calls.size() - 1;
  const int answer = n < s.bufferAnswers.size() ? s.bufferAnswers[n] : HX_OK;
  // The call is already recorded at this point, so a refusal for the limit still counts as an
  // attempt. Five is the closed square's point count, its first point repeated at the end.
  if (maxPoints < 5) return HX_E_TOO_MANY_POINTS;
  const HxIntEnvelope &e = shape->envelope;
  // For kLine the envelope runs from 10000 to 20000 in x and 10000 to 16000 in y, so the centre is
  // (15000, 13000). At d = 1000 the square starts at (14000, 12000) with side 2000.
  const int64_t cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2,
                r = static_cast<int64_t>(std::fabs(d));
  const std::vector<P> ring = ccw(cx - r, cy - r, 2 * r);
  for (size_t i = 0; i < ring.size(); ++i) result->points[i] = ring[i];
  result->entity = HX_ENTITY_AREA;
  // A failing answer still leaves an area entity and three points behind, so the tests can tell
  // whether the caller clears up after a failed attempt.
  result->numPoints = answer == HX_OK ? 5 : 3;
  if (answer == HX_OK && s.consume) {
    result->numPoints = 0;
    result->entity = HX_ENTITY_NIL;
  }
  return answer;
}

int scriptedVerify(HxShape *shape) {
  Script &s = *gScript;
  // The counter advances on each call, passing or not. Once the scripted failures are used up the
  // real verifier decides, so an accepted result has to be a valid shape.
  if (s.verifications++ < s.failVerifications) return s.verifyAnswer;
  return HxsShapeVerify(shape);
}

const hxs::derive::BufferServices kScripted{scriptedBuffer, scriptedVerify};

class Buffer : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    gScript = &script;
    hxs::derive::setBufferServices(&kScripted);
  }
  void TearDown() override {
    hxs::derive::setBufferServices(nullptr);
    gScript = nullptr;
    MemorySession::TearDown();
  }
  std::vector<double> distances() const {
    std::vector<double> out;
    for (const auto &c : script.calls) out.push_back(c.d);
    return out;
  }
  Script script;
};

// A line on a grid of 1000 units per world unit.
std::vector<P> kLine{{10000, 10000}, {20000, 10000}, {20000, 16000}};

TEST_F(Buffer, ArgumentRules) {
  Shape line(HX_ENTITY_LINE, kLine, 1000);
  Out out;
  // A zeroed struct that HxShapeCreate never set up; it has to be refused both as the input and as
  // the output.
  HxShape dead{};
  EXPECT_EQ(HxShapeGenerateBufferEx(&dead, 1, 96, 100, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeGenerateBufferEx(line.get(), 1, 96, 100, &dead), HX_E_INVALID_SHAPE_OBJECT);
  const struct {
    int perCircle, limit, want;
  } cases[] = {{100, 100, HX_E_INVALID_VALUE},
               {94, 100, HX_E_INVALID_VALUE},
               {4, 100, HX_E_INVALID_VALUE},
               {0, 100, HX_E_INVALID_VALUE},
               {96, 0, HX_E_INVALID_VALUE},
               {8, -5, HX_E_INVALID_VALUE},
               {8, 100, HX_OK},
               {96, 100, HX_OK},
               {12, 5, HX_OK}};
  for (const auto &c : cases)
    EXPECT_EQ(HxShapeGenerateBufferEx(line.get(), 1, c.perCircle, c.limit, out.get()), c.want)
        << c.perCircle << " per circle, limit " << c.limit;
  EXPECT_EQ(HxShapeGenerateBuffer(line.get(), 1, 0, out.get()), HX_E_INVALID_VALUE);
  HxShapeSetReadOnly(out.get(), 1);
  EXPECT_EQ(HxShapeGenerateBuffer(line.get(), 1, 100, out.get()), HX_E_READ_ONLY);
  HxShapeSetReadOnly(out.get(), 0);
}

TEST_F(Buffer, DistanceZeroIsAnExactCopy) {
  Shape line(HX_ENTITY_LINE, kLine, 1000, true, {1, 2, 3}, {4, 5, 6});
  Out out;
  ASSERT_EQ(HxShapeGenerateBuffer(line.get(), 0.0, 10, out.get()), HX_OK);
  // Distance 0 is answered without any service call, which is why the line stays a line and keeps
  // its Z and M, unlike a buffered result.
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(pointsOf(out.get()), kLine);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_LINE);
  ASSERT_NE(out.get()->z, nullptr);
  ASSERT_NE(out.get()->m, nullptr);
  EXPECT_EQ(out.get()->z[2], 3);
  EXPECT_EQ(out.get()->m[0], 4);
  EXPECT_EQ(out.get()->coordRef->xyUnits, 1000);
}

TEST_F(Buffer, TheDistanceGoesOnTheGridWithItsSign) {
  Shape line(HX_ENTITY_LINE, kLine, 1000, true, {1, 2, 3});
  Out out;
  ASSERT_EQ(HxShapeGenerateBufferEx(line.get(), 2.5004, 8, 10, out.get()), HX_OK);
  ASSERT_EQ(HxShapeGenerateBufferEx(line.get(), -0.0016, 8, 10, out.get()), HX_OK);
  // At 1000 units per world unit, 2.5004 becomes 2500.4 and goes to 2500, while -0.0016 becomes
  // -1.6 and goes to -2. Truncation would have given -1.
  EXPECT_EQ(distances(), (std::vector<double>{2500, -2}));
  // The result has no Z or M and the shape's reference.
  EXPECT_EQ(out.get()->z, nullptr);
  EXPECT_EQ(out.get()->m, nullptr);
  EXPECT_EQ(out.get()->coordRef->xyUnits, 1000);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);

  // Off the grid, or not a number.
  for (double d :
       {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(HxShapeGenerateBuffer(line.get(), d, 10, out.get()), HX_E_COORD_OUT_OF_BOUNDS) << d;
  // Still the two calls from the successful distances: the three refused ones are turned away
  // before any service runs.
  EXPECT_EQ(script.calls.size(), 2u);
}

TEST_F(Buffer, ResultsThatNeverVerifyFallBackToTheEnvelope) {
  Shape line(HX_ENTITY_LINE, kLine, 1000);
  for (const auto &[distance, m] : {std::pair{2.0, 2000.0}, std::pair{-2.0, -2000.0}}) {
    script = {};
    script.failVerifications = 5;
    // Both answers have to lead to another attempt; other verification failures, such as
    // HX_E_SELF_INTERSECTING, end the call at once.
    script.verifyAnswer = (m > 0) ? HX_E_INVALID_SHAPE : HX_E_FALSE;
    Out out;
    ASSERT_EQ(HxShapeGenerateBuffer(line.get(), distance, 100, out.get()), HX_OK);
    // The step of 50 is added with its sign, so a negative distance shrinks in size: -2000, -1950,
    // up to -1800. The envelope fallback then starts over from the unchanged m.
    EXPECT_EQ(distances(), (std::vector<double>{m, m + 50, m + 100, m + 150, m + 200, m}))
        << distance;
    // The last is the envelope rectangle, counter-clockwise from its minimum.
    ASSERT_EQ(script.calls.size(), 6u);
    EXPECT_EQ(script.calls[5].shape,
              (std::vector<P>{
                  {10000, 10000}, {20000, 10000}, {20000, 16000}, {10000, 16000}, {10000, 10000}}));
    EXPECT_EQ(script.calls[0].shape, kLine);
    EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);
  }
}

TEST_F(Buffer, RetriesStopAtTheFirstGoodAttempt) {
  Shape line(HX_ENTITY_LINE, kLine, 1000);
  script.bufferAnswers = {HX_E_NODE_DEGREE, HX_E_NODE_ANGLE};
  script.failVerifications = 1;
  Out out;
  ASSERT_EQ(HxShapeGenerateBuffer(line.get(), 1, 100, out.get()), HX_OK);
  // Attempts one and two fail to build, the third builds but is rejected by the scripted
  // verification, and the fourth, at 1000 + 3 * 50 = 1150, passes.
  EXPECT_EQ(distances(), (std::vector<double>{1000, 1050, 1100, 1150}));
  EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), 2300.0 * 2300.0);
}

TEST_F(Buffer, FailuresLeaveTheOutputNil) {
  Shape line(HX_ENTITY_LINE, kLine, 1000);
  // If the fifth attempt fails to build, its own answer picks the error and the envelope is not
  // tried, even after four failed verifications. Errors outside the retried ones stop the loop
  // where they occur, and a broken result is reported as HX_E_INVALID_SHAPE.
  const struct {
    const char *what;
    std::vector<int> answers;
    int failVerifications, verifyAnswer;
    int want;
    // Counts buffer calls only. When the envelope rectangle fails its own verification the count
    // stays at 5, because the rectangle is checked before it is buffered.
    size_t attempts;
  } cases[] = {
      {"nodes never ordered", {-666, -777, -666, -666, -777}, 0, 0, HX_E_NODE_ANGLE, 5},
      {"nodes unordered after failed verifications",
       {0, 0, 0, 0, -666},
       4,
       HX_E_INVALID_SHAPE,
       HX_E_NODE_DEGREE,
       5},
      {"buffer out of bounds", {HX_E_BUFFER_OUT_OF_BOUNDS}, 0, 0, HX_E_BUFFER_OUT_OF_BOUNDS, 1},
      {"over the point limit on a retry",
       {-777, HX_E_TOO_MANY_POINTS},
       0,
       0,
       HX_E_TOO_MANY_POINTS,
       2},
      {"self-intersecting result", {}, 1, HX_E_SELF_INTERSECTING, HX_E_SELF_INTERSECTING, 1},
      {"broken result", {}, 1, HX_E_SHAPE_INTEGRITY, HX_E_INVALID_SHAPE, 1},
      {"envelope rectangle fails too", {}, 6, HX_E_FALSE, HX_E_INVALID_SHAPE, 5},
      {"envelope buffer fails",
       {0, 0, 0, 0, 0, HX_E_TOO_MANY_POINTS},
       5,
       HX_E_FALSE,
       HX_E_TOO_MANY_POINTS,
       6},
  };
  for (const auto &c : cases) {
    script = {};
    script.bufferAnswers = c.answers;
    script.failVerifications = c.failVerifications;
    script.verifyAnswer = c.verifyAnswer;
    Out out;
    EXPECT_EQ(HxShapeGenerateBuffer(line.get(), 1, 100, out.get()), c.want) << c.what;
    EXPECT_EQ(script.calls.size(), c.attempts) << c.what;
    EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL) << c.what;
    EXPECT_EQ(out.get()->numPoints, 0) << c.what;
  }
}

TEST_F(Buffer, AConsumedShapeIsANilSuccess) {
  Shape square(HX_ENTITY_AREA, ccw(0, 0, 10000), 1000);
  script.consume = true;
  Out out;
  ASSERT_EQ(HxShapeGenerateBuffer(square.get(), -8, 100, out.get()), HX_OK);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL);
  // A nil result is accepted as it is, with no verification.
  EXPECT_EQ(script.verifications, 0);
}

TEST_F(Buffer, TheOutputMayBeTheShape) {
  Shape line(HX_ENTITY_LINE, kLine, 1000);
  ASSERT_EQ(HxShapeGenerateBuffer(line.get(), 1, 100, line.get()), HX_OK);
  EXPECT_EQ(line.get()->entity, HX_ENTITY_AREA);
  // The service saw the original points, so the input must be read before the shared shape is
  // overwritten as output.
  EXPECT_EQ(script.calls.at(0).shape, kLine);
}

// With the scripted services (through the envelope fallback) and with the
// library's own.
TEST_F(Buffer, EveryAllocationFailureLeavesTheOutputNil) {
  // The null entry selects the library's own services, so the same loop covers both paths.
  for (const hxs::derive::BufferServices *services :
       {&kScripted, static_cast<const hxs::derive::BufferServices *>(nullptr)}) {
    hxs::derive::setBufferServices(services);
    int nth = 1;
    for (;; ++nth) {
      // Taken before the operands exist and compared after their destructors have run, so a block
      // leaked by the call shows up as a difference.
      const long long before = liveBlocks();
      int rc;
      {
        Shape line(HX_ENTITY_LINE, kLine, 1000);
        Out out;
        // Giving the output a circle first means that a nil shape after a failure was really
        // cleared, not just left empty.
        ASSERT_EQ(HxShapeGenerateCircle(5, 5, 1, 16, out.get()), HX_OK);
        // Without a fresh script the verification counter would carry over, and later passes would
        // no longer go through the envelope fallback.
        script = {};
        script.failVerifications = 5;
        // Armed after the operands are built, so the nth allocation counted is one made by the
        // buffer call.
        failNth(HXP_SVC_MEMORY_ALLOC, nth);
        rc = HxShapeGenerateBuffer(line.get(), 1, 1000, out.get());
        hxp_fault_clear();
        if (rc != HX_OK) {
          EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL) << nth;
        }
      }
      EXPECT_EQ(liveBlocks(), before) << nth;
      // Success means the call needed fewer than nth allocations, so each earlier one has failed
      // once and the loop is done.
      if (rc == HX_OK) break;
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
      ASSERT_LT(nth, 200);
    }
    // Shows that at least one allocation did fail; otherwise the loop would have proved nothing.
    EXPECT_GT(nth, 1);
  }
}

// The library's own buffer behind the public rules.
TEST_F(Buffer, WithTheLibraryBuffer) {
  hxs::derive::setBufferServices(nullptr);
  Shape square(HX_ENTITY_AREA, ccw(10000, 10000, 10000), 1000, true, {1, 2, 3, 4, 1});
  Out out;
  // Moving each side in by 8000 passes the middle of a square of side 10000, so nothing is left.
  ASSERT_EQ(HxShapeGenerateBuffer(square.get(), -8, 1000, out.get()), HX_OK) << "consumed";
  EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL);
  ASSERT_EQ(HxShapeGenerateBufferEx(square.get(), -2, 8, 1000, out.get()), HX_OK);
  // Each side moves in by 2000, which leaves 10000 - 2 * 2000 = 6000. Inward corners stay sharp,
  // so the area is exact.
  EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), 6000.0 * 6000.0);
  ASSERT_EQ(HxShapeGenerateBufferEx(square.get(), 1, 96, 1000, out.get()), HX_OK);
  EXPECT_EQ(out.get()->z, nullptr);
  // The square, its sides pushed out by 1000 and corners rounded: within the
  // chords of 96 points per circle of the exact 1.4e8 + pi 1e6.
  const double exact = 1e8 + 4e7 + M_PI * 1e6;
  // The allowance is about 143,000 square units. Chords of 96 points on radius 1000 lose only
  // about 2,240 of the circle's area, so it leaves ample room for grid rounding.
  EXPECT_NEAR(HxsShapeArea(out.get()), exact, 0.001 * exact);
  EXPECT_EQ(HxShapeGenerateBufferEx(square.get(), 1, 96, 5, out.get()), HX_E_TOO_MANY_POINTS);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL);
}

}  // namespace
