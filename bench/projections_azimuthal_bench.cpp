// The azimuthal family through the drivers against PROJ, 1e6 points of each
// one's area: LAEA on ETRS89 (EPSG:3035 over Europe), AEQD on an oblique
// WGS 84 centre (the geodesic both ways), Orthographic and Gnomonic on the
// sphere, Two_Point_Equidistant and IGAC_Plano_Cartesiano (EPSG:6247 within
// 50 km of Bogota). Local, which PROJ lacks, against GeographicLib's
// LocalCartesian on the same points: its forward against Forward plus the
// turn and scale; its inverse, which must find the height the plane point
// dropped, against Reverse given that height.
#include <GeographicLib/LocalCartesian.hpp>
#include <cmath>

#include "../tests/reference/projections_azimuthal_peer.h"
#include "projection_bench.h"

namespace {

// Six projections are described as constants and registered at the end with the shared harness,
// which runs ours and PROJ on each. Local has four benchmarks of its own around one local_state,
// built on first use, which holds the sampled degrees, our projected points and the peer's
// east-north-up triples. Ours leaves its rate there and the GeographicLib run of the same
// direction divides it by its own, so ours must run first. Both forwards start from the same
// degrees, while each inverse starts from its own side's forward results.
const hxref::figure kGrs80{"GRS 1980", "GRS_1980", 6378137.0, 298.257222101};

const hxbench::projection_bench kLaea{"lambert_azimuthal_eqarea_etrs89",
                                      hxref::projcs_text("Lambert_Azimuthal_Equal_Area", kGrs80,
                                                         {{"False_Easting", 4321000.0},
                                                          {"False_Northing", 3210000.0},
                                                          {"Central_Meridian", 10.0},
                                                          {"Latitude_Of_Origin", 52.0}}),
                                      hxref::peer_laea,
                                      {-45.0, 40.0, 25.0, 75.0}};
const hxbench::projection_bench kAeqd{
    "azimuthal_equidistant_oblique_wgs84",
    hxref::projcs_text("Azimuthal_Equidistant", hxref::kWgs84,
                       {{"Central_Meridian", 10.0}, {"Latitude_Of_Origin", 52.0}}),
    hxref::peer_aeqd,
    {-60.0, 60.0, 0.0, 85.0}};
// Orthographic shows only the hemisphere round its centre; the farthest corner of this area,
// longitude -40 on the equator, is about 67 degrees away.
const hxbench::projection_bench kOrtho{
    "orthographic",
    hxref::projcs_text("Orthographic", hxref::kSphere,
                       {{"Longitude_Of_Center", 20.0}, {"Latitude_Of_Center", 40.0}}),
    hxref::peer_ortho,
    {-40.0, 60.0, 0.0, 80.0}};
// Gnomonic runs to infinity 90 degrees from the centre; the farthest corner here, longitude -20
// and latitude 10, is about 46 degrees away.
const hxbench::projection_bench kGnom{
    "gnomonic",
    hxref::projcs_text("Gnomonic", hxref::kSphere,
                       {{"Longitude_Of_Center", 20.0}, {"Latitude_Of_Center", 40.0}}),
    hxref::peer_gnom,
    {-20.0, 50.0, 10.0, 75.0}};
const hxbench::projection_bench kTpeqd{"two_point_equidistant",
                                       hxref::projcs_text("Two_Point_Equidistant", hxref::kSphere,
                                                          {{"Longitude_Of_1st_Point", -10.0},
                                                           {"Latitude_Of_1st_Point", 40.0},
                                                           {"Longitude_Of_2nd_Point", 30.0},
                                                           {"Latitude_Of_2nd_Point", 45.0}}),
                                       hxref::peer_tpeqd,
                                       {-60.0, 80.0, -20.0, 80.0}};
// The area is the centre plus and minus about 0.45 degrees each way, which is some 50 km.
const hxbench::projection_bench kIgac{
    "igac_plano_cartesiano_bogota",
    hxref::projcs_text("IGAC_Plano_Cartesiano", kGrs80,
                       {{"False_Easting", 92334.879},
                        {"False_Northing", 109320.965},
                        {"Longitude_Of_Center", -74.1465916666667},
                        {"Latitude_Of_Center", 4.68048611111111},
                        {"Height", 2550.0}}),
    hxref::peer_col_urban,
    {-74.6, -73.7, 4.23, 5.13}};

// Local against LocalCartesian: the centre, turn and scale of both sides.
constexpr double kLonC = 20, kLatC = 45, kAzimuth = 30, kScale = 0.9996;
// Fewer points than the families' million; the rates are per point, so they still compare.
constexpr int kLocalPoints = 200000;

// Members are built in the order declared, so ours and peer are ready when the constructor body
// uses them.
struct local_state {
  hxref::our_projcs ours{hxref::projcs_text("Local", hxref::kWgs84,
                                            {{"Longitude_Of_Center", kLonC},
                                             {"Latitude_Of_Center", kLatC},
                                             {"Azimuth", kAzimuth},
                                             {"Scale_Factor", kScale}})};
  // LocalCartesian takes latitude before longitude, the reverse of the sample pairs.
  GeographicLib::LocalCartesian peer{kLatC, kLonC, 0};
  // degrees and projected hold two doubles a point and enu three, so point 5 starts at index 10 in
  // the first two and at 15 in enu.
  std::vector<double> degrees, projected, enu;
  // Zero means that our benchmark of that direction has not run yet.
  double ours_forward = 0, ours_inverse = 0;
  local_state() {
    degrees = hxref::sample_points({-30, 30, 20, 70}, kLonC, kLocalPoints, 20261226);
    // The driver overwrites its input, so it gets a copy and degrees stays as sampled.
    projected = degrees;
    qv_geog_to_proj(ours.cs(), kLocalPoints, reinterpret_cast<double(*)[2]>(projected.data()));
    for (int i = 0; i < kLocalPoints; ++i) {
      double e = 0, n = 0, u = 0;
      peer.Forward(degrees[2 * i + 1], degrees[2 * i], 0, e, n, u);
      enu.insert(enu.end(), {e, n, u});
    }
    // Called during set-up, so its cost stays out of the timed loops.
    qv_projcs_load_constants(ours.projcs());
  }
  static local_state &get() {
    static local_state s;
    return s;
  }
};

void peer_rate(benchmark::State &state, double ours) {
  // Needs time_points to have set Mpts_per_s first. Rates of 30 for ours and 20 for the peer give
  // 1.5; with ours filtered out there is no ratio.
  if (ours > 0) state.counters["ours_to_peer"] = ours / state.counters["Mpts_per_s"];
}

void BM_local_forward_ours(benchmark::State &state) {
  local_state &s = local_state::get();
  // Each run overwrites the rate, so the peer is compared with the latest one.
  s.ours_forward =
      hxbench::time_points(state, s.degrees, kLocalPoints, [&](std::vector<double> &xy) {
        qv_geog_to_proj(s.ours.cs(), kLocalPoints, reinterpret_cast<double(*)[2]>(xy.data()));
      });
}
void BM_local_forward_geographiclib(benchmark::State &state) {
  local_state &s = local_state::get();
  // Worked out once, outside the timed function.
  const double ca = std::cos(kAzimuth * M_PI / 180), sa = std::sin(kAzimuth * M_PI / 180);
  hxbench::time_points(state, s.degrees, kLocalPoints, [&](std::vector<double> &xy) {
    for (int i = 0; i < kLocalPoints; ++i) {
      double e = 0, n = 0, u = 0;
      s.peer.Forward(xy[2 * i + 1], xy[2 * i], 0, e, n, u);
      // A turn by 30 degrees and then the scale: e = 1000, n = 0 gives about (865.68, 499.80). The
      // height u is dropped here, which is what our inverse has to recover.
      xy[2 * i] = kScale * (ca * e - sa * n);
      xy[2 * i + 1] = kScale * (sa * e + ca * n);
    }
  });
  peer_rate(state, s.ours_forward);
}
void BM_local_inverse_ours(benchmark::State &state) {
  local_state &s = local_state::get();
  s.ours_inverse =
      hxbench::time_points(state, s.projected, kLocalPoints, [&](std::vector<double> &xy) {
        qv_proj_to_geog(s.ours.cs(), kLocalPoints, reinterpret_cast<double(*)[2]>(xy.data()));
      });
}
void BM_local_inverse_geographiclib_given_height(benchmark::State &state) {
  local_state &s = local_state::get();
  // The count passed is points, not doubles, so three doubles a point don't distort the rate.
  hxbench::time_points(state, s.enu, kLocalPoints, [&](std::vector<double> &enu) {
    for (int i = 0; i < kLocalPoints; ++i) {
      double lat = 0, lon = 0, h = 0;
      // enu was stored before any turn or scale, so there is none to undo.
      s.peer.Reverse(enu[3 * i], enu[3 * i + 1], enu[3 * i + 2], lat, lon, h);
      // Longitude goes first, as in the driver's pairs; the third slot keeps the old u.
      enu[3 * i] = lon;
      enu[3 * i + 1] = lat;
    }
  });
  peer_rate(state, s.ours_inverse);
}

}  // namespace

// Registration runs during static initialization and copies the constant, so these lines must
// follow the definitions above.
HXBENCH_PROJECTION(kLaea);
HXBENCH_PROJECTION(kAeqd);
HXBENCH_PROJECTION(kOrtho);
HXBENCH_PROJECTION(kGnom);
HXBENCH_PROJECTION(kTpeqd);
HXBENCH_PROJECTION(kIgac);
// time_points reports its own clock readings, so manual time is required; it leaves out the copy
// of the input made before each pass.
BENCHMARK(BM_local_forward_ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_local_forward_geographiclib)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_local_inverse_ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_local_inverse_geographiclib_given_height)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
