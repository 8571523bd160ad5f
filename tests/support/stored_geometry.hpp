// Stored geometries for entry-point tests: a plain spatial reference of
// integer-friendly units, and a geometry stored from well-known text by
// GeometryFromText through the agent.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "agent.h"
#include "plain_ref.hpp"

namespace hxtest {

// The stored form of the text, or nothing when GeometryFromText raised.
inline std::optional<hxagent::GeometryIn> storedFromText(hxagent::Session &s, const hxagent::Library &library,
                                                          const std::string &text,
                                                          const hxagent::SpatialRef &sr = plainRef()) {
  hxagent::Call call(s, "GeometryFromText");
  call.lob("text", text).indicator("text_ind", 0).spatial_ref("sr", sr).number("out.entity", 0)
      .indicator("out.points_ind", 0);
  EXPECT_TRUE(call.invoke(library));
  if (!call.raised().empty()) return std::nullopt;
  hxagent::GeometryIn g;
  g.numpts = call.out_integer("out.numpts").value_or(0);
  g.entity = call.out_integer("out.entity").value_or(-1);
  g.points = call.out_lob("out.points");
  return g;
}

// The numbers of a text (such as AsText's), in order.
inline std::vector<double> numbersOf(const std::string &text) {
  std::vector<double> out;
  const char *p = text.c_str();
  while (*p != 0) {
    if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-') {
      char *end = nullptr;
      out.push_back(std::strtod(p, &end));
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

}  // namespace hxtest
