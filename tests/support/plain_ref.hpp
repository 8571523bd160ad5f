// The plain spatial reference of entry-point tests and targets: origin
// -1000 and 1000 units a world unit on every axis, srid 4.
#pragma once

#include "agent.h"

namespace hxtest {

inline hxagent::SpatialRef plainRef() {
  hxagent::SpatialRef r;
  r.srid = 4;
  r.false_x = r.false_y = r.false_z = r.false_m = -1000;
  r.xy_units = r.z_units = r.m_units = 1000;
  return r;
}

}  // namespace hxtest
