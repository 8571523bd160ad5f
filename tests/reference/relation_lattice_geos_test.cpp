// The relation matrix of lattice pairs through the agent against GEOS.
// Points, multipoints, simple lines and multilines (parts often sharing
// an end, so that the mod 2 rule decides their boundary) and areas (unions
// of lattice cells and half cells, rings of lattice points, and either with
// another cut out, so that holes, rings touching at vertices and parts
// touching at vertices are common) are drawn on
// lattices of 3 x 3, 6 x 6 and 10 x 10 units and stored with a grid of
// 0.001 by GeometryFromText. Every pair is related both ways through
// ST_Relate (code 11) with GEOS's matrix as the pattern, then read cell by
// cell when it does not match. Vertices lie on the lattice, so none comes
// within a grid unit of a segment it is not on: no difference is excused.
// Lines stay simple: GEOS's relate is wrong on self-crossing lines. Shapes
// GeometryFromText refuses are counted and left out. Seeds are printed.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "agent.h"
#include "geos_shapes.hpp"
#include "relation_matrix.hpp"
#include "stored_geometry.hpp"

namespace {

using hxagent::GeometryIn;
using hxagent::Session;
using hxtest::GeosDeleter;
using hxtest::GeosGeometry;

enum Kind { kPoint, kMultiPoint, kLine, kMultiLine, kArea, kKinds };
const char *const kKindNames[kKinds] = {"point", "multipoint", "line", "multiline", "area"};

struct Lattice {
  int size;
  unsigned seed;
};

class Draw {
 public:
  Draw(GEOSContextHandle_t ctx, int size, unsigned seed) : ctx_(ctx), n_(size), rng_(seed) {}

  // The GEOS form of a shape of the kind, or null when the draw failed.
  GeosGeometry shape(Kind kind) {
    switch (kind) {
      case kPoint: return read("POINT (" + xy(at()) + ")");
      case kMultiPoint: return read("MULTIPOINT (" + join(distinct(uniform(2, 4))) + ")");
      case kLine: return simple(read("LINESTRING (" + join(walk(at())) + ")"));
      case kMultiLine: return simple(multiline());
      default: break;
    }
    // Areas: cells, a star of lattice points, or one with the other cut out.
    switch (uniform(0, 2)) {
      case 0: return cells();
      case 1: return star();
      default: {
        GeosGeometry outer = uniform(0, 1) ? star() : cells(), inner = uniform(0, 1) ? star() : cells();
        if (outer == nullptr || inner == nullptr) return nullptr;
        return valid(GeosGeometry(GEOSDifference_r(ctx_, outer.get(), inner.get()), GeosDeleter{ctx_}));
      }
    }
  }

