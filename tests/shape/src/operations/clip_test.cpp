// The rectangle road of the clip against the general road it replaces, on
// random lines (printed seeds) built to meet the rectangle in every way a
// grid allows: crossing, touching at vertices and corners, running along
// sides, repeated points, several parts, Z and M; as lines, as simple
// lines, and through the line overlay and the clip-vertex consumer. The
// general road is reached with the same rectangle given as a six-point ring
// (one corner repeated), which the rectangle road does not take and which
// the general road sees as the same area: its zero-length side meets
// nothing and holds no ray crossing. Results must agree in every point, Z,
// M, part, entity, flags, envelope, range and length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape/src/overlay/line_clip.hpp"
#include "shape/src/overlay/rect_line_clip.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::LiveShape;
using P = HxSimpleIntPoint;

class ClipRoads : public hxtest::MemorySession {};

struct Out {
  HxShape *shape = nullptr;
  Out() { HxShapeCreate(nullptr, &shape); }
  ~Out() { HxShapeFree(shape); }
  HxShape *get() const { return shape; }
};

// The rectangle as the clip builds it, or with its second corner repeated.
std::vector<P> rectangleRing(const HxIntEnvelope &b, bool repeated) {
  std::vector<P> ring{{b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmax, b.ymax}, {b.xmin, b.ymax}, {b.xmin, b.ymin}};
  if (repeated) ring.insert(ring.begin() + 1, ring[1]);
  return ring;
}

struct Area {
  LiveShape live;
  Area(const HxIntEnvelope &b, bool repeated) : live(HX_ENTITY_AREA, rectangleRing(b, repeated)) {
    live.get()->envelope = b;
  }
  HxShape *get() const { return live.get(); }
};

// A random line of parts near the rectangle: steps of a few units on a
// grid so that vertices land on the sides and segments run along them,
// with some points repeated; large coordinates make rounded crossings.
struct RandomLine {
  std::vector<P> pts;
  std::vector<int64_t> z, m;
};

// An inner line keeps off the sides, inside the rectangle's interior.
RandomLine randomLine(std::mt19937_64 &rng, const HxIntEnvelope &box, int64_t scale, bool withZ, bool withM,
                      bool inner) {
  std::uniform_int_distribution<int> parts(1, 3), length(2, 40), pick(0, 9);
  std::uniform_int_distribution<int64_t> step(-3, 3), zv(0, 50), mv(-1, 50);
  const int64_t lo = box.xmin / scale - 4, hi = box.xmax / scale + 4;
  std::uniform_int_distribution<int64_t> start(lo, hi);
  RandomLine line;
  const int n = parts(rng);
  for (int part = 0; part < n; ++part) {
    if (part > 0) {
      line.pts.push_back({-1, 0});
      if (withZ) line.z.push_back(0);
      if (withM) line.m.push_back(0);
    }
    P p{start(rng), start(rng)};
    const int count = length(rng);
    for (int i = 0; i < count; ++i) {
      const int how = pick(rng);
      if (how == 0 && i > 0) {
        // a repeat of the previous point
      } else if (how == 1) {
        p = {p.x + step(rng), p.y};  // along an axis, often a side
      } else if (how == 2) {
        p = {p.x, p.y + step(rng)};
      } else if (how == 3) {
        p = {p.x + 5 * step(rng), p.y + 5 * step(rng)};  // long jumps across the box
      } else {
        p = {p.x + step(rng), p.y + step(rng)};
      }
      p.x = std::max<int64_t>(p.x, 1);
      p.y = std::max<int64_t>(p.y, 1);
      if (inner) {
        p.x = std::clamp(p.x, box.xmin / scale + 1, box.xmax / scale - 1);
        p.y = std::clamp(p.y, box.ymin / scale + 1, box.ymax / scale - 1);
      }
      line.pts.push_back({p.x * scale + (scale > 1 ? step(rng) : 0), p.y * scale + (scale > 1 ? step(rng) : 0)});
      if (withZ) line.z.push_back(zv(rng));
      if (withM) line.m.push_back(mv(rng));
    }
  }
  return line;
}

