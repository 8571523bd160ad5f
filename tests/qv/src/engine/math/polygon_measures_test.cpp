/*
 * Checks areas on the sphere, the spheroid and the plane, great-circle distances with their
 * azimuths, and the codes that place a point against a ring or a horizon. Expected values are
 * closed forms, such as a full turn or an octant, or the answer of a second routine for the same
 * shape. The point codes mean the same for rings and horizons: 0 outside, 1 on an edge, 3 on a
 * corner, 4 inside; an unknown coordinate type gives -1. Hand-built horizons are tried with a null
 * system and radians, then with systems read from text, where the unit is degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qv_geogcs.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDeg = kPi / 180;
constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;
// The squared eccentricity from the flattening: f * (2 - f), about 0.00669438 here. The area
// routines take this, not f.
const double kE2 = kF * (2 - kF);

TEST(PolygonArea, OneDegreeSquareOnTheUnitSphere) {
  const double ccw[4][2] = {{0, 0}, {kDeg, 0}, {kDeg, kDeg}, {0, kDeg}};
  const double closed[5][2] = {{0, 0}, {kDeg, 0}, {kDeg, kDeg}, {0, kDeg}, {0, 0}};
  double area = qv_geodetic_polygon_area(1, 0, 4, ccw, 0, 0, 0);
  EXPECT_NEAR(area, 3.04610e-4, 1e-9);
  // The fifth argument asks for the rest of the surface: on the unit sphere that is 4 pi less the
  // small square.
  EXPECT_NEAR(qv_geodetic_polygon_area(1, 0, 4, ccw, 1, 0, 0), 4 * kPi - area, 1e-12);
  EXPECT_NEAR(qv_geodetic_polygon_area(1, 0, 5, closed, 0, 0, 0), area, 1e-15);
  // With parallels the northern edge follows the parallel: the zone area.
  double zone = qv_geodetic_polygon_area(1, 0, 4, ccw, 0, 1, 0);
  EXPECT_NEAR(zone, kDeg * std::sin(kDeg), 1e-15);
  EXPECT_GT(area, zone);  // the great circle bulges toward the pole
  EXPECT_EQ(qv_geodetic_polygon_area(1, 0, 2, ccw, 0, 0, 0), 0.0);
  EXPECT_EQ(qv_geodetic_polygon_area(1, 0, 4, nullptr, 0, 0, 0), 0.0);
  // Every vertex is a pole, so the longitudes 0, 1 and 2 carry no meaning and the ring must
  // enclose exactly nothing.
  const double poles[3][2] = {{0, kHalfPi}, {1, -kHalfPi}, {2, kHalfPi}};
  EXPECT_EQ(qv_geodetic_polygon_area(1, 0, 3, poles, 0, 0, 0), 0.0);
}

TEST(PolygonArea, ZonesOnTheSpheroid) {
  // A ring of two parallels and two meridians with parallels = 1 is the zone.
  const double b1 = 10 * kDeg, b2 = 40 * kDeg, w = 30 * kDeg;
  const double ring[4][2] = {{0, b1}, {w, b1}, {w, b2}, {0, b2}};
  double zone = qv_lune_surface_area(kA, kE2, b1, b2, w);
  EXPECT_NEAR(qv_geodetic_polygon_area(kA, kE2, 4, ring, 0, 1, 0) / zone, 1, 1e-12);
  EXPECT_GT(qv_geodetic_polygon_area(kA, kE2, 4, ring, 0, 0, 0), zone);
  // Swapping the latitudes and negating the width each flip the sign, so the two together must
  // give the very same double.
  EXPECT_EQ(qv_lune_surface_area(kA, kE2, b2, b1, -w), zone);
  double r = qv_auth_r(kA, kE2);
  // The whole spheroid has the area of the sphere of authalic radius r. At about 5.1e14 square
  // metres neighbouring doubles are 0.0625 apart, so 1e-2 admits only the same double.
  EXPECT_NEAR(qv_lune_surface_area(kA, kE2, -kHalfPi, kHalfPi, 2 * kPi), 4 * kPi * r * r, 1e-2);
  // A ring touching a pole: the triangle from the equator to the north pole.
  const double cap[3][2] = {{0, 0}, {kHalfPi, 0}, {0, kHalfPi}};
  // Three right angles enclose an octant: 4 pi / 8 = pi / 2.
  EXPECT_NEAR(qv_geodetic_polygon_area(1, 0, 3, cap, 0, 0, 0), kHalfPi, 1e-12);
}

TEST(PlanarMeasures, CartesianAreaAndPointInPolygon) {
  const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const double sq_cw[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
  EXPECT_EQ(qv_cartesian_polygon_area(4, sq), 1.0);
  // The clockwise ring repeats its first vertex; neither the direction nor the closing point may
  // change the area.
  EXPECT_EQ(qv_cartesian_polygon_area(5, sq_cw), 1.0);
  EXPECT_EQ(qv_cartesian_polygon_area(2, sq), 0.0);
  // Far from the origin the cross products reach about 1e14 and the area is a small difference of
  // them. They are whole numbers below 2^53, so an exact 1.0 can be asked for.
  const double far[4][2] = {{1e7, 1e7}, {1e7 + 1, 1e7}, {1e7 + 1, 1e7 + 1}, {1e7, 1e7 + 1}};
  EXPECT_EQ(qv_cartesian_polygon_area(4, far), 1.0);
  struct Case {
    double x, y;
    int code;
  } cases[] = {{0, 0, 3}, {1, 1, 3}, {0.5, 0, 1}, {1, 0.5, 1}, {0.5, 0.5, 4}, {5, 5, 0}, {-0.1, 0.5, 0}};
  for (const Case &c : cases) EXPECT_EQ(qv_point_to_poly_relation(c.x, c.y, sq, 4), c.code) << c.x << "," << c.y;
  // With no vertices there is no ring, so even a point equal to the first stored vertex is
  // outside.
  EXPECT_EQ(qv_point_to_poly_relation(0, 0, sq, 0), 0);
}

TEST(SphericalVectors, DistanceAndAzimuths) {
  double d, a12, a21;
  qv_great_circle_distance_by_vectors(1, 0, 0, kHalfPi, 0, &d, &a12, &a21);
  EXPECT_DOUBLE_EQ(d, kHalfPi);
  EXPECT_DOUBLE_EQ(a12, kHalfPi);
  EXPECT_DOUBLE_EQ(a21, -kHalfPi);
  // Between antipodes no single course exists; the routine answers 0 for both azimuths and half a
  // turn for the distance.
  qv_great_circle_distance_by_vectors(1, 0.3, 0, 0.3 + kPi, 0, &d, &a12, &a21);
  EXPECT_EQ(d, kPi);
  EXPECT_EQ(a12, 0.0);
  EXPECT_EQ(a21, 0.0);
  // Agrees with the haversine inverse, including courses due south.
  const double pts[][4] = {{0.1, 0.5, 1.3, -0.2}, {0.2, 0.6, 0.2 + 1e-9, -0.3}, {2.0, -0.4, -2.5, 0.9}};
  for (const auto &p : pts) {
    double g, g12, g21;
    qv_great_circle_distance(1, p[0], p[1], p[2], p[3], &g, &g12, &g21);
    qv_great_circle_distance_by_vectors(1, p[0], p[1], p[2], p[3], &d, &a12, &a21);
    EXPECT_NEAR(d, g, 1e-14);
    // Courses near due south may come out just under pi or just over -pi. Reducing the difference
    // first makes such a pair count as equal.
    EXPECT_NEAR(qv_delta(a12 - g12), 0, 1e-9);
    EXPECT_NEAR(qv_delta(a21 - g21), 0, 1e-9);
  }
  // From the north pole the azimuth is pi less the target's longitude. The 0.4 given for the pole
  // itself must not enter: pi - 1.1 is expected, not pi - 0.7.
  qv_great_circle_distance_by_vectors(2, 0.4, kHalfPi, 1.1, 0.5, &d, &a12, &a21);
  EXPECT_DOUBLE_EQ(d, 2 * (kHalfPi - 0.5));
  EXPECT_DOUBLE_EQ(a12, qv_delta(kPi - 1.1));
  EXPECT_EQ(a21, 0.0);
}

// A hand-built horizon: an inclusive world envelope replicated both ways,
// with a triangle cut away.
TEST(HorizonRelation, HandBuiltParts) {
  double env[2][2] = {{-kPi, -kHalfPi}, {kPi, kHalfPi}};
  double tri[4][2] = {{0.1, 0.1}, {0.5, 0.1}, {0.1, 0.5}, {0.1, 0.1}};
  qv_horizon parts[2] = {{2, QV_HORIZON_POLYGON, 0, 0, 4, tri},
                         {2, QV_HORIZON_ENVELOPE, 1, QV_HORIZON_REPLICATE_BOTH, 2, env}};
  // The triangle takes (0.2, 0.2) out of the world, but its own corner and edge still report 3 and
  // 1. Latitude 1.6 lies just past pi / 2, about 1.5708, hence outside.
  struct Case {
    double x, y;
    int code;
  } cases[] = {{0.2, 0.2, 0},  {0.1, 0.1, 3}, {0.3, 0.1, 1}, {1.0, 1.0, 4},
               {kPi, 0.3, 1}, {kPi, kHalfPi, 3}, {2.0, 1.6, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(qv_point_to_horizon_relation(nullptr, parts, QV_COORD_PROJECTED, c.x, c.y), c.code)
        << c.x << "," << c.y;
  // Geographic type: the longitude is reduced first (factor 1 without a unit).
  EXPECT_EQ(qv_point_to_horizon_relation(nullptr, parts, QV_COORD_GEOGRAPHIC, 0.2 + 2 * kPi, 0.2), 0);
  EXPECT_EQ(qv_point_to_horizon_relation(nullptr, parts, 5, 0, 0), -1);
  // Only cut-away parts: the world less them.
  qv_horizon cut[1] = {{1, QV_HORIZON_POLYGON, 0, 0, 4, tri}};
  // Latitude 2.0 is beyond the pole, yet it counts as inside because no inclusive part bounds the
  // world here.
  EXPECT_EQ(qv_point_to_horizon_relation(nullptr, cut, QV_COORD_PROJECTED, 2.0, 2.0), 4);
  EXPECT_EQ(qv_point_to_horizon_relation(nullptr, cut, QV_COORD_PROJECTED, 0.2, 0.2), 0);
  // An inclusive polygon that misses the point leaves it outside; seams are skipped.
  double seam[2][2] = {{0, 0}, {9, 9}};
  qv_horizon poly[2] = {{2, QV_HORIZON_SEAM, 1, 0, 2, seam}, {2, QV_HORIZON_POLYGON, 1, 0, 4, tri}};
  EXPECT_EQ(qv_point_to_horizon_relation(nullptr, poly, QV_COORD_PROJECTED, 2.0, 2.0), 0);
  EXPECT_EQ(qv_point_to_horizon_relation(nullptr, poly, QV_COORD_PROJECTED, 0.2, 0.2), 4);
  // Without a horizon or a system to make one: outside.
  EXPECT_EQ(qv_point_to_horizon_relation(nullptr, nullptr, QV_COORD_PROJECTED, 0, 0), 0);
  EXPECT_TRUE(std::isnan(qv_convergence_angle(nullptr, 3, 0, 0, 1, 0, nullptr)));
  // The horizon passed here excludes (2, 2), and a point outside it has no angle.
  EXPECT_TRUE(std::isnan(qv_convergence_angle(nullptr, QV_COORD_PROJECTED, 2.0, 2.0, 1, 1, poly)));
}

}  // namespace

// Geographic longitudes are reduced in the unit of the system's geographic
// system, for a geographic and for a projected system alike.
TEST(HorizonRelation, ReducesLongitudesInTheSystemsUnit) {
  const char *gcs_text =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  const std::string pcs_text = std::string("PROJCS[\"P\",") + gcs_text +
                               ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                               "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],"
                               "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
                               "UNIT[\"Meter\",1.0]]";
  qv_geogcs *gcs = qv_geogcs_from_string(gcs_text);
  qv_projcs *pcs = qv_projcs_from_string(pcs_text.c_str());
  ASSERT_NE(gcs, nullptr);
  ASSERT_NE(pcs, nullptr);
  // These vertices are in degrees, the unit of both systems' geographic part, not in the projected
  // system's metres.
  double env[2][2] = {{-180, -90}, {180, 90}};
  double tri[4][2] = {{10, 10}, {50, 10}, {10, 50}, {10, 10}};
  qv_horizon parts[2] = {{2, QV_HORIZON_POLYGON, 0, 0, 4, tri}, {2, QV_HORIZON_ENVELOPE, 1, 0, 2, env}};
  for (const void *cs : {static_cast<const void *>(gcs), static_cast<const void *>(pcs)}) {
    // 380 degrees is 20 degrees: inside the cut-away triangle.
    EXPECT_EQ(qv_point_to_horizon_relation(cs, parts, QV_COORD_GEOGRAPHIC, 380, 20), 0);
    // 370 reduces to 10, but latitude 5 lies below the triangle's lower edge at 10, so only the
    // envelope holds the point. Were the unit taken as radians, the 380 above would reduce to
    // about 3.01, miss the triangle and give 4.
    EXPECT_EQ(qv_point_to_horizon_relation(cs, parts, QV_COORD_GEOGRAPHIC, 370, 5), 4);
  }
  qv_projcs_del(pcs);
  qv_geogcs_del(gcs);
}
