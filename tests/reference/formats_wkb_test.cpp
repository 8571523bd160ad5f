// Well-known binary against GEOS 3.11, on 1008 seeded fixtures (points,
// multipoints, simple and crossing lines, multilines, polygons with holes,
// multipolygons; 2D and Z) whose coordinates lie on the reference grid, so
// every double survives the trip exactly. Each fixture is in the library's
// normal form (outer rings counter-clockwise as stored, written clockwise;
// holes and polygons by falling area; no repeated points).
//   1. GEOS writes it little- and big-endian, ISO and extended; all four
//      read into the stored fixture.
//   2. HxShapeToWkb gives GEOS's ISO little-endian bytes, HxShapeToWkbEx
//      with the flag-bit code its extended ones.
//   3. GEOS reads what we write into a geometry equal to the fixture and
//      writes it back byte for byte; with M added GEOS still reads it (and
//      drops M).
// Areas with joined rings are written as polygons GEOS finds valid, with
// the area of the original.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "hx_status.h"
#include "hx_wkb.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"

namespace {

using P = HxSimpleIntPoint;
using Bytes = std::vector<unsigned char>;

constexpr P kSep{-1, 0};
constexpr double kUnits = 1000, kFalseX = -250, kFalseY = 125, kZUnits = 100, kFalseZ = -10;

// The double nearest to origin + s / units, worked in quadruple precision:
// the world value a grid value stands for.
double world(int64_t s, double units, double origin) {
  return static_cast<double>(static_cast<__float128>(origin) +
                             static_cast<__float128>(s) / static_cast<__float128>(units));
}
double worldX(int64_t s) { return world(s, kUnits, kFalseX); }
double worldY(int64_t s) { return world(s, kUnits, kFalseY); }
double worldZ(int64_t s) { return world(s, kZUnits, kFalseZ); }

enum class Kind { Point, MultiPoint, Line, CrossingLine, MultiLine, Polygon, MultiPolygon };

// A fixture in system units: rings and lines as runs, areas with the outer
// ring counter-clockwise first in each polygon.
struct Fixture {
  Kind kind;
  int entity;
  std::vector<std::vector<std::vector<P>>> polygons;  // areas: rings of each polygon
  std::vector<std::vector<P>> runs;                    // lines: each line; points: one run
  bool hasZ = false;
  std::vector<P> points;  // as stored: separators between parts
  std::vector<int64_t> z;
};

class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}

  int64_t uniform(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }

  // Points with strictly rising x: a simple line.
  std::vector<P> risingRun(int64_t x0, int n) {
    std::vector<P> r;
    int64_t x = x0;
    for (int i = 0; i < n; ++i) {
      x += uniform(1, 4000);
      r.push_back({x, uniform(1000000, 1100000)});
    }
    return r;
  }

  // A star-shaped counter-clockwise ring around c with up to two square
  // holes of distinct sizes, clockwise, largest first.
  std::vector<std::vector<P>> polygon(P c, int64_t radius) {
    const int n = static_cast<int>(uniform(5, 12));
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back((i + std::uniform_real_distribution<double>(0.1, 0.9)(rng_)) * 2 * M_PI / n);
    std::vector<P> outer;
    for (double a : angles) {
      const double r = static_cast<double>(radius) * std::uniform_real_distribution<double>(0.6, 1.0)(rng_);
      outer.push_back({c.x + std::llround(r * std::cos(a)), c.y + std::llround(r * std::sin(a))});
    }
    outer.push_back(outer.front());
    std::vector<std::vector<P>> rings{outer};
    const int holes = static_cast<int>(uniform(0, 2));
    const int64_t big = radius / 10, small = radius / 16;
    const P at[2] = {{c.x - radius / 5, c.y - radius / 5}, {c.x + radius / 5, c.y + radius / 5}};
    for (int h = 0; h < holes; ++h) {
      const int64_t s = h == 0 ? big : small;
      const P o = at[h];
      rings.push_back({o, {o.x, o.y + s}, {o.x + s, o.y + s}, {o.x + s, o.y}, o});
    }
    return rings;
  }

  Fixture make(Kind kind, bool z) {
    Fixture f;
    f.kind = kind;
    f.hasZ = z;
    const int64_t x0 = uniform(1000000, 2000000);
    switch (kind) {
      case Kind::Point:
        f.runs = {{{x0, uniform(1000000, 1100000)}}};
        break;
      case Kind::MultiPoint:
        f.runs = {risingRun(x0, static_cast<int>(uniform(2, 6)))};
        break;
      case Kind::Line:
        f.runs = {risingRun(x0, static_cast<int>(uniform(2, 9)))};
        break;
      case Kind::CrossingLine: {
        const int64_t y0 = uniform(1000000, 1100000), s = uniform(1000, 50000);
        f.runs = {{{x0, y0}, {x0 + s, y0 + s}, {x0 + s, y0}, {x0, y0 + s + uniform(1, 99)}}};
        break;
      }
      case Kind::MultiLine: {
        const int lines = static_cast<int>(uniform(2, 3));
        for (int i = 0; i < lines; ++i) f.runs.push_back(risingRun(x0 + i * 100000, static_cast<int>(uniform(2, 5))));
        break;
      }
      case Kind::Polygon:
        f.polygons = {polygon({x0, 2000000}, uniform(2000, 40000))};
        break;
      case Kind::MultiPolygon: {
        const int n = static_cast<int>(uniform(2, 3));
        std::vector<int64_t> radii;
        for (int i = 0; i < n; ++i) radii.push_back(uniform(2000, 40000));
        std::sort(radii.begin(), radii.end(), std::greater<>());
        // Falling radius is not quite falling area for random stars: sort by area below.
        for (int i = 0; i < n; ++i) f.polygons.push_back(polygon({x0 + i * 100000, 2000000}, radii[static_cast<size_t>(i)]));
        std::stable_sort(f.polygons.begin(), f.polygons.end(), [](const auto &a, const auto &b) {
          return netArea(a) > netArea(b);
        });
        break;
      }
    }
    static const int kEntity[] = {1, 257, 4, 2, 260, 8, 264};
    f.entity = kEntity[static_cast<int>(kind)];
    if (kind == Kind::MultiPoint) {
      f.points = f.runs[0];
    } else if (!f.runs.empty()) {
      for (size_t i = 0; i < f.runs.size(); ++i) {
        if (i) f.points.push_back(kSep);
        f.points.insert(f.points.end(), f.runs[i].begin(), f.runs[i].end());
      }
    } else {
      for (size_t i = 0; i < f.polygons.size(); ++i) {
        if (i) f.points.push_back(kSep);
        for (const auto &r : f.polygons[i]) f.points.insert(f.points.end(), r.begin(), r.end());
      }
    }
    if (z && kind == Kind::CrossingLine) {
      // One height, so that the line crosses itself in space too.
      f.z.assign(f.points.size(), 5);
    } else if (z) {
      // By place, so that a ring's closing point repeats its first.
      for (const P &p : f.points) f.z.push_back(p.x == -1 ? 0 : (p.x * 7 + p.y * 3) % 100000 + 1);
    }
    return f;
  }

  static double netArea(const std::vector<std::vector<P>> &rings) {
    double a = 0;
    for (const auto &r : rings) a += HxsShellArea(r.data(), r.data() + r.size() - 1);
    return a;
  }

 private:
  std::mt19937_64 rng_;
};