int appendPart(void *out, HxShape *piece) { return HxsShapeAddPart(piece, static_cast<HxShape *>(out)); }

// The clip of a line as the general road makes it: the pieces of the line
// clip added as parts, then the whole verified.
int generalClip(HxShape *area, HxShape *line, HxShape *out) {
  const int room = 2 * line->numPoints;
  const int wantZ = line->z ? 1 : 0, wantM = line->m ? 1 : 0;
  if (int rc = HxsShapeAllocate(out, room, wantZ, wantM)) return rc;
  Out work;
  if (int rc = HxsShapeAllocate(work.get(), room, wantZ, wantM)) return rc;
  const int rc = HxsLinearFClipToArea(area, line, work.get(), appendPart, out);
  if (rc < 0) return rc;
  return out->numPoints > 0 ? HxsShapeVerify(out) : 0;
}

std::string text(const HxShape *s) {
  std::string t = std::to_string(s->numPoints) + " pts, entity " + std::to_string(s->entity) + ":";
  for (int i = 0; i < s->numPoints; ++i) {
    t += " (" + std::to_string(s->points[i].x) + " " + std::to_string(s->points[i].y);
    if (s->z) t += " z" + std::to_string(s->z[i]);
    if (s->m) t += " m" + std::to_string(s->m[i]);
    t += ")";
  }
  return t;
}

// Equal records: every point with its Z and M, the entity, the envelope and
// ranges, and the length to the last bit.
void expectSameShape(const HxShape *want, const HxShape *got, const std::string &what) {
  ASSERT_EQ(want->numPoints, got->numPoints) << what << "\nwant " << text(want) << "\ngot  " << text(got);
  EXPECT_EQ(want->entity, got->entity) << what;
  EXPECT_EQ(want->flags, got->flags) << what;
  for (int i = 0; i < want->numPoints; ++i) {
    ASSERT_TRUE(want->points[i].x == got->points[i].x && want->points[i].y == got->points[i].y)
        << what << " point " << i << "\nwant " << text(want) << "\ngot  " << text(got);
    if (want->z) {
      ASSERT_EQ(want->z[i], got->z[i]) << what << " z " << i;
    }
    if (want->m) {
      ASSERT_EQ(want->m[i], got->m[i]) << what << " m " << i;
    }
  }
  if (want->numPoints == 0) return;
  EXPECT_EQ(want->z != nullptr, got->z != nullptr) << what;
  EXPECT_EQ(want->m != nullptr, got->m != nullptr) << what;
  const HxIntEnvelope &a = want->envelope, &b = got->envelope;
  EXPECT_TRUE(a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax) << what;
  EXPECT_EQ(want->zMin, got->zMin) << what;
  EXPECT_EQ(want->zMax, got->zMax) << what;
  EXPECT_EQ(want->mMin, got->mMin) << what;
  EXPECT_EQ(want->mMax, got->mMax) << what;
  EXPECT_EQ(want->length, got->length) << what;
  EXPECT_EQ(want->area, got->area) << what;
}

// The pieces a clip hands to its consumer; the list's block holds them.
struct Pieces {
  std::vector<std::vector<HxsClipVertex>> list;
};

void keepPiece(void *user, const HxsClipVertex *v, int32_t n) {
  auto &p = *static_cast<HxsClipPieceList *>(user);
  static_cast<Pieces *>(p.block)->list.emplace_back(v, v + n);
  p.status = 0;
}

// The line overlay's inside and outside shapes as text, with its status.
std::string overlayText(HxShape *area, HxShape *line) {
  HxsOverlayResult result{};
  const int rc = HxsLineAreaOverlay(area, line, &result);
  std::string t = "status " + std::to_string(rc) + "\ninside " + (result.both ? text(result.both) : "-") +
                  "\noutside " + (result.onlyA ? text(result.onlyA) : "-");
  HxsFreeOverlay(&result);
  return t;
}

struct Setting {
  const char *name;
  int64_t scale;
  bool z, m;
};

