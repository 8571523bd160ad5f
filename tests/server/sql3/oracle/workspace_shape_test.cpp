// Ring parsing, shell ordering and verification on the session workspace:
// the same shapes, statuses and areas as the library routines they run,
// growth of the workspace in mid-call, no allocation once it is large
// enough, and failed growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

#include "call_layer_fixture.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using hxtest::LiveShape;
using Pts = std::vector<HxSimpleIntPoint>;

using Kernel = int (*)(HxShape *, const HxsAllocator *);
using Server = int (*)(ZuvContext *, HxShape *);

int parseFixing(ZuvContext *c, HxShape *s) { return S_ParsePolys(c, s, 0); }
int parseOnly(ZuvContext *c, HxShape *s) { return S_ParsePolys(c, s, 1); }

struct Twin {
  const char *name;
  Kernel kernel;
  Server server;
};
const Twin kTwins[] = {{"parse fixing", HxsVerrotWith, parseFixing},
                       {"parse only", HxsParsePolysWith, parseOnly},
                       {"order shells", HxsOrderShellsWith, S_OrderShells},
                       {"verify", HxsShapeVerifyWith, Hx_ShapeVerify}};

// A test shape: points, optional Z and M, entity; made with room to spare
// so that repairs need no growth of the shape's arrays.
struct Input {
  int entity;
  Pts pts;
  std::vector<int64_t> z, m;
};

struct Made {
  LiveShape live;
  explicit Made(const Input &in) : live(in.entity, in.pts, in.z, in.m) {
    HxShape *s = live.get();
    const int n = s->numPoints;
    HxsShapeAllocate(s, 4 * n + 16, in.z.empty() ? 0 : 1, in.m.empty() ? 0 : 1);
    s->numPoints = n;
    HxsNvelop(s);
  }
  HxShape *get() const { return live.get(); }
};

void expectSame(const Made &a, const Made &b, const char *what) {
  const HxShape &x = *a.get(), &y = *b.get();
  ASSERT_EQ(x.numPoints, y.numPoints) << what;
  EXPECT_EQ(x.entity, y.entity) << what;
  EXPECT_EQ(x.area, y.area) << what;
  EXPECT_EQ(a.live.points(), b.live.points()) << what;
  EXPECT_EQ(a.live.z(), b.live.z()) << what;
  EXPECT_EQ(a.live.m(), b.live.m()) << what;
}

// Random areas: polygons with holes (rings in any direction), flat lists
// of nested rings, figure eights, holes touching their outer ring.
Input randomArea(std::mt19937_64 &rng) {
  std::uniform_int_distribution<int> kind(0, 3), coin(0, 1), holes(0, 4), verts(5, 40);
  std::uniform_int_distribution<int64_t> at(2000, 8000);
  Input in{HX_ENTITY_AREA, {}, {}, {}};
  const int64_t cx = at(rng), cy = at(rng);
  switch (kind(rng)) {
    case 0: {
      std::vector<hxtest::Polygon> polys{hxtest::starPolygon(rng, verts(rng), holes(rng), cx, cy, 1500)};
      if (coin(rng)) polys.push_back(hxtest::starPolygon(rng, verts(rng), holes(rng), cx + 4000, cy, 1500));
      for (auto &p : polys)
        if (coin(rng)) p.outer = hxtest::reversed(p.outer);
      in.pts = hxtest::areaPoints(polys);
      break;
    }
    case 1:  // nested rings without separators, larger ones anywhere in the list
      in.pts = cat({hxtest::starRing(rng, verts(rng), cx, cy, 300, 400), hxtest::starRing(rng, verts(rng), cx, cy, 1400, 1500),
                    hxtest::starRing(rng, verts(rng), cx, cy, 800, 900)});
      break;
    case 2: {  // A B C A D E A, the lobes side by side or one inside the other
      const int64_t s = 100 + at(rng) % 500;
      Pts a = coin(rng) ? ccw(cx, cy, s) : cw(cx, cy, s);
      Pts b = coin(rng) ? ccw(cx - s, cy - s, s) : cw(cx, cy, s / 2);
      if (!(b.front() == a.front())) std::rotate(b.begin(), b.begin() + 2, b.end() - 1), b.back() = b.front();
      a.pop_back();
      in.pts = cat({a, b});
      if (!(in.pts.front() == in.pts.back())) in.pts.push_back(in.pts.front());
      break;
    }
    default: {  // a hole touching the outer ring at a vertex
      const int64_t s = 100 + at(rng) % 500;
      in.pts = cat({ccw(cx, cy, s), {{cx, cy}, {cx + s / 2, cy + s / 4 * 3}, {cx + s / 4 * 3, cy + s / 2}, {cx, cy}}});
      break;
    }
  }
  const size_t n = in.pts.size();
  std::uniform_int_distribution<int64_t> v(0, 1000);
  if (coin(rng))
    for (size_t i = 0; i < n; ++i) in.z.push_back(v(rng));
  if (coin(rng))
    for (size_t i = 0; i < n; ++i) in.m.push_back(v(rng));
  return in;
}

