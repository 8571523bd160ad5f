// GeomFromShape, GetShape and AsBinary as the agent calls them: well-known
// binary and shape binary into stored geometries checked against the
// constructor's type, the point count of a stored geometry, its well-known
// binary, their errors and messages, and every service call of a run made
// to fail in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent.h"
#include "wgs84_systems.hpp"
#include "wkb_bytes.hpp"

namespace {

using hx::test::Wkb;
using hxagent::Call;
using hxagent::Fault;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

SpatialRef plain() {
  SpatialRef r;
  r.srid = 4;
  r.false_x = r.false_y = r.false_z = r.false_m = -1000;
  r.xy_units = r.z_units = r.m_units = 1000;
  return r;
}

// A shape-binary record of a polyline (code 3) or polygon (code 5) of the
// given parts, little-endian, box left zero (the reader computes its own).
std::string shape_binary(int32_t code, const std::vector<std::vector<double>> &parts) {
  std::string out;
  auto put = [&](const void *p, size_t n) { out.append(static_cast<const char *>(p), n); };
  put(&code, 4);
  const double box[4] = {};
  put(box, sizeof box);
  int32_t nparts = static_cast<int32_t>(parts.size()), npoints = 0;
  for (const auto &p : parts) npoints += static_cast<int32_t>(p.size() / 2);
  put(&nparts, 4);
  put(&npoints, 4);
  int32_t start = 0;
  for (const auto &p : parts) {
    put(&start, 4);
    start += static_cast<int32_t>(p.size() / 2);
  }
  for (const auto &p : parts) put(p.data(), p.size() * sizeof(double));
  return out;
}

struct Stored {
  std::vector<hxagent::RaisedError> raised;
  GeometryIn geometry;
  std::optional<double> maxx, area;
};

class GeometryBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  Stored from_binary(Session &s, int code, const std::string &blob, const SpatialRef &sr = plain(),
                     bool null_blob = false) {
    Call call(s, "GeomFromShape");
    call.number("code", code).spatial_ref("sr", sr).indicator("out.points_ind", 0);
    if (null_blob)
      call.indicator("blob_ind", -1);
    else
      call.lob("blob", blob).indicator("blob_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    Stored out;
    out.raised = call.raised();
    if (!out.raised.empty()) return out;
    out.geometry.numpts = call.out_integer("out.numpts").value_or(0);
    out.geometry.entity = call.out_integer("out.entity").value_or(-1);
    out.geometry.points = call.out_lob("out.points");
    out.maxx = call.out_real("out.maxx");
    out.area = call.out_real("out.area");
    return out;
  }

  // The count, or "raised <number>: <text>".
  std::string get_shape(Session &s, const GeometryIn &g, const SpatialRef &sr = plain()) {
    Call call(s, "GetShape");
    call.number("entity", g.entity).number("numpts", g.numpts).spatial_ref("sr", sr);
    if (g.points_null)
      call.indicator("points_ind", -1);
    else
      call.lob("points", g.points).indicator("points_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty())
      return "raised " + std::to_string(call.raised()[0].number) + ": " + call.raised()[0].text;
    EXPECT_EQ(call.out_indicator("result_ind"), 0);
    return std::to_string(call.out_integer("result").value_or(-1));
  }

  // The bytes, "NULL" for a NULL LOB, or "raised <number>: <text>".
  std::string as_binary(Session &s, const GeometryIn &g, const SpatialRef &sr = plain(),
                        bool null_wkb = false) {
    Call call(s, "AsBinary");
    call.spatial_ref("sr", sr).number("entity", g.entity).number("numpts", g.numpts)
        .indicator("wkb_ind", null_wkb ? -1 : 0);
    if (g.points_null)
      call.indicator("points_ind", -1);
    else
      call.lob("points", g.points).indicator("points_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty())
      return "raised " + std::to_string(call.raised()[0].number) + ": " + call.raised()[0].text;
    if (call.out_indicator("wkb_ind") == -1) return "NULL";
    EXPECT_EQ(call.out_indicator("wkb_ind"), 0);
    return call.out_lob("wkb");
  }

  static std::string first(const Stored &g) {
    return g.raised.empty() ? "no error"
                            : std::to_string(g.raised[0].number) + ": " + g.raised[0].text;
  }

  static long long process_blocks() { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }

  hxagent::Library library{HX_LIBRARY_PATH};
};

// A linestring of two points, plain (2) or with Z (1002).
Wkb line_wkb(uint32_t code) {
  Wkb w;
  w.header(code).count(2);
  if (code == 1002)
    w.values({0, 0, 5, 1, 1, 5});
  else
    w.values({0, 0, 1, 1});
  return w;
}

TEST_F(GeometryBinaryTest, WellKnownBinaryAgainstTheRequestedType) {
  Wkb pointZ, square;
  pointZ.header(1001).values({1, 2, 3});
  square.header(3).count(1).run(2, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
  struct Case {
    int code;
    std::string blob;
    const char *error;  // nullptr: stored
    int entity;
  };
  const Case cases[] = {
      {9, pointZ.str(), nullptr, 1},
      {8, pointZ.str(), nullptr, 1},
      {9, line_wkb(2).str(),
       "20015: Error generating shape from binary: Type mismatch WKB shape is LineWKB operator "
       "(ST_PointFromWkb).",
       0},
      {9, line_wkb(1002).str(),
       "20015: Error generating shape from binary: Type mismatch WKB shape is Invalid WKB Type "
       "operator (ST_PointFromWkb).",
       0},
      {10, line_wkb(1002).str(), nullptr, 4},
      {11, square.str(), nullptr, 8},
      {14, square.str(),
       "20015: Error generating shape from binary: Type mismatch WKB shape is PolygonWKB "
       "operator (ST_MPolyFromWkb).",
       0},
      {8, std::string("\x02\x01\0\0\0", 5),
       "20015: Error generating shape from binary: Invalid byte order (20825).\n", 0},
      {8, std::string("\x01\x01\0\0\0", 5),
       "20015: Error generating shape from binary: Binary too smal (20823).\n", 0},
      {15, pointZ.str(), "20018: Invalid geometry operation or function (15)", 0},
      {0, pointZ.str(), "20018: Invalid geometry operation or function (0)", 0},
  };
  Session s;
  for (const Case &c : cases) {
    const Stored g = from_binary(s, c.code, c.blob);
    if (c.error == nullptr) {
      ASSERT_TRUE(g.raised.empty()) << c.code << " " << first(g);
      EXPECT_EQ(g.geometry.entity, c.entity) << c.code;
    } else {
      ASSERT_EQ(g.raised.size(), 1u) << c.code;
      EXPECT_EQ(first(g), c.error) << c.code;
    }
  }
  const Stored sq = from_binary(s, 11, square.str());
  EXPECT_EQ(sq.area, 16.0);
  EXPECT_EQ(sq.maxx, 4.0);
}

TEST_F(GeometryBinaryTest, ShapeBinaryAgainstTheRequestedType) {
  const std::string twoLines = shape_binary(3, {{0, 0, 1, 1}, {5, 5, 6, 7}});
  const std::string polygon = shape_binary(5, {{0, 0, 0, 4, 4, 4, 4, 0, 0, 0}});
  Session s;
  Stored g = from_binary(s, 3, twoLines);
  ASSERT_EQ(g.raised.size(), 1u);
  EXPECT_EQ(first(g), "20015: Error generating shape from binary: Too many parts (20607).\n");
  g = from_binary(s, 6, twoLines);
  ASSERT_TRUE(g.raised.empty()) << first(g);
  EXPECT_EQ(g.geometry.entity, 260);
  EXPECT_EQ(g.geometry.numpts, 5);
  g = from_binary(s, 1, polygon);
  ASSERT_TRUE(g.raised.empty()) << first(g);
  EXPECT_EQ(g.geometry.entity, 8);
  EXPECT_EQ(g.area, 16.0);
  g = from_binary(s, 2, polygon);
  ASSERT_EQ(g.raised.size(), 1u);
  // A shape-binary mismatch names no type.
  EXPECT_EQ(first(g), "20015: Error generating shape from binary: Type mismatch .");
  g = from_binary(s, 4, polygon.substr(0, polygon.size() - 8));
  EXPECT_EQ(first(g), "20015: Error generating shape from binary: Binary too smal (20823).\n");
  g = from_binary(s, 1, "", plain(), true);
  EXPECT_EQ(first(g), "20005: Invalid (NULL) Lob locator (WKB_blob).");
  SpatialRef half = plain();
  half.xy_units = 0.5;
  g = from_binary(s, 1, polygon, half);
  EXPECT_EQ(first(g), "20002: Error converting spatial reference (SHAPE1)");
}

// Lines with Z read after a much longer line in the same session take
// memory by their own size once the slot has Z storage: SHAPE1 is given
// the slot's, not an array made at the capacity the longer line left (and
// copied back by the next call).
TEST_F(GeometryBinaryTest, ALineWithZAfterALongerLineTakesMemoryByItsOwnSize) {
  const auto line = [](int n) {
    std::vector<double> xy;
    for (int i = 0; i < n; ++i) xy.insert(xy.end(), {i / 100.0, std::sin(i / 15.0)});
    return xy;
  };
  const auto z_at = [](int i) { return 5 + std::sin(i / 7.0); };
  std::string zLine = shape_binary(10, {line(1000)});
  for (int i = 0; i < 1002; ++i) {  // the Z range, then the values
    const double z = i < 2 ? 0.0 : z_at(i);
    zLine.append(reinterpret_cast<const char *>(&z), sizeof z);
  }
  // The same line as well-known binary with Z (ST_LineFromWkb, code 10).
  Wkb zWkb;
  zWkb.header(1002).count(1000);
  const std::vector<double> xy = line(1000);
  for (int i = 0; i < 1000; ++i) zWkb.values({xy[2 * i], xy[2 * i + 1], z_at(i)});
  // And as text, which GeometryFromText reads (code 0 here).
  std::string zText = "LINESTRING Z (";
  for (int i = 0; i < 1000; ++i) {
    char point[96];
    std::snprintf(point, sizeof point, "%s%.9f %.9f %.9f", i == 0 ? "" : ", ", xy[2 * i], xy[2 * i + 1], z_at(i));
    zText += point;
  }
  zText += ")";
  struct Route {
    const char *name;
    int code;
    std::string bytes;
  };
  const Route routes[] = {
      {"shape binary", 3, zLine}, {"well-known binary", 10, zWkb.str()}, {"text", 0, zText}};
  const auto read = [&](Session &s, const Route &r) {
    if (r.code != 0) return from_binary(s, r.code, r.bytes);
    Call call(s, "GeometryFromText");
    call.lob("text", r.bytes).indicator("text_ind", 0).spatial_ref("sr", plain());
    call.number("out.entity", 0).indicator("out.points_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    Stored out;
    out.raised = call.raised();
    out.geometry.numpts = call.out_integer("out.numpts").value_or(0);
    return out;
  };
  for (const Route &r : routes) {
    SCOPED_TRACE(r.name);
    Session s;
    const Stored longer = from_binary(s, 3, shape_binary(3, {line(100000)}));
    ASSERT_TRUE(longer.raised.empty()) << first(longer);
    // The first makes a Z array at the capacity the longer line left.
    const Stored made = read(s, r);
    ASSERT_TRUE(made.raised.empty()) << first(made);
    for (int round = 0; round < 3; ++round) {
      hxp_memory_peak_reset();
      const long long before = hxp_memory_peak_bytes();
      const Stored g = read(s, r);
      ASSERT_TRUE(g.raised.empty()) << first(g);
      EXPECT_EQ(g.geometry.numpts, 1000);
      // The Z array at the longer line's capacity alone would be 800 kB.
      EXPECT_LT(hxp_memory_peak_bytes() - before, 400000) << "round " << round;
    }
  }
}

// A line with Z past the slot's first size, read again in the same session,
// reads into the storage the first read left: no array of SHAPE1 is grown
// for it, and no more blocks are taken than by the same line in plan.
TEST_F(GeometryBinaryTest, ALongLineWithZReadAgainTakesNoNewArrays) {
  const int n = 100000;
  std::vector<double> xy;
  for (int i = 0; i < n; ++i) xy.insert(xy.end(), {i / 100.0, std::sin(i / 15.0)});
  std::string zLine = shape_binary(10, {xy});
  for (int i = 0; i < n + 2; ++i) {  // the Z range, then the values
    const double z = i < 2 ? 0.0 : 5 + std::sin(i / 7.0);
    zLine.append(reinterpret_cast<const char *>(&z), sizeof z);
  }
  const std::string plan = shape_binary(3, {xy});
  const auto blocks_of_second_read = [&](const std::string &record, long long *resized) {
    Session s;
    const Stored first_read = from_binary(s, 3, record);
    EXPECT_TRUE(first_read.raised.empty()) << first(first_read);
    const long long allocs = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
    const long long resizes = hxp_service_calls(HXP_SVC_MEMORY_RESIZE);
    const Stored g = from_binary(s, 3, record);
    EXPECT_TRUE(g.raised.empty()) << first(g);
    EXPECT_EQ(g.geometry.numpts, n);
    *resized = hxp_service_calls(HXP_SVC_MEMORY_RESIZE) - resizes;
    return hxp_service_calls(HXP_SVC_MEMORY_ALLOC) - allocs;
  };
  long long zResized = 0, planResized = 0;
  const long long zBlocks = blocks_of_second_read(zLine, &zResized);
  const long long planBlocks = blocks_of_second_read(plan, &planResized);
  EXPECT_EQ(zResized, 0);
  EXPECT_EQ(planResized, 0);
  EXPECT_LE(zBlocks, planBlocks);
}

// A session reads a description's systems once and takes them again for the
// same text: sessions that alternate, end and begin get, call after call,
// what a fresh session gets for each text, a text that does not read
// raising each time.
TEST_F(GeometryBinaryTest, DescriptionsReadAgainGiveEachSessionItsOwnAnswer) {
  const std::string line = shape_binary(3, {{448000, 5411000, 448010, 5411020, 448030, 5411010}});
  const auto with = [](const char *description) { return hxtest::spatial_ref(description, -5123200, 10000); };
  const char *broken = "PROJCS[\"broken\",GEOGCS[";
  const SpatialRef refs[] = {with(hxtest::kUtm31Text), with(hxtest::kWgs84Text), with(broken)};
  const auto answer = [&](Session &s, const SpatialRef &r) {
    const Stored g = from_binary(s, 3, line, r);
    if (!g.raised.empty()) return "raised " + std::to_string(g.raised[0].number);
    return std::to_string(g.geometry.numpts) + " " + g.geometry.points + " " + std::to_string(g.maxx.value_or(-1));
  };
  std::vector<std::string> fresh;
  for (const SpatialRef &r : refs) {
    Session s;
    fresh.push_back(answer(s, r));
  }
  EXPECT_NE(fresh[0].rfind("raised", 0), 0u) << fresh[0];
  EXPECT_EQ(fresh[2].rfind("raised", 0), 0u) << fresh[2];
  auto a = std::make_unique<Session>();
  Session b;
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(answer(*a, refs[k]), fresh[k]) << "session a, round " << round << ", text " << k;
      EXPECT_EQ(answer(b, refs[2 - k]), fresh[2 - k]) << "session b, round " << round << ", text " << 2 - k;
    }
  a.reset();
  Session c;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(answer(c, refs[k]), fresh[k]) << "session c, text " << k;
}

TEST_F(GeometryBinaryTest, GetShapeCountsPointsWithoutSeparators) {
  Wkb twoLines;
  twoLines.header(5).count(2);
  twoLines.header(2).run(2, {0, 0, 1, 1});
  twoLines.header(2).run(2, {5, 5, 6, 7});
  Session s;
  const Stored g = from_binary(s, 13, twoLines.str());
  ASSERT_TRUE(g.raised.empty()) << first(g);
  ASSERT_EQ(g.geometry.numpts, 5);
  EXPECT_EQ(get_shape(s, g.geometry), "4");
  EXPECT_EQ(get_shape(s, GeometryIn{}), "0");
  GeometryIn null_points = g.geometry;
  null_points.points_null = true;
  EXPECT_EQ(get_shape(s, null_points), "raised 20005: Invalid (NULL) Lob locator (WKB_blob).");
  GeometryIn cut = g.geometry;
  cut.points.resize(4);
  EXPECT_EQ(get_shape(s, cut), "raised 20015: Error generating shape from binary (20602)\n");
}

TEST_F(GeometryBinaryTest, AsBinaryWritesWhatGeomFromShapeRead) {
  Wkb line, mpoint, polygons;
  line.header(1002).run(3, {0, 0, 1, 2, 3, 1, 4, 5, 1});
  mpoint.header(2004).count(2).header(2001).values({1, 2, 7}).header(2001).values({3, 4, 8});
  // Rings clockwise from their lowest corner, as the writer puts them.
  polygons.header(6).count(2);
  polygons.header(3).count(1).run(2, {0, 0, 0, 4, 4, 4, 4, 0, 0, 0});
  polygons.header(3).count(1).run(2, {10, 10, 10, 12, 12, 12, 12, 10, 10, 10});
  Session s;
  for (const Wkb *w : {&line, &mpoint, &polygons}) {
    const Stored g = from_binary(s, 8, w->str());
    ASSERT_TRUE(g.raised.empty()) << first(g);
    EXPECT_EQ(as_binary(s, g.geometry), w->str());
  }
}

TEST_F(GeometryBinaryTest, AsBinaryOfEmptyAndFailingGeometries) {
  Session s;
  // Empty geometries keep their type and dimensions both ways: a point's
  // empty form is NaN ordinates, the others' a count of 0, nil's the empty
  // collection.
  auto nan_point = [](uint32_t code, int dims) {
    Wkb w;
    w.header(code);
    for (int i = 0; i < dims; ++i) w.values({NAN});
    return w.str();
  };
  const std::string empties[] = {
      std::string("\x01\x06\0\0\0\0\0\0\0", 9),  std::string("\x01\xea\x03\0\0\0\0\0\0", 9),
      std::string("\x01\xbb\x0b\0\0\0\0\0\0", 9), std::string("\x01\x07\0\0\0\0\0\0\0", 9),
      nan_point(1, 2),                            nan_point(3001, 4),
  };
  const int entities[] = {264, 4, 8, 0, 1, 1};
  for (size_t i = 0; i < std::size(empties); ++i) {
    const Stored g = from_binary(s, 8, empties[i]);
    ASSERT_TRUE(g.raised.empty()) << i << ": " << first(g);
    EXPECT_EQ(g.geometry.entity, entities[i]) << i;
    EXPECT_EQ(g.geometry.numpts, 0) << i;
    EXPECT_EQ(as_binary(s, g.geometry), empties[i]) << i;
  }

  // Counts are checked against the stored bytes by AsBinary as by AsText and
  // GetShape: none, a negative one or a short one raises, whatever SHAPE1
  // held from the call before.
  Wkb square;
  square.header(3).count(1).run(2, {0, 0, 0, 100, 100, 100, 100, 0, 0, 0});
  const Stored g = from_binary(s, 8, square.str());
  ASSERT_TRUE(g.raised.empty()) << first(g);
  Wkb point;
  point.header(1).values({1, 2});
  const Stored p = from_binary(s, 8, point.str());
  ASSERT_TRUE(p.raised.empty()) << first(p);
  for (const GeometryIn &bad : {GeometryIn{0, 8, g.geometry.points}, GeometryIn{-1, 8, g.geometry.points},
                                GeometryIn{1, 8, g.geometry.points}, GeometryIn{0, 1, p.geometry.points},
                                GeometryIn{0, 3, ""}}) {
    SCOPED_TRACE(bad.numpts);
    EXPECT_EQ(as_binary(s, bad), "raised 20011: Error generating shape. (SHAPE1)");
    EXPECT_EQ(get_shape(s, bad), "raised 20015: Error generating shape from binary (20602)\n");
  }

  EXPECT_EQ(as_binary(s, g.geometry, plain(), true),
            "raised 20005: Invalid (NULL) Lob locator (WKB_blob).");
  GeometryIn null_points = g.geometry;
  null_points.points_null = true;
  EXPECT_EQ(as_binary(s, null_points), "raised 20005: Invalid (NULL) Lob locator (points).");
  SpatialRef half = plain();
  half.xy_units = 0.5;
  EXPECT_EQ(as_binary(s, g.geometry, half),
            "raised 20002: Error converting spatial reference (SHAPE1)");
  GeometryIn cut = g.geometry;
  cut.points.resize(4);
  EXPECT_EQ(as_binary(s, cut), "raised 20011: Error generating shape. (SHAPE1)");
}

// Every type code of the ISO families and of the flag-bit forms other
// writers use, over a well-formed body of its kind: the ISO kinds are read
// (and written back byte for byte), the empty collection is nil, and every
// flagged, SRID-carrying, collection or unknown code is refused.
TEST_F(GeometryBinaryTest, EveryTypeCodeIsReadOrRefused) {
  constexpr uint32_t kZ = 0x80000000u, kM = 0x40000000u, kSrid = 0x20000000u;
  // A body of the kind whose element headers carry elementCode's family.
  auto body = [](Wkb &w, uint32_t kind, uint32_t element, int dims) {
    auto point = [&](double x, double y) {
      w.values({x, y});
      for (int i = 2; i < dims; ++i) w.values({double(i)});
    };
    auto line = [&] {
      w.count(2);
      point(0, 0);
      point(1, 1);
    };
    auto polygon = [&] {
      w.count(1).count(5);
      point(0, 0), point(0, 4), point(4, 4), point(4, 0), point(0, 0);
    };
    switch (kind) {
      case 1: point(1, 2); break;
      case 2: line(); break;
      case 3: polygon(); break;
      case 4: w.count(1).header(element + 1); point(1, 2); break;
      case 5: w.count(1).header(element + 2); line(); break;
      case 6: w.count(1).header(element + 3); polygon(); break;
      case 7: w.count(1).header(element + 1); point(1, 2); break;
    }
  };
  struct Form {
    const char *name;
    uint32_t family;  // added to the kind
    int dims;
    bool read;
  };
  const Form forms[] = {
      {"ISO", 0, 2, true},          {"ISO Z", 1000, 3, true},  {"ISO M", 2000, 3, true},
      {"ISO ZM", 3000, 4, true},    {"flag Z", kZ, 3, false},  {"flag M", kM, 3, false},
      {"flag ZM", kZ | kM, 4, false}, {"SRID", kSrid, 2, false},
      {"SRID Z", kSrid | kZ, 3, false},
  };
  const int entities[] = {0, 1, 4, 8, 257, 260, 264};
  Session s;
  for (const Form &f : forms) {
    for (uint32_t kind = 1; kind <= 7; ++kind) {
      const uint32_t code = f.family + kind;
      SCOPED_TRACE(std::string(f.name) + " kind " + std::to_string(kind));
      Wkb w;
      w.header(code);
      if (f.family & kSrid) w.count(4326);
      body(w, kind, f.family & ~kSrid, f.dims);
      const Stored g = from_binary(s, 8, w.str());
      if (!f.read || kind == 7) {
        ASSERT_EQ(g.raised.size(), 1u);
        EXPECT_EQ(g.raised[0].number, 20015) << g.raised[0].text;
        continue;
      }
      ASSERT_TRUE(g.raised.empty()) << first(g);
      EXPECT_EQ(g.geometry.entity, entities[kind]);
      EXPECT_EQ(as_binary(s, g.geometry), w.str());
    }
  }
  // Unknown codes, even with a zero count after them, and the empty
  // collection of every ISO family, which is nil.
  for (uint32_t code : {0u, 8u, 17u, 99u, 1008u, 4001u, 0x10000001u}) {
    Wkb w;
    w.header(code).count(0).count(0);
    const Stored g = from_binary(s, 8, w.str());
    ASSERT_EQ(g.raised.size(), 1u) << code;
    EXPECT_EQ(g.raised[0].number, 20015) << code;
  }
  for (uint32_t code : {7u, 1007u, 2007u, 3007u}) {
    Wkb w;
    w.header(code).count(0);
    const Stored g = from_binary(s, 8, w.str());
    ASSERT_TRUE(g.raised.empty()) << code << ": " << first(g);
    EXPECT_EQ(g.geometry.entity, 0) << code;
  }
}

// Every service call of a first and of a later call of a session fails in
// turn, over GeomFromShape, GetShape and AsBinary: the clean result and no error, or exactly one error, no call memory
// left and never more process blocks than the clean run keeps.
TEST_F(GeometryBinaryTest, FaultSweepOverTheEntryPoints) {
  Wkb polygons;
  polygons.header(6).count(2);
  polygons.header(3).count(1).run(2, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
  polygons.header(3).count(1).run(2, {10, 10, 12, 10, 12, 12, 10, 10});
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "later call" : "first call");
    std::optional<Session> kept;
    if (later) {
      kept.emplace();
      ASSERT_TRUE(from_binary(*kept, 8, polygons.str()).raised.empty());
    }
    long long clean_left = -1;
    const long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
      SCOPED_TRACE(fault ? std::string(hxp_service_name(fault->service)) + " #" +
                               std::to_string(fault->nth)
                         : "no fault");
      const bool refused_free = fault && fault->service == HXP_SVC_MEMORY_FREE;
      const bool exempt = refused_free || (fault && fault->service == HXP_SVC_EXTPROC_RAISE);
      const long long blocks = process_blocks();
      const long long bad_frees = hxp_memory_bad_frees();
      std::optional<Session> fresh;
      Session &s = later ? *kept : fresh.emplace();
      const Stored g = from_binary(s, 14, polygons.str());
      size_t raised = g.raised.size();
      if (raised == 0) {
        Call call(s, "GetShape");
        call.number("entity", g.geometry.entity).number("numpts", g.geometry.numpts)
            .lob("points", g.geometry.points).indicator("points_ind", 0)
            .spatial_ref("sr", plain());
        ASSERT_TRUE(call.invoke(library));
        raised = call.raised().size();
        if (raised == 0) {
          EXPECT_EQ(call.out_integer("result"), 9);
        }
      }
      if (raised == 0) {
        Call call(s, "AsBinary");
        call.spatial_ref("sr", plain()).number("entity", g.geometry.entity)
            .number("numpts", g.geometry.numpts).lob("points", g.geometry.points)
            .indicator("points_ind", 0).indicator("wkb_ind", 0);
        ASSERT_TRUE(call.invoke(library));
        raised = call.raised().size();
        if (raised == 0) {
          EXPECT_EQ(call.out_lob("wkb").size(), 9u + 2 * 9 + 2 * 4 + 9 * 16);
        }
      }
      if (!exempt) {
        EXPECT_LE(raised, 1u);
      }
      const long long left = process_blocks() - blocks;
      if (!fault) clean_left = left;
      if (!refused_free) {
        EXPECT_LE(left, clean_left);
      }
      if (!later && s.values_set() == 0) {
        EXPECT_EQ(left, 0);
      }
      EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
      EXPECT_EQ(hxp_memory_bad_frees(), bad_frees);
    });
    EXPECT_GT(runs, 10);
  }
}

}  // namespace
