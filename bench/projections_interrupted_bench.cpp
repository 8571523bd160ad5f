// The interrupted and polynomial projections through the drivers against
// PROJ on the same 1e6 points: Goode whole (goode) and by the first lobe
// table (igh), the New Zealand map grid within 7 degrees of its origin
// (nzmg), forward and inverse. Berghaus, Cube and Fuller have no PROJ twin;
// their PROJ rows (the polar azimuthal equidistant, the plate carree and
// the icosahedral Snyder equal-area grid) are for scale only: read their
// M points/s. PROJ's images are not on the cube's or Fuller's net, so their
// inverse rows fail; *_own_inverse times our inverse of our own images.
#include "projection_bench.h"

namespace {

using hxref::peer_angle;
using hxref::peer_number;

std::string lon0(const double parms[QV_PARM_SLOTS]) { return " +lon_0=" + peer_angle(parms[2]); }
std::string sphere_of_a(const qv_spheroid_pair &pair) { return " +R=" + peer_number(pair.a); }

std::string peer_goode(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=goode" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_igh(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=igh" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_nzmg(const double *, const qv_spheroid_pair &pair) {
  return "+proj=nzmg" + hxref::peer_figure(pair);
}
std::string peer_aeqd(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=aeqd +lat_0=90" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_eqc(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=eqc" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_isea(const double *, const qv_spheroid_pair &pair) {
  return "+proj=isea" + sphere_of_a(pair);
}

constexpr hxref::figure kInternational{"International 1924", "International_1924", 6378388.0,
                                       297.0};
const hxref::area kWorld{-180.0, 180.0, -89.0, 89.0};

const hxbench::projection_bench kGoodeWhole{
    "goode_whole",
    hxref::projcs_text("Goode_Homolosine", hxref::kSphere, {{"Central_Meridian", 0.0}}),
    peer_goode, kWorld};
const hxbench::projection_bench kGoodeLobes{
    "goode_lobes",
    hxref::projcs_text("Goode_Homolosine", hxref::kSphere,
                       {{"Central_Meridian", 0.0}, {"Option", 1.0}}),
    peer_igh, kWorld};
const hxbench::projection_bench kNzmg{
    "new_zealand_map_grid",
    hxref::projcs_text("New_Zealand_Map_Grid", kInternational,
                       {{"False_Easting", 2510000.0},
                        {"False_Northing", 6023150.0},
                        {"Longitude_Of_Origin", 173.0},
                        {"Latitude_Of_Origin", -41.0}}),
    peer_nzmg, {-7.0, 7.0, -48.0, -34.0}};
const hxbench::projection_bench kBerghaus{
    "berghaus_star",
    hxref::projcs_text("Berghaus_Star", hxref::kSphere,
                       {{"Central_Meridian", 0.0},
                        {"Latitude_Of_Origin", 90.0},
                        {"XY_Plane_Rotation", 0.0}}),
    peer_aeqd, kWorld};
const hxbench::projection_bench kCube{
    "cube",
    hxref::projcs_text("Cube", hxref::kSphere, {{"Central_Meridian", 0.0}, {"Option", 6.0}}),
    peer_eqc, kWorld};
const hxbench::projection_bench kFuller{
    "fuller", hxref::projcs_text("Fuller", hxref::kSphere, {}), peer_isea, kWorld};

// Our inverse of our own forward images of the world's points.
void own_inverse(benchmark::State &state, const char *text) {
  const hxref::our_projcs ours(text);
  const int n = 1000000;
  std::vector<double> xy = hxref::sample_points(kWorld, 0.0, n, 20261226);
  qv_geog_to_proj(ours.cs(), n, reinterpret_cast<double(*)[2]>(xy.data()));
  hxbench::time_points(state, xy, n, [&](std::vector<double> &work) {
    if (qv_proj_to_geog(ours.cs(), n, reinterpret_cast<double(*)[2]>(work.data())) != n)
      state.SkipWithError("the driver did not transform every point");
  });
}
void BM_cube_own_inverse(benchmark::State &state) { own_inverse(state, kCube.projcs.c_str()); }
void BM_fuller_own_inverse(benchmark::State &state) {
  own_inverse(state, kFuller.projcs.c_str());
}
BENCHMARK(BM_cube_own_inverse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fuller_own_inverse)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

HXBENCH_PROJECTION(kGoodeWhole);
HXBENCH_PROJECTION(kGoodeLobes);
HXBENCH_PROJECTION(kNzmg);
HXBENCH_PROJECTION(kBerghaus);
HXBENCH_PROJECTION(kCube);
HXBENCH_PROJECTION(kFuller);
