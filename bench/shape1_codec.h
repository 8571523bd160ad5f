// SHAPE1 of a context of the stand-in session on a reference of given
// origins and units, for the benchmarks of the call layer's codecs.
#pragma once

#include "../server/sql3/oracle/mox_call.h"
#include "../tests/support/standin_session.hpp"

namespace hxbench {

struct Shape1Codec {
  ZuvContext *ctx = ZUV_init_ctx(hxtest::standinSession().call);
  HxCoordRef ref{};
  Shape1Codec(double falseX, double falseY, double xyUnits, double falseZ, double zUnits) {
    MoxMakeSpatialRef(falseX, falseY, xyUnits, falseZ, zUnits, 0, 1, "", &ref);
  }
  // SHAPE1 on the reference, as a call begins with it.
  HxShape *shape1() {
    HxShape *s = &ctx->slots[0].feature.shape;
    s->coordRef = &ref;
    return s;
  }
};

}  // namespace hxbench
