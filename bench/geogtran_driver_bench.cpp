// The geographic transformation driver on a million points, next to PROJ
// pipelines doing the same work (proj_trans_generic) on the same points:
//   units_meridians: the driver's own cost (grads and the Paris meridian in,
//     degrees on a meridian 10 degrees east out, latitude clamps) around a
//     method that leaves the points alone; PROJ runs unitconvert and longlat
//     steps with +pm;
//   position_vector: WGS 84 to OSGB 1936 read from text, in degrees both
//     sides; PROJ runs unitconvert, cart, helmert (+exact), cart.
// Every run reports its time per point (per_point), and every peer run the
// largest disagreement with ours in millimetres (max_mm), so the ratio is
// read at a known agreement.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lonlat_peer.h"
#include "qv_geogtran.h"
#include "qv_point_drivers.h"

namespace {

constexpr int kPoints = 1000000;
constexpr double kPi = 3.141592653589793;

using hxbench::Points;
using hxbench::run_peer;

// Longitudes and latitudes in the source's unit, off the poles.
Points sample(double half_turn) {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> lon(-half_turn, half_turn), lat(-0.5 * half_turn, 0.5 * half_turn);
  Points r(kPoints);
  for (auto &q : r) q = {lon(rng), lat(rng) * 0.99};
  return r;
}

int leave_alone(const qv_geogtran *, const qv_spheroid_pair *, const qv_spheroid_pair *,
                const double *, int n, double (*)[2], double *) {
  return n;
}

const char kNtfParisGrads[] =
    "GEOGCS[\"NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293.4660212936269]],"
    "PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]";
const char kNtfTenEast[] =
    "GEOGCS[\"NTF_Ten_East\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293.4660212936269]],"
    "PRIMEM[\"Ten_East\",10.0],UNIT[\"Degree\",0.0174532925199433]]";
const char kWgs84[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const char kOsgb[] =
    "GEOGCS[\"GCS_OSGB_1936\",DATUM[\"D_OSGB_1936\",SPHEROID[\"Airy_1830\",6377563.396,299.3249646]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

struct geogtran_deleter {
  void operator()(qv_geogtran *gt) const { qv_geogtran_del(gt); }
};
using geogtran_ptr = std::unique_ptr<qv_geogtran, geogtran_deleter>;

struct Workload {
  const char *name;
  double half_turn;  // of the source unit
  double radians_per_target_unit, target_axis;
  std::string pipeline;
  geogtran_ptr (*make)();
};

geogtran_ptr units_meridians() {
  qv_parameter *none[QV_PARM_SLOTS] = {};
  return geogtran_ptr(qv_geogtran_new("Units_Meridians", qv_geogcs_from_string(kNtfParisGrads),
                                      qv_geogcs_from_string(kNtfTenEast),
                                      qv_method_ext_new("Leave_Alone", leave_alone, leave_alone),
                                      none));
}

geogtran_ptr position_vector() {
  const std::string text = std::string("GEOGTRAN[\"WGS_1984_To_OSGB_1936\",") + kWgs84 + "," +
                           kOsgb +
                           ",METHOD[\"Position_Vector\"],PARAMETER[\"X_Axis_Translation\",-446.448],"
                           "PARAMETER[\"Y_Axis_Translation\",125.157],PARAMETER["
                           "\"Z_Axis_Translation\",-542.06],PARAMETER[\"X_Axis_Rotation\",-0.1502],"
                           "PARAMETER[\"Y_Axis_Rotation\",-0.247],PARAMETER[\"Z_Axis_Rotation\","
                           "-0.8421],PARAMETER[\"Scale_Difference\",20.4894]]";
  return geogtran_ptr(qv_geogtran_from_string(text.c_str()));
}

const Workload &workload(int which) {
  static const Workload w[] = {
      {"units_meridians", 200, kPi / 180, 6378249.2,
       "+proj=pipeline +step +proj=unitconvert +xy_in=grad +xy_out=rad"
       " +step +inv +proj=longlat +a=6378249.2 +rf=293.4660212936269 +pm=2.33722917"
       " +step +proj=longlat +a=6378249.2 +rf=293.4660212936269 +pm=10"
       " +step +proj=unitconvert +xy_in=rad +xy_out=deg",
       units_meridians},
      {"position_vector", 180, kPi / 180, 6377563.396,
       "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
       " +step +proj=cart +a=6378137 +rf=298.257223563"
       " +step +proj=helmert +x=-446.448 +y=125.157 +z=-542.06 +rx=-0.1502 +ry=-0.247"
       " +rz=-0.8421 +s=20.4894 +convention=position_vector +exact"
       " +step +inv +proj=cart +a=6377563.396 +rf=299.3249646"
       " +step +proj=unitconvert +xy_in=rad +xy_out=deg",
       position_vector},
  };
  return w[which];
}

const Points &input(const Workload &w) {
  static const Points grads = sample(200), degrees = sample(180);
  return w.half_turn == 200 ? grads : degrees;
}

int run_ours(qv_geogtran *gt, Points &p) {
  return qv_geog1_to_geog2(gt, kPoints, reinterpret_cast<double(*)[2]>(p.data()), nullptr);
}

template <class Run>
Points timed(benchmark::State &state, const Workload &w, const Run &run) {
  Points p = hxbench::timed(state, w.name, input(w), run);
  state.counters["per_point"] = benchmark::Counter(
      kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  return p;
}

void BM_qv(benchmark::State &state) {
  const Workload &w = workload(static_cast<int>(state.range(0)));
  geogtran_ptr gt = w.make();
  if (!gt) {
    state.SkipWithError("transformation not made");
    return;
  }
  timed(state, w, [&gt](Points &p) { run_ours(gt.get(), p); });
}

void BM_proj(benchmark::State &state) {
  const Workload &w = workload(static_cast<int>(state.range(0)));
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, w.pipeline.c_str());
  geogtran_ptr gt = w.make();
  if (!pj || !gt) {
    state.SkipWithError("PROJ pipeline or transformation not made");
    proj_destroy(pj);
    proj_context_destroy(ctx);
    return;
  }
  const Points p = timed(state, w, [pj](Points &q) { run_peer(pj, q); });
  Points ours = input(w);
  run_ours(gt.get(), ours);
  state.counters["max_mm"] = hxbench::max_mm(ours, p, w.target_axis, w.radians_per_target_unit);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

BENCHMARK(BM_qv)->Arg(0)->Name("qv_geog_to_geog_units_meridians")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj)->Arg(0)->Name("proj_units_meridians")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_qv)->Arg(1)->Name("qv_geog_to_geog_position_vector")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj)->Arg(1)->Name("proj_position_vector")->Unit(benchmark::kMillisecond);

}  // namespace