class Geos {
 public:
  Geos() : h_(GEOS_init_r()), reader_(GEOSWKBReader_create_r(h_)), writer_(GEOSWKBWriter_create_r(h_)) {}
  ~Geos() {
    GEOSWKBWriter_destroy_r(h_, writer_);
    GEOSWKBReader_destroy_r(h_, reader_);
    GEOS_finish_r(h_);
  }
  GEOSContextHandle_t h() const { return h_; }

  GEOSCoordSequence *sequence(const std::vector<P> &run, const std::vector<int64_t> *z, size_t zAt, bool reverse) {
    const unsigned n = static_cast<unsigned>(run.size());
    GEOSCoordSequence *s = GEOSCoordSeq_create_r(h_, n, z ? 3 : 2);
    for (unsigned i = 0; i < n; ++i) {
      const unsigned k = reverse ? n - 1 - i : i;
      GEOSCoordSeq_setOrdinate_r(h_, s, i, 0, worldX(run[k].x));
      GEOSCoordSeq_setOrdinate_r(h_, s, i, 1, worldY(run[k].y));
      if (z) GEOSCoordSeq_setOrdinate_r(h_, s, i, 2, worldZ((*z)[zAt + k]));
    }
    return s;
  }

  // The fixture as GEOS holds it: rings in the orientation our writer
  // gives them (outer clockwise).
  GEOSGeometry *build(const Fixture &f) {
    const std::vector<int64_t> *z = f.hasZ ? &f.z : nullptr;
    size_t at = 0;
    const auto next = [&](const std::vector<P> &run, bool reverse) {
      GEOSCoordSequence *s = sequence(run, z, at, reverse);
      at += run.size();
      return s;
    };
    const auto polygon = [&](const std::vector<std::vector<P>> &rings) {
      GEOSGeometry *shell = GEOSGeom_createLinearRing_r(h_, next(rings[0], true));
      std::vector<GEOSGeometry *> holes;
      for (size_t i = 1; i < rings.size(); ++i) holes.push_back(GEOSGeom_createLinearRing_r(h_, next(rings[i], true)));
      return GEOSGeom_createPolygon_r(h_, shell, holes.data(), static_cast<unsigned>(holes.size()));
    };
    switch (f.kind) {
      case Kind::Point: return GEOSGeom_createPoint_r(h_, next(f.runs[0], false));
      case Kind::MultiPoint: {
        std::vector<GEOSGeometry *> g;
        for (const P &p : f.runs[0]) g.push_back(GEOSGeom_createPoint_r(h_, next({p}, false)));
        return GEOSGeom_createCollection_r(h_, GEOS_MULTIPOINT, g.data(), static_cast<unsigned>(g.size()));
      }
      case Kind::Line:
      case Kind::CrossingLine: return GEOSGeom_createLineString_r(h_, next(f.runs[0], false));
      case Kind::MultiLine: {
        std::vector<GEOSGeometry *> g;
        for (const auto &r : f.runs) {
          g.push_back(GEOSGeom_createLineString_r(h_, next(r, false)));
          ++at;  // the separator
        }
        return GEOSGeom_createCollection_r(h_, GEOS_MULTILINESTRING, g.data(), static_cast<unsigned>(g.size()));
      }
      case Kind::Polygon: return polygon(f.polygons[0]);
      case Kind::MultiPolygon: {
        std::vector<GEOSGeometry *> g;
        for (const auto &p : f.polygons) {
          g.push_back(polygon(p));
          ++at;
        }
        return GEOSGeom_createCollection_r(h_, GEOS_MULTIPOLYGON, g.data(), static_cast<unsigned>(g.size()));
      }
    }
    return nullptr;
  }

