// The cost of reading a many-part multipolygon into SHAPE1, counted rather
// than timed: the memory service calls and the most bytes live at once
// while the text or the well-known binary of n parts is read, built and
// verified, against those of 2n parts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hxs_coordref.h"
#include "server/sql3/oracle/mox_wkb.hpp"
#include "wkb_bytes.hpp"
#include "wkb_codec_fixture.hpp"

namespace {

using hx::test::Wkb;

class GeometryReadScaling : public hx::test::WkbCodecTest {};

struct Cost {
  long long calls, peakBytes;
};

long long serviceCalls() {
  return hxp_service_calls(HXP_SVC_MEMORY_ALLOC) + hxp_service_calls(HXP_SVC_MEMORY_RESIZE) +
         hxp_service_calls(HXP_SVC_EXTPROC_CALL_MEMORY);
}

// Squares of 6 with a hole of 2, 10 apart in rows of 100.
void corners(int i, double *x, double *y) {
  *x = 10.0 * (i % 100);
  *y = 10.0 * (i / 100);
}

std::string text(int parts) {
  std::string t = "MULTIPOLYGON (";
  char b[512];
  for (int i = 0; i < parts; ++i) {
    double x, y;
    corners(i, &x, &y);
    std::snprintf(b, sizeof b, "%s((%g %g, %g %g, %g %g, %g %g, %g %g), (%g %g, %g %g, %g %g, %g %g, %g %g))",
                  i ? ", " : "", x, y, x + 6, y, x + 6, y + 6, x, y + 6, x, y, x + 2, y + 2, x + 2, y + 4, x + 4,
                  y + 4, x + 4, y + 2, x + 2, y + 2);
    t += b;
  }
  return t + ")";
}

Wkb wkb(int parts) {
  Wkb w;
  w.header(6).count(static_cast<uint32_t>(parts));
  for (int i = 0; i < parts; ++i) {
    double x, y;
    corners(i, &x, &y);
    w.header(3).count(2);
    w.run(2, {x, y, x + 6, y, x + 6, y + 6, x, y + 6, x, y});
    w.run(2, {x + 2, y + 2, x + 2, y + 4, x + 4, y + 4, x + 4, y + 2, x + 2, y + 2});
  }
  return w;
}

TEST_F(GeometryReadScaling, DoublingThePartsAtMostTriplesTheCostOfARead) {
  struct Format {
    const char *name;
    int (*read)(ZuvContext *, HxShape *, const std::string &text, const Wkb &wkb);
  };
  const Format formats[] = {
      {"text", [](ZuvContext *ctx, HxShape *, const std::string &t,
                  const Wkb &) { return YqSqlShapeFromText(ctx, 0, t.c_str(), nullptr); }},
      {"well-known binary", [](ZuvContext *ctx, HxShape *shape, const std::string &, const Wkb &w) {
         int type = 0;
         return Hx_ShapeFromWkb(ctx, w.data(), w.size(), &type, shape);
       }},
  };
  for (const Format &f : formats) {
    Cost cost[2];
    for (int k = 0; k < 2; ++k) {
      const int parts = 5000 << k;
      const std::string t = text(parts);
      const Wkb w = wkb(parts);
      hxp_memory_peak_reset();
      const long long live = hxp_memory_peak_bytes(), before = serviceCalls();
      ASSERT_EQ(f.read(ctx, &shape(), t, w), 0) << f.name;
      cost[k] = {serviceCalls() - before, hxp_memory_peak_bytes() - live};
      EXPECT_EQ(shape().area, parts * 32e6) << f.name;
    }
    std::printf("%-18s %lld / %lld service calls, %lld / %lld peak bytes at 5k / 10k parts\n", f.name, cost[0].calls,
                cost[1].calls, cost[0].peakBytes, cost[1].peakBytes);
    EXPECT_GT(cost[0].peakBytes, 0) << f.name;
    // A few calls more for the larger blocks' growth.
    EXPECT_LE(cost[1].calls, 3 * cost[0].calls + 3) << f.name;
    EXPECT_LE(cost[1].peakBytes, 3 * cost[0].peakBytes) << f.name;
  }
}

}  // namespace
