// Calls of the accessor, generator and cell entry points through the agent:
// stored geometries from text, the answer of a call as one string, and the
// fault sweep every entry point runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "agent.h"
#include "stored_geometry.hpp"

namespace hxtest {

class AccessorEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  hxagent::GeometryIn stored(hxagent::Session &s, const std::string &text,
                             const hxagent::SpatialRef &sr = plainRef()) {
    auto g = storedFromText(s, library, text, sr);
    EXPECT_TRUE(g.has_value()) << text;
    return g.value_or(hxagent::GeometryIn{});
  }

  // "raised <number>: <text>" of the last error, or what `answer` reads.
  static std::string outcome(const hxagent::Call &call,
                             const std::function<std::string()> &answer) {
    if (!call.raised().empty())
      return "raised " + std::to_string(call.raised().back().number) + ": " +
             call.raised().back().text;
    return answer();
  }
  static std::string integer(const hxagent::Call &call, const std::string &name) {
    return outcome(call, [&] {
      auto v = call.out_integer(name);
      return v ? std::to_string(*v) : std::string("NULL");
    });
  }

  // Every service call of `run` fails in turn: at most one error of the
  // entry point's own after a service's, no call memory left, and never
  // more process blocks than the clean run keeps.
  long long sweep(const std::function<size_t(hxagent::Session &)> &run) {
    long long clean_left = -1;
    return hxagent::sweep_faults([&](const std::optional<hxagent::Fault> &fault) {
      SCOPED_TRACE(fault ? std::string(hxp_service_name(fault->service)) + " #" +
                               std::to_string(fault->nth)
                         : "no fault");
      const bool refused_free = fault && fault->service == HXP_SVC_MEMORY_FREE;
      const bool exempt = refused_free || (fault && fault->service == HXP_SVC_EXTPROC_RAISE);
      const long long blocks = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
      size_t raised = 0;
      {
        hxagent::Session s;
        raised = run(s);
      }
      if (!fault) {
        EXPECT_EQ(raised, 0u);
      }
      if (!exempt) {
        EXPECT_LE(raised, 2u);
      }
      const long long left = hxp_memory_live(OCI_DURATION_PROCESS).blocks - blocks;
      if (!fault) clean_left = left;
      if (!refused_free) {
        EXPECT_LE(left, clean_left);
      }
      EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
    });
  }

  hxagent::Library library{HX_LIBRARY_PATH};
};

}  // namespace hxtest
