// Spheroids against PROJ's ellipsoid table and GeographicLib: every EPSG
// ellipsoid built from its axis and inverse flattening has PROJ's semi-minor
// axis, equals the spheroid built from its two axes, and has GeographicLib's
// quarter meridian; the extent box's area against a rhumb-line polygon.
#include <gtest/gtest.h>
#include <proj.h>

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "qv_gcs_extent.h"
#include "qv_spheroid.h"
#include "qv_spheroid_math.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

struct Ellipsoid {
  double a, b, rf;
  const char *name;
};

template <class F>
int for_each_epsg_ellipsoid(F f) {
  PJ_CONTEXT *ctx = proj_context_create();
  PROJ_STRING_LIST codes = proj_get_codes_from_database(ctx, "EPSG", PJ_TYPE_ELLIPSOID, 0);
  int n = 0;
  for (PROJ_STRING_LIST c = codes; c && *c; ++c) {
    PJ *e = proj_create_from_database(ctx, "EPSG", *c, PJ_CATEGORY_ELLIPSOID, 0, nullptr);
    double a = 0, b = 0, rf = 0;
    int computed = 0;
    // Only earth ellipsoids: the table also holds other bodies.
    if (e && proj_ellipsoid_get_parameters(ctx, e, &a, &b, &computed, &rf) && a > 6e6 && a < 7e6) {
      f(Ellipsoid{a, b, rf, proj_get_name(e)});
      ++n;
    }
    proj_destroy(e);
  }
  proj_string_list_destroy(codes);
  proj_context_destroy(ctx);
  return n;
}

TEST(KindsSpheroidReference, EpsgEllipsoidsSemiMinorAndQuarterMeridian1e7m) {
  double worst_b = 0, worst_q = 0;
  int n = for_each_epsg_ellipsoid([&](const Ellipsoid &e) {
    double f = e.rf == 0 ? 0 : 1 / e.rf;
    qv_spheroid *s = qv_spheroid_new(e.name, e.a, f);
    ASSERT_NE(s, nullptr) << e.name;
    worst_b = std::fmax(worst_b, std::fabs(qv_spheroid_semiminor_axis(s) - e.b));
    EXPECT_NEAR(qv_spheroid_semiminor_axis(s), e.b, 1e-6) << e.name;
    // The same ellipsoid defined by its two axes is the same spheroid.
    qv_spheroid *by_axes = qv_spheroid_new(e.name, e.a, (e.a - e.b) / e.a);
    EXPECT_EQ(qv_spheroid_eq(s, by_axes), 1) << e.name;
    double s12 = 0;
    GeographicLib::Geodesic(e.a, f).Inverse(0, 0, 90, 0, s12);
    double q = qv_q90(qv_spheroid_axis(s), qv_spheroid_esquared(s));
    worst_q = std::fmax(worst_q, std::fabs(q - s12));
    EXPECT_NEAR(q, s12, 1e-7) << e.name;
    qv_spheroid_del(s);
    qv_spheroid_del(by_axes);
  });
  std::printf(
      "  %d EPSG earth ellipsoids; worst semi-minor difference %.2e m, quarter meridian %.2e m\n",
      n, worst_b, worst_q);
  EXPECT_GT(n, 40);
}

TEST(KindsSpheroidReference, Wgs84QuarterMeridian) {
  qv_spheroid *s = qv_spheroid_new("WGS_1984", 6378137, 1 / 298.257223563);
  EXPECT_NEAR(qv_q90(qv_spheroid_axis(s), qv_spheroid_esquared(s)), 10001965.729312724, 1e-7);
  qv_spheroid_del(s);
}

TEST(KindsSpheroidReference, ExtentAreaAgainstRhumbPolygonRelative1e9) {
  // Rhumb lines along parallels and meridians bound exactly the box.
  const GeographicLib::Rhumb &rhumb = GeographicLib::Rhumb::WGS84();
  struct Case {
    double x0, y0, x1, y1;
  } cases[] = {{0, 0, 1, 1}, {-10, 40, 25, 70}, {170, -60, -170, -10}, {3, 89, 4, 90}};
  for (const Case &c : cases) {
    GeographicLib::PolygonAreaRhumb poly(rhumb);
    double width = c.x1 - c.x0 < 0 ? c.x1 - c.x0 + 360 : c.x1 - c.x0;
    // Meridian edges are exact; parallels are split so that no edge spans 180 degrees.
    for (int k = 0; k <= 4; ++k) poly.AddPoint(c.y0, c.x0 + width * k / 4);
    for (int k = 4; k >= 0; --k) poly.AddPoint(c.y1, c.x0 + width * k / 4);
    double perimeter = 0, area = 0;
    poly.Compute(false, true, perimeter, area);
    qv_gcs_extent box{c.x0, c.y0, c.x1, c.y1, 0, kDeg};
    double ours = qv_gcs_extent_area_wgs1984(&box);
    EXPECT_NEAR(ours / std::fabs(area), 1, 1e-9) << c.x0 << " " << c.y0;
    std::printf("  box %g %g %g %g: %.6e m^2 (reference %.6e)\n", c.x0, c.y0, c.x1, c.y1, ours,
                std::fabs(area));
  }
  qv_gcs_extent world{-180, -90, 180, 90, 0, kDeg};
  EXPECT_NEAR(qv_gcs_extent_area_wgs1984(&world) / GeographicLib::Ellipsoid::WGS84().Area(), 1,
              1e-12);
}

}  // namespace
