// Horizons beside their peers on the same inputs. Classification: a point
// against a 1441-point circle horizon (radian GCS, so no unit step) through
// qv_point_to_horizon_relation, against GEOSContains on the same ring and
// its prepared form. Generation: the Mercator projected horizon through the
// driver, against PROJ's merc projecting as many points (2).
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <proj.h>

#include <cmath>
#include <random>
#include <vector>

#include "qv_coordsys.h"
#include "qv_horizon.h"
#include "qv_spheroid_measures.h"

namespace {

constexpr double kDeg = M_PI / 180;

const char kRadianGcs[] =
    "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Radian\",1.0]]";
const char kWorldMercator[] =
    "PROJCS[\"M\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM["
    "\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator\"],PARAMETER["
    "\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
    "PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";

struct Fixture {
  qv_coordsys *gcs = qv_coordsys_from_string(kRadianGcs);
  qv_horizon *circle = qv_horizon_gcs_circle_setup(6378137.0, 0.0066943799901413165, 0.3,
                                                   40 * kDeg, 30 * kDeg, 0.25);
  std::vector<double> xy;
  Fixture() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> lon(-0.5, 1.1), lat(0.1, 1.25);
    for (int i = 0; i < 4096; ++i) xy.insert(xy.end(), {lon(rng), lat(rng)});
  }
  ~Fixture() {
    qv_horizon_del(circle);
    qv_coordsys_del(gcs);
  }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_ClassifyOurs(benchmark::State &state) {
  Fixture &f = fixture();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv_point_to_horizon_relation(f.gcs, f.circle, QV_COORD_GEOGRAPHIC,
                                                          f.xy[2 * i], f.xy[2 * i + 1]));
    i = (i + 1) % 4096;
  }
}
BENCHMARK(BM_ClassifyOurs);

template <bool prepared>
void BM_ClassifyGeos(benchmark::State &state) {
  Fixture &f = fixture();
  GEOSContextHandle_t ctx = GEOS_init_r();
  const qv_horizon_part &p = *f.circle;
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.npts), 2);
  for (int j = 0; j < p.npts; ++j) GEOSCoordSeq_setXY_r(ctx, seq, j, p.points[j][0], p.points[j][1]);
  GEOSGeometry *poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
  const GEOSPreparedGeometry *prep = GEOSPrepare_r(ctx, poly);
  std::vector<GEOSGeometry *> points;
  for (size_t k = 0; k < 4096; ++k) points.push_back(GEOSGeom_createPointFromXY_r(ctx, f.xy[2 * k], f.xy[2 * k + 1]));
  size_t i = 0;
  for (auto _ : state) {
    if (prepared)
      benchmark::DoNotOptimize(GEOSPreparedContains_r(ctx, prep, points[i]));
    else
      benchmark::DoNotOptimize(GEOSContains_r(ctx, poly, points[i]));
    i = (i + 1) % 4096;
  }
  for (GEOSGeometry *g : points) GEOSGeom_destroy_r(ctx, g);
  GEOSPreparedGeom_destroy_r(ctx, prep);
  GEOSGeom_destroy_r(ctx, poly);
  GEOS_finish_r(ctx);
}
BENCHMARK(BM_ClassifyGeos<false>)->Name("BM_ClassifyGeosContains");
BENCHMARK(BM_ClassifyGeos<true>)->Name("BM_ClassifyGeosPreparedContains");

void BM_GenerateMercatorOurs(benchmark::State &state) {
  qv_coordsys *cs = qv_coordsys_from_string(kWorldMercator);
  for (auto _ : state) qv_horizon_del(qv_horizon_pcs_generate(cs));
  qv_coordsys_del(cs);
}
BENCHMARK(BM_GenerateMercatorOurs);

void BM_GenerateMercatorProj(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, "+proj=merc +lat_ts=0 +ellps=WGS84");
  for (auto _ : state) {
    double xy[4] = {-M_PI, -89 * kDeg, M_PI, 89 * kDeg};
    proj_trans_generic(pj, PJ_FWD, xy, 2 * sizeof(double), 2, xy + 1, 2 * sizeof(double), 2,
                       nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(xy);
  }
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_GenerateMercatorProj);

}  // namespace