class Workspace : public hx::test::CallLayerTest {};

TEST_F(Workspace, EqualsTheLibraryRoutinesOnRandomAreas) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  std::mt19937_64 rng(33);
  int valid[std::size(kTwins)] = {};
  for (int round = 0; round < 10000; ++round) {
    const Input in = randomArea(rng);
    for (size_t k = 0; k < std::size(kTwins); ++k) {
      const Twin &t = kTwins[k];
      Made lib(in), srv(in);
      const int want = t.kernel(lib.get(), nullptr);
      valid[k] += want == 0;
      ASSERT_EQ(t.server(ctx, srv.get()), want) << t.name << " round " << round;
      expectSame(lib, srv, t.name);
      if (HasFatalFailure() || HasNonfatalFailure()) FAIL() << t.name << " round " << round;
    }
  }
  // Most shapes must get through each routine, or little was compared.
  for (size_t k = 0; k < std::size(kTwins); ++k) EXPECT_GT(valid[k], 2000) << kTwins[k].name;
  EXPECT_EQ(raised_count(), 0);
}

// Records the sizes the library routine asks for, to size the workspace
// round each of its blocks.
struct Probe {
  std::vector<size_t> sizes;
  size_t peak = 0, live = 0;
  static void *allocate(void *self, size_t bytes) {
    auto *p = static_cast<Probe *>(self);
    const size_t rounded = (bytes + 15) & ~size_t{15};
    p->sizes.push_back(rounded);
    p->live += rounded;
    p->peak = std::max(p->peak, p->live);
    void *block = std::calloc(1, bytes + 16);
    *static_cast<size_t *>(block) = rounded;
    return static_cast<unsigned char *>(block) + 16;
  }
  static void release(void *self, void *block) {
    if (block == nullptr) return;
    void *head = static_cast<unsigned char *>(block) - 16;
    static_cast<Probe *>(self)->live -= *static_cast<size_t *>(head);
    std::free(head);
  }
};

// A large area whose hole touches the outer ring, so that verification
// rebuilds it: the verification block, the direction index and the rebuilt
// rings are held at once.
Input touchingHoleArea() {
  std::mt19937_64 rng(7);
  Pts outer = hxtest::wavyRing(rng, 3000, 50000, 50000, 40000, 30);
  const HxSimpleIntPoint v = outer[0];
  Pts hole{v, {v.x - 20000, v.y + 3000}, {v.x - 20000, v.y - 3000}, v};
  Input in{HX_ENTITY_AREA, cat({outer, hole}), {}, {}};
  in.z.assign(in.pts.size(), 7);
  return in;
}

