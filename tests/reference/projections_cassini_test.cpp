// Cassini on EPSG grids against PROJ's own EPSG definitions of them, over
// the whole of each grid's area of use: the Austrian cadastral grids of the
// Ferro meridian, Gusterberg and St. Stephen (8044, 8045), the Palestine
// Grid (28191) and Trinidad's grid in Clarke's links (30200).
//
// The Ferro grids' longitudes are counted from Ferro (17 deg 40' west of
// Greenwich) and their axes are southing and westing: the peer's CRS is
// run from its own base geographic CRS (latitude, longitude from its prime
// meridian) and its axes turned into (easting, northing); ours reads the
// text PROJ writes of the same CRS in our dialect and gets the same
// longitudes. Greenwich longitudes on one side, or the south-west axes read
// as east-north, put the two 1e6 m apart; the projection, the meridian and
// the parameters agree to micrometres. Forward within 1e-6 of the unit;
// our inverse of the peer's image comes back within 1e-6 m; the peer's
// inverse is its series (Snyder's), whose distance from ours is printed.
#include <gtest/gtest.h>

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "projection_peer.h"
#include "qv_point_drivers.h"

namespace {

struct pj_deleter {
  void operator()(PJ *p) const { proj_destroy(p); }
};
using pj_ptr = std::unique_ptr<PJ, pj_deleter>;

struct context {
  PJ_CONTEXT *ctx = proj_context_create();
  ~context() { proj_context_destroy(ctx); }
};

// +1 or -1 for an axis along east or north, by the axis's direction word;
// 0 for any other.
int axis_sign(PJ_CONTEXT *ctx, const PJ *cs, int index, bool *easting) {
  const char *direction = nullptr;
  if (!proj_cs_get_axis_info(ctx, cs, index, nullptr, nullptr, &direction, nullptr, nullptr,
                             nullptr, nullptr) ||
      direction == nullptr)
    return 0;
  *easting = std::strcmp(direction, "east") == 0 || std::strcmp(direction, "west") == 0;
  if (std::strcmp(direction, "east") == 0 || std::strcmp(direction, "north") == 0) return 1;
  if (std::strcmp(direction, "west") == 0 || std::strcmp(direction, "south") == 0) return -1;
  return 0;
}

TEST(ProjectionsCassiniReference, GridsAgainstPeersEpsgDefinitionsOverTheirAreas2000Points) {
  constexpr unsigned kSeed = 20261228;
  constexpr int kPoints = 2000;
  context c;
  struct grid {
    const char *code;
    double prime_meridian;  // degrees east of Greenwich
  };
  const grid grids[] = {{"EPSG:8044", -(17.0 + 40.0 / 60.0)},
                        {"EPSG:8045", -(17.0 + 40.0 / 60.0)},
                        {"EPSG:28191", 0.0},
                        {"EPSG:30200", 0.0}};
  for (const grid &gr : grids) {
    const char *code = gr.code;
    pj_ptr crs(proj_create(c.ctx, code));
    ASSERT_TRUE(crs) << code;
    pj_ptr base(proj_crs_get_geodetic_crs(c.ctx, crs.get()));
    pj_ptr op(proj_create_crs_to_crs_from_pj(c.ctx, base.get(), crs.get(), nullptr, nullptr));
    ASSERT_TRUE(base && op) << code;

    // The prime meridian, degrees east of Greenwich.
    pj_ptr pm(proj_get_prime_meridian(c.ctx, base.get()));
    double pm_lon = 0.0, pm_factor = 0.0;
    ASSERT_TRUE(proj_prime_meridian_get_parameters(c.ctx, pm.get(), &pm_lon, &pm_factor, nullptr));
    const double pm_degrees = pm_lon * pm_factor * 180.0 / M_PI;
    EXPECT_NEAR(pm_degrees, gr.prime_meridian, 1e-12) << code;

    // Which of the peer's projected axes is the easting, and their senses;
    // its base CRS takes latitude first.
    pj_ptr cs(proj_crs_get_coordinate_system(c.ctx, crs.get()));
    bool first_is_easting = false, second_is_easting = false;
    const int s0 = axis_sign(c.ctx, cs.get(), 0, &first_is_easting);
    const int s1 = axis_sign(c.ctx, cs.get(), 1, &second_is_easting);
    ASSERT_TRUE(s0 != 0 && s1 != 0 && first_is_easting != second_is_easting) << code;
    pj_ptr base_cs(proj_crs_get_coordinate_system(c.ctx, base.get()));
    bool base_first_is_longitude = true;
    ASSERT_NE(axis_sign(c.ctx, base_cs.get(), 0, &base_first_is_longitude), 0);

    const char *text = proj_as_wkt(c.ctx, crs.get(), PJ_WKT1_ESRI, nullptr);
    ASSERT_NE(text, nullptr) << code;
    hxref::our_projcs ours(text);
    ASSERT_TRUE(ours.ok()) << text;

    double west = 0, south = 0, east = 0, north = 0;
    ASSERT_TRUE(proj_get_area_of_use(c.ctx, crs.get(), &west, &south, &east, &north, nullptr));
    // Greenwich longitudes of the area, then the grid's own from Ferro.
    std::vector<double> points =
        hxref::sample_points({west, east, south, north}, 0.0, kPoints, kSeed);
    for (size_t i = 0; i < points.size(); i += 2) points[i] -= pm_degrees;

    std::vector<double> mine = points, theirs(points.size());
    for (size_t i = 0; i < points.size(); i += 2) {
      theirs[i] = base_first_is_longitude ? points[i] : points[i + 1];
      theirs[i + 1] = base_first_is_longitude ? points[i + 1] : points[i];
    }
    ASSERT_EQ(qv_geog_to_proj(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(mine.data())),
              kPoints);
    const size_t stride = 2 * sizeof(double);
    proj_trans_generic(op.get(), PJ_FWD, theirs.data(), stride, kPoints, theirs.data() + 1, stride,
                       kPoints, nullptr, 0, 0, nullptr, 0, 0);

    // The peer's image as (easting, northing), and its inverse of it.
    std::vector<double> image(points.size()), peer_back = theirs;
    for (size_t i = 0; i < points.size(); i += 2) {
      const double a = s0 * theirs[i], b = s1 * theirs[i + 1];
      image[i] = first_is_easting ? a : b;
      image[i + 1] = first_is_easting ? b : a;
    }
    proj_trans_generic(op.get(), PJ_INV, peer_back.data(), stride, kPoints, peer_back.data() + 1,
                       stride, kPoints, nullptr, 0, 0, nullptr, 0, 0);
    std::vector<double> back = image;
    ASSERT_EQ(qv_proj_to_geog(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(back.data())),
              kPoints);

    double worst = 0.0, worst_back = 0.0, worst_peer_inverse = 0.0;
    int reported = 0;
    const double a_m = ours.pair().a, to_rad = M_PI / 180.0;
    for (size_t i = 0; i < points.size(); i += 2) {
      const double d = std::hypot(mine[i] - image[i], mine[i + 1] - image[i + 1]);
      worst = std::fmax(worst, d);
      const double cos_lat = std::cos(points[i + 1] * to_rad);
      const double r = a_m * std::hypot((back[i + 1] - points[i + 1]) * to_rad,
                                        cos_lat * (back[i] - points[i]) * to_rad);
      worst_back = std::fmax(worst_back, r);
      const double plon = base_first_is_longitude ? peer_back[i] : peer_back[i + 1];
      const double plat = base_first_is_longitude ? peer_back[i + 1] : peer_back[i];
      worst_peer_inverse =
          std::fmax(worst_peer_inverse, a_m * std::hypot((plat - back[i + 1]) * to_rad,
                                                         cos_lat * (plon - back[i]) * to_rad));
      if ((!(d <= 1e-6) || !(r <= 1e-6)) && reported++ < 5)
        ADD_FAILURE() << code << " at longitude " << points[i] << ", latitude " << points[i + 1]
                      << " (from its prime meridian): ours (" << mine[i] << ", " << mine[i + 1]
                      << "), peer (" << image[i] << ", " << image[i + 1]
                      << "), our inverse of the peer's image " << r << " m away";
    }
    std::printf("%s seed %u, %d points of its area: forward %.2e from the peer, our inverse of "
                "its image %.2e m off, the peer's inverse %.2e m from ours\n",
                code, kSeed, kPoints, worst, worst_back, worst_peer_inverse);
  }
}

}  // namespace
