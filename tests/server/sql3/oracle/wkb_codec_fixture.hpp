// The well-known-binary codec's tests in one session call: SHAPE1 on a
// reference of origin -1000 and 1000 units for x/y, Z and M.
#pragma once

#include <gtest/gtest.h>

#include "call_layer_fixture.h"
#include "hxs_coordref.h"

namespace hx::test {

class WkbCodecTest : public CallLayerTest {
 protected:
  void SetUp() override {
    CallLayerTest::SetUp();
    ctx = context();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(MoxMakeSpatialRef(-1000, -1000, 1000, -1000, 1000, -1000, 1000, "", &ref), 0);
    shape().coordRef = &ref;
  }
  void TearDown() override {
    HxsCoordRefReset(&ref);
    CallLayerTest::TearDown();
  }
  HxShape &shape() { return ctx->slots[0].feature.shape; }

  ZuvContext *ctx = nullptr;
  HxCoordRef ref{};
};

}  // namespace hx::test
