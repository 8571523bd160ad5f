// Memory that the input sets, through the agent: a session's context is
// released with its session, the stand-in's own bookkeeping stays flat over
// many calls, and counts and lengths that the bytes cannot hold are refused
// before anything grows for them, with nothing kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "agent.h"
#include "standin_live.hpp"
#include "stored_geometry.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;

using hxtest::live_blocks;
using hxtest::live_bytes;

// Whether resident size tells what the process keeps: AddressSanitizer
// holds freed memory back in its quarantine, so under it only the
// stand-in's accounting is checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeCounts = false;
#else
constexpr bool kResidentSizeCounts = true;
#endif

// Resident bytes of this process.
long long resident_bytes() {
  long pages = 0, resident = 0;
  FILE *f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

class InputBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }

  std::string as_text(Session &s, const GeometryIn &g) {
    Call call(s, "AsText");
    call.spatial_ref("sr", hxtest::plainRef()).geometry("g", g).indicator("text_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty()) return "raised " + std::to_string(call.raised()[0].number);
    return call.out_lob("text");
  }

  hxagent::Library library{HX_LIBRARY_PATH};
};

// Each session's context goes with its session: after the first session
// every later one leaves exactly the blocks it found, whatever its calls
// grew, and the process's resident size stays flat.
TEST_F(InputBoundsTest, EndedSessionsKeepNothing) {
  const std::string big = [] {
    std::string t = "LINESTRING (";
    for (int i = 0; i < 30000; ++i) t += (i ? ", " : "") + std::to_string(i) + " " + std::to_string(i % 7);
    return t + ")";
  }();
  long long after_first = -1;
  long long resident_first = 0;
  for (int i = 0; i < 1000; ++i) {
    {
      Session s;
      // Every tenth session grows its buffers for a large geometry.
      const auto g = hxtest::storedFromText(s, library, i % 10 == 0 ? big : "POINT (1 2)");
      ASSERT_TRUE(g.has_value()) << i;
      ASSERT_EQ(as_text(s, *g).rfind(i % 10 == 0 ? "LINESTRING" : "POINT", 0), 0u) << i;
    }
    if (i == 0) {
      after_first = live_blocks();
      resident_first = resident_bytes();
    } else {
      ASSERT_EQ(live_blocks(), after_first) << "session " << i;
    }
  }
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_SESSION).blocks, 0);
  if (kResidentSizeCounts) {
    EXPECT_LT(resident_bytes() - resident_first, 20ll << 20) << "1000 sessions";
  }
}

// A call whose shapes the geometry library grew or gave Z and M arrays of
// its own (process memory, which no session's end releases) takes them
// back into the session's storage before it returns, whether it succeeds
// or fails: a session whose last call was such a call leaves nothing.
// Relating Z lines in two references moves the second into SHAPE3 and
// SHAPE4, which lend no Z or M storage: 512 KiB a call. The fuzz input is a
// Z shape binary GeomFromShape refuses (20015: a coordinate outside the
// reference, 20807).
TEST_F(InputBoundsTest, SessionsEndingOnCallsThatGrewTheirShapesKeepNothing) {
  std::ifstream finding(HX_SOURCE_DIR "/fuzz/corpus/entry/shape-binary-error-keeps-added-arrays-past-the-call",
                        std::ios::binary);
  const std::string input{std::istreambuf_iterator<char>(finding), {}};
  ASSERT_EQ(input.size(), 124u);
  hxagent::SpatialRef other = hxtest::plainRef();
  other.srid = 7;
  other.false_x = other.false_y = other.false_z = other.false_m = -500;
  other.xy_units = other.z_units = other.m_units = 100;

  struct Case {
    const char *name;
    int raised;  // 0 for a call that succeeds
  };
  const Case cases[] = {{"GeomFromShape of the fuzz input", 20015}, {"SpatialRelations1 of Z lines", 0}};
  // The call of a case; its answer ("raised <number>" or the result).
  auto last_call = [&](Session &s, const Case &c) -> std::string {
    if (c.raised != 0) {
      // The fuzz target's road 1: the payload after its 90 bytes of
      // parameters, with the function code its first word picks.
      Call call(s, "GeomFromShape");
      call.number("code", 5).lob("blob", input.substr(90)).indicator("blob_ind", 0)
          .spatial_ref("sr", hxtest::plainRef()).indicator("out.points_ind", 0);
      EXPECT_TRUE(call.invoke(library));
      return call.raised().empty() ? "answered" : "raised " + std::to_string(call.raised()[0].number);
    }
    const auto g1 = hxtest::storedFromText(s, library, "LINESTRING Z (0 0 1, 1 1 2, 2 0 3, 3 1 4)");
    const auto g2 = hxtest::storedFromText(s, library, "LINESTRING ZM (0 1 1 5, 1 0 2 6, 3 3 3 7)", other);
    EXPECT_TRUE(g1 && g2);
    if (!g1 || !g2) return "not stored";
    Call call(s, "SpatialRelations1");
    call.number("relation", 1).spatial_ref("sr1", hxtest::plainRef()).geometry("g1", *g1)
        .spatial_ref("sr2", other).geometry("g2", *g2).indicator("matrix_ind", -1);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty()) return "raised " + std::to_string(call.raised()[0].number);
    return std::to_string(call.out_integer("result").value_or(-1));
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    long long blocks_first = -1, bytes_first = -1;
    std::string answer_first;
    for (int i = 0; i < 100; ++i) {
      {
        Session s;
        // Twice: the answer does not depend on what an earlier call left.
        for (int again = 0; again < 2; ++again) {
          const std::string answer = last_call(s, c);
          if (answer_first.empty()) answer_first = answer;
          ASSERT_EQ(answer, answer_first) << "session " << i;
        }
      }
      const auto live = hxp_memory_live(OCI_DURATION_PROCESS);
      if (i == 0) {
        blocks_first = live.blocks;
        bytes_first = live.bytes;
      } else {
        ASSERT_EQ(live.blocks, blocks_first) << "session " << i;
        ASSERT_EQ(live.bytes, bytes_first) << "session " << i;
      }
    }
    EXPECT_EQ(answer_first, c.raised != 0 ? "raised " + std::to_string(c.raised) : "1");
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_SESSION).blocks, 0);
  }
}

