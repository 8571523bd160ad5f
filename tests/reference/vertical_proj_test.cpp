// The vertical grid methods against PROJ's vgridshift on egm96_15.gtx of
// the PROJ data, rewritten as GEOID, EGM96 and VTGridFile grids (ABOVE,
// +multiplier=-1): 10,000 fixed-seed points over the globe, loaded in
// memory and on demand, forward and inverse within 1 mm; the file the
// converter under tools/ writes, round the whole globe; positions on a
// Paris meridian; a VERTCON (ADD)
// cut of it against +multiplier=1 on its GTX twin; and
// Vertical_Offset_and_Slope against PROJ's vertoffset within 1 mm.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "qv_vectors.h"
#include "qv_vtm.h"
#include "vertical_grids.hpp"

namespace {

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 10000;
constexpr double kToleranceM = 1e-3;
constexpr double kRad = 0.017453292519943295;
constexpr char kGtx[] = "/usr/share/proj/egm96_15.gtx";

using hxtest::VerticalGrid;

struct Positions {
  std::vector<double> xy;  // (longitude, latitude) pairs in radians
  std::vector<double> z;
  const double (*pairs() const)[2] { return reinterpret_cast<const double(*)[2]>(xy.data()); }
};

// Longitudes below 179.75: PROJ wraps the global GTX, the copies end there.
Positions points(unsigned seed, double lon0, double lon1, double lat0, double lat1) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> lon(lon0, lon1), lat(lat0, lat1), h(-500, 5000);
  Positions r;
  for (int i = 0; i < kPoints; ++i) {
    r.xy.push_back(lon(rng) * kRad);
    r.xy.push_back(lat(rng) * kRad);
    r.z.push_back(h(rng));
  }
  return r;
}

// PROJ's run of a pipeline on the points; heights in place.
std::vector<double> proj_run(const std::string &definition, const Positions &in,
                             PJ_DIRECTION direction) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, definition.c_str());
  EXPECT_NE(pj, nullptr) << definition << ": " << proj_errno_string(proj_context_errno(ctx));
  std::vector<double> xy = in.xy, z = in.z;
  if (pj) {
    const size_t stride = 2 * sizeof(double);
    proj_trans_generic(pj, direction, &xy[0], stride, kPoints, &xy[1], stride, kPoints, z.data(),
                       sizeof(double), kPoints, nullptr, 0, 0);
    proj_destroy(pj);
  }
  proj_context_destroy(ctx);
  return z;
}

double worst_difference(const std::vector<double> &a, const std::vector<double> &b, int *beyond) {
  double worst = 0;
  *beyond = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = std::fabs(a[i] - b[i]);
    worst = std::fmax(worst, d);
    if (!(d <= kToleranceM)) ++*beyond;
  }
  return worst;
}

// Our run both ways against PROJ's; the worst difference in metres.
void expect_agreement(const char *what, unsigned seed, const Positions &in,
                      const std::vector<double> &peer_fwd, const std::vector<double> &peer_inv,
                      const std::function<int(int, std::vector<double> &)> &ours) {
  for (int direction : {0, 1}) {
    std::vector<double> z = in.z;
    EXPECT_EQ(ours(direction, z), kPoints) << what << " direction " << direction;
    int beyond;
    const double worst = worst_difference(z, direction == 0 ? peer_fwd : peer_inv, &beyond);
    EXPECT_EQ(beyond, 0) << what << " direction " << direction;
    std::printf("%s %s: %d points, seed %u, worst %.3g m (tolerance %.0e m)\n", what,
                direction == 0 ? "forward" : "inverse", kPoints, seed, worst, kToleranceM);
  }
}

class VerticalProj : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto gtx = hxtest::read_file(kGtx);
    if (gtx.empty()) GTEST_SKIP() << "no " << kGtx;
    const auto g = hxtest::gtx_grid(gtx);
    ASSERT_TRUE(g);
    grid_ = *g;
  }
  std::string put(const std::string &name, const std::vector<unsigned char> &bytes) {
    const std::string path = home_.put(name, bytes);
    EXPECT_FALSE(path.empty());
    return path;
  }
  hxtest::TempDataHome home_{"vertical_proj", {}};
  VerticalGrid grid_;
};

