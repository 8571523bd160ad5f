// Oblique Mercator and two-point equidistant horizons against independent
// references on the same geographic points:
// - every Hotine and rectified skew orthomorphic member: each point of the
//   projected outline is PROJ omerc's image of the geographic outline's
//   point (the projected ring walks it the other way), within 1e-4 m (the
//   capsule's far points lie 3e7 m out, where both sides round to 1e-12),
//   except where the ring crosses the cut through the seam, at most three
//   points a ring, which PROJ puts on the other branch of u;
// - two-point equidistant on the sphere: the ring passes 100 m from the
//   antipodal arc of its control points, and next to the two antipodes the
//   map is singular. Away from them (2 degrees) against PROJ tpeqd within
//   1e-5 m; next to them against Snyder's formulas on GeographicLib's
//   spherical distances (factored so that the near-zero factor is a sum of
//   distances) within 1 m, which is what any double computation can hold
//   there: PROJ's acos of the cosine is off by up to 131 m.
// Laborde is not compared: PROJ's labrd is a series that holds the closed
// form to 1 mm only within 2.5 degrees of the centre, and the Laborde cap's
// edge lies 60 degrees out.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "projection_peer.h"
#include "qv_horizon.h"
#include "qv_vectors.h"

namespace {

constexpr double kDeg = M_PI / 180;

struct horizon_deleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};
using horizon_ptr = std::unique_ptr<qv_horizon, horizon_deleter>;

const qv_spheroid_pair kWgs84{6378137.0, 0.0066943799901413165};
const qv_spheroid_pair kSphere{6378137.0, 0.0};

// The geographic outline in the projected ring's order: reversed, closed
// on its own first point (no pole pairs in these outlines).
std::vector<double> reversed_ring(const qv_horizon &g) {
  std::vector<double> xy;
  for (int i = g.npts - 1; i >= 1; --i) xy.insert(xy.end(), {g.points[i][0], g.points[i][1]});
  xy.insert(xy.end(), {xy[0], xy[1]});
  return xy;
}

