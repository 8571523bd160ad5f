// ST_Relate (SpatialRelations2, code 11) of two stored geometries through
// the agent, and the relation matrix read with it cell by cell in GEOS's
// cell order (II IB IE BI BB BE EI EB EE).
#pragma once

#include <string>

#include "agent.h"
#include "stored_geometry.hpp"

namespace hxtest {

// "1", "0", "NULL" for an answer left out, or "raised <text>".
inline std::string relatePattern(hxagent::Session &s, const hxagent::Library &library, const hxagent::GeometryIn &g1,
                                 const hxagent::GeometryIn &g2, const std::string &pattern) {
  hxagent::Call call(s, "SpatialRelations2");
  call.number("relation", 11).spatial_ref("sr", plainRef()).geometry("g1", g1).geometry("g2", g2)
      .text("matrix", pattern).indicator("matrix_ind", 0);
  EXPECT_TRUE(call.invoke(library));
  if (!call.raised().empty()) return "raised " + call.raised().back().text;
  if (call.out_indicator("result_ind") != 0) return "NULL";
  return std::to_string(call.out_integer("result").value_or(-99));
}

// Each cell the value of F, 0, 1 and 2 whose pattern holds, '?' where none
// does.
inline std::string relationMatrix(hxagent::Session &s, const hxagent::Library &library, const hxagent::GeometryIn &g1,
                                  const hxagent::GeometryIn &g2) {
  std::string out;
  for (size_t k = 0; k < 9; ++k) {
    char found = '?';
    for (const char v : {'F', '0', '1', '2'}) {
      std::string pattern(9, '*');
      pattern[k] = v;
      if (relatePattern(s, library, g1, g2, pattern) == "1") {
        found = v;
        break;
      }
    }
    out += found;
  }
  return out;
}

}  // namespace hxtest