TEST_F(VerticalProj, Egm96CopiesMatchVgridshift_10000Points_1mm) {
  const unsigned seed = kSeed;
  const Positions in = points(seed, -180, 179.75, -90, 90);
  const std::string vgridshift = std::string("+proj=vgridshift +grids=") + kGtx + " +multiplier=-1";
  const auto peer_fwd = proj_run(vgridshift, in, PJ_FWD),
             peer_inv = proj_run(vgridshift, in, PJ_INV);
  const struct {
    hxtest::VtmFormat format;
    std::vector<unsigned char> bytes;
  } copies[] = {
      {hxtest::kVtmGeoid, hxtest::geoid_bytes(grid_, true)},
      {hxtest::kVtmEgm96, hxtest::egm96_bytes(grid_, false)},
      {hxtest::kVtmVtd, hxtest::vtd_bytes(grid_)},
  };
  for (const auto &c : copies)
    for (bool in_memory : {true, false}) {
      const std::string what =
          std::string(c.format.name) + (in_memory ? " in memory" : " on demand");
      SCOPED_TRACE(what);
      hxtest::VtmHandle h = hxtest::load_vtm(put("egm96_15", c.bytes), c.format, 2, in_memory);
      ASSERT_TRUE(h);
      // The published values at two positions, and a forward of 100 m.
      const struct {
        double lon, lat, n;
      } known[] = {{10, 50, 48.029350}, {10.1, 50.07, 47.859793}};
      for (const auto &k : known)
        EXPECT_NEAR(100 - hxtest::vtm_one(h.get(), k.lon, k.lat, 100).height, k.n, 1e-6);
      EXPECT_NEAR(hxtest::vtm_one(h.get(), 10, 50, 100).height, 51.970650, 1e-6);
      expect_agreement(
          what.c_str(), seed, in, peer_fwd, peer_inv, [&](int direction, std::vector<double> &z) {
            return qv_vtm_transform(h.get(), 1, 0, 1, 1, direction, kPoints, in.pairs(), z.data());
          });
    }
}

// egm96_15.gtx written by tools/gtx_to_egm96.py and read as an EGM96 grid
// (bilinear), in memory and on demand, against vgridshift on the GTX over
// the whole globe and over the band between the last column and 180
// degrees, where the grid wraps round to its first column.
TEST_F(VerticalProj, Egm96FromTheConverterMatchesVgridshiftRoundTheGlobe_10000Points_1mm) {
  const std::string out = (home_.dir() / "egm96_15.grd").string();
  const std::string command =
      std::string("python3 ") + HX_SOURCE_DIR + "/tools/gtx_to_egm96.py " + kGtx + " " + out;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string vgridshift = std::string("+proj=vgridshift +grids=") + kGtx + " +multiplier=-1";
  const struct {
    const char *what;
    Positions in;
  } runs[] = {{"globe", points(kSeed, -180, 180, -90, 90)},
              {"last column to 180", points(kSeed + 1, 179.75, 180, -90, 90)}};
  for (const auto &r : runs) {
    const auto peer_fwd = proj_run(vgridshift, r.in, PJ_FWD), peer_inv = proj_run(vgridshift, r.in, PJ_INV);
    for (bool in_memory : {true, false}) {
      const std::string what = std::string("converted EGM96, ") + r.what + (in_memory ? ", in memory" : ", on demand");
      SCOPED_TRACE(what);
      hxtest::VtmHandle h = hxtest::load_vtm(out, hxtest::kVtmEgm96, 2, in_memory);
      ASSERT_TRUE(h);
      expect_agreement(what.c_str(), kSeed, r.in, peer_fwd, peer_inv, [&](int direction, std::vector<double> &z) {
        return qv_vtm_transform(h.get(), 1, 0, 1, 1, direction, kPoints, r.in.pairs(), z.data());
      });
    }
  }
}

// Positions on a Paris meridian (2.33722917 degrees east of Greenwich) are
// read at their Greenwich longitudes: the same heights as vgridshift gives
// for the Greenwich positions.
TEST_F(VerticalProj, ParisPositionsReadTheGridAtGreenwich_10000Points_1mm) {
  constexpr double kParis = 2.33722917;
  const Positions greenwich = points(kSeed + 2, -178, 178, -89, 89);
  Positions paris = greenwich;
  for (size_t i = 0; i < paris.xy.size(); i += 2) paris.xy[i] -= kParis * kRad;
  const std::string vgridshift = std::string("+proj=vgridshift +grids=") + kGtx + " +multiplier=-1";
  const auto peer_fwd = proj_run(vgridshift, greenwich, PJ_FWD), peer_inv = proj_run(vgridshift, greenwich, PJ_INV);
  hxtest::VtmHandle h = hxtest::load_vtm(put("egm96_15", hxtest::egm96_bytes(grid_, false)), hxtest::kVtmEgm96, 2, true);
  ASSERT_TRUE(h);
  expect_agreement("EGM96 on Paris", kSeed + 2, paris, peer_fwd, peer_inv, [&](int direction, std::vector<double> &z) {
    return qv_vtm_transform(h.get(), 1, kParis, 1, 1, direction, kPoints, paris.pairs(), z.data());
  });
}

