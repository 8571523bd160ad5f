// Cassini on the Austrian cadastral grids of the Ferro meridian, Gusterberg
// and St. Stephen (EPSG 8044 and 8045), against PROJ's own EPSG definitions
// of them, over the whole of each grid's area of use.
//
// The grids' longitudes are counted from Ferro (17 deg 40' west of
// Greenwich) and their axes are southing and westing: the peer's CRS is
// run from its own base geographic CRS (latitude, longitude from Ferro) and
// its (southing, westing) turned into (easting, northing); ours reads the
// text PROJ writes of the same CRS in our dialect and gets the same
// Ferro longitudes. Greenwich longitudes on one side, or the south-west
// axes read as east-north, put the two 1e6 m apart; the projection, the
// meridian and the parameters agree to micrometres.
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

TEST(ProjectionsCassiniReference, FerroGridsAgainstPeersEpsgDefinitionsOverTheirAreas2000Points) {
  constexpr unsigned kSeed = 20261228;
  constexpr int kPoints = 2000;
  context c;
  for (const char *code : {"EPSG:8044", "EPSG:8045"}) {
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
    EXPECT_NEAR(pm_degrees, -(17.0 + 40.0 / 60.0), 1e-12) << code;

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

    double worst = 0.0, worst_back = 0.0;
    std::vector<double> back = mine;
    ASSERT_EQ(qv_proj_to_geog(ours.cs(), kPoints, reinterpret_cast<double(*)[2]>(back.data())),
              kPoints);
    int reported = 0;
    for (size_t i = 0; i < points.size(); i += 2) {
      const double a = s0 * theirs[i], b = s1 * theirs[i + 1];
      const double e = first_is_easting ? a : b, n = first_is_easting ? b : a;
      const double d = std::hypot(mine[i] - e, mine[i + 1] - n);
      worst = std::fmax(worst, d);
      const double lat = points[i + 1] * M_PI / 180.0;
      const double r = ours.pair().a *
                       std::hypot((back[i + 1] - points[i + 1]) * M_PI / 180.0,
                                  std::cos(lat) * (back[i] - points[i]) * M_PI / 180.0);
      worst_back = std::fmax(worst_back, r);
      if ((!(d <= 1e-6) || !(r <= 1e-9)) && reported++ < 5)
        ADD_FAILURE() << code << " at Ferro longitude " << points[i] << ", latitude "
                      << points[i + 1] << ": ours (" << mine[i] << ", " << mine[i + 1]
                      << "), peer (" << e << ", " << n << "), round trip " << r << " m";
    }
    std::printf("%s seed %u, %d points of its area: forward %.2e m from the peer, round trip %.2e m\n",
                code, kSeed, kPoints, worst, worst_back);
  }
}

}  // namespace
