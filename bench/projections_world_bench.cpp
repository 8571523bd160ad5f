// The world projections through the drivers against PROJ on the same 1e6
// points of the whole world (|phi| <= 89.9), forward and inverse:
// Sinusoidal (sinu, on WGS 84), Mollweide (moll), Eckert IV and VI (eck4,
// eck6), Robinson (robin on the same points, whatever their agreement
// between nodes), Winkel Tripel (wintri), Hammer-Aitoff (hammer), Aitoff
// (aitoff), Van der Grinten I (vandg) and Bonne (bonne, on WGS 84, within
// 120 degrees of its meridian) and Times (times, within 175 degrees of its
// meridian: PROJ's x factor is 0.3% above ours, and its points beyond
// our outline would be refused). Robinson_ORBEX and Winkel_II have no
// twin: their PROJ rows run robin and wink1 for scale only.
#include "projection_bench.h"

namespace {

using hxref::peer_angle;
using hxref::peer_number;

std::string lon0(const double parms[QV_PARM_SLOTS]) { return " +lon_0=" + peer_angle(parms[2]); }
std::string sphere_of_a(const qv_spheroid_pair &pair) { return " +R=" + peer_number(pair.a); }

template <const char *Name>
std::string on_sphere(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return std::string("+proj=") + Name + lon0(parms) + sphere_of_a(pair);
}
template <const char *Name>
std::string with_lat_1(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return on_sphere<Name>(parms, pair) + " +lat_1=" + peer_angle(parms[3]);
}
template <const char *Name>
std::string on_figure(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return std::string("+proj=") + Name + " +lat_1=" + peer_angle(parms[3]) + lon0(parms) +
         hxref::peer_figure(pair);
}
// Robinson on the authalic sphere, as ours draws it.
std::string peer_robin(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  const double e2 = pair.e2, e = std::sqrt(e2);
  const double rq =
      e2 == 0 ? pair.a
              : pair.a * std::sqrt((1 + (1 - e2) / (2 * e) * std::log((1 + e) / (1 - e))) / 2);
  return "+proj=robin" + lon0(parms) + " +R=" + peer_number(rq);
}

// Times on the sphere of the mean of the semi-axes, as ours draws it.
std::string peer_times(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=times" + lon0(parms) +
         " +R=" + peer_number((pair.a + pair.a * std::sqrt(1 - pair.e2)) / 2);
}

constexpr char kSinu[] = "sinu", kMoll[] = "moll", kEck4[] = "eck4", kEck6[] = "eck6",
               kWintri[] = "wintri", kHammer[] = "hammer", kAitoffName[] = "aitoff",
               kVandg[] = "vandg", kBonneName[] = "bonne", kWink1[] = "wink1";

const hxref::area kWorld{-180.0, 180.0, -89.9, 89.9};
const hxref::parameter_list kMeridian = {{"Central_Meridian", 10.0}};
const hxref::parameter_list kWithParallel = {{"Central_Meridian", 10.0},
                                             {"Standard_Parallel_1", 50.467}};

hxbench::projection_bench world(const char *name, const char *projection, const hxref::figure &f,
                                hxref::parameter_list parameters,
                                std::string (*peer)(const double *, const qv_spheroid_pair &),
                                hxref::area region = kWorld) {
  return {name, hxref::projcs_text(projection, f, parameters), peer, region};
}

const hxbench::projection_bench kSinusoidal =
    world("sinusoidal_wgs84", "Sinusoidal", hxref::kWgs84, kMeridian, on_figure<kSinu>);
const hxbench::projection_bench kMollweide =
    world("mollweide", "Mollweide", hxref::kWgs84, kMeridian, on_sphere<kMoll>);
const hxbench::projection_bench kEckertIV =
    world("eckert_iv", "Eckert_IV", hxref::kWgs84, kMeridian, on_sphere<kEck4>);
const hxbench::projection_bench kEckertVI =
    world("eckert_vi", "Eckert_VI", hxref::kWgs84, kMeridian, on_sphere<kEck6>);
const hxbench::projection_bench kRobinson =
    world("robinson_wgs84", "Robinson", hxref::kWgs84, kMeridian, peer_robin);
const hxbench::projection_bench kWinkelTripel =
    world("winkel_tripel", "Winkel_Tripel", hxref::kWgs84, kWithParallel, with_lat_1<kWintri>);
const hxbench::projection_bench kHammerAitoff =
    world("hammer_aitoff", "Hammer_Aitoff", hxref::kWgs84, kMeridian, on_sphere<kHammer>);
const hxbench::projection_bench kAitoff =
    world("aitoff", "Aitoff", hxref::kWgs84, kMeridian, on_sphere<kAitoffName>);
const hxbench::projection_bench kVanDerGrinten =
    world("van_der_grinten_i", "Van_der_Grinten_I", hxref::kWgs84, kMeridian, on_sphere<kVandg>);
const hxbench::projection_bench kBonne = world("bonne_wgs84", "Bonne", hxref::kWgs84, kWithParallel,
                                               on_figure<kBonneName>, {-120.0, 120.0, -89.9, 89.9});
const hxbench::projection_bench kTimes =
    world("times", "Times", hxref::kWgs84, kMeridian, peer_times, {-165.0, 175.0, -89.9, 89.9});
// No twin: PROJ's rows for scale only.
const hxbench::projection_bench kRobinsonOrbex =
    world("robinson_orbex", "Robinson_ORBEX", hxref::kWgs84, kMeridian, peer_robin);
const hxbench::projection_bench kWinkelII =
    world("winkel_ii", "Winkel_II", hxref::kWgs84, kWithParallel, with_lat_1<kWink1>);

}  // namespace

HXBENCH_PROJECTION(kSinusoidal);
HXBENCH_PROJECTION(kMollweide);
HXBENCH_PROJECTION(kEckertIV);
HXBENCH_PROJECTION(kEckertVI);
HXBENCH_PROJECTION(kRobinson);
HXBENCH_PROJECTION(kWinkelTripel);
HXBENCH_PROJECTION(kHammerAitoff);
HXBENCH_PROJECTION(kAitoff);
HXBENCH_PROJECTION(kVanDerGrinten);
HXBENCH_PROJECTION(kBonne);
HXBENCH_PROJECTION(kRobinsonOrbex);
HXBENCH_PROJECTION(kWinkelII);
HXBENCH_PROJECTION(kTimes);
