// Two-point equidistant horizons: the band 100 m about the arc joining the
// antipodes of the control points (every ring point 100 m from the arc, by
// the spherical cross-track formula), its rounded ends, its pass over a pole
// where it meets the antimeridian, the meridian bands of arcs over a pole,
// the cap of coinciding points, antipodal points refused, the projected
// reversal and the information record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_math.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::kSpherePair;
using hxtest::kWgs84Pair;
const qv_hzn_vector &kTpeqd = qv_hzn_two_point_equidistant_vector;

struct parms_of {
  double v[16] = {};
  parms_of(double lon1, double lat1, double lon2, double lat2) {
    v[8] = lon1 * kDegree;
    v[3] = lat1 * kDegree;
    v[9] = lon2 * kDegree;
    v[4] = lat2 * kDegree;
  }
};

// Unit vectors and the distance (radians) from p to the minor arc a-b.
struct vec {
  double x, y, z;
};
vec unit(double lon, double lat) {
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}
vec cross(vec a, vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double angle(vec a, vec b) { return std::atan2(std::sqrt(dot(cross(a, b), cross(a, b))), dot(a, b)); }
double arc_distance(vec p, vec a, vec b) {
  vec n = cross(a, b);
  const double len = std::sqrt(dot(n, n));
  n = {n.x / len, n.y / len, n.z / len};
  // Foot of the perpendicular within the arc: cross-track; else an end.
  const vec foot = cross(n, cross(p, n));
  const double ab = angle(a, b);
  if (std::fabs(angle(a, foot) + angle(foot, b) - ab) < 1e-9) return std::fabs(std::asin(dot(p, n)));
  return std::fmin(angle(p, a), angle(p, b));
}

TEST(TwoPointEquidistantHorizon, BandAboutTheAntipodalArc) {
  struct Case {
    double lon1, lat1, lon2, lat2;
  } cases[] = {{0, 0, 90, 0}, {10, 20, 60, 50}, {-170, 30, 160, -40}, {0, 10, 170, 5}, {30, 80, 120, 75}};
  for (const Case &c : cases) {
    parms_of p(c.lon1, c.lat1, c.lon2, c.lat2);
    horizon_ptr h(kTpeqd.horizon_gcs(&kWgs84Pair, p.v));
    ASSERT_NE(h, nullptr) << c.lon1;
    hxtest::check_horizon(h.get(), true, 1, "tpeqd band");
    EXPECT_EQ(h->inclusive, 0);
    const vec a = unit(c.lon1 * kDegree + M_PI, -c.lat1 * kDegree);
    const vec b = unit(c.lon2 * kDegree + M_PI, -c.lat2 * kDegree);
    int checked = 0;
    for (int i = 0; i < h->npts; ++i) {
      if (std::fabs(h->points[i][1]) == M_PI / 2) continue;  // the pass over a pole
      const double lat = h->points[i][1];
      // Points put on the edges of the pole pass sit at the antimeridian.
      if (std::fabs(std::fabs(qv_delta(h->points[i][0])) - M_PI) < 1e-12 &&
          std::fabs(lat) > 1.0)
        continue;
      EXPECT_NEAR(arc_distance(unit(h->points[i][0], lat), a, b) * kWgs84Pair.a, 100, 0.01)
          << c.lon1 << "," << c.lat1 << " point " << i;
      ++checked;
    }
    EXPECT_GT(checked, 1400);
  }
  // The first case lies along the equator from 90 W through 135 W to 180.
  parms_of q(0, 0, 90, 0);
  horizon_ptr h(kTpeqd.horizon_gcs(&kSpherePair, q.v));
  for (int i = 0; i < h->npts; ++i) {
    const double lon = qv_delta(h->points[i][0]) / kDegree;
    EXPECT_TRUE(lon <= -89.99 || lon >= 179.99) << lon;
  }
}

TEST(TwoPointEquidistantHorizon, SpecialPairs) {
  // Coinciding points: the world less a cap of 2e-7 about the antipode.
  parms_of same(20, 30, 20, 30);
  horizon_ptr h(kTpeqd.horizon_gcs(&kWgs84Pair, same.v));
  horizon_ptr c(qv_horizon_gcs_circle_setup(kWgs84Pair.a, 0, same.v[8], same.v[3], M_PI - 2e-7, 0.25));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->npts, c->npts);
  EXPECT_NEAR(h->points[3][0], c->points[3][0], 1e-12);
  // Antipodal points define no band.
  parms_of anti(0, 0, 180, 0);
  EXPECT_EQ(kTpeqd.horizon_gcs(&kWgs84Pair, anti.v), nullptr);
  EXPECT_EQ(kTpeqd.horizon_pcs(&kWgs84Pair, anti.v), nullptr);
  // A control point at a pole, and antipodes on opposite meridians: bands
  // along meridians, reaching the pole.
  struct Case {
    double lon1, lat1, lon2, lat2, pole;
  } poles[] = {{0, 90, 30, 10, -90}, {0, 10, 180, 20, -90}, {40, -20, -140, -30, 90}};
  for (const Case &k : poles) {
    parms_of p(k.lon1, k.lat1, k.lon2, k.lat2);
    horizon_ptr m(kTpeqd.horizon_gcs(&kWgs84Pair, p.v));
    ASSERT_NE(m, nullptr) << k.lon1 << "," << k.lat1;
    hxtest::check_horizon(m.get(), true, 1, "meridian band");
    EXPECT_EQ(m->inclusive, 0);
    bool at_pole = false;
    for (int i = 0; i < m->npts; ++i) at_pole |= m->points[i][1] == k.pole * kDegree;
    EXPECT_TRUE(at_pole) << k.lon1 << "," << k.lat1;
    horizon_ptr o(kTpeqd.horizon_pcs(&kWgs84Pair, p.v));
    ASSERT_NE(o, nullptr);
    hxtest::check_horizon(o.get(), false, 1, "meridian band projected");
  }
}