 private:
  using Pt = std::pair<int, int>;

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  Pt at() { return {uniform(0, n_), uniform(0, n_)}; }
  static std::string xy(Pt p) { return std::to_string(p.first) + " " + std::to_string(p.second); }
  static std::string join(const std::vector<Pt> &pts) {
    std::string out;
    for (const Pt &p : pts) out += (out.empty() ? "" : ", ") + xy(p);
    return out;
  }
  std::vector<Pt> distinct(int count) {
    std::vector<Pt> pts;
    while (static_cast<int>(pts.size()) < count) {
      const Pt p = at();
      if (std::find(pts.begin(), pts.end(), p) == pts.end()) pts.push_back(p);
    }
    return pts;
  }
  // Steps of up to two lattice units each way, inside the lattice.
  std::vector<Pt> walk(Pt from) {
    std::vector<Pt> run{from};
    const int vertices = uniform(2, 5);
    for (int guard = 0; static_cast<int>(run.size()) < vertices && guard < 50; ++guard) {
      const Pt next{run.back().first + uniform(-2, 2), run.back().second + uniform(-2, 2)};
      if (next == run.back() || next.first < 0 || next.second < 0 || next.first > n_ || next.second > n_) continue;
      run.push_back(next);
    }
    return run;
  }
  // Parts that often start where an earlier part ends or starts.
  GeosGeometry multiline() {
    std::vector<std::vector<Pt>> parts;
    const int count = uniform(2, 3);
    for (int k = 0; k < count; ++k) {
      Pt start = at();
      if (!parts.empty() && uniform(0, 1)) {
        const auto &p = parts[static_cast<size_t>(uniform(0, static_cast<int>(parts.size()) - 1))];
        start = uniform(0, 1) ? p.front() : p.back();
      }
      parts.push_back(walk(start));
    }
    std::string text = "MULTILINESTRING (";
    for (size_t k = 0; k < parts.size(); ++k) text += (k ? ", (" : "(") + join(parts[k]) + ")";
    return read(text + ")");
  }
  // A ring of three to six lattice points in the order of their angles
  // round their mean.
  GeosGeometry star() {
    std::vector<Pt> pts = distinct(uniform(3, 6));
    double cx = 0, cy = 0;
    for (const Pt &p : pts) cx += p.first, cy += p.second;
    cx /= static_cast<double>(pts.size());
    cy /= static_cast<double>(pts.size());
    std::sort(pts.begin(), pts.end(), [&](const Pt &a, const Pt &b) {
      return std::atan2(a.second - cy, a.first - cx) < std::atan2(b.second - cy, b.first - cx);
    });
    pts.push_back(pts.front());
    return valid(read("POLYGON ((" + join(pts) + "))"));
  }
  // The union of lattice cells and half cells.
  GeosGeometry cells() {
    std::string text = "GEOMETRYCOLLECTION (";
    const int count = uniform(1, n_ * n_);
    for (int k = 0; k < count; ++k) {
      const int x = uniform(0, n_ - 1), y = uniform(0, n_ - 1);
      const Pt c[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
      std::vector<Pt> ring;
      const int half = uniform(0, 4);  // 4: the whole cell, else the half without corner `half`
      for (int i = 0; i < 4; ++i)
        if (i != half) ring.push_back(c[i]);
      ring.push_back(ring.front());
      text += (k ? ", POLYGON ((" : "POLYGON ((") + join(ring) + "))";
    }
    GeosGeometry all = read(text + ")");
    if (all == nullptr) return nullptr;
    return valid(GeosGeometry(GEOSUnaryUnion_r(ctx_, all.get()), GeosDeleter{ctx_}));
  }
  // A valid area with some area to it.
  GeosGeometry valid(GeosGeometry g) {
    double area = 0;
    if (g == nullptr || !GEOSisValid_r(ctx_, g.get()) || GEOSArea_r(ctx_, g.get(), &area) != 1 || area <= 0)
      return nullptr;
    const int type = GEOSGeomTypeId_r(ctx_, g.get());
    return type == GEOS_POLYGON || type == GEOS_MULTIPOLYGON ? std::move(g) : nullptr;
  }
  GeosGeometry read(const std::string &text) {
    GEOSWKTReader *reader = GEOSWKTReader_create_r(ctx_);
    GeosGeometry g(GEOSWKTReader_read_r(ctx_, reader, text.c_str()), GeosDeleter{ctx_});
    GEOSWKTReader_destroy_r(ctx_, reader);
    return g;
  }
  GeosGeometry simple(GeosGeometry g) { return g != nullptr && GEOSisSimple_r(ctx_, g.get()) == 1 ? std::move(g) : nullptr; }

  GEOSContextHandle_t ctx_;
  int n_;
  std::mt19937_64 rng_;
};

class RelationLatticeGeos : public ::testing::Test {
 protected:
  struct Entry {
    Kind kind;
    std::string text;
    GeosGeometry geos;
    GeometryIn stored;
  };