TEST(HorizonsObliqueReference, HotineOutlinesAgainstOmercWithin1e4Metres) {
  struct Member {
    const char *what;
    const qv_hzn_vector &v;
    const char *peer_extra;  // appended to the centre form's definition
    bool rotated, two_point;
  };
  const Member members[] = {
      {"azimuth centre", qv_hzn_hotine_azimuth_center_vector, "", false, false},
      {"azimuth natural origin", qv_hzn_hotine_azimuth_natorigin_vector, " +no_uoff", false, false},
      {"rectified centre", qv_hzn_rso_center_vector, "", true, false},
      {"rectified natural origin", qv_hzn_rso_natorigin_vector, " +no_uoff", true, false},
      {"two-point centre", qv_hzn_hotine_two_point_center_vector, "", false, true},
  };
  struct Setting {
    double lonc, latc, alpha, theta;
  };
  // Near the equator the ellipsoid's forward maps a wedge by the seam's
  // meridian twice and the projected ring runs back over itself there: the
  // ring keeps its 2881 points but for a few spikes all the same.
  const Setting settings[] = {{10, 45, 30, 25},
                              {115, 4, 53.3158204722222, 53.1301023611111},
                              {-60, -35, -50, -40},
                              {179.5, 0, 20, 15},
                              {0, 0.5, 30, 20}};
  double worst = 0;
  int points = 0;
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (const Member &m : members) {
      for (const Setting &s : settings) {
        double p[16] = {};
        p[5] = 0.9996;
        std::string def = "+proj=omerc +k_0=0.9996" + hxref::peer_figure(pair);
        if (m.two_point) {
          // The central line through two points either side of the centre.
          p[3] = (s.latc - 3) * kDeg, p[4] = (s.latc + 4) * kDeg;
          p[8] = (s.lonc - 5) * kDeg, p[9] = (s.lonc + 6) * kDeg;
          p[11] = s.latc * kDeg;
          def += " +lon_1=" + hxref::peer_angle(p[8]) + " +lat_1=" + hxref::peer_angle(p[3]) +
                 " +lon_2=" + hxref::peer_angle(p[9]) + " +lat_2=" + hxref::peer_angle(p[4]) +
                 " +lat_0=" + hxref::peer_angle(p[11]);
        } else {
          p[7] = s.alpha * kDeg, p[10] = s.lonc * kDeg, p[11] = s.latc * kDeg;
          def += " +lonc=" + hxref::peer_angle(p[10]) + " +lat_0=" + hxref::peer_angle(p[11]) +
                 " +alpha=" + hxref::peer_angle(p[7]);
          if (m.rotated) {
            p[14] = s.theta * kDeg;
            def += " +gamma=" + hxref::peer_angle(p[14]);
          }
        }
        def += m.peer_extra;
        horizon_ptr g(m.v.horizon_gcs(&pair, p));
        horizon_ptr h(m.v.horizon_pcs(&pair, p));
        ASSERT_TRUE(g && h) << m.what << " " << s.lonc;
        ASSERT_EQ(g->kind, QV_HORIZON_POLYGON) << m.what;
        std::vector<double> xy = reversed_ring(*g);
        ASSERT_EQ(static_cast<int>(xy.size() / 2), h->npts) << m.what;
        hxref::peer_projection peer(def);
        ASSERT_TRUE(peer.ok()) << def;
        peer.forward(xy);
        // Where the ring crosses the cut through the seam (u changes branch
        // there), ours keeps the branch of its neighbours and PROJ takes the
        // other: those points lie a whole branch apart.
        int branch_points = 0;
        for (int i = 0; i < h->npts; ++i) {
          const double d = std::hypot(h->points[i][0] - xy[2 * i], h->points[i][1] - xy[2 * i + 1]);
          if (d > 1e6) {
            ++branch_points;
            continue;
          }
          worst = std::fmax(worst, d);
          EXPECT_LT(d, 1e-4) << m.what << " c(" << s.lonc << ", " << s.latc << ") point " << i;
          ++points;
        }
        EXPECT_LE(branch_points, 3) << m.what << " c(" << s.lonc << ", " << s.latc << ")";
        EXPECT_GE(g->npts, 2881 - 40) << m.what << " c(" << s.lonc << ", " << s.latc << ")";
      }
    }
  }
  std::printf("%d Hotine outline points, largest distance from PROJ omerc %.3g m\n", points, worst);
}