TEST_F(InputBoundsTest, ManyCallsInOneSessionKeepTheResidentSizeFlat) {
  Session s;
  auto call_version = [&] {
    Call call(s, "getVersion");
    call.integer("n", 0);
    ASSERT_TRUE(call.invoke(library));
  };
  for (int i = 0; i < 10000; ++i) call_version();
  const long long before = resident_bytes();
  const long long blocks = live_blocks();
  for (int i = 0; i < 200000; ++i) call_version();
  // 56 bytes a call were kept: 11 MB over these calls.
  if (kResidentSizeCounts) {
    EXPECT_LT(resident_bytes() - before, 2ll << 20);
  }
  EXPECT_EQ(live_blocks(), blocks);
}

// A count or length the bytes cannot hold raises before anything grows for
// it (the peak of live bytes moves by less than 1 MB) and keeps nothing; a
// count smaller than the bytes hold is refused too.
TEST_F(InputBoundsTest, CountsAndLengthsAreCheckedAgainstTheBytes) {
  Session s;
  const auto point = hxtest::storedFromText(s, library, "POINT (1 2)");
  const auto line = hxtest::storedFromText(s, library, "LINESTRING (0 0, 1 1, 2 0)");
  ASSERT_TRUE(point && line);
  // A stored circle keeps its parameters, not its points.
  GeometryIn circle;
  {
    Call made(s, "generate_circle");
    made.spatial_ref("sr", hxtest::plainRef()).indicator("center_z_ind", -1).indicator("center_m_ind", -1);
    made.real("center_x", 10).real("center_y", 20).real("radius", 5).number("numpts", 20)
        .indicator("out.points_ind", 0);
    ASSERT_TRUE(made.invoke(library));
    ASSERT_TRUE(made.raised().empty()) << made.raised()[0].text;
    circle = {made.out_integer("out.numpts").value_or(0), made.out_integer("out.entity").value_or(0),
              made.out_lob("out.points")};
    ASSERT_GT(circle.numpts, 0);
  }
  std::ifstream finding(HX_SOURCE_DIR "/fuzz/corpus/xml_blob/header_claims_2gb", std::ios::binary);
  const std::string claims_2gb{std::istreambuf_iterator<char>(finding), {}};
  ASSERT_EQ(claims_2gb.size(), 9u);

  struct Case {
    const char *name;
    const char *entry;  // AsText, GetShape, AsBinary or MOXXML_To_Text
    GeometryIn g;
    int number;
  };
  const Case cases[] = {
      {"point of 50,000,000", "GetShape", {50000000, 1, point->points}, 20015},
      {"point of 50,000,000", "AsText", {50000000, 1, point->points}, 20011},
      {"point of 50,000,000", "AsBinary", {50000000, 1, point->points}, 20011},
      {"line of 2^31 - 1", "AsText", {2147483647, 4, line->points}, 20011},
      {"line of -5", "AsText", {-5, 4, line->points}, 20011},
      {"line of one", "AsText", {1, 4, line->points}, 20011},
      {"line of none", "GetShape", {0, 4, line->points}, 20015},
      {"circle of 2^24", "GetShape", {1 << 24, circle.entity, circle.points}, 20015},
      {"circle of 2^24", "AsText", {1 << 24, circle.entity, circle.points}, 20011},
      {"xml claiming 2^31 - 1 bytes", "MOXXML_To_Text", {0, 0, claims_2gb}, 20003},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.entry) + ": " + c.name);
    const long long blocks = live_blocks();
    hxp_memory_peak_reset();
    const long long start = live_bytes();
    Call call(s, c.entry);
    const std::string e = c.entry;
    if (e == "MOXXML_To_Text") {
      call.lob("xml", c.g.points).indicator("xml_ind", 0).indicator("text_ind", 0);
    } else if (e == "GetShape") {
      call.number("entity", c.g.entity).number("numpts", c.g.numpts).spatial_ref("sr", hxtest::plainRef());
      call.lob("points", c.g.points).indicator("points_ind", 0);
    } else if (e == "AsBinary") {
      call.spatial_ref("sr", hxtest::plainRef()).number("entity", c.g.entity)
          .number("numpts", c.g.numpts).indicator("wkb_ind", 0);
      call.lob("points", c.g.points).indicator("points_ind", 0);
    } else {
      call.spatial_ref("sr", hxtest::plainRef()).geometry("g", c.g).indicator("text_ind", 0);
    }
    ASSERT_TRUE(call.invoke(library));
    ASSERT_EQ(call.raised().size(), 1u);
    EXPECT_EQ(call.raised()[0].number, c.number) << call.raised()[0].text;
    EXPECT_LT(hxp_memory_peak_bytes() - start, 1ll << 20);
    EXPECT_EQ(live_blocks(), blocks) << "nothing kept";
  }
}

}  // namespace