  Bytes write(const GEOSGeometry *g, int order, int flavor, int dims) {
    GEOSWKBWriter_setByteOrder_r(h_, writer_, order);
    GEOSWKBWriter_setFlavor_r(h_, writer_, flavor);
    GEOSWKBWriter_setOutputDimension_r(h_, writer_, dims);
    size_t n = 0;
    unsigned char *b = GEOSWKBWriter_write_r(h_, writer_, g, &n);
    Bytes out(b, b + n);
    GEOSFree_r(h_, b);
    return out;
  }

  GEOSGeometry *read(const Bytes &b) { return GEOSWKBReader_read_r(h_, reader_, b.data(), b.size()); }

 private:
  GEOSContextHandle_t h_;
  GEOSWKBReader *reader_;
  GEOSWKBWriter *writer_;
};

struct GeomDeleter {
  GEOSContextHandle_t h;
  void operator()(GEOSGeometry *g) const { GEOSGeom_destroy_r(h, g); }
};
using Geom = std::unique_ptr<GEOSGeometry, GeomDeleter>;

class FormatsWkbGeos : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, kFalseX, kFalseY, kUnits);
    HxCoordRefSetZ(&ref, kFalseZ, kZUnits);
    HxCoordRefSetM(&ref, 0, 10);
    ASSERT_EQ(HxShapeCreate(&ref, &shape), 0);
  }
  void TearDown() override {
    HxShapeFree(shape);
    MemorySession::TearDown();
  }
  // The fixture as a shape of ours; with m, an M value per point.
  HxShape *stored(const Fixture &f, bool withM) {
    HxShape *s = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &s), 0);
    const int n = static_cast<int>(f.points.size());
    EXPECT_EQ(HxsShapeAllocate(s, n, f.hasZ ? 1 : 0, withM ? 1 : 0), 0);
    for (int i = 0; i < n; ++i) {
      s->points[i] = f.points[static_cast<size_t>(i)];
      if (f.hasZ) s->z[i] = f.z[static_cast<size_t>(i)];
      if (withM) s->m[i] = f.points[static_cast<size_t>(i)].x == -1 ? -1 : i % 5 == 3 ? -1 : 10 * i + 1;
    }
    s->numPoints = n;
    s->entity = static_cast<int16_t>(f.entity);
    return s;
  }
  static Bytes ours(HxShape *s, int typeCode) {
    int size = 0;
    EXPECT_EQ(HxShapeGetWkbSize(s, &size), 0);
    Bytes out(static_cast<size_t>(size));
    int written = 0;
    EXPECT_EQ(HxShapeToWkbEx(s, size, typeCode, 2, 0, &written, out.data()), 0);
    out.resize(static_cast<size_t>(written));
    return out;
  }
  // The read shape holds exactly the fixture.
  static ::testing::AssertionResult holds(const HxShape *s, const Fixture &f) {
    if (s->entity != f.entity) return ::testing::AssertionFailure() << "entity " << s->entity;
    if (s->numPoints != static_cast<int>(f.points.size())) return ::testing::AssertionFailure() << "count " << s->numPoints;
    for (size_t i = 0; i < f.points.size(); ++i)
      if (s->points[i].x != f.points[i].x || s->points[i].y != f.points[i].y)
        return ::testing::AssertionFailure() << "point " << i;
    if ((s->z != nullptr) != f.hasZ) return ::testing::AssertionFailure() << "z array";
    for (size_t i = 0; f.hasZ && i < f.z.size(); ++i)
      if (s->z[i] != f.z[i]) return ::testing::AssertionFailure() << "z " << i;
    if (s->m != nullptr) return ::testing::AssertionFailure() << "m array";
    return ::testing::AssertionSuccess();
  }

  HxCoordRef ref;
  HxShape *shape = nullptr;
};