struct unit_vector {
  double x, y, z;
};
unit_vector unit_of(double lon, double lat) {
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// Snyder's two-point equidistant point on the sphere of radius a, the
// x axis from control point 1 to 2 through their midpoint; y > 0 left of
// that direction. The product under the root is written as the four sums
// of distances, so the factor that vanishes on the axis is not a
// difference of squares.
std::vector<double> snyder_tpeqd(double a, double lon1, double lat1, double lon2, double lat2,
                                 double lon, double lat) {
  const GeographicLib::Geodesic sphere(a, 0);
  double z0, z1, z2;
  sphere.Inverse(lat1 / kDeg, lon1 / kDeg, lat2 / kDeg, lon2 / kDeg, z0);
  sphere.Inverse(lat1 / kDeg, lon1 / kDeg, lat / kDeg, lon / kDeg, z1);
  sphere.Inverse(lat2 / kDeg, lon2 / kDeg, lat / kDeg, lon / kDeg, z2);
  const double x = (z1 - z2) * (z1 + z2) / (2 * z0);
  const double product = (z1 - z0 + z2) * (z1 + z0 - z2) * (z0 + z2 - z1) * (z0 + z2 + z1);
  const unit_vector p1 = unit_of(lon1, lat1), p2 = unit_of(lon2, lat2), q = unit_of(lon, lat);
  const unit_vector n{p1.y * p2.z - p1.z * p2.y, p1.z * p2.x - p1.x * p2.z,
                      p1.x * p2.y - p1.y * p2.x};
  const double side = n.x * q.x + n.y * q.y + n.z * q.z;
  const double y = std::sqrt(std::fmax(product, 0.0)) / (2 * z0);
  return {x, side >= 0 ? y : -y};
}

TEST(HorizonsObliqueReference, TwoPointEquidistantOutlinesAgainstTpeqdAndSnyder) {
  struct Pair {
    double lon1, lat1, lon2, lat2;
  };
  const Pair pairs[] = {
      {-10, 20, 10, 40}, {0, 0, 90, 0}, {-170, 30, 160, -40}, {30, -60, 100, -20}};
  double worst_proj = 0, worst_near = 0, worst_proj_near = 0;
  int far_points = 0, near_points = 0;
  for (const Pair &c : pairs) {
    double p[16] = {};
    p[3] = c.lat1 * kDeg, p[4] = c.lat2 * kDeg, p[8] = c.lon1 * kDeg, p[9] = c.lon2 * kDeg;
    horizon_ptr g(qv_hzn_two_point_equidistant_vector.horizon_gcs(&kSphere, p));
    horizon_ptr h(qv_hzn_two_point_equidistant_vector.horizon_pcs(&kSphere, p));
    ASSERT_TRUE(g && h) << c.lon1;
    const std::vector<double> geo = reversed_ring(*g);
    ASSERT_EQ(static_cast<int>(geo.size() / 2), h->npts);
    std::vector<double> xy = geo;
    // PROJ wants the second longitude within half a turn of the first.
    const double lon2 = p[9] - 2 * M_PI * std::round((p[9] - p[8]) / (2 * M_PI));
    hxref::peer_projection peer(
        "+proj=tpeqd +lon_1=" + hxref::peer_angle(p[8]) + " +lat_1=" + hxref::peer_angle(p[3]) +
        " +lon_2=" + hxref::peer_angle(lon2) + " +lat_2=" + hxref::peer_angle(p[4]) +
        " +R=" + hxref::peer_number(kSphere.a));
    ASSERT_TRUE(peer.ok());
    peer.forward(xy);
    const unit_vector anti1 = unit_of(p[8] + M_PI, -p[3]), anti2 = unit_of(p[9] + M_PI, -p[4]);
    for (int i = 0; i < h->npts; ++i) {
      const double lon = geo[2 * i], lat = geo[2 * i + 1];
      const unit_vector q = unit_of(lon, lat);
      const double near = std::fmax(q.x * anti1.x + q.y * anti1.y + q.z * anti1.z,
                                    q.x * anti2.x + q.y * anti2.y + q.z * anti2.z);
      const double dp = std::hypot(h->points[i][0] - xy[2 * i], h->points[i][1] - xy[2 * i + 1]);
      if (near < std::cos(2 * kDeg)) {
        worst_proj = std::fmax(worst_proj, dp);
        EXPECT_LT(dp, 1e-5) << c.lon1 << "," << c.lat1 << " point " << i;
        ++far_points;
        continue;
      }
      const std::vector<double> s = snyder_tpeqd(kSphere.a, p[8], p[3], p[9], p[4], lon, lat);
      const double ds = std::hypot(h->points[i][0] - s[0], h->points[i][1] - s[1]);
      worst_near = std::fmax(worst_near, ds);
      worst_proj_near = std::fmax(worst_proj_near, dp);
      EXPECT_LT(ds, 1.0) << c.lon1 << "," << c.lat1 << " point " << i;
      ++near_points;
    }
  }
  EXPECT_GT(near_points, 0);
  std::printf(
      "two-point equidistant: %d points from PROJ tpeqd within %.3g m; %d next to the "
      "antipodes within %.3g m of Snyder's formulas (PROJ there %.3g m)\n",
      far_points, worst_proj, near_points, worst_near, worst_proj_near);
}

}  // namespace