// Library allocations of a verification other than its work blocks (the
// shape's cache of sorted points): what a server call may still make.
long long shapeOwnAllocations(const Input &in, Probe &probe) {
  Made lib(in);
  const HxsAllocator counting{Probe::allocate, Probe::release, &probe};
  const long long before = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
  EXPECT_EQ(HxsShapeVerifyWith(lib.get(), &counting), 0);
  return hxp_service_calls(HXP_SVC_MEMORY_ALLOC) - before;
}

// The workspace of a new session set one byte short of the largest block,
// to just that block, and one byte short of what the call holds at once.
enum class Short { LargestBlock, JustTheBlock, Peak };

class WorkspaceSize : public Workspace, public ::testing::WithParamInterface<Short> {};

TEST_P(WorkspaceSize, GrowsInMidCallThenAllocatesNothing) {
  ZuvContext *ctx = context();  // the library's memory is the session's
  ASSERT_NE(ctx, nullptr);
  const Input in = touchingHoleArea();
  Made lib(in);
  ASSERT_EQ(HxsShapeVerify(lib.get()), 0);
  Probe probe;
  const long long own = shapeOwnAllocations(in, probe);
  ASSERT_GE(probe.sizes.size(), 3u) << "the rebuild holds several blocks";
  const size_t largest = *std::max_element(probe.sizes.begin(), probe.sizes.end());
  ASSERT_GT(largest, size_t{ZUV_BUFFER_INITIAL});
  const size_t bytes = GetParam() == Short::LargestBlock ? largest - 1
                       : GetParam() == Short::JustTheBlock ? largest
                                                           : probe.peak - 1;
  ASSERT_EQ(ZUV_workspace_base_alloc(ctx, static_cast<int64_t>(bytes)), 0);

  Made first(in);
  long long before = calls(HXP_SVC_MEMORY_ALLOC);
  ASSERT_EQ(Hx_ShapeVerify(ctx, first.get()), 0);
  EXPECT_GT(calls(HXP_SVC_MEMORY_ALLOC) - before, own) << "the workspace was too small";
  expectSame(lib, first, "first call");
  EXPECT_GE(static_cast<size_t>(ctx->work.capacity), probe.peak);

  Made second(in);
  before = calls(HXP_SVC_MEMORY_ALLOC);
  ASSERT_EQ(Hx_ShapeVerify(ctx, second.get()), 0);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - before, own) << "a second call of the same size allocates";
  expectSame(lib, second, "second call");
  EXPECT_EQ(raised_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkspaceSize, ::testing::Values(Short::LargestBlock, Short::JustTheBlock, Short::Peak));

TEST_F(Workspace, FailedGrowthRaisesOnceAndKeepsThePoints) {
  std::mt19937_64 rng(5);
  const Input in{HX_ENTITY_AREA, hxtest::areaPoints({hxtest::starPolygon(rng, 4000, 6, 50000, 50000, 40000)}), {}, {}};
  for (const Twin &t : kTwins) {
    ZuvContext *ctx = context();
    ASSERT_NE(ctx, nullptr);
    Made srv(in);
    const std::vector<HxSimpleIntPoint> before = srv.live.points();
    hxp_fault_arm(HXP_SVC_MEMORY_ALLOC, 1);
    EXPECT_EQ(t.server(ctx, srv.get()), -1) << t.name;
    hxp_fault_clear();
    ASSERT_EQ(raised_count(), 1) << t.name;
    EXPECT_EQ(raised_number(0), MOX_E_CONTEXT) << t.name;
    EXPECT_EQ(raised_text(0), MOX_MSG_NO_WORKSPACE) << t.name;
    EXPECT_EQ(srv.live.points(), before) << t.name;
    next_call();
  }
}