constexpr int kFixtures = 1008;
constexpr uint64_t kSeed = 20261226;

TEST_F(FormatsWkbGeos, ReadWriteAndReadBack1008FixturesExact) {
  std::printf("seed %llu, %d fixtures\n", static_cast<unsigned long long>(kSeed), kFixtures);
  Generator gen(kSeed);
  Geos geos;
  const GeomDeleter del{geos.h()};
  int failures = 0;
  for (int i = 0; i < kFixtures && failures < 10; ++i) {
    const Fixture f = gen.make(static_cast<Kind>(i % 7), (i / 7) % 2 == 1);
    SCOPED_TRACE(::testing::Message() << "fixture " << i << " kind " << i % 7 << (f.hasZ ? " Z" : ""));
    Geom g(geos.build(f), del);
    ASSERT_NE(g, nullptr);
    const int dims = f.hasZ ? 3 : 2;
    // 1. Every GEOS form reads into the fixture.
    for (int order : {GEOS_WKB_NDR, GEOS_WKB_XDR})
      for (int flavor : {GEOS_WKB_ISO, GEOS_WKB_EXTENDED}) {
        const Bytes b = geos.write(g.get(), order, flavor, dims);
        int code = 0;
        ASSERT_EQ(HxShapeFromWkbLen(b.data(), b.size(), &code, shape), 0) << order << " " << flavor;
        const auto r = holds(shape, f);
        EXPECT_TRUE(r) << "order " << order << " flavor " << flavor;
        if (!r) ++failures;
      }
    // 2. Our bytes are GEOS's, in both notations.
    HxShape *s = stored(f, false);
    const Bytes iso = ours(s, -1);
    EXPECT_EQ(iso, geos.write(g.get(), GEOS_WKB_NDR, GEOS_WKB_ISO, dims));
    static const uint32_t kCode[] = {1, 4, 2, 2, 5, 3, 6};
    const uint32_t flag = kCode[i % 7] | (f.hasZ ? 0x80000000u : 0);
    EXPECT_EQ(ours(s, static_cast<int>(flag)), geos.write(g.get(), GEOS_WKB_NDR, GEOS_WKB_EXTENDED, dims));
    // 3. GEOS reads ours back into the fixture and writes the same bytes.
    Geom back(geos.read(iso), del);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GEOSEquals_r(geos.h(), back.get(), g.get()), 1);
    Geom a(GEOSGeom_clone_r(geos.h(), back.get()), del), b(GEOSGeom_clone_r(geos.h(), g.get()), del);
    GEOSNormalize_r(geos.h(), a.get());
    GEOSNormalize_r(geos.h(), b.get());
    EXPECT_EQ(GEOSEqualsExact_r(geos.h(), a.get(), b.get(), 0.0), 1);
    EXPECT_EQ(geos.write(back.get(), GEOS_WKB_NDR, GEOS_WKB_ISO, dims), iso);
    HxShapeFree(s);

    // With M: GEOS 3.11 reads it and keeps x, y and z.
    HxShape *sm = stored(f, true);
    Geom withM(geos.read(ours(sm, -1)), del);
    ASSERT_NE(withM, nullptr);
    EXPECT_EQ(GEOSHasZ_r(geos.h(), withM.get()), f.hasZ ? 1 : 0);
    EXPECT_EQ(geos.write(withM.get(), GEOS_WKB_NDR, GEOS_WKB_ISO, dims), iso);
    HxShapeFree(sm);
  }
}

