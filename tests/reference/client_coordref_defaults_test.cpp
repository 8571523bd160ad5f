// The cluster tolerance of a geographic system, 1 mm due east along the
// equator, against GeographicLib's Geodesic::Direct on four spheroids
// (relative 1e-12).
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "qv_coordsys.h"
#include "zuv_coordref.h"

namespace {

// Writes each spheroid as GEOGCS text, parses it, lets the library fill ref from the parsed system
// and compares the tolerance with the longitude GeographicLib reaches from (0, 0). The system is
// deleted once ref is filled, as only the number in ref is needed after that.
TEST(CoordrefDefaultsReference, GeographicToleranceMatchesGeodesicDirectOn4SpheroidsRelative1e12) {
  struct Spheroid {
    const char *name;
    double a, inverse_flattening;  // 0: a sphere
  };
  const Spheroid spheroids[] = {
      {"WGS_1984", 6378137.0, 298.257223563},
      {"Clarke_1866", 6378206.4, 294.9786982},
      {"International_1924", 6378388.0, 297.0},
      {"Sphere", 6371000.0, 0.0},
  };
  for (const Spheroid &s : spheroids) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"%s\",%.17g,%.17g]],PRIMEM[\"Greenwich\",0.0],"
                  "UNIT[\"Degree\",0.0174532925199433]]",
                  s.name, s.a, s.inverse_flattening);
    qv_coordsys *cs = qv_coordsys_from_string(text);
    ASSERT_TRUE(qv_geogcs_p(cs)) << text;
    ZuvLayerCoordRef ref{};
    ASSERT_EQ(ZUV_coordref_get_default_offsets_units_using_cs(cs, 0, &ref), 0);
    qv_coordsys_del(cs);

    // An inverse flattening of 0 marks the sphere; dividing by it would give infinity instead of
    // flattening 0.
    const GeographicLib::Geodesic g(s.a, s.inverse_flattening ? 1.0 / s.inverse_flattening : 0.0);
    double lat2, lon2;
    // For the sphere, 0.001 / 6371000 radians is about 8.99e-9 degrees.
    g.Direct(0.0, 0.0, 90.0, 0.001, lat2, lon2);
    std::printf("  %-18s ours %.16e peer %.16e degrees\n", s.name, ref.xyClusterTol, lon2);
    EXPECT_NEAR(ref.xyClusterTol, lon2, 1e-12 * lon2) << s.name;
  }
}

}  // namespace