TEST_F(Workspace, RejectsNullsAndUnknownModes) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  LiveShape s(HX_ENTITY_AREA, cw(0, 0, 4));
  EXPECT_EQ(S_ParsePolys(ctx, nullptr, 0), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(S_ParsePolys(nullptr, s.get(), 0), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(S_ParsePolys(ctx, s.get(), 2), HX_E_INVALID_VALUE);
  EXPECT_EQ(Hx_ShapeVerify(ctx, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(S_OrderShells(ctx, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(raised_count(), 0);
}

// Staging on the workspace against the library's: the same counts, shells
// and paths, block offsets included.
struct Staged {
  HxsStagedShape s{};
  explicit Staged(HxShape *shape) { s.shape = shape; }
};

void expectSameStaging(const HxsStagedShape &lib, const HxsStagedShape &srv, const char *what) {
  ASSERT_NE(lib.workBlock, nullptr) << what;
  ASSERT_NE(srv.workBlock, nullptr) << what;
  EXPECT_EQ(srv.numParts, lib.numParts) << what;
  ASSERT_EQ(srv.numShells, lib.numShells) << what;
  ASSERT_EQ(srv.numPaths, lib.numPaths) << what;
  ASSERT_EQ(srv.numGroups, lib.numGroups) << what;
  const auto offset = [](const HxsStagedShape &st, const void *p) {
    return static_cast<const char *>(p) - static_cast<const char *>(st.workBlock);
  };
  EXPECT_EQ(offset(srv, srv.pathsBegin), offset(lib, lib.pathsBegin)) << what;
  EXPECT_EQ(offset(srv, srv.groupsBegin), offset(lib, lib.groupsBegin)) << what;
  for (int i = 0; i < lib.numShells; ++i) {
    EXPECT_EQ(srv.shellsBegin[i].area, lib.shellsBegin[i].area) << what << " shell " << i;
    EXPECT_EQ(srv.shellsBegin[i].envelope.xmax, lib.shellsBegin[i].envelope.xmax) << what << " shell " << i;
  }
  for (int i = 0; i < lib.numPaths; ++i) {
    EXPECT_EQ(srv.pathsBegin[i].dirClass, lib.pathsBegin[i].dirClass) << what << " path " << i;
    EXPECT_EQ(srv.pathsBegin[i].last - srv.pathsBegin[i].first, lib.pathsBegin[i].last - lib.pathsBegin[i].first)
        << what << " path " << i;
  }
}

TEST_F(Workspace, StagingIsTheLibrarysOnTheWorkspace) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  std::mt19937_64 rng(19);
  struct Case {
    const char *what;
    int entity;
    Pts pts;
    const HxIntEnvelope *window;
    int expectedEntity;
  };
  // A line (0,0) (10,0) (10,10): the window meets its second path only at
  // the end point (10,10), and the first path not at all.
  const HxIntEnvelope corner{10, 10, 20, 20};
  const Case cases[] = {
      {"one-part area loses the multipart bit", HX_ENTITY_AREA | HX_ENTITY_MULTIPART, ccw(0, 0, 10), nullptr,
       HX_ENTITY_AREA},
      {"two-part line gains it", HX_ENTITY_LINE, cat({{{0, 0}, {5, 5}}, {{-1, 0}}, {{9, 0}, {9, 9}}}), nullptr,
       HX_ENTITY_LINE | HX_ENTITY_MULTIPART},
      {"polygon with holes", HX_ENTITY_AREA,
       hxtest::areaPoints({hxtest::starPolygon(rng, 2000, 5, 50000, 50000, 40000)}), nullptr, HX_ENTITY_AREA},
      {"window at a path's end point", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}, {10, 10}}, &corner,
       HX_ENTITY_SIMPLE_LINE},
  };
  for (const Case &c : cases) {
    LiveShape a(c.entity, c.pts), b(c.entity, c.pts);
    Staged lib(a.get()), srv(b.get());
    ASSERT_EQ(HxsStageShape(&lib.s, c.window), 0) << c.what;
    ASSERT_EQ(Hx_StageShape(ctx, &srv.s, c.window), 0) << c.what;
    EXPECT_EQ(b.get()->entity, c.expectedEntity) << c.what;
    EXPECT_EQ(srv.s.workBlock, ctx->work.base) << c.what << ": the workspace's block";
    expectSameStaging(lib.s, srv.s, c.what);
    if (c.window != nullptr) {
      ASSERT_EQ(srv.s.numPaths, 1) << c.what;
      EXPECT_EQ(srv.s.pathsBegin[0].first->y, 0) << c.what;
      EXPECT_EQ(srv.s.pathsBegin[0].dirClass, HXS_CLASS_NORTH) << c.what;
    }
    HxsFree(lib.s.workBlock);
  }
  EXPECT_EQ(raised_count(), 0);
}

TEST_F(Workspace, StagingRefusesPointsWithoutAWorkspaceRequest) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  const struct {
    const char *what;
    int entity;
    Pts pts;
  } cases[] = {{"point", HX_ENTITY_POINT, {{3, 4}}},
               {"multipoint", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{3, 4}, {5, 6}}},
               {"nil", HX_ENTITY_NIL, {}}};
  for (const auto &c : cases) {
    LiveShape s(c.entity, c.pts);
    Staged st(s.get());
    st.s.workBlock = &st;  // cleared by the call
    // Every workspace request sets the cursor back to the base.
    ctx->work.cursor = ctx->work.base + 8;
    EXPECT_EQ(Hx_StageShape(ctx, &st.s, nullptr), HX_E_FALSE) << c.what;
    EXPECT_EQ(st.s.workBlock, nullptr) << c.what;
    EXPECT_EQ(ctx->work.cursor, ctx->work.base + 8) << c.what;
  }
  LiveShape clockwise(HX_ENTITY_AREA, cw(0, 0, 10));
  Staged st(clockwise.get());
  EXPECT_EQ(Hx_StageShape(ctx, &st.s, nullptr), HX_E_SHAPE_INTEGRITY);
  EXPECT_EQ(st.s.workBlock, nullptr);
  EXPECT_EQ(Hx_StageShape(nullptr, &st.s, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(Hx_StageShape(ctx, nullptr, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(raised_count(), 0);
}

// A zigzag line of n points: one path per segment, so its staging needs
// far more than the workspace's first size. Lines search no ring closures,
// so the work block is staging's only allocation.
Pts zigzag(int n) {
  Pts pts;
  for (int i = 0; i < n; ++i) pts.push_back({10 * i, i % 2 == 0 ? 0 : 10});
  return pts;
}

TEST_F(Workspace, StagingsShareTheWorkspaceAndAllocateOnceItIsLarge) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  LiveShape a(HX_ENTITY_LINE, zigzag(20000)), b(HX_ENTITY_AREA, ccw(0, 0, 10));
  Staged first(a.get()), second(b.get());
  ASSERT_EQ(Hx_StageShape(ctx, &first.s, nullptr), 0);
  ASSERT_GT(ctx->work.capacity, ZUV_BUFFER_INITIAL) << "the workspace grew for the large shape";
  const long long before = calls(HXP_SVC_MEMORY_ALLOC);
  ASSERT_EQ(Hx_StageShape(ctx, &second.s, nullptr), 0);
  EXPECT_EQ(second.s.workBlock, first.s.workBlock) << "one workspace, the first staging gone";
  EXPECT_EQ(second.s.numShells, 1);
  ASSERT_EQ(Hx_StageShape(ctx, &first.s, nullptr), 0);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - before, 0) << "the workspace is large enough";
  EXPECT_EQ(raised_count(), 0);
}

TEST_F(Workspace, StagingFailedGrowthRaisesOnce) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  LiveShape a(HX_ENTITY_LINE, zigzag(20000));
  Staged st(a.get());
  hxp_fault_arm(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(Hx_StageShape(ctx, &st.s, nullptr), -1);
  hxp_fault_clear();
  EXPECT_EQ(st.s.workBlock, nullptr);
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), MOX_E_CONTEXT);
  EXPECT_EQ(raised_text(0), MOX_MSG_NO_WORKSPACE);
}

}  // namespace