TEST(TwoPointEquidistantHorizon, ProjectedAndInformation) {
  parms_of p(0, 0, 90, 0);
  horizon_ptr o(kTpeqd.horizon_pcs(&kWgs84Pair, p.v));
  ASSERT_NE(o, nullptr);
  hxtest::check_horizon(o.get(), false, 1, "tpeqd projected");
  EXPECT_EQ(o->inclusive, 1);
  EXPECT_EQ(o->replicate, 0);
  qv_parameter *slots[16] = {};
  EXPECT_EQ(kTpeqd.dflts(slots), 6);
  for (int s : {0, 1, 3, 4, 8, 9}) EXPECT_NE(slots[s], nullptr) << s;
  for (qv_parameter *q : slots) qv_parameter_del(q);
}

std::string tpeqd_text(double lon1, double lat1, double lon2, double lat2) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "PROJCS[\"T\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
                "PROJECTION[\"Two_Point_Equidistant\"],PARAMETER[\"False_Easting\",0.0],"
                "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Latitude_Of_1st_Point\",%.17g],"
                "PARAMETER[\"Latitude_Of_2nd_Point\",%.17g],PARAMETER[\"Longitude_Of_1st_Point\",%.17g],"
                "PARAMETER[\"Longitude_Of_2nd_Point\",%.17g],UNIT[\"Meter\",1.0]]",
                lat1, lat2, lon1, lon2);
  return text;
}

TEST(TwoPointEquidistantHorizon, Information) {
  struct Case {
    double lon1, lat1, lon2, lat2, cm;
    int made;
  } cases[] = {{0, 0, 90, 0, 45, 0}, {20, 30, 20, 30, 20, 0}, {0, 0, 180, 0, 0, -1},
               {10, 20, 60, 50, -999, 0}};
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(tpeqd_text(c.lon1, c.lat1, c.lon2, c.lat2));
    ASSERT_NE(cs, nullptr);
    parms_of p(c.lon1, c.lat1, c.lon2, c.lat2);
    qv_pcsinfo info = {};
    info.flags1 = 0x41;
    ASSERT_EQ(kTpeqd.info(&info, hxtest::as_projcs(cs), &kWgs84Pair, kDegree, p.v), c.made);
    if (c.made < 0) continue;
    EXPECT_EQ(info.flags1, 0x41);
    EXPECT_EQ(info.pole_byte, 0x99);  // a band clear of both poles is cut away
    if (c.cm > -999) {
      EXPECT_NEAR(info.central_meridian, c.cm, 1e-9);
    }
  }
}

}  // namespace