// Generation of the transverse cylindrical outlines, through the slot
// routine, against PROJ's tmerc projecting the same geographic points:
// Gauss-Kruger's ellipsoidal band (1681 points), the complex form's
// rectangle (6761; GeographicLib's exact transverse Mercator beside it,
// PROJ's tmerc being a series), and Gauss-Kruger's spherical outline about
// the singular points (two 1440-point circles, their geodesics included).
namespace {

// The geographic points of a projected outline, by the projection's inverse.
std::vector<double> outline_points(const qv_hzn_vector &v, const qv_prj_vector &prj,
                                   const qv_spheroid_pair &pair) {
  double parms[16] = {};
  parms[5] = 0.9996;
  qv_horizon *h = v.horizon_pcs(&pair, parms);
  std::vector<double> xy(h->points[0], h->points[0] + 2 * h->npts);
  prj.inv(&pair, parms, h->npts, reinterpret_cast<double(*)[2]>(xy.data()), nullptr, nullptr);
  qv_horizon_del(h);
  return xy;
}

constexpr qv_spheroid_pair kWgs84{6378137.0, 0.0066943799901413165};
constexpr qv_spheroid_pair kSphere{6378137.0, 0.0};

void horizon_pcs_ours(benchmark::State &state, const qv_hzn_vector *v, qv_spheroid_pair pair) {
  for (auto _ : state) {
    double parms[16] = {};
    parms[5] = 0.9996;
    qv_horizon *h = v->horizon_pcs(&pair, parms);
    benchmark::DoNotOptimize(h);
    qv_horizon_del(h);
  }
}
BENCHMARK_CAPTURE(horizon_pcs_ours, gauss_kruger_ellipsoid_1681_ours, &qv_hzn_gauss_kruger_vector,
                  kWgs84);
BENCHMARK_CAPTURE(horizon_pcs_ours, complex_ellipsoid_6761_ours,
                  &qv_hzn_transverse_mercator_complex_vector, kWgs84);
BENCHMARK_CAPTURE(horizon_pcs_ours, gauss_kruger_sphere_2883_ours, &qv_hzn_gauss_kruger_vector,
                  kSphere);

void horizon_pcs_proj(benchmark::State &state, const qv_hzn_vector *v, const qv_prj_vector *prj,
                      qv_spheroid_pair pair, const char *definition) {
  const std::vector<double> points = outline_points(*v, *prj, pair);
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, definition);
  const size_t n = points.size() / 2;
  std::vector<double> xy(points.size());
  for (auto _ : state) {
    xy = points;
    proj_trans_generic(pj, PJ_FWD, xy.data(), 2 * sizeof(double), n, xy.data() + 1,
                       2 * sizeof(double), n, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(xy.data());
  }
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK_CAPTURE(horizon_pcs_proj, gauss_kruger_ellipsoid_1681_proj, &qv_hzn_gauss_kruger_vector,
                  &qv_prj_gauss_kruger_vector, kWgs84, "+proj=tmerc +k_0=0.9996 +ellps=WGS84");
BENCHMARK_CAPTURE(horizon_pcs_proj, complex_ellipsoid_6761_proj,
                  &qv_hzn_transverse_mercator_complex_vector,
                  &qv_prj_transverse_mercator_complex_vector, kWgs84,
                  "+proj=tmerc +k_0=0.9996 +ellps=WGS84");
// The complex form is exact far from the meridian, as PROJ's tmerc series
// is not: the exact peer projecting the same points beside it.
void complex_geographiclib(benchmark::State &state) {
  const std::vector<double> points = outline_points(qv_hzn_transverse_mercator_complex_vector,
                                                    qv_prj_transverse_mercator_complex_vector,
                                                    kWgs84);
  const GeographicLib::TransverseMercatorExact exact(6378137.0, 1 / 298.257223563, 0.9996);
  std::vector<double> xy(points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); i += 2)
      exact.Forward(0, points[i + 1] / kDeg, points[i] / kDeg, xy[i], xy[i + 1]);
    benchmark::DoNotOptimize(xy.data());
  }
}
BENCHMARK(complex_geographiclib)->Name("horizon_pcs_geographiclib/complex_ellipsoid_6761_exact");
BENCHMARK_CAPTURE(horizon_pcs_proj, gauss_kruger_sphere_2883_proj, &qv_hzn_gauss_kruger_vector,
                  &qv_prj_gauss_kruger_vector, kSphere, "+proj=tmerc +k_0=0.9996 +R=6378137");

}  // namespace