TEST_F(FormatsWkbGeos, ExamplesReadAsGeosReadsThem) {
  Geos geos;
  const GeomDeleter del{geos.h()};
  const auto le32 = [](Bytes &b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  const auto be32 = [](Bytes &b, uint32_t v) {
    for (int k = 3; k >= 0; --k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  const auto f64 = [](Bytes &b, double v, bool little) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * (little ? k : 7 - k))));
  };
  // A big-endian multipoint holding a little-endian point and a
  // big-endian one: both readers give the same two points.
  Bytes mixed{0};
  be32(mixed, 4);
  be32(mixed, 2);
  mixed.push_back(1);
  le32(mixed, 1);
  f64(mixed, worldX(1500000), true);
  f64(mixed, worldY(1200000), true);
  mixed.push_back(0);
  be32(mixed, 1);
  f64(mixed, worldX(1600000), false);
  f64(mixed, worldY(1300000), false);
  Geom g(geos.read(mixed), del);
  ASSERT_NE(g, nullptr);
  int code = 0;
  ASSERT_EQ(HxShapeFromWkbLen(mixed.data(), mixed.size(), &code, shape), 0);
  ASSERT_EQ(shape->numPoints, GEOSGetNumGeometries_r(geos.h(), g.get()));
  for (int i = 0; i < shape->numPoints; ++i) {
    double x = 0, y = 0;
    const GEOSGeometry *p = GEOSGetGeometryN_r(geos.h(), g.get(), i);
    GEOSGeomGetX_r(geos.h(), p, &x);
    GEOSGeomGetY_r(geos.h(), p, &y);
    EXPECT_EQ(worldX(shape->points[i].x), x) << i;
    EXPECT_EQ(worldY(shape->points[i].y), y) << i;
  }
  // A point with Z and M, 37 bytes with code 3001, is POINT Z to GEOS.
  Fixture f;
  f.kind = Kind::Point;
  f.entity = HX_ENTITY_POINT;
  f.hasZ = true;
  f.points = {{1500000, 1200000}};
  f.z = {4000};
  HxShape *zm = stored(f, true);
  const Bytes b = ours(zm, -1);
  EXPECT_EQ(b.size(), 37u);
  EXPECT_EQ(Bytes(b.begin() + 1, b.begin() + 5), (Bytes{0xB9, 0x0B, 0, 0}));
  Geom pz(geos.read(b), del);
  ASSERT_NE(pz, nullptr);
  EXPECT_EQ(GEOSHasZ_r(geos.h(), pz.get()), 1);
  double z = 0;
  GEOSGeomGetZ_r(geos.h(), pz.get(), &z);
  EXPECT_EQ(z, worldZ(4000));
  HxShapeFree(zm);
}

