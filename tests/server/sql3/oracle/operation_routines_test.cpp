// The pick of ST_Intersection among the overlay's pieces, and the names
// the error report gives the operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hx_shape_flags.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_operation_routines.h"

namespace {

using hxtest::LiveShape;

class OperationRoutinesTest : public hxtest::MemorySession {};

TEST_F(OperationRoutinesTest, IntersectionPicksTheFirstPieceOfTheHighestDimension) {
  // Positions matter, since S_find_dim answers with an index: 0 and 1 have no dimension, 2 is a
  // point, 3 and 4 are lines and 5 is an area.
  LiveShape nil(0, {}), point(HX_ENTITY_POINT, {{1, 1}}), line(HX_ENTITY_LINE, {{0, 0}, {1, 1}}),
      secondLine(HX_ENTITY_SIMPLE_LINE, {{2, 2}, {3, 3}}), area(HX_ENTITY_AREA, hxtest::ccw(0, 0, 4)),
      unknown(0x20, {{1, 1}});
  HxShape *const pieces[] = {nil.get(), unknown.get(), point.get(), line.get(), secondLine.get(), area.get()};
  struct Case {
    int ceiling, picked;
  };
  // Ceiling 1 passes over the area at 5 and answers 3, not 4, because a piece of equal dimension
  // does not replace an earlier pick.
  const Case cases[] = {{-1, -1}, {0, 2}, {1, 3}, {2, 5}};
  for (const Case &c : cases) EXPECT_EQ(S_find_dim(6, pieces, c.ceiling), c.picked) << "ceiling " << c.ceiling;
  // The scan stops at the ceiling: a later line does not replace the first.
  HxShape *const lines[] = {secondLine.get(), line.get(), area.get()};
  EXPECT_EQ(S_find_dim(3, lines, 1), 0);
  HxShape *const none[] = {nil.get(), unknown.get()};
  EXPECT_EQ(S_find_dim(2, none, 2), -1);
  EXPECT_EQ(S_find_dim(0, pieces, 2), -1);

  // Adding 256 to an entity keeps its dimension, as with 4 and 260 or 8 and 264; 3, which combines
  // the bits of 1 and 2, has none.
  const struct {
    int entity, dim;
  } dims[] = {{0, -1}, {1, 0}, {257, 0}, {2, 1}, {4, 1}, {258, 1}, {260, 1}, {8, 2}, {264, 2}, {3, -1}, {16, -1}};
  for (const auto &d : dims) EXPECT_EQ(S_get_dim(d.entity), d.dim) << d.entity;
}

TEST_F(OperationRoutinesTest, OperationNames) {
  // One buffer serves all the codes, so a code without a name must write an empty string: 25
  // follows 31 and would otherwise still read ST_PointN.
  char text[32];
  const struct {
    int code;
    const char *name;
  } names[] = {{15, "ST_Boundary"}, {16, "ST_Buffer"}, {22, "ST_PointOnSurface"}, {31, "ST_PointN"},
               {25, ""},            {28, ""},          {32, ""}};
  for (const auto &n : names) {
    S_get_operation(n.code, text);
    EXPECT_EQ(std::string(text), n.name) << n.code;
  }
}

}  // namespace
