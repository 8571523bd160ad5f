// Areas as the agent hands them in, as well-known text (GeometryFromText)
// and well-known binary (GeomFromShape): the roles the text gives its rings
// are kept, so a hole outside its outer ring and a polygon inside another
// are refused rather than stored as another area; rings touching at a
// point inside an edge, and holes of two polygons touching at a vertex,
// are valid and stored with their area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent.h"
#include "stored_geometry.hpp"
#include "wkb_bytes.hpp"

namespace {

using hx::test::Wkb;
using hxagent::Call;
using hxagent::Session;

using Ring = std::vector<double>;  // x, y pairs, closed
using Polygon = std::vector<Ring>;  // outer ring first

std::string wkt(const std::vector<Polygon> &polygons) {
  const auto ring = [](const Ring &r) {
    std::string s = "(";
    for (size_t i = 0; i < r.size(); i += 2)
      s += (i > 0 ? ", " : "") + std::to_string(static_cast<long long>(r[i])) + " " +
           std::to_string(static_cast<long long>(r[i + 1]));
    return s + ")";
  };
  const auto polygon = [&](const Polygon &p) {
    std::string s = "(";
    for (size_t i = 0; i < p.size(); ++i) s += (i > 0 ? ", " : "") + ring(p[i]);
    return s + ")";
  };
  if (polygons.size() == 1) return "POLYGON " + polygon(polygons[0]);
  std::string s = "MULTIPOLYGON (";
  for (size_t i = 0; i < polygons.size(); ++i) s += (i > 0 ? ", " : "") + polygon(polygons[i]);
  return s + ")";
}

std::string wkb(const std::vector<Polygon> &polygons) {
  Wkb w;
  const auto polygon = [&](const Polygon &p) {
    w.header(3).count(static_cast<uint32_t>(p.size()));
    for (const Ring &r : p) {
      w.count(static_cast<uint32_t>(r.size() / 2));
      for (double v : r) w.values({v});
    }
  };
  if (polygons.size() == 1) {
    polygon(polygons[0]);
  } else {
    w.header(6).count(static_cast<uint32_t>(polygons.size()));
    for (const Polygon &p : polygons) polygon(p);
  }
  return w.str();
}

class AreaValidityTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library.loaded()) << library.error(); }

  // The stored area, or "raised <number>".
  std::string fromText(Session &s, const std::string &text) {
    Call call(s, "GeometryFromText");
    call.lob("text", text).indicator("text_ind", 0);
    call.spatial_ref("sr", hxtest::plainRef()).number("out.entity", 0).indicator("out.points_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty()) return "raised " + std::to_string(call.raised()[0].number);
    return std::to_string(call.out_real("out.area").value_or(-1));
  }
  std::string fromBinary(Session &s, const std::string &blob) {
    Call call(s, "GeomFromShape");
    call.number("code", 8).spatial_ref("sr", hxtest::plainRef()).indicator("out.points_ind", 0);
    call.lob("blob", blob).indicator("blob_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty()) return "raised " + std::to_string(call.raised()[0].number);
    return std::to_string(call.out_real("out.area").value_or(-1));
  }

  hxagent::Library library{HX_LIBRARY_PATH};
};

TEST_F(AreaValidityTest, RingRolesAreKeptAndTouchesStored) {
  const Ring square{0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
  struct Case {
    const char *name;
    std::vector<Polygon> polygons;
    bool stored;
    double area;
  };
  const Case cases[] = {
      {"hole outside its outer ring", {{square, {20, 20, 20, 30, 30, 30, 30, 20, 20, 20}}}, false, 0},
      {"hole in the notch of its outer ring",
       {{{0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10, 0, 0}, {6, 6, 6, 8, 8, 8, 8, 6, 6, 6}}}, false, 0},
      {"polygon inside another", {{square}, {{2, 2, 4, 2, 4, 4, 2, 4, 2, 2}}}, false, 0},
      {"polygon in another's hole", {{square, {2, 2, 2, 8, 8, 8, 8, 2, 2, 2}}, {{4, 4, 6, 4, 6, 6, 4, 6, 4, 4}}}, true, 68},
      {"hole touching inside its outer ring's edge",
       {{{220, 80, 0, 80, 0, 240, 220, 240, 220, 80}, {100, 80, 120, 120, 80, 120, 100, 80}}}, true, 34400},
      {"holes of two polygons touching at a vertex",
       {{{0, 0, 10, 5, 0, 10, 0, 0}, {10, 5, 6, 4, 6, 6, 10, 5}}, {{10, 5, 20, 0, 20, 10, 10, 5}, {10, 5, 14, 6, 14, 4, 10, 5}}},
       true, 92},
  };
  Session s;
  for (const Case &c : cases) {
    const std::string want = c.stored ? std::to_string(c.area) : "raised";
    const std::string text = fromText(s, wkt(c.polygons)), binary = fromBinary(s, wkb(c.polygons));
    EXPECT_EQ(text.substr(0, want.size()), want) << c.name << ": " << wkt(c.polygons);
    EXPECT_EQ(binary.substr(0, want.size()), want) << c.name << " (binary)";
  }
}

}  // namespace
