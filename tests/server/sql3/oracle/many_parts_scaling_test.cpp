// Many-part shapes through the agent: reading a multipolygon from
// well-known binary and writing it back as binary and as text take a
// number of blocks that does not grow with the parts (no block a part),
// counted by the memory service over multipolygons of 5k, 10k and 20k
// squares.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "agent.h"
#include "stored_geometry.hpp"
#include "wkb_bytes.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;

long long memory_calls() {
  return hxp_service_calls(HXP_SVC_MEMORY_ALLOC) + hxp_service_calls(HXP_SVC_MEMORY_RESIZE);
}

// n squares of 6 units, 10 apart, in rows of 100.
std::string squares(int n) {
  hx::test::Wkb w;
  w.header(6).count(uint32_t(n));
  for (int i = 0; i < n; ++i) {
    const double x = 10 * (i % 100), y = 10 * (i / 100);
    w.header(3).count(1).run(2, {x, y, x, y + 6, x + 6, y + 6, x + 6, y, x, y});
  }
  return w.str();
}

class ManyPartsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library.loaded()) << library.error(); }
  hxagent::Library library{HX_LIBRARY_PATH};
};

TEST_F(ManyPartsTest, BlocksDoNotGrowWithTheParts) {
  Session s;
  struct Cost {
    long long read = 0, binary = 0, text = 0;
  };
  const int parts[] = {5000, 10000, 20000};
  Cost cost[3];
  for (int k = 0; k < 3; ++k) {
    const std::string bytes = squares(parts[k]);
    GeometryIn g;
    // Twice each, so that the context's buffers have grown before the count.
    for (int pass = 0; pass < 2; ++pass) {
      long long before = memory_calls();
      Call read(s, "GeomFromShape");
      read.number("code", 8).lob("blob", bytes).indicator("blob_ind", 0)
          .spatial_ref("sr", hxtest::plainRef()).indicator("out.points_ind", 0);
      ASSERT_TRUE(read.invoke(library));
      ASSERT_TRUE(read.raised().empty()) << read.raised()[0].text;
      cost[k].read = memory_calls() - before;
      g = {read.out_integer("out.numpts").value_or(0), read.out_integer("out.entity").value_or(0),
           read.out_lob("out.points")};
      ASSERT_EQ(g.entity, 264);

      before = memory_calls();
      Call binary(s, "AsBinary");
      binary.spatial_ref("sr", hxtest::plainRef()).number("entity", g.entity).number("numpts", g.numpts)
          .indicator("wkb_ind", 0).lob("points", g.points).indicator("points_ind", 0);
      ASSERT_TRUE(binary.invoke(library));
      ASSERT_TRUE(binary.raised().empty()) << binary.raised()[0].text;
      cost[k].binary = memory_calls() - before;
      EXPECT_EQ(binary.out_lob("wkb"), bytes) << "written as read";

      before = memory_calls();
      Call text(s, "AsText");
      text.spatial_ref("sr", hxtest::plainRef()).geometry("g", g).indicator("text_ind", 0);
      ASSERT_TRUE(text.invoke(library));
      ASSERT_TRUE(text.raised().empty()) << text.raised()[0].text;
      cost[k].text = memory_calls() - before;
      EXPECT_EQ(text.out_lob("text").rfind("MULTIPOLYGON  (((", 0), 0u);
    }
  }
  // A doubling may add a growth or two of a working block, never a block
  // a part.
  for (int k = 1; k < 3; ++k) {
    SCOPED_TRACE(parts[k]);
    EXPECT_LE(cost[k].read, cost[k - 1].read + 8);
    EXPECT_LE(cost[k].binary, cost[k - 1].binary + 8);
    EXPECT_LE(cost[k].text, cost[k - 1].text + 8);
  }
  std::printf("memory calls at 5k, 10k, 20k parts: read %lld %lld %lld, binary %lld %lld %lld, text %lld %lld %lld\n",
              cost[0].read, cost[1].read, cost[2].read, cost[0].binary, cost[1].binary, cost[2].binary,
              cost[0].text, cost[1].text, cost[2].text);
}

}  // namespace
