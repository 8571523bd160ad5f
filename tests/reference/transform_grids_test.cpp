// Transform through the agent across real NTv2 grids (proj-data's files
// under a temporary data home) against PROJ's hgridshift on the same
// files: every case either comes back with each vertex within 1e-8
// degrees of PROJ's, or, when PROJ cannot move some vertex, is refused with
// one 20603 naming the transformation. Nothing of a shape is dropped or
// left on the old datum.
#include <gtest/gtest.h>
#include <proj.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agent.h"
#include "qv_coordsys.h"
#include "qv_factory.h"
#include "stored_geometry.hpp"

namespace {

namespace fs = std::filesystem;
using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

constexpr char kProjData[] = "/usr/share/proj";

using hxtest::numbersOf;

// The description of an EPSG geographic system as this library writes it.
std::string gcsText(int code) {
  std::unique_ptr<qv_coordsys, void (*)(qv_coordsys *)> cs(
      reinterpret_cast<qv_coordsys *>(qv_factory_geogcs(code)), qv_coordsys_del);
  if (!cs) return {};
  std::vector<char> buffer(8192);
  if (qv_coordsys_to_string_len(cs.get(), 0, static_cast<int>(buffer.size()), buffer.data()) != 0) return {};
  return buffer.data();
}

SpatialRef degreesRef(const std::string &description) {
  SpatialRef r;
  r.srid = 1;
  r.false_x = r.false_y = -400;
  r.xy_units = 1e9;
  r.description = description;
  return r;
}

// A data home whose ntv2 folder links proj-data's grids under the names the
// transformations give; the agent's library reads it.
class GridHome {
 public:
  explicit GridHome(const hxagent::Library &library)
      : dir_(fs::temp_directory_path() / ("transform_grids_" + std::to_string(getpid()))) {
    fs::create_directories(dir_ / "ntv2");
    const std::pair<const char *, const char *> links[] = {{"nzgd2kgrid0005.gsb", "nzgd2kgrid0005.gsb"},
                                                           {"BETA2007.gsb", "BETA2007.gsb"},
                                                           {"ntf_r93.gsb", "rgf93_ntf.gsb"},
                                                           {"CHENYX06_etrs.gsb", "CHENyx06_ETRS.gsb"}};
    for (auto [file, name] : links) fs::create_symlink(fs::path(kProjData) / file, dir_ / "ntv2" / name);
    set_ = reinterpret_cast<void (*)(const char *)>(library.symbol("qv_datahome_setdir"));
    if (set_ != nullptr) set_(dir_.c_str());
  }
  ~GridHome() {
    if (set_ != nullptr) set_(nullptr);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  bool ready() const { return set_ != nullptr; }

 private:
  fs::path dir_;
  void (*set_)(const char *) = nullptr;
};

// PROJ's hgridshift of lon/lat degrees on the grid file; NaN where it
// cannot move a vertex.
std::vector<double> projMoved(PJ_CONTEXT *ctx, const char *grid, const std::vector<double> &lonlat) {
  PJ *pj = proj_create(ctx, ("+proj=hgridshift +grids=" + std::string(kProjData) + "/" + grid).c_str());
  EXPECT_NE(pj, nullptr) << grid;
  std::vector<double> out;
  for (size_t i = 0; pj && i + 1 < lonlat.size(); i += 2) {
    const PJ_COORD c = proj_trans(pj, PJ_FWD, proj_coord(proj_torad(lonlat[i]), proj_torad(lonlat[i + 1]), 0, 0));
    const bool moved = std::isfinite(c.lp.lam) && c.lp.lam != HUGE_VAL;
    out.push_back(moved ? proj_todeg(c.lp.lam) : NAN);
    out.push_back(moved ? proj_todeg(c.lp.phi) : NAN);
  }
  if (pj) proj_destroy(pj);
  return out;
}

struct Outcome {
  std::vector<hxagent::RaisedError> raised;
  std::vector<double> xy;  // the result's vertices, as AsText writes them
  std::string text;
};

Outcome transform(const hxagent::Library &library, const std::string &text, int code, const SpatialRef &from,
                  const SpatialRef &to) {
  Session s;
  Outcome o;
  const std::optional<GeometryIn> g = hxtest::storedFromText(s, library, text, from);
  EXPECT_TRUE(g) << text;
  if (!g) return o;
  Call move(s, "Transform");
  move.number("code", code).spatial_ref("sr1", from).spatial_ref("sr2", to);
  move.number("numpts", g->numpts).number("entity", g->entity).lob("points", g->points);
  move.indicator("points_ind", 0).indicator("out.points_ind", 0);
  EXPECT_TRUE(move.invoke(library));
  o.raised = move.raised();
  if (!o.raised.empty()) return o;
  GeometryIn moved{move.out_integer("out.numpts").value_or(0), move.out_integer("out.entity").value_or(0),
                   move.out_lob("out.points")};
  Call out(s, "AsText");
  out.spatial_ref("sr", to).geometry("g", moved).indicator("text_ind", 0);
  EXPECT_TRUE(out.invoke(library));
  o.text = out.out_lob("text");
  o.xy = numbersOf(o.text);
  return o;
}

struct Case {
  const char *what;
  int code, from, to;
  const char *name;  // the transformation, as a refusal names it
  const char *grid;  // its file in proj-data
  const char *text;
};

const Case kCases[] = {
    {"points half on the grid", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb", "MULTIPOINT (170 -40, 150 -30)"},
    {"parts half on the grid", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb",
     "MULTILINESTRING ((170 -40, 171 -40), (150 -30, 151 -30))"},
    {"one part straddling the grid's edge", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb",
     "LINESTRING (170 -40, 178 -40, 186 -40)"},
    {"a point off the grid (Chatham Islands)", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb", "POINT (-176.5 -44)"},
    {"a line across 180 off the grid past it", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb",
     "LINESTRING (175 -40, 179.5 -40, 181 -40)"},
    {"a point past 180, off the grid once wrapped", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb", "POINT (185 -44)"},
    {"vertices between the old clip and 180", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb",
     "LINESTRING (179.5 -40, 179.9995 -40)"},
    {"a multipoint on the grid", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb",
     "MULTIPOINT (172.5 -43.5, 174.76 -36.85, 168.3 -46.4)"},
    {"an area on the grid", 1568, 4272, 4167, "NZGD49_to_NZGD2000_3", "nzgd2kgrid0005.gsb",
     "POLYGON ((174 -41, 175 -41, 175 -40, 174 -40, 174 -41))"},
    {"Germany", 15948, 4314, 4258, "DHDN_to_ETRS89_8", "BETA2007.gsb", "LINESTRING (6.5 50.5, 9.25 51.75, 13.5 52.5)"},
    {"Germany and beyond", 15948, 4314, 4258, "DHDN_to_ETRS89_8", "BETA2007.gsb", "MULTIPOINT (10 51, 30 51)"},
    {"France", 15940, 4275, 4171, "NTF_to_RGF93_2", "ntf_r93.gsb", "POLYGON ((2 48, 3 48, 3 49, 2 49, 2 48))"},
    {"Switzerland", 7673, 4149, 4151, "CH1903_to_CHTRS95_1_7673", "CHENYX06_etrs.gsb", "POINT (7.4386 46.9511)"},
};

TEST(TransformGridsReference, EveryVertexAsProjOrOneNamedRefusal) {
  hxagent::Library library{HX_LIBRARY_PATH};
  ASSERT_TRUE(library.loaded()) << library.error();
  GridHome home(library);
  ASSERT_TRUE(home.ready());
  PJ_CONTEXT *ctx = proj_context_create();
  std::printf("%zu cases, tolerance 1e-8 degrees\n", std::size(kCases));
  double worst = 0;
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.text);
    const SpatialRef from = degreesRef(gcsText(c.from)), to = degreesRef(gcsText(c.to));
    ASSERT_FALSE(from.description.empty());
    ASSERT_FALSE(to.description.empty());
    const std::vector<double> peer = projMoved(ctx, c.grid, numbersOf(c.text));
    bool peerMovesAll = !peer.empty();
    for (double v : peer) peerMovesAll &= std::isfinite(v);
    const Outcome o = transform(library, c.text, c.code, from, to);
    if (!peerMovesAll) {
      ASSERT_EQ(o.raised.size(), 1u) << "PROJ refuses a vertex, ours gave " << o.text;
      EXPECT_EQ(o.raised[0].number, 20603);
      EXPECT_NE(o.raised[0].text.find(std::string("\"") + c.name + "\""), std::string::npos) << o.raised[0].text;
      continue;
    }
    ASSERT_TRUE(o.raised.empty()) << o.raised[0].number << ": " << o.raised[0].text;
    ASSERT_EQ(o.xy.size(), peer.size()) << o.text;
    for (size_t i = 0; i < peer.size(); ++i) {
      const double d = std::fabs(o.xy[i] - peer[i]);
      worst = std::fmax(worst, d);
      EXPECT_LT(d, 1e-8) << "coordinate " << i << " of " << o.text;
    }
  }
  std::printf("largest difference from PROJ %.3g degrees\n", worst);
  proj_context_destroy(ctx);
}

}  // namespace

namespace {

// A line across 180 degrees with an equations method (EPSG 1566,
// geocentric translations) comes back split at the antimeridian, both
// halves kept, its end vertices where PROJ's operation puts them.
TEST(TransformGridsReference, LineAcrossTheAntimeridianIsSplitNotCut) {
  hxagent::Library library{HX_LIBRARY_PATH};
  ASSERT_TRUE(library.loaded()) << library.error();
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *op = proj_create_from_database(ctx, "EPSG", "1566", PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr);
  ASSERT_NE(op, nullptr);
  PJ *norm = proj_normalize_for_visualization(ctx, op);
  ASSERT_NE(norm, nullptr);
  const PJ_COORD west = proj_trans(norm, PJ_FWD, proj_coord(179, -40, 0, 0));
  const PJ_COORD east = proj_trans(norm, PJ_FWD, proj_coord(-179, -40, 0, 0));
  proj_destroy(norm);
  proj_destroy(op);
  proj_context_destroy(ctx);

  const Outcome o = transform(library, "LINESTRING (179 -40, 181 -40)", 1566, degreesRef(gcsText(4272)),
                              degreesRef(gcsText(4167)));
  ASSERT_TRUE(o.raised.empty()) << o.raised[0].text;
  ASSERT_EQ(o.text.rfind("MULTILINESTRING", 0), 0u) << o.text;
  ASSERT_EQ(o.xy.size(), 8u) << o.text;
  // Each half runs from its end vertex to the antimeridian.
  std::vector<std::pair<double, double>> v;
  for (size_t i = 0; i < 8; i += 2) v.emplace_back(o.xy[i], o.xy[i + 1]);
  std::sort(v.begin(), v.end());
  EXPECT_NEAR(v[0].first, -180, 1e-9);
  EXPECT_NEAR(v[1].first, east.lp.lam, 1e-8);
  EXPECT_NEAR(v[1].second, east.lp.phi, 1e-8);
  EXPECT_NEAR(v[2].first, west.lp.lam, 1e-8);
  EXPECT_NEAR(v[2].second, west.lp.phi, 1e-8);
  EXPECT_NEAR(v[3].first, 180, 1e-9);
  EXPECT_NEAR(v[0].second, v[3].second, 1e-9);
}

}  // namespace

namespace {

// Bytes the agent's library allocated through its allocator.
long long allocatedBytes = 0;
void *countingAlloc(void *, size_t size) {
  allocatedBytes += static_cast<long long>(size);
  return std::malloc(size);
}
void *countingRealloc(void *, void *block, size_t size) {
  allocatedBytes += static_cast<long long>(size);
  return std::realloc(block, size);
}
void countingFree(void *, void *block) { std::free(block); }

// One-point Transforms on the New Zealand grid: the first reads the grid
// (its nodes are allocated), the second allocates nothing for it, and after
// the file is rewritten the next call reads it again.
TEST(TransformGridsReference, GridsLoadOncePerProcessUntilRewritten) {
  hxagent::Library library{HX_LIBRARY_PATH};
  ASSERT_TRUE(library.loaded()) << library.error();
  using SetFunc = void (*)(void *, void *(*)(void *, size_t), void *(*)(void *, void *, size_t),
                           void (*)(void *, void *));
  auto set = reinterpret_cast<SetFunc>(library.symbol("qv_memsetfunc"));
  ASSERT_NE(set, nullptr);
  set(nullptr, countingAlloc, countingRealloc, countingFree);
  const fs::path dir = fs::temp_directory_path() / ("transform_grid_cache_" + std::to_string(getpid()));
  fs::create_directories(dir / "ntv2");
  const fs::path grid = dir / "ntv2" / "nzgd2kgrid0005.gsb";
  fs::copy_file(fs::path(kProjData) / "nzgd2kgrid0005.gsb", grid);
  auto setHome = reinterpret_cast<void (*)(const char *)>(library.symbol("qv_datahome_setdir"));
  ASSERT_NE(setHome, nullptr);
  setHome(dir.c_str());

  // The grid's nodes in memory: two 4-byte shifts each.
  const long long nodeBytes = static_cast<long long>(fs::file_size(grid)) / 2;
  const SpatialRef from = degreesRef(gcsText(4272)), to = degreesRef(gcsText(4167));
  auto callBytes = [&] {
    const long long before = allocatedBytes;
    const Outcome o = transform(library, "POINT (172 -41)", 1568, from, to);
    EXPECT_TRUE(o.raised.empty()) << o.raised[0].text;
    EXPECT_EQ(o.xy.size(), 2u);
    return allocatedBytes - before;
  };
  const long long first = callBytes(), second = callBytes();
  fs::copy_file(fs::path(kProjData) / "nzgd2kgrid0005.gsb", grid, fs::copy_options::overwrite_existing);
  const long long rewritten = callBytes();
  std::printf("grid nodes %lld bytes; bytes allocated per call: %lld, %lld, after the rewrite %lld\n", nodeBytes,
              first, second, rewritten);
  // What a call allocates besides the grid is the same every time.
  EXPECT_LE(second + nodeBytes, first);
  EXPECT_GE(rewritten, second + nodeBytes);
  setHome(nullptr);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