TEST_F(ClipRoads, RectangleRoadEqualsGeneralRoad_RandomLines_1200Seeded) {
  const Setting settings[] = {
      {"small grid", 1, false, false},
      {"small grid with Z", 1, true, false},
      {"small grid with M", 1, false, true},
      {"small grid with Z and M", 1, true, true},
      {"rounded crossings", 1000003, false, false},
      {"rounded crossings with Z and M", 1000003, true, true},
  };
  const unsigned seed = 6701;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int64_t> corner(8, 12), side(3, 9);
  int compared = 0, nonEmpty = 0, simpleLines = 0;
  for (const Setting &setting : settings) {
    for (int k = 0; k < 200; ++k) {
      const std::string what = std::string(setting.name) + " #" + std::to_string(k);
      const int64_t x0 = corner(rng), y0 = corner(rng);
      const HxIntEnvelope box{x0 * setting.scale, y0 * setting.scale, (x0 + side(rng)) * setting.scale,
                              (y0 + side(rng)) * setting.scale};
      const RandomLine r = randomLine(rng, box, setting.scale, setting.z, setting.m, k % 8 == 0);
      // The clip compacts its operand first; the engine takes repeats.
      LiveShape line(HX_ENTITY_LINE, r.pts, r.z, r.m), raw(HX_ENTITY_LINE, r.pts, r.z, r.m);
      if (HxsNvelop(line.get()) != 0) continue;  // a part of one point only
      raw.get()->envelope = line.get()->envelope;
      raw.get()->zMin = line.get()->zMin;
      raw.get()->zMax = line.get()->zMax;
      raw.get()->mMin = line.get()->mMin;
      raw.get()->mMax = line.get()->mMax;
      Area five(box, false), six(box, true);

      // The clip of the shape: HxShapeClip against the general road.
      const HxEnvelope world{static_cast<double>(box.xmin), static_cast<double>(box.ymin),
                             static_cast<double>(box.xmax), static_cast<double>(box.ymax)};
      Out want, got;
      ASSERT_EQ(generalClip(six.get(), line.get(), want.get()), 0) << what;
      ASSERT_EQ(HxShapeClip(line.get(), &world, got.get()), 0) << what;
      expectSameShape(want.get(), got.get(), what);
      nonEmpty += want.get()->numPoints > 0;
      // A simple line takes the piece shapes over the rectangle's pairs.
      LiveShape simple(HX_ENTITY_SIMPLE_LINE, r.pts, r.z, r.m);
      if (HxsShapeVerify(simple.get()) == 0) {
        Out wantSimple, gotSimple;
        ASSERT_EQ(generalClip(six.get(), simple.get(), wantSimple.get()), 0) << what;
        ASSERT_EQ(HxShapeClip(simple.get(), &world, gotSimple.get()), 0) << what;
        expectSameShape(wantSimple.get(), gotSimple.get(), what + " simple");
        simpleLines += 1;
      }
      // A line whose extent is taken as valid keeps its repeats for the clip.
      HxsShapeSetExtentFlag(raw.get(), 1);
      Out wantRaw, gotRaw;
      ASSERT_EQ(generalClip(six.get(), raw.get(), wantRaw.get()), 0) << what;
      ASSERT_EQ(HxShapeClip(raw.get(), &world, gotRaw.get()), 0) << what;
      expectSameShape(wantRaw.get(), gotRaw.get(), what + " with repeats");
      HxsShapeSetExtentFlag(raw.get(), 0);

      // The engine under the overlay: inside and outside pieces by marker.
      Pieces general, direct;
      for (auto [area, into] : {std::pair{six.get(), &general}, std::pair{five.get(), &direct}}) {
        HxsClipPieceList list{};
        list.block = into;
        ASSERT_GE(HxsLinearClipToArea(area, raw.get(), keepPiece, &list), 0) << what;
      }
      ASSERT_EQ(general.list.size(), direct.list.size()) << what;
      for (size_t i = 0; i < general.list.size(); ++i) {
        ASSERT_EQ(general.list[i].size(), direct.list[i].size()) << what << " piece " << i;
        for (size_t j = 0; j < general.list[i].size(); ++j) {
          const HxsClipVertex &a = general.list[i][j], &b = direct.list[i][j];
          ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.m == b.m) << what << " piece " << i << " vertex " << j;
        }
      }
      EXPECT_EQ(overlayText(six.get(), raw.get()), overlayText(five.get(), raw.get())) << what;
      ++compared;
    }
  }
  std::printf("compared %d, %d with a non-empty clip, %d also as simple lines\n", compared, nonEmpty, simpleLines);
  EXPECT_GT(compared, 1000);
  EXPECT_GT(nonEmpty, compared / 3);
  EXPECT_GT(simpleLines, 50);  // lines with Z are simple in plan only
}