TEST_F(FormatsWkbGeos, JoinedRingsAreWrittenAsValidPolygons200Cases) {
  // Regular polygons with one to three clockwise loops hung inwards off
  // their vertices, each loop joined at its vertex.
  std::printf("seed %llu, 200 cases\n", static_cast<unsigned long long>(kSeed));
  std::mt19937_64 rng(kSeed);
  Geos geos;
  const GeomDeleter del{geos.h()};
  for (int c = 0; c < 200; ++c) {
    const int n = std::uniform_int_distribution<int>(8, 12)(rng);
    const double r = std::uniform_int_distribution<int>(20000, 90000)(rng);
    const P centre{2000000, 2000000};
    std::vector<P> ring;
    std::vector<int> loopsAt;
    for (int k = 0; k < n; ++k)
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0 && loopsAt.size() < 3) loopsAt.push_back(k);
    if (loopsAt.empty()) loopsAt.push_back(0);
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      const P v{centre.x + std::llround(r * std::cos(a)), centre.y + std::llround(r * std::sin(a))};
      ring.push_back(v);
      if (std::find(loopsAt.begin(), loopsAt.end(), k) == loopsAt.end()) continue;
      // Inwards u, across w; the loop runs clockwise.
      const double ux = -std::cos(a), uy = -std::sin(a), wx = -uy, wy = ux;
      const auto at = [&](double du, double dw) {
        return P{v.x + std::llround(r * (du * ux + dw * wx)), v.y + std::llround(r * (du * uy + dw * wy))};
      };
      std::vector<P> loop{at(0.2, 0.05), at(0.3, 0), at(0.2, -0.05)};
      std::vector<P> closed{v, loop[0], loop[1], loop[2], v};
      if (HxsShellArea(closed.data(), closed.data() + 4) > 0) std::reverse(loop.begin(), loop.end());
      ring.insert(ring.end(), loop.begin(), loop.end());
      ring.push_back(v);
    }
    ring.push_back(ring.front());
    HxShape *s = nullptr;
    ASSERT_EQ(HxShapeCreate(&ref, &s), 0);
    ASSERT_EQ(HxsShapeAllocate(s, static_cast<int>(ring.size()), 0, 0), 0);
    std::copy(ring.begin(), ring.end(), s->points);
    s->numPoints = static_cast<int>(ring.size());
    s->entity = HX_ENTITY_AREA;
    const double area = HxsShapeArea(s) / (kUnits * kUnits);
    const Bytes b = ours(s, -1);
    Geom g(geos.read(b), del);
    ASSERT_NE(g, nullptr) << c;
    EXPECT_EQ(GEOSisValid_r(geos.h(), g.get()), 1) << c;
    int rings = GEOSGetNumInteriorRings_r(geos.h(), g.get());
    EXPECT_EQ(rings, static_cast<int>(loopsAt.size())) << c;
    double geosArea = 0;
    GEOSArea_r(geos.h(), g.get(), &geosArea);
    EXPECT_NEAR(geosArea, area, 1e-9 * area) << c;
    // The joined ring as it stands is invalid for GEOS.
    Geom joined(GEOSGeom_createPolygon_r(
                    geos.h(), GEOSGeom_createLinearRing_r(geos.h(), geos.sequence(ring, nullptr, 0, false)), nullptr, 0),
                del);
    EXPECT_EQ(GEOSisValid_r(geos.h(), joined.get()), 0) << c;
    HxShapeFree(s);
  }
}

}  // namespace