  std::string wkt(const GEOSGeometry *g) {
    GEOSWKTWriter *writer = GEOSWKTWriter_create_r(ctx());
    GEOSWKTWriter_setTrim_r(ctx(), writer, 1);
    char *text = GEOSWKTWriter_write_r(ctx(), writer, g);
    std::string out = text;
    GEOSFree_r(ctx(), text);
    GEOSWKTWriter_destroy_r(ctx(), writer);
    return out;
  }
  std::string geosMatrix(const GEOSGeometry *a, const GEOSGeometry *b) {
    char *m = GEOSRelate_r(ctx(), a, b);
    std::string out = m;
    GEOSFree_r(ctx(), m);
    return out;
  }
  void run(const Lattice &lattice, int pairs) {
    constexpr int kPool = 300;  // shapes of each kind
    std::printf("[lattice %dx%d] seed %u, %d pairs\n", lattice.size, lattice.size, lattice.seed, pairs);
    Draw draw(ctx(), lattice.size, lattice.seed);
    Session s;
    std::vector<Entry> pool[kKinds];
    long refused[kKinds] = {};
    for (int k = 0; k < kKinds; ++k) {
      for (int tries = 0; static_cast<int>(pool[k].size()) < kPool && tries < 20 * kPool; ++tries) {
        GeosGeometry g = draw.shape(static_cast<Kind>(k));
        if (g == nullptr || GEOSisEmpty_r(ctx(), g.get())) continue;
        const std::string text = wkt(g.get());
        // A cut may leave vertices off the lattice: such shapes are not
        // drawn.
        if (text.find('.') != std::string::npos) continue;
        const auto stored = hxtest::storedFromText(s, library, text);
        if (!stored) {
          ++refused[k];
          continue;
        }
        pool[k].push_back({static_cast<Kind>(k), text, std::move(g), *stored});
      }
      ASSERT_EQ(static_cast<int>(pool[k].size()), kPool) << kKindNames[k];
    }
    std::mt19937_64 pick(lattice.seed ^ 0x9e3779b9u);
    const auto one = [&](int k) -> const Entry & {
      return pool[k][std::uniform_int_distribution<size_t>(0, pool[k].size() - 1)(pick)];
    };
    long wrong[kKinds][kKinds] = {}, printed = 0;
    // Every pair of kinds in turn, with every other pair two areas: their
    // matrices have the most cells to get wrong.
    for (int i = 0; i < pairs; ++i) {
      const int k1 = i % 2 ? kArea : (i / 2) % kKinds, k2 = i % 2 ? kArea : (i / 2 / kKinds) % kKinds;
      const Entry &a = one(k1), &b = one(k2);
      for (int order = 0; order < 2; ++order) {
        const Entry &g1 = order ? b : a, &g2 = order ? a : b;
        const std::string theirs = geosMatrix(g1.geos.get(), g2.geos.get());
        if (hxtest::relatePattern(s, library, g1.stored, g2.stored, theirs) == "1") continue;
        ++wrong[g1.kind][g2.kind];
        if (printed++ < 10)
          ADD_FAILURE() << "GEOS " << theirs << ", ours " << hxtest::relationMatrix(s, library, g1.stored, g2.stored) << "\n  G1 "
                        << g1.text << "\n  G2 " << g2.text;
      }
    }
    long total = 0;
    for (int k1 = 0; k1 < kKinds; ++k1)
      for (int k2 = 0; k2 < kKinds; ++k2) {
        total += wrong[k1][k2];
        if (wrong[k1][k2] > 0) std::printf("  %s / %s: %ld wrong\n", kKindNames[k1], kKindNames[k2], wrong[k1][k2]);
      }
    for (int k = 0; k < kKinds; ++k)
      if (refused[k] > 0) std::printf("  %ld %s shapes refused by GeometryFromText\n", refused[k], kKindNames[k]);
    std::printf("  %ld of %d matrices differ from GEOS's\n", total, 2 * pairs);
    EXPECT_EQ(total, 0);
  }

  GEOSContextHandle_t ctx() const { return geos.get(); }
  hxtest::GeosContext geos;
  hxagent::Library library{HX_LIBRARY_PATH};
};

TEST_F(RelationLatticeGeos, Lattice3_10000PairsBothWays) { run({3, 3003}, 10000); }
TEST_F(RelationLatticeGeos, Lattice6_10000PairsBothWays) { run({6, 6006}, 10000); }
TEST_F(RelationLatticeGeos, Lattice10_10000PairsBothWays) { run({10, 10010}, 10000); }

}  // namespace