// The one-pass box clip against the rectangle ring's road it stands in
// front of, called side by side on twins of one line: where the box clip
// answers, target and line must come out the same in every point, Z, M,
// part, entity, flag, envelope, range and length; where it hands the line
// back, neither may be changed. Lines of the grid above (vertices on sides,
// runs, corners) and long random walks that leave and re-enter the box
// many times with rounded crossings, with Z and M (some M missing), and in
// several parts.
TEST_F(ClipRoads, BoxClipEqualsRectangleRoad_RandomLinesAndWalks_3500Seeded) {
  const unsigned seed = 7713;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int64_t> corner(8, 12), side(3, 9), zv(-40, 40), mv(-1, 60);
  std::uniform_int_distribution<int> walkLength(2, 400), walkParts(1, 4), flag(0, 3);
  const Setting settings[] = {
      {"small grid", 1, false, false},          {"small grid with Z and M", 1, true, true},
      {"rounded crossings", 1000003, false, false}, {"rounded crossings with Z", 1000003, true, false},
      {"rounded crossings with M", 1000003, false, true}, {"rounded crossings with Z and M", 1000003, true, true},
      // Products of such coordinates need 128 bits in the kernel's tests.
      {"far coordinates with Z and M", int64_t{1} << 55, true, true},
  };
  int compared = 0, answered = 0, answeredWalks = 0, walks = 0;
  const auto compare = [&](const std::string &what, const HxIntEnvelope &box, const RandomLine &r) -> bool {
    LiveShape a(HX_ENTITY_LINE, r.pts, r.z, r.m), b(HX_ENTITY_LINE, r.pts, r.z, r.m);
    if (HxsNvelop(a.get()) != 0 || HxsNvelop(b.get()) != 0) return false;
    Area five(box, false);
    const int room = 2 * a.get()->numPoints, wantZ = r.z.empty() ? 0 : 1, wantM = r.m.empty() ? 0 : 1;
    Out old, box1;
    EXPECT_EQ(HxsShapeAllocate(old.get(), room, wantZ, wantM), 0);
    EXPECT_EQ(HxsShapeAllocate(box1.get(), room, wantZ, wantM), 0);
    const int16_t entity = b.get()->entity;
    const int oldRc = hxs::overlay::clipLineToRectangle(five.get(), a.get(), old.get());
    const int rc = hxs::overlay::clipLineToBox(b.get(), box, box1.get());
    ++compared;
    if (rc == hxs::overlay::kGeneralRoad) {
      EXPECT_EQ(box1.get()->numPoints, 0) << what;
      EXPECT_EQ(box1.get()->entity, HX_ENTITY_NIL) << what;
      EXPECT_EQ(b.get()->entity, entity) << what;
      return false;
    }
    EXPECT_EQ(rc, oldRc) << what << "\nline " << text(a.get());
    expectSameShape(old.get(), box1.get(), what + "\nline " + text(a.get()));
    EXPECT_EQ(a.get()->entity, b.get()->entity) << what;
    ++answered;
    return true;
  };
  for (const Setting &setting : settings) {
    for (int k = 0; k < 250; ++k) {
      const int64_t x0 = corner(rng), y0 = corner(rng);
      const HxIntEnvelope box{x0 * setting.scale, y0 * setting.scale, (x0 + side(rng)) * setting.scale,
                              (y0 + side(rng)) * setting.scale};
      compare(std::string(setting.name) + " #" + std::to_string(k), box,
              randomLine(rng, box, setting.scale, setting.z, setting.m, false));
      // A walk of steps up to a tenth of the box across a range three
      // times its size.
      const int64_t w = box.xmax - box.xmin, h = box.ymax - box.ymin, step = std::max<int64_t>(1, std::min(w, h) / 10);
      RandomLine walk;
      const int parts = walkParts(rng);
      for (int part = 0; part < parts; ++part) {
        if (part > 0) {
          walk.pts.push_back({-1, 0});
          if (setting.z) walk.z.push_back(0);
          if (setting.m) walk.m.push_back(0);
        }
        for (const P &p : hxtest::randomWalk(rng, walkLength(rng), step, std::max<int64_t>(1, box.xmin - w), box.xmax + w)) {
          walk.pts.push_back(p);
          if (setting.z) walk.z.push_back(zv(rng));
          if (setting.m) walk.m.push_back(flag(rng) == 0 ? -1 : mv(rng));
        }
      }
      ++walks;
      answeredWalks += compare(std::string(setting.name) + " walk #" + std::to_string(k), box, walk);
      if (HasFatalFailure()) return;
    }
  }
  std::printf("compared %d, %d answered by the box clip, %d of %d walks\n", compared, answered, answeredWalks, walks);
  EXPECT_GT(compared, 3400);
  // The walks of rounded crossings rarely put a vertex on a side.
  EXPECT_GT(answeredWalks, walks / 2);
  EXPECT_GT(answered, compared / 3);
}

}  // namespace