// A cut of the grid over North America as an ADD grid (VERTCON, heights
// stored at 1000 times) against its GTX twin.
TEST_F(VerticalProj, AddGridMatchesVgridshiftOnItsTwin_10000Points_1mm) {
  VerticalGrid cut;
  cut.ncols = 101, cut.nrows = 81, cut.lon_min = -130, cut.lat_min = 25,
  cut.lon_inc = cut.lat_inc = 0.25;
  for (int r = 0; r < cut.nrows; ++r)
    for (int c = 0; c < cut.ncols; ++c) cut.heights.push_back(grid_.at(r + 460, c + 200));
  ASSERT_EQ(grid_.lat_min + 460 * grid_.lat_inc, cut.lat_min);
  ASSERT_EQ(grid_.lon_min + 200 * grid_.lon_inc, cut.lon_min);
  const std::string twin = put("cut.gtx", hxtest::gtx_bytes(cut));
  const unsigned seed = kSeed + 1;
  const Positions in = points(seed, -130, -105, 25, 45);
  const std::string vgridshift = "+proj=vgridshift +grids=" + twin + " +multiplier=1";
  const auto peer_fwd = proj_run(vgridshift, in, PJ_FWD),
             peer_inv = proj_run(vgridshift, in, PJ_INV);
  for (bool in_memory : {true, false}) {
    const std::string what = std::string("VERTCON cut") + (in_memory ? " in memory" : " on demand");
    hxtest::VtmHandle h = hxtest::load_vtm(put("cut", hxtest::vertcon_bytes(cut, in_memory)),
                                           hxtest::kVtmVertcon, 2, in_memory);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->mode, 2);
    expect_agreement(
        what.c_str(), seed, in, peer_fwd, peer_inv, [&](int direction, std::vector<double> &z) {
          return qv_vtm_transform(h.get(), 1, 0, 1, 1, direction, kPoints, in.pairs(), z.data());
        });
  }
}

TEST_F(VerticalProj, OffsetAndSlopeMatchesVertoffset_10000Points_1mm) {
  const double lon0 = 8.1833333, lat0 = 46.9166667, o = -0.245, xi = 0.210, eta = 0.032;
  char definition[256];
  std::snprintf(definition, sizeof definition,
                "+proj=vertoffset +ellps=bessel +lon_0=%.7f +lat_0=%.7f +dh=%.3f +slope_lat=%.3f "
                "+slope_lon=%.3f",
                lon0, lat0, o, xi, eta);
  const unsigned seed = kSeed + 2;
  const Positions in = points(seed, -2, 18, 38, 56);
  const auto peer_fwd = proj_run(definition, in, PJ_FWD),
             peer_inv = proj_run(definition, in, PJ_INV);
  double parms[16] = {};
  parms[0] = o, parms[2] = lon0 * kRad, parms[6] = lat0 * kRad;
  parms[13] = xi * kRad / 3600, parms[14] = eta * kRad / 3600;
  const double f = 1 / 299.1528128;
  const qv_spheroid_pair bessel = {6377397.155, f * (2 - f)};
  expect_agreement("Vertical_Offset_and_Slope", seed, in, peer_fwd, peer_inv,
                   [&](int direction, std::vector<double> &z) {
                     const qv_vtm_point_fn run = direction == 0
                                                     ? qv_vtm_vertical_offset_slope_vector.fwd
                                                     : qv_vtm_vertical_offset_slope_vector.inv;
                     return run(nullptr, &bessel, 1, 0, 1, 1, parms, kPoints, in.pairs(), z.data());
                   });
  // The published example at (8, 47).
  const double at[1][2] = {{8 * kRad, 47 * kRad}};
  double z = 0;
  ASSERT_EQ(qv_vtm_vertical_offset_slope_vector.fwd(nullptr, &bessel, 1, 0, 1, 1, parms, 1, at, &z),
            1);
  EXPECT_NEAR(z, -0.2377, 5e-5);
}

}  // namespace