namespace {

// The points moved by (10, 10) onto the grid's positive quadrant; a
// separator stays.
std::vector<P> shifted(std::vector<P> pts) {
  for (P &p : pts)
    if (!(p.x == -1 && p.y == 0)) p = {p.x + 10, p.y + 10};
  return pts;
}

// Lines on a coarse grid whose stretches between two boundary points have
// a grid midpoint rounded onto a side: each road must class the stretch by
// where it lies. Box (0, 0, 10, 10), all moved by (10, 10); a separator
// splits the expected parts.
TEST_F(ClipRoads, StretchBetweenBoundaryPointsIsClassedWhereItLies) {
  const HxIntEnvelope box{10, 10, 20, 20};
  const struct {
    std::vector<P> line, want;
  } cases[] = {
      // Crossing the right side, then a vertex on the top side.
      {{{11, 6}, {9, 10}, {5, 5}}, {{10, 8}, {9, 10}, {5, 5}}},
      {{{11, 6}, {9, 10}, {9, 12}}, {{10, 8}, {9, 10}}},
      // The same across the top side to a vertex on the right side.
      {{{6, 11}, {10, 9}, {5, 5}}, {{8, 10}, {10, 9}, {5, 5}}},
      {{{6, 11}, {10, 9}, {12, 9}}, {{8, 10}, {10, 9}}},
      // Chords cutting a corner, from vertex to vertex.
      {{{10, 7}, {9, 10}}, {{10, 7}, {9, 10}}},
      {{{7, 10}, {10, 9}}, {{7, 10}, {10, 9}}},
      {{{3, 10}, {0, 9}, {-2, 9}}, {{3, 10}, {0, 9}}},
      {{{0, 3}, {1, 0}, {1, -3}}, {{0, 3}, {1, 0}}},
      {{{10, 3}, {9, 0}}, {{10, 3}, {9, 0}}},
      // Across the box between the left and right sides, and along sides.
      {{{-1, 5}, {10, 6}, {10, 9}}, {{0, 5}, {10, 6}, {10, 9}}},
      {{{0, 1}, {0, 4}, {3, 0}}, {{0, 1}, {0, 4}, {3, 0}}},
      {{{12, 3}, {10, 5}, {13, 7}}, {}},
      // In and out twice through one corner region.
      {{{11, 6}, {9, 10}, {9, 11}, {8, 10}, {10, 8}}, {{10, 8}, {9, 10}, {-1, 0}, {8, 10}, {10, 8}}},
  };
  Area six(box, true);
  const HxEnvelope world{10, 10, 20, 20};
  for (const auto &c : cases) {
    LiveShape line(HX_ENTITY_LINE, shifted(c.line));
    ASSERT_EQ(HxsShapeVerify(line.get()), 0) << text(line.get());
    const std::vector<P> wanted = shifted(c.want);
    LiveShape want(HX_ENTITY_LINE, wanted);
    Out general, box_road;
    ASSERT_EQ(generalClip(six.get(), line.get(), general.get()), 0) << text(line.get());
    ASSERT_EQ(HxShapeClip(line.get(), &world, box_road.get()), 0) << text(line.get());
    for (const HxShape *got : {general.get(), box_road.get()}) {
      EXPECT_EQ(got->numPoints, want.get()->numPoints)
          << text(line.get()) << "\nwant " << text(want.get()) << "\ngot  " << text(got);
      if (got->numPoints != want.get()->numPoints) continue;
      for (int i = 0; i < got->numPoints; ++i)
        EXPECT_TRUE(got->points[i].x == wanted[i].x && got->points[i].y == wanted[i].y)
            << text(line.get()) << " point " << i << "\ngot " << text(got);
    }
  }
}

// An area with a step on its left side: the stretch from (0, 5) to (-1, 7)
// on the step runs outside, though its rounded midpoint (0, 6) lies on the
// left side, inside by the ray rule.
TEST_F(ClipRoads, StretchOutsideAStepWithItsRoundedMidpointOnALeftSide) {
  LiveShape area(HX_ENTITY_AREA, shifted({{0, 0}, {10, 0}, {10, 10}, {-2, 10}, {-2, 7}, {0, 7}, {0, 0}}));
  ASSERT_EQ(HxsShapeVerify(area.get()), 0);
  LiveShape line(HX_ENTITY_LINE, shifted({{5, 5}, {0, 5}, {-1, 7}, {-1, 9}}));
  ASSERT_EQ(HxsShapeVerify(line.get()), 0);
  Out got;
  ASSERT_EQ(generalClip(area.get(), line.get(), got.get()), 0);
  LiveShape want(HX_ENTITY_LINE, shifted({{5, 5}, {0, 5}, {-1, 0}, {-1, 7}, {-1, 9}}));
  ASSERT_EQ(got.get()->numPoints, want.get()->numPoints) << text(got.get());
  for (int i = 0; i < want.get()->numPoints; ++i)
    EXPECT_TRUE(got.get()->points[i].x == want.get()->points[i].x && got.get()->points[i].y == want.get()->points[i].y)
        << "point " << i << ": " << text(got.get());
}

// A deleted point (-1, -1) in a line whose extent is taken as valid has
// rules of its own in verification: the rectangle road hands such a line
// back to the general road, wherever the point lies.
TEST_F(ClipRoads, LineWithADeletedPointTakesTheGeneralRoad) {
  const HxIntEnvelope box{10, 10, 20, 20};
  const std::vector<P> lines[] = {
      {{12, 12}, {-1, -1}, {14, 18}, {18, 14}},
      {{5, 15}, {15, 15}, {-1, -1}, {25, 15}, {15, 12}},
      {{12, 12}, {18, 18}, {-1, 0}, {11, 11}, {-1, -1}, {19, 11}},
  };
  Area six(box, true);
  const HxEnvelope world{10, 10, 20, 20};
  for (const std::vector<P> &pts : lines) {
    LiveShape line(HX_ENTITY_LINE, pts);
    line.get()->envelope = HxIntEnvelope{5, 11, 25, 18};
    HxsShapeSetExtentFlag(line.get(), 1);
    Out want, got;
    const int wantRc = generalClip(six.get(), line.get(), want.get());
    EXPECT_EQ(HxShapeClip(line.get(), &world, got.get()), wantRc) << text(line.get());
    if (wantRc == 0) expectSameShape(want.get(), got.get(), text(line.get()));
  }
}

}  // namespace
